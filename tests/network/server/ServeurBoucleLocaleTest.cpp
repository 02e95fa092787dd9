// The controller's server component over real sockets on 127.0.0.1 and the program's event loop, seen
// from the test client written from docs/protocol.md: presence, connection, host record, the login
// sequence, the directory, an edit broadcast to another client before its answer, a refused edit and
// the logout.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "framework/Login.h"
#include "network/server/AideServeur.h"
#include "network/transport/ConnexionsBoucle.h"
#include "network/transport/TableOrdres.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/BouclesReseau.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/Octets.h"

namespace kz {
namespace {

using namespace essai_serveur;
using essai::TClientEssai;
using essai::TOrdreRecu;

// The server on the program's event loop. With network loops (AvecBoucles), two of them, every
// connection handed to them at its accept (and given back), and every identification's scan handed to
// them (the thresholds are lowered).
class TServeurEssai : public TAnnuaireServeur {
 protected:
  virtual bool AvecBoucles() const = 0;
  void SetUp() override {
    TAnnuaireServeur::SetUp();
    Boucle = CreerBoucleEvenementsSysteme();
    FInstallationBoucle.emplace(Boucle.get());
    FBoucles = NombreBouclesReseau();
    if (AvecBoucles()) {
      DefinirNombreBouclesReseau(2);
      TVmServeur::DefinirSeuilsScanBoucle(0, 0, 0);
      TVmServeur::DefinirConnexionsSurBoucles(true);
    }
  }
  void TearDown() override {
    Liberer();
    Serveur.reset();
    FInstallationBoucle.reset();
    Boucle.reset();
    TVmServeur::DefinirSeuilsScanBoucle(TVmServeur::CandidatsScanBoucle, TVmServeur::PretsScanBoucle);
    TVmServeur::DefinirConnexionsSurBoucles(TVmServeur::ConnexionsSurBouclesParDefaut);
    DefinirNombreBouclesReseau(FBoucles);
    TAnnuaireServeur::TearDown();
  }
  void Demarrer() {
    Serveur.reset(Create<TVmServeurControleur>());
    Serveur->SetNomApplication("KZ");
    Serveur->BlackListe().Reglages().LimiteAdresse = 1000000;
    Serveur->CommunicationTcp()->SetAdresseLiaison("127.0.0.1");
    Serveur->CommunicationUdp()->SetAdresseLiaison("127.0.0.1");
    PortUdp = essai::PortLibre(SOCK_DGRAM);
    Serveur->SetPortUdpServeur(std::to_string(PortUdp));
    Serveur->SetPortTcpServeur("0");
    Serveur->Activer();
    ASSERT_TRUE(Serveur->CommunicationUdp()->Active());
    ASSERT_TRUE(Serveur->EstActifTcp());
    PortTcp = Serveur->CommunicationTcp()->PortEcoute();
  }
  // Runs the loop for a moment: what the sockets have is handled.
  void Pomper() {
    bool Fini = false;
    const auto Minuterie = Boucle->DemarrerMinuterie(2, false, [&] { Fini = true; });
    Boucle->ExecuterJusqua([&] { return Fini; });
    Boucle->Arreter(Minuterie);
  }
  std::unique_ptr<TClientEssai> Client() {
    return std::make_unique<TClientEssai>([this] { Pomper(); });
  }
  // The server profile "Compta", DUP its administrator, LEC a user without rights; then the server
  // starts. Answers the profile.
  uint32_t DemarrerAvecDupEtLec() {
    const uint32_t Profil = AjouterProfilServeur("Compta", "50001");
    const uint32_t Dup = AjouterUtilisateur("DUP", "secret");
    Affecter(Dup, GroupeAdministration, Profil);
    AjouterUtilisateur("LEC", "lecture", 0);
    Demarrer();
    return Profil;
  }

  // Holds both network loops until Liberer: a scan handed to them waits. Returns once both are held
  // (a loop waiting for events when the hold is posted may first serve the descriptors that wait
  // returns with it).
  void Retenir() {
    TBouclesReseau* Boucles = BouclesReseauCourantes();
    ASSERT_NE(Boucles, nullptr);
    for (std::size_t I = 0; I < Boucles->Taille(); ++I)
      (*Boucles)[I].Poster([this] {
        std::unique_lock<std::mutex> Garde(FVerrou);
        ++FRetenues;
        FLibere.notify_all();
        FLibere.wait(Garde, [this] { return FLiberees; });
      });
    std::unique_lock<std::mutex> Garde(FVerrou);
    ASSERT_TRUE(FLibere.wait_for(Garde, std::chrono::seconds(5), [&] { return FRetenues == Boucles->Taille(); }));
  }
  void Liberer() {
    {
      const std::lock_guard<std::mutex> Garde(FVerrou);
      FLiberees = true;
    }
    FLibere.notify_all();
  }
  // Pumps until Condition holds, five seconds at most.
  bool PomperJusqua(const std::function<bool()>& Condition) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Condition() && std::chrono::steady_clock::now() < Fin) Pomper();
    return Condition();
  }
  std::size_t Suspendues() { return Serveur->CommunicationTcp()->LecturesSuspendues(); }
  // The connections the network loops keep, counted on each loop (which must not be held).
  std::size_t ConnexionsSurBoucles() {
    TBouclesReseau* Boucles = BouclesReseauCourantes();
    std::size_t Total = 0;
    for (std::size_t I = 0; I < Boucles->Taille(); ++I) {
      std::mutex Verrou;
      std::condition_variable Fait;
      std::optional<std::size_t> Nombre;
      (*Boucles)[I].Poster([&] {
        const std::lock_guard<std::mutex> Garde(Verrou);
        Nombre = TConnexionsBoucle::DuThread().Nombre();
        Fait.notify_all();
      });
      std::unique_lock<std::mutex> Garde(Verrou);
      EXPECT_TRUE(Fait.wait_for(Garde, std::chrono::seconds(5), [&] { return Nombre.has_value(); }));
      Total += Nombre.value_or(0);
    }
    return Total;
  }
  // A client connected (its number received), which its loop keeps.
  void ConnecteSurBoucle(std::unique_ptr<TClientEssai>& C) {
    C = Client();
    ASSERT_TRUE(C->Connecter(PortTcp));
    ASSERT_EQ(ConnexionsSurBoucles(), 1u);
  }
  // A workstation connected, its host record served on its loop, which keeps it.
  void PosteSurBoucle(std::unique_ptr<TClientEssai>& C) {
    ASSERT_NO_FATAL_FAILURE(ConnecteSurBoucle(C));
    ASSERT_TRUE(C->AnnoncerHost(GP_Client, "POSTE-A"));
    ASSERT_EQ(ConnexionsSurBoucles(), 1u);
  }
  // A client of that kind connected, its host record served on its loop, which keeps it; the client
  // does not run the main loop while it waits.
  void SurBoucleSansPompe(std::unique_ptr<TClientEssai>& C, uint8_t Genre) {
    C = std::make_unique<TClientEssai>();
    const std::size_t Avant = Serveur->CommunicationTcp()->NombreClients();
    ASSERT_TRUE(C->Ouvrir(PortTcp));
    ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == Avant + 1; }));
    ASSERT_TRUE(C->RecevoirNumero());
    ASSERT_TRUE(C->AnnoncerHost(Genre, "POSTE-A"));
  }
  // Waits, without pumping the main loop, until the loops keep no connection: one given back is not
  // taken up yet.
  void AttendreRendueSansPomper() {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ConnexionsSurBoucles() != 0 && std::chrono::steady_clock::now() < Fin) std::this_thread::yield();
    ASSERT_EQ(ConnexionsSurBoucles(), 0u);
  }
  // Sends a write that has the client's address banned: the orders it is answered, up to the ban's
  // notice (mode 7), which comes last and is left out, once the connection ended.
  static std::vector<TOrdreRecu> EnvoyerJusquAuBan(TClientEssai& C, const TOctets& Octets) {
    const std::size_t Avant = C.Historique().size();
    C.EnvoyerOctets(Octets);
    const auto Fin = C.Attendre(CM_DECONNEXION);
    EXPECT_TRUE(Fin);
    if (!Fin) return {};
    EXPECT_EQ(Fin->Donnees.at(0), MDA_AdresseIpBlacklistee);
    EXPECT_TRUE(C.AttendreQue([&] { return C.FinRecue(); }));
    EXPECT_EQ(C.Historique().back().Code, CM_DECONNEXION) << "nothing is answered after the ban's notice";
    return {C.Historique().begin() + static_cast<std::ptrdiff_t>(Avant), C.Historique().end() - 1};
  }
  // Pumps until the loops keep that many connections.
  bool PomperJusquaSurBoucles(std::size_t Nombre) {
    return PomperJusqua([&] { return ConnexionsSurBoucles() == Nombre; });
  }
  // A workstation connected, its host record sent (before Retenir: its connection goes through a
  // loop), and served on the main loop from then on.
  void PosteConnecte(std::unique_ptr<TClientEssai>& C, const std::string& Poste) {
    C = Client();
    ASSERT_TRUE(C->Connecter(PortTcp));
    ASSERT_TRUE(C->AnnoncerHost(GP_Client, Poste));
    ASSERT_NO_FATAL_FAILURE(RamenerSurPrincipale(*C));
  }
  // Its loop serves the host exchange: the first order it does not serve gives it back.
  void RamenerSurPrincipale(TClientEssai& C) {
    C.Envoyer(CM_DEMANDER_HOST);
    ASSERT_TRUE(C.Attendre(CM_ENVOYER_HOST));
  }
  // Its identification as DUP with that password, which waits on its loop (Retenir first).
  void IdentificationRetenue(std::unique_ptr<TClientEssai>& C) {
    const std::size_t Avant = Suspendues();
    C->EnvoyerIdentification("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", ""));
    ASSERT_TRUE(PomperJusqua([&] { return Suspendues() == Avant + 1; }));
  }

  // The server started with DUP, both loops held, and a connection made and served on the main loop
  // while its socket waits on its loop.
  void ConnexionRetenue(std::unique_ptr<TClientEssai>& C) {
    AjouterUtilisateur("DUP", "secret");
    ASSERT_NO_FATAL_FAILURE(Demarrer());
    ASSERT_NO_FATAL_FAILURE(Retenir());
    C = Client();
    ASSERT_TRUE(C->Ouvrir(PortTcp));
    ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == 1; }));
  }

  std::unique_ptr<IBoucleEvenements> Boucle;
  TPtr<TVmServeurControleur> Serveur;
  uint16_t PortUdp = 0, PortTcp = 0;

 private:
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::size_t FBoucles = 0;
  std::mutex FVerrou;
  std::condition_variable FLibere;
  bool FLiberees = false;
  std::size_t FRetenues = 0;
};

