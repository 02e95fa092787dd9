// The real program's dialogs and boxes belong to the window they were opened from, as the X server
// sees it (WM_TRANSIENT_FOR, which a window manager obeys: it keeps each above its owner and raises it
// with it): the supervisor's login at start, the about box, the login a locked window asks for, the
// box that refuses a right. A user without the right to stop the controller who quits is told so at
// once, never first asked whether to quit, and the program goes on serving. Brought forward, the main
// window brings its modal dialog above it.
#include "EssaiBureau.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

class ProprietairesBureau : public TEssaiBureau {
 protected:
  // The directory the program will load: MOD, a potential administrator (empty password), who may
  // open the plannings but not stop the controller; the build's skin file beside it.
  void PreparerDonnees() {
    ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur("MOD"));
    TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
    U.AdministrateurPotentiel = 1;
    ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(U));
    FermerAnnuaire();
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary)
        << LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
  }
};

TEST_F(ProprietairesBureau, EachDialogBelongsToItsWindowAndQuittingWithoutTheRightIsRefusedBeforeAnyQuestion) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  // The supervisor's login at start belongs to the main window, shown or about to be.
  const auto ConnexionDepart = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(ConnexionDepart) << C.Erreurs();
  const xcb_window_t ProprietaireDepart = Ecran.Proprietaire(ConnexionDepart->Id);
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const TEcranX::TFenetre Principale = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Ecran.AttendreDessinee(Principale, DelaiMs));
  EXPECT_EQ(ProprietaireDepart, Principale.Id);
  EXPECT_EQ(Ecran.Proprietaire(Principale.Id), 0u) << "the main window belongs to none";

  // "?" > "A propos ...": the about box belongs to the main window.
  Ecran.Cliquer(Principale.X + 162, Principale.Y + 10);
  const auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Menu) << C.Erreurs();
  Ecran.Cliquer(Menu->X + 20, Menu->Y + 10);
  ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));
  const auto APropos = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(APropos) << C.Erreurs();
  EXPECT_EQ(Ecran.Proprietaire(APropos->Id), Principale.Id);
  Ecran.Fermer(APropos->Id);
  ASSERT_TRUE(Ecran.AttendreFermeture(APropos->Id, DelaiMs)) << C.Erreurs();

  // Locked with the lock button, a click on the plannings' tab asks for a login, which belongs to the
  // main window; MOD logs in (the code typed over the one offered, the empty password).
  const auto Titre = [&] {
    const auto F = Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    return F ? F->Titre : std::string();
  };
  Ecran.Cliquer(Principale.X + 822, Principale.Y + 71);
  ASSERT_TRUE(Attendre([&] { return Titre().find("SPR") == std::string::npos; }, DelaiMs)) << Titre();
  ASSERT_TRUE(Ecran.AttendreDessinee(Principale, DelaiMs));
  Ecran.Cliquer(Principale.X + 40, Principale.Y + 70);
  const auto Connexion = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Connexion) << C.Erreurs();
  EXPECT_EQ(Ecran.Proprietaire(Connexion->Id), Principale.Id);
  // A click on the lock picture, the main window disabled under the login: the keyboard goes to the
  // window clicked, as a window manager gives it, and the main window hands it back to the login.
  ASSERT_TRUE(Attendre([&] { return Ecran.Clavier() == Connexion->Id; }, DelaiMs)) << Ecran.Clavier();
  Ecran.Cliquer(Principale.X + 100, Principale.Y + 450);
  EXPECT_TRUE(Attendre([&] { return Ecran.Clavier() == Connexion->Id; }, DelaiMs))
      << "the keyboard stayed on the disabled main window";
  Ecran.Cliquer(Connexion->X + 165, Connexion->Y + 57);
  Ecran.Taper(0xFF57);                              // End
  for (int I = 0; I < 6; ++I) Ecran.Taper(0xFF08);  // Backspace
  Ecran.Saisir("MOD");
  Ecran.Cliquer(Connexion->X + 197, Connexion->Y + 84);  // the password, empty
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Connexion->Id, DelaiMs)) << C.Erreurs();
  ASSERT_TRUE(Attendre([&] { return Titre().find("MOD") != std::string::npos; }, DelaiMs)) << Titre();

  // A program connected: quitting needs the right to stop the server, which MOD lacks. The refusal
  // comes first and alone: no "Voulez-vous vraiment le quitter ?" before or after it.
  const TDescripteur Client = ConnecterProgramme(Env.PortTcp, C);
  ASSERT_TRUE(Client.Valide()) << C.Erreurs();
  Ecran.Fermer(Principale.Id);
  const auto Refus = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Refus) << C.Erreurs();
  // The refusal informs; the question would be a confirmation.
  EXPECT_EQ(Refus->Titre.rfind("Information", 0), 0u) << "the first box is not the refusal: " << Refus->Titre;
  EXPECT_EQ(Ecran.Proprietaire(Refus->Id), Principale.Id);
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Ecran.AttendreFermeture(Refus->Id, DelaiMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "nothing is asked after the refusal";
  EXPECT_TRUE(C.EnVie());
  EXPECT_TRUE(Accepte(Env.PortTcp)) << "it goes on serving";

  // SIGTERM stops the server however the logged-in user's rights stand, and the program ends cleanly.
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

// A second start brings the running window forward with the modal dialog it shows: covered by a window
// of the test's, the main window comes back to the top of the stack and the about box above it, never
// under it (the main window, disabled meanwhile, would look frozen).
TEST_F(ProprietairesBureau, BringingTheMainWindowForwardBringsItsModalDialogAboveIt) {
  ASSERT_NO_FATAL_FAILURE(PreparerDonnees());
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TControleur& C = *Lance;
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Principale = FenetreLancee;
  Ecran.Cliquer(Principale.X + 162, Principale.Y + 10);
  const auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Menu) << C.Erreurs();
  Ecran.Cliquer(Menu->X + 20, Menu->Y + 10);
  ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));
  const auto APropos = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(APropos) << C.Erreurs();
  // The box may be drawn before the program is done opening it: the keyboard still on the main window
  // the box disables, the program hands the activation on to the box and raises it, on a loaded machine
  // after the covering window came. The covering window is raised again until it is above the box, as
  // a user clicks the other window again.
  const xcb_window_t Couverture = Ecran.CreerFenetre(0, 0, 1024, 768);
  ASSERT_TRUE(Attendre(
      [&] {
        if (Ecran.RangDansLaPile(Couverture) > Ecran.RangDansLaPile(APropos->Id)) return true;
        Ecran.Lever(Couverture);
        return false;
      },
      DelaiMs));

  TControleur Second({}, Environnement(), Env.Sortie("second.txt"), {}, Programme.string());
  EXPECT_EQ(Second.Attendre(), 1) << Second.Erreurs();
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur !"), std::string::npos) << Second.Erreurs();
  EXPECT_TRUE(
      Attendre([&] { return Ecran.RangDansLaPile(Principale.Id) > Ecran.RangDansLaPile(Couverture); }, DelaiMs));
  EXPECT_GT(Ecran.RangDansLaPile(APropos->Id), Ecran.RangDansLaPile(Principale.Id)) << "the about box fell under";
  Ecran.DetruireFenetre(Couverture);
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
