// The flat image button: its picture strip, states and groups, driven with real mouse events on a
// form; the drawing helpers it and the panels use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/DrawText.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PngImage.h"
#include "platform/os/Ressources.h"
#include "ui/skin/VMFlatBoutonImage.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {
namespace {

// Five 20 x 20 pictures of distinct colours.
const TColor CouleursBande[5] = {clRed, clGray, clBlue, clGreen, clYellow};

TPtr<TBitmap> Bande() {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(100, 20);
  for (int I = 0; I < 5; ++I) {
    B->Canvas()->Brush()->SetColor(CouleursBande[I]);
    B->Canvas()->FillRect(Bounds(I * 20, 0, 20, 20));
  }
  return B;
}

// One pixel is enough, since each picture is of a single colour. A button without a picture gives
// clNone instead of a null access.
TColor Montre(TVMFlatBoutonImage& B) {
  const TBitmap* A = B.Affichage();
  return A ? const_cast<TBitmap*>(A)->Canvas()->Pixel(1, 1) : clNone;
}

// The form is shown before the buttons are created and takes all the mouse events; it owns the
// buttons, which are freed with it.
class TBoutonPlat : public ::testing::Test {
 protected:
  TBoutonPlat() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 200, 100);
    F->Show();
  }
  ~TBoutonPlat() override { F->Free(); }
  // Only the left edge is set: the size comes from the strip, 100 / 5 = 20 wide and 20 high, and
  // the clicks at row 5 count on the button being at the top of the form.
  TVMFlatBoutonImage* Bouton(int32_t X, int32_t Groupe = 0) {
    auto* B = Create<TVMFlatBoutonImage>(F);
    B->SetParent(F);
    B->SetLeft(X);
    B->SetGroupIndex(Groupe);
    TPtr<TBitmap> S = Bande();
    B->SetImage(S.get());
    return B;
  }
  void Souris(QEvent::Type Genre, int X, int Y) {
    QWidget* W = F->Widget();
    // Follows Qt's rule: the held buttons are those after the event, so a release reports none,
    // while the button that caused the event is the left one for a press or release and none for a
    // move.
    const Qt::MouseButtons Boutons = Genre == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton Bouton = Genre == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent E(Genre, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), Bouton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  void Cliquer(int X, int Y) {
    Souris(QEvent::MouseButtonPress, X, Y);
    Souris(QEvent::MouseButtonRelease, X, Y);
  }
  TForm* F;
};

TEST_F(TBoutonPlat, TheStripGivesTheSizeAndEachStateItsPicture) {
  TVMFlatBoutonImage* B = Bouton(10);
  EXPECT_EQ(B->Width(), 20);
  EXPECT_EQ(B->Height(), 20);
  EXPECT_EQ(B->Etats(), ebHaut);
  EXPECT_EQ(Montre(*B), clRed);
  int Entrees = 0, Sorties = 0;
  B->OnMouseEnter = [&](TObject*) { ++Entrees; };
  B->OnMouseLeave = [&](TObject*) { ++Sorties; };
  // The button covers columns 10 to 29, so column 15 is inside it and column 150, used further
  // down, is outside.
  Souris(QEvent::MouseMove, 15, 5);
  EXPECT_TRUE(B->EstSurvole());
  EXPECT_EQ(Montre(*B), clYellow);
  Souris(QEvent::MouseButtonPress, 15, 5);
  EXPECT_TRUE(B->EstPresse());
  // A press takes the place of the hover state: the picture goes from yellow to blue.
  EXPECT_FALSE(B->EstSurvole());
  EXPECT_EQ(Montre(*B), clBlue);
  Souris(QEvent::MouseButtonRelease, 15, 5);
  EXPECT_FALSE(B->EstPresse());
  EXPECT_FALSE(B->EstEnfonce());  // no group: never latched
  Souris(QEvent::MouseMove, 150, 50);
  // One entry and one exit for the whole passage: the press and the release in between did not
  // count as leaving and coming back.
  EXPECT_EQ(Entrees, 1);
  EXPECT_EQ(Sorties, 1);
  B->SetEnabled(false);
  EXPECT_EQ(Montre(*B), clGray);
  // The picture shows on the form.
  EXPECT_EQ(PixelCapture(Capturer(*F), 15, 5), clGray);
  // Several states can be set at once, and the picture follows an order of priority: latched wins
  // over hovered (3), and disabled wins over latched (1).
  EXPECT_EQ(IndexImageBouton(ebHaut | ebEnfonce | ebSurvole), 3);
  EXPECT_EQ(IndexImageBouton(ebInactif | ebEnfonce), 1);
}

