// The running controller and the clients a connection announces as a relay (CM_DEMANDER_IDENT_CONNEXION),
// seen from outside with the protocol's test client: a hostile chain of announcements, a stop with a
// chain open, the cap on the clients one connection carries, passwords guessed through announced
// clients (one by one, and all in one write), and their departures reported in one write.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AideControleur.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz {
namespace {

using essai::DelaiMs;
using essai::MemoireResidente;
using essai::Occurrences;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOctets;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;

TOctets U32(uint32_t V) {
  return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
          static_cast<uint8_t>(V >> 24)};
}

uint32_t LireU32(const TOctets& O, std::size_t Position) {
  return O[Position] | (O[Position + 1] << 8) | (O[Position + 2] << 16) |
         (static_cast<uint32_t>(O[Position + 3]) << 24);
}

essai::TBloc Hasard() {
  static std::mt19937 Generateur(std::random_device{}());
  essai::TBloc B{};
  for (uint8_t& O : B) O = static_cast<uint8_t>(Generateur());
  return B;
}

// The program's log is UTF-8; this file's narrow literals are Windows-1252.
std::string Utf8(const char8_t* Texte) { return reinterpret_cast<const char*>(Texte); }

class RelaisControleur : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { essai::LibererAnnuaire(); }

  // The directory file, made with the library before the start: the supervisor's password is
  // "sesame", and ADM, a potential administrator, still has the default one.
  void PreparerAnnuaire() {
    essai::OuvrirAnnuaire(Env.Annuaire());
    ASSERT_NO_FATAL_FAILURE(essai::DonnerMotDePasse("SPR", "sesame"));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("ADM"));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = 1;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
    essai::LibererAnnuaire();
  }

  // Starts the controller and waits until it serves.
  std::unique_ptr<TControleur> Demarrer(const char* Sortie,
                                        std::map<std::string, std::optional<std::string>> Plus = {}) {
    auto Variables = Env.Environnement();
    for (auto& [Nom, Valeur] : Plus) Variables[Nom] = Valeur;
    auto C = std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Variables, Env.Sortie(Sortie));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C->Erreurs();
    return C;
  }

  // A connection identified as a relay: its host record, then the internal account with the
  // supervisor, both with the empty password of a fresh directory.
  void Relais(TClientEssai& R) {
    ASSERT_TRUE(R.Connecter(Env.PortTcp));
    ASSERT_TRUE(R.AnnoncerHost(GP_Relais, "RELAIS"));
    ASSERT_EQ(R.Identifier("INV", "", "SPR", "", essai::CleConnexion("INV", "", "SPR", "")), 0);
  }

  // The frame of an identification for connection Pour under the identification key Cle, its mask's
  // filler and the envelope's random.
  static TOctets Identification(uint32_t Pour, const std::string& Cle) {
    std::array<uint8_t, 8> Filler{};
    const essai::TBloc H = Hasard();
    std::copy_n(H.begin(), 8, Filler.begin());
    const essai::TBloc Masque = essai::Masque(Cle, Filler);
    return essai::Trame(CM_DEMANDER_IDENTIFICATION, Pour, 2,
                        essai::Envelopper(TOctets(Masque.begin(), Masque.end()), Cle, false, Hasard));
  }

  // Nombre clients announced by the connection C speaks for, in one write: their numbers.
  static std::vector<uint32_t> AnnoncerClients(TClientEssai& C, uint32_t Pour, uint32_t Nombre) {
    TOctets Octets;
    for (uint32_t K = 1; K <= Nombre; ++K) {
      const TOctets T = essai::Trame(CM_DEMANDER_IDENT_CONNEXION, Pour, 2, U32(K));
      Octets.insert(Octets.end(), T.begin(), T.end());
    }
    C.EnvoyerOctets(Octets);
    std::vector<uint32_t> Numeros;
    for (uint32_t K = 1; K <= Nombre; ++K) {
      const auto Numero = C.Attendre(CM_ENVOYER_IDENT_CONNEXION, DelaiMs);
      if (!Numero) break;
      Numeros.push_back(LireU32(Numero->Donnees, 4));
    }
    return Numeros;
  }

  // Every order R sent so far has been read: the answer to a version request sent behind them came.
  static bool ToutLu(TClientEssai& C, uint32_t Pour) {
    C.EnvoyerOctets(essai::Trame(CM_DEMANDER_INFOS_VERSION, Pour, 2, {}));
    return C.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs).has_value();
  }

  // The hostile chain: from connection N, frame k announces a client through connection N + k (the
  // client the previous frame made), Nombre frames in one write.
  static TOctets Chaine(uint32_t N, uint32_t Nombre) {
    TOctets Octets;
    for (uint32_t K = 0; K < Nombre; ++K) {
      const TOctets T = essai::Trame(CM_DEMANDER_IDENT_CONNEXION, N + K, 2, U32(K));
      Octets.insert(Octets.end(), T.begin(), T.end());
    }
    return Octets;
  }

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
};

