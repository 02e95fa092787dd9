/*
 * Converts signed 32-bit column values to decimal text and exchanges them with parameters.
 */
#include "database/ChampInteger.h"

#include "framework/ParametreInteger.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampInteger)

std::string TTraitsChampInteger::EnTexte(const int32_t& Valeur) { return std::to_string(Valeur); }

void TTraitsChampInteger::VersParametre(TCustomParametre* Parametre, const int32_t& Valeur) {
  static_cast<TParametreInteger*>(Parametre)->SetValeur(Valeur);
}

int32_t TTraitsChampInteger::DepuisParametre(TCustomParametre* Parametre) {
  // Unchecked cast: another parameter class here would be undefined behaviour, not an error.
  auto* P = static_cast<TParametreInteger*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
