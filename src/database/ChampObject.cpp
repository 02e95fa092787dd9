/*
 * Carries object pointers between columns and parameters and builds the value of a derived object
 * column. A path's article list goes through ValeurSelonChemin, which hands back either that same
 * list or a new array, and the column's owning value array then keeps the result.
 */
#include "database/ChampObject.h"

#include "database/CustomTable.h"
#include "framework/CustomArray.h"
#include "framework/ParametreObject.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampObject)

void TTraitsChampObject::VersParametre(TCustomParametre* Parametre, TObject* const& Valeur) {
  static_cast<TParametreObject*>(Parametre)->SetValeur(Valeur);
}

TObject* TTraitsChampObject::DepuisParametre(TCustomParametre* Parametre) {
  return static_cast<TParametreObject*>(Parametre)->GetValeur();
}

TChampObject::TChampObject(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
                           bool LibererValeurs)
    : TChampClass(Nom, Table, Parametres, LibererValeurs) {
  // The base constructor has already made FValeurs; a column with an access path swaps a
  // non-owning array for an owning one here, whatever LibererValeurs said.
  if (AvecInfosAcces() && !FValeurs->LibererElements()) {
    FreeAndNil(FValeurs);
    FValeurs = TTableau::CreerTableau(1024, true, true, false);
  }
}

TObject* TChampObject::ValeurSelonChemin(TListeArticles* Articles, int32_t NumeroChamp) {
  if (!Articles || Articles->GetNombreElements() == 0) return nullptr;
  const TypeReferenceArticle Premier = Articles->GetElement(0);
  // A reference can name a table that no longer exists, so this test must come before
  // Premier.Table is followed.
  if (!TCustomTable::EstVivante(Premier.Table)) return nullptr;
  TCustomChamp* Colonne = Premier.Table->GetChamp(NumeroChamp);
  if (!Colonne) return nullptr;
  if (Colonne->EstReference()) {
    // ValeurDeriveeCalculee frees a list that is still in the garbage collector; without this step
    // the column would keep a pointer to a freed list.
    Articles->RetirerDuRamasseMiettes();
    return Articles;
  }
  TCustomArray* Tableau = Colonne->CreerTableauValeurs(Articles->GetNombreElements());
  for (int32_t i = 0; i < Articles->GetNombreElements(); ++i) {
    const TypeReferenceArticle Reference = Articles->GetElement(i);
    TCustomChamp* Source = TCustomTable::EstVivante(Reference.Table) ? Reference.Table->GetChamp(NumeroChamp) : nullptr;
    // Position i belongs to article i even when its table or column is gone: with three articles
    // and the second table dead, positions 0 and 2 are copied and 1 stays as created.
    if (Source) Source->CopierVersTableau(static_cast<int32_t>(Reference.IndiceArticle), Tableau, i);
  }
  return Tableau;
}

void TChampObject::SetValeur(int32_t Indice, TObject* const& Valeur) {
  // A column that owns its values takes the object away from the garbage collector.
  if (FValeurs->LibererElements())
    if (auto* Ramassable = Supports<IObjetRamassable>(Valeur)) Ramassable->RetirerDuRamasseMiettes();
  TChampClass::SetValeur(Indice, Valeur);
}

}  // namespace kz
