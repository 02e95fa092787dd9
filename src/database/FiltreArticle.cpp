#include "database/FiltreArticle.h"

#include "database/ChampReference.h"
#include "database/CustomTable.h"
#include "database/Table.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomFiltreArticle)
KZ_IMPLEMENTER_CLASSE(TFiltreSuppressionReferencant)
KZ_IMPLEMENTER_CLASSE(TFiltreDestructionReferencant)

namespace {
// The on-delete rule of the column that found the row; a column that is no reference column has none.
int32_t Regle(TCustomChamp* Champ) {
  auto* Colonne = dynamic_cast<TChampReference*>(Champ);
  return Colonne ? Colonne->RegleSuppressionReference() : -1;
}
}  // namespace

bool TCustomFiltreArticle::Accepter(TCustomChamp* Champ) {
  (void)Champ;
  return true;
}

bool TFiltreSuppressionReferencant::Accepter(TCustomChamp* Champ) {
  switch (Regle(Champ)) {
    case RSR_Suppression:
      return true;
    case RSR_SuppressionInterdite:
      FInterdit = true;
      return true;
    default:
      return false;
  }
}

bool TFiltreDestructionReferencant::Accepter(TCustomChamp* Champ) {
  switch (Regle(Champ)) {
    case RSR_Suppression:
      return true;
    case RSR_ValeurParDefaut: {
      auto* Colonne = static_cast<TChampReference*>(Champ);
      const auto Ligne = static_cast<int32_t>(Reference().IndiceArticle);
      // The row still names the article being deleted, and so the table it is deleted from.
      const TypeReferenceArticle Actuelle = Colonne->GetReference(Ligne);
      auto* Table = TCustomTable::EstVivante(Actuelle.Table) ? dynamic_cast<TTable*>(Actuelle.Table) : nullptr;
      TArticle* Defaut = nullptr;
      if (Table && Colonne->ClasseCible()) Defaut = MetaclasseArticle(*Colonne->ClasseCible()).ArticleParDefaut(Table);
      // A default article that is the very article being deleted would leave the row pointing at a
      // freed row: the reference becomes null instead.
      if (Defaut && ReferencesEgales(Defaut->LireReference(), Actuelle)) Defaut = nullptr;
      Colonne->AffecterArticle(Defaut, Ligne);
      return false;
    }
    default:
      return false;
  }
}

}  // namespace kz
