// Where the keys go once a box has closed, in the running program, driven as an administrator would,
// on a bare X server and under a window manager (openbox, as Debian configures it): the keyboard goes
// back to the control that had it before the box (the grid, the entry opened again after a refusal:
// a port, a user's code, an address), and no key reaches the start, stop or quit buttons unless the
// user put the keyboard there. A Return meant for a box that went stops, starts or asks nothing.
#include "EssaiClavier.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

class ClavierBureau : public TEssaiClavier {};

INSTANTIATE_TEST_SUITE_P(, ClavierBureau, ::testing::Bool(), ClavierBureau::NomGestionnaire);

// The plannings tab, the controller serving: "zzz" typed as Compta's TCP port is refused in a box;
// Return closes it, the entry comes back with "zzz" and Escape leaves it: the next keys go to the grid
// (Down selects Paie), the controller still serving.
// A program connected, closing the window asks first; after "Non" the keys go to the grid again (Up
// selects Compta), and no question to stop comes.
TEST_P(ClavierBureau, AfterABoxOnTheGridTheKeysGoBackToTheGridAndNeitherStopNorAsk) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaireComptaEtPaie());
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const QRect Lignes(0, 160, LargeurFenetre, 40);
  const QRect CellulePort(740, 161, 90, 17);
  const QImage Cellule = Zone(CellulePort);
  Ecran.DoubleCliquer(FenetreLancee.X + 780, FenetreLancee.Y + 169);
  ASSERT_TRUE(Change(CellulePort, Cellule)) << "no entry over Compta's port " << Lance->Erreurs();
  Ecran.Ecrire("zzz");
  Ecran.Taper(XK_Retour);
  ASSERT_NO_FATAL_FAILURE(Repondre(XK_Retour, "controleur-clavier-service-inconnu.png"));
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  QImage Avant = Zone(CellulePort);
  Ecran.Taper(XK_Echap);
  ASSERT_TRUE(Change(CellulePort, Avant)) << "Escape did not leave the entry opened again";
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  Avant = Zone(Lignes);
  Ecran.Taper(XK_Retour);
  Ecran.Taper(XK_Bas);
  EXPECT_TRUE(Change(Lignes, Avant)) << "Down did not reach the grid";
  EXPECT_TRUE(Accepte(Env.PortTcp)) << Lance->Erreurs();
  EXPECT_EQ(Compte(Arrete), 0u) << Lance->Erreurs();
  EXPECT_EQ(Ecran.Fenetres().size(), 1u);

  const TDescripteur Client = ConnecterProgramme(Env.PortTcp, *Lance);
  ASSERT_TRUE(Client.Valide()) << Lance->Erreurs();
  Ecran.Fermer(FenetreLancee.Id);
  ASSERT_NO_FATAL_FAILURE(Repondre(XK_Echap));  // "Non"
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  Avant = Zone(Lignes);
  Ecran.Taper(XK_Retour);
  Ecran.Taper(XK_Haut);
  EXPECT_TRUE(Change(Lignes, Avant)) << "Up did not reach the grid";
  EXPECT_EQ(Ecran.Fenetres().size(), 1u) << "a question came after Return";
  EXPECT_TRUE(Accepte(Env.PortTcp)) << Lance->Erreurs();
  EXPECT_EQ(Compte(Arrete), 0u) << Lance->Erreurs();

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// The connection settings, the controller stopped: 70000 typed as the TCP port is refused in a box;
// Return closes it, and the entry opens again over the port, the refused text selected: the digits
// typed next replace it at once, and 50123 is kept. The controller never starts.
TEST_P(ClavierBureau, AfterTheRefusedPortTheDigitsGoAtOnceIntoThePortEntryAndNeverStartTheController) {
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  ASSERT_NO_FATAL_FAILURE(Arreter());
  const QImage Accueil = Zone(QRect(0, 100, LargeurFenetre, 400));
  Cliquer(268, 70);
  ASSERT_TRUE(Change(QRect(0, 100, LargeurFenetre, 400), Accueil)) << Lance->Erreurs();
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  const QRect Port(218, 330, 62, 17);
  const QImage Avant = Zone(Port);
  Cliquer(248, 338);
  ASSERT_TRUE(Change(Port, Avant)) << "no entry over the TCP port";
  Ecran.Ecrire("70000");
  Ecran.Taper(XK_Retour);
  ASSERT_NO_FATAL_FAILURE(Repondre(XK_Retour, "controleur-clavier-port-invalide.png"));
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  if (GetParam()) Garder(Ecran.Capturer(FenetreLancee), "controleur-clavier-port-a-corriger.png");
  const QRect Rappel(130, 410, 150, 20);  // "Port TCP : 49300"
  const QImage Rappel49300 = Zone(Rappel);
  Ecran.Ecrire("50123");
  Ecran.Taper(XK_Retour);
  EXPECT_TRUE(Change(Rappel, Rappel49300)) << "the port shown below did not change";
  EXPECT_EQ(Ecran.Fenetres().size(), 1u);
  EXPECT_FALSE(Accepte(Env.PortTcp));
  EXPECT_EQ(Compte(EnService), 1u) << "the start's line only " << Lance->Erreurs();

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
  EXPECT_EQ(Env.LireParametre(RR_Utilisateur, "Port TCP Serveur"), "50123");
}

