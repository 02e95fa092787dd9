// Presence over real UDP sockets on 127.0.0.1: the server's socket is watched by a fake event loop,
// which the tests drive by hand (Pomper) so that time, and therefore the 20 s expiry, is theirs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/JournalPairs.h"
#include "network/transport/PortReserve.h"
#include "network/transport/TraceReseauTemporaire.h"
#include "network/transport/VclCommUdp.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/net/Sockets.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {
namespace {

sockaddr_in Adresse(const char* Texte, uint16_t Port) {
  sockaddr_in A{};
  EXPECT_TRUE(AdresseDepuisTexte(std::string(Texte), Port, A));
  return A;
}

// A UDP socket of the test's own. On a port the system chooses (Port 0) it is opened without
// SO_REUSEADDR: with it, the system may hand out a port that another socket with the option holds (the
// server's, or another peer's), and the newcomer would then take that socket's datagrams.
TDescripteur SocketUdp(const char* Liaison, uint16_t Port) {
  if (Port != 0) return OuvrirUdp(Adresse(Liaison, Port), true);
  TDescripteur S(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int Oui = 1;
  EXPECT_EQ(::setsockopt(S.Fd(), SOL_SOCKET, SO_BROADCAST, &Oui, sizeof Oui), 0);
  const sockaddr_in A = Adresse(Liaison, 0);
  EXPECT_EQ(::bind(S.Fd(), reinterpret_cast<const sockaddr*>(&A), sizeof A), 0);
  return S;
}

// A port that nobody holds right now, chosen by the system.
uint16_t PortLibre() { return PortLocal(SocketUdp("127.0.0.1", 0).Fd()); }

bool Lisible(int Fd, int AttenteMs) {
  pollfd P{Fd, POLLIN, 0};
  return ::poll(&P, 1, AttenteMs) > 0 && (P.revents & POLLIN);
}

// Cuts the orders out of received datagrams.
class TLecteurOrdres : public ICommunicationTrames {
 public:
  std::vector<TEnregistrementOrdre> Ordres;
  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t Code, const uint8_t* Donnees,
                          uint32_t Taille) override {
    Ordres.push_back({1, Code, Infos, std::vector<uint8_t>(Donnees, Donnees + Taille)});
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ADD_FAILURE() << "damaged frame"; }

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

std::vector<uint8_t> Trame(uint32_t Code, const std::vector<uint8_t>& Donnees, TypeInfosEchange Infos = {0, 0}) {
  std::vector<uint8_t> T;
  EXPECT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, Infos, Donnees), T));
  return T;
}

// The payload of a presence request: kind, then the name's length byte and characters as given.
std::vector<uint8_t> Demande(uint8_t Genre, uint8_t Longueur, const std::string& Caracteres) {
  std::vector<uint8_t> D(TailleDemandePresence, 0);
  D[0] = Genre;
  D[1] = Longueur;
  std::memcpy(D.data() + 2, Caracteres.data(), std::min<std::size_t>(Caracteres.size(), 10));
  return D;
}

// A program of the suite on the other side: its own socket on 127.0.0.1.
class TPair {
 public:
  explicit TPair(const char* Liaison = "127.0.0.1", uint16_t Port = 0) : FSocket(SocketUdp(Liaison, Port)) {}

  sockaddr_in Moi() const { return Adresse("127.0.0.1", PortLocal(FSocket.Fd())); }
  int Fd() const { return FSocket.Fd(); }

  void EnvoyerOctets(const std::vector<uint8_t>& Octets, const sockaddr_in& Vers) {
    ASSERT_EQ(EnvoyerUdp(FSocket.Fd(), Octets.data(), Octets.size(), Vers), static_cast<long>(Octets.size()));
  }
  void Envoyer(uint32_t Code, const std::vector<uint8_t>& Donnees, const sockaddr_in& Vers) {
    EnvoyerOctets(Trame(Code, Donnees), Vers);
  }

  // Every order waiting, the first wait at most AttenteMs.
  std::vector<TEnregistrementOrdre> Recevoir(int AttenteMs = 100) {
    TLecteurOrdres Lecteur;
    while (Lisible(FSocket.Fd(), AttenteMs)) {
      AttenteMs = 20;
      std::vector<uint8_t> Tampon(65536);
      sockaddr_in Source{};
      const long N = RecevoirUdp(FSocket.Fd(), Tampon.data(), Tampon.size(), Source);
      if (N <= 0) break;
      DernierDatagramme.assign(Tampon.begin(), Tampon.begin() + N);
      TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
      File->Ajouter(Tampon.data(), static_cast<std::size_t>(N));
      TraiterTrames(Lecteur, File.get(), Source, TypeParametresCryptage{});
      EXPECT_EQ(File->TailleDisponible(), 0u) << "a datagram ends with a whole frame";
    }
    return Lecteur.Ordres;
  }

  std::vector<uint8_t> DernierDatagramme;

 private:
  TDescripteur FSocket;
};

// Hexadecimal digits; blanks only separate the fields for the reader.
std::vector<uint8_t> Hexa(std::string Texte) {
  std::erase(Texte, ' ');
  std::vector<uint8_t> V;
  for (std::size_t I = 0; I + 1 < Texte.size(); I += 2)
    V.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(I, 2), nullptr, 16)));
  return V;
}

// The frames of docs/protocol.md ("Presence over UDP"), as zlib deflates them at level 9.
const char* const TrameSignalerPresence = "01 01 13 00 00 00 78 da 63 64 60 62 60 60 60 04 62 10 cd 00 00 00 4b 00 07";
const char* const TrameDiffusionKZ =
    "01 01 18 00 00 00 78 da 63 64 60 64 80 00 56 1e 20 c1 c4 e4 1d 05 e5 33 00 00 07 aa 00 bd";

std::vector<uint32_t> Codes(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::vector<uint32_t> C;
  for (const auto& O : Ordres) C.push_back(O.Code);
  return C;
}

