#pragma once
// TAssociationCardinalCardinal: unsigned 32-bit keys (unique, in numeric order) to unsigned 32-bit
// values; the absent value is the one given to the constructor, so associating it removes the key.
// Owns nothing. The keys are walked in ascending order with PremiereClef / ClefSuivante.
#include <cstdint>

#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationCardinalCardinal final : public TTemplateAssoc<TAssociationCardinalCardinal, uint32_t, uint32_t> {
  KZ_CLASSE(TAssociationCardinalCardinal, TObjetInterfacable)
 public:
  TAssociationCardinalCardinal(uint32_t ValeurParDefaut, bool Bidirectionnelle)
      : TTemplateAssoc(ValeurParDefaut, true, false, Bidirectionnelle) {}

  static int ComparerClefs(uint32_t A, uint32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  static int ComparerValeurs(uint32_t A, uint32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  static bool ValeursEgales(uint32_t A, uint32_t B) { return A == B; }
};

}  // namespace kz
