// The TCP server over real sockets on 127.0.0.1 and the program's event loop, seen from a client
// written from docs/protocol.md.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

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

}  // namespace
}  // namespace kz
