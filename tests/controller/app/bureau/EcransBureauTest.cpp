// The real program's screens on an X server of the test's own, driven as a user would: the protocol
// test client logs in over 127.0.0.1 while the supervisor is at the window, which knows it (stopping
// asks first); the connection settings tab opens its screen, whose port entry refuses "ftp" and keeps
// the number typed over it at once; a locked window asks for the login before a menu command runs,
// and when its current tab is clicked. The server profiles screen shows a data server that loaded its
// base, with its connection's details, and two profiles cannot get the same port.
#include <array>

#include "ClientEssai.h"
#include "EssaiBureau.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

class EcransBureau : public TEssaiBureau {
 protected:
  // The directory the program will load: a server profile "Compta" administered by DUP ("secret"),
  // with the build's skin file beside it.
  uint32_t PreparerDonnees() {
    OuvrirAnnuaire(Env.Annuaire());
    const uint32_t Compta = AjouterAdministrateurCompta("DUP", "secret");
    FermerAnnuaire();
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    EXPECT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
    return Compta;
  }
  // A window over the main one (a box, a dialog, a menu), answered with the key; True once it went.
  static bool Repondre(TEcranX& Ecran, uint32_t Touche, std::optional<TEcranX::TFenetre>* Vue = nullptr) {
    const auto Autre = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    if (Vue) *Vue = Autre;
    if (!Autre) return false;
    Ecran.Taper(Touche);
    return Ecran.AttendreFermeture(Autre->Id, DelaiMs);
  }
  // The protocol test client through the login sequence over 127.0.0.1: its host record of that kind,
  // the identification by the four parts (the connection key as docs/protocol.md gives it per kind:
  // a workstation's is the same four, a data server's leaves out the internal account's password), the
  // authentication, the login on Profil in Mode.
  void Connecter(TClientEssai& A, uint8_t Genre, const char* Poste, const std::array<std::string, 4>& Parts,
                 uint32_t Profil, uint8_t Mode, TControleur& C) {
    ASSERT_TRUE(A.Connecter(Env.PortTcp)) << C.Erreurs();
    A.Envoyer(CM_ENVOYER_HOST, HostClient(Genre, Poste));
    ASSERT_TRUE(A.Attendre(CM_ENVOYER_HOST, DelaiMs)) << C.Erreurs();
    const std::string Cle = Genre == GP_Serveur ? CleConnexion(Parts[0], "", Parts[2], Parts[3])
                                                : CleConnexion(Parts[0], Parts[1], Parts[2], Parts[3]);
    ASSERT_EQ(A.Identifier(Parts[0], Parts[1], Parts[2], Parts[3], Cle), 0);
    ASSERT_EQ(A.Authentifier(), 0);
    ASSERT_EQ(A.Login(Profil, Mode), std::make_pair(uint8_t{0}, uint8_t{0}));
  }
  static void Patienter(int Millisecondes) { std::this_thread::sleep_for(std::chrono::milliseconds(Millisecondes)); }
};

