// Where the keyboard lands once a dialog or a box of the program has closed, every way it closes
// (Return, Escape, a click on each of its buttons, the cross of its title, the close of its window,
// cancelled, refused with a box first), in the real program on its own X server, without a window
// manager and under openbox: on the control that had it before (a grid clicked, an entry opened
// again), else on the screen shown (locked: the lock's picture), never on the start and stop button.
// After each case, once the main window has the keyboard, a Return is typed (digits into an entry
// opened again): it neither starts nor stops the controller nor asks anything, and what comes next
// shows where the keyboard was (Down moves the grid's selection; on the locked window a click on the
// menu bar opens its menu, which a window the Return asked for would have prevented, and the lock
// clicked still asks for a login). Each test starts the program once and runs a group of cases: its
// start-up login closed one way, then the dialogs of a part of the program.
#include "EssaiClavier.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;
using TFenetre = TEcranX::TFenetre;

class ClavierDialogues : public TEssaiClavier {
 protected:
  // What a Return must not change: whether the controller serves, and its start and stop lines.
  struct TEtat {
    bool Sert;
    std::size_t EnService, Arrete;
  };
  TEtat Etat() { return {Accepte(Env.PortTcp), Compte(EnService), Compte(Arrete)}; }

  // A case: what opens the dialog (answers its window, drawn, with the keyboard), how it closes, and
  // where the keyboard must then be (Sonde, after the common Return).
  struct TCas {
    std::string Nom;
    std::function<std::optional<TFenetre>()> Ouvrir;
    std::function<void(const TFenetre&)> Fermer;
    std::function<void()> Sonde;
  };

  // The program started on its data folder; its start-up login, shown over nothing.
  std::optional<TFenetre> Demarrer() {
    Lance.emplace(std::vector<std::string>{}, Environnement(), Env.Sortie("bureau.txt"), fs::path(),
                  Programme.string());
    EcranLance.emplace(X.Affichage());
    return EcranLance->AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  }
  // The program started, its start-up login closed by Fermer: the window locked, a Return then does
  // nothing.
  void DemarrerPuisFermer(const std::string& Nom, const std::function<void(const TFenetre&)>& Fermer) {
    SCOPED_TRACE(Nom);
    const auto Connexion = Demarrer();
    ASSERT_TRUE(Connexion) << Lance->Erreurs();
    const TEtat Avant = Etat();
    Fermer(*Connexion);
    ASSERT_TRUE(EcranLance->AttendreFermeture(Connexion->Id, DelaiMs));
    ASSERT_NO_FATAL_FAILURE(AttendrePrincipale());
    Garder(FenetreLancee);
    ASSERT_NO_FATAL_FAILURE(SondeVerrou()());
    ASSERT_NO_FATAL_FAILURE(Verifier(Avant));
  }
  // The main window, once shown and drawn: FenetreLancee.
  void AttendrePrincipale() {
    ASSERT_TRUE(
        Attendre([&] { return EcranLance->FenetreDeTaille(LargeurFenetre, HauteurFenetre).has_value(); }, DelaiMs))
        << Lance->Erreurs();
    FenetreLancee = *EcranLance->FenetreDeTaille(LargeurFenetre, HauteurFenetre);
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }
  // Waits until the main window has the keyboard, as a user types once it shows: a window manager
  // gives it, a bare X server leaves it where the program asks.
  void AttendreClavier() {
    ASSERT_TRUE(Attendre([&] { return EcranLance->Dans(EcranLance->Clavier(), FenetreLancee.Id); }, DelaiMs))
        << "the keyboard is on window " << EcranLance->Decrire(EcranLance->Clavier()) << ", not in the main window "
        << FenetreLancee.Id << " " << Lance->Erreurs();
  }
  // Waits until the main window is the only one shown, drawn.
  void AttendreSeule() {
    ASSERT_TRUE(Attendre([&] { return EcranLance->Fenetres().size() == 1; }, DelaiMs))
        << Montrees() << Lance->Erreurs();
    ASSERT_TRUE(EcranLance->AttendreDessinee(FenetreLancee, DelaiMs));
  }
  // The window shown over the known ones (the main window and Connues), drawn, with the keyboard; not
  // a list dropped down by a field of a window just gone (the file dialog's completer).
  std::optional<TFenetre> Nouvelle(std::vector<xcb_window_t> Connues = {}) {
    Connues.push_back(FenetreLancee.Id);
    return EcranLance->AttendreNouvelle(Connues, DelaiMs, true, false);
  }

  // Texte typed, '\r' as Return.
  void Ecrire(const std::string& Texte) {
    for (const char C : Texte)
      if (C == '\r')
        EcranLance->Taper(XK_Retour);
      else
        EcranLance->Saisir(std::string(1, C));
  }

