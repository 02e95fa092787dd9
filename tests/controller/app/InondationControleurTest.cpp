// The running controller under a flood from peers that never logged in, seen from outside:
// - login requests from connections that never identified: each costs the points of a failed
//   identification (at level 3 the address is banned by the third), and what they make the log write is
//   bounded per connection and per address (ten connections from one address write no more than one),
//   the lines left out told in one summary line; a good client from another address logs in meanwhile;
// - datagrams forged with source port 0 (a raw socket stands in for a forger on the network): no answer,
//   no peer, and nothing written when the controller stops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "AideControleur.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/JournalPairs.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

using essai::DelaiMs;
using essai::Occurrences;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOctets;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;
using Horloge = std::chrono::steady_clock;

constexpr const char* MotDePasseBon = "secret";

double Secondes(Horloge::duration D) { return std::chrono::duration<double>(D).count(); }

// The lines of a log that hold Motif.
std::vector<std::string> Lignes(const std::string& Journal, const std::string& Motif) {
  std::vector<std::string> L;
  std::size_t Debut = 0;
  while (Debut < Journal.size()) {
    std::size_t Fin = Journal.find('\n', Debut);
    if (Fin == std::string::npos) Fin = Journal.size();
    const std::string Ligne = Journal.substr(Debut, Fin - Debut);
    if (Ligne.find(Motif) != std::string::npos) L.push_back(Ligne);
    Debut = Fin + 1;
  }
  return L;
}

// The sum of the counts the summaries of that address and kind give ("Adresse 127.0.0.1 : 99997 refus
// semblables non journalisés en 3 s.").
long Omis(const std::string& Journal, const std::string& Adresse, const std::string& Genre) {
  long Somme = 0;
  const std::regex Resume("Adresse " + std::regex_replace(Adresse, std::regex("\\."), "\\.") + " : ([0-9]+) " + Genre);
  for (const std::string& Ligne : Lignes(Journal, "Adresse " + Adresse + " : ")) {
    std::smatch M;
    if (std::regex_search(Ligne, M, Resume)) Somme += std::stol(M[1].str());
  }
  return Somme;
}

struct TCasInondation {
  const char* Nom;
  int Niveau;
  int Connexions;
  int Trames;

  friend void PrintTo(const TCasInondation& Cas, std::ostream* Flux) { *Flux << Cas.Nom; }
};

class Inondation : public ::testing::TestWithParam<TCasInondation> {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { essai::LibererAnnuaire(); }

  // "BON" administers the server profile "Compta" and logs in with MotDePasseBon.
  void PreparerAnnuaire() {
    essai::OuvrirAnnuaire(Env.Annuaire());
    Compta = essai::AjouterAdministrateurCompta("BON", MotDePasseBon);
    essai::LibererAnnuaire();
  }
  void Niveau(int Niveau) { Env.EcrireNiveauSecurite(Niveau); }

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
  uint32_t Compta = 0;
};

// What one flooding connection met: the login answers it read, and the mode of the CM_DECONNEXION that
// closed it.
struct TIssueInondation {
  std::size_t Reponses = 0;
  std::optional<int> Fin;
};

