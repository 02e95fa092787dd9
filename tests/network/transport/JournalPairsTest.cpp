// The shares of what a peer that has not logged in makes the controller write (JournalPairs.h), on a
// fake clock: per connection, per address whatever the connections, a window that closes with one
// summary per kind, the addresses followed bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "network/transport/JournalPairs.h"
#include "network/transport/TraceReseauTemporaire.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

sockaddr_in Adresse(const std::string& Texte) {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = inet_addr(Texte.c_str());
  return A;
}

class JournalPairs : public test::TTraceReseauTemporaire {
 protected:
  void SetUp() override {
    TTraceReseauTemporaire::SetUp();
    FJournal.emplace(
        [this](TypeNiveauJournal Niveau, const std::string& Ligne) { Lignes.emplace_back(Niveau, Ligne); });
  }
  void TearDown() override {
    FJournal.reset();
    TTraceReseauTemporaire::TearDown();
  }
  // Line I of connection N from A, of that kind and level.
  void Ecrire(TypeLignePair Genre, const std::string& A, uint32_t N, int I, TypeNiveauJournal Niveau = NJ_Notice) {
    J.Journaliser(Genre, Adresse(A), N, Niveau, Format("%s n°%d ligne %d", {A, N, I}));
  }

  TJournalPairs J;
  std::vector<std::pair<TypeNiveauJournal, std::string>> Lignes;

 private:
  std::optional<TInstallation<DefinirRecepteurJournal>> FJournal;
};

TEST_F(JournalPairs, AConnectionWritesItsShareAndTheAddressItsOwnWhateverTheConnections) {
  const TQuotaLignesPair& Quota = TJournalPairs::Quotas[LP_Refus];
  for (uint32_t N = 1; N <= 10; ++N) J.SuivreConnexion(N);
  for (int I = 0; I < 100; ++I) Ecrire(LP_Refus, "10.0.0.5", 1, I);
  EXPECT_EQ(Lignes.size(), Quota.ParConnexion);
  for (uint32_t N = 2; N <= 10; ++N)
    for (int I = 0; I < 100; ++I) Ecrire(LP_Refus, "10.0.0.5", N, I);
  EXPECT_EQ(Lignes.size(), Quota.ParAdresse);
  // Another kind, and another address, have shares of their own.
  Ecrire(LP_Connexion, "10.0.0.5", 10, 0, NJ_Info);
  Ecrire(LP_Refus, "10.0.0.6", 0, 0);
  EXPECT_EQ(Lignes.size(), Quota.ParAdresse + 2);
  // A number no record holds has its address's share alone.
  J.OublierConnexion(10);
  Lignes.clear();
  for (int I = 0; I < 5; ++I) Ecrire(LP_Connexion, "10.0.0.7", 10, I, NJ_Info);
  EXPECT_EQ(Lignes.size(), 5u);
}

TEST_F(JournalPairs, TheWindowClosesWithOneSummaryPerKindAtItsMostSeriousLevel) {
  J.SuivreConnexion(1);
  for (int I = 0; I < 50; ++I) Ecrire(LP_Refus, "10.0.0.5", 1, I, I == 20 ? NJ_Avertissement : NJ_Notice);
  for (int I = 0; I < 50; ++I) Ecrire(LP_Erreur, "10.0.0.5", 0, I, NJ_Avertissement);
  Lignes.clear();
  FHorloge->Avancer(30000);
  J.Balayer();
  EXPECT_TRUE(Lignes.empty()) << "the window is still open";
  FHorloge->Avancer(30000);
  J.Balayer();
  EXPECT_EQ(Lignes, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                        {NJ_Avertissement, "Adresse 10.0.0.5 : 47 refus semblables non journalisés en 60 s."},
                        {NJ_Avertissement, "Adresse 10.0.0.5 : 40 erreurs semblables non journalisées en 60 s."}}));
  // The next line opens a new window; the stop tells what it left out so far.
  Lignes.clear();
  for (int I = 0; I < 12; ++I) Ecrire(LP_Erreur, "10.0.0.5", 0, I, NJ_Avertissement);
  FHorloge->Avancer(2500);
  J.Vider();
  ASSERT_EQ(Lignes.size(), 11u);
  EXPECT_EQ(Lignes.back().second, "Adresse 10.0.0.5 : 2 erreurs semblables non journalisées en 3 s.");
}

TEST_F(JournalPairs, AnyLineClosesTheWindowsThatEndedAtMostOnceASecond) {
  for (int I = 0; I < 20; ++I) Ecrire(LP_Refus, "10.0.0.5", 0, I);
  FHorloge->Avancer(TJournalPairs::FenetreMs);
  Lignes.clear();
  Ecrire(LP_Connexion, "10.0.0.9", 0, 0, NJ_Info);
  ASSERT_EQ(Lignes.size(), 2u);
  EXPECT_EQ(Lignes[0].second, "Adresse 10.0.0.5 : 10 refus semblables non journalisés en 60 s.");
}

TEST_F(JournalPairs, AddressesBeyondThoseFollowedShareOneEntry) {
  for (std::size_t I = 0; I < TJournalPairs::MaximumAdresses; ++I)
    Ecrire(LP_Refus, Format("10.1.%d.%d", {static_cast<int64_t>(I / 250), static_cast<int64_t>(I % 250 + 1)}), 0, 0);
  EXPECT_EQ(J.NombreAdresses(), TJournalPairs::MaximumAdresses);
  Lignes.clear();
  for (int I = 0; I < 100; ++I) Ecrire(LP_Refus, Format("10.2.0.%d", {static_cast<int64_t>(I + 1)}), 0, I);
  EXPECT_EQ(Lignes.size(), TJournalPairs::Quotas[LP_Refus].ParAdresse);
  EXPECT_EQ(J.NombreAdresses(), TJournalPairs::MaximumAdresses + 1);
  Lignes.clear();
  J.Vider();
  EXPECT_EQ(Lignes.back().second, "Autres adresses : 90 refus semblables non journalisés en 1 s.");
  EXPECT_EQ(J.NombreAdresses(), 0u);
}

// The trace's summary goes to the trace, not to the log.
TEST_F(JournalPairs, TheTracesSummaryGoesToTheTrace) {
  DemarrerTraceReseau(9);
  const TQuotaLignesPair& Quota = TJournalPairs::Quotas[LP_Trace];
  std::size_t Admises = 0;
  for (int I = 0; I < 1000; ++I) Admises += J.Admettre(LP_Trace, Adresse("10.0.0.5"), 0, NJ_Debug);
  EXPECT_EQ(Admises, Quota.ParAdresse);
  FHorloge->Avancer(TJournalPairs::FenetreMs);
  J.Balayer();
  EXPECT_TRUE(Lignes.empty());
  const std::vector<std::string> Trace = test::TTraceReseauTemporaire::Lignes(CheminTraceReseau());
  ASSERT_FALSE(Trace.empty());
  EXPECT_NE(Trace.back().find("Adresse 10.0.0.5 : 744 lignes de trace semblables non écrites en 60 s."),
            std::string::npos)
      << Trace.back();
}

}  // namespace
}  // namespace kz