TEST_F(RelaisControleur, AChainOfTwelveThousandAnnouncementsLeavesTheControllerServing) {
  auto C = Demarrer("chaine.txt");
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp));
  A.EnvoyerOctets(Chaine(A.Numero(), 12000));
  ASSERT_TRUE(ToutLu(A, A.Numero())) << C->Erreurs();
  EXPECT_TRUE(A.Recus().empty()) << "no announcement is answered";
  A.Fermer();

  // The controller lives and serves the next client.
  TClientEssai B;
  ASSERT_TRUE(B.Connecter(Env.PortTcp)) << C->Erreurs();
  EXPECT_GE(B.Numero(), A.Numero() + 1);
  EXPECT_LE(B.Numero(), A.Numero() + 2) << "no number went to the announcements";
  ASSERT_TRUE(ToutLu(B, B.Numero()));
  EXPECT_TRUE(C->EnVie());
  EXPECT_EQ(Occurrences(C->Erreurs(), Utf8(u8"client relayé refusé")), 1u) << C->Erreurs();
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

TEST_F(RelaisControleur, ASigtermWithChainsOpenExitsWithSuccess) {
  auto C = Demarrer("arret.txt");
  // The hostile chain, left open.
  TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp));
  A.EnvoyerOctets(Chaine(A.Numero(), 12000));
  ASSERT_TRUE(ToutLu(A, A.Numero()));
  // A relay with relays behind it, as deep as a chain may go.
  TClientEssai R;
  ASSERT_NO_FATAL_FAILURE(Relais(R));
  uint32_t Pour = R.Numero();
  for (uint32_t Niveau = 1; Niveau <= 8; ++Niveau) {
    R.EnvoyerOctets(essai::Trame(CM_DEMANDER_IDENT_CONNEXION, Pour, 2, U32(Niveau)));
    const auto Numero = R.Attendre(CM_ENVOYER_IDENT_CONNEXION, DelaiMs);
    ASSERT_TRUE(Numero) << "level " << Niveau << "\n" << C->Erreurs();
    ASSERT_EQ(LireU32(Numero->Donnees, 0), Niveau);
    Pour = LireU32(Numero->Donnees, 4);
    // The announced client identifies as a relay through the one before it.
    R.EnvoyerOctets(essai::Trame(CM_ENVOYER_HOST, Pour, 2, essai::HostClient(GP_Relais, "RELAIS")));
    R.EnvoyerOctets(Identification(Pour, essai::CleIdentification("INV", "", "SPR", "")));
    const auto Reponse = R.Attendre(0x40102, DelaiMs);
    ASSERT_TRUE(Reponse);
    ASSERT_EQ(Reponse->Donnees[36], 0) << "level " << Niveau;
  }
  ASSERT_TRUE(ToutLu(R, R.Numero()));

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

