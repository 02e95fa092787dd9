// Colours, fonts, canvas drawing on bitmaps, pictures and image lists.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gui/DrawText.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Jpeg.h"
#include "platform/gui/PngImage.h"
#include "platform/gui/PontQt.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

// Checks the drawing layer by painting on small in-memory bitmaps and reading values and pixels
// back. The Bitmap fixture starts from a lime bitmap; the canvas cases start from a white sheet
// made by Feuille, whose blue brush and red pen Dessin can turn into text, so that a failure reads
// as a picture. TColor values are written 0xBBGGRR while QImage pixels and ScanLine hold
// 0xAARRGGBB, so one colour has two spellings here. The last case compares with a committed PNG
// through ConformeAReference and needs KZ_SOURCE_DIR in the environment.
TEST(Couleurs, SystemColoursComeFromTheFixedTable) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC8D0D4u);  // RGB D4 D0 C8
  EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFFu);
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080u);
  EXPECT_EQ(ColorToRGB(clWindowText), 0x000000u);
  // A system index that has no colour of its own answers black instead of failing.
  EXPECT_EQ(ColorToRGB(clSystemColor | 200), 0u);
  EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);
  EXPECT_EQ(ColorToRGB(clDefault), 0u);
}

TEST(Polices, PointsAndPixelsAt96PixelsPerInch) {
  // Points times 96 / 72, rounded to the nearest and negated: 8 gives 10.67, so -11; 10 gives
  // 13.33, so -13. The way back rounds too: 13 * 72 / 96 is 9.75, so 10.
  EXPECT_EQ(HauteurDepuisTaille(8), -11);
  EXPECT_EQ(HauteurDepuisTaille(10), -13);
  EXPECT_EQ(HauteurDepuisTaille(12), -16);
  EXPECT_EQ(TailleDepuisHauteur(-11), 8);
  EXPECT_EQ(TailleDepuisHauteur(-13), 10);
  TFont F;
  int Changements = 0;
  F.OnChange = [&] { ++Changements; };
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -13);
  // Setting the size it already has must not call OnChange again, hence a single change counted.
  F.SetSize(10);
  EXPECT_EQ(Changements, 1);
}

class Bitmap : public ::testing::Test {
 protected:
  Bitmap() : B(Create<TBitmap>()) {
    B->SetSize(6, 5);
    Remplir(clLime);
  }
  // Leaves the brush at C; the Frame3D case relies on it when it expects the brush to be lime
  // afterwards.
  void Remplir(TColor C) {
    B->Canvas()->Brush()->SetColor(C);
    B->Canvas()->FillRect(Rect(0, 0, B->Width(), B->Height()));
  }
  TColor P(int X, int Y) { return B->Canvas()->Pixel(X, Y); }
  TPtr<TBitmap> B;
};

TEST_F(Bitmap, Frame3DGivesTheCornersAsThePlatformDid) {
  TRect R = Rect(0, 0, 6, 5);
  Frame3D(*B->Canvas(), R, clRed, clBlue, 1);
  // R is both input and output: it comes back shrunk by the frame's width of 1 on each side, ready
  // for drawing the inside.
  EXPECT_EQ(R, Rect(1, 1, 5, 4));
  // Top-left colour: the top row and the left column but their far ends.
  for (int X = 0; X <= 4; ++X) EXPECT_EQ(P(X, 0), clRed) << X;
  for (int Y = 0; Y <= 3; ++Y) EXPECT_EQ(P(0, Y), clRed) << Y;
  // Bottom-right colour: the right column and the bottom row whole.
  for (int Y = 0; Y <= 4; ++Y) EXPECT_EQ(P(5, Y), clBlue) << Y;
  for (int X = 0; X <= 5; ++X) EXPECT_EQ(P(X, 4), clBlue) << X;
  EXPECT_EQ(P(1, 1), clLime);
  EXPECT_EQ(B->Canvas()->Brush()->Color(), clLime);  // the brush is left as it was
}

TEST_F(Bitmap, LinesLeaveOutTheirEndPoint) {
  B->Canvas()->Pen()->SetColor(clRed);
  B->Canvas()->MoveTo(1, 2);
  B->Canvas()->LineTo(4, 2);
  EXPECT_EQ(P(1, 2), clRed);
  EXPECT_EQ(P(3, 2), clRed);
  EXPECT_EQ(P(4, 2), clLime);
  // Starts where the previous line stopped, at (4, 2): the pixel that line left out is painted
  // now, and (4, 0) is left out in its turn.
  B->Canvas()->LineTo(4, 0);
  EXPECT_EQ(P(4, 2), clRed);
  EXPECT_EQ(P(4, 1), clRed);
  EXPECT_EQ(P(4, 0), clLime);
}

