// How the running program looks on an X server of the test's own, judged as a reader would from what
// the screen shows: the main window keeps its size (the window system is told it cannot be resized or
// maximised, and its frame offers minimise and close only); the "Fichier" drop-down starts with a
// command, not with the separator of the hidden service commands, and its background stays light to its
// right edge, where the text colour is black; the stopped controller's title stands out from the
// window's colour as text must (4.5:1 at least); the about box. The pictures go to docs/images.
#include "EssaiBureau.h"
#include "ui/skin/UtilitairesCouleur.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using namespace essai;

TColor CouleurPixel(const QImage& Image, int X, int Y) {
  const QRgb P = Image.pixel(X, Y);
  return static_cast<TColor>(qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16));
}

// The size limits a window gives the window system (WM_NORMAL_HINTS): min and max, when set.
struct TLimitesTaille {
  bool Min = false, Max = false;
  int MinL = 0, MinH = 0, MaxL = 0, MaxH = 0;
};
TLimitesTaille LimitesTaille(const std::string& Affichage, xcb_window_t Fenetre) {
  TLimitesTaille L;
  xcb_connection_t* X = xcb_connect(Affichage.c_str(), nullptr);
  auto* R = xcb_get_property_reply(
      X, xcb_get_property(X, 0, Fenetre, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
  if (R && xcb_get_property_value_length(R) >= 9 * 4) {
    const auto* V = static_cast<const int32_t*>(xcb_get_property_value(R));
    L.Min = (V[0] & 16) != 0;
    L.Max = (V[0] & 32) != 0;
    L = {L.Min, L.Max, V[5], V[6], V[7], V[8]};
  }
  free(R);
  xcb_disconnect(X);
  return L;
}

// What a window asks of the decorations and commands of its frame (_MOTIF_WM_HINTS): the functions and
// the decorations, each when its flag says it is given.
struct TIndicationsMotif {
  bool Fonctions = false, Decorations = false;
  uint32_t ValeurFonctions = 0, ValeurDecorations = 0;
};
TIndicationsMotif IndicationsMotif(const std::string& Affichage, xcb_window_t Fenetre) {
  TIndicationsMotif M;
  xcb_connection_t* X = xcb_connect(Affichage.c_str(), nullptr);
  auto* Atome = xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, 15, "_MOTIF_WM_HINTS"), nullptr);
  auto* R = Atome ? xcb_get_property_reply(X, xcb_get_property(X, 0, Fenetre, Atome->atom, XCB_ATOM_ANY, 0, 5), nullptr)
                  : nullptr;
  if (R && xcb_get_property_value_length(R) >= 3 * 4) {
    const auto* V = static_cast<const uint32_t*>(xcb_get_property_value(R));
    M = {(V[0] & 1) != 0, (V[0] & 2) != 0, V[1], V[2]};
  }
  free(R);
  free(Atome);
  xcb_disconnect(X);
  return M;
}

class ApparenceBureau : public TEssaiBureau {
 protected:
  void SetUp() override {
    TEssaiBureau::SetUp();
    const std::string Skin = LireFichier(fs::path(KZ_DOSSIER_CONSTRUCTION) / "KZSkin2008.skn");
    ASSERT_FALSE(Skin.empty());
    std::ofstream(Env.Donnees / "KZSkin2008.skn", std::ios::binary) << Skin;
  }
  // Clicks at (X, Y) of the main window's bar and answers the drop-down that opens.
  std::optional<TEcranX::TFenetre> OuvrirMenu(TEcranX& Ecran, const TEcranX::TFenetre& Fenetre, int Gauche) {
    Ecran.Cliquer(Fenetre.X + Gauche, Fenetre.Y + 9);
    auto Menu = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
    if (Menu) Ecran.AttendreDessinee(*Menu, DelaiMs);
    return Menu;
  }
};

