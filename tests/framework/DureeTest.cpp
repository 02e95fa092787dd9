/*
 * Checks durations held as a double number of days, and their stored form, a struct that pairs the
 * double with a counted interface reference. Two tests drive the comparison, scaling and predicate
 * functions with literal values. The reference tests fill a struct through AvecReference, then
 * read the counter of a TCompte after a copy, a move, an assignment or an overwrite. A TCompte
 * must outlive the structs that point to it, because they release it when they are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

#include "framework/Duree.h"
#include "framework/DureeStockee.h"

namespace kz {
namespace {

constexpr double Infini = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Duree, ComparisonTolerance) {
  struct TCas {
    double A, B;
    int Attendu;
  };
  // At 1e6 days the tolerance is 1e6 * 1e-12 = 1e-6, so a gap of 5e-7 compares equal and a gap of
  // 2e-6 does not.
  const TCas Cas[] = {
      {1, 1 + 1e-13, 0},     {1 + 1e-13, 1, 0},      {1, 1 + 1e-11, -1},
      {1 + 1e-11, 1, 1},     {0, 5e-13, 0},  // never less than 1e-12 days in absolute terms
      {0, 2e-12, -1},        {-2e-12, 0, -1},        {1e6, 1e6 + 5e-7, 0},  // relative above one day
      {1e6, 1e6 + 2e-6, -1}, {-1e6, -1e6 - 5e-7, 0}, {-1e6 - 2e-6, -1e6, -1},
      {NaN, 5, 0},  // a NaN is the same as anything
      {5, NaN, 0},           {NaN, NaN, 0},          {Infini, Infini, 0},
      {-Infini, -Infini, 0}, {Infini, 1e308, 1},     {-Infini, 0, -1},
      {0, Infini, -1},       {-Infini, Infini, -1},  // opposite infinities are not the same value
      {Infini, -Infini, 1},
  };
  for (const TCas& C : Cas) {
    EXPECT_EQ(ComparerDurees(C.A, C.B), C.Attendu) << C.A << " / " << C.B;
    EXPECT_EQ(ComparerDureeReel(DureeDepuisReel(C.A), C.B), C.Attendu) << C.A << " / " << C.B;
  }
  EXPECT_TRUE(DureeEgaleReel(1e-13, 0));
  EXPECT_FALSE(DureeEgaleReel(2e-12, 0));
  EXPECT_TRUE(DureeSuperieureReel(Infini, 0));
  EXPECT_FALSE(DureeSuperieureReel(-Infini, 0));
  // Strictly greater means outside the tolerance: a gap of 1e-13 counts as equality, so the answer
  // is false.
  EXPECT_FALSE(DureeSuperieureReel(1 + 1e-13, 1));
}

TEST(Duree, NonNumbersAndScaling) {
  EXPECT_TRUE(DureeNAN(NaN));
  EXPECT_TRUE(DureeNAN(-NaN));
  EXPECT_FALSE(DureeNAN(Infini));
  EXPECT_TRUE(DureeInfinie(Infini));
  EXPECT_TRUE(DureeInfinie(-Infini));
  EXPECT_FALSE(DureeInfinie(NaN));
  EXPECT_FALSE(DureeInfinie(1e308));

  EXPECT_EQ(MultiplierDuree(0.25, 24), 6.0);
  EXPECT_EQ(MultiplierDuree(-2, 3), -6.0);
  EXPECT_EQ(MultiplierDuree(1, 2147483647), 2147483647.0);
  // The factor is the lowest 32-bit integer, written as a subtraction because 2147483648 does not
  // fit an int. The product, 1.5 * -2^31, is outside 32 bits too, so it has to be computed as a
  // double.
  EXPECT_EQ(MultiplierDuree(1.5, -2147483647 - 1), -3221225472.0);
  EXPECT_EQ(MultiplierDuree(1e308, 10), Infini);
  EXPECT_TRUE(std::isnan(MultiplierDuree(Infini, 0)));
  EXPECT_EQ(ValeurDuree(DureeDepuisReel(0.125)), 0.125);
}

// An interface that counts its references.
class TCompte : public IInterface {
 public:
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++Compte; }
  // Reaching zero deletes nothing, so a TCompte can live on the stack and still be read after its
  // last release.
  int32_t _Release() override { return --Compte; }
  int32_t Compte = 0;
};

TypeDureeStockee AvecReference(double Duree, TCompte& Ref) {
  TypeDureeStockee D;
  D.Duree = Duree;
  // Assigning the raw pointer does not count it, so the reference is taken by hand. The struct
  // then owes one release, and returning it leaves the count at 1.
  Ref._AddRef();
  D.Reference = &Ref;
  return D;
}

TEST(DureeStockee, TwoFieldsDurationFirst) {
  EXPECT_EQ(offsetof(TypeDureeStockee, Duree), 0u);
  EXPECT_EQ(offsetof(TypeDureeStockee, Reference), 8u);
  EXPECT_EQ(sizeof(TypeDureeStockee), 16u);
  TypeDureeStockee Vide;
  EXPECT_EQ(Vide.Duree, 0.0);
  EXPECT_EQ(Vide.Reference, nullptr);
}

TEST(DureeStockee, CopiesCountTheReference) {
  TCompte Ref, AutreRef;
  {
    TypeDureeStockee D = AvecReference(1.5, Ref);
    EXPECT_EQ(Ref.Compte, 1);
    {
      TypeDureeStockee Copie = D;
      EXPECT_EQ(Ref.Compte, 2);
      EXPECT_EQ(Copie.Duree, 1.5);
      // Self-assignment must leave the count at 2, neither dropping the reference nor taking
      // another.
      Copie = Copie;
      EXPECT_EQ(Ref.Compte, 2);
      TypeDureeStockee Autre = AvecReference(3, AutreRef);
      Copie = Autre;  // releases Ref, counts AutreRef
      EXPECT_EQ(Ref.Compte, 1);
      EXPECT_EQ(AutreRef.Compte, 2);
      TypeDureeStockee Deplacee = std::move(Autre);
      EXPECT_EQ(AutreRef.Compte, 2);
      EXPECT_EQ(Autre.Reference, nullptr);
    }
    // Copie and Deplacee each held one reference and gave it back at the end of the block. Autre
    // was emptied by the move, so it released nothing.
    EXPECT_EQ(AutreRef.Compte, 0);
    EXPECT_EQ(Ref.Compte, 1);
  }
  EXPECT_EQ(Ref.Compte, 0);
}

TEST(DureeStockee, StoringADurationReleasesTheReference) {
  TCompte Ref;
  TypeDureeStockee D = AvecReference(1, Ref);
  DureeStockeeDepuisDuree(2.25, D);
  EXPECT_EQ(Ref.Compte, 0);
  EXPECT_EQ(D.Reference, nullptr);
  EXPECT_EQ(DureeDepuisDureeStockee(D), 2.25);
  EXPECT_EQ(ValeurDureeStockee(D, 1), 2.25);
  EXPECT_EQ(ValeurDureeStockee(D, 4), 9.0);

  TypeDureeStockee Presque;
  DureeStockeeDepuisDuree(2.25 + 1e-13, Presque);
  // Around 2.25 the tolerance is about 2.25e-12, well above the gap of 1e-13.
  EXPECT_EQ(ComparerDureesStockees(D, Presque), 0);
  DureeStockeeDepuisDuree(3, Presque);
  EXPECT_EQ(ComparerDureesStockees(D, Presque), -1);
  EXPECT_EQ(ComparerDureesStockees(Presque, D), 1);
}

}  // namespace
}  // namespace kz
