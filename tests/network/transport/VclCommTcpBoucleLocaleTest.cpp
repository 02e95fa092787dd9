// The TCP server over real sockets on 127.0.0.1 and the program's event loop, seen from a client
// written from docs/protocol.md.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"
#include "platform/os/Registre.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {
namespace {

// A client: frames are cut from what it read with the transport's own frame reader.
class TClientEssai : public ICommunicationTrames {
 public:
  explicit TClientEssai(uint16_t Port) {
    sockaddr_in Adresse{};
    EXPECT_TRUE(AdresseDepuisTexte("127.0.0.1", Port, Adresse));
    FSocket = ConnecterTcp(Adresse);
  }

  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) override {
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ADD_FAILURE() << "damaged frame from the server"; }

  // Reads what arrived and cuts the frames; FinRecue once the server closed its side.
  void Lire() {
    uint8_t Tampon[4096];
    for (;;) {
      const long N = LireSocket(FSocket.Fd(), Tampon, sizeof Tampon);
      if (N == 0) FinRecue = true;
      if (N <= 0) break;
      FFile->Ajouter(Tampon, static_cast<size_t>(N));
    }
    TEnregistrementOrdre Ordre;
    while (LireTrame(*this, FFile.get(), sockaddr_in{}, TypeParametresCryptage{}, Ordre)) Ordres.push_back(Ordre);
  }

  void Envoyer(uint32_t Code, TypeInfosEchange Infos, const std::vector<uint8_t>& Donnees = {}) {
    std::vector<uint8_t> Trame;
    ASSERT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, Infos, Donnees), Trame));
    ASSERT_EQ(EcrireSocket(FSocket.Fd(), Trame.data(), Trame.size()), static_cast<long>(Trame.size()));
  }

  // Several frames in one write.
  void EnvoyerRafale(const std::vector<TEnregistrementOrdre>& Ordres_) {
    std::vector<uint8_t> Tout;
    for (const TEnregistrementOrdre& O : Ordres_) {
      std::vector<uint8_t> Trame;
      ASSERT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, O.Code, O.Infos, O.Donnees), Trame));
      Tout.insert(Tout.end(), Trame.begin(), Trame.end());
    }
    ASSERT_EQ(EcrireSocket(FSocket.Fd(), Tout.data(), Tout.size()), static_cast<long>(Tout.size()));
  }

  void Fermer() { FSocket.Fermer(); }

  std::vector<TEnregistrementOrdre> Ordres;
  bool FinRecue = false;

 private:
  TDescripteur FSocket;
  TPtr<TBufferDynamique> FFile{Create<TBufferDynamique>()};
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

class VclCommTcpBoucleLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    Boucle = CreerBoucleEvenementsSysteme();
    FInstallationBoucle.emplace(Boucle.get());
    FInstallationJournal.emplace([](const std::string&) {});
  }
  void TearDown() override {
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
    Boucle.reset();
  }

  // Runs the loop until Condition holds (the clients are read at every turn), five seconds at most.
  bool Attendre(const std::function<bool()>& Condition, std::vector<TClientEssai*> Clients) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Wakes the loop now and then, so that the deadline is seen.
    const auto Reveil = Boucle->DemarrerMinuterie(10, true, [] {});
    const bool Resultat = Boucle->ExecuterJusqua([&] {
      for (auto* C : Clients) C->Lire();
      return Condition() || std::chrono::steady_clock::now() > Fin;
    });
    Boucle->Arreter(Reveil);
    return Resultat && Condition();
  }

  // A server on 127.0.0.1, on a port of the system's choice.
  static TPtr<TCommunicationTcpServeur> ServeurLocal() {
    TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
    Com->SetAdresseLiaison("127.0.0.1");
    Com->SetPortLocal("0");
    return Com;
  }
  // Runs Essai without the network's pool, then with four workers; the pool is put back afterwards.
  static void AvecEtSansPool(const std::function<void()>& Essai) {
    const std::size_t Avant = PoolReseau() ? PoolReseau()->Taille() : 0;
    const TALaSortie Remettre([Avant] { DefinirTaillePoolReseau(Avant); });
    for (std::size_t Taille : {std::size_t{0}, std::size_t{4}}) {
      SCOPED_TRACE("pool of " + std::to_string(Taille));
      DefinirTaillePoolReseau(Taille);
      Essai();
    }
  }
  // The clients leave, and the server forgets them.
  void FermerClients(TCommunicationTcpServeur& Com, std::vector<TClientEssai*> Clients) {
    for (TClientEssai* C : Clients) C->Fermer();
    EXPECT_TRUE(Attendre([&] { return Com.NombreClients() == 0; }, {}));
  }

  std::unique_ptr<IBoucleEvenements> Boucle;

 private:
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
};

