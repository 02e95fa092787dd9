#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/transport/VclCommUdp.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

class TLimitation : public ::testing::Test {
 protected:
  // Each step: wait Attente ms, then offer one datagram and expect Admis.
  struct TPas {
    int64_t Attente;
    bool Admis;
  };
  void Derouler(const std::vector<TPas>& Pas) {
    for (std::size_t I = 0; I < Pas.size(); ++I) {
      FHorloge.Avancer(Pas[I].Attente);
      EXPECT_EQ(L.Admettre(), Pas[I].Admis) << "datagram " << I + 1;
    }
  }

  // The monotonic counter starts on a second boundary.
  THorlogeFactice FHorloge{EncodeDate(2008, 3, 7) + EncodeTime(10, 0, 0, 0), 5000000};
  const TInstallation<DefinirHorlogeCourante> FInstallationHorloge{&FHorloge};
  TClassLimitationDemandeDePresence L;
};

TEST_F(TLimitation, TheSeventhDatagramOfASecondStartsATenSecondBlock) {
  EXPECT_EQ(L.MaximumParSeconde(), 5);
  EXPECT_EQ(L.TempsDeBlocage(), 10);
  Derouler({{0, true}, {100, true}, {100, true}, {100, true}, {100, true}, {100, true}});
  EXPECT_FALSE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 0u);
  Derouler({{100, true}});  // the seventh, at 600 ms, is admitted and starts the block
  EXPECT_TRUE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 1u);
  // Refused while no more than 10 whole seconds have passed: up to 10.999 s after the start.
  Derouler({{400, false}, {5000, false}, {5599, false}});
  Derouler({{1, true}});  // 11 s after the start
  EXPECT_FALSE(L.Bloque());
  // The datagram that lifted the block opened a fresh window.
  Derouler({{0, true}, {0, true}, {0, true}, {0, true}, {0, true}});
  EXPECT_FALSE(L.Bloque());
  Derouler({{0, true}});
  EXPECT_TRUE(L.Bloque());
}

TEST_F(TLimitation, WindowsAreWholeSecondsOfAbsoluteTime) {
  // Six datagrams in one second, then one exactly a minute later: not the same second.
  Derouler({{0, true}, {0, true}, {0, true}, {0, true}, {0, true}, {0, true}, {60000, true}});
  EXPECT_FALSE(L.Bloque());
  // Four before a second boundary and four after it: two windows, no block.
  Derouler({{999, true}, {0, true}, {0, true}, {0, true}, {1, true}, {0, true}, {0, true}, {0, true}});
  EXPECT_FALSE(L.Bloque());
}

TEST_F(TLimitation, BlockingTimeZeroStillRefusesForLessThanOneSecond) {
  L.SetMaximumParSeconde(0);
  L.SetTempsDeBlocage(0);
  Derouler({{0, true}, {0, true}});  // the second of the second blocks
  EXPECT_TRUE(L.Bloque());
  Derouler({{999, false}, {1, true}});
}

TEST_F(TLimitation, AWallClockChangeDoesNotMoveTheBlock) {
  L.SetMaximumParSeconde(0);
  Derouler({{0, true}, {0, true}});
  ASSERT_TRUE(L.Bloque());
  FHorloge.Definir(EncodeDate(2008, 3, 7) + EncodeTime(9, 0, 0, 0));  // one hour back
  Derouler({{10999, false}, {1, true}});
}

