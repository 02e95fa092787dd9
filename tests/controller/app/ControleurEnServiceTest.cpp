// The built controller serving on 127.0.0.1, seen from outside as its peers see it: a first start on
// an empty data folder makes the user directory and the security settings; a second one answers a
// presence request over UDP, lets a workstation log in over TCP, receive the directory and create a
// user; SIGTERM stops it cleanly, with the directory and the connection settings saved.
#include <algorithm>
#include <cerrno>
#include <map>
#include <random>

#include "AideControleur.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "network/server/ClientEssai.h"
#include "network/server/VclServeur.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommTcp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/rtl/Descripteur.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOctets;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;

class ControleurServant : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { Fermer(); }

  // The directory file opened in this process, with the settings the controller reads.
  void Ouvrir() { essai::OuvrirAnnuaire(Env.Annuaire()); }
  static void Fermer() { essai::LibererAnnuaire(); }

  // Starts the controller and waits until it serves.
  std::unique_ptr<TControleur> Demarrer(const char* Sortie) {
    auto C = std::make_unique<TControleur>(std::vector<std::string>{"-svc"}, Env.Environnement(), Env.Sortie(Sortie));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C->Erreurs();
    return C;
  }
  void Arreter(TControleur& C) {
    ASSERT_TRUE(C.Signaler(SIGTERM));
    EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
    EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  }
  // The directory a first start makes, opened here: the supervisor's password "chef", DUP an
  // administrator of a server profile (its identifier in Profil) with "secret", and two plain users LOW
  // and LEC with "bas".
  void PreparerDupLowLec(uint32_t& Profil) {
    {
      auto C = Demarrer("premier.txt");
      Arreter(*C);
    }
    ASSERT_NO_FATAL_FAILURE(Ouvrir());
    ASSERT_NO_FATAL_FAILURE(essai::DonnerMotDePasse(CodeSuperviseur, "chef"));
    Profil = essai::AjouterAdministrateurCompta("DUP", "secret");
    for (const char* Code : {"LOW", "LEC"}) {
      ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(std::string(Code), false));
      ASSERT_NO_FATAL_FAILURE(essai::DonnerMotDePasse(Code, "bas"));
    }
  }

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
};

uint32_t U32(const TOctets& O, std::size_t Position) {
  return uint32_t{O[Position]} | uint32_t{O[Position + 1]} << 8 | uint32_t{O[Position + 2]} << 16 |
         uint32_t{O[Position + 3]} << 24;
}

