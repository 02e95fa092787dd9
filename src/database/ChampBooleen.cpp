/*
 * Converts Boolean column values to text and to or from parameters, treating a nonzero byte as
 * true.
 */
#include "database/ChampBooleen.h"

#include "framework/ParametreBooleen.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampBooleen)

std::string TTraitsChampBooleen::EnTexte(const uint8_t& Valeur) { return Valeur ? "True" : "False"; }

void TTraitsChampBooleen::VersParametre(TCustomParametre* Parametre, const uint8_t& Valeur) {
  static_cast<TParametreBooleen*>(Parametre)->SetValeur(Valeur != 0);
}

uint8_t TTraitsChampBooleen::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreBooleen*>(Parametre);
  // Normalises to 0 or 1: a stored 2 goes out as true and comes back as 1.
  return static_cast<uint8_t>(P->GetValeur() ? 1 : 0);
}

}  // namespace kz