TEST_F(VclCommTcpBoucleLocale, AClientConnectsTalksAndLeaves) {
  TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
  Com->SetAdresseLiaison("127.0.0.1");
  Com->SetPortLocal("0");
  // What the server component does for every connection that becomes ready.
  Com->SetSurCommunicationPrete(
      [&](TCommunicationIp*, uint32_t Relais, uint32_t N) { Com->EnvoyerIdentConnexion(N, Relais, N); });
  std::vector<uint32_t> Deconnectes;
  Com->SetSurDeconnexion([&](TCommunicationIp*, uint32_t N, uint32_t) { Deconnectes.push_back(N); });
  ASSERT_TRUE(Com->Activer());
  ASSERT_NE(Com->PortEcoute(), 0);

  TClientEssai Client(Com->PortEcoute());
  ASSERT_TRUE(Attendre([&] { return !Client.Ordres.empty(); }, {&Client}));
  ASSERT_EQ(Client.Ordres[0].Code, CM_ENVOYER_IDENT_CONNEXION);
  EXPECT_EQ(Client.Ordres[0].Infos, (TypeInfosEchange{1, 2}));
  EXPECT_EQ(Client.Ordres[0].Donnees, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Com->NombreClients(), 1u);

  // Two frames in one write; the request is refused (the connection is not enciphered).
  Client.Envoyer(CM_DEMANDER_INFOS_VERSION, {1, 2});
  Client.Envoyer(CM_ENVOYER_REQUETE, {1, 2}, EncoderRequete({1, 2}, 0x1234, 0, {}));
  ASSERT_TRUE(Attendre([&] { return Client.Ordres.size() >= 3; }, {&Client}));
  EXPECT_EQ(Client.Ordres[1].Code, CM_ENVOYER_INFOS_VERSION);
  EXPECT_EQ(Client.Ordres[1].Donnees.size(), 272u);
  EXPECT_EQ(Client.Ordres[2].Code, CM_REPONDRE_REQUETE);
  EXPECT_EQ(Client.Ordres[2].Donnees, (std::vector<uint8_t>{0}));

  Client.Fermer();
  ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 0; }, {}));
  EXPECT_EQ(Deconnectes, (std::vector<uint32_t>{1}));
}

TEST_F(VclCommTcpBoucleLocale, AClosedClientGetsItsDisconnectionOrderBeforeTheEnd) {
  TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
  Com->SetAdresseLiaison("127.0.0.1");
  Com->SetPortLocal("0");
  ASSERT_TRUE(Com->Activer());
  TClientEssai Client(Com->PortEcoute());
  ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 1; }, {&Client}));

  Com->FermerClientNumero(1, MDA_DeconnexionParAdministrateur, 0);
  ASSERT_TRUE(Attendre([&] { return Client.FinRecue; }, {&Client}));
  ASSERT_EQ(Client.Ordres.size(), 1u);
  EXPECT_EQ(Client.Ordres[0].Code, CM_DECONNEXION);
  EXPECT_EQ(Client.Ordres[0].Donnees[0], MDA_DeconnexionParAdministrateur);
  // The server waits for the client's end before it forgets it.
  Client.Fermer();
  ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 0; }, {}));
}

// A burst of orders from two clients, each answered to its sender (one answer, and for some a large
// one) and some broadcast to everybody: each client receives the frames each order made in the
// order they were sent, the same with the network's pool as without it.
constexpr uint32_t CodeRafale = 0x7F0001, CodeReponse = 0x7F0002, CodeDiffusion = 0x7F0003, CodeGrande = 0x7F0004;