// Each test runs on the main loop alone, then with the scans on network loops.
class ServeurBoucleLocale : public TServeurEssai, public ::testing::WithParamInterface<bool> {
 protected:
  bool AvecBoucles() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(SansEtAvecBoucles, ServeurBoucleLocale, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "BouclesReseau" : "BoucleSeule");
                         });

// The cases of the scans on the network loops alone.
class ServeurBouclesReseau : public TServeurEssai {
 protected:
  bool AvecBoucles() const override { return true; }
};

std::vector<uint32_t> Codes(const std::vector<TOrdreRecu>& Ordres) {
  std::vector<uint32_t> C;
  for (const auto& O : Ordres) C.push_back(O.Code);
  return C;
}

TEST_P(ServeurBoucleLocale, ALoginSessionFromPresenceToLogout) {
  uint32_t Profil = 0;
  ASSERT_NO_FATAL_FAILURE(Profil = DemarrerAvecDupEtLec());

  // Presence over UDP: the controller asks the new peer for its host, then says it is there.
  const auto Presence = essai::DemanderPresenceUdp(PortUdp, "KZ", GP_Client, [this] { Pomper(); });
  EXPECT_EQ(Codes(Presence), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));

  // Connection, number, host record.
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  EXPECT_EQ(A->Numero(), 1u);
  A->Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "POSTE-A"));
  const auto Host = A->Attendre(CM_ENVOYER_HOST);
  ASSERT_TRUE(Host);
  ASSERT_EQ(Host->Donnees.size(), 361u);
  EXPECT_EQ(Host->Donnees[83] | Host->Donnees[84] << 8, PortTcp);

  // Identification: the answer's challenge deciphers (MD5 checked) with the connection key.
  ASSERT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  EXPECT_TRUE(A->DefiRecu());
  // Authentication: the answer block proves the server saw the mask; from now on frames are mode 2.
  ASSERT_EQ(A->Authentifier(), 0);
  EXPECT_TRUE(A->ReponseServeurValide());
  EXPECT_TRUE(A->Chiffre());
  EXPECT_EQ(A->Login(Profil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  // The directory: user profiles, users, assignments, then the end order.
  const auto Annuaire = A->DemanderAnnuaire();
  ASSERT_FALSE(Annuaire.empty());
  EXPECT_EQ(Annuaire.back().Code, CM_FIN_ENVOI_BASE_UTILISATEURS);
  const auto Compter = [&](uint32_t Code) {
    return std::count_if(Annuaire.begin(), Annuaire.end(), [Code](const TOrdreRecu& O) { return O.Code == Code; });
  };
  EXPECT_EQ(Compter(CM_ENVOYER_UTILISATEUR), 4);  // SPR, INV, DUP, LEC
  EXPECT_EQ(Compter(CM_ENVOYER_AFFECTATION_UTIL), 1);
  EXPECT_GE(Compter(CM_ENVOYER_PROFIL_UTIL), 1);
  // Each table whole, in that order.
  const auto Rang = [](uint32_t Code) {
    return Code == CM_ENVOYER_PROFIL_UTIL        ? 0
           : Code == CM_ENVOYER_UTILISATEUR      ? 1
           : Code == CM_ENVOYER_AFFECTATION_UTIL ? 2
                                                 : 3;
  };
  EXPECT_TRUE(std::is_sorted(Annuaire.begin(), Annuaire.end(),
                             [&](const TOrdreRecu& X, const TOrdreRecu& Y) { return Rang(X.Code) < Rang(Y.Code); }));

  // A second client, logged in without administrator rights.
  auto B = Client();
  ASSERT_TRUE(B->Connecter(PortTcp));
  ASSERT_TRUE(B->AnnoncerHost(GP_Client, "POSTE-B"));
  ASSERT_EQ(B->Identifier("LEC", "lecture", "", "", essai::CleConnexion("LEC", "lecture", "", "")), 0);
  ASSERT_EQ(B->Authentifier(), 0);
  EXPECT_EQ(B->Login(0, 3), std::make_pair(uint8_t{0}, uint8_t{0}));

  // A creates a user: the broadcast goes to every logged-in client before A's answer.
  A->Envoyer(CM_CREER_UTILISATEUR, Court(3, "NEW"));
  const auto Reponse = A->Attendre(CM_REPONSE_MODIFICATION_BASE);
  ASSERT_TRUE(Reponse);
  ASSERT_EQ(Reponse->Donnees.size(), 5u);
  EXPECT_EQ(Reponse->Donnees[0], 1);
  const uint32_t Nouveau = LireU32A(Reponse->Donnees, 1);
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));
  EXPECT_EQ(Nouveau, BaseUtilisateurs::UtilisateurCourant().Ident);
  const auto& HA = A->Historique();
  const auto DiffusionA = std::find_if(HA.begin(), HA.end(),
                                       [](const TOrdreRecu& O) { return O.Code == CM_MODIFICATION_BASE_UTILISATEURS; });
  const auto ReponseA =
      std::find_if(HA.begin(), HA.end(), [](const TOrdreRecu& O) { return O.Code == CM_REPONSE_MODIFICATION_BASE; });
  ASSERT_NE(DiffusionA, HA.end());
  EXPECT_LT(DiffusionA, ReponseA);
  const auto DiffusionB = B->Attendre(CM_MODIFICATION_BASE_UTILISATEURS);
  ASSERT_TRUE(DiffusionB);
  EXPECT_EQ(DiffusionB->Genre, GenreDestinataireLogues);
  ASSERT_GE(DiffusionB->Donnees.size(), 9u);
  EXPECT_EQ(DiffusionB->Donnees[0], GM_Creation);
  EXPECT_EQ(LireU32A(DiffusionB->Donnees, 1), uint32_t{CMB_Utilisateur});
  EXPECT_EQ(LireU32A(DiffusionB->Donnees, 5), Nouveau);
  // The user in clear texts: Ident, then Nom, Code, Login as i32-length strings.
  EXPECT_EQ(LireU32A(DiffusionB->Donnees, 9), Nouveau);

  // B has no administrator rights: refused, nothing broadcast.
  B->Envoyer(CM_SUPPRIMER_UTILISATEUR, U32(Nouveau));
  const auto RefusB = B->Attendre(CM_REPONSE_MODIFICATION_BASE);
  ASSERT_TRUE(RefusB);
  EXPECT_EQ(RefusB->Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_TRUE(BaseUtilisateurs::SelectionnerUtilisateurParCode("NEW"));

  // A third client that never logged in: refused as well.
  auto C = Client();
  ASSERT_TRUE(C->Connecter(PortTcp));
  ASSERT_TRUE(C->AnnoncerHost(GP_Client, "POSTE-C"));
  C->Envoyer(CM_CREER_UTILISATEUR, Court(3, "PIR"));
  const auto RefusC = C->Attendre(CM_REPONSE_MODIFICATION_BASE);
  ASSERT_TRUE(RefusC);
  EXPECT_EQ(RefusC->Donnees, (TOctets{0, 0, 0, 0, 0}));
  EXPECT_FALSE(BaseUtilisateurs::SelectionnerUtilisateurParCode("PIR"));
  // And it was sent no broadcast: it is not logged in.
  EXPECT_TRUE(std::none_of(C->Historique().begin(), C->Historique().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_MODIFICATION_BASE_UTILISATEURS; }));

  // Logout: back to clear frames, no longer logged in, the directory refused.
  A->Logout();
  ASSERT_TRUE(A->AttendreQue([&] {
    const TClientTcp* Lu = Serveur->CommunicationTcp()->Client(A->Numero());
    return Lu && !Lu->Valeurs().EstLogue();
  }));
  A->Envoyer(CM_DEMANDER_INFOS_VERSION);
  EXPECT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
  A->Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  A->Envoyer(CM_DEMANDER_INFOS_VERSION);
  ASSERT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
  EXPECT_TRUE(std::none_of(A->Recus().begin(), A->Recus().end(),
                           [](const TOrdreRecu& O) { return O.Code == CM_ENVOYER_UTILISATEUR; }));
}