TEST_F(Bitmap, ResizingKeepsThePixelsAndAddsOpaqueBlack) {
  B->Canvas()->SetPixel(0, 0, clRed);
  // Grows 6 x 5 to 8 x 6, so (5, 4) is the last old pixel and (7, 5) lies in both the new columns
  // and the new row.
  B->SetSize(8, 6);
  EXPECT_EQ(P(0, 0), clRed);
  EXPECT_EQ(P(5, 4), clLime);
  EXPECT_EQ(P(7, 5), clBlack);
  // A TColor does not show the alpha, so it is read from the image itself.
  EXPECT_EQ(qAlpha(B->Image().pixel(7, 5)), 255);
  // The canvas follows the new pixels.
  B->Canvas()->SetPixel(7, 5, clBlue);
  EXPECT_EQ(P(7, 5), clBlue);
}

TEST_F(Bitmap, TheAutomaticTransparentColourIsTheBottomLeftPixel) {
  // The bitmap has 5 rows, so row 4 is the bottom one.
  B->Canvas()->SetPixel(0, 4, clFuchsia);
  EXPECT_EQ(B->TransparentMode(), tmAuto);
  EXPECT_EQ(B->TransparentColor(), clFuchsia);
  // Giving a colour also switches the mode from automatic to fixed.
  B->SetTransparentColor(clRed);
  EXPECT_EQ(B->TransparentMode(), tmFixed);
  EXPECT_EQ(B->TransparentColor(), clRed);
}

TEST_F(Bitmap, ATransparentBitmapLetsItsColourThrough) {
  B->Canvas()->SetPixel(2, 2, clRed);
  B->SetTransparent(true);
  B->SetTransparentColor(clLime);
  TPtr<TBitmap> Fond(Create<TBitmap>());
  Fond->SetSize(6, 5);
  Fond->Canvas()->Brush()->SetColor(clBlue);
  Fond->Canvas()->FillRect(Rect(0, 0, 6, 5));
  // Of the lime bitmap only the red pixel is opaque; everywhere else the blue already on Fond must
  // remain.
  Fond->Canvas()->Draw(0, 0, B.get());
  EXPECT_EQ(Fond->Canvas()->Pixel(2, 2), clRed);
  EXPECT_EQ(Fond->Canvas()->Pixel(1, 1), clBlue);
}

TEST(Images, PictureCopiesTheKindOfItsGraphic) {
  TPtr<TPNGObject> Png(Create<TPNGObject>());
  Png->SetSize(3, 2);
  TPicture Image;
  Image.SetGraphic(Png.get());
  // SetGraphic keeps a copy of the same class, not the caller's object, so Png stays with its own
  // TPtr.
  ASSERT_NE(Image.Graphic(), Png.get());
  EXPECT_TRUE(Image.Graphic()->Is<TPNGObject>());
  EXPECT_EQ(Image.Width(), 3);
  // Bitmap() is not a mere read: a picture holding another kind of graphic swaps it for an empty
  // bitmap, so the width drops from 3 to 0.
  TBitmap* B = Image.Bitmap();
  EXPECT_TRUE(B->Is<TBitmap>());
  EXPECT_EQ(Image.Width(), 0);
}

TEST(Images, JpegResourcesDecodeWithLibjpeg) {
  std::string Donnees;
  ASSERT_TRUE(LireRessource(HInstance(), "JPEG", "MSGINFORMATION", Donnees));
  TPtr<TJPEGImage> J(Create<TJPEGImage>());
  J->ChargerOctets(std::span(reinterpret_cast<const uint8_t*>(Donnees.data()), Donnees.size()));
  ASSERT_EQ(J->Width(), 48);
  ASSERT_EQ(J->Height(), 48);
  // The corner carries the box's green (0x99CC99), within the compression's error.
  const QRgb Coin = J->Image().pixel(0, 0);
  EXPECT_NEAR(qRed(Coin), 0x99, 6);
  EXPECT_NEAR(qGreen(Coin), 0xCC, 6);
  EXPECT_NEAR(qBlue(Coin), 0x99, 6);
}