std::vector<uint8_t> Marque(uint8_t Client, uint32_t I) {
  return {Client, static_cast<uint8_t>(I), static_cast<uint8_t>(I >> 8), 0, 0};
}

// Marque(Client, I) followed by Taille bytes that do not deflate (a xorshift run seeded with Graine).
std::vector<uint8_t> MarqueIncompressible(uint8_t Client, uint32_t I, uint32_t Graine, int Taille) {
  std::vector<uint8_t> M = Marque(Client, I);
  uint32_t X = Graine;
  for (int K = 0; K < Taille; ++K) {
    X ^= X << 13, X ^= X >> 17, X ^= X << 5;
    M.push_back(static_cast<uint8_t>(X));
  }
  return M;
}

std::string Resume(const TEnregistrementOrdre& O) {
  const char* Genre = O.Code == CodeReponse ? "R" : O.Code == CodeDiffusion ? "D" : O.Code == CodeGrande ? "G" : "?";
  return std::string(Genre) + std::to_string(O.Donnees.at(0)) + "." +
         std::to_string(O.Donnees.at(1) | (O.Donnees.at(2) << 8)) +
         (O.Code == CodeGrande ? "/" + std::to_string(O.Donnees.size()) : "");
}

// Registers a question answered by Morceaux records, Morceau(Client, I) each, the client being named
// by the question's one byte, and a next order answered by Marque(Client, Morceaux).
void EnregistrerQuestionEtSuite(TCommunicationTcpServeur& S, uint32_t CodeQuestion, uint32_t CodeMorceau,
                                uint32_t CodeSuite, uint32_t Morceaux,
                                std::function<std::vector<uint8_t>(uint8_t, uint32_t)> Morceau) {
  S.EnregistrerOrdre(CodeQuestion, "Question", 1, 1,
                     [&S, CodeMorceau, Morceaux, Morceau](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t,
                                                          const uint8_t* D, uint32_t) {
                       for (uint32_t I = 0; I < Morceaux; ++I)
                         S.EnvoyerOrdreAvecDonnees(Infos, CodeMorceau, Morceau(D[0], I));
                       return true;
                     });
  S.EnregistrerOrdre(CodeSuite, "Suite", 1, 1,
                     [&S, CodeSuite, Morceaux](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t,
                                               const uint8_t* D, uint32_t) {
                       S.EnvoyerOrdreAvecDonnees(Infos, CodeSuite, Marque(D[0], Morceaux));
                       return true;
                     });
}