TEST_F(RelaisControleur, AnnouncementsPastTheCapAreRefusedWithMemoryBounded) {
  Env.EcrireParametreEntier("Clients Relayes Par Connexion", 100);
  // The sanitizer keeps freed memory aside for a while: only what is kept counts here.
  const char* Options = std::getenv("ASAN_OPTIONS");
  auto C = Demarrer("plafond.txt", {{"ASAN_OPTIONS", std::string(Options ? Options : "") + ":quarantine_size_mb=1"}});
  TClientEssai R;
  ASSERT_NO_FATAL_FAILURE(Relais(R));
  ASSERT_TRUE(ToutLu(R, R.Numero()));
  const long Avant = MemoireResidente(C->Pid());
  ASSERT_GT(Avant, 0);

  constexpr uint32_t Annonces = 100000;
  for (uint32_t Lot = 0; Lot < Annonces; Lot += 5000) {
    TOctets Octets;
    for (uint32_t K = Lot + 1; K <= Lot + 5000; ++K) {
      const TOctets T = essai::Trame(CM_DEMANDER_IDENT_CONNEXION, R.Numero(), 2, U32(K));
      Octets.insert(Octets.end(), T.begin(), T.end());
    }
    R.EnvoyerOctets(Octets);
    ASSERT_TRUE(ToutLu(R, R.Numero())) << C->Erreurs();
  }
  std::size_t Numeros = 0;
  for (const TOrdreRecu& O : R.Historique())
    if (O.Code == CM_ENVOYER_IDENT_CONNEXION && LireU32(O.Donnees, 0) != 0) ++Numeros;
  EXPECT_EQ(Numeros, 100u);
  EXPECT_EQ(Occurrences(C->Erreurs(), Utf8(u8"client relayé refusé")), 1u);
  EXPECT_NE(C->Erreurs().find(Utf8(u8"la connexion porte déjà 100 clients")), std::string::npos) << C->Erreurs();
  const long Apres = MemoireResidente(C->Pid());
  RecordProperty("rss_kib_before", static_cast<int>(Avant));
  RecordProperty("rss_kib_after", static_cast<int>(Apres));
  EXPECT_LT(Apres - Avant, 48 * 1024) << Avant << " KiB, then " << Apres << " KiB";

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

TEST_F(RelaisControleur, GuessingThroughAnnouncedClientsBansTheRelaysAddressAsADirectClientsIsBanned) {
  auto C = Demarrer("devinettes.txt");
  TClientEssai R;
  ASSERT_NO_FATAL_FAILURE(Relais(R));
  // At the default level 3, three failed identifications ban an address (1 + 3 x 100 points, limit
  // 300): here each through a client of its own.
  const auto Essayer = [&](uint32_t K) -> std::optional<int> {
    R.EnvoyerOctets(essai::Trame(CM_DEMANDER_IDENT_CONNEXION, R.Numero(), 2, U32(K)));
    const auto Numero = R.Attendre(CM_ENVOYER_IDENT_CONNEXION, DelaiMs);
    if (!Numero) return std::nullopt;
    const uint32_t X = LireU32(Numero->Donnees, 4);
    R.EnvoyerOctets(essai::Trame(CM_ENVOYER_HOST, X, 2, essai::HostClient(GP_Client, "POSTE")));
    R.EnvoyerOctets(Identification(X, essai::CleIdentification("SPR", "devine" + std::to_string(K), "", "")));
    const auto Reponse = R.Attendre(0x40102, DelaiMs);
    if (!Reponse) return std::nullopt;
    return Reponse->Donnees[36];
  };
  for (uint32_t K = 1; K <= 3; ++K) ASSERT_EQ(Essayer(K), std::optional<int>(4)) << K << "\n" << C->Erreurs();
  // The fourth is not read: the relay's address is banned, and the relay closed.
  EXPECT_EQ(Essayer(4), std::nullopt);
  const auto Fin = std::find_if(R.Historique().begin(), R.Historique().end(),
                                [](const TOrdreRecu& O) { return O.Code == CM_DECONNEXION; });
  ASSERT_NE(Fin, R.Historique().end()) << C->Erreurs();
  EXPECT_EQ(Fin->Donnees[0], MDA_AdresseIpBlacklistee);
  EXPECT_TRUE(R.AttendreQue([&] { return R.FinRecue(); }, DelaiMs));
  // A new connection from that address is refused.
  TClientEssai D;
  EXPECT_FALSE(D.Connecter(Env.PortTcp));
  const auto Refus = D.Attendre(CM_DECONNEXION, DelaiMs);
  ASSERT_TRUE(Refus);
  EXPECT_EQ(Refus->Donnees[0], MDA_AdresseIpInterdite);
  EXPECT_NE(C->Erreurs().find("bannie"), std::string::npos) << C->Erreurs();

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// A data server proves the internal account with a potential administrator still on the default
// password, announces 300 clients, and sends 1,500 guesses of the supervisor's password through them
// in one write, the right one last. At the default level 3 the third failure bans its address (1 +
// 3 x 100 points): nothing after it is read, and the connection closes with the ban's notice.
TEST_F(RelaisControleur, FifteenHundredGuessesThroughAnnouncedClientsInOneWriteStopAtTheBan) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  auto C = Demarrer("devinettes-lot.txt");
  TClientEssai S;
  ASSERT_TRUE(S.Connecter(Env.PortTcp));
  ASSERT_TRUE(S.AnnoncerHost(GP_Serveur, "SERVEUR"));
  ASSERT_EQ(S.Identifier("INV", "", "ADM", "", essai::CleConnexion("INV", "", "ADM", "")), 0) << C->Erreurs();
  const std::vector<uint32_t> Clients = AnnoncerClients(S, S.Numero(), 300);
  ASSERT_EQ(Clients.size(), 300u) << C->Erreurs();
  TOctets Hosts;
  for (const uint32_t N : Clients) {
    const TOctets T = essai::Trame(CM_ENVOYER_HOST, N, 2, essai::HostClient(GP_Client, "POSTE"));
    Hosts.insert(Hosts.end(), T.begin(), T.end());
  }
  S.EnvoyerOctets(Hosts);
  ASSERT_TRUE(ToutLu(S, S.Numero()));

  const std::size_t Avant = S.Historique().size();
  TOctets Devinettes;
  for (uint32_t E = 1; E <= 1500; ++E) {
    const TOctets T =
        Identification(Clients[(E - 1) % Clients.size()],
                       essai::CleIdentification("SPR", E == 1500 ? "sesame" : "essai" + std::to_string(E), "", ""));
    Devinettes.insert(Devinettes.end(), T.begin(), T.end());
  }
  S.EnvoyerOctets(Devinettes);
  const auto Fin = S.Attendre(CM_DECONNEXION, DelaiMs);
  ASSERT_TRUE(Fin) << C->Erreurs();
  EXPECT_EQ(Fin->Donnees.at(0), MDA_AdresseIpBlacklistee);
  ASSERT_TRUE(S.AttendreQue([&] { return S.FinRecue(); }, DelaiMs));
  std::vector<int> Resultats;
  for (std::size_t I = Avant; I < S.Historique().size(); ++I)
    if (S.Historique()[I].Code == CM_REPONSE_IDENTIFICATION) Resultats.push_back(S.Historique()[I].Donnees.at(36));
  EXPECT_EQ(Resultats, (std::vector<int>{LoginInconnu, LoginInconnu, LoginInconnu}));
  EXPECT_EQ(S.Historique().back().Code, CM_DECONNEXION) << "nothing is answered after the ban's notice";
  EXPECT_NE(C->Erreurs().find("bannie"), std::string::npos) << C->Erreurs();

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// A relay reports twenty of its clients' departures in one write, with an order of another client
// behind them: that order is answered from the same write, and a departed client's number speaks for
// the relay itself from then on.
TEST_F(RelaisControleur, DeparturesReportedInOneWriteLeaveTheRelaysOtherClientsServed) {
  auto C = Demarrer("departs.txt");
  TClientEssai R;
  ASSERT_NO_FATAL_FAILURE(Relais(R));
  const std::vector<uint32_t> Clients = AnnoncerClients(R, R.Numero(), 21);
  ASSERT_EQ(Clients.size(), 21u) << C->Erreurs();
  TOctets Octets;
  TOctets Depart(16, 0);
  Depart[0] = MDA_Silencieux;
  for (std::size_t K = 0; K < 20; ++K) {
    const TOctets T = essai::Trame(CM_DECONNEXION, Clients[K], 2, Depart);
    Octets.insert(Octets.end(), T.begin(), T.end());
  }
  for (const uint32_t Pour : {Clients[20], Clients[0]}) {
    const TOctets T = essai::Trame(CM_DEMANDER_INFOS_VERSION, Pour, 2, {});
    Octets.insert(Octets.end(), T.begin(), T.end());
  }
  R.EnvoyerOctets(Octets);
  const auto Restant = R.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs);
  ASSERT_TRUE(Restant) << C->Erreurs();
  EXPECT_EQ(Restant->Connexion, Clients[20]);
  const auto Parti = R.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs);
  ASSERT_TRUE(Parti);
  EXPECT_EQ(Parti->Connexion, R.Numero());

  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

}  // namespace
}  // namespace kz