// Without a route to broadcast on (a network namespace of its own, with its loopback alone up), the
// presence request the start broadcasts fails: the log says so with the system's reason, and the
// controller serves all the same.
TEST_F(ControleurServant, ABroadcastWithoutARouteIsLoggedWithTheSystemsReason) {
  TControleur C(essai::ArgumentsEspaceReseau(), Env.Environnement(), Env.Sortie("sans-route.txt"), {},
                "/usr/bin/unshare");
  const std::string Attendu =
      Cp1252VersUtf8("Une erreur réseau est survenue sur la communication UDP (" + SysErrorMessage(ENETUNREACH) + ").");
  const bool Ecrit = C.AttendreTexte(Attendu);
  if (const auto Pourquoi = Ecrit ? std::nullopt : essai::SansEspaceReseau(C)) GTEST_SKIP() << *Pourquoi;
  EXPECT_TRUE(Ecrit) << C.Erreurs();
  EXPECT_TRUE(C.AttendreTexte("en service (service) : port UDP")) << C.Erreurs();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

TEST_F(ControleurServant, FirstStartMakesTheDirectoryThenServesALoginAndSavesOnSigterm) {
  // First start, empty data folder: the directory with the built-in accounts and the three standard
  // user profiles, and the security settings file.
  {
    auto C = Demarrer("premier.txt");
    Arreter(*C);
  }
  ASSERT_TRUE(fs::exists(Env.Annuaire()));
  EXPECT_EQ(fs::status(Env.Annuaire()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::exists(Env.Donnees / "controleur.txt"));
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeSuperviseur));
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeUtilisateurInterne));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeUtilisateursParNom("Modification"));
  EXPECT_EQ(BaseUtilisateurs::GroupeUtilisateursCourant().Genre, 1);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerGroupeUtilisateursParNom("Consultation"));
  EXPECT_EQ(BaseUtilisateurs::GroupeUtilisateursCourant().Genre, 3);
  // A server profile and a user who administers it, added while the controller is stopped.
  const uint32_t IdentProfil = essai::AjouterAdministrateurCompta("DUP", "secret");
  Fermer();

  auto C = Demarrer("second.txt");

  // Presence over UDP: the controller asks the new peer for its host, then says it is there.
  const auto Presence = essai::DemanderPresenceUdp(
      Env.PortUdp, "KZ", GP_Client, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, 10000);
  ASSERT_EQ(Presence.size(), 2u) << C->Erreurs();
  EXPECT_EQ(Presence[0].Code, CM_DEMANDER_HOST);
  EXPECT_EQ(Presence[1].Code, CM_SIGNALER_PRESENCE);

  // The login sequence over TCP.
  essai::TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE-A"));
  const auto Host = A.Attendre(CM_ENVOYER_HOST, DelaiMs);
  ASSERT_TRUE(Host);
  ASSERT_EQ(Host->Donnees.size(), 361u);
  // The controller's host: byte 0 cleared, its TCP port, and the product's version 6.0.7.2.
  EXPECT_EQ(Host->Donnees[0], 0);
  EXPECT_EQ(Host->Donnees[83] | Host->Donnees[84] << 8, Env.PortTcp);
  EXPECT_EQ((std::vector<uint32_t>{U32(Host->Donnees, 341), U32(Host->Donnees, 345), U32(Host->Donnees, 349),
                                   U32(Host->Donnees, 353)}),
            (std::vector<uint32_t>{6, 0, 7, 2}));
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(A.Authentifier(), 0);
  EXPECT_TRUE(A.ReponseServeurValide());
  EXPECT_EQ(A.Login(IdentProfil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  // The directory: SPR, INV and DUP, one assignment, then the end order.
  const auto Annuaire = A.DemanderAnnuaire(DelaiMs);
  ASSERT_FALSE(Annuaire.empty());
  EXPECT_EQ(Annuaire.back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
  EXPECT_EQ(std::count_if(Annuaire.begin(), Annuaire.end(),
                          [](const TOrdreRecu& O) { return O.Code == CM_ENVOYER_UTILISATEUR; }),
            3);

  // An edit: the controller saves the directory before it answers.
  TOctets Code = {3, 'N', 'E', 'W'};
  A.Envoyer(CM_CREER_UTILISATEUR, Code);
  const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
  ASSERT_TRUE(Reponse);
  ASSERT_EQ(Reponse->Donnees.size(), 5u);
  EXPECT_EQ(Reponse->Donnees[0], 1);
  const uint32_t Nouveau = U32(Reponse->Donnees, 1);
  // The connection, the login and the edit are in the log.
  const std::string Journal = C->Erreurs();
  EXPECT_NE(Journal.find("[info] Connexion n\xc2\xb0"), std::string::npos) << Journal;
  EXPECT_NE(
      Journal.find(" : \"DUP\" connect\xc3\xa9 (\xc3\xa9tat 0, profil serveur " + std::to_string(IdentProfil) + ")."),
      std::string::npos)
      << Journal;
  EXPECT_NE(Journal.find("[notice] Annuaire : utilisateur \"NEW\" n\xc2\xb0" + std::to_string(Nouveau) +
                         " cr\xc3\xa9\xc3\xa9 par la connexion n\xc2\xb0"),
            std::string::npos)
      << Journal;

  // SIGTERM while a client is connected: a clean stop all the same.
  Arreter(*C);

  // The directory holds the new user; the connection settings were saved in both roots, dated.
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Ident, Nouveau);
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), std::to_string(Env.PortTcp));
    EXPECT_EQ(Env.LireParametre(Racine, "Port UDP Serveur"), std::to_string(Env.PortUdp));
    EXPECT_TRUE(Env.LireParametre(Racine, "Derniere Sauvegarde"));
  }
}

TEST_F(ControleurServant, APortInUseStopsTheServiceWithAReason) {
  // Another program holds the TCP port.
  const int Occupant = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Adresse{};
  Adresse.sin_family = AF_INET;
  Adresse.sin_port = htons(Env.PortTcp);
  Adresse.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(Occupant, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse), 0);
  ASSERT_EQ(::listen(Occupant, 1), 0);
  TControleur C({"-svc"}, Env.Environnement(), Env.Sortie("occupe.txt"));
  EXPECT_EQ(C.Attendre(), 1) << C.Erreurs();
  ::close(Occupant);
  EXPECT_NE(C.Erreurs().find("Impossible d'ouvrir le port TCP \"" + std::to_string(Env.PortTcp) + "\" ("),
            std::string::npos)
      << C.Erreurs();
  // It never said it was ready, nor that it stopped: it never served.
  EXPECT_EQ(Env.Notification.Recevoir(200), std::nullopt);
  EXPECT_EQ(C.Erreurs().find("arr\xc3\xaat\xc3\xa9"), std::string::npos) << C.Erreurs();
}