// The server, with the frames it sends kept for inspection. Unless a test says otherwise, the whole
// loopback network is this machine, as it is for the real one.
class TServeurEssai : public TCommunicationUdpServeur {
 public:
  std::vector<std::pair<TypeInfosEchange, std::vector<uint8_t>>> Trames;
  std::optional<std::vector<std::string>> AdressesDeCetteMachine;
  void EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> T) override {
    Trames.emplace_back(Infos, std::vector<uint8_t>(T.begin(), T.end()));
    TCommunicationUdpServeur::EnvoyerTrame(Infos, T);
  }
  bool EstAdresseDeCetteMachine(const sockaddr_in& Adresse) const override {
    if (!AdressesDeCetteMachine) return TCommunicationUdpServeur::EstAdresseDeCetteMachine(Adresse);
    return std::find(AdressesDeCetteMachine->begin(), AdressesDeCetteMachine->end(), TexteAdresse(Adresse)) !=
           AdressesDeCetteMachine->end();
  }
};

class PresenceUdp : public test::TTraceReseauTemporaire {
 protected:
  void SetUp() override {
    TTraceReseauTemporaire::SetUp();
    FInstallationBoucle.emplace(&Boucle);
    // Reserved for the test's life: several tests stop the communication and bind its port again,
    // which a port of the system's ephemeral range could meanwhile have gone to another program.
    Reserve.emplace(SOCK_DGRAM);
    Port = Reserve->Port();
    Com.reset(Create<TServeurEssai>());
    Com->SetNomApplication("KZ");
    Com->SetAdresseLiaison("127.0.0.1");
    Com->SetPortLocal(std::to_string(Port));
    Com->SetSurChangementClientsPresents([this](TCommunicationUdpServeur*) { ++Changements; });
    Com->SetSurSignalementDeconnexion(
        [this](TCommunicationIp*, uint32_t N, uint32_t Amont) { Deconnexions.emplace_back(N, Amont); });
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                             TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Messages.push_back(Texte);
      return mrOk;
    });
    Com->SetSignalerEtapeBlackListe([this](const std::string& Etape, const std::string& Adr, const std::string&,
                                           bool Echec) { Signalements.emplace_back(Etape, Adr, Echec); });
  }

  void TearDown() override {
    Com.reset();
    FInstallationGestionnaire.reset();
    FInstallationBoucle.reset();
    TTraceReseauTemporaire::TearDown();
  }

  sockaddr_in Serveur() const { return Adresse("127.0.0.1", Port); }

  // A known peer's presence request is dropped Millisecondes - 1 ms from now, and answered at
  // Millisecondes.
  void ReponduAuBoutDe(TPair& Pair, int64_t Millisecondes) {
    FHorloge->Avancer(Millisecondes - 1);
    Pair.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
    Pomper();
    EXPECT_TRUE(Pair.Recevoir(50).empty());
    FHorloge->Avancer(1);
    Pair.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
    Pomper();
    EXPECT_EQ(Codes(Pair.Recevoir()), std::vector<uint32_t>{CM_SIGNALER_PRESENCE});
  }

  // Hands every datagram waiting on the server's socket to it, one read event each, as the event
  // loop does; the first wait is at most AttenteMs.
  int Pomper(int AttenteMs = 500) {
    int N = 0;
    while (Com->Descripteur() >= 0 && Lisible(Com->Descripteur(), AttenteMs)) {
      AttenteMs = 20;
      Boucle.Signaler(Com->Descripteur(), TypeSurveillance::Lecture);
      ++N;
    }
    return N;
  }

  TBoucleEvenementsFactice Boucle;
  std::optional<essai::TPortReserve> Reserve;
  uint16_t Port = 0;
  TPtr<TServeurEssai> Com;
  int Changements = 0;
  std::vector<std::pair<uint32_t, uint32_t>> Deconnexions;
  std::vector<std::string> Messages;
  std::vector<std::tuple<std::string, std::string, bool>> Signalements;

 private:
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

// ---------------------------------------------------------------------------------------------------

TEST_F(PresenceUdp, ANewPeerIsAskedForItsHostThenAnswered) {
  ASSERT_TRUE(Com->Activer());
  EXPECT_EQ(Com->GenreProcess(), GP_Serveur);
  EXPECT_EQ(Boucle.NombreSurveillances(), 1u);
  TPair Client;
  // The request of docs/protocol.md, byte by byte.
  const auto Requete = Trame(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), {0, 5});
  EXPECT_EQ(Requete, Hexa("01 01 18 00 00 00 78 da 63 64 60 64 80 00 56 1e 20 c1 cc e4 1d 05 e5 33 00 00 07 b6 00 be"));
  Client.EnvoyerOctets(Requete, Serveur());
  EXPECT_EQ(Pomper(), 1);

  const auto Ordres = Client.Recevoir();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
  for (const auto& O : Ordres) {
    EXPECT_EQ(O.Infos, (TypeInfosEchange{1, 2}));  // the peer's number, one peer
    EXPECT_TRUE(O.Donnees.empty());
  }
  // The answer, byte by byte.
  EXPECT_EQ(Client.DernierDatagramme, Hexa(TrameSignalerPresence));

  ASSERT_EQ(Com->NombreClientsPresents(), 1u);
  TypeConnexionClient C;
  ASSERT_TRUE(Com->ChercherClientPresent(1, C));
  EXPECT_EQ(C.AdresseDistante.sin_addr.s_addr, Client.Moi().sin_addr.s_addr);
  EXPECT_EQ(C.AdresseDistante.sin_port, Client.Moi().sin_port);
  EXPECT_EQ(C.NumeroPorteur, 1u);
  EXPECT_EQ(C.Direct, 1);
  EXPECT_EQ(C.EtatLogin, 6);
  EXPECT_EQ(C.GenreProcess, GP_Inconnu);  // the host record has not come yet
  EXPECT_DOUBLE_EQ(C.HeureConnexion, Now());
  EXPECT_EQ(C.ParametresReception.Mode, TypeParametresCryptage::ModeAucun);
  EXPECT_EQ(Changements, 1);

  // A known peer: answered without a new host request, no new peer.
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_EQ(Codes(Client.Recevoir()), (std::vector<uint32_t>{CM_SIGNALER_PRESENCE}));
  EXPECT_EQ(Com->NombreClientsPresents(), 1u);
  EXPECT_EQ(Changements, 1);

  // A second program gets the next number.
  TPair Autre;
  Autre.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Serveur, 2, "KZ"), Serveur());
  Pomper();
  const auto Reponses = Autre.Recevoir();
  ASSERT_EQ(Reponses.size(), 2u);
  EXPECT_EQ(Reponses[1].Infos, (TypeInfosEchange{2, 2}));
  EXPECT_EQ(Com->NombreClientsPresents(), 2u);
}