// A user created while the directory is being sent (its request and the creation in one read, and
// another client's dump in the same turn): whoever receives the dump receives the change after the
// dump's records when the dump does not hold the new user, before them when it does.
TEST_P(ServeurBoucleLocale, ADirectoryChangeMadeDuringADumpComesAfterTheDumpsRecords) {
  const uint32_t Profil = AjouterProfilServeur("Compta", "50001");
  const uint32_t Dup = AjouterUtilisateur("DUP", "secret");
  Affecter(Dup, GroupeAdministration, Profil);
  const uint32_t Mar = AjouterUtilisateur("MAR", "autre");
  Affecter(Mar, GroupeAdministration, Profil);
  // Enough records for the dump to be built in several pieces.
  const char* Chiffres = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int I = 0; I < 400; ++I) AjouterUtilisateur(std::string{'Q', Chiffres[I / 36], Chiffres[I % 36]}, "");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  auto A = Client();
  auto B = Client();
  const auto Loguer = [&](TClientEssai& C, const std::string& Code, const std::string& MotDePasse) {
    ASSERT_TRUE(C.Connecter(PortTcp));
    ASSERT_TRUE(C.AnnoncerHost(GP_Client, "POSTE-" + Code));
    ASSERT_EQ(C.Identifier(Code, MotDePasse, "", "", essai::CleConnexion(Code, MotDePasse, "", "")), 0);
    ASSERT_EQ(C.Authentifier(), 0);
    ASSERT_EQ(C.Login(Profil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  };
  ASSERT_NO_FATAL_FAILURE(Loguer(*A, "DUP", "secret"));
  ASSERT_NO_FATAL_FAILURE(Loguer(*B, "MAR", "autre"));
  const std::size_t DebutA = A->Historique().size(), DebutB = B->Historique().size();
  B->Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  A->Envoyer(CM_DEMANDER_INFOS_UTILISATEURS);
  A->Envoyer(CM_CREER_UTILISATEUR, Court(3, "NEW"));
  ASSERT_TRUE(A->Attendre(CM_REPONSE_MODIFICATION_BASE));
  ASSERT_TRUE(B->AttendreQue([&] {
    const auto& H = B->Historique();
    const auto Vu = [&](uint32_t Code) {
      return std::any_of(H.begin() + static_cast<std::ptrdiff_t>(DebutB), H.end(),
                         [Code](const TOrdreRecu& O) { return O.Code == Code; });
    };
    return Vu(CM_FIN_ENVOI_BASE_UTILISATEURS) && Vu(CM_MODIFICATION_BASE_UTILISATEURS);
  }));
  const auto Verifier = [](const std::vector<TOrdreRecu>& H, std::size_t Debut, bool ChangementApres) {
    std::ptrdiff_t Premier = -1, Fin = -1, Changement = -1;
    bool NouveauDansLeVidage = false;
    for (std::size_t I = Debut; I < H.size(); ++I) {
      const auto N = static_cast<std::ptrdiff_t>(I);
      const uint32_t Code = H[I].Code;
      if ((Code == CM_ENVOYER_PROFIL_UTIL || Code == CM_ENVOYER_UTILISATEUR || Code == CM_ENVOYER_AFFECTATION_UTIL) &&
          Premier < 0)
        Premier = N;
      // The code is read from the record: its scrambled bytes may hold any three letters.
      if (Code == CM_ENVOYER_UTILISATEUR && Fin < 0 && LoginClair(UtilisateurEnvoye(H[I].Donnees).Code) == "NEW")
        NouveauDansLeVidage = true;
      if (Code == CM_FIN_ENVOI_BASE_UTILISATEURS && Fin < 0) Fin = N;
      if (Code == CM_MODIFICATION_BASE_UTILISATEURS && Changement < 0) Changement = N;
    }
    ASSERT_GE(Premier, 0);
    ASSERT_GT(Fin, Premier);
    ASSERT_GE(Changement, 0);
    // Never in the middle of the dump.
    EXPECT_TRUE(Changement < Premier || Changement > Fin) << Premier << " " << Changement << " " << Fin;
    EXPECT_EQ(Changement > Fin, !NouveauDansLeVidage);
    if (ChangementApres) {
      EXPECT_GT(Changement, Fin);
    }
  };
  // A's own dump was asked before the creation: the change comes after it.
  Verifier(A->Historique(), DebutA, true);
  Verifier(B->Historique(), DebutB, false);
}

TEST_P(ServeurBoucleLocale, AWrongPasswordIsRefusedAndTheConnectionStaysInClear) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  EXPECT_EQ(A->Identifier("DUP", "faux", "", "", essai::CleConnexion("DUP", "faux", "", "")), LoginInconnu);
  // The challenge is enciphered under a key the client does not have: it cannot read it.
  EXPECT_FALSE(A->DefiRecu());
  EXPECT_EQ(A->Authentifier(), MotDePasseIncorrect);
  EXPECT_FALSE(A->Chiffre());
  A->Envoyer(CM_DEMANDER_INFOS_VERSION);
  EXPECT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
}

