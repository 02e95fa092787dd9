#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "network/transport/SurveillanceConnexions.h"

namespace kz {
namespace {

TEST(SurveillanceConnexions, WhatIsClosedAndWhen) {
  const bool Oui = true, Non = false;
  struct Cas {
    const char* Nom;
    TActiviteConnexion Activite;
    int64_t Maintenant;
    const bool* Authentifiee;
    TypeDecisionInactivite Attendue;
  } const Table[] = {
      {"a frame within the delay", {1000, 1000, false}, 60999, nullptr, DI_Garder},
      {"silent for the delay: ask", {1000, 1000, false}, 61000, nullptr, DI_VerifierAuthentification},
      {"silent, not authenticated", {1000, 1000, false}, 61000, &Non, DI_FermerNonAuthentifiee},
      {"silent, authenticated", {1000, 1000, false}, 99000, &Oui, DI_Garder},
      {"bytes without a whole frame", {1000, 50000, true}, 61000, nullptr, DI_VerifierAuthentification},
      {"half a frame, then silence", {50000, 50000, true}, 110000, &Oui, DI_FermerTrameIncomplete},
      {"half a frame still coming", {1000, 100000, true}, 110000, &Oui, DI_Garder},
      {"half a frame, silence, not asked yet", {50000, 50000, true}, 110000, nullptr, DI_FermerTrameIncomplete},
  };
  for (const Cas& C : Table)
    EXPECT_EQ(DecisionInactivite(C.Activite, C.Maintenant, 60000, C.Authentifiee), C.Attendue) << C.Nom;
}

TEST(SurveillanceConnexions, TheTableFollowsTheConnections) {
  TSurveillanceConnexions S;
  EXPECT_EQ(S.DelaiMs(), TSurveillanceConnexions::DelaiParDefautMs);
  S.SetDelaiMs(2000);
  S.Accepter(7, 0);
  S.Accepter(8, 0);
  S.Accepter(9, 0);
  S.Lecture(8, 1500, true, false);   // a whole frame
  S.Lecture(9, 1500, false, true);   // half of one
  S.Lecture(42, 1500, true, false);  // unknown: nothing
  EXPECT_EQ(S.Nombre(), 3u);
  auto Echeances = S.Echeances(2000);
  ASSERT_EQ(Echeances.size(), 2u);  // 7 and 9 completed no frame for the delay
  std::sort(Echeances.begin(), Echeances.end());
  EXPECT_EQ(Echeances[0], std::make_pair(uint64_t{7}, DI_VerifierAuthentification));
  EXPECT_EQ(Echeances[1], std::make_pair(uint64_t{9}, DI_VerifierAuthentification));
  // Later, the half frame has waited the delay too.
  auto Plus = S.Echeances(3500);
  std::sort(Plus.begin(), Plus.end());
  EXPECT_EQ(Plus,
            (std::vector<std::pair<uint64_t, TypeDecisionInactivite>>{
                {7, DI_VerifierAuthentification}, {8, DI_VerifierAuthentification}, {9, DI_FermerTrameIncomplete}}));
  S.Relancer(7, 3000);
  EXPECT_EQ(S.Activite(7)->DerniereTrame, 3000);
  S.Retirer(9);
  EXPECT_EQ(S.Activite(9), nullptr);
  S.SetDelaiMs(0);
  EXPECT_EQ(S.DelaiMs(), TSurveillanceConnexions::DelaiParDefautMs);
  S.Vider();
  EXPECT_EQ(S.Nombre(), 0u);
}

}  // namespace
}  // namespace kz