TEST_F(PresenceUdp, OnlyTheExactApplicationNameIsAnswered) {
  Com->LimitationDemandeDePresence().SetMaximumParSeconde(1000);
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  struct TCas {
    const char* Quoi;
    std::vector<uint8_t> Donnees;
    bool Repondu;
  };
  std::vector<uint8_t> Dechets = Demande(GP_Client, 2, "KZ");
  Dechets[4] = 'X';  // bytes after the name's length do not count
  const TCas Cas[] = {
      {"the exact name", Demande(GP_Client, 2, "KZ"), true},
      {"lower case", Demande(GP_Client, 2, "kz"), false},
      {"mixed case", Demande(GP_Client, 2, "Kz"), false},
      {"longer", Demande(GP_Client, 3, "KZ "), false},
      {"shorter", Demande(GP_Client, 1, "KZ"), false},
      {"empty", Demande(GP_Client, 0, ""), false},
      {"a length past the field", Demande(GP_Client, 200, "KZ"), false},
      {"bytes after the name", Dechets, true},
      {"any kind of process", Demande(0xFF, 2, "KZ"), true},
  };
  Client.Envoyer(CM_DEMANDER_HOST, {}, Serveur());  // becomes a peer first
  Pomper();
  Client.Recevoir();
  for (const TCas& C : Cas) {
    Client.Envoyer(CM_DEMANDER_PRESENCE, C.Donnees, Serveur());
    Pomper();
    EXPECT_EQ(Codes(Client.Recevoir(C.Repondu ? 200 : 50)),
              C.Repondu ? std::vector<uint32_t>{CM_SIGNALER_PRESENCE} : std::vector<uint32_t>{})
        << C.Quoi;
  }
  // A request of another size is outside the order's window: counted against the sender.
  Client.Envoyer(CM_DEMANDER_PRESENCE, std::vector<uint8_t>(11, 0), Serveur());
  Pomper();
  EXPECT_TRUE(Client.Recevoir(50).empty());
  ASSERT_EQ(Signalements.size(), 1u);
  EXPECT_EQ(Signalements[0], std::make_tuple(std::string("EchangeDonnées"), std::string("127.0.0.1"), true));
}

TEST_F(PresenceUdp, ARefusedSenderIsNotAPeer) {
  int Demandes = 0;
  Com->SetSurRequeteConnexion([&](TCommunicationIp*, const sockaddr_in&) { return ++Demandes > 1; });
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_TRUE(Client.Recevoir(50).empty());
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  EXPECT_EQ(Changements, 0);
  // Asked again at the next datagram.
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_EQ(Codes(Client.Recevoir()), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
}

TEST_F(PresenceUdp, ADatagramFromOurOwnAddressAndPortIsIgnored) {
  Com->LimitationDemandeDePresence().SetMaximumParSeconde(0);
  ASSERT_TRUE(Com->Activer());
  // A second socket on the server's own port (both allow the address to be shared): what it sends to
  // 127.0.0.1 comes from our own address and port, as our own broadcast does when it comes back.
  TPair Nous("0.0.0.0", Port);
  for (int I = 0; I < 2; ++I) {
    Nous.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Serveur, 2, "KZ"), Serveur());
    ASSERT_TRUE(Lisible(Com->Descripteur(), 500)) << "the datagram reached the server";
    Boucle.Signaler(Com->Descripteur(), TypeSurveillance::Lecture);
  }
  EXPECT_FALSE(Lisible(Com->Descripteur(), 0));
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  EXPECT_FALSE(Com->LimitationDemandeDePresence().Bloque()) << "not even counted by the limiter";
  EXPECT_TRUE(Nous.Recevoir(50).empty());

  // The same datagram from another port is a peer's.
  TPair Client;
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Serveur, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_EQ(Codes(Client.Recevoir()), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
}

TEST_F(PresenceUdp, OurOwnDetectionBroadcastComingBackIsIgnored) {
  bool Detecte = false;
  Com->SetSurDetectionServeurPresent(
      [&](TCommunicationUdpServeur*, const sockaddr_in&, const TypeConnexionClient&) { Detecte = true; });
  Com->SetAdresseLiaison("0.0.0.0");
  TPair Ecoute("0.0.0.0", Port);  // shares the port, so it hears the broadcast too
  ASSERT_TRUE(Com->Activer());
  const auto Diffusion = Ecoute.Recevoir(500);
  if (Diffusion.empty()) GTEST_SKIP() << "this host does not loop broadcasts back";
  // The broadcast itself: kind 5, our kind of process and our name.
  ASSERT_EQ(Diffusion.size(), 1u);
  EXPECT_EQ(Diffusion[0].Code, CM_DEMANDER_PRESENCE);
  EXPECT_EQ(Diffusion[0].Infos, (TypeInfosEchange{0, 5}));
  EXPECT_EQ(Diffusion[0].Donnees, (std::vector<uint8_t>{2, 2, 'K', 'Z', 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Ecoute.DernierDatagramme, Hexa(TrameDiffusionKZ));
  Pomper(200);
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  EXPECT_FALSE(Detecte);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(PresenceUdp, ASilentPeerIsForgottenAfterTwentySeconds) {
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  ASSERT_EQ(Com->NombreClientsPresents(), 1u);
  EXPECT_EQ(Boucle.NombreMinuteries(), 1u);

  // Every datagram starts the 20 s again: one every 15 s keeps the peer.
  for (int I = 0; I < 3; ++I) {
    Boucle.Avancer(15000);
    ASSERT_EQ(Com->NombreClientsPresents(), 1u) << I;
    Client.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
    Pomper();
  }
  Boucle.Avancer(19999);
  EXPECT_EQ(Com->NombreClientsPresents(), 1u);
  EXPECT_TRUE(Deconnexions.empty());
  const int Avant = Changements;
  Boucle.Avancer(1);
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  EXPECT_EQ(Deconnexions, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}}));
  EXPECT_EQ(Changements, Avant + 1);
  EXPECT_EQ(Boucle.NombreMinuteries(), 0u);

  // It comes back as a new peer, under a new number.
  Client.Recevoir(50);
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  const auto Ordres = Client.Recevoir();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
  EXPECT_EQ(Ordres[1].Infos.IdentConnexion, 2u);
}