  // The ways a dialog closes.
  std::function<void(const TFenetre&)> Touche(uint32_t Keysym) {
    return [this, Keysym](const TFenetre&) { EcranLance->Taper(Keysym); };
  }
  // A click at (Gauche, Haut) of the dialog (a negative one from its right or bottom edge), where it is
  // now: a window manager may have applied a size the program asked for after the dialog was first seen.
  std::function<void(const TFenetre&)> Clic(int Gauche, int Haut) {
    return [this, Gauche, Haut](const TFenetre& Vue) {
      const TFenetre D = EcranLance->Fenetre(Vue.Id).value_or(Vue);
      EcranLance->Cliquer(D.X + (Gauche < 0 ? D.Largeur + Gauche : Gauche), D.Y + (Haut < 0 ? D.Hauteur + Haut : Haut));
    };
  }
  // The cross at the right of the dialog's title.
  std::function<void(const TFenetre&)> Croix() { return Clic(-21, 18); }
  // The close a window manager asks (its close button, Alt+F4).
  std::function<void(const TFenetre&)> FermetureFenetre() {
    return [this](const TFenetre& D) { EcranLance->Fermer(D.Id); };
  }
  // Refusal first: Saisie typed and Return, which the dialog refuses in a box; the box closed by
  // FermerBoite, then the dialog (shown again, or still there) closed by Fermer.
  std::function<void(const TFenetre&)> RefusPuis(const std::string& Saisie,
                                                 std::function<void(const TFenetre&)> FermerBoite,
                                                 std::function<void(const TFenetre&)> Fermer) {
    return [this, Saisie, FermerBoite, Fermer](const TFenetre& D) {
      Ecrire(Saisie + "\r");
      const auto Boite = Nouvelle({D.Id});
      ASSERT_TRUE(Boite) << Lance->Erreurs();
      Garder(*Boite);
      FermerBoite(*Boite);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Boite->Id, DelaiMs));
      const auto Encore = Nouvelle();
      ASSERT_TRUE(Encore) << "the dialog did not come back " << Lance->Erreurs();
      Fermer(*Encore);
    };
  }

  // Runs the cases in turn; after each, Return and its probe.
  void Parcourir(const std::vector<TCas>& Cas) {
    for (const TCas& C : Cas) {
      SCOPED_TRACE(C.Nom);
      const TEtat Avant = Etat();
      const auto Dialogue = C.Ouvrir();
      ASSERT_TRUE(Dialogue) << Lance->Erreurs();
      Garder(*Dialogue);
      ASSERT_NO_FATAL_FAILURE(C.Fermer(*Dialogue));
      // The pointer left on the button that opened the dialog would show its hint, a window of its own.
      Ecarter();
      ASSERT_NO_FATAL_FAILURE(AttendreSeule());
      Garder(FenetreLancee);
      ASSERT_NO_FATAL_FAILURE(AttendreClavier());
      ASSERT_NO_FATAL_FAILURE(C.Sonde());
      ASSERT_NO_FATAL_FAILURE(Verifier(Avant));
    }
  }
  void Verifier(const TEtat& Avant) {
    EXPECT_EQ(EcranLance->Fenetres().size(), 1u) << "a window came after Return";
    const TEtat Apres = Etat();
    EXPECT_EQ(Apres.Sert, Avant.Sert) << Lance->Erreurs();
    EXPECT_EQ(Apres.EnService, Avant.EnService) << Lance->Erreurs();
    EXPECT_EQ(Apres.Arrete, Avant.Arrete) << Lance->Erreurs();
    // What came is closed: the next case starts from the same place.
    for (const TFenetre& F : EcranLance->Fenetres())
      if (F.Id != FenetreLancee.Id) {
        ADD_FAILURE() << "shown: " << F.Titre << " " << F.Largeur << "x" << F.Hauteur;
        Garder(F);
      }
    while (EcranLance->Fenetres().size() > 1) {
      EcranLance->Taper(XK_Echap);
      Attendre([&] { return EcranLance->Fenetres().size() == 1; }, 5000);
    }
  }

  // The windows shown but the main one: title, place and size, whether it bypasses the manager.
  std::string Montrees() {
    std::string Texte;
    for (const TFenetre& F : EcranLance->Fenetres())
      if (F.Id != FenetreLancee.Id) {
        Texte += "shown: \"" + F.Titre + "\" " + std::to_string(F.X) + "," + std::to_string(F.Y) + " " +
                 std::to_string(F.Largeur) + "x" + std::to_string(F.Hauteur) + (F.Surgissante ? " (bypasses)" : "") +
                 "\n";
        if (const char* Dossier = std::getenv("KZ_CAPTURES_CLAVIER"))
          EcranLance->Capturer(F).save(
              QString::fromStdString(std::string(Dossier) + "/restee-" + std::to_string(F.Id) + ".png"));
      }
    return Texte;
  }
  // The pointer moved off the buttons, on the window's lower edge, where no hint shows.
  void Ecarter() { EcranLance->Survoler(FenetreLancee.X + LargeurFenetre / 2, FenetreLancee.Y + HauteurFenetre - 3); }

  // The supervisor's code typed in the login dialog (its code field clicked and emptied: it proposes the
  // last code logged in), the password empty.
  void Superviseur(const TFenetre& Connexion) {
    EcranLance->Cliquer(Connexion.X + 168, Connexion.Y + 57);
    EcranLance->Taper(0xFF57);  // End
    for (int I = 0; I < 3; ++I) EcranLance->Taper(XK_Effacer);
    Ecrire("spr\r\r");
  }
  // The lock clicked, and the supervisor's login (the code typed, the password empty): the plannings'
  // screen shows. Once the automatic lock has locked the window over the supervisor, the login asks
  // for the supervisor's password alone (CodeImpose).
  void Deverrouiller(bool CodeImpose = false) {
    Cliquer(822, 71);
    const auto Connexion = Nouvelle();
    ASSERT_TRUE(Connexion) << Lance->Erreurs();
    if (CodeImpose)
      Ecrire("\r");
    else
      Superviseur(*Connexion);
    ASSERT_TRUE(EcranLance->AttendreFermeture(Connexion->Id, DelaiMs)) << Montrees() << Lance->Erreurs();
    Ecarter();
    ASSERT_NO_FATAL_FAILURE(AttendreSeule());
    ASSERT_TRUE(Attendre([&] { return EcranLance->Fenetres()[0].Titre.find("SPR") != std::string::npos; }, DelaiMs))
        << Lance->Erreurs();
  }

  // The probes, each beginning with what a user types next. Locked: Return, then a click on the menu
  // bar's "Fichier", which the program handles after the Return: its menu shows unless the Return
  // asked for a window (the start's login), which would disable the main window and take the click's
  // place. Then the lock clicked still asks for a login, cancelled.
  std::function<void()> SondeVerrou() {
    return [this] {
      ASSERT_NO_FATAL_FAILURE(AttendreClavier());
      EcranLance->Taper(XK_Retour);
      Cliquer(22, 10);
      const auto Menu = EcranLance->AttendreNouvelle({FenetreLancee.Id}, DelaiMs);
      ASSERT_TRUE(Menu) << Lance->Erreurs();
      Garder(*Menu);
      EXPECT_TRUE(Menu->Surgissante) << "Return asked for a window: " << Menu->Titre;
      EcranLance->Taper(XK_Echap);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Menu->Id, DelaiMs));
      ASSERT_NO_FATAL_FAILURE(AttendreSeule());
      Cliquer(822, 71);
      const auto Connexion = Nouvelle();
      ASSERT_TRUE(Connexion) << "the lock's click asked nothing " << Lance->Erreurs();
      EcranLance->Taper(XK_Echap);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Connexion->Id, DelaiMs));
      Ecarter();
      ASSERT_NO_FATAL_FAILURE(AttendreSeule());
    };
  }
  // A grid whose row Ligne (its rectangle in the window) is selected with the focus, dark, once the
  // key has moved the selection there: the grid had the keyboard (a grid that loses it shows its
  // selection pale).
  std::function<void()> SondeGrille(uint32_t Touche, QRect Ligne) {
    return [this, Touche, Ligne] {
      EcranLance->Taper(XK_Retour);
      EcranLance->Taper(Touche);
      EXPECT_TRUE(Attendre([&] { return Sombre(Ligne); }, DelaiMs)) << "the key did not reach the grid";
    };
  }
  // A button that had the keyboard: Return pressed it, and the window it opens is closed with Escape.
  std::function<void()> SondeBouton() {
    return [this] {
      EcranLance->Taper(XK_Retour);
      const auto Fenetre = Nouvelle();
      ASSERT_TRUE(Fenetre) << "Return did not press the button " << Lance->Erreurs();
      EcranLance->Taper(XK_Echap);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Fenetre->Id, DelaiMs));
      ASSERT_NO_FATAL_FAILURE(AttendreSeule());
    };
  }
  // A row of a grid selected with the focus: white text on dark blue, most of it dark.
  bool Sombre(const QRect& Ligne) {
    return PixelsSombres(Zone(Ligne), 0, 0, Ligne.width(), Ligne.height()) > Ligne.width() * Ligne.height() * 3 / 4;
  }

  // KZ_CAPTURES_CLAVIER=<folder> keeps what each step showed there.
  void Garder(const TFenetre& F) {
    static int N = 0;
    if (const char* Dossier = std::getenv("KZ_CAPTURES_CLAVIER"))
      EcranLance->Capturer(F).save(QString::fromStdString(std::string(Dossier) + "/" + std::to_string(++N) + ".png"));
  }
};