TEST_F(VclCommTcpBoucleLocale, TheFramesOfABurstKeepTheirOrderWithOrWithoutThePool) {
  const std::size_t Avant = PoolReseau() ? PoolReseau()->Taille() : 0;
  std::vector<std::vector<std::string>> Vus;
  for (std::size_t Taille : {std::size_t{0}, std::size_t{4}}) {
    SCOPED_TRACE("pool of " + std::to_string(Taille));
    DefinirTaillePoolReseau(Taille);
    TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
    Com->SetAdresseLiaison("127.0.0.1");
    Com->SetPortLocal("0");
    TCommunicationTcpServeur& S = *Com;
    S.EnregistrerOrdre(CodeRafale, "Rafale", 5, 5,
                       [&S](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t, const uint8_t* D, uint32_t) {
                         const std::vector<uint8_t> M(D, D + 5);
                         const uint32_t I = D[1] | (D[2] << 8);
                         S.EnvoyerOrdreAvecDonnees(Infos, CodeReponse, M);
                         if (I % 3 == 0) S.EnvoyerOrdreAvecDonnees({0, GenreDestinataireTous}, CodeDiffusion, M);
                         if (I % 5 == 0) {
                           // Large and incompressible: several 64 KiB writes in one batch.
                           S.EnvoyerOrdreAvecDonnees(Infos, CodeGrande,
                                                     MarqueIncompressible(D[0], I, 2463534242u + I, 20000));
                         }
                         return true;
                       });
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute()), B(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 2; }, {&A, &B}));
    constexpr uint32_t NA = 60, NB = 24;
    std::vector<TEnregistrementOrdre> RafaleA, RafaleB;
    for (uint32_t I = 0; I < NA; ++I) RafaleA.push_back({1, CodeRafale, {1, 2}, Marque(1, I)});
    for (uint32_t I = 0; I < NB; ++I) RafaleB.push_back({1, CodeRafale, {2, 2}, Marque(2, I)});
    A.EnvoyerRafale(RafaleA);
    B.EnvoyerRafale(RafaleB);
    const auto Attendus = [](uint32_t N) { return N + (N + 2) / 3 + (N + 4) / 5; };
    const std::size_t TotalA = Attendus(NA) + (NB + 2) / 3, TotalB = Attendus(NB) + (NA + 2) / 3;
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= TotalA && B.Ordres.size() >= TotalB; }, {&A, &B}));
    EXPECT_EQ(A.Ordres.size(), TotalA);
    EXPECT_EQ(B.Ordres.size(), TotalB);
    // Each client's frames, split by the client whose order made them: each part is in sending order.
    for (TClientEssai* C : {&A, &B}) {
      std::vector<std::string> DeA, DeB;
      for (const TEnregistrementOrdre& O : C->Ordres) (O.Donnees.at(0) == 1 ? DeA : DeB).push_back(Resume(O));
      Vus.push_back(DeA);
      Vus.push_back(DeB);
    }
    std::vector<std::string> AttenduAA, AttenduBB, AttenduAB, AttenduBA;
    for (uint32_t I = 0; I < NA; ++I) {
      const std::string T = "1." + std::to_string(I);
      AttenduAA.push_back("R" + T);
      if (I % 3 == 0) AttenduAA.push_back("D" + T), AttenduBA.push_back("D" + T);
      if (I % 5 == 0) AttenduAA.push_back("G" + T + "/20005");
    }
    for (uint32_t I = 0; I < NB; ++I) {
      const std::string T = "2." + std::to_string(I);
      AttenduBB.push_back("R" + T);
      if (I % 3 == 0) AttenduBB.push_back("D" + T), AttenduAB.push_back("D" + T);
      if (I % 5 == 0) AttenduBB.push_back("G" + T + "/20005");
    }
    const std::size_t K = Vus.size() - 4;
    EXPECT_EQ(Vus[K], AttenduAA);
    EXPECT_EQ(Vus[K + 1], AttenduAB);
    EXPECT_EQ(Vus[K + 2], AttenduBA);
    EXPECT_EQ(Vus[K + 3], AttenduBB);
    FermerClients(*Com, {&A, &B});
  }
  DefinirTaillePoolReseau(Avant);
}

// The answers of a read that are worth the workers (a few incompressible records) are built there
// while the server goes on, and leave once built, with no other event to carry them: the asker gets
// them in order, then the answer of its next order behind them; the same with the pool as without it.
TEST_F(VclCommTcpBoucleLocale, AnswersBuiltOnTheWorkersLeaveOnceBuiltAndBeforeLaterOnes) {
  static constexpr uint32_t CodeQuestion = 0x7F0008, CodeMorceau = 0x7F0009, CodeSuite = 0x7F000A;
  static constexpr uint32_t Morceaux = 6;
  AvecEtSansPool([&] {
    TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
    // 8 KiB that do not deflate: the read's answers are well past the pool's threshold.
    EnregistrerQuestionEtSuite(*Com, CodeQuestion, CodeMorceau, CodeSuite, Morceaux, [](uint8_t Client, uint32_t I) {
      return MarqueIncompressible(Client, I, 2463534242u + I, 8192);
    });
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 1; }, {&A}));
    A.Envoyer(CodeQuestion, {1, 2}, {1});
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= Morceaux; }, {&A}));
    A.Envoyer(CodeSuite, {1, 2}, {1});
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= Morceaux + 1; }, {&A}));
    ASSERT_EQ(A.Ordres.size(), Morceaux + 1);
    for (uint32_t I = 0; I <= Morceaux; ++I) {
      SCOPED_TRACE(I);
      const TEnregistrementOrdre& O = A.Ordres[I];
      EXPECT_EQ(O.Code, I < Morceaux ? CodeMorceau : CodeSuite);
      EXPECT_EQ(O.Donnees.size(), I < Morceaux ? 5u + 8192u : 5u);
      ASSERT_GE(O.Donnees.size(), 3u);
      EXPECT_EQ(O.Donnees[1] | (O.Donnees[2] << 8), static_cast<int>(I));
    }
    FermerClients(*Com, {&A});
  });
}