// A refused login is logged with the code it was identified by and the refusal in words; a connection
// that no user's code and password identified (a wrong password: the code is never sent in clear, only
// a key made of both) is said as such, not as a login of "", and its login, which no authenticated
// identification came before, as a request out of order.
TEST_P(ServeurBoucleLocale, ARefusedLoginIsLoggedWithItsCodeOrAsUnidentified) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Lignes;
  const TInstallation<DefinirRecepteurJournal> Journal(
      [&Lignes](TypeNiveauJournal Niveau, const std::string& Ligne) { Lignes.emplace_back(Niveau, Ligne); });
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  ASSERT_EQ(A->Identifier("DUP", "faux", "", "", essai::CleConnexion("DUP", "faux", "", "")), LoginInconnu);
  ASSERT_EQ(A->Authentifier(), MotDePasseIncorrect);
  EXPECT_EQ(A->Login(0, 3), std::make_pair(uint8_t{6}, uint8_t{3}));
  auto B = Client();
  ASSERT_TRUE(B->Connecter(PortTcp));
  ASSERT_TRUE(B->AnnoncerHost(GP_Client, "POSTE-B"));
  ASSERT_EQ(B->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_EQ(B->Authentifier(), 0);
  EXPECT_EQ(B->Login(999, 3), std::make_pair(uint8_t{6}, uint8_t{5}));  // a server profile that does not exist
  std::vector<std::string> Refus;
  for (const auto& [Niveau, Ligne] : Lignes)
    if (Ligne.find("refusé") != std::string::npos) Refus.push_back(Ligne);
  EXPECT_EQ(Refus, (std::vector<std::string>{
                       Format("Connexion n°%d de 127.0.0.1 : login refusé, aucun utilisateur identifié (état 6, "
                              "refus 3 : demande hors séquence, sans identification authentifiée).",
                              {A->Numero()}),
                       Format("Connexion n°%d de 127.0.0.1 : login de \"DUP\" refusé (état 6, refus 5 : profil "
                              "inconnu).",
                              {B->Numero()}),
                   }));
}

// A password changed between two logins takes effect at once: the next identification with the old
// password is refused, the new one identifies.
TEST_P(ServeurBoucleLocale, APasswordChangedBetweenTwoLoginsTakesEffectAtOnce) {
  ASSERT_NO_FATAL_FAILURE(DemarrerAvecDupEtLec());
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  ASSERT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  ASSERT_NO_FATAL_FAILURE(DefinirMotDePasse("DUP", "change"));
  auto B = Client();
  ASSERT_TRUE(B->Connecter(PortTcp));
  ASSERT_TRUE(B->AnnoncerHost(GP_Client, "POSTE-B"));
  EXPECT_EQ(B->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginInconnu);
  EXPECT_EQ(B->Identifier("DUP", "change", "", "", essai::CleConnexion("DUP", "change", "", "")), 0);
}

// Damaged identification data is refused, however it is damaged, and the connection identifies
// afterwards with good data: bytes that are no envelope, an envelope of something else than a mask,
// a mask with a byte changed.
TEST_P(ServeurBoucleLocale, DamagedIdentificationDataIsRefusedAndTheConnectionGoesOn) {
  ASSERT_NO_FATAL_FAILURE(DemarrerAvecDupEtLec());
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  const std::string Cle = essai::CleIdentification("DUP", "secret", "", "");
  const essai::TBloc M = essai::Masque(Cle, {1, 2, 3, 4, 5, 6, 7, 8});
  TOctets Change = essai::Envelopper(TOctets(M.begin(), M.end()), Cle, false, {});
  Change[39] ^= 1;
  const std::vector<std::pair<const char*, TOctets>> Cas = {
      {"no envelope", TOctets(48, 0x5A)},
      {"an envelope of 20 bytes", essai::Envelopper(TOctets(20, 1), Cle, false, {})},
      {"a mask with a byte changed", Change},
  };
  for (const auto& [Nom, Donnees] : Cas) {
    SCOPED_TRACE(Nom);
    EXPECT_EQ(A->IdentifierAvec(Donnees), LoginInconnu);
  }
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  EXPECT_TRUE(A->DefiRecu());
}

// Ten guesses in one write at security level 3, the right one last, whether main reads them or the
// connection's loop keeps it (and its identifications' scans go to a loop): the third failure bans the
// address (1 + 3 x 100 points), and nothing after it is answered.
TEST_P(ServeurBoucleLocale, GuessesInOneWriteStopAtTheBan) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Serveur->BlackListe().AppliquerNiveau(3);
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  TOctets Octets;
  for (int E = 1; E <= 10; ++E) {
    const std::string Cle = essai::CleIdentification("DUP", E == 10 ? "secret" : "faux" + std::to_string(E), "", "");
    const essai::TBloc M = essai::Masque(Cle, {1, 2, 3, 4, 5, 6, 7, 8});
    const TOctets T = essai::Trame(CM_DEMANDER_IDENTIFICATION, A->Numero(), 2,
                                   essai::Envelopper(TOctets(M.begin(), M.end()), Cle, false, {}));
    Octets.insert(Octets.end(), T.begin(), T.end());
  }
  const std::vector<TOrdreRecu> Recus = EnvoyerJusquAuBan(*A, Octets);
  std::vector<int> Resultats;
  for (const TOrdreRecu& O : Recus)
    if (O.Code == CM_REPONSE_IDENTIFICATION) Resultats.push_back(O.Donnees.at(36));
  EXPECT_EQ(Resultats, (std::vector<int>{LoginInconnu, LoginInconnu, LoginInconnu}));
}