// An entry opened again after a refusal has the keyboard, its text selected: on the users screen, "ab"
// taken is said, then "ac" typed replaces it and AC is created; on the security screen, "10.0.0.300" is
// said invalid, then "10.0.0.30" typed replaces it and the range is kept. Nothing is clicked in between.
TEST_P(ClavierBureau, TheEntryOpenedAgainAfterARefusalTakesTheKeys) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const QImage Accueil = Zone(QRect(0, 100, LargeurFenetre, 400));
  Cliquer(150, 70);
  ASSERT_TRUE(Change(QRect(0, 100, LargeurFenetre, 400), Accueil)) << Lance->Erreurs();
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  const QRect Creation(0, 162, LargeurFenetre, 17);
  const QImage Vide = Zone(Creation);
  Cliquer(60, 170);
  ASSERT_TRUE(Change(Creation, Vide)) << "no entry over the creation row";
  Ecran.Ecrire("ab");
  Ecran.Taper(XK_Retour);
  ASSERT_NO_FATAL_FAILURE(Repondre(XK_Retour, "controleur-clavier-code-existant.png"));
  ASSERT_TRUE(Change(Creation, Vide)) << "the entry did not open again";
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  if (GetParam()) Garder(Ecran.Capturer(FenetreLancee), "controleur-clavier-code-a-corriger.png");
  Ecran.Ecrire("ac");
  Ecran.Taper(XK_Retour);
  EXPECT_TRUE(Lance->AttendreTexte("utilisateur \"AC\"")) << Lance->Erreurs();
  // The entry moves on to AC's name, its row selected (dark), and is left with Escape. The stop button
  // ends an entry that runs rather than stopping: the click waits until the entry has gone.
  const QRect NomAC(80, 203, 140, 12), CodeAC(40, 203, 30, 12);
  const auto Sombres = [&](const QRect& R) { return PixelsSombres(Zone(R), 0, 0, R.width(), R.height()); };
  ASSERT_TRUE(Attendre([&] { return Sombres(CodeAC) > 300 && Sombres(NomAC) < 100; }, DelaiMs))
      << "no entry over AC's name";
  Ecran.Taper(XK_Echap);
  ASSERT_TRUE(Attendre([&] { return Sombres(NomAC) > 1500; }, DelaiMs)) << "Escape did not leave AC's name";

  // The security tab's settings, the controller stopped, level 4; a range on the privileged list's
  // creation row, its last address refused.
  ASSERT_NO_FATAL_FAILURE(Arreter());
  Cliquer(437, 72);
  // The settings screen shows once the level's names are under its slider.
  ASSERT_TRUE(Attendre([&] { return PixelsSombres(Zone(QRect(30, 200, 280, 14)), 0, 0, 280, 14) > 60; }, DelaiMs))
      << Lance->Erreurs();
  Cliquer(286, 187);
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  const QRect Premiere(303, 336, 100, 17), Derniere(404, 336, 100, 17);
  QImage Avant = Zone(Premiere);
  Cliquer(400, 344);
  ASSERT_TRUE(Change(Premiere, Avant)) << "no entry over the first address";
  Ecran.Ecrire("10.0.0.1");
  Avant = Zone(Derniere);
  Ecran.Taper(XK_Retour);
  ASSERT_TRUE(Change(Derniere, Avant)) << "no entry over the last address";
  Ecran.Ecrire("10.0.0.300");
  Ecran.Taper(XK_Retour);
  ASSERT_NO_FATAL_FAILURE(Repondre(XK_Retour, "controleur-clavier-adresse-invalide.png"));
  ASSERT_TRUE(Change(Derniere, Avant)) << "the entry did not open again";
  ASSERT_TRUE(Ecran.AttendreDessinee(FenetreLancee, DelaiMs));
  if (GetParam()) Garder(Ecran.Capturer(FenetreLancee), "controleur-clavier-adresse-a-corriger.png");
  Ecran.Ecrire("10.0.0.30");
  Ecran.Taper(XK_Retour);
  const fs::path Fichier = Env.Donnees / "controleur.txt";
  EXPECT_TRUE(
      Attendre([&] { return LireFichier(Fichier).find("IP:10.0.0.1:10.0.0.30:") != std::string::npos; }, DelaiMs))
      << LireFichier(Fichier);

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// Right after the login, the plannings screen has the keyboard (its grid: Down selects a row), not
// the start and stop button, which a Return would press; after a click on a tab, the screen it shows
// has it (the users' grid), whichever tab was shown before. A program is connected, so a Return that
// reached the button would ask whether to stop.
TEST_P(ClavierBureau, AfterTheLoginAndATabClickTheKeysGoToTheScreenShown) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaireComptaEtPaie());
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const TDescripteur Client = ConnecterProgramme(Env.PortTcp, *Lance);
  ASSERT_TRUE(Client.Valide()) << Lance->Erreurs();
  const QRect Plannings(0, 160, LargeurFenetre, 40), Utilisateurs(0, 180, 460, 60);
  {
    SCOPED_TRACE("after the login");
    RetourPuis(Plannings, [&] { Ecran.Taper(XK_Bas); });
  }
  {
    SCOPED_TRACE("the users' tab clicked");
    ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
    RetourPuis(Utilisateurs, [&] { Ecran.Taper(XK_Bas); });
  }
  {
    SCOPED_TRACE("the security tab, then the users' tab clicked");
    ASSERT_NO_FATAL_FAILURE(Onglet(437, 72));
    ASSERT_NO_FATAL_FAILURE(Onglet(113, 70));
    RetourPuis(Utilisateurs, [&] { Ecran.Taper(XK_Bas); });
  }

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

