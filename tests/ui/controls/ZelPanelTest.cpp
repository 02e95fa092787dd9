// The bevelled panel, the painted panel and its text routines, the frame base, the named cursors and
// the small modules.
#include <gtest/gtest.h>

#include "platform/gui/DrawText.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/StdCtrls.h"
#include "ui/controls/GraphicPanel.h"
#include "ui/controls/Ressources.h"
#include "ui/controls/Times.h"
#include "ui/controls/VCLChoixPeriode.h"
#include "ui/controls/VCLEdit.h"
#include "ui/controls/VMFrame.h"
#include "ui/controls/ZelPanel.h"
#include "ui/controls/ZelTimer.h"

namespace kz {
namespace {

// A borderless 100 x 60 form holding one 40 x 30 panel at its origin, so panel coordinates are
// easy to work out by hand. The form is both owner and parent, which is why the destructor frees
// only F: P, and the controls the tests create with F as owner, go with it.
class Panneau : public ::testing::Test {
 protected:
  Panneau() : F(Create<TForm>(Application())), P(Create<TZelPanel>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 100, 60);
    P->SetParent(F);
    P->SetBounds(0, 0, 40, 30);
  }
  ~Panneau() override { F->Free(); }
  TForm* F;
  TZelPanel* P;
};

// Each of the four bevel colours differs from the others and from Color, so a pixel shows which
// ring and which side painted it. From the outside in, the 40 x 30 panel has outer bevel rings 0
// and 1, the border at 2, inner bevel rings 3 and 4, then the inside from 5. BevelWidth 2 serves
// both bevels.
TEST_F(Panneau, BevelsBorderAndInsideArePaintedWithTheirOwnColours) {
  EXPECT_EQ(TZelPanel(nullptr).Width(), 185);
  P->SetBevelOuter(bvRaised);
  P->SetBevelWidth(2);
  P->SetBevelOuterLightColor(clRed);
  P->SetBevelOuterShadowColor(clBlue);
  P->SetBorderWidth(1);
  P->SetColor(clLime);
  P->SetBevelInner(bvLowered);
  P->SetBevelInnerLightColor(clYellow);
  P->SetBevelInnerShadowColor(clAqua);
  const QImage I = Capturer(*P);
  struct TCas {
    int X, Y;
    TColor Couleur;
  };
  // At the top-right and bottom-left corners of a ring the right and bottom colour wins: (38,0) is
  // still light and (39,0) already shadow. The lowered inner bevel swaps the roles, with shadow on
  // top and left.
  const TCas Cas[] = {
      {0, 0, clRed},  {38, 0, clRed},    {0, 28, clRed},    {39, 0, clBlue},   {0, 29, clBlue},    {39, 29, clBlue},
      {1, 1, clRed},  {37, 1, clRed},    {38, 1, clBlue},   {1, 28, clBlue},  // second ring of the outer bevel
      {2, 2, clLime}, {37, 27, clLime},                                       // the border in Color
      {3, 3, clAqua}, {35, 3, clAqua},   {36, 3, clYellow}, {3, 26, clYellow}, {36, 26, clYellow},  // lowered
      {4, 4, clAqua}, {35, 4, clYellow}, {4, 25, clYellow},  // inner bevel, second ring
      {5, 5, clLime}, {20, 15, clLime},  {34, 24, clLime},
  };
  for (const auto& C : Cas) EXPECT_EQ(PixelCapture(I, C.X, C.Y), C.Couleur) << C.X << "," << C.Y;
  // Children share what the bevels and the border leave.
  auto* Enfant = Create<TPanel>(F);
  Enfant->SetParent(P);
  // alClient makes the child fill what is left, so its bounds measure the deduction: 2 + 1 + 2 = 5
  // on each side, giving 40 - 5 = 35 and 30 - 5 = 25.
  Enfant->SetAlign(alClient);
  EXPECT_EQ(Enfant->BoundsRect(), Rect(5, 5, 35, 25));
}

TEST_F(Panneau, ADisabledPanelShowsItsDisabledColourAndDisablesItsChildren) {
  P->SetColor(clLime);
  P->SetBevelOuter(bvNone);
  auto* Enfant = Create<TLabel>(F);
  Enfant->SetParent(P);
  P->SetDisabledColor(clPurple);
  P->SetEnabled(false);
  EXPECT_FALSE(Enfant->Enabled());
  EXPECT_EQ(PixelCapture(Capturer(*P), 20, 25), clPurple);
  // clNone means no disabled colour: the panel is still disabled here, yet paints with Color
  // again.
  P->SetDisabledColor(clNone);
  EXPECT_EQ(PixelCapture(Capturer(*P), 20, 25), clLime);
  P->SetEnabled(true);
  EXPECT_TRUE(Enfant->Enabled());
}

// The handlers read Width when they are called, so the text proves the timing: 40 is still in
// force before the change, 50 after it. SetLeft only moves the panel and must add nothing to the
// list.
TEST_F(Panneau, ResizeEventsComeBeforeAndAfterEachChangeOfSize) {
  std::vector<std::string> Ordre;
  P->OnPreResize = [&](TObject*) { Ordre.push_back("avant " + std::to_string(P->Width())); };
  P->OnPostResize = [&](TObject*) { Ordre.push_back("apres " + std::to_string(P->Width())); };
  P->SetWidth(50);
  P->SetLeft(5);
  EXPECT_EQ(Ordre, (std::vector<std::string>{"avant 40", "apres 50"}));
}

// The free width leaves 4 pixels beside the text, the free height none: 100 - 50 - 4 = 46 and 40 -
// 14 = 26. An active text gives (46 - 1) / 2 = 22 and (26 - 1) / 2 = 12 in whole numbers, an
// inactive one 23 and 13. In the last case the width stays as it was, and the height loses (40 -
// 10) / 2 = 15 at each end.
TEST(TexteCentre, TheRectangleShrinksByHalfTheFreeRoom) {
  struct TCas {
    TRect R;
    TSize Texte;
    bool Actif;
    TRect Attendu;
  };
  const TCas Cas[] = {
      {Rect(0, 0, 100, 40), {50, 14}, true, Rect(22, 12, 78, 28)},   // free 46 and 26, less 1, halved
      {Rect(0, 0, 100, 40), {50, 14}, false, Rect(23, 13, 77, 27)},  // inactive: nothing taken off
      {Rect(0, 0, 54, 14), {50, 14}, true, Rect(0, 0, 54, 14)},      // no free room
      {Rect(10, 5, 60, 45), {60, 10}, false, Rect(10, 20, 60, 30)},  // too wide: only the height
  };
  for (const auto& C : Cas) EXPECT_EQ(RectTexteCentre(C.R, C.Texte, C.Actif), C.Attendu);
}

// The comparison is width + 1 against text + 4, here 51 against 47 + 4 or 48 + 4. Once the text is
// too wide, a centred format loses 3 pixels on every side of the rectangle. A left-aligned text
// keeps its rectangle at any width, as the 200 case shows.
TEST(TexteDansRect, ATooWideCentredTextLosesItsCentringUnlessItWraps) {
  struct TCas {
    uint32_t Format;
    int32_t Largeur;
    TRect Attendu;
    uint32_t FormatAttendu;
  };
  const TRect R = Rect(0, 0, 50, 20);
  const TCas Cas[] = {
      {DT_CENTER, 40, R, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX},
      {DT_CENTER, 47, R, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX},       // 51 < 51 is false
      {DT_CENTER, 48, Rect(3, 3, 47, 17), DT_SINGLELINE | DT_NOPREFIX},  // 51 < 52
      {DT_CENTER | DT_WORDBREAK, 48, Rect(3, 3, 47, 17), DT_CENTER | DT_WORDBREAK | DT_NOPREFIX},
      {DT_LEFT, 200, R, DT_SINGLELINE | DT_NOPREFIX},
  };
  for (const auto& C : Cas) {
    // The call rewrites both the rectangle and the format in place, so each case needs fresh
    // copies.
    TRect Rc = R;
    uint32_t F = C.Format;
    PreparerTexteDansRect(Rc, F, C.Largeur);
    EXPECT_EQ(Rc, C.Attendu) << C.Largeur;
    EXPECT_EQ(F, C.FormatAttendu) << C.Largeur;
  }
}

TEST(TexteCentre, AnInactiveTextIsEmbossed) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(80, 30);
  TCanvas& C = *B->Canvas();
  C.Brush()->SetColor(clWhite);
  C.Font()->SetName("Arial");
  C.Font()->SetHeight(-20);
  C.Font()->SetColor(clBlack);
  DessinerTexteCentre(C, Rect(0, 0, 80, 30), "III", false);
  int Ombre = 0, Clair = 0, Noir = 0;
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 80; ++X) {
      // Exact colours are compared, so blended edge pixels count for nothing. The font is black,
      // which makes any black pixel a sign that the normal text was drawn instead of the embossed
      // one.
      const uint32_t P = static_cast<uint32_t>(C.Pixel(X, Y));
      Ombre += P == 0x808080;
      Clair += P == 0xFFFFFF;
      Noir += P == 0;
    }
  EXPECT_GT(Ombre, 10);
  EXPECT_EQ(Noir, 0);
  EXPECT_EQ(C.BkMode(), OPAQUE);  // restored
}

