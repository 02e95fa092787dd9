// The real program's locked window on an X server of the test's own, unlocked through a menu command,
// the one login whose code can be typed: a wrong password is said and logged with the code typed
// (never the password); a user who logs in but may not see the tab the window was locked on leaves it
// as it was (locked, its title, the command not run), the box says who may unlock it, the refusal is
// logged with the code, and the next login proposes the supervisor's code.
#include "EssaiBureau.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
namespace BU = BaseUtilisateurs;
using namespace essai;

class DeverrouillageBureau : public TEssaiBureau {
 protected:
  // The directory the program loads: BE ("SECRET"), a potential administrator who administers
  // "Compta", not the supervisor; the build's skin file beside it.
  void PreparerDonnees() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    AjouterAdministrateurCompta("BE", "SECRET");
    ASSERT_TRUE(BU::SelectionnerUtilisateurParCode("BE"));
    TypeUtilisateur U = BU::UtilisateurCourant();
    U.AdministrateurPotentiel = 1;
    ASSERT_TRUE(BU::ModifierUtilisateur(U));
    FermerAnnuaire();
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
  }
};

TEST_F(DeverrouillageBureau, AFailedLoginIsLoggedAndARefusedUnlockChangesNothingAndSaysWhoMay) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
  const auto Titre = [&] {
    const auto Principale = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    return Principale ? Principale->Titre : std::string();
  };
  const auto Journal = [&] { return Utf8VersCp1252(C.Erreurs()); };
  // The title names the supervisor logged in (the window's name is in Latin-1).
  const std::string TitreSuperviseur = Titre();
  const std::string Connecte = " - SPR connecté";
  ASSERT_GE(TitreSuperviseur.size(), Connecte.size());
  EXPECT_EQ(TitreSuperviseur.substr(TitreSuperviseur.size() - Connecte.size()), Connecte) << TitreSuperviseur;

  // The supervisor opens "Utilisateurs", then locks the window with the lock button.
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 150, Fenetre.Y + 70); }, DelaiMs))
      << C.Erreurs();
  Ecran.Cliquer(Fenetre.X + 822, Fenetre.Y + 71);
  ASSERT_TRUE(Attendre([&] { return Titre().find("SPR") == std::string::npos; }, DelaiMs)) << Titre();
  const std::string TitreVerrouille = Titre();

  // A menu's first command (the menu at MenuX on the bar); what the menu showed.
  const auto Commande = [&](int MenuX, QImage& Image) {
    Ecran.Cliquer(Fenetre.X + MenuX, Fenetre.Y + 10);
    const auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    ASSERT_TRUE(Menu) << C.Erreurs();
    Image = Ecran.Capturer(*Menu);
    Ecran.Cliquer(Menu->X + 30, Menu->Y + 14);
    ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));
  };
  // "Préférences" > "Désactiver le verrouillage automatique": the login, its code free.
  QImage PreferencesAvant;
  ASSERT_NO_FATAL_FAILURE(Commande(80, PreferencesAvant));
  auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Connexion) << C.Erreurs();
  const int LargeurConnexion = Connexion->Largeur, HauteurConnexion = Connexion->Hauteur;
  // The code offered is the last one logged in (the supervisor's), the keyboard on the password: the
  // code is clicked, emptied and typed.
  Ecran.Cliquer(Connexion->X + 168, Connexion->Y + 57);
  Ecran.Taper(0xFF57);                              // End
  for (int I = 0; I < 3; ++I) Ecran.Taper(0xFF08);  // BackSpace
  Ecran.Ecrire("be");
  Ecran.Taper(XK_Retour);
  Ecran.Ecrire("faux");
  Ecran.Taper(XK_Retour);
  // The wrong password is said in a box over the dialog, which stays, and logged with the code typed,
  // never the password.
  auto Boite = Ecran.AttendreNouvelle({Fenetre.Id, Connexion->Id}, DelaiMs, true, false);
  ASSERT_TRUE(Boite) << C.Erreurs();
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  EXPECT_TRUE(Attendre(
      [&] {
        return Journal().find(
                   "[avertissement] Fenêtre du contrôleur : login de \"BE\" refusé (code ou mot de passe "
                   "incorrect).") != std::string::npos;
      },
      DelaiMs))
      << C.Erreurs();
  EXPECT_EQ(Journal().find("FAUX"), std::string::npos) << C.Erreurs();
  EXPECT_EQ(Journal().find("faux"), std::string::npos) << C.Erreurs();

  // The second attempt keeps the code: the right password. BE may open the plannings only, not the
  // tab the window was locked on: a box says who may unlock it.
  Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Connexion) << C.Erreurs();
  Ecran.Ecrire("secret");
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs));
  Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << C.Erreurs();
  Garder(Ecran.Capturer(*Boite), "controleur-deverrouillage-refuse.png");
  EXPECT_EQ(Titre(), TitreVerrouille) << "a refused unlock changed the user";
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "nothing else is shown";
  EXPECT_EQ(Titre(), TitreVerrouille) << "a refused unlock changed the user";
  EXPECT_EQ(Journal().find("[avertissement] Fenêtre du contrôleur : login de \"BE\" refusé", 0),
            Journal().rfind("[avertissement] Fenêtre du contrôleur : login de \"BE\" refusé"))
      << "the right password is no failed login";
  // The refused unlock is logged with the code, never the password.
  EXPECT_NE(Journal().find("[avertissement] Fenêtre du contrôleur : déverrouillage par \"BE\" refusé. Sur "
                           "l'onglet « Utilisateurs », seul le superviseur (SPR) peut déverrouiller le contrôleur."),
            std::string::npos)
      << C.Erreurs();
  EXPECT_EQ(Journal().find("SECRET"), std::string::npos) << C.Erreurs();
  EXPECT_EQ(Journal().find("secret"), std::string::npos) << C.Erreurs();

  // Still locked: the automatic lock's command did not run (its caption is the same).
  Ecran.Cliquer(Fenetre.X + 80, Fenetre.Y + 10);
  const auto Preferences = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Preferences) << C.Erreurs();
  EXPECT_EQ(Ecran.Capturer(*Preferences), PreferencesAvant);
  Ecran.Taper(0xFF1B);  // Escape
  ASSERT_TRUE(Ecran.AttendreFermeture(Preferences->Id, DelaiMs));
  EXPECT_EQ(Titre(), TitreVerrouille);

  // "Fichier" > "Modifier le mot de passe" asks for the login again, proposing the code that may unlock
  // this tab (the supervisor's), not BE's: Enter with the supervisor's empty password unlocks the
  // window as the supervisor, then the password screen shows (closed with Escape).
  QImage Fichier;
  ASSERT_NO_FATAL_FAILURE(Commande(22, Fichier));
  Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Connexion) << C.Erreurs();
  EXPECT_EQ(Connexion->Largeur, LargeurConnexion);
  EXPECT_EQ(Connexion->Hauteur, HauteurConnexion);
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs));
  EXPECT_TRUE(Attendre([&] { return Titre() == TitreSuperviseur; }, DelaiMs)) << Titre() << "\n" << C.Erreurs();
  const auto MotDePasse = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(MotDePasse) << "the password screen " << C.Erreurs();
  EXPECT_NE(MotDePasse->Largeur * 10000 + MotDePasse->Hauteur, LargeurConnexion * 10000 + HauteurConnexion);
  Ecran.Activer(*MotDePasse);
  Ecran.Taper(0xFF1B);  // Escape
  ASSERT_TRUE(Ecran.AttendreFermeture(MotDePasse->Id, DelaiMs)) << C.Erreurs();
  EXPECT_EQ(Journal().find("login de \"BE\" refusé (code ou mot de passe incorrect)"),
            Journal().rfind("login de \"BE\" refusé (code ou mot de passe incorrect)"))
      << "the supervisor's login was taken as BE's";

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