TEST_F(ApparenceBureau, TheWindowKeepsItsSizeTheMenuIsLightAndTidyTheStoppedTitleReadable) {
  TControleur C({}, Environnement(), Env.Sortie("bureau.txt"), {}, Programme.string());
  TEcranX Ecran(X.Affichage());
  ASSERT_NO_FATAL_FAILURE(ConnecterSuperviseur(Ecran, C));
  const auto Fenetre = *Ecran.FenetreDeTaille(LargeurFenetre, HauteurFenetre);
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));

  // Neither resized nor maximised: the window system is given one size as both limits.
  const TLimitesTaille L = LimitesTaille(X.Affichage(), Fenetre.Id);
  EXPECT_TRUE(L.Min && L.Max);
  EXPECT_EQ(std::make_pair(L.MinL, L.MinH), std::make_pair(LargeurFenetre, HauteurFenetre));
  EXPECT_EQ(std::make_pair(L.MaxL, L.MaxH), std::make_pair(LargeurFenetre, HauteurFenetre));
  // The frame's commands and buttons: minimise and close, never maximise (a manager that reads these
  // hints draws no maximise button; one that keeps a disabled slot for it still cannot maximise).
  const TIndicationsMotif M = IndicationsMotif(X.Affichage(), Fenetre.Id);
  ASSERT_TRUE(M.Fonctions && M.Decorations);
  constexpr uint32_t FonctionTout = 1, FonctionReduire = 8, FonctionAgrandir = 16, FonctionFermer = 32;
  constexpr uint32_t DecorationTout = 1, DecorationReduire = 32, DecorationAgrandir = 64;
  EXPECT_EQ(M.ValeurFonctions & (FonctionTout | FonctionReduire | FonctionAgrandir | FonctionFermer),
            FonctionReduire | FonctionFermer);
  EXPECT_EQ(M.ValeurDecorations & (DecorationTout | DecorationReduire | DecorationAgrandir), DecorationReduire);

  // "Fichier": without service commands, the password change, a separator and "Quitter".
  Ecran.Activer(Fenetre);
  auto Menu = OuvrirMenu(Ecran, Fenetre, 20);
  ASSERT_TRUE(Menu) << C.Erreurs();
  const QImage Image = Ecran.Capturer(*Menu);
  Garder(Image, "controleur-menu-fichier.png");
  // Two commands of 21 pixels (the first 4 more) and one separator of 10: no leading one.
  EXPECT_LE(Menu->Hauteur, 25 + 10 + 21 + 2) << "a separator leads the menu";
  // The background at the right edge of every row is light, as the bar's.
  for (int Y = 2; Y < Image.height() - 2; ++Y)
    EXPECT_GT(TUtilitairesCouleur::RapportContraste(CouleurPixel(Image, Image.width() - 2, Y), clBlack), 10.0)
        << "row " << Y;
  Ecran.Taper(0xFF1B);
  ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));

  // Stopped, the title "... arrêté" in a colour a reader tells from the window's, once its band shows
  // something else than while serving.
  const QRect Bandeau(4, 26, 476, 24);
  const QImage EnService = Ecran.Capturer(Fenetre).copy(Bandeau);
  Ecran.Cliquer(Fenetre.X + LargeurFenetre - 70, Fenetre.Y + 38);
  ASSERT_TRUE(Attendre([&] { return !Accepte(Env.PortTcp); }, DelaiMs)) << C.Erreurs();
  ASSERT_TRUE(Attendre([&] { return Ecran.Capturer(Fenetre).copy(Bandeau) != EnService; }, DelaiMs)) << C.Erreurs();
  ASSERT_TRUE(Ecran.AttendreDessinee(Fenetre, DelaiMs));
  const QImage Arrete = Ecran.Capturer(Fenetre);
  Garder(Arrete, "controleur-titre-arrete.png");
  // The title's band: the window's colour at its right, the text's strongest ink at its left.
  const TColor Fond = CouleurPixel(Arrete, 600, 38);
  double Meilleur = 1;
  for (int Y = 26; Y < 50; ++Y)
    for (int Xt = 4; Xt < 480; ++Xt)
      Meilleur = std::max(Meilleur, TUtilitairesCouleur::RapportContraste(CouleurPixel(Arrete, Xt, Y), Fond));
  EXPECT_GE(Meilleur, ContrasteTexteMinimum);

  // The about box, from the "?" menu.
  Menu = OuvrirMenu(Ecran, Fenetre, 162);
  ASSERT_TRUE(Menu) << C.Erreurs();
  Ecran.Cliquer(Menu->X + 30, Menu->Y + 12);
  ASSERT_TRUE(Ecran.AttendreFermeture(Menu->Id, DelaiMs));
  const auto Boite = Ecran.AttendreAutreFenetre(LargeurFenetre, HauteurFenetre, DelaiMs);
  ASSERT_TRUE(Boite) << C.Erreurs();
  ASSERT_TRUE(Ecran.AttendreDessinee(*Boite, DelaiMs));
  Garder(Ecran.Capturer(*Boite), "controleur-a-propos.png");
  Ecran.Taper(0xFF0D);
  ASSERT_TRUE(Ecran.AttendreFermeture(Boite->Id, DelaiMs)) << "Enter closes the about box";

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

}  // namespace
}  // namespace kz
