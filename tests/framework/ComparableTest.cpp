/*
 * Checks how ComparerInstances orders two objects. When both are comparable, the first one's
 * Comparer decides and receives the criterion; in other cases the addresses decide. TRange plays
 * the comparable object and TSimple the other kind, while OrdreAdresses computes the order
 * expected from the fallback.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/Comparable.h"

namespace kz {
namespace {

// Ordered by Rang; records the criterion it was handed.
class TRange : public TCustomComparable {
  KZ_CLASSE(TRange, TCustomComparable)
 public:
  explicit TRange(int ARang) : Rang(ARang) {}
  // The cast is unchecked, so Autre must be a TRange. The criterion is recorded but has no
  // influence on the order.
  int8_t Comparer(TObject* Autre, uintptr_t Critere) override {
    DernierCritere = Critere;
    const int R = static_cast<TRange*>(Autre)->Rang;
    return Rang < R ? -1 : Rang == R ? 0 : 1;
  }
  int Rang;
  uintptr_t DernierCritere = 0;
};
KZ_IMPLEMENTER_CLASSE(TRange)

class TSimple : public TObjetInterfacable {
  KZ_CLASSE(TSimple, TObjetInterfacable)
};
KZ_IMPLEMENTER_CLASSE(TSimple)

int8_t OrdreAdresses(const void* A, const void* B) {
  // Compared as integers, because < between pointers to unrelated objects has no specified result.
  const auto a = reinterpret_cast<uintptr_t>(A), b = reinterpret_cast<uintptr_t>(B);
  return a < b ? -1 : a == b ? 0 : 1;
}

TEST(ComparerInstances, BothComparableUsesTheFirstOnesComparer) {
  TPtr<TRange> Petit(Create<TRange>(1)), Grand(Create<TRange>(2)), AutreGrand(Create<TRange>(2));
  EXPECT_EQ(TCustomComparable::ComparerInstances(Petit.get(), Grand.get(), 77), -1);
  // 77 has no meaning for TRange; it shows that the criterion arrives unchanged at the first
  // object.
  EXPECT_EQ(Petit->DernierCritere, 77u);
  EXPECT_EQ(TCustomComparable::ComparerInstances(Grand.get(), Petit.get(), 0), 1);
  // Two different objects that compare equal are equal, whatever their addresses.
  EXPECT_EQ(TCustomComparable::ComparerInstances(Grand.get(), AutreGrand.get(), 0), 0);
  EXPECT_NE(Supports<IComparable>(static_cast<TObject*>(Petit.get())), nullptr);
}

TEST(ComparerInstances, OtherwiseTheAddressOrder) {
  TPtr<TSimple> A(Create<TSimple>()), B(Create<TSimple>());
  TPtr<TRange> C(Create<TRange>(1));
  TObject* a = A.get();
  TObject* b = B.get();
  TObject* c = C.get();
  EXPECT_EQ(TCustomComparable::ComparerInstances(a, a, 0), 0);
  EXPECT_EQ(TCustomComparable::ComparerInstances(a, b, 0), OrdreAdresses(a, b));
  EXPECT_EQ(TCustomComparable::ComparerInstances(b, a, 0), OrdreAdresses(b, a));
  // One comparable and one not: the address order, in both directions.
  EXPECT_EQ(TCustomComparable::ComparerInstances(c, a, 0), OrdreAdresses(c, a));
  EXPECT_EQ(TCustomComparable::ComparerInstances(a, c, 0), OrdreAdresses(a, c));
  EXPECT_EQ(C->DernierCritere, 0u);
  // Null sorts before an object, as address 0 would, and two nulls are equal.
  EXPECT_EQ(TCustomComparable::ComparerInstances(nullptr, a, 0), -1);
  EXPECT_EQ(TCustomComparable::ComparerInstances(nullptr, nullptr, 0), 0);
}

}  // namespace
}  // namespace kz
