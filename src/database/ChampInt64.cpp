/*
 * Converts signed 64-bit column values to decimal text and exchanges them with parameters.
 */
#include "database/ChampInt64.h"

#include "framework/ParametreInt64.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampInt64)

std::string TTraitsChampInt64::EnTexte(const int64_t& Valeur) { return std::to_string(Valeur); }

void TTraitsChampInt64::VersParametre(TCustomParametre* Parametre, const int64_t& Valeur) {
  // The cast is unchecked: Parametre must really be a TParametreInt64.
  static_cast<TParametreInt64*>(Parametre)->SetValeur(Valeur);
}

int64_t TTraitsChampInt64::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreInt64*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