// The server goes while the answers of its last turn are on the workers: their notice finds nobody,
// and nothing runs on what went (the address sanitizer's run would show it).
TEST_F(VclCommTcpBoucleLocale, AServerThatGoesWhileItsAnswersAreOnTheWorkersIsNotReached) {
  static constexpr uint32_t CodeQuestion = 0x7F000D, CodeMorceau = 0x7F000E;
  AvecEtSansPool([&] {
    TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
    TCommunicationTcpServeur& S = *Com;
    bool Traitee = false;
    S.EnregistrerOrdre(CodeQuestion, "Question", 0, 0,
                       [&](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t, const uint8_t*, uint32_t) {
                         for (uint32_t I = 0; I < 8; ++I) {
                           S.EnvoyerOrdreAvecDonnees(Infos, CodeMorceau,
                                                     MarqueIncompressible(1, I, 88172645u + I, 16384));
                         }
                         Traitee = true;
                         return true;
                       });
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 1; }, {&A}));
    A.Envoyer(CodeQuestion, {1, 2});
    // The turn that handled the question ends; the server goes at once.
    ASSERT_TRUE(Boucle->ExecuterJusqua([&] { return Traitee; }));
    Com.reset();
    // Whatever was posted meanwhile runs now.
    bool Fini = false;
    const auto Minuterie = Boucle->DemarrerMinuterie(20, false, [&] { Fini = true; });
    Boucle->ExecuterJusqua([&] { return Fini; });
    Boucle->Arreter(Minuterie);
  });
}

// The settings a turn's socket events read are those of one moment: two clients' orders handled in
// one turn of the loop see the same mark of the settings; an order of a later turn, a new one.
TEST_F(VclCommTcpBoucleLocale, TheSocketEventsOfOneTurnReadTheSettingsOfOneMoment) {
  static constexpr uint32_t CodeMarque = 0x7F000F;
  TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
  std::vector<std::pair<const void*, TMarqueRegistre>> Vues;
  Com->EnregistrerOrdre(CodeMarque, "Marque", 0, 0,
                        [&](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) {
                          Vues.emplace_back(TourDescripteursCourant(), MarqueInstantaneRegistre());
                          return true;
                        });
  ASSERT_TRUE(Com->Activer());
  TClientEssai A(Com->PortEcoute()), B(Com->PortEcoute());
  ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 2; }, {&A, &B}));
  // Both are written before the loop turns again: their sockets are ready in the same turn.
  A.Envoyer(CodeMarque, {1, 2});
  B.Envoyer(CodeMarque, {2, 2});
  ASSERT_TRUE(Attendre([&] { return Vues.size() == 2; }, {&A, &B}));
  A.Envoyer(CodeMarque, {1, 2});
  ASSERT_TRUE(Attendre([&] { return Vues.size() == 3; }, {&A, &B}));
  ASSERT_NE(Vues[0].first, nullptr);
  EXPECT_EQ(Vues[0].first, Vues[1].first);
  EXPECT_NE(Vues[0].second.Instant, 0u);
  EXPECT_EQ(Vues[0].second, Vues[1].second);
  EXPECT_NE(Vues[2].second, Vues[0].second);
  FermerClients(*Com, {&A, &B});
}

