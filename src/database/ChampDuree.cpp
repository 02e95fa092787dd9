/*
 * Converts stored durations to debugging text and exchanges them with duration parameters.
 */
#include "database/ChampDuree.h"

#include "framework/FormateurDuree.h"
#include "framework/ParametreDuree.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampDuree)

std::string TTraitsChampDuree::EnTexte(const TypeDureeStockee& Valeur) {
  // The formatter takes a duration, not its stored form, hence the conversion first; parameters
  // receive the stored form directly.
  return TFormateurDureePourDebogage().DureeEnTexte(DureeDepuisDureeStockee(Valeur));
}

void TTraitsChampDuree::VersParametre(TCustomParametre* Parametre, const TypeDureeStockee& Valeur) {
  static_cast<TParametreDuree*>(Parametre)->SetValeur(Valeur);
}

TypeDureeStockee TTraitsChampDuree::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreDuree*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
