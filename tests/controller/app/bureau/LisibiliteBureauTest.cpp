// What the running program shows, judged as a reader would on an X server of the test's own: the
// locked window's lock button (a closed padlock) and its hint, which says what a click does; the
// rights boxes of the rooms, the courses and the diplomas whole inside their frames, and the longest
// category whole inside its list; the users import's file window in the program's language. The
// pictures go to docs/images.
#include <regex>
#include <sstream>

#include "EssaiBureau.h"
#include "network/users/BaseUtilisateurs.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
namespace BU = BaseUtilisateurs;
using namespace essai;

class LisibiliteBureau : public TEssaiBureau {
 protected:
  // The build's skin file in the program's data folder: the screens as users see them.
  void CopierSkin() {
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
  }
  // The window and the windows shown over it, as one rectangle of the screen.
  static TEcranX::TFenetre Ensemble(const TEcranX::TFenetre& A, const TEcranX::TFenetre& B) {
    const int X = std::min(A.X, B.X), Y = std::min(A.Y, B.Y);
    return {A.Id,
            A.Titre,
            X,
            Y,
            std::max(A.X + A.Largeur, B.X + B.Largeur) - X,
            std::max(A.Y + A.Hauteur, B.Y + B.Hauteur) - Y};
  }
  // A window shown over those already known, once painted, with the keyboard.
  static std::optional<TEcranX::TFenetre> Nouvelle(TEcranX& Ecran, const std::vector<xcb_window_t>& Connues) {
    return Ecran.AttendreNouvelle(Connues, DelaiMs, false);
  }
};

TEST_F(LisibiliteBureau, TheLockedWindowsButtonShowsAClosedPadlockAndSaysAClickUnlocks) {
  ASSERT_NO_FATAL_FAILURE(CopierSkin());
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;
  // The lock button locks the window; the pointer then rests on it until its hint shows.
  const int XVerrou = Fenetre.X + 821, YVerrou = Fenetre.Y + 71;
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(XVerrou, YVerrou); }, DelaiMs))
      << Lance->Erreurs();
  EXPECT_TRUE(Attendre(
      [&] { return Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre)->Titre.find("SPR") == std::string::npos; },
      DelaiMs))
      << "locked";
  Ecran.Survoler(XVerrou - 2, YVerrou + 1);
  Ecran.Survoler(XVerrou, YVerrou);
  const auto Bulle = Nouvelle(Ecran, {Fenetre.Id});
  ASSERT_TRUE(Bulle) << "the lock button's hint" << Lance->Erreurs();
  Ecran.AttendreDessinee(*Bulle, DelaiMs);
  Ecran.AttendreDessinee(Fenetre, DelaiMs);
  Garder(Ecran.Capturer(Ensemble(Fenetre, *Bulle)), "controleur-verrou-bulle.png");
}

// The users tab's profiles display, "Profs" chosen: each category's box as the screen shows it.
TEST_F(LisibiliteBureau, TheRightsBoxesAndTheCategoriesShowTheirTextsWhole) {
  ASSERT_NO_FATAL_FAILURE(CopierSkin());
  ASSERT_NO_FATAL_FAILURE(OuvrirAnnuaire(Env.Annuaire()));
  ASSERT_TRUE(BU::CreerGroupeUtilisateurs(ShortString<32>("Profs")));
  FermerAnnuaire();
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;
  const auto Cliquer = [&](int Gauche, int Haut, const char* Quoi) {
    EXPECT_TRUE(Ecran.AttendreReaction(
        Fenetre, [&] { Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + Haut); }, DelaiMs))
        << Quoi << " " << Lance->Erreurs();
  };
  Ecran.Activer(Fenetre);
  Cliquer(150, 70, "the users tab");
  Cliquer(200, 76, "the profiles display");
  Cliquer(30, 216, "Profs");
  struct TCategorie {
    int Haut;
    const char* Image;
  };
  for (const TCategorie& C :
       {TCategorie{241, "controleur-droits-diplomes.png"}, TCategorie{266, "controleur-droits-salles.png"},
        TCategorie{291, "controleur-droits-cours.png"}}) {
    Cliquer(300, C.Haut, C.Image);
    Ecran.AttendreDessinee(Fenetre, DelaiMs);
    Garder(Ecran.Capturer(Fenetre), C.Image);
  }
}