INSTANTIATE_TEST_SUITE_P(, ClavierDialogues, ::testing::Bool(), ClavierDialogues::NomGestionnaire);

// The start-up login cancelled with Escape leaves the window locked, the keyboard on the lock's
// picture. Then the lock's login (the plannings' one, its code free), closed every way, refused with
// a box first, refused three times; a menu command's login by LOW, who may administer nothing: a box
// says so. At last the supervisor's login through the lock: the plannings' grid has the keyboard
// (Down selects its first row).
TEST_P(ClavierDialogues, TheLoginsCancelledOrRefusedLeaveTheKeysOnTheLockedScreen) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaireComptaEtPaie());
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("LOW")));
  TypeUtilisateur Low = BaseUtilisateurs::UtilisateurCourant();
  Low.AdministrateurPotentiel = 0;
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(Low));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, Escape", Touche(XK_Echap)));
  const auto Verrou = [this] {
    Cliquer(822, 71);
    return Nouvelle();
  };
  // The first command of the menu at XMenu: locked, the login it asks first.
  const auto Menu = [this](int XMenu) { return [this, XMenu] { return Commande(XMenu, 10); }; };
  Parcourir({
      {"the lock's login, Escape", Verrou, Touche(XK_Echap), SondeVerrou()},
      {"the lock's login, Annuler", Verrou, Clic(165, 131), SondeVerrou()},
      {"the lock's login, its title's cross", Verrou, Croix(), SondeVerrou()},
      {"the lock's login, its window closed", Verrou, FermetureFenetre(), SondeVerrou()},
      {"the lock's login, a wrong password said, then Escape", Verrou,
       RefusPuis("spr\rfaux", Touche(XK_Retour), Touche(XK_Echap)), SondeVerrou()},
      {"the lock's login, three wrong passwords said", Verrou,
       [&](const TFenetre& D) {
         RefusPuis("spr\rfaux", Touche(XK_Retour), RefusPuis("faux", Touche(XK_Echap), [&](const TFenetre& E) {
                     Ecrire("faux\r");
                     const auto Boite = Nouvelle({E.Id});
                     ASSERT_TRUE(Boite) << Lance->Erreurs();
                     Clic(-40, -20)(*Boite);
                   }))(D);
       },
       SondeVerrou()},
      {"Preferences' login, LOW refused in a box", Menu(80),
       [&](const TFenetre& D) {
         Ecrire("low\r\r");
         const auto Boite = Nouvelle({D.Id});
         ASSERT_TRUE(Boite) << Lance->Erreurs();
         Garder(*Boite);
         EcranLance->Taper(XK_Retour);
       },
       SondeVerrou()},
      {"the lock's login, the supervisor's", Verrou, [&](const TFenetre& D) { Superviseur(D); },
       SondeGrille(XK_Bas, QRect(30, 162, 300, 14))},
  });

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The start-up login cancelled with its "Annuler"; then, logged in through the lock, the users'
// screen: a deletion's question, the supervisor's deletion refused in a box, the help window, the
// import's file dialog and what follows it. The keyboard goes back to the grid (a row clicked before
// each case), or to the import button that opened the file dialog: a Return presses it again.
TEST_P(ClavierDialogues, TheUsersScreensDialogsGiveTheKeysBackToTheGridOrTheButton) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  AjouterAdministrateurCompta("DUP", "secret");
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, Annuler", Clic(165, 131)));
  ASSERT_NO_FATAL_FAILURE(Deverrouiller());
  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  // A row clicked: the grid has the keyboard, the row selected.
  const auto Ligne = [&](int Haut) {
    Cliquer(30, Haut);
    ASSERT_TRUE(Attendre([&] { return Sombre(QRect(80, Haut - 8, 140, 16)); }, DelaiMs)) << "the row is not selected";
    EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
  };
  const auto Supprimer = [&](int Haut) {
    return [&, Haut] {
      Ligne(Haut);
      EcranLance->Taper(0xFFFF);  // Delete
      return Nouvelle();
    };
  };
  const auto Aide = [&] {
    Ligne(189);
    Cliquer(811, 113);
    return Nouvelle();
  };
  // AB's row clicked, Down selects DUP's; SPR's clicked, Up selects DUP's.
  const QRect DUP(80, 202, 140, 16);
  const auto Grille = SondeGrille(XK_Bas, DUP), GrilleHaut = SondeGrille(XK_Haut, DUP);
  // The import button clicked (it takes the keyboard): the file dialog.
  const auto Import = [&] {
    Cliquer(594, 152);
    return Nouvelle();
  };
  // A damaged older base chosen in the file dialog: the import's question shows, answered by Repondre,
  // then, when the answer was Oui, the damage is said in a box, closed with Return.
  const fs::path Dossier = fs::path("/tmp") / ("kz-clavier-" + std::to_string(::getpid()));
  fs::create_directories(Dossier);
  const fs::path Abimee = Dossier / "a.dov";
  std::ofstream(Abimee, std::ios::binary) << "ni une base ni un fichier de profils";
  const auto Abimer = [&](uint32_t Repondre) {
    return [&, Repondre](const TFenetre& D) {
      ASSERT_TRUE(ChoisirFichier(*EcranLance, D, Abimee)) << Lance->Erreurs();
      const auto Question = Nouvelle();
      ASSERT_TRUE(Question) << Lance->Erreurs();
      Garder(*Question);
      EcranLance->Taper(Repondre);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Question->Id, DelaiMs));
      if (Repondre != XK_Retour) return;
      const auto Boite = Nouvelle();
      ASSERT_TRUE(Boite) << Lance->Erreurs();
      Garder(*Boite);
      EcranLance->Taper(XK_Retour);
    };
  };
  const auto Bouton = SondeBouton();
  Parcourir({
      {"AB's deletion asked, Escape", Supprimer(189), Touche(XK_Echap), Grille},
      {"AB's deletion asked, Non", Supprimer(189), Clic(-60, -20), Grille},
      {"AB's deletion asked, its window closed", Supprimer(189), FermetureFenetre(), Grille},
      {"SPR's deletion refused, Return", Supprimer(229), Touche(XK_Retour), GrilleHaut},
      {"SPR's deletion refused, Escape", Supprimer(229), Touche(XK_Echap), GrilleHaut},
      {"SPR's deletion refused, Fermer", Supprimer(229), Clic(-40, -20), GrilleHaut},
      {"SPR's deletion refused, its title's cross", Supprimer(229), Croix(), GrilleHaut},
      {"SPR's deletion refused, its window closed", Supprimer(229), FermetureFenetre(), GrilleHaut},
      {"the help window, Escape", Aide, Touche(XK_Echap), Grille},
      {"the help window, Fermer", Aide, Clic(-40, -20), Grille},
      {"the help window, its title's cross", Aide, Croix(), Grille},
      {"the help window, its window closed", Aide, FermetureFenetre(), Grille},
      {"the import's file dialog, Escape", Import, Touche(XK_Echap), Bouton},
      {"the import's file dialog, Annuler", Import, Clic(-60, -20), Bouton},
      {"the import's file dialog, its window closed", Import, FermetureFenetre(), Bouton},
      {"a damaged base chosen, the import's question, Non", Import, Abimer(XK_Echap), Bouton},
      {"a damaged base chosen, the import's question, Oui, the damage said", Import, Abimer(XK_Retour), Bouton},
  });
  std::error_code Erreur;
  fs::remove_all(Dossier, Erreur);

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The start-up login closed with its title's cross; then, logged in through the lock, the dialogs of
// the menu bar over the users' grid (a row clicked before each): the password change, the about box
// and the SMTP settings, closed every way, refused with a box first, and validated.
TEST_P(ClavierDialogues, TheMenusDialogsGiveTheKeysBackToTheGrid) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("CD")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, its title's cross", Croix()));
  ASSERT_NO_FATAL_FAILURE(Deverrouiller());
  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  // AB's row clicked (the grid has the keyboard, AB selected), then the command at Haut of the menu at
  // XMenu on the bar.
  const auto Menu = [&](int XMenu, int Haut) {
    return [&, XMenu, Haut]() -> std::optional<TFenetre> {
      Cliquer(30, 189);
      if (!Attendre([&] { return Sombre(QRect(80, 181, 140, 16)); }, DelaiMs)) return std::nullopt;
      EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
      return Commande(XMenu, Haut);
    };
  };
  const auto MotDePasse = Menu(22, 10), APropos = Menu(162, 10), Messagerie = Menu(135, 10);
  const auto Grille = SondeGrille(XK_Bas, QRect(80, 202, 140, 16));
  // Keys typed, then Fermer.
  const auto Taper = [&](const std::string& Texte, std::function<void(const TFenetre&)> Fermer) {
    return [&, Texte, Fermer](const TFenetre& D) {
      Ecrire(Texte);
      Fermer(D);
    };
  };
  // The SMTP settings' fields (the sender's name and address, the server) filled, each clicked first.
  const auto Remplir = [&](const TFenetre& D) {
    for (const auto& [Haut, Texte] :
         {std::pair<int, const char*>{74, "Controleur KZ"}, {96, "kz@exemple.fr"}, {184, "127.0.0.1"}}) {
      EcranLance->Cliquer(D.X + 350, D.Y + Haut);
      EcranLance->Saisir(Texte);
    }
    EcranLance->AttendreDessinee(D, DelaiMs);
  };
  // A box the dialog shows (after Action), closed by FermerBoite; then the dialog closed by Fermer.
  const auto Boite = [&](std::function<void(const TFenetre&)> Action, std::function<void(const TFenetre&)> FermerBoite,
                         std::function<void(const TFenetre&)> Fermer) {
    return [&, Action, FermerBoite, Fermer](const TFenetre& D) {
      Action(D);
      // Not the wait screen a test of the SMTP settings shows first, untitled.
      std::vector<xcb_window_t> Connues{D.Id};
      auto B = Nouvelle(Connues);
      for (; B && B->Titre.empty(); B = Nouvelle(Connues)) Connues.push_back(B->Id);
      ASSERT_TRUE(B) << Lance->Erreurs();
      Garder(*B);
      FermerBoite(*B);
      ASSERT_TRUE(EcranLance->AttendreFermeture(B->Id, DelaiMs));
      ASSERT_TRUE(EcranLance->AttendreDessinee(D, DelaiMs));
      Fermer(D);
    };
  };
  // Three wrong current passwords, each said in a box closed with Return: the dialog closes itself.
  const auto TroisRefus = [&](const TFenetre& D) {
    for (int I = 0; I < 3; ++I) {
      Ecrire("faux\r");
      const auto B = Nouvelle({D.Id});
      ASSERT_TRUE(B) << Lance->Erreurs();
      EcranLance->Taper(XK_Retour);
      ASSERT_TRUE(EcranLance->AttendreFermeture(B->Id, DelaiMs));
    }
  };
  Parcourir({
      {"the password change, Escape", MotDePasse, Touche(XK_Echap), Grille},
      {"the password change, Annuler", MotDePasse, Clic(-121, -20), Grille},
      {"the password change, its title's cross", MotDePasse, Croix(), Grille},
      {"the password change, its window closed", MotDePasse, FermetureFenetre(), Grille},
      {"the password change, a wrong password said, then Escape", MotDePasse,
       RefusPuis("faux", Touche(XK_Retour), Touche(XK_Echap)), Grille},
      {"the password change, three wrong passwords said", MotDePasse, TroisRefus, Grille},
      {"the password change, validated with Return", MotDePasse, Taper("\r\r", Touche(XK_Retour)), Grille},
      {"the password change, Valider", MotDePasse, Taper("\r\r", Clic(-40, -20)), Grille},
      {"the about box, Return", APropos, Touche(XK_Retour), Grille},
      {"the about box, Escape", APropos, Touche(XK_Echap), Grille},
      {"the about box, Fermer", APropos, Clic(-40, -20), Grille},
      {"the about box, its title's cross", APropos, Croix(), Grille},
      {"the about box, its window closed", APropos, FermetureFenetre(), Grille},
      {"the SMTP settings, Escape", Messagerie, Touche(XK_Echap), Grille},
      {"the SMTP settings, Annuler", Messagerie, Clic(-121, -20), Grille},
      {"the SMTP settings, its title's cross", Messagerie, Croix(), Grille},
      {"the SMTP settings, its window closed", Messagerie, FermetureFenetre(), Grille},
      {"the SMTP settings, Valider refused in a box (Return), then Escape", Messagerie,
       Boite(Clic(-40, -20), Touche(XK_Retour), Touche(XK_Echap)), Grille},
      {"the SMTP settings, their test said in a box (Fermer), then Escape", Messagerie,
       Boite(
           [&](const TFenetre& D) {
             Remplir(D);
             EcranLance->Cliquer(D.X + 88, D.Y + D.Hauteur - 60);
           },
           Clic(-40, -20), Touche(XK_Echap)),
       Grille},
      {"the SMTP settings, Valider", Messagerie,
       [&](const TFenetre& D) {
         Remplir(D);
         Clic(-40, -20)(D);
       },
       Grille},
  });

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The start-up login's window closed; then, logged in through the lock, the screens' own dialogs and
// boxes: on the plannings (Compta's row clicked before each), the administrators' choice, the box
// about a planning's machine, a port already taken; on the profiles, a deletion asked and one refused,
// the help window; on the assignments, the choice of the users a profile receives, and an assignment
// refused in a box.
TEST_P(ClavierDialogues, TheScreensDialogsGiveTheKeysBackToTheirGrid) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaireComptaEtPaie());
  ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(ShortString<32>("Profs")));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  TypeUtilisateur AB = BaseUtilisateurs::UtilisateurCourant();
  AB.AdministrateurPotentiel = 0;
  ASSERT_TRUE(BaseUtilisateurs::ModifierUtilisateur(AB));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, its window closed", FermetureFenetre()));
  ASSERT_NO_FATAL_FAILURE(Deverrouiller());
  // The plannings: Compta's row clicked (the grid has the keyboard), then a double click on its cell
  // at Gauche: what it opens. Down then selects Paie.
  const QRect Compta(30, 162, 300, 14), Paie(30, 182, 300, 14);
  const auto Planning = [&](int Gauche, std::function<void()> Puis = nullptr) {
    return [&, Gauche, Puis]() -> std::optional<TFenetre> {
      Cliquer(200, 169);
      if (!Attendre([&] { return Sombre(Compta); }, DelaiMs)) return std::nullopt;
      EcranLance->DoubleCliquer(FenetreLancee.X + Gauche, FenetreLancee.Y + 169);
      if (Puis) Puis();
      return Nouvelle();
    };
  };
  const auto Administrateurs = Planning(723), Poste = Planning(642);
  // Compta's port entry given Paie's port: the box says it is taken.
  const auto PortPris = Planning(780, [&] {
    EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
    for (int I = 0; I < 5; ++I) EcranLance->Taper(XK_Effacer);
    Ecrire("50002\r");
  });
  const auto VersPaie = SondeGrille(XK_Bas, Paie);
  // After the port taken said, its entry is open again with the refused port selected: a free port
  // typed replaces it, and once Return took it the grid has the keyboard again.
  int PortLibre = 50040;
  const auto PortPuisPaie = [&] {
    Ecrire(std::to_string(++PortLibre) + "\r");
    VersPaie();
  };
  // The choice's buttons: Annuler in the left half, Valider in the right one.
  const auto Choix = [&](bool Valider) {
    return [&, Valider](const TFenetre& D) {
      EcranLance->Cliquer(D.X + D.Largeur * (Valider ? 3 : 1) / 4, D.Y + D.Hauteur - 18);
    };
  };
  Parcourir({
      {"the administrators' choice, Escape", Administrateurs, Touche(XK_Echap), VersPaie},
      {"the administrators' choice, Annuler", Administrateurs, Choix(false), VersPaie},
      {"the administrators' choice, Valider", Administrateurs, Choix(true), VersPaie},
      {"the administrators' choice, its window closed", Administrateurs, FermetureFenetre(), VersPaie},
      {"the planning's machine said, Return", Poste, Touche(XK_Retour), VersPaie},
      {"the planning's machine said, Escape", Poste, Touche(XK_Echap), VersPaie},
      {"the planning's machine said, Fermer", Poste, Clic(-40, -20), VersPaie},
      {"the planning's machine said, its title's cross", Poste, Croix(), VersPaie},
      {"the planning's machine said, its window closed", Poste, FermetureFenetre(), VersPaie},
      {"a port taken said, Return", PortPris, Touche(XK_Retour), PortPuisPaie},
      {"a port taken said, its window closed", PortPris, FermetureFenetre(), PortPuisPaie},
  });

  // The profiles: a row clicked, then Delete: Administration's deletion is refused (the row leaves the
  // selection: Down selects it again), Profs' asked (Up then selects Administration).
  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  ASSERT_NO_FATAL_FAILURE(Onglet(200, 76));
  const QRect Administration(12, 184, 130, 14), LigneProfs(12, 206, 130, 14);
  const auto Profil = [&](const QRect& Ligne) {
    return [&, Ligne]() -> std::optional<TFenetre> {
      Cliquer(Ligne.x() + 20, Ligne.center().y());
      if (!Attendre([&] { return Sombre(Ligne); }, DelaiMs)) return std::nullopt;
      EcranLance->Taper(0xFFFF);  // Delete
      return Nouvelle();
    };
  };
  const auto AideProfils = [&]() -> std::optional<TFenetre> {
    Cliquer(20, Administration.center().y());
    if (!Attendre([&] { return Sombre(Administration); }, DelaiMs)) return std::nullopt;
    Cliquer(229, 111);
    return Nouvelle();
  };
  const auto VersProfs = SondeGrille(XK_Bas, LigneProfs), VersAdministration = SondeGrille(XK_Haut, Administration),
             Reprise = SondeGrille(XK_Bas, Administration);
  Parcourir({
      {"the administration profile's deletion refused, Return", Profil(Administration), Touche(XK_Retour), Reprise},
      {"the administration profile's deletion refused, Fermer", Profil(Administration), Clic(-40, -20), Reprise},
      {"the administration profile's deletion refused, its title's cross", Profil(Administration), Croix(), Reprise},
      {"Profs' deletion asked, Escape", Profil(LigneProfs), Touche(XK_Echap), VersAdministration},
      {"Profs' deletion asked, Non", Profil(LigneProfs), Clic(-60, -20), VersAdministration},
      {"Profs' deletion asked, its window closed", Profil(LigneProfs), FermetureFenetre(), VersAdministration},
      {"the profiles' help window, Escape", AideProfils, Touche(XK_Echap), VersProfs},
      {"the profiles' help window, its window closed", AideProfils, FermetureFenetre(), VersProfs},
  });

  // The assignments of Compta: Profs' row clicked opens the choice of the users to give it (the grid
  // has the keyboard: Up then selects DUP's row). AB chosen shows under Profs; AB dropped on the
  // administration profile, which AB may not receive, is refused in a box.
  ASSERT_NO_FATAL_FAILURE(Onglet(226, 76));
  ASSERT_NO_FATAL_FAILURE(Onglet(40, 166));
  const QRect LigneDUP(330, 184, 210, 14), LigneProfsAffectee(330, 209, 210, 14);
  const auto ChoixUtilisateurs = [&]() -> std::optional<TFenetre> {
    Cliquer(400, LigneProfsAffectee.center().y());
    return Nouvelle();
  };
  const auto RefusAffectation = [&]() -> std::optional<TFenetre> {
    EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
    EcranLance->Glisser(FenetreLancee.X + 300, FenetreLancee.Y + 241, FenetreLancee.X + 300, FenetreLancee.Y + 166);
    return Nouvelle();
  };
  // AB dragged from its row: that row is the one selected, and Up then selects Profs'.
  const auto VersDUP = SondeGrille(XK_Haut, LigneDUP), VersProfsAffectee = SondeGrille(XK_Haut, LigneProfsAffectee);
  Parcourir({
      {"the assignments' user choice, Escape", ChoixUtilisateurs, Touche(XK_Echap), VersDUP},
      {"the assignments' user choice, Fermer", ChoixUtilisateurs, Choix(false), VersDUP},
      {"the assignments' user choice, its window closed", ChoixUtilisateurs, FermetureFenetre(), VersDUP},
      {"the assignments' user choice, AB chosen", ChoixUtilisateurs, Clic(40, 43), VersDUP},
      {"AB's assignment refused, Return", RefusAffectation, Touche(XK_Retour), VersProfsAffectee},
      {"AB's assignment refused, Fermer", RefusAffectation, Clic(-40, -20), VersProfsAffectee},
      {"AB's assignment refused, its title's cross", RefusAffectation, Croix(), VersProfsAffectee},
      {"AB's assignment refused, its window closed", RefusAffectation, FermetureFenetre(), VersProfsAffectee},
  });

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The start-up login refused three times (a wrong password, each said in a box: closed with Return,
// Escape, then its Fermer); then, logged in through the lock and the controller started with its
// button, a program connected: the questions before a stop and before quitting, answered "Non" every
// way, over the users' grid. Then, the controller stopped, a TCP port out of range refused in a box
// closed every way: the entry opens again over the port, and the digits typed next replace it.
TEST_P(ClavierDialogues, TheQuestionsAndTheRefusedPortGiveTheKeysBack) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("CD")));
  FermerAnnuaire();
  ASSERT_TRUE(Demarrer()) << Lance->Erreurs();
  {
    SCOPED_TRACE("the start-up login refused three times");
    const TEtat Avant = Etat();
    const std::function<void(const TFenetre&)> Fermetures[] = {Touche(XK_Retour), Touche(XK_Echap), Clic(-40, -20)};
    for (const auto& Fermer : Fermetures) {
      // The login, shown again over nothing after each box.
      const auto Connexion = EcranLance->AttendreNouvelle({}, DelaiMs);
      ASSERT_TRUE(Connexion) << Lance->Erreurs();
      Ecrire("faux\r");
      const auto Boite = EcranLance->AttendreNouvelle({Connexion->Id}, DelaiMs);
      ASSERT_TRUE(Boite) << Lance->Erreurs();
      Garder(*Boite);
      Fermer(*Boite);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Boite->Id, DelaiMs));
    }
    ASSERT_NO_FATAL_FAILURE(AttendrePrincipale());
    ASSERT_NO_FATAL_FAILURE(SondeVerrou()());
    ASSERT_NO_FATAL_FAILURE(Verifier(Avant));
  }
  ASSERT_NO_FATAL_FAILURE(Deverrouiller());
  Cliquer(767, 39);
  ASSERT_TRUE(AttendreService(Env.PortTcp, *Lance)) << Lance->Erreurs();
  std::optional<TDescripteur> Client(ConnecterProgramme(Env.PortTcp, *Lance));
  ASSERT_TRUE(Client->Valide()) << Lance->Erreurs();
  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  // AB's row clicked (the grid has the keyboard); then what asks the question.
  const auto Question = [&](std::function<void()> Demander) {
    return [&, Demander]() -> std::optional<TFenetre> {
      Cliquer(30, 189);
      if (!Attendre([&] { return Sombre(QRect(80, 181, 140, 16)); }, DelaiMs)) return std::nullopt;
      EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
      Demander();
      return Nouvelle();
    };
  };
  const auto Arret = Question([&] { Cliquer(767, 39); });
  const auto Quitter = [&]() -> std::optional<TFenetre> {
    Cliquer(30, 189);
    if (!Attendre([&] { return Sombre(QRect(80, 181, 140, 16)); }, DelaiMs)) return std::nullopt;
    EcranLance->AttendreDessinee(FenetreLancee, DelaiMs);
    return Commande(22, 45);
  };
  const auto FermerPrincipale = Question([&] { EcranLance->Fermer(FenetreLancee.Id); });
  const auto Grille = SondeGrille(XK_Bas, QRect(80, 202, 140, 16));
  Parcourir({
      {"the stop's question, Escape", Arret, Touche(XK_Echap), Grille},
      {"the stop's question, Non", Arret, Clic(-60, -20), Grille},
      {"the stop's question, its window closed", Arret, FermetureFenetre(), Grille},
      {"Fichier > Quitter's question, Non", Quitter, Clic(-60, -20), Grille},
      {"Fichier > Quitter's question, its window closed", Quitter, FermetureFenetre(), Grille},
      {"the main window closed, its question's Non", FermerPrincipale, Clic(-60, -20), Grille},
      {"the main window closed, its question closed", FermerPrincipale, FermetureFenetre(), Grille},
  });

  // The program gone, the controller stopped (asked "Oui" when it still counted the program), the
  // connection settings.
  Client.reset();
  Cliquer(767, 39);
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp) || EcranLance->Fenetres().size() > 1; }, DelaiMs));
  if (EcranLance->Fenetres().size() > 1 && Nouvelle()) EcranLance->Taper(XK_Retour);
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << Lance->Erreurs();
  ASSERT_NO_FATAL_FAILURE(AttendreSeule());
  ASSERT_NO_FATAL_FAILURE(Onglet(324, 70));
  // The TCP port's entry opened, 70000 typed: the box that refuses it.
  const QRect Port(218, 330, 62, 17), Rappel(130, 410, 150, 20);
  const auto PortRefuse = [&]() -> std::optional<TFenetre> {
    const QImage Avant = Zone(Port);
    Cliquer(248, 338);
    if (!Change(Port, Avant)) return std::nullopt;
    Ecrire("70000\r");
    return Nouvelle();
  };
  // The entry has the keyboard, the refused text selected: the digits typed replace it, and Return
  // keeps the port, which shows below.
  int Suivant = 50120;
  const auto Saisie = [&] {
    const QImage Avant = Zone(Rappel);
    Ecrire(std::to_string(++Suivant) + "\r");
    EXPECT_TRUE(Change(Rappel, Avant)) << "the digits did not reach the entry";
  };
  Parcourir({
      {"the refused port said, Escape", PortRefuse, Touche(XK_Echap), Saisie},
      {"the refused port said, Fermer", PortRefuse, Clic(-40, -20), Saisie},
      {"the refused port said, its title's cross", PortRefuse, Croix(), Saisie},
      {"the refused port said, its window closed", PortRefuse, FermetureFenetre(), Saisie},
  });

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
  EXPECT_EQ(Env.LireParametre(RR_Utilisateur, "Port TCP Serveur"), std::to_string(Suivant));
}