TEST_F(TBoutonPlat, AGroupLatchesOneButtonAtATime) {
  // The three buttons cover columns 10 to 29, 40 to 59 and 70 to 89; the clicks at 15, 45 and 75
  // each fall inside one of them.
  TVMFlatBoutonImage* A = Bouton(10, 1);
  TVMFlatBoutonImage* B = Bouton(40, 1);
  TVMFlatBoutonImage* Autre = Bouton(70, 2);
  int Clics = 0;
  B->OnClick = [&](TObject*) { ++Clics; };
  Cliquer(15, 5);
  EXPECT_TRUE(A->EstEnfonce());
  EXPECT_EQ(Montre(*A), clGreen);
  // Comes between the clicks on A and B, to show that the latch of group 2 neither releases A nor
  // is released by B.
  Cliquer(75, 5);
  Cliquer(45, 5);
  EXPECT_EQ(Clics, 1);
  EXPECT_TRUE(B->EstEnfonce());
  EXPECT_FALSE(A->EstEnfonce());
  EXPECT_TRUE(Autre->EstEnfonce());  // another group
  Cliquer(45, 5);
  EXPECT_TRUE(B->EstEnfonce());  // stays down without AllowAllUp
  B->SetAllowAllUp(true);
  EXPECT_TRUE(A->AllowAllUp());  // the group shares it
  Cliquer(45, 5);
  EXPECT_FALSE(B->EstEnfonce());
  // Set by code rather than by a click, the latch follows the same group rule: putting B down
  // releases A.
  A->SetDown(true);
  EXPECT_TRUE(A->EstEnfonce());
  B->SetDown(true);
  EXPECT_FALSE(A->EstEnfonce());
  // AllowAllUp is on for the group at this point, so it may be left with no button down.
  B->SetDown(false);
  EXPECT_FALSE(B->EstEnfonce());
}

TEST_F(TBoutonPlat, ACaptionIsWrittenOverThePictureAndTransparencyKeepsTheParent) {
  TVMFlatBoutonImage* B = Bouton(10);
  B->SetBounds(10, 0, 60, 20);
  // The first strip is taken away and replaced by one of 300 pixels, whose pictures are 300 / 5 =
  // 60 wide, the width set above.
  B->SetImage(nullptr);
  TPtr<TBitmap> S(Create<TBitmap>());
  S->SetSize(300, 20);
  S->Canvas()->Brush()->SetColor(clFuchsia);
  S->Canvas()->FillRect(Rect(0, 0, 300, 20));
  S->Canvas()->Brush()->SetColor(clWhite);
  // Only the first picture gets a white band, on rows 5 to 14; its top and bottom rows stay
  // magenta, the transparent colour.
  S->Canvas()->FillRect(Rect(0, 5, 60, 15));
  B->SetImage(S.get());
  EXPECT_EQ(B->Width(), 60);
  B->Font()->SetColor(clBlack);
  B->SetCaption("Onglet");
  F->SetColor(clLime);
  const QImage I = Capturer(*F);
  EXPECT_EQ(PixelCapture(I, 12, 1), clLime);  // magenta lets the form through
  EXPECT_EQ(PixelCapture(I, 12, 6), clWhite);
  // Counts pixels with a gray level under 100. White is 255 and lime 127, so neither background is
  // counted, only the dark heart of the letters.
  int Noirs = 0;  // the text's pixels, antialiased
  for (int X = 10; X < 70; ++X)
    for (int Y = 5; Y < 15; ++Y) Noirs += qGray(I.pixel(X, Y)) < 100;
  EXPECT_GT(Noirs, 10);
}

// The failed load must leave the button without a strip or a displayed picture, not half set.
TEST(BoutonPlat, AMissingResourceIsRefused) {
  TPtr<TVMFlatBoutonImage> B(Create<TVMFlatBoutonImage>(nullptr));
  EXPECT_THROW(B->ChargerImageRessource("PasDeTelleImage"), EResNotFound);
  EXPECT_EQ(B->Bande(), nullptr);
  EXPECT_EQ(B->Affichage(), nullptr);
}

// -- Drawing helpers

std::string Trame(int32_t Vide, int32_t Plein) {
  // Returns the hatching as text, '#' for black and '.' for the rest. The hatched area is columns
  // 1 to 10 of a bitmap 12 wide, so columns 0 and 11 must stay blank in every row.
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(12, 4);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(Rect(0, 0, 12, 4));
  B->Canvas()->Brush()->SetColor(clRed);
  TVMDessinerObjet::Trame(*B, Rect(1, 0, 11, 4), clBlack, Vide, Plein);
  // The helper paints with the canvas's brush, or another, but must leave the caller's colour in
  // place.
  EXPECT_EQ(B->Canvas()->Brush()->Color(), clRed);
  std::string S;
  for (int32_t Y = 0; Y < 4; ++Y) {
    for (int32_t X = 0; X < 12; ++X) S += B->Canvas()->Pixel(X, Y) == clBlack ? '#' : '.';
    S += '\n';
  }
  return S;
}

TEST(UtilitairesAffichage, Hatching) {
  // On row 0 the black columns are 1, 4, 5, 8 and 9, cut at the left edge of the area; row 1 is
  // moved one column to the right, row 2 starts at column 3, and row 3 repeats row 0.
  EXPECT_EQ(Trame(2, 2),
            ".#..##..##..\n"
            ".##..##..##.\n"
            "...##..##...\n"
            ".#..##..##..\n");
  EXPECT_EQ(Trame(1, 1),
            ".#.#.#.#.#..\n"
            "..#.#.#.#.#.\n"
            ".#.#.#.#.#..\n"
            "..#.#.#.#.#.\n");
}

