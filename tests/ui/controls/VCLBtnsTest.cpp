// The speed button: the layout arithmetic as a pure function, then the button on a window: groups,
// clicks, keys, hover, painting of its frame and its glyph images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/ActnList.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImageActionEssai.h"
#include "ui/controls/VCLBtns.h"

namespace kz {

namespace {

// A caption 40 x 14 on one line; narrower than 40 it wraps on two lines filling the width.
TSize Legende(int32_t Largeur) { return Largeur >= 40 ? TSize{40, 14} : TSize{Largeur, 28}; }

// Gives a parameter set with the client at the origin and a caption present. The fields left alone
// keep their defaults, and the numbers expected below rest on them, such as the gap of 4 between
// glyph and caption.
TParametresDisposition Parametres(int32_t W, int32_t H, TSize Glyphe, TZelButtonLayout Layout) {
  TParametresDisposition P;
  P.Client = Rect(0, 0, W, H);
  P.Glyphe = Glyphe;
  P.LegendeVide = false;
  P.Layout = Layout;
  return P;
}

TEST(DispositionBouton, ACaptionAloneIsCentredWithThePressOffset) {
  for (auto [W, H] : {std::pair{75, 25}, std::pair{97, 25}, std::pair{60, 30}, std::pair{41, 16}}) {
    // With an empty glyph size the caption is the whole block. Half of the free space, rounded up,
    // goes before it: at 75 x 25 that is (75 - 40 + 1) / 2 = 18 across and (25 - 14 + 1) / 2 = 6
    // down.
    TParametresDisposition P = Parametres(W, H, {}, blGlyphLeft);
    const auto D = DisposerBouton(P, Legende);
    EXPECT_EQ(D.RectTexte, Bounds((W - 40 + 1) / 2, (H - 14 + 1) / 2, 40, 14)) << W << "x" << H;
    // The client's origin and the press offset add up: 2 + 1 moves the caption 3 across, 3 + 1
    // moves it 4 down, and its size stays the same.
    P.Client = Rect(2, 3, W + 2, H + 3);
    P.Decalage = {1, 1};
    EXPECT_EQ(DisposerBouton(P, Legende).RectTexte, Bounds((W - 40 + 1) / 2 + 3, (H - 14 + 1) / 2 + 4, 40, 14));
  }
}

// On the left layout the block is 16 + 4 + 40 = 60 wide in 75, so it starts at (15 + 1) / 2 = 8
// and the caption at 8 + 16 + 4 = 28. The right layout is its mirror: the glyph still keeps 8 from
// its border, which puts the caption at 7. Across the layout's axis glyph and caption are centred
// separately, at 5 and 6.
TEST(DispositionBouton, GlyphAndCaptionFormOneBlockAlongTheLayout) {
  struct TCas {
    const char* Nom;
    TParametresDisposition P;
    TPoint Glyphe;
    TRect Texte;
  };
  auto P = Parametres;
  TParametresDisposition EspaceAuto = P(75, 25, {16, 16}, blGlyphLeft);
  // The free width is 75 - 16 - 40 = 19, and 19 / 3 = 6 is the glyph's left edge.
  EspaceAuto.Spacing = -1;
  TParametresDisposition Rtl = P(75, 25, {16, 16}, blGlyphLeft);
  // Right-to-left reading swaps the sides, so a left layout must give the same numbers as the
  // "droite" case.
  Rtl.DroiteAGauche = true;
  const TCas Cas[] = {
      {"gauche", P(75, 25, {16, 16}, blGlyphLeft), {8, 5}, Rect(28, 6, 68, 20)},
      {"droite", P(75, 25, {16, 16}, blGlyphRight), {51, 5}, Rect(7, 6, 47, 20)},
      {"droite a gauche", Rtl, {51, 5}, Rect(7, 6, 47, 20)},
      // Spacing -1: the free width shared in three, the gap the caption margin.
      {"espace automatique", EspaceAuto, {6, 5}, Rect(21, 6, 61, 20)},
      {"haut", P(60, 50, {16, 16}, blGlyphTop), {22, 8}, Rect(10, 28, 50, 42)},
      {"bas", P(60, 50, {16, 16}, blGlyphBottom), {22, 26}, Rect(10, 8, 50, 22)},
      {"centre", P(60, 50, {16, 16}, blGlyphCenter), {22, 17}, Rect(10, 18, 50, 32)},
  };
  // In the top case the stack is 16 + 4 + 14 = 34 high in 50 and starts at (16 + 1) / 2 = 8. In
  // the centre case there is no stack: glyph and caption are both centred in the whole client and
  // overlap.
  for (const auto& C : Cas) {
    const auto D = DisposerBouton(C.P, Legende);
    EXPECT_EQ(D.PositionGlyphe, C.Glyphe) << C.Nom;
    EXPECT_EQ(D.RectTexte, C.Texte) << C.Nom;
  }
}

TEST(DispositionBouton, ACommonAlignmentMovesTheBlockToItsMargins) {
  TParametresDisposition P = Parametres(100, 25, {16, 16}, blGlyphLeft);
  // Aligned left, the glyph comes first, so its margin of 2 places the block and the caption
  // follows at 2 + 16 + 4 = 22. The caption's margin of 5 plays no part until the block is aligned
  // right.
  P.GlyphHorizMargin = 2;
  P.CaptionHorizMargin = 5;
  P.GlyphAlign = P.CaptionAlign = baLeft;
  auto D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.PositionGlyphe, (TPoint{2, 5}));
  EXPECT_EQ(D.RectTexte, Rect(22, 6, 62, 20));
  // baRight: the caption ends last, so the block ends at its margin.
  P.GlyphAlign = P.CaptionAlign = baRight;
  // Counted back from the right: the caption ends at 100 - 5 = 95 and starts at 55, and the glyph
  // starts at 55 - 4 - 16 = 35.
  D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.PositionGlyphe, (TPoint{35, 5}));
  EXPECT_EQ(D.RectTexte, Rect(55, 6, 95, 20));
  // baTop and baBottom on a top layout.
  P = Parametres(60, 50, {16, 16}, blGlyphTop);
  P.GlyphVertMargin = 3;
  P.CaptionVertMargin = 1;
  P.GlyphAlign = P.CaptionAlign = baTop;
  // The vertical case works the same way: the glyph starts at its margin of 3 and the caption at 3
  // + 16 + 4 = 23.
  D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.PositionGlyphe, (TPoint{22, 3}));
  EXPECT_EQ(D.RectTexte, Rect(10, 23, 50, 37));
  P.GlyphAlign = P.CaptionAlign = baBottom;
  D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.RectTexte.Bottom, 50 - 1);
  // The caption's bottom edge is at 49; its height, the gap and the glyph's height are taken off
  // in turn, which gives 15.
  EXPECT_EQ(D.PositionGlyphe.Y, 49 - 14 - 4 - 16);
}