// Within the detection window of its start, a forged presence answer (a peer that asks for the
// controller's host, sends a controller's host record and signals its presence) from this machine
// stops nothing: the controller keeps serving.
TEST_F(ControleurServant, AForgedPresenceAnswerFromThisMachineStopsNothing) {
  auto C = Demarrer("usurpe.txt");
  const int S = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in Controleur{};
  Controleur.sin_family = AF_INET;
  Controleur.sin_port = htons(Env.PortUdp);
  Controleur.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (const auto& [Code, Donnees] : std::vector<std::pair<uint32_t, TOctets>>{
           {CM_DEMANDER_HOST, {}}, {CM_ENVOYER_HOST, TOctets(361, 0)}, {CM_SIGNALER_PRESENCE, {}}}) {
    const TOctets T = essai::Trame(Code, 0, 2, Donnees);
    ASSERT_EQ(::sendto(S, T.data(), T.size(), 0, reinterpret_cast<sockaddr*>(&Controleur), sizeof Controleur),
              static_cast<ssize_t>(T.size()));
  }
  ::close(S);
  // It still answers the programs looking for it (its UDP socket handled the forged datagrams before
  // this request), and takes connections.
  const auto Presence = essai::DemanderPresenceUdp(
      Env.PortUdp, "KZ", GP_Client, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, 10000);
  ASSERT_TRUE(C->EnVie()) << C->Erreurs();
  ASSERT_EQ(Presence.size(), 2u) << C->Erreurs();
  EXPECT_EQ(Presence[1].Code, CM_SIGNALER_PRESENCE);
  essai::TClientEssai A;
  EXPECT_TRUE(A.Connecter(Env.PortTcp));
  EXPECT_EQ(C->Erreurs().find("Un autre contr\xc3\xb4leur"), std::string::npos) << C->Erreurs();
  A.Fermer();
  Arreter(*C);
}

// "Activation UDP" at 0 in the store: the controller serves over TCP and never opens its UDP port, so
// nobody's presence request is answered; the stop saves the flag as it found it, which the next start
// reads back, and ends with 0. Its port is free once it is ready: a socket of this test binds it.
TEST_F(ControleurServant, UdpSetInactiveInTheStoreAnswersNoPresenceAndTheStopKeepsIt) {
  Env.EcrireParametreEntier("Activation UDP", 0);
  for (int Demarrage = 0; Demarrage < 2; ++Demarrage) {
    SCOPED_TRACE(Demarrage == 0 ? "as set by hand" : "as the stop saved it");
    auto C = Demarrer(Demarrage == 0 ? "sans-udp.txt" : "sans-udp-2.txt");
    essai::TClientEssai A;
    EXPECT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
    A.Fermer();
    const TDescripteur S(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in Adresse{};
    Adresse.sin_family = AF_INET;
    Adresse.sin_port = htons(Env.PortUdp);
    Adresse.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_EQ(::bind(S.Fd(), reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse), 0)
        << "the controller holds its UDP port: " << std::strerror(errno) << "\n"
        << C->Erreurs();
    Arreter(*C);
    EXPECT_EQ(C->Erreurs().find("ne les retrouvera pas"), std::string::npos) << C->Erreurs();
    EXPECT_EQ(Env.LireParametre(RR_Machine, "Activation UDP"), std::string(4, '\0'));
  }
}

// SIGTERM: every connected program is told that the server stops before its socket closes.
TEST_F(ControleurServant, StoppingTellsTheConnectedProgramsWhy) {
  auto C = Demarrer("arret.txt");
  essai::TClientEssai A, B;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(B.Connecter(Env.PortTcp)) << C->Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs));
  ASSERT_TRUE(C->Signaler(SIGTERM));
  EXPECT_EQ(Env.Notification.Recevoir(DelaiMs), "STOPPING=1");
  for (essai::TClientEssai* Client : {&A, &B}) {
    const auto Deconnexion = Client->Attendre(CM_DECONNEXION, DelaiMs);
    ASSERT_TRUE(Deconnexion) << C->Erreurs();
    ASSERT_EQ(Deconnexion->Donnees.size(), 16u);
    EXPECT_EQ(Deconnexion->Donnees[0], MDA_ArretFonctionServeur);
    // Then the end of the stream: nothing follows the order.
    EXPECT_TRUE(Client->AttendreQue([Client] { return Client->FinRecue(); }, DelaiMs));
    Client->Fermer();
  }
  EXPECT_EQ(C->Attendre(), 0) << C->Erreurs();
}

