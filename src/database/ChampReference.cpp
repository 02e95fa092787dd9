/*
 * Keeps three things in step for a reference column: the stored references, the optional reverse
 * index and the registration with the referential under the target class. Writes go through
 * AvantModification, the base class's write, then ApresModification, so a row leaves the index
 * under its old reference and returns under the new one. ArticlesReferencant answers from the
 * index or by scanning the rows, and EffacerReferences builds on it.
 */
#include "database/ChampReference.h"

#include "database/Article.h"
#include "database/FiltreArticle.h"
#include "database/Index.h"
#include "database/ParametreReferenceArticle.h"
#include "database/Referentiel.h"
#include "database/Table.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampReference)

void TTraitsChampReference::VersParametre(TCustomParametre* Parametre, const TypeReferenceArticle& Valeur) {
  static_cast<TParametreReferenceArticle*>(Parametre)->SetValeur(Valeur);
}

TypeReferenceArticle TTraitsChampReference::DepuisParametre(TCustomParametre* Parametre) {
  return static_cast<TParametreReferenceArticle*>(Parametre)->GetValeur();
}

TChampReference::TChampReference(const std::string& Nom, TCustomTable* Table, TClassRef ClasseCible,
                                 int32_t ElementsParPage, bool ReferenceNulle, TypeRegleSuppressionReference Regle,
                                 bool ReferenceIndexee)
    : TChampClass(Nom, Table, {ElementsParPage}, false),
      FClasseCible(ClasseCible),
      FReferenceNulle(ReferenceNulle),
      FRegleSuppressionReference(Regle) {
  // The class given here must be the one used to deregister, so FClasseCible changes only after
  // RetirerChampReference has been called with the old value.
  TReferentiel::AjouterChampReference(this, FClasseCible);
  if (ReferenceIndexee) FIndex = Create<TIndexReferences>(this);
}

// A non-null target class means BeforeDestruction has not yet cleaned up. The qualified call names
// this class's version, as virtual dispatch in a destructor no longer reaches derived classes.
TChampReference::~TChampReference() {
  if (FClasseCible) TChampReference::BeforeDestruction();
}

void TChampReference::BeforeDestruction() {
  if (FClasseCible) TReferentiel::RetirerChampReference(this, FClasseCible);
  // Clearing the class marks the column as deregistered, so a second pass, or the destructor, does
  // not deregister it again.
  FClasseCible = nullptr;
  FreeAndNil(FIndex);
  TChampClass::BeforeDestruction();
}

void TChampReference::CopierDefinition(TCustomChamp* Source, TBase* BaseSource, TBase* BaseDestination,
                                       TCustomTable* TableSource, TCustomTable* TableDestination) {
  TChampClass::CopierDefinition(Source, BaseSource, BaseDestination, TableSource, TableDestination);
  auto* Colonne = static_cast<TChampReference*>(Source);
  // This column's own index is dropped even when the source has none; otherwise it would go on
  // describing the rows held before the copy.
  FreeAndNil(FIndex);
  if (Colonne->FIndex) {
    FIndex = Create<TIndexReferences>(this);
    FIndex->Assigner(Colonne->FIndex, BaseSource, BaseDestination, TableSource, TableDestination);
  }
  // Deregistration needs the old target class, so it comes before FClasseCible is overwritten; the
  // column is registered again once the options are copied.
  if (FClasseCible) TReferentiel::RetirerChampReference(this, FClasseCible);
  FClasseCible = Colonne->FClasseCible;
  FReferenceNulle = Colonne->FReferenceNulle;
  FRegleSuppressionReference = Colonne->FRegleSuppressionReference;
  TReferentiel::AjouterChampReference(this, FClasseCible);
}

void TChampReference::AvantModification(int32_t Indice, bool Suppression) {
  (void)Suppression;
  // Must run while the row still holds its old reference. A column without an index or a table has
  // nothing to withdraw.
  if (FIndex && FTable) FIndex->DesindexerArticle(Indice, TypeEnsembleChamps(), true);
}

bool TChampReference::ApresModification(int32_t Indice) {
  // Without an index the answer is true before the null rule is looked at.
  if (!FIndex || !FTable) return true;
  if (!FReferenceNulle && !GetValeur(Indice).Table) return false;
  TypeEnsembleChamps Champs;
  // Only field numbers 0 to 255 enter the set: number 4 sets bit 4, while number 300 leaves the
  // set empty and the row is still handed to the index.
  if (FNumeroChamp >= 0 && FNumeroChamp <= 255) Champs.set(static_cast<size_t>(FNumeroChamp));
  return FIndex->IndexerArticle(Indice, Champs, true, false);
}