TEST_F(PresenceUdp, TheLimiterBlocksAnAddressThatFloods) {
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  for (int I = 0; I < 12; ++I) Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  EXPECT_EQ(Pomper(), 12);
  // Five per second for one address: the sixth datagram of the second is refused and blocks that
  // address for 10 s; the network's cap is not reached.
  std::vector<uint32_t> Attendus{CM_DEMANDER_HOST};
  Attendus.insert(Attendus.end(), 5, CM_SIGNALER_PRESENCE);
  EXPECT_EQ(Codes(Client.Recevoir()), Attendus);
  const TClassLimitationDemandeDePresence& L = Com->LimitationDemandeDePresence();
  EXPECT_TRUE(L.AdresseBloquee(Client.Moi().sin_addr.s_addr));
  EXPECT_FALSE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 0u);

  ReponduAuBoutDe(Client, 11000);
}

TEST_F(PresenceUdp, ManyAddressesAtOnceStillMeetTheNetworksCap) {
  ASSERT_TRUE(Com->Activer());
  // Five per second for the network: the seventh datagram of the second, from the seventh address, is
  // still taken and starts a 10 s block for everyone.
  std::vector<std::unique_ptr<TPair>> Postes;
  for (int K = 2; K <= 9; ++K) Postes.push_back(std::make_unique<TPair>(("127.0.0." + std::to_string(K)).c_str()));
  for (auto& P : Postes) P->Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  EXPECT_EQ(Pomper(), 8);
  for (std::size_t K = 0; K < Postes.size(); ++K)
    EXPECT_EQ(Codes(Postes[K]->Recevoir(K < 7 ? 100 : 50)),
              K < 7 ? (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}) : std::vector<uint32_t>{})
        << K;
  EXPECT_TRUE(Com->LimitationDemandeDePresence().Bloque());
  EXPECT_EQ(Com->LimitationDemandeDePresence().NombreSaturations(), 1u);
}

// The controller's usual level (100 a second, 20 s): a host that sends garbage as fast as it can no
// longer silences the presence answers to the other workstations.
TEST_F(PresenceUdp, PresenceAnswersStillReachAWorkstationWhileAnotherFloodsGarbage) {
  TClassLimitationDemandeDePresence& L = Com->LimitationDemandeDePresence();
  L.SetMaximumParSeconde(100);
  L.SetTempsDeBlocage(20);
  ASSERT_TRUE(Com->Activer());
  TPair Poste("127.0.0.1"), Inondeur("127.0.0.2");
  const std::vector<uint8_t> Dechet(64, 0xA5);
  int Demandes = 0;
  for (int I = 1; I <= 600; ++I) {
    Inondeur.EnvoyerOctets(Dechet, Serveur());
    if (I % 60 == 0) {
      Poste.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
      ++Demandes;
    }
    if (I % 30 == 0) Pomper(0);
  }
  Pomper();
  const auto Recus = Codes(Poste.Recevoir());
  EXPECT_EQ(std::count(Recus.begin(), Recus.end(), CM_SIGNALER_PRESENCE), Demandes);
  EXPECT_TRUE(L.AdresseBloquee(::htonl(0x7F000002)));
  EXPECT_FALSE(L.Bloque());
  EXPECT_EQ(L.NombreSaturations(), 0u);
}

// With the black list at level 3: one datagram of garbage "from" an address (its source is whatever
// the sender writes) costs that address its datagrams for the ban's length (59 s), dropped before the
// limiter counts them, and nothing the TCP side admits on.
TEST_F(PresenceUdp, GarbageCostsItsSourceAddressItsDatagramsOnly) {
  TClassBlackListageClientServeur BL;
  BL.AppliquerNiveau(3);
  Com->SetBlackListe(&BL);
  const TALaSortie Detacher([this] { Com->SetBlackListe(nullptr); });
  ASSERT_TRUE(Com->Activer());
  TPair Forge("127.0.0.5"), Voisin("127.0.0.6");
  Forge.EnvoyerOctets(std::vector<uint8_t>(64, 0xA5), Serveur());
  for (int I = 0; I < 10; ++I) Forge.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Voisin.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  EXPECT_EQ(Pomper(), 12);
  EXPECT_EQ(Codes(Forge.Recevoir()), std::vector<uint32_t>{CM_DEMANDER_HOST});
  EXPECT_EQ(Codes(Voisin.Recevoir()), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
  EXPECT_FALSE(Com->LimitationDemandeDePresence().AdresseBloquee(Forge.Moi().sin_addr.s_addr));
  EXPECT_EQ(BL.NombreAdressesDatagrammes(), 1u);
  EXPECT_EQ(BL.NombreAdressesSurveillees(), 0u);
  EXPECT_TRUE(BL.Instantane()->Bans().empty());
  EXPECT_TRUE(BL.AdmettreAdresse("127.0.0.5", ""));

  ReponduAuBoutDe(Forge, 59000);
}

TEST_F(PresenceUdp, HostExchange) {
  Com->SetRemplirHostServeur([](TCommunicationIp*, TypeHostServeur& H) {
    H[0] = 0;
    H[51] = 9;  // overwritten by the computer name
    H[83] = 0x94;
    H[84] = 0xC0;
  });
  std::vector<std::pair<uint32_t, TypeHostClient>> Recus;
  Com->SetSurReceptionHostClient(
      [&](TCommunicationIp*, uint32_t N, const TypeHostClient& H) { Recus.emplace_back(N, H); });
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  Client.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  const auto Ordres = Client.Recevoir();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_ENVOYER_HOST}));
  ASSERT_EQ(Ordres[1].Donnees.size(), TailleHostServeur);
  TypeHostServeur Attendu{};
  Attendu[83] = 0x94;
  Attendu[84] = 0xC0;
  const auto Nom = Com->NomOrdinateur().Encoder();
  std::copy(Nom.begin(), Nom.end(), Attendu.begin() + PositionNomOrdinateurHost);
  EXPECT_TRUE(std::equal(Attendu.begin(), Attendu.end(), Ordres[1].Donnees.begin()));

  // The peer's host record: kind, station name (string[31]), version.
  TypeVersion Version;
  Version.Nom = "Kalzane";
  Version.Parties = {6, 0, 1, 2};
  std::vector<uint8_t> Host(TailleHostClient, 0);
  Host[0] = GP_Client;
  const auto Poste = ShortString<31>("POSTE-12").Encoder();
  std::copy(Poste.begin(), Poste.end(), Host.begin() + 1);
  const auto V = Version.Encoder();
  std::copy(V.begin(), V.end(), Host.begin() + 33);
  const int Avant = Changements;
  for (std::size_t Taille : {std::size_t{304}, std::size_t{361}}) {  // other sizes are ignored
    Client.Envoyer(CM_ENVOYER_HOST, std::vector<uint8_t>(Taille, 7), Serveur());
    Pomper();
  }
  EXPECT_TRUE(Recus.empty());
  Client.Envoyer(CM_ENVOYER_HOST, Host, Serveur());
  Pomper();
  ASSERT_EQ(Recus.size(), 1u);
  EXPECT_EQ(Recus[0].first, 1u);
  EXPECT_TRUE(std::equal(Host.begin(), Host.end(), Recus[0].second.begin()));
  EXPECT_EQ(Changements, Avant + 1);
  TypeConnexionClient C;
  ASSERT_TRUE(Com->ChercherClientPresentParAdresse(Client.Moi(), C));
  EXPECT_EQ(C.IdentConnexion, 1u);
  EXPECT_EQ(C.GenreProcess, GP_Client);
  EXPECT_EQ(C.NomPoste, "POSTE-12");
  EXPECT_EQ(C.Version.Nom, "Kalzane");
  EXPECT_EQ(C.Version.Parties, (TypePartiesVersion{6, 0, 1, 2}));
  EXPECT_TRUE(Client.Recevoir(50).empty()) << "a host record is not answered";
}