// When the alignments differ there is no common block. The glyph goes to its own margin first, and
// the caption gets the area that remains beside it, the gap of 4 included.
TEST(DispositionBouton, DifferentAlignmentsPlaceEachOnItsOwn) {
  TParametresDisposition P = Parametres(100, 25, {16, 16}, blGlyphLeft);
  P.GlyphHorizMargin = 2;
  P.GlyphAlign = baLeft;
  P.CaptionAlign = baCenter;
  auto D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.PositionGlyphe, (TPoint{2, 5}));
  // The caption keeps the edges of its area (the glyph's side given up), so its own alignment applies.
  EXPECT_EQ(D.RectTexte, Rect(22, 6, 101, 20));
  // The glyph now starts at 100 - 2 - 16 = 82, so the caption's area ends at 82 - 4 = 78. Its far
  // edge, -1 here and 101 above, lies one pixel outside the client because the caption's
  // horizontal margin was left at its default.
  P.GlyphAlign = baRight;
  P.CaptionAlign = baTop;
  P.CaptionVertMargin = 2;
  D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.PositionGlyphe, (TPoint{82, 5}));
  EXPECT_EQ(D.RectTexte, Rect(-1, 2, 78, 16));
}

// The room for the caption is the client enlarged by 2 each way, 32 x 27 for 30 x 25. At width 32
// the measuring function wraps the caption to a height of 28, which is then cut to 27.
TEST(DispositionBouton, TheCaptionIsCutToTheRoomItHas) {
  TParametresDisposition P = Parametres(30, 25, {}, blGlyphLeft);
  const auto D = DisposerBouton(P, Legende);
  EXPECT_EQ(D.TailleTexte, (TSize{32, 27}));
  EXPECT_EQ(D.RectTexte, Rect(0, 0, 32, 27));
  // An empty caption takes no room, whatever the measuring function would answer.
  P.LegendeVide = true;
  EXPECT_EQ(DisposerBouton(P, Legende).TailleTexte, (TSize{0, 0}));
}