// An order finished later: its handler sets the connection's reading aside and its end comes back
// by a post. The orders behind it in the same write wait and are answered after its end; a reading
// set aside for a connection that went is not taken up; the same with the pool as without it.
TEST_F(VclCommTcpBoucleLocale, AnOrderFinishedLaterKeepsTheOrdersBehindItWaiting) {
  static constexpr uint32_t CodePlusTard = 0x7F000B, CodeFin = 0x7F000C;
  AvecEtSansPool([&] {
    TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
    TCommunicationTcpServeur& S = *Com;
    std::vector<uint64_t> Suspendues;
    bool Retenir = false;
    S.EnregistrerOrdre(CodePlusTard, "PlusTard", 0, 0,
                       [&](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t, const uint8_t*, uint32_t) {
                         const uint64_t Socket = S.SuspendreLecture();
                         EXPECT_NE(Socket, 0u);
                         // Once only for a read: the read is interrupted.
                         EXPECT_EQ(S.SuspendreLecture(), 0u);
                         Suspendues.push_back(Socket);
                         if (!Retenir)
                           Boucle->Poster([&S, Socket, Infos] {
                             EXPECT_TRUE(S.ReprendreLecture(
                                 Socket, [&S, Infos] { S.EnvoyerOrdreAvecDonnees(Infos, CodeFin, Marque(1, 0)); }));
                           });
                         return true;
                       });
    S.EnregistrerOrdre(CodeRafale, "Rafale", 5, 5,
                       [&S](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t, const uint8_t* D, uint32_t) {
                         S.EnvoyerOrdreAvecDonnees(Infos, CodeReponse, std::vector<uint8_t>(D, D + 5));
                         return true;
                       });
    // Outside a read, nothing is set aside.
    EXPECT_EQ(S.SuspendreLecture(), 0u);
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 1; }, {&A}));
    A.EnvoyerRafale({{1, CodeRafale, {1, 2}, Marque(1, 1)},
                     {1, CodePlusTard, {1, 2}, {}},
                     {1, CodeRafale, {1, 2}, Marque(1, 2)},
                     {1, CodeRafale, {1, 2}, Marque(1, 3)}});
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= 4; }, {&A}));
    std::vector<std::string> Vu;
    for (const TEnregistrementOrdre& O : A.Ordres) Vu.push_back(O.Code == CodeFin ? "F" : Resume(O));
    EXPECT_EQ(Vu, (std::vector<std::string>{"R1.1", "F", "R1.2", "R1.3"}));
    EXPECT_EQ(S.LecturesSuspendues(), 0u);
    // Set aside, then the connection goes: there is nothing to take up.
    Retenir = true;
    A.Envoyer(CodePlusTard, {1, 2});
    ASSERT_TRUE(Attendre([&] { return S.LecturesSuspendues() == 1; }, {&A}));
    A.Fermer();
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 0; }, {}));
    EXPECT_EQ(S.LecturesSuspendues(), 0u);
    EXPECT_FALSE(S.ReprendreLecture(Suspendues.back(), [] { ADD_FAILURE(); }));
  });
}