// The key that closes a dialog or a box, over a check box that had the keyboard (the security
// screen's, the controller stopped): whenever and wherever the window system hands its release (at
// once, a moment later, after the key's press repeated while held, its repeats flagged or not), the
// check box stays as it was on disk. The probe after each case is Space, which must flip it exactly once: a check box
// that the closing key had flipped too would come back to where it was. Then Space again, and the
// setting is as before the case. "Filtrage des applications" clicked, then the workstations' box
// reached with Tab from it.
TEST_P(ClavierDialogues, TheKeyThatClosesADialogLeavesTheCheckBoxUnderItAsItWas) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, Escape", Touche(XK_Echap)));
  ASSERT_NO_FATAL_FAILURE(Deverrouiller());
  ASSERT_FALSE(Accepte(Env.PortTcp)) << "the start-up login cancelled, the controller does not serve";
  ASSERT_NO_FATAL_FAILURE(Onglet(380, 70));
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  // The settings the file holds, without the end of its line (whose empty fields vary with what was
  // written before).
  const auto Reglages = [&] {
    std::string Texte = LireFichier(Fichier);
    while (!Texte.empty() && (Texte.back() == ';' || Texte.back() == '\r' || Texte.back() == '\n')) Texte.pop_back();
    return Texte;
  };
  constexpr uint32_t XK_Espace = 0x20, XK_Tab = 0xFF09;
  // The check box that has the keyboard: what the file holds with it as it is, and once flipped.
  std::string Tel, Bascule;
  const auto SondeCase = [&] {
    return [&] {
      EcranLance->Taper(XK_Espace);
      EXPECT_TRUE(Attendre([&] { return Reglages() == Bascule; }, DelaiMs))
          << "Space did not flip the check box once: " << Reglages() << Lance->Erreurs();
      EcranLance->Taper(XK_Espace);
      EXPECT_TRUE(Attendre([&] { return Reglages() == Tel; }, DelaiMs)) << Reglages();
    };
  };
  // The check box given the keyboard by Action and flipped by Basculer, then flipped back with Space:
  // the file as it is then, and with the check box flipped.
  const auto Prendre = [&](const std::function<void()>& Action, const std::function<void()>& Basculer) {
    const std::string Avant = Reglages();
    Action();
    Basculer();
    ASSERT_TRUE(Attendre([&] { return Reglages() != Avant; }, DelaiMs)) << Lance->Erreurs();
    Bascule = Reglages();
    EcranLance->Taper(XK_Espace);
    ASSERT_TRUE(Attendre([&] { return Reglages() != Bascule; }, DelaiMs)) << Lance->Erreurs();
    Tel = Reglages();
  };
  // The ways a key closes a dialog: at once, released once the dialog has gone, held down until its
  // press repeats (the X server's delay is under a second) and released after.
  const auto Tenue = [&](uint32_t Keysym, int Millisecondes) {
    return [&, Keysym, Millisecondes](const TFenetre& D) {
      EcranLance->Appuyer(Keysym);
      EXPECT_TRUE(EcranLance->AttendreFermeture(D.Id, DelaiMs)) << "the key's press did not close the dialog";
      std::this_thread::sleep_for(std::chrono::milliseconds(Millisecondes));
      EcranLance->Relacher(Keysym);
    };
  };
  const auto Lente = [&](uint32_t Keysym) { return Tenue(Keysym, 300); };
  const auto Maintenue = [&](uint32_t Keysym) { return Tenue(Keysym, 1500); };
  const auto APropos = [&] { return Commande(162, 10); };
  const auto MotDePasse = [&] { return Commande(22, 10); };
  const auto Messagerie = [&] { return Commande(135, 10); };
  // The password change's fields validated: its last Return, closed Fermer's way.
  const auto Valide = [&](std::function<void(const TFenetre&)> Fermer) {
    return [&, Fermer](const TFenetre& D) {
      Ecrire("\r\r");
      Fermer(D);
    };
  };
  // The SMTP settings validated empty: the refusal's box closed by FermerBoite, then the dialog by
  // Escape.
  const auto RefusSmtp = [&](std::function<void(const TFenetre&)> FermerBoite) {
    return [&, FermerBoite](const TFenetre& D) {
      Clic(-40, -20)(D);
      const auto Boite = Nouvelle({D.Id});
      ASSERT_TRUE(Boite) << Lance->Erreurs();
      FermerBoite(*Boite);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Boite->Id, DelaiMs));
      ASSERT_TRUE(EcranLance->AttendreDessinee(D, DelaiMs));
      EcranLance->Taper(XK_Echap);
    };
  };
  const auto Cas = [&](const std::string& Sous) {
    const auto Sonde = SondeCase();
    return std::vector<TCas>{
        {Sous + ", the about box, Return", APropos, Touche(XK_Retour), Sonde},
        {Sous + ", the about box, Return released once it has gone", APropos, Lente(XK_Retour), Sonde},
        {Sous + ", the about box, Return held", APropos, Maintenue(XK_Retour), Sonde},
        {Sous + ", the about box, Space", APropos, Touche(XK_Espace), Sonde},
        {Sous + ", the about box, Escape", APropos, Touche(XK_Echap), Sonde},
        {Sous + ", the about box, Escape held", APropos, Maintenue(XK_Echap), Sonde},
        {Sous + ", the about box, Fermer", APropos, Clic(-40, -20), Sonde},
        {Sous + ", the about box, its title's cross", APropos, Croix(), Sonde},
        {Sous + ", the password change, its last Return", MotDePasse, Valide(Touche(XK_Retour)), Sonde},
        {Sous + ", the password change, its last Return released once it has gone", MotDePasse,
         Valide(Lente(XK_Retour)), Sonde},
        {Sous + ", the password change, its last Return held", MotDePasse, Valide(Maintenue(XK_Retour)), Sonde},
        {Sous + ", the password change, Escape", MotDePasse, Touche(XK_Echap), Sonde},
        {Sous + ", the password change, Annuler", MotDePasse, Clic(-121, -20), Sonde},
        {Sous + ", the SMTP settings, their refusal's box closed with Return, then Escape", Messagerie,
         RefusSmtp(Touche(XK_Retour)), Sonde},
        {Sous + ", the SMTP settings, their refusal's box closed with Return held, then Escape", Messagerie,
         RefusSmtp(Maintenue(XK_Retour)), Sonde},
        {Sous + ", the SMTP settings, their refusal's box closed with Space, then Escape", Messagerie,
         RefusSmtp(Touche(XK_Espace)), Sonde},
        {Sous + ", the SMTP settings, Escape", Messagerie, Touche(XK_Echap), Sonde},
        {Sous + ", the SMTP settings, its window closed", Messagerie, FermetureFenetre(), Sonde},
    };
  };
  // "Filtrage des applications", clicked.
  ASSERT_NO_FATAL_FAILURE(Prendre([] {}, [&] { Cliquer(546, 280); }));
  Parcourir(Cas("Filtrage des applications"));
  EXPECT_EQ(Reglages(), Tel);
  // The filtering on, the workstations' box reached with Tab from it.
  const std::string SansFiltrage = Reglages();
  EcranLance->Taper(XK_Espace);
  ASSERT_TRUE(Attendre([&] { return Reglages() != SansFiltrage; }, DelaiMs)) << Lance->Erreurs();
  ASSERT_NO_FATAL_FAILURE(Prendre([&] { EcranLance->Taper(XK_Tab); }, [&] { EcranLance->Taper(XK_Espace); }));
  Parcourir(Cas("the workstations' box"));
  EXPECT_EQ(Reglages(), Tel);

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The automatic lock, its delay a few seconds, comes whatever is open when the delay passes: a box
// that refused a value (left open, or closed and its entry opened again with the value selected), an
// in-place entry, a question, a dialog with something typed, the file dialog, a menu. Each time the
// window locks (its title no longer names the supervisor), nothing else is shown, and what was being
// typed is not kept (the entry is cancelled, the dialog too). Unlocked again for the next case.
TEST_P(ClavierDialogues, TheLockComesWhateverIsOpenWhenItsDelayPasses) {
  {
    auto Registre = CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"));
    const char* Cle = "Software\\Velmora\\Kalzane\\Controleur";
    ASSERT_EQ(Registre->CreerCle(RR_Machine, Cle), RG_Succes);
    ASSERT_EQ(Registre->EcrireValeur(RR_Machine, Cle, "Delai Verrouillage Automatique", ValeurRegistreEntier(12)),
              RG_Succes);
  }
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(DemarrerPuisFermer("the start-up login, Escape", Touche(XK_Echap)));
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  // The tab whose screen shows (unlocked, the window shows the screen it showed when it locked): a
  // tab's screen once shown by a click on it.
  int Courant = 0;
  const auto Vers = [&](int Gauche, int Haut) {
    if (Gauche == Courant) return;
    ASSERT_NO_FATAL_FAILURE(Onglet(Gauche, Haut));
    Courant = Gauche;
  };
  // The TCP port the settings hold: the one the program was given until another is taken.
  const auto Port = [&] {
    return Env.LireParametre(RR_Utilisateur, "Port TCP Serveur").value_or(std::to_string(Env.PortTcp));
  };
  // An in-place entry opened by a click at (Gauche, Haut), once it shows over R; Texte typed in it.
  const auto EnPlace = [&](int Gauche, int Haut, const QRect& R, const std::string& Texte) {
    const QImage Avant = Zone(R);
    Cliquer(Gauche, Haut);
    ASSERT_TRUE(Attendre([&] { return Zone(R) != Avant; }, DelaiMs)) << "no entry opened";
    EcranLance->Ecrire(Texte);
  };
  const auto PortZero = [&] {
    ASSERT_NO_FATAL_FAILURE(Vers(268, 70));
    ASSERT_NO_FATAL_FAILURE(EnPlace(248, 338, QRect(218, 330, 62, 17), "0"));
    EcranLance->Taper(0xFF09);  // Tab
  };
  const auto Adresse = [&] {
    ASSERT_NO_FATAL_FAILURE(Vers(380, 72));
    ASSERT_NO_FATAL_FAILURE(EnPlace(400, 344, QRect(303, 336, 100, 17), "999.1.1.1"));
    EcranLance->Taper(XK_Retour);
  };
  // Then the box that says why, shown.
  const auto PuisBoite = [&](const std::function<void()>& Action) {
    return [&, Action] {
      ASSERT_NO_FATAL_FAILURE(Action());
      ASSERT_TRUE(Nouvelle()) << "no box said why " << Lance->Erreurs();
    };
  };
  // Then that box closed with Return: the entry open again, its value selected.
  const auto PuisRouverte = [&](const std::function<void()>& Action) {
    return [&, Action] {
      ASSERT_NO_FATAL_FAILURE(Action());
      const auto Boite = Nouvelle();
      ASSERT_TRUE(Boite) << "no box said why " << Lance->Erreurs();
      EcranLance->Taper(XK_Retour);
      ASSERT_TRUE(EcranLance->AttendreFermeture(Boite->Id, DelaiMs));
    };
  };
  const auto Ouverte = [&](const std::function<std::optional<TFenetre>()>& Ouvrir) {
    return [&, Ouvrir] { ASSERT_TRUE(Ouvrir()) << Lance->Erreurs(); };
  };
  struct TCasVerrou {
    std::string Nom;
    std::function<void()> Ouvrir;
  };
  const std::vector<TCasVerrou> Cas = {
      {"the TCP port 0 refused, its box left open", PuisBoite(PortZero)},
      {"the TCP port 0 refused, the entry open again after its box", PuisRouverte(PortZero)},
      {"the TCP port's entry open, 5 typed",
       [&] {
         ASSERT_NO_FATAL_FAILURE(Vers(268, 70));
         ASSERT_NO_FATAL_FAILURE(EnPlace(248, 338, QRect(218, 330, 62, 17), "5"));
       }},
      {"the address 999.1.1.1 refused, its box left open", PuisBoite(Adresse)},
      {"the address 999.1.1.1 refused, the entry open again after its box", PuisRouverte(Adresse)},
      {"AB's deletion asked", Ouverte([&] {
         Vers(150, 70);
         Cliquer(30, 189);
         EcranLance->Taper(0xFFFF);  // Delete
         return Nouvelle();
       })},
      {"the about box", Ouverte([&] { return Commande(162, 10); })},
      {"the SMTP settings, their server typed", Ouverte([&]() -> std::optional<TFenetre> {
         const auto D = Commande(135, 10);
         if (!D) return D;
         EcranLance->Cliquer(D->X + 350, D->Y + 184);
         EcranLance->Ecrire("127.0.0.1");
         return D;
       })},
      {"the import's file dialog", Ouverte([&] {
         Vers(150, 70);
         Cliquer(594, 152);
         return Nouvelle();
       })},
      {"the Fichier menu dropped down", Ouverte([&] {
         Cliquer(22, 10);
         return EcranLance->AttendreNouvelle({FenetreLancee.Id}, DelaiMs);
       })},
  };
  const auto Verrouillee = [&] {
    const auto F = EcranLance->Fenetres();
    return F.size() == 1 && F[0].Titre.find("SPR") == std::string::npos;
  };
  bool Premier = true;
  for (const TCasVerrou& C : Cas) {
    SCOPED_TRACE(C.Nom);
    ASSERT_NO_FATAL_FAILURE(Deverrouiller(!Premier));
    if (Premier) Courant = 40;  // the plannings' screen
    Premier = false;
    ASSERT_FALSE(Accepte(Env.PortTcp)) << "the start-up login cancelled, the controller does not serve";
    const std::string PortAvant = Port(), SecuriteAvant = LireFichier(Fichier);
    const std::size_t Suppressions = Compte("supprim");
    ASSERT_NO_FATAL_FAILURE(C.Ouvrir());
    EXPECT_TRUE(Attendre(Verrouillee, DelaiMs)) << "not locked: " << Montrees() << Lance->Erreurs();
    Garder(FenetreLancee);
    EXPECT_EQ(Port(), PortAvant);
    EXPECT_EQ(LireFichier(Fichier), SecuriteAvant);
    EXPECT_EQ(Compte("supprim"), Suppressions) << Lance->Erreurs();
    // Nothing opens once locked: the lock's own probe.
    ASSERT_NO_FATAL_FAILURE(SondeVerrou()());
  }

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

}  // namespace
}  // namespace kz