TEST_F(PresenceUdp, DisconnectionOrderAndDeactivation) {
  ASSERT_TRUE(Com->Activer());
  TPair A, B;
  A.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  B.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  A.Recevoir();
  B.Recevoir();
  ASSERT_EQ(Com->NombreClientsPresents(), 2u);

  // A disconnection order from a peer removes it; what follows it in the datagram waits.
  auto Octets = Trame(CM_DECONNEXION, std::vector<uint8_t>(16, 0));
  const auto Suite = Trame(CM_DEMANDER_HOST, {});
  Octets.insert(Octets.end(), Suite.begin(), Suite.end());
  A.EnvoyerOctets(Octets, Serveur());
  Pomper();
  EXPECT_EQ(Com->NombreClientsPresents(), 1u);
  EXPECT_EQ(Deconnexions, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}}));
  EXPECT_TRUE(A.Recevoir(50).empty());

  // Stopping with a mode tells every peer, then forgets them all and frees the port.
  ASSERT_TRUE(Com->Desactiver(MDA_Silencieux, true));
  const auto Ordres = B.Recevoir();
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{0, 0}));
  EXPECT_EQ(Ordres[0].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  EXPECT_EQ(Deconnexions, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(Com->Descripteur(), -1);
  EXPECT_EQ(Boucle.NombreSurveillances(), 0u);
  EXPECT_EQ(Boucle.NombreMinuteries(), 0u);
  const int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in S = Serveur();
  EXPECT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&S), sizeof S), 0) << "the port is free again";
  ::close(Fd);

  // Active again, numbers go on where they were.
  ASSERT_TRUE(Com->Activer());
  B.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  const auto Encore = B.Recevoir();
  ASSERT_FALSE(Encore.empty());
  EXPECT_EQ(Encore[0].Infos, (TypeInfosEchange{3, 2}));
}

// The peer's queue is the one being read when its disconnection makes the application stop the
// communication: every peer, their queues and their timers go in the middle of that read, which ends
// on the queue it holds and frees it last (the sanitizer's build sees a queue read after it went or
// never freed).
TEST_F(PresenceUdp, APeerForgottenWhileItsQueueIsReadLeavesNothingBehind) {
  ASSERT_TRUE(Com->Activer());
  TPair A, B;
  A.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  B.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  A.Recevoir();
  B.Recevoir();
  ASSERT_EQ(Com->NombreClientsPresents(), 2u);
  Com->SetSurSignalementDeconnexion([this](TCommunicationIp*, uint32_t N, uint32_t Amont) {
    Deconnexions.emplace_back(N, Amont);
    if (N == 1) Com->Desactiver(MDA_Aucun, true);
  });

  auto Octets = Trame(CM_DECONNEXION, std::vector<uint8_t>(16, 0));
  const auto Suite = Trame(CM_DEMANDER_HOST, {});
  Octets.insert(Octets.end(), Suite.begin(), Suite.end());
  A.EnvoyerOctets(Octets, Serveur());
  Pomper();
  EXPECT_EQ(Com->Descripteur(), -1);
  EXPECT_EQ(Com->NombreClientsPresents(), 0u);
  // Each peer is told once, the one whose notice stopped everything too.
  EXPECT_EQ(Deconnexions, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {2, 0}}));
  EXPECT_EQ(Boucle.NombreMinuteries(), 0u);
  EXPECT_TRUE(A.Recevoir(50).empty());

  // Active again: a peer gets a queue of its own, read as usual.
  ASSERT_TRUE(Com->Activer());
  B.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  ASSERT_EQ(Com->NombreClientsPresents(), 1u);
  EXPECT_FALSE(B.Recevoir().empty());
}

// A controller's host record, as another controller answers our request for it.
std::vector<uint8_t> HostControleur() { return std::vector<uint8_t>(TailleHostServeur, 0); }

TEST(AutreControleurDetecte, OnlyAControllersWholeAnswerFromElsewhereCounts) {
  const TIndicesAutreControleur Complet{false, 49300, 49300, true, true, true};
  EXPECT_TRUE(AutreControleurDetecte(Complet));
  struct Cas {
    const char* Manque;
    TIndicesAutreControleur Indices;
  } const Table[] = {
      {"from this machine", {true, 49300, 49300, true, true, true}},
      {"another port", {false, 49301, 49300, true, true, true}},
      {"no port of ours", {false, 0, 0, true, true, true}},
      {"too late", {false, 49300, 49300, false, true, true}},
      {"no presence answer", {false, 49300, 49300, true, false, true}},
      {"no controller's host record", {false, 49300, 49300, true, true, false}},
  };
  for (const Cas& C : Table) EXPECT_FALSE(AutreControleurDetecte(C.Indices)) << C.Manque;
}

