/*
 * Checks that the date and time functions read whichever clock is current, and that the clock can
 * be swapped and restored. The fixture tests move a fake clock by hand, which makes exact
 * comparisons possible. The plain tests expect the system clock to be current when they start, so
 * they rely on the fixture having put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

// Installs a fake clock for one test and puts the previous one back.
class HorlogeTest : public ::testing::Test {
 protected:
  // Must stay declared before FInstallation: members are destroyed in reverse order, so the
  // previous clock is back before this one goes.
  THorlogeFactice FHorloge{EncodeDate(2008, 3, 5) + EncodeTime(23, 59, 59, 0), 5000};
  const TInstallation<DefinirHorlogeCourante> FInstallation{&FHorloge};
};

TEST_F(HorlogeTest, NowFollowsTheFakeClock) {
  EXPECT_EQ(&HorlogeCourante(), &FHorloge);
  EXPECT_EQ(Now(), EncodeDate(2008, 3, 5) + EncodeTime(23, 59, 59, 0));
  EXPECT_EQ(HorlogeCourante().MillisecondesMonotones(), 5000);

  FHorloge.Avancer(1500);
  EXPECT_EQ(HorlogeCourante().MillisecondesMonotones(), 6500);
  EXPECT_EQ(Date(), EncodeDate(2008, 3, 6));
  int H, N, S, Z;
  DecodeTime(Time(), H, N, S, Z);
  EXPECT_EQ((std::vector<int>{H, N, S, Z}), (std::vector<int>{0, 0, 0, 500}));
  EXPECT_THROW(FHorloge.Avancer(-1), EInvalidOperation);
}

TEST_F(HorlogeTest, ManySmallStepsAddUpExactly) {
  // 86400 steps of one second make exactly one day. A second is not an exact binary fraction of a
  // day, so adding it to the date each time would drift and miss this equality.
  for (int K = 0; K < 86400; ++K) FHorloge.Avancer(1000);
  EXPECT_EQ(Now(), EncodeDate(2008, 3, 6) + EncodeTime(23, 59, 59, 0));
}

TEST_F(HorlogeTest, SettingTheDateLeavesTheMonotonicCounter) {
  FHorloge.Avancer(10);
  FHorloge.Definir(EncodeDate(1999, 12, 31));
  EXPECT_EQ(Now(), EncodeDate(1999, 12, 31));
  EXPECT_EQ(FHorloge.MillisecondesMonotones(), 5010);
}

TEST(Horloge, SwappingReturnsThePreviousClock) {
  EXPECT_EQ(&HorlogeCourante(), &HorlogeSysteme());
  THorlogeFactice A, B;
  EXPECT_EQ(DefinirHorlogeCourante(&A), &HorlogeSysteme());
  EXPECT_EQ(DefinirHorlogeCourante(&B), &A);
  EXPECT_EQ(DefinirHorlogeCourante(nullptr), &B);
  EXPECT_EQ(&HorlogeCourante(), &HorlogeSysteme());
}

TEST(Horloge, SystemClockIsLocalTimeAndMonotonic) {
  const std::time_t Avant = std::time(nullptr);
  const TDateTime Maintenant = HorlogeSysteme().Maintenant();
  EXPECT_LE(std::fabs(Maintenant - DateTimeDepuisTimeT(Avant)) * SecondesParJour, 2.0);
  const int64_t T1 = HorlogeSysteme().MillisecondesMonotones();
  const int64_t T2 = HorlogeSysteme().MillisecondesMonotones();
  EXPECT_LE(T1, T2);
}

}  // namespace
}  // namespace kz
