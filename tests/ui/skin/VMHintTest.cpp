// The system's hint windows and hint manager: the balloon's geometry as tables and ASCII shapes, the
// closing rule, the manager's choice of window, and a balloon shown by hovering a control with real
// events (the pause on a test loop), compared with its reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <thread>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/MasqueRegion.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "ui/skin/VMHint.h"

namespace kz {
namespace {

// The rows fit a width of text + 2 x radius + 10 and a height of text + 10, where 10 is the tail's
// band. The first gives 60 + 16 + 10 = 86 by 16 + 10 = 26. The 8-pixel-high text gets a radius of
// 4, while the 60-pixel-high one stays at 8.
TEST(Bulle, SizeFromTheTextRectangle) {
  EXPECT_EQ(TailleBulle(60, 16), (TTailleBulle{86, 26, 8}));
  EXPECT_EQ(TailleBulle(10, 8), (TTailleBulle{28, 18, 4}));
  EXPECT_EQ(TailleBulle(200, 60), (TTailleBulle{226, 70, 8}));
}

// The corner number combines two choices: 1 is added when the tail is on the right, 2 when the
// balloon stands above the control with its tail at the bottom. So 0 is top left, 1 top right, 2
// bottom left and 3 bottom right.
TEST(Bulle, PlacementAndCorner) {
  const TRect Bureau = Rect(0, 0, 800, 600);
  struct TCas {
    const char* Nom;
    TRect Bulle, Controle;
    TPlacementBulle Attendu;
  };
  // Worked rows: "dessus" ends at the control's top, 100 - 26 = 74. "large" ends at the control's
  // middle, 110 - 86 = 24. "droite" is pushed back to 800 - 86 = 714, still right of the control's
  // left edge 700, so the tail stays on the left. "coin" ends at the control's middle both ways:
  // 775 - 86 = 689 and, with 587.5 rounded down, 587 - 26 = 561.
  const TCas Cas[] = {
      // Under the cursor inside the control: it stays, below, the tail on the left.
      {"dedans", Bounds(120, 130, 86, 26), Rect(100, 100, 300, 200), {Bounds(120, 130, 86, 26), 0}},
      // Far below the control: brought up against it.
      {"sous", Bounds(120, 300, 86, 26), Rect(100, 100, 300, 200), {Bounds(120, 200, 86, 26), 0}},
      // Far above: brought down against its top, so above it.
      {"dessus", Bounds(120, 10, 86, 26), Rect(100, 100, 300, 200), {Bounds(120, 74, 86, 26), 2}},
      // Starting left of the control: the tail on the right.
      {"gauche", Bounds(50, 150, 86, 26), Rect(100, 100, 300, 200), {Bounds(50, 150, 86, 26), 1}},
      // Wider than a small control and starting left of it: ends at its middle.
      {"large", Bounds(90, 150, 86, 26), Rect(100, 140, 120, 160), {Bounds(24, 150, 86, 26), 1}},
      // Pushed inside the desktop on the right.
      {"droite", Bounds(760, 150, 86, 26), Rect(700, 100, 800, 200), {Bounds(714, 150, 86, 26), 0}},
      // A small control in the bottom-right corner: above it, the tail bottom right, inside.
      {"coin", Bounds(775, 600, 86, 26), Rect(760, 580, 790, 595), {Bounds(689, 561, 86, 26), 3}},
  };
  for (const TCas& C : Cas) {
    const TPlacementBulle P = PlacerBulle(C.Bulle, C.Controle, Bureau);
    // The message spells out the computed position and corner, so a failing row can be read
    // without a debugger.
    EXPECT_EQ(P, C.Attendu) << C.Nom << ": " << P.Rect.Left << ", " << P.Rect.Top << " coin " << P.Coin;
    EXPECT_GE(P.Rect.Left, 0) << C.Nom;
    EXPECT_LE(P.Rect.Bottom, 600) << C.Nom;
  }
}

TEST(Bulle, TheShapeOfEachCorner) {
  // The body rounded with radius 4, the tail's wedge reaching the window's corner.
  struct TCas {
    int32_t Coin;
    const char* Attendu;
  };
  // In a 30 x 24 window the body takes 20 x 14 and the tail a band of 10 on both axes. Shapes 2
  // and 3 are shapes 0 and 1 turned upside down, but 1 is not an exact mirror of 0: its rows 2 and
  // 7, counted from 0, are one pixel wider. A change to the drawing must therefore be checked on
  // the left and on the right.
  const TCas Cas[] = {
      {0,
       "#.............................\n"
       ".#............................\n"
       "..#...........................\n"
       "..###.........................\n"
       "...###........................\n"
       "....####......................\n"
       ".....####.....................\n"
       ".....#####....................\n"
       "......######..................\n"
       ".......######.................\n"
       ".......#####################..\n"
       "........#####################.\n"
       ".........#####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "...........##################.\n"
       "............################..\n"},
      {1,
       ".............................#\n"
       "............................#.\n"
       "..........................##..\n"
       ".........................##...\n"
       "........................###...\n"
       "......................####....\n"
       ".....................####.....\n"
       "...................######.....\n"
       "..................######......\n"
       ".................######.......\n"
       "..####################........\n"
       ".#####################........\n"
       "#####################.........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       ".##################...........\n"
       "..################............\n"},
      {2,
       "............################..\n"
       "...........##################.\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       "..........####################\n"
       ".........#####################\n"
       "........#####################.\n"
       ".......#####################..\n"
       ".......######.................\n"
       "......######..................\n"
       ".....#####....................\n"
       ".....####.....................\n"
       "....####......................\n"
       "...###........................\n"
       "..###.........................\n"
       "..#...........................\n"
       ".#............................\n"
       "#.............................\n"},
      {3,
       "..################............\n"
       ".##################...........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "####################..........\n"
       "#####################.........\n"
       ".#####################........\n"
       "..####################........\n"
       ".................######.......\n"
       "..................######......\n"
       "...................######.....\n"
       ".....................####.....\n"
       "......................####....\n"
       "........................###...\n"
       ".........................##...\n"
       "..........................##..\n"
       "............................#.\n"
       ".............................#\n"},
  };
  for (const TCas& C : Cas) {
    // RegionBulle hands over a new region that the caller owns, so it is deleted on each turn of
    // the loop.
    HRGN R = RegionBulle(C.Coin, 30, 24, 4);
    EXPECT_EQ(MasqueRegion(R, 30, 24), C.Attendu) << "coin " << C.Coin;
    DeleteObject(R);
  }
}

// The client area is the 86 x 26 that TailleBulle gives for a 60 x 16 text. With the tail on the
// left the text starts at 10 + 8 = 18 and ends at 86 - 8 = 78. With the tail on the right it runs
// from 8 to 68, so it is 60 wide in both cases. Vertically it keeps one pixel from the body's
// edges: 11 to 25 under a top tail, 1 to 15 over a bottom one.
TEST(Bulle, TheTextLeavesTheTailsBandAndTheCorners) {
  const TRect Client = Rect(0, 0, 86, 26);
  EXPECT_EQ(RectTexteBulle(0, Client, 8), Rect(18, 11, 78, 25));
  EXPECT_EQ(RectTexteBulle(1, Client, 8), Rect(8, 11, 68, 25));
  EXPECT_EQ(RectTexteBulle(2, Client, 8), Rect(18, 1, 78, 15));
  EXPECT_EQ(RectTexteBulle(3, Client, 8), Rect(8, 1, 68, 15));
}

TEST(Bulle, WithoutStandardClosingKeysKeepTheHintAndButtonsCloseIt) {
  TPtr<TVMHint> H(Create<TVMHint>(nullptr));
  TVMHintProprietes P;
  // With standard closing off, the key messages and a plain mouse move leave the hint open, while
  // buttons, the wheel, commands and activation changes still close it.
  P.FermetureStandard = false;
  TVMHintData D(&P, nullptr);
  H->ActivateHintData(Bounds(0, 0, 40, 20), "x", &D);
  for (uint32_t M : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_MOUSEMOVE}) EXPECT_FALSE(H->IsHintMsg({M, 0, 0, 0})) << M;
  for (uint32_t M : {WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MOUSEWHEEL, WM_COMMAND, CM_ACTIVATE, CM_DEACTIVATE,
                     CM_APPKEYDOWN, CM_APPSYSCOMMAND, WM_NCMOUSEMOVE})
    EXPECT_TRUE(H->IsHintMsg({M, 0, 0, 0})) << M;
  // Standard closing (or no data): keys close too.
  TVMHintData Standard(nullptr, nullptr);
  H->ActivateHintData(Bounds(0, 0, 40, 20), "x", &Standard);
  EXPECT_TRUE(H->IsHintMsg({WM_KEYDOWN, 0, 0, 0}));
  EXPECT_TRUE(H->ShouldHideHint());
  bool Ailleurs = true;
  // ShouldHideHint depends on the calling thread: true on the test's own thread, false on another.
  // Ailleurs starts as true so that the thread has to change it, and join makes the result
  // readable without a race.
  std::thread([&] { Ailleurs = H->ShouldHideHint(); }).join();
  EXPECT_FALSE(Ailleurs);
}

TEST(GestionnaireBulles, WindowClassByObjectThenExactClassThenDefault) {
  THintManager M;
  TPtr<TPanel> A(Create<TPanel>(nullptr)), B(Create<TPanel>(nullptr));
  TPtr<TImage> I(Create<TImage>(nullptr));
  M.SetClasseParDefaut(&TVMHintBulle::StaticClass());
  M.ClassesParClasse().Associer(&TPanel::StaticClass(), &TVMHintArrondiBlanc::StaticClass());
  // A is registered both by object and through its class, so its row shows that the object's entry
  // wins. B has the class entry alone, and the image has neither and falls back to the default.
  M.ClassesParObjet().Associer(A.get(), &TVMHintArrondi::StaticClass());
  struct TCas {
    TControl* Controle;
    const TClass* Attendue;
  };
  for (const TCas& C :
       {TCas{A.get(), &TVMHintArrondi::StaticClass()}, TCas{B.get(), &TVMHintArrondiBlanc::StaticClass()},
        TCas{I.get(), &TVMHintBulle::StaticClass()}}) {
    // A fresh Info for each row, so a window class left by the previous row cannot make this one
    // pass.
    THintInfo Info;
    Info.HintControl = C.Controle;
    std::string Texte = "bulle";
    bool Montrer = true;
    M.SurAfficherBulle(Texte, Montrer, Info);
    EXPECT_EQ(Info.HintWindowClass, C.Attendue);
    const auto* D = dynamic_cast<const TVMHintData*>(Info.HintData.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Controle(), C.Controle);
    // Compares addresses: the hint data refers to the manager's own properties, not to a copy of
    // them.
    EXPECT_EQ(D->Proprietes(), &M.Proprietes());
  }
  THintInfo Vide;
  std::string Rien;
  bool Montrer = true;
  // An empty text leaves both the window class and the data null, although a default class is
  // registered.
  M.SurAfficherBulle(Rien, Montrer, Vide);
  EXPECT_EQ(Vide.HintWindowClass, nullptr);
  EXPECT_EQ(Vide.HintData, nullptr);
}

// The window as the screen shows it: the capture with what lies outside its shape left transparent.
QImage CaptureFaconnee(TWinControl& Fenetre) {
  // The format needs an alpha channel, because pixels outside the shape are set to 0, which is
  // fully transparent.
  QImage Image = Capturer(Fenetre).convertToFormat(QImage::Format_ARGB32);
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn fills a region that must already exist, hence the empty one created above. On
  // ERROR there is no shape to apply and the capture stays whole.
  if (GetWindowRgn(&Fenetre, R) != ERROR)
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (!PtInRegion(R, X, Y)) Image.setPixel(X, Y, 0);
  DeleteObject(R);
  return Image;
}

class TSurvol : public ::testing::Test {
 protected:
  TSurvol() : F(Create<TForm>(Application())), P(Create<TPanel>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 400, 300);
    P->SetParent(F);
    P->SetBounds(100, 100, 120, 40);
    P->SetShowHint(true);
    P->SetHint("Fermer la fenêtre");
    F->Show();
    Gestionnaire.SetClasseParDefaut(&TVMHintBulle::StaticClass());
    // The lambda captures the fixture, and the application outlives it, so the destructor has to
    // clear this handler.
    Application()->OnShowHint = [this](std::string& T, bool& C, THintInfo& I) {
      Gestionnaire.SurAfficherBulle(T, C, I);
    };
    // The hint timers now run on the test loop: the pause elapses when Temps.Avancer is called,
    // without any real waiting.
    Application()->Bulles().DefinirMinuteries(&Temps);
  }
  // The order matters: the hint is cancelled while its timers and manager still exist, then the
  // application lets go of the test loop and the handler before the members they use are
  // destroyed. The form comes last and frees the panel it owns.
  ~TSurvol() override {
    Application()->CancelHint();
    Application()->Bulles().DefinirMinuteries(nullptr);
    Application()->OnShowHint = nullptr;
    F->Free();
  }
  // X and Y are relative to the panel. The event also carries the matching screen position, and it
  // is sent straight to the panel's widget.
  void Survoler(int X, int Y) {
    QWidget* W = P->Widget();
    QMouseEvent E(QEvent::MouseMove, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  TBoucleEvenementsFactice Temps;
  THintManager Gestionnaire;
  TForm* F;
  TPanel* P;
};

TEST_F(TSurvol, HoveringShowsTheBalloonOfItsClassAfterThePause) {
  Survoler(30, 20);
  // One millisecond short of the pause nothing may show; the next one must bring the balloon up.
  // This pins the delay exactly.
  Temps.Avancer(Application()->HintPause() - 1);
  EXPECT_FALSE(Application()->Bulles().Montree());
  Temps.Avancer(1);
  ASSERT_TRUE(Application()->Bulles().Montree());
  auto* B = dynamic_cast<TVMHintBulle*>(Application()->Bulles().Fenetre());
  ASSERT_NE(B, nullptr);
  // Its size from the plain window's text rectangle, placed just under the control with the tail up
  // on the left.
  TPtr<THintWindow> Simple(Create<THintWindow>(nullptr));
  // The expected size is computed from the plain window's measure, with 200 as the maximum width,
  // because the text's size depends on the font in use.
  const TRect Texte = Simple->CalcHintRect(200, "Fermer la fenêtre", nullptr);
  const TTailleBulle T = TailleBulle(Texte.Width(), Texte.Height());
  EXPECT_EQ(B->Width(), T.Largeur);
  EXPECT_EQ(B->Height(), T.Hauteur);
  EXPECT_EQ(B->Rayon(), T.Rayon);
  EXPECT_EQ(B->Coin(), 0);
  const TPoint Bas = P->ClientToScreen({0, P->Height()});
  // The balloon touches the control's bottom edge, while its left edge follows the hover point, 30
  // pixels into the panel.
  EXPECT_EQ(B->Top(), Bas.Y);
  EXPECT_EQ(B->Left(), P->ClientToScreen({30, 20}).X);
  const QImage Image = CaptureFaconnee(*B);
  HRGN Forme = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(B, Forme), ERROR);
  // Builds the expected shape anew from the window's own size, radius and corner, and compares it
  // as a region. This catches a wrong window shape separately from a painting error.
  HRGN Attendue = RegionBulle(0, B->Width(), B->Height(), B->Rayon());
  EXPECT_TRUE(EqualRgn(Forme, Attendue));
  DeleteObject(Forme);
  DeleteObject(Attendue);
  EXPECT_TRUE(ConformeAReference(Image, "tests/ui/skin/references/bulle.png",
                                 TTolerance::TexteLisse(Image.width(), Image.height())));
}

TEST_F(TSurvol, TheWhiteRoundedHintOfARegisteredClass) {
  // The fixture's default is TVMHintBulle, so getting the white window proves that the entry for
  // the panel's class was used.
  Gestionnaire.ClassesParClasse().Associer(&TPanel::StaticClass(), &TVMHintArrondiBlanc::StaticClass());
  Survoler(30, 20);
  Temps.Avancer(Application()->HintPause());
  auto* B = dynamic_cast<TVMHintArrondiBlanc*>(Application()->Bulles().Fenetre());
  ASSERT_NE(B, nullptr);
  ASSERT_TRUE(B->Visible());
  const QImage Image = CaptureFaconnee(*B);
  EXPECT_EQ(PixelCapture(Image, B->Width() / 2, B->Height() / 2 - 6), clWhite);
  EXPECT_EQ(PixelCapture(Image, B->Width() / 2, 0), clBlack);
  // The corner pixel lies outside the rounded shape, so CaptureFaconnee has made it transparent;
  // an unshaped window would leave it opaque.
  EXPECT_EQ(qAlpha(Image.pixel(0, 0)), 0);
  EXPECT_TRUE(ConformeAReference(Image, "tests/ui/skin/references/bulle-arrondie-blanche.png",
                                 TTolerance::TexteLisse(Image.width(), Image.height())));
}

}  // namespace
}  // namespace kz