TEST(PanneauGraphique, OnPaintComesAfterThePanelsOwnPainting) {
  TForm* F = Create<TForm>(Application());
  auto* G = Create<TGraphicPanel>(F);
  G->SetParent(F);
  G->SetBounds(0, 0, 30, 20);
  G->SetColor(clLime);
  // The handler fills only part of the panel. Pixel (5,10) outside it keeps the panel's lime,
  // while (12,10) would be lime too if the panel painted after the event.
  G->OnPaint = [G](TObject*) {
    G->Canvas()->Brush()->SetColor(clRed);
    G->Canvas()->FillRect(Rect(10, 5, 20, 15));
  };
  const QImage I = Capturer(*G);
  EXPECT_EQ(PixelCapture(I, 5, 10), clLime);
  EXPECT_EQ(PixelCapture(I, 12, 10), clRed);
  F->Free();
}

class TFrameAvecContenu : public TVMFrame {
  KZ_CLASSE(TFrameAvecContenu, TVMFrame)
 public:
  explicit TFrameAvecContenu(TComponent* Owner) : TVMFrame(Owner) {}
  // Returning true reports the content as loaded. The bounds are expected straight after Create,
  // and a virtual call from the base constructor would not reach this override, so it has to run
  // once construction is complete.
  bool InitialiserDepuisRessource() override {
    SetBounds(0, 0, 150, 90);
    return true;
  }
};
KZ_IMPLEMENTER_CLASSE(TFrameAvecContenu)