TEST(Images, JpegDecodingRefusesDamagedAndOversizedPictures) {
  TPtr<TJPEGImage> J(Create<TJPEGImage>());
  const std::string Dechet = "ceci n'est pas une image JPEG";
  EXPECT_THROW(J->ChargerOctets(std::span(reinterpret_cast<const uint8_t*>(Dechet.data()), Dechet.size())),
               EInvalidGraphic);
  // No bytes at all is refused with the same exception as bytes that are not a JPEG.
  EXPECT_THROW(J->ChargerOctets({}), EInvalidGraphic);
  std::string Donnees;
  ASSERT_TRUE(LireRessource(HInstance(), "JPEG", "MSGAIDE", Donnees));
  // The frame header (FF C0 or FF C2): length, precision, height, width.
  size_t Sof = 0;
  // The casts matter: where char is signed, a byte 0xFF would compare as -1 and never match.
  // Stopping at I + 1 keeps the second read within the data.
  for (size_t I = 0; I + 1 < Donnees.size(); ++I)
    if (static_cast<uint8_t>(Donnees[I]) == 0xFF &&
        (static_cast<uint8_t>(Donnees[I + 1]) == 0xC0 || static_cast<uint8_t>(Donnees[I + 1]) == 0xC2)) {
      Sof = I;
      break;
    }
  // Zero doubles as "not found", since a JPEG opens with its FF D8 marker and the frame header
  // cannot be at 0.
  ASSERT_GT(Sof, 0u);
  // After the marker (2 bytes), the length (2) and the precision (1), the height is at Sof + 5 and
  // the width at Sof + 7, high byte first: 0x4E20 is 20000.
  for (size_t I : {Sof + 5, Sof + 7}) {
    Donnees[I] = static_cast<char>(0x4E);  // 20000
    Donnees[I + 1] = static_cast<char>(0x20);
  }
  EXPECT_THROW(J->ChargerOctets(std::span(reinterpret_cast<const uint8_t*>(Donnees.data()), Donnees.size())),
               EInvalidGraphic);
}

TEST(ListesImages, MaskedImagesAreCutAndTheMaskColourLetsThrough) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(8, 4);
  B->Canvas()->Brush()->SetColor(clOlive);
  B->Canvas()->FillRect(Rect(0, 0, 8, 4));
  B->Canvas()->SetPixel(1, 1, clRed);
  B->Canvas()->SetPixel(5, 2, clBlue);
  TImageList Liste(4, 4);
  // An 8 x 4 bitmap is cut into two 4 x 4 pictures and the index of the first is returned. The
  // blue pixel at (5, 2) therefore lands at (1, 2) of picture 1.
  EXPECT_EQ(Liste.AddMasked(B.get(), clOlive), 0);
  ASSERT_EQ(Liste.Count(), 2);
  EXPECT_EQ(qAlpha(Liste.Image(0)->Image().pixel(0, 0)), 0);
  EXPECT_EQ(CouleurDepuisQt(Liste.Image(0)->Image().pixel(1, 1)), clRed);
  EXPECT_EQ(CouleurDepuisQt(Liste.Image(1)->Image().pixel(1, 2)), clBlue);
  // With red as the mask the roles reverse: the red pixel becomes transparent and the olive around
  // it opaque.
  Liste.ReplaceMasked(0, B.get(), clRed);
  EXPECT_EQ(qAlpha(Liste.Image(0)->Image().pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(Liste.Image(0)->Image().pixel(0, 0)), 255);
  // With two pictures the last index is 1.
  EXPECT_THROW(Liste.Delete(2), EListError);
}

// The shapes of the canvas as ASCII pictures: 'o' the pen, '#' the brush, '.' the background.
std::string Dessin(TBitmap& B) {
  std::string S;
  for (int32_t Y = 0; Y < B.Height(); ++Y) {
    for (int32_t X = 0; X < B.Width(); ++X) {
      const TColor C = B.Canvas()->Pixel(X, Y);
      // Any other colour, such as a blend from antialiasing, shows as '?' and so fails the
      // comparison.
      S += C == clRed ? 'o' : C == clBlue ? '#' : C == clWhite ? '.' : '?';
    }
    S += '\n';
  }
  return S;
}

TPtr<TBitmap> Feuille(int32_t L, int32_t H) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(L, H);
  // The brush serves first to whiten the sheet, so it takes its blue only after the fill.
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(Rect(0, 0, L, H));
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->Pen()->SetColor(clRed);
  return B;
}