// One order answered by a long run of records (built on the workers a list at a time while the server
// goes on gathering the next), a broadcast in the middle of it and the close of the asking connection
// at its end: the asker gets the run, the broadcast at its place and the disconnection last, the other
// client the broadcast alone; the same with the network's pool as without it.
TEST_F(VclCommTcpBoucleLocale, ABroadcastAndACloseDuringALongRunComeAtTheirPlace) {
  constexpr uint32_t CodeLong = 0x7F0005, CodeMaillon = 0x7F0006, CodeMilieu = 0x7F0007;
  constexpr uint32_t Maillons = 1300, Milieu = 700;
  AvecEtSansPool([&] {
    TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
    TCommunicationTcpServeur& S = *Com;
    S.EnregistrerOrdre(CodeLong, "Long", 0, 0,
                       [&S](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t, const uint8_t*, uint32_t) {
                         for (uint32_t I = 0; I < Maillons; ++I) {
                           if (I == Milieu)
                             S.EnvoyerOrdreAvecDonnees({0, GenreDestinataireTous}, CodeMilieu, Marque(0, I));
                           // Records of a few sizes, as a directory's.
                           std::vector<uint8_t> M = Marque(1, I);
                           M.resize(5 + (I % 7) * 40, static_cast<uint8_t>(I));
                           S.EnvoyerOrdreAvecDonnees(Infos, CodeMaillon, M);
                         }
                         S.FermerClientNumero(Infos.IdentConnexion, MDA_DeconnexionParAdministrateur, 0);
                         return true;
                       });
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 1; }, {&A}));
    TClientEssai B(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 2; }, {&A, &B}));
    A.Envoyer(CodeLong, {1, 2});
    ASSERT_TRUE(Attendre([&] { return A.FinRecue && !B.Ordres.empty(); }, {&A, &B}));
    std::vector<std::string> Attendu, Vu;
    for (uint32_t I = 0; I < Maillons; ++I) {
      if (I == Milieu) Attendu.push_back("D" + std::to_string(I));
      Attendu.push_back("M" + std::to_string(I) + "/" + std::to_string(5 + (I % 7) * 40));
    }
    Attendu.push_back("F");
    for (const TEnregistrementOrdre& O : A.Ordres) {
      const uint32_t I = O.Donnees.size() >= 3 ? O.Donnees[1] | (O.Donnees[2] << 8) : 0;
      if (O.Code == CodeMaillon)
        Vu.push_back("M" + std::to_string(I) + "/" + std::to_string(O.Donnees.size()));
      else if (O.Code == CodeMilieu)
        Vu.push_back("D" + std::to_string(I));
      else if (O.Code == CM_DECONNEXION)
        Vu.push_back("F");
      else
        Vu.push_back("?");
    }
    EXPECT_EQ(Vu, Attendu);
    ASSERT_EQ(B.Ordres.size(), 1u);
    EXPECT_EQ(B.Ordres[0].Code, CodeMilieu);
    FermerClients(*Com, {&A, &B});
  });
}

// The answers of a turn that read two connections are built on the workers however small they are
// (the main thread has the other connection to serve meanwhile), and leave once built, with no other
// event to carry them: each asker gets its own, in order, then the answer of its next order behind
// them; the same with the pool as without it.
TEST_F(VclCommTcpBoucleLocale, TheSmallAnswersOfABusyTurnLeaveOnceBuilt) {
  static constexpr uint32_t CodeQuestion = 0x7F0010, CodeMorceau = 0x7F0011, CodeSuite = 0x7F0012;
  static constexpr uint32_t Morceaux = 3;
  AvecEtSansPool([&] {
    TPtr<TCommunicationTcpServeur> Com = ServeurLocal();
    EnregistrerQuestionEtSuite(*Com, CodeQuestion, CodeMorceau, CodeSuite, Morceaux, Marque);
    ASSERT_TRUE(Com->Activer());
    TClientEssai A(Com->PortEcoute()), B(Com->PortEcoute());
    ASSERT_TRUE(Attendre([&] { return Com->NombreClients() == 2; }, {&A, &B}));
    // Both are written before the loop turns again: their sockets are ready in the same turn.
    A.Envoyer(CodeQuestion, {1, 2}, {1});
    B.Envoyer(CodeQuestion, {2, 2}, {2});
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= Morceaux && B.Ordres.size() >= Morceaux; }, {&A, &B}));
    A.Envoyer(CodeSuite, {1, 2}, {1});
    ASSERT_TRUE(Attendre([&] { return A.Ordres.size() >= Morceaux + 1; }, {&A, &B}));
    for (TClientEssai* C : {&A, &B}) {
      const uint8_t Client = C == &A ? 1 : 2;
      SCOPED_TRACE(static_cast<int>(Client));
      ASSERT_EQ(C->Ordres.size(), Client == 1 ? Morceaux + 1 : Morceaux);
      for (uint32_t I = 0; I < C->Ordres.size(); ++I) {
        EXPECT_EQ(C->Ordres[I].Code, I < Morceaux ? CodeMorceau : CodeSuite);
        EXPECT_EQ(C->Ordres[I].Donnees, Marque(Client, I));
      }
    }
    FermerClients(*Com, {&A, &B});
  });
}

}  // namespace
}  // namespace kz
