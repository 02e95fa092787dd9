#pragma once
// The column template (the system's _CHAMP_CLASS_): a column whose values live in a typed array of one
// value type, 1024 values per page whatever the table's page size. Slot r holds row r; a free row is an
// empty slot, and reads as the type's empty value.
//
// An instance is written over a traits class:
//   using TTableau = TArrayOf...;        the value array (its element class gives the empty value,
//                                        the order and the copy)
//   static void VersParametre(TCustomParametre*, const TValeur&);   the typed parameter of the same
//   static TValeur DepuisParametre(TCustomParametre*);               value type, unchecked
//   static std::vector<std::string> NomsDeType();   the registered type names, in order
//   static std::string EnTexte(const TValeur&);      the text of a value
// and each column class derives from its own instance, adding nothing but `using ...::TChampClass;`.
#include <cstdint>
#include <string>
#include <vector>

#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "framework/CustomArray.h"
#include "framework/TemplateArray.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace detail {
// Raised when a column or array of another value type is handed to a column.
[[noreturn]] void ChampTranstypageIncorrect();
// The copy context of a column copy (a TParametreAssignationChamp, handed to the garbage collector).
TObject* NouveauContexteCopieChamp(TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                                   TCustomTable* TableDestination);
}  // namespace detail

template <class Traits>
class TChampClass : public TCustomChamp {
  KZ_CLASSE(TChampClass, TCustomChamp)
 public:
  using TTableau = typename Traits::TTableau;
  using TMethodes = typename TTableau::TMethodes;
  using TValeur = typename TMethodes::TElement;
  // Any shape of array over the same element class.
  using TTableauGenerique = TCustomArrayClass<TMethodes>;

  // The bare column filled by CopierDefinition.
  TChampClass() = default;
  TChampClass(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres, bool LibererValeurs)
      : TCustomChamp(Nom, Table, Parametres, false),
        FValeurs(TTableau::CreerTableau(1024, true, LibererValeurs, false)) {}
  ~TChampClass() override { FreeAndNil(FValeurs); }

  static std::vector<std::string> NomsDeType() { return Traits::NomsDeType(); }
  static TValeur Vide() { return TMethodes::Vide(); }

  // The value array (owned).
  TTableau* Valeurs() const { return FValeurs; }

  // The row's value; the empty value for a free row. A derived column computes it when it is not up to
  // date (from the articles its path reaches) and keeps it; no event.
  TValeur GetValeur(int32_t Indice) const {
    if (FInfosAcces) return const_cast<TChampClass*>(this)->ValeurDerivee(Indice);
    return FValeurs->GetElementIndice(Indice);
  }
  // Stores without announcement, hook or index upkeep (the typed writes of articles).
  virtual void SetValeur(int32_t Indice, const TValeur& Valeur) { FValeurs->SetElementIndice(Valeur, Indice); }
  // The value of field NumeroChamp of the first article of the list, the empty value for an empty list.
  virtual TValeur ValeurSelonChemin(TListeArticles* Articles, int32_t NumeroChamp) {
    if (!Articles || Articles->GetNombreElements() == 0) return Vide();
    const TypeReferenceArticle Reference = Articles->GetElement(0);
    if (!Reference.Table) return Vide();
    return MemeType(Reference.Table->GetChamp(NumeroChamp))->GetValeur(static_cast<int32_t>(Reference.IndiceArticle));
  }

  int32_t NombreValeurs() const override { return FValeurs ? FValeurs->GetNombreElements() : 0; }

  void CopierDefinition(TCustomChamp* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                        TCustomTable* TableDestination) override {
    auto* Colonne = MemeType(Source);
    TCustomChamp::CopierDefinition(Source, BaseSource, BaseDestination, TableSource, TableDestination);
    FreeAndNil(FValeurs);
    FValeurs = Create<TTableau>(32, true, false, false);
    FValeurs->Assign(Colonne->FValeurs,
                     detail::NouveauContexteCopieChamp(BaseSource, BaseDestination, TableSource, TableDestination));
  }