TEST(Canevas, EllipseRoundRectAndPolygonAreFilledThenOutlined) {
  TPtr<TBitmap> B = Feuille(12, 9);
  // The right and bottom bounds are excluded: the shape covers columns 1 to 10 and rows 1 to 7.
  B->Canvas()->Ellipse(1, 1, 11, 8);
  EXPECT_EQ(Dessin(*B),
            "............\n"
            "...oooooo...\n"
            "..o######o..\n"
            ".o########o.\n"
            ".o########o.\n"
            ".o########o.\n"
            "..o######o..\n"
            "...oooooo...\n"
            "............\n");
  B = Feuille(12, 8);
  // A pen of 2 thickens inwards: the outline takes rows 0, 1, 6 and 7 and never leaves the
  // rectangle.
  B->Canvas()->Pen()->SetWidth(2);
  B->Canvas()->RoundRect(0, 0, 12, 8, 6, 6);
  EXPECT_EQ(Dessin(*B),
            ".oooooooooo.\n"
            "oooooooooooo\n"
            "oo########oo\n"
            "oo########oo\n"
            "oo########oo\n"
            "oo########oo\n"
            "oooooooooooo\n"
            ".oooooooooo.\n");
  B = Feuille(9, 8);
  const TPoint Points[] = {{1, 1}, {7, 1}, {4, 7}};
  // The last point is joined back to the first, and all three vertices are painted, unlike the end
  // point of LineTo.
  B->Canvas()->Polygon(Points);
  EXPECT_EQ(Dessin(*B),
            ".........\n"
            ".ooooooo.\n"
            ".o####o..\n"
            "..o###o..\n"
            "..o##o...\n"
            "...o#o...\n"
            "...oo....\n"
            "....o....\n");
}

TEST(Canevas, TheFocusRectangleAndDottedLinesSkipEveryOtherPixel) {
  TPtr<TBitmap> B = Feuille(8, 5);
  // The frame paints the pixels whose X + Y is even, so (7, 0) stays white while (7, 1) is
  // painted, and the inside is not filled.
  B->Canvas()->DrawFocusRect(Rect(0, 0, 8, 5));
  B->Canvas()->Pen()->SetStyle(psDot);
  B->Canvas()->MoveTo(2, 2);
  B->Canvas()->LineTo(7, 2);  // 2, 4 and 6 of row 2, beside the frame's own (0, 2)
  EXPECT_EQ(Dessin(*B),
            "o.o.o.o.\n"
            ".......o\n"
            "o.o.o.o.\n"
            ".......o\n"
            "o.o.o.o.\n");
}