TEST_F(PresenceUdp, DetectionNeedsAnotherMachinesControllerAnsweringOurBroadcast) {
  std::vector<std::pair<sockaddr_in, uint32_t>> Detections;
  const auto Detecter = [&](TCommunicationUdpServeur*, const sockaddr_in& A, const TypeConnexionClient& C) {
    Detections.emplace_back(A, C.IdentConnexion);
  };
  // Only 127.0.0.1 is this machine here: 127.0.0.2 stands for another one. The clock does not move
  // between datagrams: the flood limit must let them all through.
  Com->AdressesDeCetteMachine = std::vector<std::string>{"127.0.0.1"};
  Com->LimitationDemandeDePresence().SetMaximumParSeconde(1000);
  // Set after activation: no broadcast went out, so nothing is an answer.
  ASSERT_TRUE(Com->Activer());
  Com->SetSurDetectionServeurPresent(Detecter);
  TPair Autre("127.0.0.2", Port);  // another controller: on the controllers' port
  Autre.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  Autre.Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
  Autre.Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  Pomper();
  EXPECT_TRUE(Detections.empty());
  ASSERT_TRUE(Com->Desactiver(MDA_Aucun, true));

  // Set before activation: the broadcast goes to the server port, which takes the local port.
  Com->SetPortServeur("1");
  Com->Trames.clear();
  ASSERT_TRUE(Com->Activer());
  EXPECT_EQ(Com->PortServeur(), std::to_string(Port));
  ASSERT_EQ(Com->Trames.size(), 1u);
  EXPECT_EQ(Com->Trames[0].first, (TypeInfosEchange{0, 5}));
  EXPECT_EQ(Com->Trames[0].second, Hexa(TrameDiffusionKZ));
  TLecteurOrdres Lecteur;
  {
    TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
    File->Ajouter(Com->Trames[0].second.data(), Com->Trames[0].second.size());
    TraiterTrames(Lecteur, File.get(), Serveur(), TypeParametresCryptage{});
  }
  ASSERT_EQ(Lecteur.Ordres.size(), 1u);
  EXPECT_EQ(Lecteur.Ordres[0].Code, CM_DEMANDER_PRESENCE);
  EXPECT_EQ(Lecteur.Ordres[0].Donnees, (std::vector<uint8_t>{2, 2, 'K', 'Z', 0, 0, 0, 0, 0, 0, 0, 0}));

  // Forged answers: a presence signal alone, from this machine, from another port, or with a
  // program's host record. None of them stops anything.
  TPair Local;  // 127.0.0.1, another port
  TPair AutrePort("127.0.0.2");
  for (TPair* P : {&Local, &AutrePort}) {
    P->Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
    P->Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  }
  Autre.Envoyer(CM_ENVOYER_HOST, std::vector<uint8_t>(TailleHostClient, 0), Serveur());
  Autre.Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  Pomper();
  EXPECT_TRUE(Detections.empty());

  // The other controller's host record completes its answer, within the window: once.
  FHorloge->Avancer(TCommunicationUdp::DelaiReponseDetection);
  Autre.Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
  Pomper();
  ASSERT_EQ(Detections.size(), 1u);
  EXPECT_EQ(TexteAdresse(Detections[0].first), "127.0.0.2");
  EXPECT_EQ(ntohs(Detections[0].first.sin_port), Port);
  Autre.Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  Autre.Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
  Pomper();
  EXPECT_EQ(Detections.size(), 1u);

  // The same answer, the other way round (the record first), but too late: nothing.
  ASSERT_TRUE(Com->Desactiver(MDA_Aucun, true));
  ASSERT_TRUE(Com->Activer());
  Autre.Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
  Pomper();
  FHorloge->Avancer(TCommunicationUdp::DelaiReponseDetection + 1);
  Autre.Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  Pomper();
  EXPECT_EQ(Detections.size(), 1u);

  // In time, record first, then the signal.
  ASSERT_TRUE(Com->Desactiver(MDA_Aucun, true));
  ASSERT_TRUE(Com->Activer());
  Autre.Envoyer(CM_ENVOYER_HOST, HostControleur(), Serveur());
  Pomper();
  Autre.Envoyer(CM_SIGNALER_PRESENCE, {}, Serveur());
  Pomper();
  EXPECT_EQ(Detections.size(), 2u);
}

TEST_F(PresenceUdp, TheWholeLoopbackIsThisMachine) {
  EXPECT_TRUE(Com->EstAdresseDeCetteMachine(Adresse("127.0.0.1", 1)));
  EXPECT_TRUE(Com->EstAdresseDeCetteMachine(Adresse("127.5.6.7", 1)));
  EXPECT_FALSE(Com->EstAdresseDeCetteMachine(Adresse("192.0.2.1", 1)));  // a documentation address
}

TEST_F(PresenceUdp, AnIncompleteFrameLongerThanADatagramIsDropped) {
  ASSERT_TRUE(Com->Activer());
  TPair Client;
  Client.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  Client.Recevoir();
  // A header announcing 1 MiB, then never enough to complete it.
  std::vector<uint8_t> Debut(TCommunicationUdp::TailleMaxDatagramme, 0x55);
  const uint8_t Entete[] = {1, 1, 0, 0, 0x10, 0};
  std::copy(std::begin(Entete), std::end(Entete), Debut.begin());
  Client.EnvoyerOctets(Debut, Serveur());
  Pomper();
  EXPECT_TRUE(Signalements.empty()) << "one datagram's worth may wait";
  Client.EnvoyerOctets(std::vector<uint8_t>(100, 0x55), Serveur());
  Pomper();
  ASSERT_EQ(Signalements.size(), 1u);
  EXPECT_EQ(std::get<0>(Signalements[0]), "EchangeDonnées");
  // The peer's input starts afresh.
  Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_EQ(Codes(Client.Recevoir()), (std::vector<uint32_t>{CM_SIGNALER_PRESENCE}));
}

