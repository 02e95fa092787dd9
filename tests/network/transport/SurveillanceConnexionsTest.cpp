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

// Past the budget, which connections lose what waits in their input: those holding part of a frame
// first, the one silent longest first, then in the order they came; only as many as bring the total
// down to the target.
TEST(SurveillanceConnexions, WhoIsClosedPastTheBudget) {
  using TCandidates = std::vector<std::pair<uint64_t, TActiviteConnexion>>;
  const TCandidates Quatre = {
      {10, {0, 300, true, 1000}},  // silent since 300
      {11, {0, 100, true, 1000}},  // silent longest
      {12, {0, 200, true, 1000}},
      {13, {0, 100, false, 1000}},  // whole frames waiting (a read set aside): after the parts of frames
  };
  struct Cas {
    const char* Nom;
    TCandidates Candidates;
    std::size_t Total;
    std::size_t Cible;
    std::vector<uint64_t> Attendues;
  } const Table[] = {
      {"within the target", Quatre, 4000, 4000, {}},
      {"one byte past it: the silent longest", Quatre, 4001, 4000, {11}},
      {"three parts of frames, oldest silence first", Quatre, 4000, 1000, {11, 12, 10}},
      {"then the whole frames", Quatre, 4000, 0, {11, 12, 10, 13}},
      {"an equal silence: the first that came", {{21, {0, 50, true, 10}}, {20, {0, 50, true, 10}}}, 20, 10, {20}},
      {"nothing waiting, nothing to close", {{30, {0, 10, true, 0}}, {31, {0, 20, true, 500}}}, 600, 100, {31}},
      {"fewer candidates than needed: all", {{40, {0, 10, true, 100}}}, 5000, 100, {40}},
  };
  for (const Cas& C : Table) EXPECT_EQ(ConnexionsAFermer(C.Candidates, C.Total, C.Cible), C.Attendues) << C.Nom;
}

// The total of what waits follows each read, a dropped input and a connection's end.
TEST(SurveillanceConnexions, WhatWaitsIsCountedPerConnection) {
  TSurveillanceConnexions S;
  for (uint64_t N = 1; N <= 3; ++N) S.Accepter(N, 0);
  S.Lecture(1, 10, false, true, 600 * 1024);
  S.Lecture(2, 20, false, true, 300 * 1024);
  S.Lecture(3, 30, true, false, 0);
  EXPECT_EQ(S.EnAttente(), 900u * 1024);
  EXPECT_TRUE(S.AuDelaDuBudget().empty());
  S.Lecture(3, 40, false, true, 200 * 1024);  // past 1 MiB: the target is 768 KiB
  EXPECT_EQ(S.EnAttente(), 1100u * 1024);
  EXPECT_EQ(S.AuDelaDuBudget(), (std::vector<uint64_t>{1}));
  S.Lecture(1, 50, true, false, 0);  // it finished its frame
  EXPECT_EQ(S.EnAttente(), 500u * 1024);
  S.AbandonnerEntree(2);
  EXPECT_EQ(S.EnAttente(), 200u * 1024);
  EXPECT_EQ(S.Activite(2)->EnAttente, 0u);
  S.Retirer(3);
  EXPECT_EQ(S.EnAttente(), 0u);
  S.Lecture(1, 60, false, true, 100);
  S.Accepter(1, 70);  // a socket number is never given twice; counted again from nothing all the same
  EXPECT_EQ(S.EnAttente(), 0u);
  S.Lecture(2, 80, false, true, 100);
  S.Vider();
  EXPECT_EQ(S.EnAttente(), 0u);
}

}  // namespace
}  // namespace kz