// Connexions connections from 127.0.0.1 send, in all, Trames login requests without ever identifying,
// as fast as the socket takes them, while BON identifies and logs in from 127.0.0.2. The log then holds
// a bounded number of refusals for 127.0.0.1 (per connection and for the address, whatever the number
// of connections), and the summaries count every one left out. At level 1 (no points) every request is
// answered, BON being served between the flood's reads; at level 3 each costs the 100 points of a
// failed identification, so the third bans the address: its connections are closed (or refused), the
// rest of their requests never read.
TEST_P(Inondation, LoginRequestsBeforeAnyIdentificationAreBoundedInTheLogAndCostPoints) {
  const TCasInondation& Cas = GetParam();
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  Niveau(Cas.Niveau);
  TControleur C({"-svc"}, Env.Environnement(), Env.Sortie("inondation.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C.Erreurs();

  std::vector<std::unique_ptr<TClientEssai>> Flots;
  for (int I = 0; I < Cas.Connexions; ++I) {
    Flots.push_back(std::make_unique<TClientEssai>());
    Flots.back()->DefinirDelai(DelaiMs);
    ASSERT_TRUE(Flots.back()->Connecter(Env.PortTcp, "127.0.0.1")) << C.Erreurs();
    ASSERT_TRUE(Flots.back()->AnnoncerHost(GP_Client, "INONDE"));
  }
  TEcrivainOctets Demande;
  Demande.EcrireU32(Compta);
  Demande.EcrireU8(3);
  Demande.EcrireZeros(3);
  const Horloge::time_point Debut = Horloge::now();
  const int ParConnexion = Cas.Trames / Cas.Connexions;
  for (auto& F : Flots) {
    const TOctets Une = essai::Trame(CM_DEMANDER_LOGIN, F->Numero(), 2, Demande.Octets());
    constexpr int Paquet = 5000;
    for (int Faites = 0; Faites < ParConnexion; Faites += Paquet) {
      TOctets Octets;
      for (int I = Faites; I < std::min(ParConnexion, Faites + Paquet); ++I)
        Octets.insert(Octets.end(), Une.begin(), Une.end());
      F->EnvoyerOctets(Octets);
    }
  }
  const double Envoi = Secondes(Horloge::now() - Debut);

  // The good client, from another address, while the flood is read: how long from its connection to its
  // identification's answer.
  TClientEssai Bon;
  Bon.DefinirDelai(DelaiMs);
  const Horloge::time_point AvantConnexion = Horloge::now();
  ASSERT_TRUE(Bon.Connecter(Env.PortTcp, "127.0.0.2")) << C.Erreurs();
  ASSERT_TRUE(Bon.AnnoncerHost(GP_Client, "BON-POSTE"));
  ASSERT_EQ(Bon.Identifier("BON", MotDePasseBon, "", "", essai::CleConnexion("BON", MotDePasseBon, "", "")), 0);
  const double Attente = Secondes(Horloge::now() - AvantConnexion);
  // Where nothing bans, the flood is still being read when the good client's identification is answered:
  // it was served between the flood's reads, not after them. The server takes a socket's bytes a slice
  // of 16 KiB per turn of its loop, every socket in turn: a connection whose flood spans a few slices
  // shows it.
  const std::size_t Octets = essai::Trame(CM_DEMANDER_LOGIN, 1, 2, Demande.Octets()).size() * ParConnexion;
  if (Cas.Niveau == 1 && Octets > 4 * 16 * 1024) {
    std::size_t Deja = 0;
    for (auto& F : Flots) {
      F->Lire();
      for (const TOrdreRecu& O : F->Historique()) Deja += O.Code == CM_REPONSE_LOGIN;
    }
    EXPECT_LT(Deja, static_cast<std::size_t>(Cas.Trames)) << "the good client waited for the whole flood";
  }
  ASSERT_EQ(Bon.Authentifier(), 0);
  ASSERT_EQ(Bon.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0})) << C.Erreurs();

  std::vector<TIssueInondation> Issues(Flots.size());
  for (std::size_t I = 0; I < Flots.size(); ++I) {
    TClientEssai& F = *Flots[I];
    TIssueInondation& Issue = Issues[I];
    const auto Lire = [&] {
      Issue.Reponses = 0;
      for (const TOrdreRecu& O : F.Historique()) {
        Issue.Reponses += O.Code == CM_REPONSE_LOGIN;
        if (O.Code == CM_DECONNEXION && !Issue.Fin) Issue.Fin = O.Donnees.at(0);
      }
      return Issue.Reponses == static_cast<std::size_t>(ParConnexion) || Issue.Fin || F.FinRecue();
    };
    EXPECT_TRUE(F.AttendreQue(Lire, DelaiMs)) << I << ": " << Issue.Reponses << " answers";
  }
  const double Traitement = Secondes(Horloge::now() - Debut);
  Bon.Fermer();
  for (auto& F : Flots) F->Fermer();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();

  const std::string Journal = C.Erreurs();
  const std::size_t Refus = Lignes(Journal, "de 127.0.0.1 : login refus").size();
  RecordProperty("lignes", static_cast<int>(Occurrences(Journal, "\n")));
  RecordProperty("octets", static_cast<int>(Journal.size()));
  RecordProperty("refus_journalises", static_cast<int>(Refus));
  RecordProperty("envoi_s", std::to_string(Envoi));
  RecordProperty("traitement_s", std::to_string(Traitement));
  RecordProperty("attente_identification_s", std::to_string(Attente));
  std::cout << "[ figures  ] " << Cas.Nom << ": " << Occurrences(Journal, "\n") << " lines, " << Journal.size()
            << " bytes, " << Refus << " refusals logged, sent in " << Envoi << " s, answered in " << Traitement
            << " s, good client's identification " << Attente << " s, "
            << essai::Trame(CM_DEMANDER_LOGIN, 1, 2, Demande.Octets()).size() << " bytes a frame\n";

  // The windows the run spanned: the address's share is that of each.
  const auto Fenetres = static_cast<std::size_t>(Traitement * 1000 / TJournalPairs::FenetreMs) + 1;
  EXPECT_LE(Refus, Fenetres * TJournalPairs::Quotas[LP_Refus].ParAdresse) << Journal.substr(0, 4000);
  EXPECT_LE(Refus, static_cast<std::size_t>(Cas.Connexions) * TJournalPairs::Quotas[LP_Refus].ParConnexion);
  EXPECT_GE(Refus, 1u);
  // The refusal says why: nothing identified on that connection, not a wrong password.
  EXPECT_EQ(Lignes(Journal, "mot de passe incorrect").size(), 0u);

  std::size_t Lus = 0;
  for (const TIssueInondation& Issue : Issues) Lus += Issue.Reponses;
  if (Cas.Niveau == 1) {
    // Nothing bans: every request was answered, and every refusal not written is counted.
    for (const TIssueInondation& Issue : Issues) {
      EXPECT_EQ(Issue.Reponses, static_cast<std::size_t>(ParConnexion));
      EXPECT_EQ(Issue.Fin, std::nullopt);
    }
    EXPECT_EQ(static_cast<long>(Refus) + Omis(Journal, "127.0.0.1", "refus semblables non journalis"),
              static_cast<long>(Lus))
        << Journal.substr(0, 4000);
    EXPECT_EQ(Occurrences(Journal, "Liste noire"), 0u);
  } else {
    // 1 point for the connection, 100 for each request out of order: the third bans.
    EXPECT_LE(Lus, 3u);
    for (const TIssueInondation& Issue : Issues)
      EXPECT_TRUE(Issue.Fin == MDA_AdresseIpBlacklistee || Issue.Fin == MDA_AdresseIpInterdite)
          << (Issue.Fin ? *Issue.Fin : -1);
    EXPECT_EQ(Occurrences(Journal, "Liste noire : adresse 127.0.0.1 bannie"), 1u) << Journal.substr(0, 4000);
  }
}

