/*
 * Describes a published field with its reference options and the access path it owns. The long
 * constructor and later callers both hand the path to SetInfosAcces, which also clears the stored
 * flag. The path is freed in BeforeDestruction or, failing that, in the destructor.
 */
#include "database/ChampPublie.h"

#include "database/InfosAcces.h"
#include "database/ListeChampsPublies.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampPublie)
KZ_IMPLEMENTER_CLASSE(TListeChampsPublies)

TChampPublie::TChampPublie(TClassRef ClasseProprietaire, const std::string& Libelle, const std::string& NomDuType,
                           TTypeKind TypeDonnee, TClassRef ClasseDeLaPropriete, bool Stockee, bool ReferenceIndexee,
                           bool ReferenceNulle, TypeRegleSuppressionReference Regle, TInfosAcces* InfosAcces)
    : TProprietePubliee(ClasseProprietaire, Libelle, NomDuType, TypeDonnee, ClasseDeLaPropriete, Stockee),
      FReferenceIndexee(ReferenceIndexee),
      FReferenceNulle(ReferenceNulle),
      FRegleSuppressionReference(Regle) {
  // Runs after the base has taken Stockee, so a field given a path ends up not stored even when
  // Stockee was true.
  if (InfosAcces) SetInfosAcces(InfosAcces);
}

// FreeAndNil leaves a null pointer, so nothing is freed twice when BeforeDestruction has already
// run.
TChampPublie::~TChampPublie() { FreeAndNil(FInfosAcces); }

void TChampPublie::BeforeDestruction() {
  FreeAndNil(FInfosAcces);
  TProprietePubliee::BeforeDestruction();
}

void TChampPublie::SetInfosAcces(TInfosAcces* Valeur) {
  // Without this test, setting the held path again would free it and then keep the dangling
  // pointer.
  if (Valeur == FInfosAcces) return;
  FreeAndNil(FInfosAcces);
  FInfosAcces = Valeur;
  SetStockee(false);
}

std::string TChampPublie::TracerContenu(TCustomTraceur* Traceur) {
  // With tracing off the text is empty and Traceur is not touched.
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = TProprietePubliee::TracerContenu(Traceur);
  Texte += Traceur->EcrireValeur("ReferenceIndexee", FReferenceIndexee ? "-1" : "0");
  Texte += Traceur->EcrireValeur("ReferenceNulle", FReferenceNulle ? "-1" : "0");
  Texte +=
      Traceur->EcrireValeur("RegleSuppressionReference", RegleSuppressionReferenceEnTexte(FRegleSuppressionReference));
  if (FInfosAcces) Texte += Traceur->EcrireValeur("InfosAcces", FInfosAcces->TracerFin(false));
  return Texte;
}

}  // namespace kz