// "Delai Connexion Silencieuse" of 2 s: a connection that says nothing, and an authenticated one that
// leaves half a frame, are closed after it; a logged-in client that stays silent longer is kept. (Half
// a frame left by a connection that never completed one would be closed as the first, its delay
// counting from its acceptance.)
TEST_F(ControleurServant, ASilentConnectionIsClosedAfterTheConfiguredDelay) {
  {
    auto C = Demarrer("premier.txt");
    Arreter(*C);
  }
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  const uint32_t IdentProfil = essai::AjouterAdministrateurCompta("DUP", "secret");
  Fermer();
  Env.EcrireParametreEntier("Delai Connexion Silencieuse", 2);
  auto C = Demarrer("silence.txt");

  essai::TClientEssai Muet, Moitie, A;
  // The delay counts from the silent connections' start: A's login below may take long on a loaded
  // machine.
  const auto Debut = std::chrono::steady_clock::now();
  ASSERT_TRUE(Muet.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(Moitie.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(Moitie.AnnoncerHost(GP_Client, "POSTE-M"));
  ASSERT_EQ(Moitie.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(Moitie.Authentifier(), 0);
  Moitie.EnvoyerOctets({1, 2, 100, 0});  // part of a frame header, the rest never comes
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
  A.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE-A"));
  ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs));
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(A.Authentifier(), 0);
  EXPECT_EQ(A.Login(IdentProfil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  for (essai::TClientEssai* Client : {&Muet, &Moitie})
    EXPECT_TRUE(Client->AttendreQue([Client] { return Client->FinRecue(); }, 15000)) << C->Erreurs();
  EXPECT_GE(std::chrono::steady_clock::now() - Debut, std::chrono::milliseconds(1000));
  // The logged-in client has been silent longer than the delay by now, and is still served.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  A.Envoyer(CM_DEMANDER_INFOS_VERSION);
  const auto Version = A.Attendre(CM_ENVOYER_INFOS_VERSION, DelaiMs);
  ASSERT_TRUE(Version) << C->Erreurs();
  EXPECT_EQ(Version->Donnees.size(), 272u);
  EXPECT_FALSE(A.FinRecue());
  const std::string Journal = C->Erreurs();
  EXPECT_NE(Journal.find("aucune trame compl\xc3\xa8te avant l'authentification depuis 2 s."), std::string::npos)
      << Journal;
  EXPECT_NE(Journal.find("trame incompl\xc3\xa8te sans suite depuis 2 s."), std::string::npos) << Journal;
  for (essai::TClientEssai* Client : {&Muet, &Moitie, &A}) Client->Fermer();
  Arreter(*C);
}

// What a directory read tells of each user: code -> clear password ("" for an empty one).
std::map<std::string, std::string> MotsDePasseLus(const std::vector<TOrdreRecu>& Annuaire) {
  std::map<std::string, std::string> M;
  for (const TOrdreRecu& O : Annuaire) {
    if (O.Code != CM_ENVOYER_UTILISATEUR) continue;
    const TypeUtilisateurCrypte U = essai::UtilisateurRecu(O);
    M[TCustomCodage::Classe<TLogin>().Decoder(U.Code)] =
        U.MotDePasse.empty() ? std::string() : TCustomCodage::Classe<TMotDePasse>().Decoder(U.MotDePasse);
  }
  return M;
}

// "LOW", who is not a potential administrator, logs in as a web service, then as a workstation that
// announces a data server once logged in: either way it reads its own password and nobody else's, so
// the supervisor's account stays closed to it.
TEST_F(ControleurServant, APlainUserReadsNoPasswordButItsOwnWhateverKindItAnnounces) {
  {
    auto C = Demarrer("premier.txt");
    Arreter(*C);
  }
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeSuperviseur));
  TypeUtilisateur Spr = BaseUtilisateurs::UtilisateurCourant();
  Spr.MotDePasse = TMotDePasse("chef").Code();
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Spr));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(std::string("LOW"), false));
  TypeUtilisateur Low = BaseUtilisateurs::UtilisateurCourant();
  Low.MotDePasse = TMotDePasse("bas").Code();
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Low));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LOW"));
  ASSERT_EQ(BaseUtilisateurs::UtilisateurCourant().AdministrateurPotentiel, 0);
  Fermer();
  auto C = Demarrer("bas.txt");

  struct TCas {
    const char* Nom;
    uint8_t Genre;
    uint8_t GenreApres;  // announced once logged in; 0: nothing more
  } const Cas[] = {{"web service", GP_ServiceWeb, 0}, {"workstation, then a data server", GP_Client, GP_Serveur}};
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    essai::TClientEssai A;
    ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
    ASSERT_TRUE(A.AnnoncerHost(K.Genre, "POSTE-BAS"));
    ASSERT_EQ(A.Identifier("LOW", "bas", "", "", essai::CleConnexion("LOW", "bas", "", "")), 0);
    ASSERT_EQ(A.Authentifier(), 0);
    EXPECT_EQ(A.Login(0, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
    if (K.GenreApres) {
      A.Envoyer(CM_ENVOYER_HOST, essai::HostClient(K.GenreApres, "POSTE-BAS"));
      ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs)) << C->Erreurs();
    }
    const auto M = MotsDePasseLus(A.DemanderAnnuaire(DelaiMs));
    ASSERT_EQ(M.size(), 3u) << C->Erreurs();
    EXPECT_EQ(M.at("LOW"), "bas");
    EXPECT_EQ(M.at(CodeSuperviseur), "");
    EXPECT_EQ(M.at(CodeUtilisateurInterne), "");
    A.Fermer();
  }
  // What was read does not open the supervisor's account.
  essai::TClientEssai B;
  ASSERT_TRUE(B.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(B.AnnoncerHost(GP_Client, "POSTE-B"));
  EXPECT_EQ(B.Identifier(CodeSuperviseur, "", "", "", essai::CleConnexion(CodeSuperviseur, "", "", "")), 4);
  B.Fermer();
  Arreter(*C);
}

