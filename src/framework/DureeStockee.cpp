/*
 * Applies the plain duration functions to stored records, leaving their interface reference out of
 * values and comparisons.
 */
#include "framework/DureeStockee.h"

namespace kz {

double ValeurDureeStockee(const TypeDureeStockee& D, int32_t Facteur) { return MultiplierDuree(D.Duree, Facteur); }

int8_t ComparerDureesStockees(const TypeDureeStockee& D1, const TypeDureeStockee& D2) {
  return ComparerDurees(D1.Duree, D2.Duree);
}

void DureeStockeeDepuisDuree(TypeDuree Duree, TypeDureeStockee& Resultat) {
  Resultat.Duree = Duree;
  // The field is nulled before _Release, so code run by the release finds no stale reference.
  if (IInterface* Ancienne = std::exchange(Resultat.Reference, nullptr)) Ancienne->_Release();
}

}  // namespace kz