// Three buttons of one group on a window.
class Groupe : public ::testing::Test {
 protected:
  // The form owns the buttons and is also their parent, so the tests hold plain pointers and the
  // destructor frees the form alone.
  Groupe() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 200, 60);
    for (int I = 0; I < 3; ++I) {
      B[I] = Create<TZelSpeedButton>(F);
      B[I]->SetParent(F);
      B[I]->SetBounds(10 + 30 * I, 10, 23, 22);
      B[I]->SetGroupIndex(1);
      // Records the button's index, so that a test can check both which buttons were clicked and
      // in what order.
      B[I]->OnClick = [this, I](TObject*) { Clics.push_back(I); };
    }
    F->Show();
  }
  ~Groupe() override { F->Free(); }

  // Sends the event straight to the form's widget, in form coordinates, so finding the button
  // under the mouse is part of what is tested. Boutons holds the buttons still held after the
  // event: none for a release.
  void Souris(QEvent::Type Type, int X, int Y, Qt::MouseButtons Boutons) {
    QMouseEvent E(Type, QPointF(X, Y), QPointF(X, Y), Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(F->Widget(), &E);
  }
  // The press lands inside the button; Dx and Dy move just the release, relative to the button's
  // corner.
  void Cliquer(int I, int Dx = 5, int Dy = 5) {
    Souris(QEvent::MouseButtonPress, B[I]->Left() + 5, B[I]->Top() + 5, Qt::LeftButton);
    Souris(QEvent::MouseButtonRelease, B[I]->Left() + Dx, B[I]->Top() + Dy, Qt::NoButton);
  }
  std::vector<bool> Enfonces() const { return {B[0]->Down(), B[1]->Down(), B[2]->Down()}; }

  TForm* F;
  TZelSpeedButton* B[3];
  std::vector<int> Clics;
};