// Two workstations identify with their scans on a loop, one with a wrong password; an order that came
// while the identification was scanned is answered after it; both go on through the login sequence.
TEST_F(ServeurBouclesReseau, TheScanOnALoopAnswersAsTheMainThreadWould) {
  uint32_t Profil = 0;
  ASSERT_NO_FATAL_FAILURE(Profil = DemarrerAvecDupEtLec());
  auto A = Client();
  auto B = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(B->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  ASSERT_TRUE(B->AnnoncerHost(GP_Client, "POSTE-B"));
  ASSERT_NO_FATAL_FAILURE(RamenerSurPrincipale(*A));
  ASSERT_NO_FATAL_FAILURE(RamenerSurPrincipale(*B));
  // A's scan waits on its loop while its next order comes in and waits too.
  ASSERT_NO_FATAL_FAILURE(Retenir());
  A->EnvoyerIdentification("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", ""));
  ASSERT_TRUE(PomperJusqua([&] { return Suspendues() == 1; }));
  A->Envoyer(CM_DEMANDER_INFOS_VERSION);
  ASSERT_TRUE(PomperJusqua([&] {
    const TClientTcp* C = Serveur->CommunicationTcp()->Client(A->Numero());
    return C && C->FileEntree()->TailleDisponible() > 0;
  }));
  Liberer();
  B->EnvoyerIdentification("LEC", "faux", "", "", essai::CleConnexion("LEC", "faux", "", ""));
  ASSERT_EQ(A->RecevoirIdentification(), 0);
  EXPECT_TRUE(A->DefiRecu());
  ASSERT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
  // The version's answer came after the identification's.
  const auto& H = A->Historique();
  const auto Rang = [&](uint32_t Code) {
    return std::find_if(H.begin(), H.end(), [Code](const TOrdreRecu& O) { return O.Code == Code; }) - H.begin();
  };
  EXPECT_LT(Rang(0x40102), Rang(CM_ENVOYER_INFOS_VERSION));
  EXPECT_EQ(B->RecevoirIdentification(), LoginInconnu);
  EXPECT_FALSE(B->DefiRecu());
  ASSERT_EQ(A->Authentifier(), 0);
  EXPECT_TRUE(A->ReponseServeurValide());
  EXPECT_EQ(A->Login(Profil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  EXPECT_EQ(B->Authentifier(), MotDePasseIncorrect);
  // B tries again with the right password.
  EXPECT_EQ(B->Identifier("LEC", "lecture", "", "", essai::CleConnexion("LEC", "lecture", "", "")), 0);
  EXPECT_EQ(Suspendues(), 0u);
}

// A password changed while the scan waits on its loop takes effect: the order counts as read when the
// main thread takes it up, and the scan made from the old snapshot is made again.
TEST_F(ServeurBouclesReseau, APasswordChangedWhileTheScanWaitsTakesEffect) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(PosteConnecte(A, "POSTE-A"));
  ASSERT_NO_FATAL_FAILURE(Retenir());
  ASSERT_NO_FATAL_FAILURE(IdentificationRetenue(A));
  ASSERT_NO_FATAL_FAILURE(DefinirMotDePasse("DUP", "change"));
  Liberer();
  EXPECT_EQ(A->RecevoirIdentification(), LoginInconnu);
  EXPECT_EQ(A->Identifier("DUP", "change", "", "", essai::CleConnexion("DUP", "change", "", "")), 0);
}

// Where an order's code first appears in what a client received.
std::ptrdiff_t Rang(const TClientEssai& C, uint32_t Code) {
  const auto& H = C.Historique();
  return std::find_if(H.begin(), H.end(), [Code](const TOrdreRecu& O) { return O.Code == Code; }) - H.begin();
}

// A connection is accepted and served on the main loop (its record, its number sent) while its socket
// is made on its network loop, which keeps it: what the main loop sends it meanwhile goes out from
// there in order, part of a frame keeps it there (the watch of silent connections hears of it), its
// host record is served there (the record hears of it), so are its identification and its
// authentication, after which it goes back to the main loop, where it is served to its end.
TEST_F(ServeurBouclesReseau, AConnectionIsKeptOnItsLoopUntilAnOrderItDoesNotServe) {
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(ConnexionRetenue(A));
  TCommunicationTcpServeur& Tcp = *Serveur->CommunicationTcp();
  const TypeConnexionClient C = Tcp.ListeClients().front();
  Tcp.EnvoyerDemandeLogin(C.IdentConnexion, 1, 2);
  Liberer();
  ASSERT_TRUE(A->RecevoirNumero());
  EXPECT_EQ(A->Numero(), C.IdentConnexion);
  ASSERT_TRUE(A->Attendre(CM_DEMANDER_LOGIN));
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);

  const TOctets Host = essai::Trame(CM_ENVOYER_HOST, A->Numero(), 2, essai::HostClient(GP_Client, "POSTE-A"));
  A->EnvoyerOctets(TOctets(Host.begin(), Host.begin() + 9));
  ASSERT_TRUE(PomperJusqua([&] {
    const TActiviteConnexion* Activite = Tcp.Surveillance().Activite(C.NumeroSocket);
    return Activite && Activite->TrameIncomplete;
  }));
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  Tcp.EnvoyerDemandeLogin(C.IdentConnexion, 3, 4);
  ASSERT_TRUE(A->Attendre(CM_DEMANDER_LOGIN));

  A->EnvoyerOctets(TOctets(Host.begin() + 9, Host.end()));
  const auto Reponse = A->Attendre(CM_ENVOYER_HOST);
  ASSERT_TRUE(Reponse);
  EXPECT_EQ(Reponse->Connexion, C.IdentConnexion);
  EXPECT_EQ(Reponse->Genre, GenreDestinataireConnexion);
  ASSERT_TRUE(PomperJusqua([&] { return Tcp.Client(C.IdentConnexion)->Valeurs().NomPoste == "POSTE-A"; }));
  EXPECT_EQ(Tcp.Client(C.IdentConnexion)->Valeurs().GenreProcess, GP_Client);
  const TActiviteConnexion* Activite = Tcp.Surveillance().Activite(C.NumeroSocket);
  ASSERT_NE(Activite, nullptr);
  EXPECT_FALSE(Activite->TrameIncomplete);
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  EXPECT_EQ(A->Authentifier(), 0);
  EXPECT_EQ(ConnexionsSurBoucles(), 0u);
  // The loop answered the host record the main loop answers.
  A->Envoyer(CM_DEMANDER_HOST);
  const auto DuPrincipal = A->Attendre(CM_ENVOYER_HOST);
  ASSERT_TRUE(DuPrincipal);
  EXPECT_EQ(Reponse->Donnees, DuPrincipal->Donnees);
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Tcp.NombreClients() == 0 && Tcp.SocketServeur()->NombreConnexions() == 0; }));
}

// An exception raised while a network loop serves a connection goes no further than the socket's
// event: the message log has it at error level with the connection, and the connection closes.
TEST_F(ServeurBouclesReseau, AnExceptionOnALoopIsWrittenWithItsConnectionWhichCloses) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Lignes;
  const TInstallation<DefinirRecepteurJournal> Journal(
      [&Lignes](TypeNiveauJournal Niveau, const std::string& Ligne) { Lignes.emplace_back(Niveau, Ligne); });
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  struct TServiceEnPanne final : IServiceOrdresBoucle {
    bool ServirOrdre(TOrdreSurBoucle&) override { throw std::runtime_error("panne"); }
  };
  Serveur->CommunicationTcp()->SetServiceOrdresBoucle([] { return std::make_shared<TServiceEnPanne>(); });
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(PosteSurBoucle(A));
  A->EnvoyerIdentification("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", ""));
  EXPECT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == 0; }));
  const std::string Attendue = Format(
      "Connexion n°%d de 127.0.0.1 : exception \"panne\" dans LireSocketClient, connexion fermée.", {A->Numero()});
  EXPECT_TRUE(std::any_of(Lignes.begin(), Lignes.end(), [&](const auto& L) {
    return L.first == NJ_Erreur && L.second == Attendue;
  })) << Attendue;
}