// A dialog of the menu bar, the help window or a question closed, the keyboard is where the user had
// it before: on the users' grid (a cell clicked), where Return does nothing and the arrows move the
// selection; on the security panel's "Rafraîchir", which Return presses. A program is connected, so a
// Return that reached the start and stop button would ask whether to stop.
TEST_P(ClavierBureau, AfterADialogOrAQuestionTheKeysGoBackToTheControlThatHadThem) {
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("AB")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const TDescripteur Client = ConnecterProgramme(Env.PortTcp, *Lance);
  ASSERT_TRUE(Client.Valide()) << Lance->Erreurs();
  ASSERT_NO_FATAL_FAILURE(Onglet(150, 70));
  // Before each case AB's row is clicked (the grid takes the keyboard), and Down selects SPR's below it.
  const QRect Lignes(0, 180, 460, 40);
  const auto CliquerAB = [&] {
    const QImage Avant = Zone(Lignes);
    Cliquer(30, 189);
    Change(Lignes, Avant);  // unchanged when AB was still selected (a case that failed)
    Ecran.AttendreDessinee(FenetreLancee, DelaiMs);
  };
  const QImage AB = Zone(Lignes);
  Cliquer(30, 209);
  ASSERT_TRUE(Change(Lignes, AB)) << "SPR's row was not selected";
  const auto Bas = [&] { Ecran.Taper(XK_Bas); };
  const auto Taper = [&](uint32_t Touche) { return [&Ecran, Touche] { Ecran.Taper(Touche); }; };
  struct TCas {
    const char* Nom;
    int XMenu;  // the menu on the bar, 0: the users' screen's help button
    std::function<void(const TEcranX::TFenetre&)> Fermer;
  };
  const TCas Cas[] = {
      {"? > A propos, Escape", 162, [&](const TEcranX::TFenetre&) { Ecran.Taper(XK_Echap); }},
      {"? > A propos, Fermer", 162, [&](const TEcranX::TFenetre& D) { Ecran.Cliquer(D.X + 315, D.Y + 328); }},
      {"Fichier > Modifier le mot de passe, Valider", 22,
       [&](const TEcranX::TFenetre& D) {
         // The old password (none) and the new one (none) given with Return, then "Valider".
         Ecran.Taper(XK_Retour);
         Ecran.Taper(XK_Retour);
         Ecran.Cliquer(D.X + 300, D.Y + 186);
       }},
      {"WEB > Messagerie, Escape", 135, [&](const TEcranX::TFenetre&) { Ecran.Taper(XK_Echap); }},
      {"WEB > Messagerie, Valider", 135,
       [&](const TEcranX::TFenetre& D) {
         // "Valider" refuses an empty sender's name, sender's address or server: each field is clicked
         // and typed into, and shows its text before "Valider" is clicked.
         const std::pair<int, const char*> Champs[] = {
             {74, "Controleur KZ"}, {96, "kz@exemple.fr"}, {184, "127.0.0.1"}};
         const QImage Vide = Ecran.Capturer(D);
         for (const auto& [Haut, Texte] : Champs) {
           Ecran.Cliquer(D.X + 350, D.Y + Haut);
           Ecran.Saisir(Texte);
         }
         const auto Ligne = [&](const QImage& Image, int Haut) { return Image.copy(0, Haut - 8, D.Largeur, 17); };
         EXPECT_TRUE(Attendre(
             [&] {
               const QImage Image = Ecran.Capturer(D);
               return std::all_of(std::begin(Champs), std::end(Champs),
                                  [&](const auto& C) { return Ligne(Image, C.first) != Ligne(Vide, C.first); });
             },
             DelaiMs))
             << "the fields do not show what was typed";
         if (GetParam()) Garder(Ecran.Capturer(D), "controleur-clavier-smtp-saisi.png");
         Ecran.Cliquer(D.X + 409, D.Y + 469);
       }},
      {"the users' help window, Escape", 0, [&](const TEcranX::TFenetre&) { Ecran.Taper(XK_Echap); }},
  };
  // The settings validated go to the user's root the test gave the program, not to the one of the home
  // the test runs with.
  const std::string RacineMaison = LireFichier(FichierRegistre(RR_Utilisateur));
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    CliquerAB();
    std::optional<TEcranX::TFenetre> Fenetre;
    if (C.XMenu) {
      Fenetre = Commande(C.XMenu, 10);
    } else {
      Cliquer(811, 113);
      Fenetre = Ecran.AttendreNouvelle({FenetreLancee.Id}, DelaiMs);
    }
    ASSERT_TRUE(Fenetre) << Lance->Erreurs();
    FermerPuisRetour(
        *Fenetre, [&] { C.Fermer(*Fenetre); }, Lignes, Bas);
  }
  const auto Serveur = [&] {
    TValeurRegistre V;
    return CreerRegistreFichiers(Env.Dossier.Sous("machine"), Env.Dossier.Sous("utilisateur"))
                       ->LireValeur(RR_Utilisateur, "Software\\Velmora\\Parametres SMTP", "NomServeur", V) == RG_Succes
               ? V.Donnees
               : std::string("<absent>");
  };
  EXPECT_TRUE(Attendre([&] { return Serveur() == "127.0.0.1"; }, DelaiMs)) << Serveur();
  EXPECT_EQ(LireFichier(FichierRegistre(RR_Utilisateur)), RacineMaison);
  {
    SCOPED_TRACE("Fichier > Quitter, Non");
    CliquerAB();
    const auto Question = Commande(22, 45);
    ASSERT_TRUE(Question) << Lance->Erreurs();
    FermerPuisRetour(*Question, Taper(XK_Echap), Lignes, Bas);
  }
  {
    SCOPED_TRACE("the security panel's Rafraichir clicked, ? > A propos, Escape");
    ASSERT_NO_FATAL_FAILURE(Onglet(437, 72));
    ASSERT_NO_FATAL_FAILURE(Onglet(418, 75));
    Cliquer(550, 421);
    const auto Fenetre = Commande(162, 10);
    ASSERT_TRUE(Fenetre) << Lance->Erreurs();
    // Return presses "Rafraichir"; the users' tab clicked then shows its screen.
    FermerPuisRetour(*Fenetre, Taper(XK_Echap), ZoneEcran, [&] { Cliquer(113, 70); });
  }

  ASSERT_TRUE(Lance->Signaler(SIGTERM));
  EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
}

}  // namespace
}  // namespace kz