TEST_F(PresenceUdp, ThePeerTableIsBounded) {
  Com->LimitationDemandeDePresence().SetMaximumParSeconde(1000000);
  ASSERT_TRUE(Com->Activer());
  const int Maximum = TCommunicationUdpServeur::MaximumClientsPresents;
  TPair Premier;
  Premier.Envoyer(CM_DEMANDER_HOST, {}, Serveur());
  Pomper();
  // In batches, so that the server's receive buffer never overflows. A port the system hands out
  // again is a known peer: go on until the table is full.
  while (Com->NombreClientsPresents() < static_cast<uint32_t>(Maximum)) {
    const int Lot = std::min<int>(100, Maximum - static_cast<int>(Com->NombreClientsPresents()));
    std::vector<std::unique_ptr<TPair>> Pairs;
    for (int I = 0; I < Lot; ++I) {
      Pairs.push_back(std::make_unique<TPair>());
      // A peer on the server's own port would take the datagrams meant for the server.
      ASSERT_NE(Pairs.back()->Moi().sin_port, Serveur().sin_port);
      Pairs.back()->Envoyer(CM_DEMANDER_HOST, {}, Serveur());
    }
    ASSERT_GT(Pomper(), 0);
  }
  ASSERT_EQ(Com->NombreClientsPresents(), static_cast<uint32_t>(Maximum));
  const int Avant = Changements;
  auto DeTrop = std::make_unique<TPair>();
  TypeConnexionClient Connu;
  while (Com->ChercherClientPresentParAdresse(DeTrop->Moi(), Connu)) DeTrop = std::make_unique<TPair>();
  DeTrop->Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_TRUE(DeTrop->Recevoir(50).empty());
  EXPECT_EQ(Com->NombreClientsPresents(), static_cast<uint32_t>(Maximum));
  EXPECT_EQ(Changements, Avant);
  // Known peers are still served.
  Premier.Recevoir();
  Premier.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur());
  Pomper();
  EXPECT_EQ(Codes(Premier.Recevoir()), (std::vector<uint32_t>{CM_SIGNALER_PRESENCE}));
}

TEST_F(PresenceUdp, ActivationErrorsAreShown) {
  // Somebody holds the port without sharing it.
  const int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const sockaddr_in S = Serveur();
  ASSERT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&S), sizeof S), 0);
  EXPECT_FALSE(Com->Activer());
  ::close(Fd);
  EXPECT_FALSE(Com->Active());
  EXPECT_EQ(Com->DerniereErreur(), ErreurUdpAdresseUtilisee);
  EXPECT_EQ(Com->Descripteur(), -1);
  EXPECT_EQ(Boucle.NombreSurveillances(), 0u);

  Com->SetPortLocal("service-inconnu-kz");
  EXPECT_FALSE(Com->Activer());
  EXPECT_EQ(Com->DerniereErreur(), ErreurUdpNomInconnu);

  EXPECT_EQ(Messages, (std::vector<std::string>{
                          "Impossible d'activer le port udp '" + std::to_string(Port) +
                              "' car il est utilisé par une autre application.",
                          "Résolution du port udp 'service-inconnu-kz' impossible. Vérifier la configuration réseau.",
                      }));
}

// Any other error of the socket (here an address to bind to that this machine does not have) is said
// with the system's reason, and logged once: by the program itself under a user interface, by the
// plain default (which logs what it would have shown) without one.
TEST_F(PresenceUdp, AnyOtherErrorIsShownAndLoggedOnceWithTheSystemsReason) {
  const std::string Attendu =
      "Une erreur réseau est survenue sur la communication UDP (" + SysErrorMessage(EADDRNOTAVAIL) + ").";
  for (const bool Interface : {true, false}) {
    std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
    const TInstallation<DefinirRecepteurJournal> Recepteur(
        [&Journal](TypeNiveauJournal Niveau, const std::string& L) { Journal.emplace_back(Niveau, L); });
    std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> SansInterface;
    if (!Interface) SansInterface.emplace(nullptr);
    Messages.clear();
    Com->SetAdresseLiaison("192.0.2.1");  // a documentation address, never this machine's
    EXPECT_FALSE(Com->Activer());
    EXPECT_EQ(Com->DerniereErreur(), EADDRNOTAVAIL);
    EXPECT_EQ(Messages, Interface ? std::vector<std::string>{Attendu} : std::vector<std::string>{});
    EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{{NJ_Avertissement, Attendu}}))
        << Interface;
  }
}

TEST_F(PresenceUdp, TraceLinesAtLevelOne) {
  DemarrerTraceReseau(1);
  ASSERT_TRUE(Com->Activer());
  ASSERT_TRUE(Com->Desactiver(MDA_Aucun, true));
  const std::string X = Format("%x", {reinterpret_cast<uintptr_t>(Com.get())});
  const std::string H = Horodatage;
  const std::string P = std::to_string(Port);
  EXPECT_EQ(Lignes(CheminTraceReseau()),
            (std::vector<std::string>{
                H + "Trace activée (1).",
                H + "TCommunicationIp(" + X + "-UDP).Activer () --->",
                H + "  TCommunicationUdpServeur(" + X + ").ActiverCommunication (port serveur = \"" + P +
                    "\", adresse serveur = \"127.0.0.1\") --->",
                H + "  TCommunicationUdp(" + X + ").ActiverCommunication (port local = \"" + P +
                    "\", adresse locale = \"127.0.0.1\") --->",
                H + "    TCommunicationIp(" + X + "-UDP).ActiverCommunication () !",
                H + "  TCommunicationUdp(" + X + ").ActiverCommunication () <---",
                H + "  TCommunicationUdpServeur(" + X + ").ActiverCommunication () <---",
                H + "TCommunicationIp(" + X + "-UDP).Activer () <---",
                H + "TCommunicationIp(" + X + "-UDP).Desactiver () --->",
                H + "  TCommunicationUdpServeur(" + X + ").DesactiverCommunication () --->",
                H + "  TCommunicationUdp(" + X + ").DesactiverCommunication () --->",
                H + "  TCommunicationIp(" + X + "-UDP).DesactiverCommunication () !",
                H + "  TCommunicationUdp(" + X + ").DesactiverCommunication () <---",
                H + "  TCommunicationUdpServeur(" + X + ").DesactiverCommunication () <---",
                H + "TCommunicationIp(" + X + "-UDP).Desactiver () <---",
            }));
}