// Broadcasts sent while a loop keeps a connection, here while that loop is busy, wait in the
// connection's box and reach it in their order, before the answer to a host record that came behind
// them; then, given back, it goes on through the login sequence.
TEST_F(ServeurBouclesReseau, BroadcastsReachAConnectionItsLoopKeepsInTheirOrder) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TCommunicationTcpServeur& Tcp = *Serveur->CommunicationTcp();
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(ConnecteSurBoucle(A));
  ASSERT_NO_FATAL_FAILURE(Retenir());
  constexpr uint32_t Nombre = 40;
  for (uint32_t I = 0; I < Nombre; ++I) {
    TOctets Donnees(8, 0);
    EcrireU32A(Donnees, 0, I);
    Tcp.EnvoyerOrdreAvecDonnees({0, GenreDestinataireTous}, CM_DEMANDER_LOGIN, Donnees);
    if (I == Nombre / 2)
      A->EnvoyerOctets(essai::Trame(CM_ENVOYER_HOST, A->Numero(), 2, essai::HostClient(GP_Client, "POSTE-A")));
  }
  Liberer();
  ASSERT_TRUE(A->Attendre(CM_ENVOYER_HOST));
  uint32_t Attendu = 0;
  for (const TOrdreRecu& O : A->Historique())
    if (O.Code == CM_DEMANDER_LOGIN) {
      EXPECT_EQ(LireU32A(O.Donnees, 0), Attendu++);
    }
  EXPECT_EQ(Attendu, Nombre);
  const auto& H = A->Historique();
  const auto DernierDiffuse =
      std::find_if(H.rbegin(), H.rend(), [](const TOrdreRecu& O) { return O.Code == CM_DEMANDER_LOGIN; }).base() -
      H.begin();
  EXPECT_LE(DernierDiffuse, Rang(*A, CM_ENVOYER_HOST));
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
}

// What the main loop sends a connection in the moment its loop gives it back (the loop is done with it,
// the main loop has not taken it up yet) goes out before the answer to the order that gave it back.
TEST_F(ServeurBouclesReseau, WhatIsSentWhileTheLoopGivesAConnectionBackKeepsItsOrder) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(PosteSurBoucle(A));
  A->Envoyer(CM_DEMANDER_INFOS_VERSION);
  ASSERT_NO_FATAL_FAILURE(AttendreRendueSansPomper());
  Serveur->CommunicationTcp()->EnvoyerDemandeLogin(A->Numero(), 1, 2);
  ASSERT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
  EXPECT_LT(Rang(*A, CM_DEMANDER_LOGIN), Rang(*A, CM_ENVOYER_INFOS_VERSION));
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
}

// A connection its loop gives back at its identification (one that failed there) was handed over in a
// busy turn: its scan goes to a loop, though it is read outside a turn's ready descriptors. The main
// loop answers it and counts the failure.
TEST_F(ServeurBouclesReseau, AConnectionGivenBackAtItsIdentificationHasItsScanOnALoop) {
  TVmServeur::DefinirSeuilsScanBoucle(0, TVmServeur::PretsScanBoucle, 0);
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(PosteSurBoucle(A));
  A->EnvoyerIdentification("DUP", "faux", "", "", essai::CleConnexion("DUP", "faux", "", ""));
  // Once the loop gave it back, the loops are held: the scan waits on one.
  ASSERT_NO_FATAL_FAILURE(AttendreRendueSansPomper());
  ASSERT_NO_FATAL_FAILURE(Retenir());
  ASSERT_TRUE(PomperJusqua([&] { return Suspendues() == 1; }));
  Liberer();
  EXPECT_EQ(A->RecevoirIdentification(), LoginInconnu);
  EXPECT_FALSE(A->DefiRecu());
  EXPECT_EQ(Serveur->CommunicationTcp()->Client(A->Numero())->Valeurs().CompteurEchecs, 1u);
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
}

// A connection its loop keeps is identified there, a workstation by its user's key as a data server by
// the internal account's: the answer leaves without the main loop running, which then hears of it
// (the protocol trace, the record's code, passwords and challenge). The loop keeps the connection and
// checks its authentication, then gives it back with the answer it built, which the main loop sends in
// its own order (what it sent the connection before, a broadcast or records a batch left for the
// workers, goes in clear before it, what it sends after under the session key); the login follows.
TEST_F(ServeurBouclesReseau, ALoopIdentifiesAndAuthenticatesAConnectionItKeeps) {
  uint32_t Profil = 0;
  ASSERT_NO_FATAL_FAILURE(Profil = DemarrerAvecDupEtLec());
  TCommunicationTcpServeur& Tcp = *Serveur->CommunicationTcp();
  CreerListeTraceProtocole();
  const TALaSortie FinTrace([] { LibererListeTraceProtocole(); });
  const auto Trace = [&](uint32_t Code, uint32_t N) {
    const std::vector<TypeEntreeTraceProtocole> Traces = TracesProtocole();
    return std::any_of(Traces.begin(), Traces.end(),
                       [&](const TypeEntreeTraceProtocole& T) { return T.Code == Code && T.Connexion == N; });
  };
  const auto Diffuser = [&](uint32_t Marque) {
    TOctets Donnees(8, 0);
    EcrireU32A(Donnees, 0, Marque);
    Tcp.EnvoyerOrdreAvecDonnees({0, GenreDestinataireTous}, CM_DEMANDER_LOGIN, Donnees);
  };
  struct TCas {
    const char* Nom;
    uint8_t Genre;
    std::array<const char*, 4> Identification;
    std::array<const char*, 4> Connexion;
    const char* Code;
    uint8_t Mode;
  };
  const TCas Cas[] = {
      {"workstation", GP_Client, {"DUP", "secret", "", ""}, {"DUP", "secret", "", ""}, "DUP", 3},
      {"data server", GP_Serveur, {"INV", "", "DUP", "secret"}, {"INV", "", "DUP", "secret"}, "INV", 7},
  };
  std::vector<std::unique_ptr<TClientEssai>> Clients;
  uint32_t Marque = 0;
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    auto& A = Clients.emplace_back();
    ASSERT_NO_FATAL_FAILURE(SurBoucleSansPompe(A, K.Genre));
    const auto& [C1, P1, C2, P2] = K.Identification;
    ASSERT_EQ(A->Identifier(C1, P1, C2, P2,
                            essai::CleConnexion(K.Connexion[0], K.Connexion[1], K.Connexion[2], K.Connexion[3])),
              0);
    EXPECT_TRUE(A->DefiRecu());
    const TClientTcp& Enregistrement = *Tcp.Client(A->Numero());
    const auto Identifie = [&] { return Enregistrement.Valeurs().CodeUtilisateur.Chaine() == K.Code; };
    EXPECT_FALSE(Identifie());
    ASSERT_TRUE(PomperJusqua(Identifie));
    EXPECT_TRUE(Trace(CM_DEMANDER_IDENTIFICATION, A->Numero()));
    EXPECT_EQ(ConnexionsSurBoucles(), 1u);

    A->EnvoyerAuthentification();
    ASSERT_NO_FATAL_FAILURE(AttendreRendueSansPomper());
    const uint32_t Avant = Marque++;
    Diffuser(Avant);
    // Records to the connection alone, left for the workers by a batch of answers.
    const uint32_t EnLot = Marque++;
    Tcp.OuvrirLot();
    for (uint8_t I = 0; I < 4; ++I) {
      TOctets Donnees(8192, I);
      EcrireU32A(Donnees, 0, EnLot);
      Tcp.EnvoyerOrdreAvecDonnees(Tcp.DestinataireConnexion(A->Numero()), CM_DEMANDER_LOGIN, Donnees);
    }
    Tcp.FermerLot();
    EXPECT_FALSE(Enregistrement.Valeurs().ParametresEnvoi.EstAES());
    A->DefinirPompe([this] { Pomper(); });
    ASSERT_EQ(A->RecevoirAuthentification(), 0);
    EXPECT_TRUE(A->ReponseServeurValide());
    EXPECT_TRUE(Trace(CM_DEMANDER_AUTHENTIFICATION, A->Numero()));
    const TClientTcp* Apres = Tcp.Client(A->Numero());
    ASSERT_NE(Apres, nullptr);
    EXPECT_TRUE(Apres->Valeurs().EstAuthentifie());
    const uint32_t Ensuite = Marque++;
    Diffuser(Ensuite);
    const auto Diffusion = [&](uint32_t M) {
      const auto& H = A->Historique();
      return std::find_if(H.begin(), H.end(),
                          [M](const TOrdreRecu& O) {
                            return O.Code == CM_DEMANDER_LOGIN && O.Donnees.size() >= 8 && LireU32A(O.Donnees, 0) == M;
                          }) -
             H.begin();
    };
    ASSERT_TRUE(
        A->AttendreQue([&] { return Diffusion(Ensuite) < static_cast<std::ptrdiff_t>(A->Historique().size()); }));
    EXPECT_LT(Diffusion(Avant), Rang(*A, CM_REPONSE_AUTHENTIFICATION));
    EXPECT_LT(Diffusion(EnLot), Rang(*A, CM_REPONSE_AUTHENTIFICATION));
    EXPECT_EQ(std::count_if(A->Historique().begin(), A->Historique().end(),
                            [&](const TOrdreRecu& O) {
                              return O.Code == CM_DEMANDER_LOGIN && O.Donnees.size() == 8192 &&
                                     LireU32A(O.Donnees, 0) == EnLot;
                            }),
              4);
    EXPECT_GT(Diffusion(Ensuite), Rang(*A, CM_REPONSE_AUTHENTIFICATION));
    EXPECT_TRUE(A->Chiffre());
    EXPECT_EQ(A->Login(Profil, K.Mode), std::make_pair(uint8_t{0}, uint8_t{0}));
  }
}