  bool EstLibre(int32_t Indice) const override { return FValeurs->IndiceVide(Indice); }
  int32_t PremierIndiceLibre() const override { return FValeurs->PremierIndiceLibre(); }
  void ReinitialiserValeur(int32_t Indice) override { FValeurs->SetElementIndice(Vide(), Indice); }
  void AjouterLigne(int32_t Indice) override { FValeurs->SetElementIndice(Vide(), Indice); }

  bool SupprimerLigne(int32_t Indice) override {
    const bool Libre = EstLibre(Indice);
    if (Indice >= 0) FValeurs->Effacer(Indice, true);
    Declencher(FEventId, nullptr);
    return !Libre;
  }

  bool EstValeurVide(int32_t Indice) override {
    if (FInfosAcces) GetValeur(Indice);
    return FValeurs->Comparer(Vide(), Indice, true) == 0;
  }

  int8_t Comparer(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice, uintptr_t Critere,
                  int32_t Donnee) override {
    const TValeur Valeur = MemeType(Source)->GetValeur(IndiceSource);
    if (FInfosAcces) GetValeur(Indice);
    FValeurs->SetCritereComparaison(Critere);
    FValeurs->SetDonneeComparaison(Donnee);
    return FValeurs->Comparer(Valeur, Indice, true);
  }

  void CopierValeur(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice) override {
    const TValeur Valeur = MemeType(Source)->GetValeur(IndiceSource);
    FValeurs->SetElementIndice(Valeur, Indice);
    Declencher(FEventId, nullptr);
  }

  void CopierVersParametre(int32_t Indice, TCustomParametre* Parametre) override {
    Traits::VersParametre(Parametre, GetValeur(Indice));
  }
  void CopierDepuisParametre(int32_t Indice, TCustomParametre* Parametre) override {
    SetValeur(Indice, Traits::DepuisParametre(Parametre));
  }

  TCustomArray* CreerTableauValeurs(int32_t Nombre) override {
    TTableau* Tableau = Create<TTableau>(32, true, false, false);
    Tableau->SetNombreTotalElements(Nombre);
    for (int32_t i = 0; i < Nombre; ++i) Tableau->Ajouter(Vide());
    return Tableau;
  }

  void CopierVersTableau(int32_t Indice, TCustomArray* Tableau, int32_t Position) override {
    auto* Cible = TableauMemeType(Tableau);
    const TValeur Valeur = GetValeur(Indice);
    if (Position >= 0 && Position < Cible->GetNombreElements())
      Cible->SetElementIndice(Valeur, Cible->IndiceDeRang(Position));
    else
      Cible->Ajouter(Valeur);
  }

  void CopierDepuisTableau(int32_t Indice, TCustomArray* Tableau, int32_t Position) override {
    auto* Source = TableauMemeType(Tableau);
    AvantModification(Indice, false);
    FValeurs->SetElementIndice(Source->GetElement(Position), Indice);
    ApresModification(Indice);
  }

  std::string ValeurEnTexte(int32_t Indice) override { return Traits::EnTexte(GetValeur(Indice)); }

  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override {
    return FValeurs ? FValeurs->Tracer(Detail, Traceur) : std::string();
  }

 protected:
  TValeur ValeurDerivee(int32_t Indice) {
    if (ValeurDeriveeAJour(Indice)) return FValeurs->GetElementIndice(Indice);
    TListeArticles* Articles = ArticlesAtteints(Indice);
    const TValeur Valeur = ValeurSelonChemin(Articles, NumeroChampFinal());
    FValeurs->SetElementIndice(Valeur, Indice);
    ValeurDeriveeCalculee(Indice, Articles);
    return Valeur;
  }

  static TChampClass* MemeType(TCustomChamp* Colonne) {
    auto* Resultat = dynamic_cast<TChampClass*>(Colonne);
    if (!Resultat) detail::ChampTranstypageIncorrect();
    return Resultat;
  }
  static TTableauGenerique* TableauMemeType(TCustomArray* Tableau) {
    auto* Resultat = dynamic_cast<TTableauGenerique*>(Tableau);
    if (!Resultat) detail::ChampTranstypageIncorrect();
    return Resultat;
  }

  TTableau* FValeurs = nullptr;
};

template <class Traits>
const TClass& TChampClass<Traits>::StaticClass() {
  return ClasseDeModele<TChampClass, TCustomChamp>("_CHAMP_CLASS_");
}

}  // namespace kz
