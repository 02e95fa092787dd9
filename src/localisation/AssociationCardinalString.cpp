#include "localisation/AssociationCardinalString.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAssociationCardinalString)

bool TAssociationCardinalString::ClefDeValeur(const std::string& Val, uint32_t& Cle) const {
  int32_t Position = 0;
  if (!Bidirectionnelle() || !RechercherValeur(Val, Position)) return false;
  // Ties between equal values are ordered by key, so the leftmost is the smallest key.
  Cle = ClefALaPositionValeur(Position);
  return true;
}

}  // namespace kz