// Each address is counted on its own share first: the one that floods is refused alone, for the
// blocking time, and what it sent past its share does not count against the network.
TEST_F(TLimitation, AnAddressThatFloodsIsRefusedAloneForTheBlockingTime) {
  L.SetMaximumParSeconde(100);  // level 3: 100 a second, 20 s
  L.SetTempsDeBlocage(20);
  ASSERT_EQ(L.MaximumParAdresse(), 10);
  const uint32_t Inondeur = 0x0200007F, Poste = 0x0100007F;  // 127.0.0.2, 127.0.0.1
  for (int I = 0; I < 10; ++I) EXPECT_TRUE(L.Admettre(Inondeur)) << I;
  EXPECT_FALSE(L.Admettre(Inondeur));  // the eleventh of the second
  EXPECT_TRUE(L.AdresseBloquee(Inondeur));
  for (int I = 0; I < 1000; ++I) ASSERT_FALSE(L.Admettre(Inondeur));
  EXPECT_TRUE(L.Admettre(Poste));
  EXPECT_FALSE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 0u);
  // Still refused 20.999 s after its block started; taken again at 21 s.
  FHorloge.Avancer(20999);
  EXPECT_FALSE(L.Admettre(Inondeur));
  EXPECT_TRUE(L.Admettre(Poste));
  FHorloge.Avancer(1);
  EXPECT_TRUE(L.Admettre(Inondeur));
  EXPECT_FALSE(L.AdresseBloquee(Inondeur));
}

// Many addresses at once (or forged ones) still meet the network's cap, as before.
TEST_F(TLimitation, TheNetworksCapStaysTheLastGuard) {
  L.SetMaximumParSeconde(50);  // level 4: 50 a second, 30 s
  L.SetTempsDeBlocage(30);
  for (uint32_t A = 1; A <= 51; ++A) EXPECT_TRUE(L.Admettre(A)) << A;  // the 52nd of the second blocks
  EXPECT_FALSE(L.Bloque());
  EXPECT_TRUE(L.Admettre(52u));
  EXPECT_TRUE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 1u);
  EXPECT_FALSE(L.Admettre(53u));
}

// Forged addresses cannot make the limiter follow without end: past the bound a newcomer meets the
// network's cap alone, and the addresses idle for a second are forgotten.
TEST_F(TLimitation, TheAddressesFollowedAreBounded) {
  L.SetMaximumParSeconde(1000000);
  constexpr std::size_t Borne = TClassLimitationDemandeDePresence::MaximumAdressesSuivies;
  for (uint32_t A = 1; A <= Borne + 100; ++A) ASSERT_TRUE(L.Admettre(A)) << A;
  EXPECT_EQ(L.NombreAdressesSuivies(), Borne);
  FHorloge.Avancer(1000);
  EXPECT_TRUE(L.Admettre(1u));
  EXPECT_EQ(L.NombreAdressesSuivies(), 1u);
}

TEST_F(TLimitation, TheTwentyFirstSaturationDropsTheOldest) {
  L.SetMaximumParSeconde(0);
  L.SetTempsDeBlocage(0);
  for (int I = 0; I < 21; ++I) {
    FHorloge.Avancer(1000);
    ASSERT_TRUE(L.Admettre());  // lifts the previous block (or opens the window)
    ASSERT_TRUE(L.Admettre());  // starts a block: one saturation
    ASSERT_TRUE(L.Bloque());
  }
  EXPECT_EQ(L.NombreSaturations(), 20u);
  // Newest first: 10:00:21 down to 10:00:02; the first one (10:00:01) is gone.
  std::string Attendu;
  for (int S = 21; S >= 2; --S) Attendu += Format("07/03/2008 10:00:%.2d;", {S});
  EXPECT_EQ(L.TexteSaturations(), Attendu);
}

TEST_F(TLimitation, SaturationTableInHtml) {
  EXPECT_EQ(L.TableSaturationsHtml(), "");
  EXPECT_EQ(L.TexteSaturations(), "");
  L.SetMaximumParSeconde(0);
  L.SetTempsDeBlocage(0);
  FHorloge.Avancer(2000);
  L.Admettre();
  L.Admettre();
  FHorloge.Avancer(3 * 3600000 + 1000);
  L.Admettre();
  L.Admettre();
  EXPECT_EQ(L.TableSaturationsHtml(),
            "<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px>"
            "<TR><TD COLSPAN=2 class=titreborddroit>Saturation du serveur sur le réseau local</TD></TR>"
            "<TR><TD class=contenubordgauche >07/03/2008</TD><TD class=contenuborddroit>13:00:03</TD></TR>"
            "<TR><TD class=contenubordgauche >07/03/2008</TD><TD class=contenuborddroit>10:00:02</TD></TR>"
            "</TABLE><BR>");
}

}  // namespace
}  // namespace kz