// An authentication its loop cannot check or finds wrong goes back to the main loop with the
// connection, which serves it as it serves any: damaged data is not answered, another challenge's
// answer is refused and counted as a failure, and the connection, still in clear, then authenticates
// and logs in.
TEST_P(ServeurBoucleLocale, AWrongAuthenticationIsRefusedAndTheConnectionGoesOn) {
  uint32_t Profil = 0;
  ASSERT_NO_FATAL_FAILURE(Profil = DemarrerAvecDupEtLec());
  const struct {
    const char* Nom;
    std::function<void(TClientEssai&)> Envoyer;
    int Reponse;
    uint32_t Echecs;
  } Cas[] = {
      {"damaged data", [](TClientEssai& A) { A.Envoyer(CM_DEMANDER_AUTHENTIFICATION, TOctets(64, 0x33)); }, -1, 0},
      {"another challenge", [](TClientEssai& A) { A.EnvoyerAuthentification(true); }, MotDePasseIncorrect, 1},
  };
  for (const auto& K : Cas) {
    SCOPED_TRACE(K.Nom);
    auto A = Client();
    ASSERT_TRUE(A->Connecter(PortTcp));
    ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
    ASSERT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), 0);
    K.Envoyer(*A);
    if (K.Reponse < 0) {
      // Nothing answers it: the order after it is answered first.
      A->Envoyer(CM_DEMANDER_INFOS_VERSION);
      ASSERT_TRUE(A->Attendre(CM_ENVOYER_INFOS_VERSION));
      EXPECT_EQ(Rang(*A, CM_REPONSE_AUTHENTIFICATION), static_cast<std::ptrdiff_t>(A->Historique().size()));
    } else {
      EXPECT_EQ(A->RecevoirAuthentification(), K.Reponse);
    }
    EXPECT_FALSE(A->Chiffre());
    const TClientTcp* Enregistrement = Serveur->CommunicationTcp()->Client(A->Numero());
    ASSERT_NE(Enregistrement, nullptr);
    EXPECT_EQ(Enregistrement->Valeurs().CompteurEchecs, K.Echecs);
    EXPECT_FALSE(Enregistrement->Valeurs().ParametresEnvoi.EstAES());
    ASSERT_EQ(A->Authentifier(), 0);
    EXPECT_TRUE(A->ReponseServeurValide());
    EXPECT_EQ(A->Login(Profil, 3), std::make_pair(uint8_t{0}, uint8_t{0}));
  }
}

// An application that handles the host records (here, it closes the connection) sees each before the
// identification that follows it: the loop that served the host record leaves the identification to
// the main loop, which reads it after the event, closed, and answers nothing.
TEST_F(ServeurBouclesReseau, TheIdentificationFollowsTheApplicationsHostEvent) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  Serveur->SetSurReceptionHostClient([this](TCommunicationIp*, uint32_t N, const TypeHostClient&) {
    Serveur->CommunicationTcp()->FermerClientNumero(N, MDA_AdresseIpInterdite, 0);
  });
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(SurBoucleSansPompe(A, GP_Client));
  A->EnvoyerIdentification("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", ""));
  A->DefinirPompe([this] { Pomper(); });
  ASSERT_TRUE(A->Attendre(CM_DECONNEXION));
  ASSERT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
  EXPECT_EQ(Rang(*A, CM_REPONSE_IDENTIFICATION), static_cast<std::ptrdiff_t>(A->Historique().size()));
}

// A password changed after a connection's accept takes effect on its loop: the directory changed since
// the snapshot the loop holds, so the main loop identifies the connection, and the old password no
// longer does; the main loop's snapshot then reaches the loops, where the new password identifies (the
// answer comes without the main loop running).
TEST_F(ServeurBouclesReseau, APasswordChangedWhileItsLoopKeepsAConnectionTakesEffect) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A, D;
  ASSERT_NO_FATAL_FAILURE(PosteSurBoucle(A));
  ASSERT_NO_FATAL_FAILURE(SurBoucleSansPompe(D, GP_Client));
  ASSERT_EQ(ConnexionsSurBoucles(), 2u);
  ASSERT_NO_FATAL_FAILURE(DefinirMotDePasse("DUP", "change"));
  EXPECT_EQ(A->Identifier("DUP", "secret", "", "", essai::CleConnexion("DUP", "secret", "", "")), LoginInconnu);
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  EXPECT_EQ(D->Identifier("DUP", "change", "", "", essai::CleConnexion("DUP", "change", "", "")), 0);
  EXPECT_EQ(ConnexionsSurBoucles(), 1u);
  D->DefinirPompe([this] { Pomper(); });
  EXPECT_EQ(D->Authentifier(), 0);
  EXPECT_EQ(ConnexionsSurBoucles(), 0u);
}

// A ban decided while a connection's loop keeps it reaches the loop: its next read, were it part of a
// frame, is refused as the main loop refuses it (the close's order with the ban's mode, then the end).
TEST_F(ServeurBouclesReseau, ABanDecidedWhileItsLoopKeepsAConnectionReachesTheLoop) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(ConnecteSurBoucle(A));
  TClassBlackListageClientServeur& Liste = Serveur->BlackListe();
  Liste.Reglages().LimiteAdresse = 100;
  Liste.SignalerEtape(EtapeIdentification, "127.0.0.1", "", true);
  ASSERT_TRUE(
      Liste.Instantane()->Bannie(TIPAddress(htonl(INADDR_LOOPBACK)), HorlogeCourante().MillisecondesMonotones()));
  const TOctets Host = essai::Trame(CM_ENVOYER_HOST, A->Numero(), 2, essai::HostClient(GP_Client, "POSTE-A"));
  A->EnvoyerOctets(TOctets(Host.begin(), Host.begin() + 9));
  const auto Fin = A->Attendre(CM_DECONNEXION);
  ASSERT_TRUE(Fin);
  EXPECT_EQ(Fin->Donnees.at(0), MDA_AdresseIpBlacklistee);
  EXPECT_EQ(Rang(*A, CM_ENVOYER_HOST), static_cast<std::ptrdiff_t>(A->Historique().size()));
  ASSERT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == 0; }));
}