// What datagrams make the UDP side write, over what a peer can send: presence requests, host records,
// garbage, and datagrams forged from sources of its choosing, port 0 among them. Each kind is sent two
// hundred times, from several addresses; then the side stops, telling every peer. Nothing is shown or
// logged, and the trace (at its finest level) holds at most each address's share and a summary.
TEST_F(PresenceUdp, WhatPeersSendIsNeverShownNorLoggedAndItsTraceIsBounded) {
  DemarrerTraceReseau(9);
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&Journal](TypeNiveauJournal Niveau, const std::string& L) { Journal.emplace_back(Niveau, L); });
  // The limiter's level 1: a thousand a second, so that what is measured is the writing (within the
  // trace's window: the cases last 28 s of the fake clock).
  Com->LimitationDemandeDePresence().SetMaximumParSeconde(1000);
  Com->LimitationDemandeDePresence().SetTempsDeBlocage(0);
  ASSERT_TRUE(Com->Activer());
  TPair A("127.0.0.2"), B("127.0.0.3");
  const auto Source = [](int I, uint16_t PortSource) {
    return Adresse(("127.9." + std::to_string(I / 200) + "." + std::to_string(I % 200 + 1)).c_str(), PortSource);
  };
  const std::vector<uint8_t> PresenceKZ = Trame(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"));
  std::vector<uint8_t> Host(TailleHostClient, 0);
  Host[0] = GP_Client;
  // Addresses: how many the kind comes from.
  struct TCas {
    const char* Nom;
    std::size_t Adresses;
    std::function<void(int)> Envoyer;
  } const Cas[] = {
      {"presence requests", 1, [&](int) { A.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Serveur()); }},
      {"another name's presence requests", 1,
       [&](int) { B.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "XY"), Serveur()); }},
      {"host records", 1, [&](int) { A.Envoyer(CM_ENVOYER_HOST, Host, Serveur()); }},
      {"garbage", 1, [&](int) { B.EnvoyerOctets(std::vector<uint8_t>(64, 0xA5), Serveur()); }},
      {"unknown orders", 1,
       [&](int) {
         A.Envoyer(0x7FFF0001, {1, 2, 3}, Serveur());
       }},
      {"forged sources", 200, [&](int I) { Com->TraiterDatagramme(Source(I, 4000), PresenceKZ); }},
      {"forged sources from port 0", 0, [&](int I) { Com->TraiterDatagramme(Source(I, 0), PresenceKZ); }},
  };
  std::size_t Trace = Lignes(CheminTraceReseau()).size();
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const std::size_t Pairs = Com->NombreClientsPresents(), Envoyees = Com->Trames.size();
    // Fifty a second: below the limiter's share of an address (a tenth of the network's).
    for (int I = 0; I < 200; ++I) {
      C.Envoyer(I);
      if (I % 50 == 49) {
        Pomper(0);
        FHorloge->Avancer(1000);
      }
    }
    Pomper();
    if (C.Adresses == 0) {
      EXPECT_EQ(Com->NombreClientsPresents(), Pairs) << "a peer at port 0";
      EXPECT_EQ(Com->Trames.size(), Envoyees) << "something was sent to port 0";
    }
    // Two hundred datagrams of one address write at most its share; of two hundred, each a few lines.
    const std::size_t Apres = Lignes(CheminTraceReseau()).size();
    EXPECT_LE(Apres - Trace, C.Adresses == 1 ? TJournalPairs::Quotas[LP_Trace].ParAdresse : C.Adresses * 4);
    Trace = Apres;
  }
  // Peers that nothing can reach (port 0, as if they had got in): what their sends meet is theirs.
  for (int I = 0; I < 200; ++I) {
    TBufferDynamique* File = nullptr;
    TypeParametresCryptage Parametres;
    EXPECT_TRUE(Com->InfosDistant(Source(I + 200, 0), TCommunicationUdp::SensReception, File, Parametres));
  }
  ASSERT_TRUE(Com->Desactiver(MDA_ArretFonctionServeur, true));
  EXPECT_EQ(Messages, std::vector<std::string>{});
  EXPECT_EQ(Journal, (std::vector<std::pair<TypeNiveauJournal, std::string>>{}));
  // The stop told what the shares left out.
  const std::vector<std::string> Fin = Lignes(CheminTraceReseau());
  EXPECT_EQ(std::count_if(Fin.begin(), Fin.end(),
                          [](const std::string& L) {
                            return L.find("Adresse 127.0.0.2 : ") != std::string::npos &&
                                   L.find(" lignes de trace semblables non écrites en ") != std::string::npos;
                          }),
            1)
      << Fin.back();
  EXPECT_EQ(Com->JournalPairs().NombreAdresses(), 0u);
}

// The same exchange through the program's own event loop, with real socket notifications.
TEST(PresenceUdpBoucleSysteme, ARequestIsAnswered) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  const TInstallation<DefinirBoucleCourante> InstallationBoucle(Boucle.get());
  const uint16_t Port = PortLibre();
  {
    TPtr<TCommunicationUdpServeur> Com(Create<TCommunicationUdpServeur>());
    Com->SetNomApplication("KZ");
    Com->SetAdresseLiaison("127.0.0.1");
    Com->SetPortLocal(std::to_string(Port));
    ASSERT_TRUE(Com->Activer());
    TPair Client;
    std::vector<TEnregistrementOrdre> Recus;
    const auto Veille = Boucle->SurveillerDescripteur(Client.Fd(), TypeSurveillance::Lecture, [&] {
      for (auto& O : Client.Recevoir(0)) Recus.push_back(std::move(O));
    });
    const auto Garde = Boucle->DemarrerMinuterie(5000, false, [&] { Boucle->Quitter(); });
    Client.Envoyer(CM_DEMANDER_PRESENCE, Demande(GP_Client, 2, "KZ"), Adresse("127.0.0.1", Port));
    EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Recus.size() >= 2; }));
    Boucle->Arreter(Veille);
    Boucle->Arreter(Garde);
    EXPECT_EQ(Codes(Recus), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
    EXPECT_EQ(Com->NombreClientsPresents(), 1u);
    EXPECT_TRUE(Com->Desactiver(MDA_Aucun, true));
  }
}

}  // namespace
}  // namespace kz
