#include "database/ChampPublie.h"

#include "database/ListeChampsPublies.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampPublie)
KZ_IMPLEMENTER_CLASSE(TListeChampsPublies)

std::string TChampPublie::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = TProprietePubliee::TracerContenu(Traceur);
  Texte += Traceur->EcrireValeur("ReferenceIndexee", FReferenceIndexee ? "-1" : "0");
  Texte += Traceur->EcrireValeur("ReferenceNulle", FReferenceNulle ? "-1" : "0");
  Texte +=
      Traceur->EcrireValeur("RegleSuppressionReference", RegleSuppressionReferenceEnTexte(FRegleSuppressionReference));
  return Texte;
}

}  // namespace kz