// A ban main decides while a loop serves a write of several orders reaches that read before its next
// order: here the first order of the write has main ban the address (the loop waits until it did);
// the second is not served there, and the connection, given back, is closed as banned.
TEST_F(ServeurBouclesReseau, ABanDecidedDuringALoopsReadStopsItBeforeItsNextOrder) {
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  struct TServiceBannissant final : IServiceOrdresBoucle {
    std::function<void()> Bannir;
    IBoucleEvenements* Principale = nullptr;
    std::mutex Verrou;
    std::condition_variable Fait;
    bool Banni = false;
    bool ServirOrdre(TOrdreSurBoucle& Ordre) override {
      std::unique_lock<std::mutex> Garde(Verrou);
      if (!Banni) {
        Principale->Poster([this] {
          Bannir();
          const std::lock_guard<std::mutex> G(Verrou);
          Banni = true;
          Fait.notify_all();
        });
        if (!Fait.wait_for(Garde, std::chrono::seconds(5), [this] { return Banni; })) return false;
      }
      Ordre.Repondre(CM_ENVOYER_INFOS_VERSION, {});
      Ordre.Servie([] {}, false);
      return true;
    }
  };
  auto Service = std::make_shared<TServiceBannissant>();
  Service->Principale = Boucle.get();
  Service->Bannir = [this] {
    TClassBlackListageClientServeur& Liste = Serveur->BlackListe();
    Liste.Reglages().LimiteAdresse = 100;
    Liste.SignalerEtape(EtapeIdentification, "127.0.0.1", "", true);
  };
  Serveur->CommunicationTcp()->SetServiceOrdresBoucle([Service] { return Service; });
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(PosteSurBoucle(A));
  TOctets Octets = essai::Trame(CM_DEMANDER_INFOS_VERSION, A->Numero(), 2, {});
  const TOctets Seconde = Octets;
  Octets.insert(Octets.end(), Seconde.begin(), Seconde.end());
  EXPECT_EQ(Codes(EnvoyerJusquAuBan(*A, Octets)), (std::vector<uint32_t>{CM_ENVOYER_INFOS_VERSION}));
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == 0; }));
}

// A server that goes while a loop keeps one of its connections closes it there as it deactivates: its
// peer sees the end, and the loop forgets it before the server's socket goes.
TEST_F(ServeurBouclesReseau, AServerThatGoesTakesTheConnectionsItsLoopsKeep) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(ConnecteSurBoucle(A));
  Serveur.reset();
  EXPECT_EQ(ConnexionsSurBoucles(), 0u);
  ASSERT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
}

// A connection its loop keeps ends there: closed by the server (its peer gets the close's order, then
// the end) or by its peer; its record goes either way.
TEST_F(ServeurBouclesReseau, AConnectionItsLoopKeepsEndsThere) {
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  TCommunicationTcpServeur& Tcp = *Serveur->CommunicationTcp();
  auto A = Client();
  auto B = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(B->Connecter(PortTcp));
  ASSERT_EQ(ConnexionsSurBoucles(), 2u);
  Tcp.FermerClientNumero(A->Numero(), MDA_AdresseIpBlacklistee, 0);
  ASSERT_TRUE(A->Attendre(CM_DECONNEXION));
  ASSERT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
  A->Fermer();
  B->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Tcp.NombreClients() == 0 && Tcp.SocketServeur()->NombreConnexions() == 0; }));
  EXPECT_EQ(ConnexionsSurBoucles(), 0u);
}

// A connection closed while its socket is on its way (here, the application closes it at once) is told
// why and closed once its socket comes: its peer receives its number, the close's order, then the end.
TEST_F(ServeurBouclesReseau, AConnectionClosedWhileItsSocketIsOnItsWayIsClosedWhenItComes) {
  std::unique_ptr<TClientEssai> A;
  ASSERT_NO_FATAL_FAILURE(ConnexionRetenue(A));
  TCommunicationTcpServeur& Tcp = *Serveur->CommunicationTcp();
  Tcp.FermerClientNumero(Tcp.ListeClients().front().IdentConnexion, MDA_AdresseIpBlacklistee, 0);
  Liberer();
  ASSERT_TRUE(A->RecevoirNumero());
  ASSERT_TRUE(A->Attendre(CM_DECONNEXION));
  ASSERT_TRUE(A->AttendreQue([&] { return A->FinRecue(); }));
  // The server half-closed and waits for the peer's end.
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Tcp.NombreClients() == 0 && Tcp.SocketServeur()->NombreConnexions() == 0; }));
}

// A connection accepted while nothing else was ready stays on the main loop: alone, it would only wait
// for the trip. Its loop is held, and it is served all the same.
TEST_F(ServeurBouclesReseau, ALoneConnectionStaysOnTheMainLoop) {
  TVmServeur::DefinirSeuilsScanBoucle(0, TVmServeur::PretsScanBoucle);
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  ASSERT_NO_FATAL_FAILURE(Retenir());
  auto A = Client();
  ASSERT_TRUE(A->Connecter(PortTcp));
  ASSERT_TRUE(A->AnnoncerHost(GP_Client, "POSTE-A"));
  EXPECT_EQ(Serveur->CommunicationTcp()->NombreClients(), 1u);
  Liberer();
}

// A connection that goes while its scan waits is answered nothing; the server that goes while a scan
// waits is not reached by it. (Its connections stay on the main loop: a server socket that hands
// connections to the loops waits, as it goes, for each loop to let its sockets go, and the loops are
// held here.)
TEST_F(ServeurBouclesReseau, AConnectionOrServerThatGoesWhileItsScanWaits) {
  TVmServeur::DefinirConnexionsSurBoucles(false);
  AjouterUtilisateur("DUP", "secret");
  ASSERT_NO_FATAL_FAILURE(Demarrer());
  std::unique_ptr<TClientEssai> A, B;
  ASSERT_NO_FATAL_FAILURE(PosteConnecte(A, "POSTE-A"));
  ASSERT_NO_FATAL_FAILURE(PosteConnecte(B, "POSTE-B"));
  ASSERT_NO_FATAL_FAILURE(Retenir());
  ASSERT_NO_FATAL_FAILURE(IdentificationRetenue(A));
  A->Fermer();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur->CommunicationTcp()->NombreClients() == 1; }));
  EXPECT_EQ(Suspendues(), 0u);
  ASSERT_NO_FATAL_FAILURE(IdentificationRetenue(B));
  Serveur.reset();
  Liberer();
  // The loops ran what was posted to them: a scan for a server gone finds nobody.
  TBouclesReseau* Boucles = BouclesReseauCourantes();
  for (std::size_t I = 0; I < Boucles->Taille(); ++I) {
    std::mutex Verrou;
    std::condition_variable Fait;
    bool Passe = false;
    (*Boucles)[I].Poster([&] {
      const std::lock_guard<std::mutex> Garde(Verrou);
      Passe = true;
      Fait.notify_all();
    });
    std::unique_lock<std::mutex> Garde(Verrou);
    EXPECT_TRUE(Fait.wait_for(Garde, std::chrono::seconds(5), [&] { return Passe; }));
  }
  Pomper();
}

}  // namespace
}  // namespace kz