void TChampReference::SetValeur(int32_t Indice, const TypeReferenceArticle& Valeur) {
  AvantModification(Indice, false);
  TChampClass::SetValeur(Indice, Valeur);
  // The result is dropped: a refused null reference stays stored in the row and is merely absent
  // from the index.
  ApresModification(Indice);
}

void TChampReference::CopierValeur(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice) {
  AvantModification(Indice, false);
  TChampClass::CopierValeur(Source, IndiceSource, Indice);
  ApresModification(Indice);
}

void TChampReference::ReinitialiserValeur(int32_t Indice) {
  AvantModification(Indice, false);
  TChampClass::ReinitialiserValeur(Indice);
  ApresModification(Indice);
}

bool TChampReference::SupprimerLigne(int32_t Indice) {
  // No ApresModification follows, since the row is going away and must not return to the index.
  AvantModification(Indice, true);
  return TChampClass::SupprimerLigne(Indice);
}

void TChampReference::Affecter(uint32_t IndiceArticle, TCustomTable* Table, int32_t Indice) {
  AvantModification(Indice, false);
  // Either a null table or the row number MaxInt stands for the null reference. The base class's
  // SetValeur is called by name because this class's override would run the index hooks a second
  // time.
  if (!Table || IndiceArticle == static_cast<uint32_t>(MaxInt))
    TChampClass::SetValeur(Indice, ReferenceArticleNulle());
  else
    TChampClass::SetValeur(Indice, TypeReferenceArticle(IndiceArticle, Table));
  ApresModification(Indice);
}

void TChampReference::AffecterArticle(TArticle* Article, int32_t Indice) {
  if (!Article) {
    Affecter(MaxInt, nullptr, Indice);
    return;
  }
  // A transient article stands for its origin; an invalid one gives the all-zero (null) reference.
  const TypeReferenceArticle Reference = Article->LireReference();
  Affecter(Reference.IndiceArticle, Reference.Table, Indice);
}

std::string TChampReference::NomDeType() const { return FClasseCible ? FClasseCible->ClassName() : std::string(); }

bool TChampReference::AccepteReference(const TypeReferenceArticle& Reference) {
  if (FReferenceNulle || Reference.Table) {
    // When null is allowed every reference passes. Otherwise a reference without a table is
    // refused, one with a table passes under a rule other than RSR_ValeurParDefaut, and under that
    // rule its table must also supply a default article of the target class.
    if (FRegleSuppressionReference != RSR_ValeurParDefaut || FReferenceNulle) return true;
    auto* Table = dynamic_cast<TTable*>(Reference.Table);
    return FClasseCible && Table && MetaclasseArticle(*FClasseCible).ArticleParDefaut(Table) != nullptr;
  }
  return false;
}

bool TChampReference::EffacerReferences(const TypeReferenceArticle& Reference) {
  TPtr<TListeArticles> Lignes(ArticlesReferencant(Reference));
  // TPtr frees the list at the end of the scope, so the collector must give it up first. The rows
  // are gathered before any is cleared, because each Affecter alters the index that the search may
  // use.
  Lignes->RetirerDuRamasseMiettes();
  for (int32_t r = 0; r < Lignes->GetNombreElements(); ++r)
    Affecter(MaxInt, nullptr, static_cast<int32_t>(Lignes->GetElement(r).IndiceArticle));
  return Lignes->GetNombreElements() > 0;
}

TListeArticles* TChampReference::ArticlesReferencant(const TypeReferenceArticle& Reference,
                                                     TCustomFiltreArticle* Filtre) {
  if (FIndex) return FIndex->ArticlesReferencant(Reference, Filtre);
  auto* Liste = Create<TListeArticles>(true, 32, true);
  const int32_t Nombre = FValeurs->GetNombreTotalElements();
  for (int32_t r = 0; r < Nombre; ++r) {
    // Empty rows are skipped before the comparison, so a scan for the null reference does not
    // report them.
    if (FValeurs->IndiceVide(r)) continue;
    if (TMethodesReferenceArticle::Comparer(GetValeur(r), Reference, 0, 0) != 0) continue;
    if (Filtre) {
      // The filter is positioned on row r before it is asked; an accepted row is listed as r,
      // whatever the filter does to its own reference.
      Filtre->SetReference(TypeReferenceArticle(static_cast<uint32_t>(r), FTable));
      if (!Filtre->Accepter(this)) continue;
    }
    Liste->AjouterReference(static_cast<uint32_t>(r), FTable);
  }
  return Liste;
}

}  // namespace kz