INSTANTIATE_TEST_SUITE_P(Niveaux, Inondation,
                         ::testing::Values(TCasInondation{"UneConnexionNiveau1", 1, 1, 20000},
                                           TCasInondation{"DixConnexionsNiveau1", 1, 10, 20000},
                                           TCasInondation{"UneConnexionNiveau3", 3, 1, 100000},
                                           TCasInondation{"DixConnexionsNiveau3", 3, 10, 100000}),
                         [](const ::testing::TestParamInfo<TCasInondation>& Info) { return Info.param.Nom; });

// --- forged datagrams

uint16_t SommeControle(const uint8_t* Octets, std::size_t Taille) {
  uint32_t Somme = 0;
  for (std::size_t I = 0; I + 1 < Taille; I += 2) Somme += uint32_t{Octets[I]} << 8 | Octets[I + 1];
  if (Taille % 2) Somme += uint32_t{Octets[Taille - 1]} << 8;
  while (Somme >> 16) Somme = (Somme & 0xFFFF) + (Somme >> 16);
  return static_cast<uint16_t>(~Somme);
}

// A raw socket that writes whole IPv4 datagrams: source address and port are the sender's to choose,
// as on a network anyone's are. Invalid without the right to open one (CAP_NET_RAW).
class TForgeUdp {
 public:
  TForgeUdp() : FSocket(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW)) {}
  ~TForgeUdp() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TForgeUdp(const TForgeUdp&) = delete;
  TForgeUdp& operator=(const TForgeUdp&) = delete;
  bool Valide() const { return FSocket >= 0; }

  // One datagram from Source:PortSource to 127.0.0.1:Port.
  bool Envoyer(const std::string& Source, uint16_t PortSource, uint16_t Port, const TOctets& Charge) {
    TOctets Paquet(sizeof(iphdr) + sizeof(udphdr) + Charge.size(), 0);
    auto* Ip = reinterpret_cast<iphdr*>(Paquet.data());
    Ip->version = 4;
    Ip->ihl = 5;
    Ip->ttl = 64;
    Ip->protocol = IPPROTO_UDP;
    Ip->tot_len = htons(static_cast<uint16_t>(Paquet.size()));
    if (::inet_pton(AF_INET, Source.c_str(), &Ip->saddr) != 1) return false;
    Ip->daddr = htonl(INADDR_LOOPBACK);
    Ip->check = SommeControle(Paquet.data(), sizeof(iphdr));
    auto* Udp = reinterpret_cast<udphdr*>(Paquet.data() + sizeof(iphdr));
    Udp->source = htons(PortSource);
    Udp->dest = htons(Port);
    Udp->len = htons(static_cast<uint16_t>(sizeof(udphdr) + Charge.size()));
    // No checksum: 0 says so over IPv4.
    Udp->check = 0;
    std::copy(Charge.begin(), Charge.end(), Paquet.begin() + sizeof(iphdr) + sizeof(udphdr));
    sockaddr_in Vers{};
    Vers.sin_family = AF_INET;
    Vers.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::sendto(FSocket, Paquet.data(), Paquet.size(), 0, reinterpret_cast<const sockaddr*>(&Vers), sizeof Vers) ==
           static_cast<ssize_t>(Paquet.size());
  }

 private:
  int FSocket;
};