// A connection keeps what the user it logged in as may read, whoever bears that user's code later.
// "LOW", a plain user, stays logged in while an administrator deletes it, makes a new "LOW" (a potential
// administrator, as every creation is) and gives it a password: the old connection is told those
// changes as a plain user's connection is, without the password, and reads no password in the directory
// it asks for, so the supervisor's account stays closed to it.
TEST_F(ControleurServant, AConnectionWhoseUsersCodeIsReusedReadsNoPassword) {
  uint32_t IdentProfil = 0;
  ASSERT_NO_FATAL_FAILURE(PreparerDupLowLec(IdentProfil));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LOW"));
  const uint32_t Low = BaseUtilisateurs::UtilisateurCourant().Ident;
  Fermer();
  auto C = Demarrer("reprise.txt");

  const auto Connecter = [&](essai::TClientEssai& P, const std::string& Code, const std::string& MotDePasse,
                             uint32_t Profil) {
    ASSERT_TRUE(P.Connecter(Env.PortTcp)) << C->Erreurs();
    ASSERT_TRUE(P.AnnoncerHost(GP_Client, "POSTE-" + Code));
    ASSERT_EQ(P.Identifier(Code, MotDePasse, "", "", essai::CleConnexion(Code, MotDePasse, "", "")), 0);
    ASSERT_EQ(P.Authentifier(), 0);
    ASSERT_EQ(P.Login(Profil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  };
  essai::TClientEssai Ancienne, Temoin, Admin;
  ASSERT_NO_FATAL_FAILURE(Connecter(Ancienne, "LOW", "bas", 0));
  ASSERT_NO_FATAL_FAILURE(Connecter(Temoin, "LEC", "bas", 0));
  ASSERT_NO_FATAL_FAILURE(Connecter(Admin, "DUP", "secret", IdentProfil));
  // The edits, each answered done.
  const auto Editer = [&](uint32_t Ordre, const TOctets& Donnees) {
    Admin.Envoyer(Ordre, Donnees);
    const auto Reponse = Admin.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
    EXPECT_TRUE(Reponse && Reponse->Donnees.size() == 5 && Reponse->Donnees[0] == 1) << C->Erreurs();
    return Reponse && Reponse->Donnees.size() == 5 ? U32(Reponse->Donnees, 1) : 0;
  };
  Editer(CM_SUPPRIMER_UTILISATEUR, {uint8_t(Low), uint8_t(Low >> 8), uint8_t(Low >> 16), uint8_t(Low >> 24)});
  TypeUtilisateur Nouveau;
  Nouveau.Ident = Editer(CM_CREER_UTILISATEUR, {3, 'L', 'O', 'W'});
  ASSERT_NE(Nouveau.Ident, 0u);
  Nouveau.Code = TypeCodeUtilisateur("LOW");
  Nouveau.Login = "LOW";
  Nouveau.MotDePasse = TMotDePasse("neuf").Code();
  Nouveau.AdministrateurPotentiel = 1;
  TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
  S->Ecrire(ConvertirUtilisateurEnCrypte(Nouveau));
  const std::string Modification = S->Donnees();
  Editer(CM_MODIFIER_UTILISATEUR, TOctets(Modification.begin(), Modification.end()));

  // The three changes (deletion, creation, password), as each connection was told them.
  const auto Changements = [&](essai::TClientEssai& P) {
    std::vector<TOctets> Recus;
    for (int I = 0; I < 3; ++I)
      if (const auto O = P.Attendre(CM_MODIFICATION_BASE_UTILISATEURS, DelaiMs)) Recus.push_back(O->Donnees);
    EXPECT_EQ(Recus.size(), 3u) << C->Erreurs();
    return Recus;
  };
  const auto DuTemoin = Changements(Temoin);
  EXPECT_EQ(Changements(Ancienne), DuTemoin);
  // The administrator is told the password (its changes came before its answers).
  std::vector<TOctets> DeLAdmin;
  for (const TOrdreRecu& O : Admin.Historique())
    if (O.Code == CM_MODIFICATION_BASE_UTILISATEURS) DeLAdmin.push_back(O.Donnees);
  ASSERT_EQ(DeLAdmin.size(), 3u);
  EXPECT_NE(DeLAdmin.back(), DuTemoin.back());

  const auto Lu = MotsDePasseLus(Ancienne.DemanderAnnuaire(DelaiMs));
  ASSERT_EQ(Lu.size(), 5u) << C->Erreurs();
  EXPECT_EQ(Lu.at(CodeSuperviseur), "");
  EXPECT_EQ(Lu.at("LOW"), "");
  EXPECT_EQ(Lu.at("DUP"), "");
  essai::TClientEssai Superviseur;
  ASSERT_TRUE(Superviseur.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(Superviseur.AnnoncerHost(GP_Client, "POSTE-S"));
  const std::string MotDePasse = Lu.at(CodeSuperviseur);
  EXPECT_NE(Superviseur.Identifier(CodeSuperviseur, MotDePasse, "", "",
                                   essai::CleConnexion(CodeSuperviseur, MotDePasse, "", "")),
            0);
  // The new user's own connection reads every password.
  essai::TClientEssai Nouvelle;
  ASSERT_NO_FATAL_FAILURE(Connecter(Nouvelle, "LOW", "neuf", 0));
  EXPECT_EQ(MotsDePasseLus(Nouvelle.DemanderAnnuaire(DelaiMs)).at(CodeSuperviseur), "chef");
  for (essai::TClientEssai* P : {&Ancienne, &Temoin, &Admin, &Superviseur, &Nouvelle}) P->Fermer();
  Arreter(*C);
}

// An identification on a logged-in connection ends its login first. An administrator who identifies
// and authenticates again as "LOW", a plain user, reads nothing and edits nothing until it logs in
// again; logged in as LOW, it has LOW's rights: its creation and deletion are refused and it reads no
// password but LOW's own. The log ends the administrator's login before it names LOW's.
TEST_F(ControleurServant, AnIdentificationOnALoggedInConnectionEndsItsLoginFirst) {
  uint32_t IdentProfil = 0;
  ASSERT_NO_FATAL_FAILURE(PreparerDupLowLec(IdentProfil));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LEC"));
  const uint32_t Lec = BaseUtilisateurs::UtilisateurCourant().Ident;
  Fermer();
  auto C = Demarrer("reidentification.txt");

  essai::TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(A.AnnoncerHost(GP_Client, "POSTE-A"));
  ASSERT_EQ(A.Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(A.Authentifier(), 0);
  ASSERT_EQ(A.Login(IdentProfil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  ASSERT_EQ(A.Identifier("LOW", "bas", "", "", essai::CleConnexion("LOW", "bas", "", "")), 0) << C->Erreurs();
  ASSERT_EQ(A.Authentifier(), 0) << C->Erreurs();

  // A creation and a deletion, each answered (done or refused, in its order).
  const auto Editer = [&](uint32_t Ordre, const TOctets& Donnees) {
    A.Envoyer(Ordre, Donnees);
    const auto Reponse = A.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
    EXPECT_TRUE(Reponse && Reponse->Donnees.size() == 5) << C->Erreurs();
    return Reponse && Reponse->Donnees.size() == 5 && Reponse->Donnees[0] == 1;
  };
  const TOctets Creation = {3, 'N', 'E', 'W'};
  const TOctets Suppression = {uint8_t(Lec), uint8_t(Lec >> 8), uint8_t(Lec >> 16), uint8_t(Lec >> 24)};
  // Not logged in any more: the directory asked first is not sent, the edits are refused.
  A.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  EXPECT_FALSE(Editer(CM_CREER_UTILISATEUR, Creation));
  EXPECT_FALSE(Editer(CM_SUPPRIMER_UTILISATEUR, Suppression));
  EXPECT_TRUE(std::none_of(A.Historique().begin(), A.Historique().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_ENVOYER_UTILISATEUR; }));

  // Logged in again: as LOW, with LOW's rights.
  ASSERT_EQ(A.Login(0, 3), std::make_pair(uint8_t{0}, uint8_t{0})) << C->Erreurs();
  EXPECT_FALSE(Editer(CM_CREER_UTILISATEUR, Creation));
  EXPECT_FALSE(Editer(CM_SUPPRIMER_UTILISATEUR, Suppression));
  const auto Lu = MotsDePasseLus(A.DemanderAnnuaire(DelaiMs));
  ASSERT_EQ(Lu.size(), 5u) << C->Erreurs();
  EXPECT_EQ(Lu.at(CodeSuperviseur), "");
  EXPECT_EQ(Lu.at("DUP"), "");
  EXPECT_EQ(Lu.at("LEC"), "");
  EXPECT_EQ(Lu.at("LOW"), "bas");
  A.Fermer();
  Arreter(*C);

  const std::string Journal = C->Erreurs();
  const std::string E = "\xc3\xa9";  // the log is UTF-8
  const std::size_t Fin = Journal.find(" : \"DUP\" d" + E + "connect" + E + " (nouvelle identification).");
  const std::size_t Low = Journal.find(" : \"LOW\" connect" + E + " (" + E + "tat 0, profil serveur 0).");
  EXPECT_NE(Fin, std::string::npos) << Journal;
  EXPECT_NE(Low, std::string::npos) << Journal;
  EXPECT_LT(Fin, Low) << Journal;
  EXPECT_EQ(Journal.find("Annuaire : utilisateur"), std::string::npos) << Journal;
  // The directory as it was.
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateur(Lec));
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));
}

// A login is only for the user the connection's latest identification found, and the log names the
// user whose rights act. A data server identified through the internal account with DUP's code and
// password deletes LOW, makes a new "LOW" (a potential administrator) and gives it a password: the
// lines name DUP. LOW's connection, still logged in, asks one more login: refused, it reads nothing and
// edits nothing. LEC's connection fails an identification, LEC's password is changed, and it answers
// the failure's challenge under LEC's key: the challenge is not readable with it, the authentication
// and the login are refused. A web service identified as DUP and refused in mode 7 is logged as DUP.
TEST_F(ControleurServant, ALoginIsOnlyForTheIdentifiedUserAndTheLogNamesWhoseRightsAct) {
  uint32_t IdentProfil = 0;
  ASSERT_NO_FATAL_FAILURE(PreparerDupLowLec(IdentProfil));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LOW"));
  const uint32_t Low = BaseUtilisateurs::UtilisateurCourant().Ident;
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LEC"));
  const uint32_t Lec = BaseUtilisateurs::UtilisateurCourant().Ident;
  Fermer();
  auto C = Demarrer("identite.txt");

  const auto Prouver = [&](essai::TClientEssai& P, uint8_t Genre, const std::string& Code1, const std::string& Code2,
                           const std::string& MotDePasse, const std::string& Source = "127.0.0.1") {
    ASSERT_TRUE(P.Connecter(Env.PortTcp, Source)) << C->Erreurs();
    ASSERT_TRUE(P.AnnoncerHost(Genre, "POSTE-" + Code1));
    const bool Interne = Code1 == CodeUtilisateurInterne;
    ASSERT_EQ(P.Identifier(Code1, Interne ? "" : MotDePasse, Code2, Interne ? MotDePasse : "",
                           Interne ? essai::CleConnexion(Code1, "", Code2, MotDePasse)
                                   : essai::CleConnexion(Code1, MotDePasse, "", "")),
              0)
        << C->Erreurs();
    ASSERT_EQ(P.Authentifier(), 0) << C->Erreurs();
  };
  essai::TClientEssai Ancienne, Lecteur, Serveur, Web;
  ASSERT_NO_FATAL_FAILURE(Prouver(Ancienne, GP_Client, "LOW", "", "bas"));
  ASSERT_EQ(Ancienne.Login(0, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  ASSERT_NO_FATAL_FAILURE(Prouver(Lecteur, GP_Client, "LEC", "", "bas"));
  ASSERT_EQ(Lecteur.Login(0, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  ASSERT_NO_FATAL_FAILURE(Prouver(Serveur, GP_Serveur, CodeUtilisateurInterne, "DUP", "secret"));
  ASSERT_EQ(Serveur.Login(0, 7), std::make_pair(uint8_t{0}, uint8_t{0}));

  // Each edit answered done.
  const auto Editer = [&](uint32_t Ordre, const TOctets& Donnees) {
    Serveur.Envoyer(Ordre, Donnees);
    const auto Reponse = Serveur.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
    EXPECT_TRUE(Reponse && Reponse->Donnees.size() == 5 && Reponse->Donnees[0] == 1) << C->Erreurs();
    return Reponse && Reponse->Donnees.size() == 5 ? U32(Reponse->Donnees, 1) : 0;
  };
  const auto Modifier = [&](uint32_t Ident, const std::string& Code, const std::string& MotDePasse,
                            uint8_t AdministrateurPotentiel) {
    TypeUtilisateur U;
    U.Ident = Ident;
    U.Code = TypeCodeUtilisateur(Code);
    U.Login = Code;
    U.MotDePasse = TMotDePasse(MotDePasse).Code();
    U.AdministrateurPotentiel = AdministrateurPotentiel;
    TPtr<TSerializationTypeUtilisateurCrypte> S(Create<TSerializationTypeUtilisateurCrypte>());
    S->Ecrire(ConvertirUtilisateurEnCrypte(U));
    const std::string Octets = S->Donnees();
    Editer(CM_MODIFIER_UTILISATEUR, TOctets(Octets.begin(), Octets.end()));
  };
  Editer(CM_SUPPRIMER_UTILISATEUR, {uint8_t(Low), uint8_t(Low >> 8), uint8_t(Low >> 16), uint8_t(Low >> 24)});
  const uint32_t Nouveau = Editer(CM_CREER_UTILISATEUR, {3, 'L', 'O', 'W'});
  ASSERT_NE(Nouveau, 0u);
  Modifier(Nouveau, "LOW", "neuf", 1);

  // LOW's connection asks one more login: refused; the directory it asks next is not sent, its edit is
  // refused.
  EXPECT_EQ(Ancienne.Login(0, 3), std::make_pair(uint8_t{6}, uint8_t{LoginInconnu})) << C->Erreurs();
  Ancienne.Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  Ancienne.Envoyer(CM_CREER_UTILISATEUR, {3, 'N', 'E', 'W'});
  const auto Refus = Ancienne.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
  ASSERT_TRUE(Refus) << C->Erreurs();
  EXPECT_EQ(Refus->Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_TRUE(std::none_of(Ancienne.Historique().begin(), Ancienne.Historique().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_ENVOYER_UTILISATEUR; }));

  // LEC's connection fails an identification (a key of nobody's), keeping LEC's key and mask; LEC's
  // password changes; its authentication under LEC's key is refused, and so is its login.
  const std::string Faux = essai::CleIdentification("LEC", "faux", "", "");
  const essai::TBloc M = essai::Masque(Faux, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Lecteur.IdentifierAvec(essai::Envelopper(TOctets(M.begin(), M.end()), Faux, false, {})), 4);
  EXPECT_FALSE(Lecteur.DefiRecu());
  Modifier(Lec, "LEC", "autre", 0);
  EXPECT_EQ(Lecteur.Authentifier(), 3) << C->Erreurs();
  EXPECT_EQ(Lecteur.Login(0, 3), std::make_pair(uint8_t{6}, uint8_t{MotDePasseIncorrect})) << C->Erreurs();

  // The failed identification and the two requests out of order that followed it cost 300 points: at
  // this level, 127.0.0.1 is banned. A web service identified as DUP, from another address, asks a
  // program's access.
  ASSERT_TRUE(C->AttendreTexte("Liste noire : adresse 127.0.0.1 bannie")) << C->Erreurs();
  ASSERT_NO_FATAL_FAILURE(Prouver(Web, GP_ServiceWeb, "DUP", "", "secret", "127.0.0.2"));
  EXPECT_EQ(Web.Login(0, 7), std::make_pair(uint8_t{6}, uint8_t{LoginInconnu}));
  for (essai::TClientEssai* P : {&Ancienne, &Lecteur, &Serveur, &Web}) P->Fermer();
  Arreter(*C);

  const std::string Journal = C->Erreurs();
  const std::string E = "\xc3\xa9", N = "n\xc2\xb0";  // the log is UTF-8
  const auto Connexion = [&](const essai::TClientEssai& P) { return "Connexion " + N + std::to_string(P.Numero()); };
  const std::string ParServeur = " par la connexion " + N + std::to_string(Serveur.Numero()) + " (\"DUP\", 127.0.0.1).";
  for (const std::string& Ligne :
       {"Annuaire : utilisateur \"LOW\" " + N + std::to_string(Low) + " supprim" + E + ParServeur,
        "Annuaire : utilisateur \"LOW\" " + N + std::to_string(Nouveau) + " cr" + E + E + ParServeur,
        "Annuaire : utilisateur \"LOW\" " + N + std::to_string(Nouveau) + " modifi" + E + ParServeur,
        "Annuaire : utilisateur \"LEC\" " + N + std::to_string(Lec) + " modifi" + E + ParServeur,
        Connexion(Ancienne) + " de 127.0.0.1 : login de \"LOW\" refus" + E + " (" + E +
            "tat 6, refus 4 : login inconnu, code attribu" + E +
            " \xc3\xa0 un autre utilisateur depuis "
            "l'identification).",
        Connexion(Lecteur) + " de 127.0.0.1 : login refus" + E + ", aucun utilisateur identifi" + E + " (",
        Connexion(Web) + " de 127.0.0.2 : login de \"DUP\" refus" + E + " (" + E + "tat 6, refus 4 : login inconnu)."})
    EXPECT_NE(Journal.find(Ligne), std::string::npos) << Ligne << "\n" << Journal;
  EXPECT_EQ(Journal.find("(\"INV\", "), std::string::npos) << Journal;
  // The directory as the data server left it: the new LOW, LEC's new password.
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateur(Low));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("LOW"));
  EXPECT_EQ(BaseUtilisateurs::UtilisateurCourant().Ident, Nouveau);
}

// A frame of more than 4,096 bytes in the same write as a successful identification, behind it, is
// read as the identified connection's: answered (a request, refused before the authentication), not
// dropped as damaged; the connection goes on with its login.
TEST_F(ControleurServant, ALargeFrameInTheIdentificationsWriteIsReadAsTheIdentifiedConnections) {
  {
    auto C = Demarrer("premier.txt");
    Arreter(*C);
  }
  ASSERT_NO_FATAL_FAILURE(Ouvrir());
  const uint32_t IdentProfil = essai::AjouterAdministrateurCompta("DUP", "secret");
  Fermer();
  auto C = Demarrer("grande.txt");
  essai::TClientEssai A;
  ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C->Erreurs();
  ASSERT_TRUE(A.AnnoncerHost(GP_Client, "POSTE-A"));
  // CM_ENVOYER_REQUETE (docs/protocol.md): 6,000 random bytes of request data, which do not deflate.
  TOctets Requete = {0, 0, 0x34, 0x12, 0, 0};
  for (int I = 0; I < 4; ++I) Requete.push_back(static_cast<uint8_t>(A.Numero() >> (8 * I)));
  Requete.push_back(2);
  for (const uint32_t V : {0u, 6000u})
    for (int I = 0; I < 4; ++I) Requete.push_back(static_cast<uint8_t>(V >> (8 * I)));
  std::mt19937 Alea(749);
  for (int I = 0; I < 6000; ++I) Requete.push_back(static_cast<uint8_t>(Alea()));
  const TOctets Grande = essai::Trame(CM_ENVOYER_REQUETE, A.Numero(), 2, Requete);
  ASSERT_GT(Grande.size(), 6u + 4096u);
  A.EnvoyerIdentification("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", ""), Grande);
  ASSERT_EQ(A.RecevoirIdentification(), 0) << C->Erreurs();
  const auto Reponse = A.Attendre(CM_REPONDRE_REQUETE, DelaiMs);
  ASSERT_TRUE(Reponse) << C->Erreurs();
  EXPECT_EQ(Reponse->Donnees, TOctets{0});
  ASSERT_EQ(A.Authentifier(), 0) << C->Erreurs();
  EXPECT_EQ(A.Login(IdentProfil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  A.Fermer();
  Arreter(*C);
}

}  // namespace
}  // namespace kz
