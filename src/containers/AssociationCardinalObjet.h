#pragma once
// TAssociationCardinalObjet: unsigned 32-bit keys (unique, in numeric order) to objects (compared by
// address); null is the absent value. With LibererValeurs it owns its objects: removing a key (by
// associating null) and Vider free them, but a value replaced by another is not freed (its caller keeps
// it). An owning association without Bidirectionnelle must never hold one object under two keys, which
// would free it twice.
#include <cstdint>

#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationCardinalObjet final : public TTemplateAssoc<TAssociationCardinalObjet, uint32_t, TObject*> {
  KZ_CLASSE(TAssociationCardinalObjet, TObjetInterfacable)
 public:
  TAssociationCardinalObjet(bool LibererValeurs, bool Bidirectionnelle)
      : TTemplateAssoc(nullptr, true, LibererValeurs, Bidirectionnelle) {}

  static int ComparerClefs(uint32_t A, uint32_t B) { return A < B ? -1 : A > B ? 1 : 0; }
  static int ComparerValeurs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(TObject* A, TObject* B) { return A == B; }

 protected:
  // Frees the object and clears the reference.
  void LibererValeur(TObject*& Val) override { FreeAndNil(Val); }
};

}  // namespace kz