// The users screen's import opens the toolkit's file window: shown in a folder of the test's own, its
// folder's type, its file's size and date read in French, the date column whole.
TEST_F(LisibiliteBureau, TheImportsFileWindowIsInTheProgramsLanguage) {
  ASSERT_NO_FATAL_FAILURE(CopierSkin());
  const fs::path Ancienne = Env.Dossier.Chemin() / "ancienne";
  fs::create_directories(Ancienne / "sauvegardes");
  std::ofstream(Ancienne / "SrvLicKZ2007.Profils") << std::string(2048, 'x');
  ASSERT_NO_FATAL_FAILURE(Lancer());
  TEcranX& Ecran = *EcranLance;
  const TEcranX::TFenetre Fenetre = FenetreLancee;
  Ecran.Activer(Fenetre);
  EXPECT_TRUE(Ecran.AttendreReaction(
      Fenetre, [&] { Ecran.Cliquer(Fenetre.X + 150, Fenetre.Y + 70); }, DelaiMs))
      << "the users tab " << Lance->Erreurs();
  Ecran.Cliquer(Fenetre.X + 594, Fenetre.Y + 152);
  const auto Dialogue = Nouvelle(Ecran, {Fenetre.Id});
  ASSERT_TRUE(Dialogue) << "the file window " << Lance->Erreurs();
  Ecran.AttendreDessinee(*Dialogue, DelaiMs);
  // The folder typed in the file name field (its proposed name selected), then Enter: the window shows
  // it.
  EXPECT_TRUE(Ecran.AttendreReaction(
      *Dialogue,
      [&] {
        Ecran.Saisir(Ancienne.string());
        Ecran.Taper(XK_Retour);
      },
      DelaiMs));
  // A click on the list's empty part closes the names the field proposes.
  Ecran.Cliquer(Dialogue->X + Dialogue->Largeur / 2, Dialogue->Y + 250);
  Attendre([&] { return Ecran.Fenetres().size() == 2; }, DelaiMs);
  Ecran.AttendreDessinee(*Dialogue, DelaiMs);
  Garder(Ecran.Capturer(*Dialogue), "controleur-import-fichier.png");
  Ecran.Taper(0xFF1B);  // Escape
  EXPECT_TRUE(Ecran.AttendreFermeture(Dialogue->Id, DelaiMs));
}

