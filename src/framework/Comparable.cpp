/*
 * Orders two instances by content when both can compare, by address otherwise.
 */
#include "framework/Comparable.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomComparable)

int8_t TCustomComparable::ComparerInstances(TObject* Instance1, TObject* Instance2, uintptr_t Critere) {
  IComparable* Comparable1 = Supports<IComparable>(Instance1);
  if (Comparable1 && Supports<IComparable>(Instance2)) return Comparable1->Comparer(Instance2, Critere);
  // Compared as integers because C++ leaves "<" between pointers to unrelated objects unspecified.
  const uintptr_t Adresse1 = reinterpret_cast<uintptr_t>(Instance1);
  const uintptr_t Adresse2 = reinterpret_cast<uintptr_t>(Instance2);
  return Adresse1 < Adresse2 ? -1 : Adresse1 == Adresse2 ? 0 : 1;
}

}  // namespace kz