TEST_F(EcransBureau, AClientLogsInTheConnectionScreenRefusesFtpAndKeepsANumberALockedWindowAsksForTheLogin) {
  const uint32_t Compta = PreparerDonnees();
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);

  // The protocol test client logs in as DUP on the profile it administers.
  TClientEssai A;
  ASSERT_NO_FATAL_FAILURE(Connecter(A, GP_Client, "POSTE-A", {"DUP", "secret", "", ""}, Compta, 3, C));

  // The window knows a program is connected: stopping the server asks first (Enter: Yes).
  Ecran.Cliquer(Fenetre.X + 768, Fenetre.Y + 39);
  std::optional<TEcranX::TFenetre> Question;
  ASSERT_TRUE(Repondre(Ecran, XK_Retour, &Question)) << C.Erreurs();
  ASSERT_TRUE(A.AttendreQue([&A] { return A.FinRecue(); }, DelaiMs)) << "the client is told the server stops";
  EXPECT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs));

  // The connection settings tab shows its screen; the TCP port is typed in place over its entry, once
  // the entry shows.
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 268, Fenetre.Y + 70); }, DelaiMs))
      << C.Erreurs();
  const int EntreeX = Fenetre.X + 247, EntreeY = Fenetre.Y + 339;
  const auto OuvrirEntree = [&] {
    Ecran.Activer(Fenetre);
    EXPECT_TRUE(Ecran.AttendreReaction(
        Fenetre, [&] { Ecran.Cliquer(EntreeX, EntreeY); }, DelaiMs))
        << "no entry over the port " << C.Erreurs();
  };
  OuvrirEntree();
  Ecran.Ecrire("ftp");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Repondre(Ecran, XK_Retour)) << "the box saying the port is refused" << C.Erreurs();
  // The entry opens again, "ftp" selected: the number typed replaces it.
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
  Ecran.Ecrire("050123");
  Ecran.Taper(XK_Retour);
  Patienter(500);
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "a free port is taken without a box";
  Garder(Ecran.Capturer(Fenetre), "controleur-parametres-connexion.png");

  // Locked with the lock button: "Fichier" > "Modifier le mot de passe" asks for the login first (the
  // supervisor's code offered, its empty password: Enter), which unlocks the window, then the command
  // runs (its screen, closed with Escape).
  const auto Titre = [&] {
    const auto Principale = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    return Principale ? Principale->Titre : std::string();
  };
  const auto Verrouillee = [&] { return Titre().find("SPR") == std::string::npos; };
  Ecran.Cliquer(Fenetre.X + 822, Fenetre.Y + 71);
  EXPECT_TRUE(Attendre(Verrouillee, DelaiMs)) << "the locked window's title still names the supervisor: " << Titre();
  Ecran.Cliquer(Fenetre.X + 22, Fenetre.Y + 10);
  const auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Menu) << C.Erreurs();
  // "Modifier le mot de passe", the first command.
  Ecran.AttendreDessinee(*Menu, DelaiMs);
  Ecran.Cliquer(Menu->X + 30, Menu->Y + 14);
  ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));
  std::optional<TEcranX::TFenetre> Connexion;
  ASSERT_TRUE(Repondre(Ecran, XK_Retour, &Connexion)) << "the login" << C.Erreurs();
  EXPECT_TRUE(Attendre([&] { return !Verrouillee(); }, DelaiMs)) << "the login did not unlock: " << Titre();
  const auto MotDePasse = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(MotDePasse) << "the password screen" << C.Erreurs();
  EXPECT_NE(MotDePasse->Largeur * 10000 + MotDePasse->Hauteur, Connexion->Largeur * 10000 + Connexion->Hauteur);
  Ecran.Activer(*MotDePasse);
  Ecran.Taper(0xFF1B);  // Escape
  ASSERT_TRUE(Ecran.AttendreFermeture(MotDePasse->Id, DelaiMs)) << C.Erreurs();

  // Locked again, a click on the current tab (the connection settings) asks for the login too.
  Ecran.Cliquer(Fenetre.X + 822, Fenetre.Y + 71);
  ASSERT_TRUE(Attendre(Verrouillee, DelaiMs)) << Titre();
  Ecran.Cliquer(Fenetre.X + 268, Fenetre.Y + 70);
  std::optional<TEcranX::TFenetre> Connexion2;
  ASSERT_TRUE(Repondre(Ecran, XK_Retour, &Connexion2)) << "the login" << C.Erreurs();
  EXPECT_EQ(Connexion2->Largeur, Connexion->Largeur);
  EXPECT_EQ(Connexion2->Hauteur, Connexion->Hauteur);
  EXPECT_TRUE(Attendre([&] { return !Verrouillee(); }, DelaiMs)) << "the login did not unlock: " << Titre();

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur})
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), "50123");
}

// The environment's ports (others than 49300) in the settings; the controller stopped, "Valeurs par
// défaut" gives both ports 49300: both entries change and show the same text, the settings keep it, and
// the next start listens there (in a network namespace of its own, where 49300 is free whatever runs here).
TEST_F(EcransBureau, TheDefaultValuesGiveBothPorts49300AndTheNextStartListensThere) {
  PreparerDonnees();
  ASSERT_NE(Env.PortUdp, 49300);
  ASSERT_NE(Env.PortTcp, 49300);
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));

  // Stopped (no program connected: no question), then the connection settings tab.
  Ecran.Cliquer(Fenetre.X + 768, Fenetre.Y + 39);
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 268, Fenetre.Y + 70); }, DelaiMs))
      << C.Erreurs();
  // What the UDP and the TCP entries show.
  const QRect Udp(218, 205, 60, 17), Tcp(218, 330, 60, 17);
  const auto Entrees = [&] {
    const QImage Image = Ecran.Capturer(Fenetre);
    return std::make_pair(Image.copy(Udp), Image.copy(Tcp));
  };
  const auto Avant = Entrees();

  // 49712 typed in the TCP entry, left open; one click on "Valeurs par défaut": the press ends the
  // entry, then both entries show the same port, the default one.
  Ecran.Activer(Fenetre);
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 247, Fenetre.Y + 339); }, DelaiMs))
      << "no entry over the port " << C.Erreurs();
  Ecran.Ecrire("49712");
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 128, Fenetre.Y + 511); }, DelaiMs))
      << C.Erreurs();
  const auto Apres = Entrees();
  EXPECT_NE(Apres.first, Avant.first) << "the UDP entry shows the same port";
  EXPECT_NE(Apres.second, Avant.second) << "the TCP entry shows the same port";
  EXPECT_EQ(Apres.first, Apres.second) << "the entries show two ports";

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  for (const TypeRacineRegistre Racine : {RR_Machine, RR_Utilisateur}) {
    EXPECT_EQ(Env.LireParametre(Racine, "Port UDP Serveur"), "49300");
    EXPECT_EQ(Env.LireParametre(Racine, "Port TCP Serveur"), "49300");
  }

  // The next start, as a service, in a network namespace of its own with its loopback up.
  TControleur Suivant(ArgumentsEspaceReseau(Programme.string()), Env.Environnement(), Env.Sortie("suivant.txt"), {},
                      "/usr/bin/unshare");
  const bool Ecoute = Suivant.AttendreTexte("en service (service) : port UDP 49300, port TCP 49300");
  if (const auto Pourquoi = Ecoute ? std::nullopt : SansEspaceReseau(Suivant)) GTEST_SKIP() << *Pourquoi;
  EXPECT_TRUE(Ecoute) << Suivant.Erreurs();
  ASSERT_TRUE(Suivant.Signaler(SIGTERM));
  EXPECT_EQ(Suivant.Attendre(), 0) << Suivant.Erreurs();
}