class TFrameSansRessource : public TVMFrame {
  // Keeps the inherited InitialiserDepuisRessource, so creating it must fail with an error that
  // carries this class name.
  KZ_CLASSE(TFrameSansRessource, TVMFrame)
 public:
  explicit TFrameSansRessource(TComponent* Owner) : TVMFrame(Owner) {}
};
KZ_IMPLEMENTER_CLASSE(TFrameSansRessource)

TEST(Frames, AFrameIsBuiltByItsClassOrRefused) {
  // The base class itself needs no resource and keeps its default size; only a derived class is
  // refused for lacking one.
  TPtr<TVMFrame> Simple(Create<TVMFrame>(nullptr));
  EXPECT_EQ(Simple->BoundsRect(), Rect(0, 0, 320, 240));
  TPtr<TFrameAvecContenu> Avec(Create<TFrameAvecContenu>(nullptr));
  EXPECT_EQ(Avec->BoundsRect(), Rect(0, 0, 150, 90));
  try {
    Create<TFrameSansRessource>(nullptr);
    FAIL() << "created without resource";
  } catch (const EResNotFound& E) {
    EXPECT_EQ(E.Message(), "Ressource TFrameSansRessource non trouvée");
  }
}

// The holders are counted: two loads make 2, the first release leaves 1 and the cursors stay, the
// second reaches 0. The third release has no holder left and must not take the count below 0. The
// figures assume that nobody holds the cursors when the test starts.
TEST(Curseurs, LoadedOnceForEveryHolderAndKeptUntilTheLastRelease) {
  ASSERT_NE(Screen(), nullptr);
  EXPECT_STREQ(NomCurseur(1), "CurseurDoubleClic");
  EXPECT_STREQ(NomCurseur(28), "CurseurClic");
  EXPECT_EQ(NomCurseur(29), nullptr);
  ChargerCurseurs();
  const HCURSOR Premier = Screen()->Cursors(crCurseurClicDroit);
  EXPECT_NE(Premier, 0u);
  for (int32_t I = 1; I <= NombreCurseursNommes; ++I) EXPECT_NE(Screen()->Cursors(I), 0u) << NomCurseur(I);
  ChargerCurseurs();
  EXPECT_EQ(Screen()->Cursors(crCurseurClicDroit), Premier);  // not loaded again
  LibererCurseurs();
  EXPECT_EQ(DetenteursCurseurs(), 1);
  EXPECT_EQ(Screen()->Cursors(crCurseurClicDroit), Premier);
  LibererCurseurs();
  LibererCurseurs();
  EXPECT_EQ(DetenteursCurseurs(), 0);
}

// Nothing is assigned beforehand, so these are the values the modules have at program start; a
// test that changes one of them has to put it back.
TEST(PetitsModules, TheirStartSetsTheirValues) {
  EXPECT_EQ(SeparateurDecimalTimes, ',');
  EXPECT_EQ(SeparateurPoint, '.');
  EXPECT_STREQ(UniteMinutes, "mn");
  EXPECT_EQ(UniteSecondes, 's');
  EXPECT_FALSE(SaisieVCLEditEnCours);
  EXPECT_FALSE(FenetreChoixPeriodeVisible());
  EXPECT_EQ(PaletteChoixPeriode[0], 0x008000);
  EXPECT_EQ(PaletteChoixPeriode[9], 0x0000FF);
  TZelTimer T(nullptr);
  EXPECT_EQ(T.Valeur(), 0);
}

}  // namespace
}  // namespace kz