TEST(UtilitairesAffichage, GradientThroughSeveralColours) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(20, 4);
  // Three colours make two stretches of 10 columns each. Column 5 is halfway up, 0xF0 / 2 = 0x78,
  // column 10 has the middle colour, and column 15 is halfway down again.
  const TColor Couleurs[] = {0x000000, 0x0000F0, 0x000000};
  TVMDessinerObjet::Degrade(*B->Canvas(), Rect(0, 0, 20, 4), Couleurs, true);
  TCanvas& C = *B->Canvas();
  EXPECT_EQ(C.Pixel(0, 0), 0x000000);
  EXPECT_EQ(C.Pixel(5, 3), 0x000078);
  EXPECT_EQ(C.Pixel(10, 2), 0x0000F0);
  EXPECT_EQ(C.Pixel(15, 0), 0x000078);
  // Vertical, and at an offset.
  TVMDessinerObjet::Degrade(C, Rect(10, 0, 20, 4), {clWhite, clWhite}, false);
  // Column 9 still belongs to the first gradient, 240 * 9 / 10 = 216 = 0xD8: the second one,
  // starting at column 10, did not spill over its left edge.
  EXPECT_EQ(C.Pixel(9, 1), 0x0000D8);
  EXPECT_EQ(C.Pixel(12, 3), clWhite);
}

TEST(UtilitairesAffichage, TextTooWideForCentringStartsThreePixelsIn) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(40, 16);
  TCanvas& C = *B->Canvas();
  C.Brush()->SetColor(clWhite);
  C.FillRect(Rect(0, 0, 40, 16));
  C.Font()->SetColor(clBlack);
  C.Brush()->SetColor(clRed);  // transparent writing: the brush never shows
  // Ten capital Ms are wider than the 40 pixels, so plain centring would start left of the area
  // and cut off the beginning of the text.
  TVMEcrireTexte::Ecrire(C, Rect(0, 0, 40, 16), DT_CENTER | DT_VCENTER, "MMMMMMMMMM");
  // Stays at -1 if nothing was written, which fails the check below. The break leaves only the
  // inner loop; the condition on Premiere ends the outer one.
  int32_t Premiere = -1;
  for (int32_t X = 0; X < 40 && Premiere < 0; ++X)
    for (int32_t Y = 0; Y < 16; ++Y)
      if (C.Pixel(X, Y) != clWhite) {
        Premiere = X;
        break;
      }
  EXPECT_GE(Premiere, 3);
  // One pixel of margin, for the blank that a font may leave before the letter itself.
  EXPECT_LE(Premiere, 4);
  for (int32_t X = 0; X < 40; ++X)
    for (int32_t Y = 0; Y < 16; ++Y) EXPECT_NE(C.Pixel(X, Y), clRed);
  TFont Police;
  EXPECT_EQ(TVMRetaillageObjet::LargeurTexte(Police, "Valider"), TCanvas().TextWidth("Valider"));
}

TEST(UtilitairesAffichage, TheParentsBackgroundUnderAControl) {
  TPtr<TPanel> P(Create<TPanel>(nullptr));
  P->SetBounds(0, 0, 100, 50);
  P->SetColor(clBlue);
  P->SetBevelOuter(bvNone);
  P->SetCaption("X");
  auto* Enfant = Create<TPanel>(P.get());
  Enfant->SetParent(P.get());
  // The child covers columns 40 to 59 and rows 15 to 34 of the parent, around its centre at (50,
  // 25), where the caption is written.
  Enfant->SetBounds(40, 15, 20, 20);
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(20, 20);
  TVMDessinerObjet::DessinerFondParent(*B->Canvas(), Enfant, false);
  EXPECT_EQ(B->Canvas()->Pixel(10, 10), clBlue);
  // With the parent's painting: its caption, centred, falls under the child.
  TVMDessinerObjet::DessinerFondParent(*B->Canvas(), Enfant, true);
  // Everything that is not blue under the child comes from the parent's caption; a few pixels
  // suffice, as the letter's exact shape depends on the font.
  int Ecrits = 0;
  for (int32_t X = 0; X < 20; ++X)
    for (int32_t Y = 0; Y < 20; ++Y) Ecrits += B->Canvas()->Pixel(X, Y) != clBlue;
  EXPECT_GT(Ecrits, 5);
  // A control without a parent has no background to copy, and the canvas must keep what it held.
  TPtr<TPanel> Seul(Create<TPanel>(nullptr));
  B->Canvas()->Brush()->SetColor(clLime);
  B->Canvas()->FillRect(Rect(0, 0, 20, 20));
  TVMDessinerObjet::DessinerFondParent(*B->Canvas(), Seul.get(), true);
  EXPECT_EQ(B->Canvas()->Pixel(10, 10), clLime);
}

}  // namespace
}  // namespace kz