TEST_F(EcransBureau, ADataServerLoadingItsBaseShowsAndTwoServerProfilesCannotGetTheSamePort) {
  const uint32_t Compta = PreparerDonnees();
  uint32_t Paie = 0;
  {
    // A second profile, "Paie" on 50002, beside "Compta" on 50001.
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    TypeProfilServeur P;
    BaseUtilisateurs::InitialiserProfilServeur(P);
    P.Nom = "Paie";
    P.PortTcp = "50002";
    ASSERT_TRUE(BaseUtilisateurs::CreerProfilServeur(P));
    Paie = BaseUtilisateurs::ProfilServeurCourant().Ident;
    FermerAnnuaire();
  }
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  // The "Plannings" tab shows the server profiles in name order: Compta, then Paie. The protocol test
  // client, as Compta's data server (identified as the internal account proving DUP), announces that it
  // loaded the base: the row shows it, and once selected the details of its connection show below.
  TClientEssai Donnees;
  ASSERT_NO_FATAL_FAILURE(Connecter(Donnees, GP_Serveur, "SRV-COMPTA", {"INV", "", "DUP", "secret"}, 0, 7, C));
  TypeProfilServeur Charge;
  BaseUtilisateurs::InitialiserProfilServeur(Charge);
  Charge.Ident = Compta;
  Charge.Nom = "Compta";
  Charge.PortTcp = "50001";
  Charge.CheminBase = "/srv/kalzane/compta.kzb";
  Charge.NomMachineServeur = "SRV-COMPTA";
  Charge.BaseChargee = 1;
  const auto Octets = EncoderProfilServeur(Charge);
  Donnees.Envoyer(CM_MODIFIER_PROFIL_SRV, TOctets(Octets.begin(), Octets.end()));
  const auto Reponse = Donnees.Attendre(CM_REPONSE_MODIFICATION_BASE, DelaiMs);
  ASSERT_TRUE(Reponse) << C.Erreurs();
  EXPECT_EQ(Reponse->Donnees[0], 1) << "the data server's announcement is taken";
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  const QImage Avant = Ecran.Capturer(Fenetre);
  Ecran.Activer(Fenetre);
  Ecran.Cliquer(Fenetre.X + 200, Fenetre.Y + 169);
  // The details take the bottom of the screen, where the list was.
  QImage Apres;
  EXPECT_TRUE(Attendre(
      [&] {
        Apres = Ecran.Capturer(Fenetre);
        return Apres.copy(20, 520, 300, 70) != Avant.copy(20, 520, 300, 70);
      },
      DelaiMs))
      << "the details of the data server show";
  Garder(Apres, "controleur-profils-serveur.png");
  // The state and base cells show their hint however short their text.
  for (const auto& [Gauche, Haut] : {std::pair{17, 194}, std::pair{500, 169}}) {
    Ecran.Survoler(Fenetre.X + Gauche, Fenetre.Y + Haut);
    Ecran.Survoler(Fenetre.X + Gauche + 1, Fenetre.Y + Haut);
    const auto Bulle = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    EXPECT_TRUE(Bulle) << "a hint over (" << Gauche << ", " << Haut << ")";
    Ecran.Survoler(Fenetre.X + 400, Fenetre.Y + 400);
    if (Bulle) {
      EXPECT_TRUE(Ecran.AttendreFermeture(Bulle->Id, DelaiMs));
    }
  }
  const int PortX = Fenetre.X + 780, PaieY = Fenetre.Y + 190;
  const auto DoubleCliquer = [&] {
    Ecran.Activer(Fenetre);
    EXPECT_TRUE(Ecran.AttendreReaction(
        Fenetre, [&] { Ecran.DoubleCliquer(PortX, PaieY); }, DelaiMs))
        << "no entry over Paie's port " << C.Erreurs();
  };
  DoubleCliquer();
  Ecran.Ecrire("050001");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Repondre(Ecran, XK_Retour)) << "the box saying Compta holds that port" << C.Erreurs();
  // The entry comes back over Paie's port, "050001" selected: the number typed replaces it.
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u);
  Ecran.Ecrire("50010");
  Ecran.Taper(XK_Retour);
  Patienter(500);
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "a free port is taken without a box";

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
  // The directory file as the program saved it.
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Compta));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().PortTcp.Chaine(), "50001");
  ASSERT_TRUE(BaseUtilisateurs::SelectionnerProfilServeur(Paie));
  EXPECT_EQ(BaseUtilisateurs::ProfilServeurCourant().PortTcp.Chaine(), "50010");
  FermerAnnuaire();
}

}  // namespace
}  // namespace kz
