// The shares of what a peer that has not logged in makes the controller write (JournalPairs.h), on a
// fake clock: per connection, per address whatever the connections, a window that closes with one
// summary per kind, the addresses followed bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
    FJournal.emplace([this](TypeNiveauJournal Niveau, const std::string& Ligne) {
      Lignes.emplace_back(Niveau, Ligne);
      Instants.push_back(FHorloge->MillisecondesMonotones());
    });
  }
  void TearDown() override {
    FJournal.reset();
    TTraceReseauTemporaire::TearDown();
  }
  // Line I of connection N from A, of that kind and level.
  void Ecrire(TypeLignePair Genre, const std::string& A, uint32_t N, int I, TypeNiveauJournal Niveau = NJ_Notice) {
    J.Journaliser(Genre, Adresse(A), N, Niveau, Format("%s n°%d ligne %d", {A, N, I}));
  }

  // The end of connection N as the server writes it: whole when a line of the connection was written,
  // else through the share; then its record goes.
  void Terminer(const std::string& A, uint32_t N) {
    const std::string Ligne = Format("Connexion n°%d de %s terminée.", {N, A});
    if (J.Journalisee(N))
      Journaliser(NJ_Info, Ligne);
    else
      J.Journaliser(LP_Connexion, Adresse(A), N, NJ_Info, Ligne);
    J.OublierConnexion(N);
  }
  // The most lines of the log, summaries aside, written within one minute.
  std::size_t PlusEnUneMinute() const {
    std::size_t Plus = 0;
    for (std::size_t I = 0; I < Instants.size(); ++I) {
      std::size_t Dans = 0;
      for (std::size_t K = 0; K < Instants.size(); ++K)
        Dans += Instants[K] <= Instants[I] && Instants[K] > Instants[I] - TJournalPairs::FenetreMs &&
                !Lignes[K].second.starts_with("Adresse ");
      Plus = std::max(Plus, Dans);
    }
    return Plus;
  }

  TJournalPairs J;
  std::vector<std::pair<TypeNiveauJournal, std::string>> Lignes;
  std::vector<int64_t> Instants;  // when each of Lignes was written (monotonic)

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

// However an address spreads its connections over the windows, no minute holds more of its connection
// lines than the share, their ends included: 30 connections accepted in one minute and closed for their
// silence in the next, while 30 more are accepted and end, wrote 90 lines in that minute; 30 accepted
// just before a window closes and 30 just after, all ending then, wrote 120 in one minute.
TEST_F(JournalPairs, NoMinuteHoldsMoreConnectionLinesThanTheShareTheirEndsIncluded) {
  const std::string A = "10.0.0.5";
  const auto Accepter = [&](uint32_t De, uint32_t A_) {
    for (uint32_t N = De; N <= A_; ++N) {
      J.SuivreConnexion(N);
      Ecrire(LP_Connexion, A, N, 0, NJ_Info);
    }
  };
  const auto Fermer = [&](uint32_t De, uint32_t A_, bool Silence) {
    for (uint32_t N = De; N <= A_; ++N) {
      if (Silence) Ecrire(LP_Connexion, A, N, 1, NJ_Notice);
      Terminer(A, N);
    }
  };
  struct TCas {
    const char* Nom;
    std::function<void()> Derouler;
  };
  const std::vector<TCas> Cas{
      {"closed for their silence in the next minute, 30 more opened and ended then",
       [&] {
         Accepter(1, 30);
         FHorloge->Avancer(TJournalPairs::FenetreMs);
         Accepter(31, 60);
         FHorloge->Avancer(1000);
         Fermer(1, 30, true);
         Fermer(31, 60, false);
       }},
      {"30 accepted just before the window closes, 30 just after, all ended then",
       [&] {
         J.Journaliser(LP_Connexion, Adresse(A), 0, NJ_Avertissement, "Connexion TCP de 10.0.0.5 refusée.");
         FHorloge->Avancer(TJournalPairs::FenetreMs - 1000);
         Accepter(1, 30);
         FHorloge->Avancer(2000);
         Accepter(31, 60);
         Fermer(1, 60, false);
       }},
      {"open for hours, their ends with the next minute's connections",
       [&] {
         Accepter(1, 30);
         FHorloge->Avancer(3 * 3600 * 1000);
         Accepter(31, 60);
         Fermer(1, 60, true);
         Accepter(61, 90);
         Fermer(61, 90, false);
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    J.Vider();
    Lignes.clear();
    Instants.clear();
    C.Derouler();
    EXPECT_LE(PlusEnUneMinute(), std::size_t{TJournalPairs::Quotas[LP_Connexion].ParAdresse});
    // Every connection whose acceptance was written has its end.
    const auto Ecrite = [&](const std::string& Ligne) {
      return std::ranges::count(Lignes, Ligne, &std::pair<TypeNiveauJournal, std::string>::second) == 1;
    };
    for (uint32_t N = 1; N <= 90; ++N)
      if (Ecrite(Format("%s n°%d ligne 0", {A, N}))) {
        EXPECT_TRUE(Ecrite(Format("Connexion n°%d de %s terminée.", {N, A}))) << N;
      }
    FHorloge->Avancer(TJournalPairs::FenetreMs);
  }
}

// Each kind's share holds for any minute, not only for the windows the summaries count: a line that
// opens a window, the share less one just before it closes and the share again just after wrote
// twice the share in one minute.
TEST_F(JournalPairs, NoMinuteHoldsMoreLinesOfAKindThanTheAddressesShare) {
  for (std::size_t G = 0; G < NombreGenresLignePair; ++G) {
    const auto Genre = static_cast<TypeLignePair>(G);
    const uint32_t Part = TJournalPairs::Quotas[G].ParAdresse;
    SCOPED_TRACE(Part);
    J.Vider();
    std::vector<int64_t> Admises;
    const auto Essayer = [&](uint32_t Nombre) {
      for (uint32_t I = 0; I < Nombre; ++I)
        if (J.Admettre(Genre, Adresse("10.0.0.5"), 0, NJ_Notice)) Admises.push_back(FHorloge->MillisecondesMonotones());
    };
    Essayer(1);
    FHorloge->Avancer(TJournalPairs::FenetreMs - 1000);
    Essayer(Part);
    FHorloge->Avancer(2000);
    Essayer(Part);
    std::size_t Plus = 0;
    for (const int64_t T : Admises)
      Plus = std::max<std::size_t>(
          Plus, std::ranges::count_if(Admises, [T](int64_t U) { return U <= T && U > T - TJournalPairs::FenetreMs; }));
    EXPECT_EQ(Plus, Part);
    FHorloge->Avancer(TJournalPairs::FenetreMs);
  }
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