class DatagrammesForges : public Inondation {};

// 300 presence requests "from" 300 loopback addresses, each from port 0 (level 1: the limiter lets a
// thousand a second through). None is a peer: no answer goes out, nothing is logged as they come, and
// the stop, which tells every peer that the server stops, writes no error for any of them. A request
// from a real socket is answered meanwhile.
TEST_F(DatagrammesForges, FromPortZeroGetNoAnswerAndLeaveNothingAtTheStop) {
  TForgeUdp Forge;
  if (!Forge.Valide()) GTEST_SKIP() << "no raw socket here: " << SysErrorMessage(errno);
  Niveau(1);
  TControleur C({"-svc"}, Env.Environnement(), Env.Sortie("forges.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C.Erreurs();
  TOctets Demande{GP_Client, 2, 'K', 'Z'};
  Demande.resize(12, 0);
  const TOctets Presence = essai::Trame(CM_DEMANDER_PRESENCE, 0, 5, Demande);
  // A hundred at a time, the controller's socket holding them all: a neighbour's request sent behind
  // each hundred and answered says they were read.
  essai::TPairUdp Voisin("127.0.0.6");
  ASSERT_TRUE(Voisin.Lie());
  for (int Lot = 0; Lot < 3; ++Lot) {
    for (int I = Lot * 100; I < Lot * 100 + 100; ++I)
      ASSERT_TRUE(Forge.Envoyer("127.1." + std::to_string(I / 200) + "." + std::to_string(I % 200 + 1), 0, Env.PortUdp,
                                Presence));
    ASSERT_TRUE(Voisin.DemanderPresence(Env.PortUdp, "KZ", GP_Client));
    const auto Presences = [&] {
      return std::count_if(Voisin.Recus().begin(), Voisin.Recus().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_SIGNALER_PRESENCE; });
    };
    ASSERT_TRUE(Voisin.AttendreQue([&] { return Presences() == Lot + 1; }, DelaiMs)) << C.Erreurs();
  }
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  const std::string Journal = C.Erreurs();
  // The start's own broadcast fails where there is no route to broadcast on (a machine with its loopback
  // alone): said before the service line, that one is no datagram's.
  const std::string Servant = Journal.substr(std::min(Journal.find("en service (service)"), Journal.size()));
  EXPECT_EQ(Occurrences(Servant, Cp1252VersUtf8("Une erreur réseau est survenue sur la communication UDP")), 0u)
      << Journal.substr(0, 4000);
  EXPECT_EQ(Occurrences(Journal, "127.1."), 0u) << Journal.substr(0, 4000);
}

}  // namespace
}  // namespace kz
