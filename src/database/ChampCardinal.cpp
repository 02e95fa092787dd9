/*
 * Moves unsigned 32-bit column values into and out of parameters unchanged.
 */
#include "database/ChampCardinal.h"

#include "framework/ParametreCardinal.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampCardinal)

void TTraitsChampCardinal::VersParametre(TCustomParametre* Parametre, const uint32_t& Valeur) {
  // The cast is unchecked, so the caller must pass a TParametreCardinal.
  static_cast<TParametreCardinal*>(Parametre)->SetValeur(Valeur);
}

uint32_t TTraitsChampCardinal::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreCardinal*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