// The about box's web link, clicked where nothing opens links (no desktop opener, no browser on the
// PATH), or where the desktop opener fails (its end status 3) and complains: a box says the page could
// not be opened and gives its address, and the log says so in the program's words. What the opener and
// the toolkit write in their own (the opener's complaint, the toolkit's warnings) stays out of the log.
// Every line of the log has its time and its level.
TEST_F(LisibiliteBureau, ALinkNothingOpensIsSaidInABoxAndTheLogHasOnlyDatedLines) {
  ASSERT_NO_FATAL_FAILURE(CopierSkin());
  const fs::path Vide = Env.Dossier.Chemin() / "chemin-vide", AvecOuvreur = Env.Dossier.Chemin() / "chemin-ouvreur";
  const fs::path Marque = Env.Dossier.Chemin() / "ouvreur-lance";
  fs::create_directories(Vide);
  fs::create_directories(AvecOuvreur);
  std::ofstream(AvecOuvreur / "xdg-open") << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                                          << ": > '" << Marque.string() << "'\nexit 3\n";
  fs::permissions(AvecOuvreur / "xdg-open", fs::perms::owner_all);
  struct TCas {
    const char* Nom;
    fs::path Chemin;
    const char* Sortie;
  } const Cas[] = {
      {"nothing on the PATH opens links", Vide, "lien-sans-ouvreur.txt"},
      {"the desktop opener fails and complains", AvecOuvreur, "lien-ouvreur.txt"},
  };
  const std::regex Datee(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[[a-z]+\] )");
  for (const TCas& K : Cas) {
    SCOPED_TRACE(K.Nom);
    auto V = Environnement();
    V["PATH"] = K.Chemin.string();
    V["BROWSER"] = std::nullopt;
    V["DEFAULT_BROWSER"] = std::nullopt;
    // The sanitizer's own report of the leaks it was told to ignore is no line of the program's.
    if (V["LSAN_OPTIONS"]) *V["LSAN_OPTIONS"] += ":print_suppressions=0";
    ASSERT_NO_FATAL_FAILURE(Lancer(V, K.Sortie));
    TEcranX& Ecran = *EcranLance;
    const auto APropos = Commande(162, 10);
    ASSERT_TRUE(APropos) << "the about box " << Lance->Erreurs();
    // The web link: the first line in the links' blue below the logo, in the box's lower half, looked
    // for until the box has drawn it.
    QImage Image;
    std::optional<QPoint> Lien;
    Attendre(
        [&] {
          Image = Ecran.Capturer(*APropos);
          for (int Y = Image.height() / 2; Y < Image.height() && !Lien; ++Y)
            for (int Gauche = 0; Gauche < Image.width() && !Lien; ++Gauche)
              if (Image.pixel(Gauche, Y) == qRgb(0, 0, 255)) Lien = QPoint(Gauche, Y);
          return Lien.has_value();
        },
        DelaiMs);
    ASSERT_TRUE(Lien) << "the web link";
    // Its middle: halfway down the rows that have its blue.
    int Bas = Lien->y();
    const auto Bleue = [&](int Y) {
      for (int Gauche = 0; Gauche < Image.width(); ++Gauche)
        if (Image.pixel(Gauche, Y) == qRgb(0, 0, 255)) return true;
      return false;
    };
    while (Bas + 1 < Image.height() && Bas < Lien->y() + 16 && Bleue(Bas + 1)) ++Bas;
    Ecran.Cliquer(APropos->X + Lien->x() + 6, APropos->Y + (Lien->y() + Bas) / 2);
    const auto Boite = Nouvelle(Ecran, {FenetreLancee.Id, APropos->Id});
    ASSERT_TRUE(Boite) << "the link not opened is said " << Lance->Erreurs();
    Ecran.AttendreDessinee(*Boite, DelaiMs);
    if (&K == &Cas[0]) Garder(Ecran.Capturer(*Boite), "controleur-lien-non-ouvert.png");
    Ecran.Taper(XK_Retour);
    EXPECT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs));
    if (K.Chemin == AvecOuvreur) {
      EXPECT_TRUE(fs::exists(Marque)) << "the opener ran " << Lance->Erreurs();
    }
    ASSERT_TRUE(Lance->Signaler(SIGTERM));
    EXPECT_EQ(Lance->Attendre(), 0) << Lance->Erreurs();
    std::istringstream Journal(Lance->Erreurs());
    for (std::string Ligne; std::getline(Journal, Ligne);)
      EXPECT_TRUE(std::regex_search(Ligne, Datee)) << "a line without its time and level: " << Ligne;
    EXPECT_NE(Lance->Erreurs().find(" non ouvert : "), std::string::npos) << Lance->Erreurs();
    for (const char* Anglais : {"no method available", "Unable to detect", "QStandardPaths"})
      EXPECT_EQ(Lance->Erreurs().find(Anglais), std::string::npos) << Lance->Erreurs();
  }
}

}  // namespace
}  // namespace kz
