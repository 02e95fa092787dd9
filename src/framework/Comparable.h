#pragma once
// The comparison contract of objects, and the instance order that the object containers use.
#include <cstdint>

#include "framework/ObjetInterfacable.h"

namespace kz {

class IComparable : public virtual IInterface {
 public:
  KZ_IID("{1ED26CE5-2DC2-4CB2-BB76-45997728BDC6}")
  // -1, 0 or 1 as this object sorts before, equal to or after Autre (the object itself, not one of
  // its interfaces). Critere is the container's opaque comparison criterion, handed through.
  virtual int8_t Comparer(TObject* Autre, uintptr_t Critere) = 0;
};

// A base for comparable objects; subclasses define Comparer.
class TCustomComparable : public TObjetInterfacable, public IComparable {
  KZ_CLASSE(TCustomComparable, TObjetInterfacable)
  KZ_INTERFACES(IComparable)
 public:
  int8_t Comparer(TObject* Autre, uintptr_t Critere) override = 0;

  // The order of two instances (either may be null): the first one's Comparer when both answer
  // IComparable, otherwise the order of their addresses (0 only for the same object).
  static int8_t ComparerInstances(TObject* Instance1, TObject* Instance2, uintptr_t Critere);
};

}  // namespace kz