TEST_F(Groupe, OneButtonOfAGroupIsDownAndCannotBeReleasedWithoutAllowAllUp) {
  Cliquer(0);
  EXPECT_EQ(Enfonces(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(B[0]->State(), bsExclusive);
  Cliquer(1);
  EXPECT_EQ(Enfonces(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(B[0]->State(), bsUp);
  // A second click on the button that is down leaves it down, but its OnClick still fires; hence
  // three entries for button 1 in the click list checked below.
  Cliquer(1);
  EXPECT_EQ(Enfonces(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(B[1]->State(), bsExclusive);
  // The program is bound by the same rule as the user: without AllowAllUp the group keeps its
  // pressed button.
  B[1]->SetDown(false);
  EXPECT_TRUE(B[1]->Down());
  // AllowAllUp set on one button is taken by the others of the group.
  B[2]->SetAllowAllUp(true);
  EXPECT_TRUE(B[0]->AllowAllUp());
  EXPECT_TRUE(B[1]->AllowAllUp());
  Cliquer(1);
  EXPECT_EQ(Enfonces(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Clics, (std::vector<int>{0, 1, 1, 1}));
  // Down set from the program releases the other, and needs a group.
  B[0]->SetDown(true);
  B[2]->SetDown(true);
  EXPECT_EQ(Enfonces(), (std::vector<bool>{false, false, true}));
  // Group 0 means no group. Such a button cannot stay down, so setting Down has no effect.
  B[0]->SetGroupIndex(0);
  B[0]->SetDown(true);
  EXPECT_FALSE(B[0]->Down());
}

TEST_F(Groupe, AReleaseOutsideDoesNotClick) {
  // Outside a group a press gives bsDown instead of the lasting bsExclusive, so the state can
  // follow the mouse while the button is held.
  B[0]->SetGroupIndex(0);
  Souris(QEvent::MouseButtonPress, 15, 15, Qt::LeftButton);
  EXPECT_EQ(B[0]->State(), bsDown);
  Souris(QEvent::MouseMove, 150, 50, Qt::LeftButton);
  EXPECT_EQ(B[0]->State(), bsUp);
  Souris(QEvent::MouseMove, 16, 16, Qt::LeftButton);
  EXPECT_EQ(B[0]->State(), bsDown);
  // Leaving again before the release is what cancels the click; released at (16, 16), the button
  // would have clicked.
  Souris(QEvent::MouseMove, 150, 50, Qt::LeftButton);
  Souris(QEvent::MouseButtonRelease, 150, 50, Qt::NoButton);
  EXPECT_EQ(B[0]->State(), bsUp);
  EXPECT_TRUE(Clics.empty());
}

TEST_F(Groupe, AClickGivesTheFormTheButtonsModalResultAndADoubleClickOnADownButtonIsReported) {
  B[0]->SetModalResult(mrOk);
  Cliquer(0);
  EXPECT_EQ(F->ModalResult(), mrOk);
  int Doubles = 0;
  B[0]->OnDblClick = [&](TObject*) { ++Doubles; };
  // The click above left button 0 down in its group, which is the condition for reporting the
  // double-click.
  Souris(QEvent::MouseButtonDblClick, 15, 15, Qt::LeftButton);
  Souris(QEvent::MouseButtonRelease, 15, 15, Qt::NoButton);
  EXPECT_EQ(Doubles, 1);
  B[1]->OnDblClick = [&](TObject*) { ++Doubles; };
  Souris(QEvent::MouseButtonDblClick, 45, 15, Qt::LeftButton);
  Souris(QEvent::MouseButtonRelease, 45, 15, Qt::NoButton);
  EXPECT_EQ(Doubles, 1);  // B[1] was up when double-clicked
}

TEST_F(Groupe, EnterAndEscapeClickTheDefaultAndCancelButtons) {
  auto Touche = [&](int Cle, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Texte = {}) {
    QKeyEvent E(QEvent::KeyPress, Cle, M, Texte);
    QApplication::sendEvent(F->Widget(), &E);
  };
  // Without a group the buttons do not stay down, so the keys meet plain push buttons.
  for (auto* Z : B) Z->SetGroupIndex(0);
  B[0]->SetDefault(true);
  B[1]->SetCancel(true);
  B[2]->SetCaption("&Oui");
  Touche(Qt::Key_Return);
  // Enter with Shift is expected to click nothing, so the list below holds a single 0. The
  // accelerator of "&Oui" works both with Alt and alone, which accounts for the two entries of
  // button 2.
  Touche(Qt::Key_Return, Qt::ShiftModifier);
  Touche(Qt::Key_Escape);
  Touche(Qt::Key_O, Qt::AltModifier, "o");
  Touche(Qt::Key_O, Qt::NoModifier, "o");
  EXPECT_EQ(Clics, (std::vector<int>{0, 1, 2, 2}));
  // Hidden or disabled buttons take no key.
  B[0]->SetVisible(false);
  B[1]->SetEnabled(false);
  Touche(Qt::Key_Return);
  Touche(Qt::Key_Escape);
  // Still the four clicks from before: neither key added one.
  EXPECT_EQ(Clics.size(), 4u);
}

TEST_F(Groupe, AFlatButtonShowsItsFrameOnlyUnderTheMouse) {
  B[0]->SetGroupIndex(0);
  B[0]->SetFlat(true);
  B[0]->SetBorderStyle(bsSingle);
  // Captures the form anew at each call, so the pixel shows the button's state at that moment.
  auto CoinHautGauche = [&] { return PixelCapture(Capturer(*F), B[0]->Left(), B[0]->Top()); };
  const TColor Fond = ColorToRGB(F->Color());
  EXPECT_EQ(ColorToRGB(CoinHautGauche()), Fond);
  // No mouse button is held: hovering alone must bring up the frame.
  Souris(QEvent::MouseMove, 15, 15, Qt::NoButton);
  EXPECT_TRUE(B[0]->MouseInControl());
  EXPECT_EQ(CoinHautGauche(), clWhite);  // raised: white at top-left
  Souris(QEvent::MouseMove, 150, 50, Qt::NoButton);
  EXPECT_FALSE(B[0]->MouseInControl());
  // A non-flat button pressed is sunken: black at top-left.
  B[0]->SetFlat(false);
  Souris(QEvent::MouseButtonPress, 15, 15, Qt::LeftButton);
  EXPECT_EQ(CoinHautGauche(), clBlack);
  Souris(QEvent::MouseButtonRelease, 15, 15, Qt::NoButton);
  EXPECT_EQ(CoinHautGauche(), clWhite);
}

TEST_F(Groupe, ALinkedActionRunsOnAClickAndLendsItsPictureOnATransparentFuchsia) {
  // A 32 x 16 picture (one image, not two), a red square 4 x 4 at (6, 6).
  TPtr<TImageList> Images = ListeUneImage(32, 16, Bounds(6, 6, 4, 4));
  auto* Liste = Create<TActionList>(F);
  Liste->SetImages(Images.get());
  auto* A = Create<TAction>(F);
  A->SetActionList(Liste);
  A->SetImageIndex(0);
  std::vector<TObject*> Executions;
  A->OnExecute = [&Executions](TObject* S) { Executions.push_back(S); };
  B[2]->SetBounds(70, 10, 60, 30);
  // Without a handler of its own the button leaves the click to the action.
  B[2]->OnClick = nullptr;
  B[2]->SetModalResult(mrOk);
  B[2]->SetAction(A);
  ASSERT_EQ(B[2]->Glyph()->Width(), 32);
  ASSERT_EQ(B[2]->Glyph()->Height(), 16);
  EXPECT_EQ(B[2]->NumGlyphs(), 1);
  EXPECT_EQ(B[2]->GlyphTransparentColor(), clFuchsia);
  // (0, 0) lies outside the red square and was filled with the transparent colour; (7, 7) lies
  // inside it, since the square covers 6 to 9.
  EXPECT_EQ(B[2]->Glyph()->Canvas()->Pixel(0, 0), clFuchsia);
  EXPECT_EQ(B[2]->Glyph()->Canvas()->Pixel(7, 7), clRed);
  // A button with a glyph of its own keeps it, and its transparent colour.
  TPtr<TBitmap> Bleu(Create<TBitmap>());
  Bleu->SetSize(8, 8);
  Bleu->Canvas()->Brush()->SetColor(clBlue);
  Bleu->Canvas()->FillRect(Rect(0, 0, 8, 8));
  // The order matters: the glyph is set before the action, so the action finds one in place and
  // leaves it alone.
  B[1]->SetGlyph(Bleu.get());
  B[1]->SetAction(A);
  EXPECT_EQ(B[1]->Glyph()->Width(), 8);
  EXPECT_EQ(B[1]->GlyphTransparentColor(), 0x008080);
  // The click runs the action, once, and gives the form the button's result.
  Cliquer(2);
  // The action's handler receives the action itself as sender, not the button.
  EXPECT_EQ(Executions, std::vector<TObject*>{A});
  EXPECT_TRUE(Clics.empty());
  EXPECT_EQ(F->ModalResult(), mrOk);
  // Drawn, the picture shows and its fuchsia does not.
  const QImage Image = Capturer(*F).copy(70, 10, 60, 30);
  // The whole 4 x 4 square is 16 pixels. A picture split in two, cut or scaled would change the
  // count.
  EXPECT_EQ(PixelsDeCouleur(Image, clRed), 16);
  EXPECT_EQ(PixelsDeCouleur(Image, clFuchsia), 0);
}

// The glyph taken from the action follows its picture (its number, its images, another action); a
// glyph of the button's own stays.
TEST_F(Groupe, TheGlyphTakenFromTheActionFollowsItsPicture) { VerifierQueLeGlypheSuitLAction<TZelSpeedButton>(F); }

TEST(BoutonZel, MarginsBelowMinusOneAreRefused) {
  TPtr<TZelSpeedButton> B(Create<TZelSpeedButton>(nullptr));
  EXPECT_EQ(B->Width(), 23);
  EXPECT_EQ(B->Height(), 22);
  B->SetCaptionHorizMargin(3);
  // -1 is the lowest margin accepted. A lower value is ignored and the earlier 3 stays, rather
  // than being clamped to -1.
  B->SetCaptionHorizMargin(-2);
  EXPECT_EQ(B->CaptionHorizMargin(), 3);
  B->SetGlyphVertMargin(-1);
  EXPECT_EQ(B->GlyphVertMargin(), -1);
}

TEST(BoutonZel, ADisabledSingleImageGlyphIsEmbossedAndListsAreSharedBySize) {
  // Counts are compared with this starting value, so lists already held elsewhere do not disturb
  // the test.
  const int32_t ListesAvant = NombreListesGlyphes();
  TPtr<TBitmap> G(Create<TBitmap>());
  G->SetSize(8, 8);
  G->Canvas()->Brush()->SetColor(0x008080);
  G->Canvas()->FillRect(Rect(0, 0, 8, 8));
  G->Canvas()->Brush()->SetColor(clBlack);
  // The black square covers 2 to 4 in both directions, since a rectangle's right and bottom edges
  // are excluded. The pixels checked below depend on this.
  G->Canvas()->FillRect(Rect(2, 2, 5, 5));
  TPtr<TZelSpeedButton> A(Create<TZelSpeedButton>(nullptr));
  TPtr<TZelSpeedButton> B(Create<TZelSpeedButton>(nullptr));
  A->SetGlyph(G.get());
  B->SetGlyph(G.get());
  EXPECT_EQ(A->NumGlyphs(), 1);
  const int32_t Haut = A->Glyphe().Image(bsUp);
  const int32_t Gris = A->Glyphe().Image(bsDisabled);
  // The index is not needed; the call makes the second button use its images too, and the two
  // buttons together must add just one list.
  B->Glyphe().Image(bsUp);
  EXPECT_EQ(NombreListesGlyphes(), ListesAvant + 1);
  ASSERT_EQ(A->Glyphe().Liste(), B->Glyphe().Liste());
  const TBitmap* ImageGrise = A->Glyphe().Liste()->Image(Gris);
  const TBitmap* ImageHaute = A->Glyphe().Liste()->Image(Haut);
  auto Pixel = [](const TBitmap* I, int X, int Y) { return I->Image().pixel(X, Y); };
  EXPECT_EQ(qAlpha(Pixel(ImageHaute, 0, 0)), 0);  // the glyph's transparent colour
  EXPECT_EQ(CouleurDepuisQt(Pixel(ImageHaute, 3, 3)), clBlack);
  EXPECT_EQ(qAlpha(Pixel(ImageGrise, 0, 0)), 0);
  // The embossed image draws the black square in the shadow colour at its own place, with a
  // highlight copy one pixel down and right. The copy covers 3 to 5, so it shows at (5, 5), while
  // (2, 2) is shadow and (6, 6) stays transparent.
  EXPECT_EQ(CouleurDepuisQt(Pixel(ImageGrise, 2, 2)), static_cast<TColor>(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(CouleurDepuisQt(Pixel(ImageGrise, 5, 5)), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(qAlpha(Pixel(ImageGrise, 6, 6)), 0);
  // The pressed image falls back to the up image with fewer than three images.
  EXPECT_EQ(A->Glyphe().Image(bsDown), Haut);
  // The shared list outlives the first button and goes away with the last one that uses it.
  A.reset();
  EXPECT_EQ(NombreListesGlyphes(), ListesAvant + 1);
  B.reset();
  EXPECT_EQ(NombreListesGlyphes(), ListesAvant);
}

}  // namespace
}  // namespace kz