TEST(Canevas, GradientFillBlendsFromOneVertexToTheOther) {
  TPtr<TBitmap> B = Feuille(4, 2);
  // Each vertex gives x, y, then red, green, blue and alpha on 16 bits, the high byte counting:
  // 0xFF00 is 255. The mesh below names its two corners by their index here.
  const TTriVertex Sommets[] = {{0, 0, 0xFF00, 0, 0, 0}, {4, 2, 0x0000, 0, 0xFF00, 0}};
  const TGradientRect Maille[] = {{0, 1}};
  ASSERT_TRUE(GradientFill(*B->Canvas(), Sommets, Maille, GRADIENT_FILL_RECT_H));
  // Column k of 4: 255 + (0 - 255) * k / 4 in red, 255 * k / 4 in blue.
  EXPECT_EQ(B->Canvas()->Pixel(0, 1), 0x0000FF);
  // Red is 255 - 63.75, cut to 191 (0xBF), and blue 63.75, cut to 63 (0x3F).
  EXPECT_EQ(B->Canvas()->Pixel(1, 0), 0x3F00BF);
  EXPECT_EQ(B->Canvas()->Pixel(2, 1), 0x7F007F);
  EXPECT_EQ(B->Canvas()->Pixel(3, 0), 0xBF003F);
  // Vertically the row decides: row 1 of 2 is halfway, 127 (0x7F) in both channels, whatever the
  // column.
  ASSERT_TRUE(GradientFill(*B->Canvas(), Sommets, Maille, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(B->Canvas()->Pixel(3, 0), 0x0000FF);
  EXPECT_EQ(B->Canvas()->Pixel(0, 1), 0x7F007F);
  // Index 2 is past the two vertices, so the call must answer false.
  const TGradientRect Mauvaise[] = {{0, 2}};
  EXPECT_FALSE(GradientFill(*B->Canvas(), Sommets, Mauvaise, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(*B->Canvas(), Sommets, Maille, 2));
}

// A character a message carries only to be shown (a refused one) is measured and painted as itself, by
// the canvas and by DrawText; elsewhere its bytes stay as they are.
TEST(Canevas, ACharacterCarriedToBeShownIsPaintedAsItself) {
  const std::string Texte = "a" + CaractereAffiche(U'\u0414') + "b";
  TPtr<TBitmap> Peint = Feuille(60, 20), Dessine = Feuille(60, 20);
  const int Largeur =
      QFontMetrics(PoliceQt(*Peint->Canvas()->Font())).horizontalAdvance(QString::fromUtf16(u"a\u0414b"));
  EXPECT_EQ(Peint->Canvas()->TextWidth(Texte), Largeur);
  TRect R = Rect(0, 0, 60, 20);
  // DT_CALCRECT only measures and rewrites R, so the sheet is still blank for the TextOut below.
  DrawText(*Peint->Canvas(), Texte, R, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(R.Right, Largeur);
  // TextOut and DrawText paint the same: the character, where the marks and digits would be wider.
  Peint->Canvas()->TextOut(2, 2, Texte);
  TRect Zone = Rect(2, 2, 60, 20);
  DrawText(*Dessine->Canvas(), Texte, Zone, DT_SINGLELINE | DT_NOCLIP);
  for (int32_t Y = 0; Y < 20; ++Y)
    for (int32_t X = 0; X < 60; ++X)
      ASSERT_EQ(Peint->Canvas()->Pixel(X, Y), Dessine->Canvas()->Pixel(X, Y)) << X << "," << Y;
  // Proves the comparison means something: measured in its carried form, the text would be wider.
  EXPECT_LT(Largeur, QFontMetrics(PoliceQt(*Peint->Canvas()->Font())).horizontalAdvance(TexteQt(Texte)));
  EXPECT_EQ(TexteQt(Texte), QString::fromUtf16(u"a\u0081"
                                               "414\u0081"
                                               "b"))
      << "only painting shows it";
}

TEST(Canevas, ThePixelBlockIsTheBitmapRowAfterRow) {
  TPtr<TBitmap> B = Feuille(3, 2);
  B->Canvas()->SetPixel(2, 1, 0x123456);
  const std::span<uint32_t> Bloc = B->Pixels();
  ASSERT_EQ(Bloc.size(), 6u);
  // Rows follow each other without padding, so row 1 starts at 3 and pixel (2, 1) is element 1 * 3
  // + 2 = 5.
  EXPECT_EQ(B->ScanLine(1), Bloc.data() + 3);
  EXPECT_EQ(Bloc[5], 0xFF563412u);  // 0xAARRGGBB
  B->ScanLine(0)[1] = 0xFF0000FFu;
  // Called after writing straight into the pixels and before the canvas reads them.
  B->Changed();
  EXPECT_EQ(B->Canvas()->Pixel(1, 0), clBlue);
  EXPECT_EQ(B->PixelFormat(), pf32bit);
  EXPECT_THROW(B->ScanLine(2), EInvalidGraphic);
  TPtr<TBitmap> Vide(Create<TBitmap>());
  EXPECT_TRUE(Vide->Pixels().empty());
}

// The canvas's own drawing against its reference picture, exactly; then the comparison itself: one
// pixel changed is reported (and tolerated when asked), another size is refused.
TEST(Canevas, ShapesMatchTheirReferencePicture) {
  TPtr<TBitmap> B = Feuille(48, 24);
  const TTriVertex Sommets[] = {{0, 0, 0x3E00, 0xB300, 0xAF00, 0}, {48, 24, 0xE500, 0xFF00, 0xFE00, 0}};
  const TGradientRect Maille[] = {{0, 1}};
  GradientFill(*B->Canvas(), Sommets, Maille, GRADIENT_FILL_RECT_V);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->Pen()->SetColor(0x0A6663);
  B->Canvas()->RoundRect(2, 2, 26, 22, 9, 9);
  B->Canvas()->Brush()->SetColor(0x1C8C89);
  B->Canvas()->Ellipse(29, 3, 46, 20);
  B->Canvas()->Pen()->SetColor(clBlack);
  B->Canvas()->DrawFocusRect(Rect(5, 5, 23, 19));
  const char* Chemin = "tests/platform/gui/references/formes-canevas.png";
  EXPECT_TRUE(ConformeAReference(B->Image(), Chemin));
  // When references are regenerated each comparison writes its picture over the file, so going on
  // would replace the good one with the altered copies below.
  if (std::getenv("KZ_REGENERER_REFERENCES")) return;
  QImage Autre = B->Image().copy();
  Autre.setPixel(10, 10, qRgb(255, 0, 0));
  const ::testing::AssertionResult Un = ConformeAReference(Autre, Chemin);
  EXPECT_FALSE(Un);
  // Depends on the wording of the message built in ConformeAReference; change both together.
  EXPECT_NE(std::string(Un.message()).find("1 pixels differ (first at 10, 10"), std::string::npos) << Un.message();
  // No channel difference is tolerated, but one pixel may differ.
  EXPECT_TRUE(ConformeAReference(Autre, Chemin, {0, 1}));
  // Sizes are compared before any pixel, so one column less fails at once.
  EXPECT_FALSE(ConformeAReference(Autre.copy(0, 0, 47, 24), Chemin));
}

}  // namespace
}  // namespace kz
