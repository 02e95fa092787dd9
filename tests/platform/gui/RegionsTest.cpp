// Regions: the rasterised shapes as ASCII pictures ('#' inside), compared exactly; the symmetry of
// every rounded rectangle of a sweep of sizes; painting, framing and clipping with regions; a window's
// shape kept as data and dropped with the window.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/MasqueRegion.h"
#include "platform/gui/Regions.h"

namespace kz {

namespace {

// Uses the same picture format as MasqueRegion, one character per pixel and a line break after
// each row. Only an exact match with Encre gives '#', so a blended edge pixel shows as '.' and
// fails the comparison.
std::string MasqueBitmap(TBitmap& B, TColor Encre) {
  std::string S;
  for (int32_t Y = 0; Y < B.Height(); ++Y) {
    for (int32_t X = 0; X < B.Width(); ++X) S += B.Canvas()->Pixel(X, Y) == Encre ? '#' : '.';
    S += '\n';
  }
  return S;
}

struct TForme {
  const char* Nom;
  // A plain function pointer, so the lambdas in the table cannot capture. Each call makes a new
  // region that the caller must delete.
  HRGN (*Creer)();
  // Size of the picture, not of the shape. Attendu needs H rows of L characters, and most cases
  // leave a margin to show where the shape stops.
  int32_t L, H;
  const char* Attendu;
};

// Rounded rectangles and ellipses cover one column and one row less than their coordinates span:
// right 25 and bottom 13 from the origin fill 24 x 12 pixels, and the 2 x 2 ellipse is a single
// pixel.
const TForme Formes[] = {
    // The corner ellipse (17 x 17) is clamped to the 24 x 12 the region covers.
    {"RoundRect_0_0_25_13_17_17", [] { return CreateRoundRectRgn(0, 0, 25, 13, 17, 17); }, 26, 14,
     ".....##############.......\n"
     "...##################.....\n"
     "..####################....\n"
     ".######################...\n"
     "########################..\n"
     "########################..\n"
     "########################..\n"
     "########################..\n"
     ".######################...\n"
     "..####################....\n"
     "...##################.....\n"
     ".....##############.......\n"
     "..........................\n"
     "..........................\n"},
    {"RoundRect_0_0_11_11_21_21", [] { return CreateRoundRectRgn(0, 0, 11, 11, 21, 21); }, 11, 11,
     "...####....\n"
     ".########..\n"
     ".########..\n"
     "##########.\n"
     "##########.\n"
     "##########.\n"
     "##########.\n"
     ".########..\n"
     ".########..\n"
     "...####....\n"
     "...........\n"},
    {"RoundRect_0_0_21_11_7_7", [] { return CreateRoundRectRgn(0, 0, 21, 11, 7, 7); }, 21, 11,
     "..################...\n"
     ".##################..\n"
     "####################.\n"
     "####################.\n"
     "####################.\n"
     "####################.\n"
     "####################.\n"
     "####################.\n"
     ".##################..\n"
     "..################...\n"
     ".....................\n"},
    {"RoundRect_2_1_12_9_5_5", [] { return CreateRoundRectRgn(2, 1, 12, 9, 5, 5); }, 13, 10,
     ".............\n"
     "...#######...\n"
     "..#########..\n"
     "..#########..\n"
     "..#########..\n"
     "..#########..\n"
     "..#########..\n"
     "...#######...\n"
     ".............\n"
     ".............\n"},
    {"RoundRect_0_0_9_9_0_0", [] { return CreateRoundRectRgn(0, 0, 9, 9, 0, 0); }, 9, 9,
     "########.\n"
     "########.\n"
     "########.\n"
     "########.\n"
     "########.\n"
     "########.\n"
     "########.\n"
     "########.\n"
     ".........\n"},
    {"Ellipse_0_0_16_9", [] { return CreateEllipticRgn(0, 0, 16, 9); }, 16, 9,
     "....#######.....\n"
     "..###########...\n"
     ".#############..\n"
     "###############.\n"
     "###############.\n"
     ".#############..\n"
     "..###########...\n"
     "....#######.....\n"
     "................\n"},
    {"Ellipse_0_0_2_2", [] { return CreateEllipticRgn(0, 0, 2, 2); }, 3, 3,
     "#..\n"
     "...\n"
     "...\n"},
    {"Triangle",
     [] {
       // The expected rows agree with testing pixel centres against the slanted edge. For row 0
       // the edge at y 0.5 lies at x 9.375, which takes in 9 centres; for row 2, at y 2.5, it lies
       // at 6.875, which takes in 7.
       const TPoint P[] = {{0, 0}, {10, 0}, {0, 8}};
       return CreatePolygonRgn(P, ALTERNATE);
     },
     11, 9,
     "#########..\n"
     "########...\n"
     "#######....\n"
     "######.....\n"
     "####.......\n"
     "###........\n"
     "##.........\n"
     "#..........\n"
     "...........\n"},
    {"EtoileAlternee",
     [] {
       // The outline crosses itself, and ALTERNATE leaves out what it encloses twice. That hollows
       // the middle of the star: row 4 has a gap at columns 4 to 6.
       const TPoint P[] = {{6, 0}, {10, 12}, {0, 4}, {12, 4}, {2, 12}};
       return CreatePolygonRgn(P, ALTERNATE);
     },
     13, 13,
     ".............\n"
     ".....#.......\n"
     ".....##......\n"
     ".....##......\n"
     ".###...####..\n"
     "..##....##...\n"
     "...#....#....\n"
     "...#.........\n"
     "...######....\n"
     "...##..##....\n"
     "..##....#....\n"
     "..#......#...\n"
     ".............\n"},
    {"EtoileEnroulee",
     [] {
       // Same points as the alternate star. WINDING keeps the middle, so row 4 runs unbroken from
       // column 1 to 10.
       const TPoint P[] = {{6, 0}, {10, 12}, {0, 4}, {12, 4}, {2, 12}};
       return CreatePolygonRgn(P, WINDING);
     },
     13, 13,
     ".............\n"
     ".....#.......\n"
     ".....##......\n"
     ".....##......\n"
     ".##########..\n"
     "..########...\n"
     "...######....\n"
     "...#####.....\n"
     "...######....\n"
     "...##..##....\n"
     "..##....#....\n"
     "..#......#...\n"
     ".............\n"},
};

TEST(Regions, ShapesAsThePlatformRasterisesThem) {
  for (const TForme& F : Formes) {
    HRGN R = F.Creer();
    // The picture obtained is printed on failure so it can be compared row by row with the
    // expected one. EXPECT rather than ASSERT lets the loop go on to delete the region and try the
    // other shapes.
    EXPECT_EQ(MasqueRegion(R, F.L, F.H), F.Attendu) << F.Nom << "\n" << MasqueRegion(R, F.L, F.H);
    DeleteObject(R);
  }
}

// Every rounded rectangle of a sweep: one span per row, rows and columns mirror each other, nothing
// outside the box it covers.
TEST(Regions, EveryRoundedRectangleIsSymmetricToThePixel) {
  // L and H are the pixels covered, hence the L + 1 and H + 1 passed below. The corner sizes run
  // from none to 40, larger than every box in the sweep, so clamping is exercised too. Width and
  // height of the corner differ by one to catch the two axes being swapped.
  for (int32_t L = 1; L <= 24; ++L)
    for (int32_t H = 1; H <= 16; ++H)
      for (int32_t E : {0, 1, 2, 3, 5, 8, 17, 40}) {
        HRGN R = CreateRoundRectRgn(0, 0, L + 1, H + 1, E, E + 1);
        std::vector<std::string> Lignes;
        for (int32_t Y = 0; Y < H + 2; ++Y) {
          std::string Ligne;
          // X starts at -1, so index 0 of a row is the column left of the box, indices 1 to L are
          // the box, and L + 1 is the first column past it.
          for (int32_t X = -1; X < L + 2; ++X) Ligne += PtInRegion(R, X, Y) ? '#' : '.';
          Lignes.push_back(Ligne);
        }
        const std::string Nom = std::to_string(L) + "x" + std::to_string(H) + " " + std::to_string(E);
        // An empty region would pass all the symmetry checks, so it is ruled out first.
        EXPECT_FALSE(RegionBox(R).Vide()) << Nom;
        // Row H is the first one below the box.
        EXPECT_EQ(Lignes[static_cast<size_t>(H)].find('#'), std::string::npos) << Nom;
        for (int32_t Y = 0; Y < H; ++Y) {
          const std::string& Ligne = Lignes[static_cast<size_t>(Y)];
          EXPECT_EQ(Ligne, Lignes[static_cast<size_t>(H - 1 - Y)]) << Nom << " row " << Y;
          // The row without its outer column: mirrored, and one run of '#'.
          const std::string Interieur = Ligne.substr(1, static_cast<size_t>(L));
          EXPECT_EQ(Interieur, std::string(Interieur.rbegin(), Interieur.rend())) << Nom << " row " << Y;
          const auto Debut = Interieur.find('#'), Fin = Interieur.rfind('#');
          if (Debut != std::string::npos) {
            // The first '.' after the run starts must come right after the last '#'. In "..###.."
            // the run is 2 to 4 and the next '.' is at 5, as expected; in ".#.#." it is at 2
            // instead of 4, which reveals a hole. A run reaching the end of the row has no '.'
            // after it.
            EXPECT_EQ(Interieur.find('.', Debut), Fin + 1 == Interieur.size() ? std::string::npos : Fin + 1)
                << Nom << " row " << Y;
          }
          EXPECT_EQ(Ligne[0], '.') << Nom;
          EXPECT_EQ(Ligne[static_cast<size_t>(L) + 1], '.') << Nom;
        }
        DeleteObject(R);
      }
}

TEST(Regions, CombiningAndMeasuring) {
  HRGN A = CreateRectRgn(0, 0, 10, 10);
  HRGN B = CreateRectRgn(5, 5, 20, 20);
  // CombineRgn writes into an existing region, so the destination is created empty beforehand.
  // Each combination replaces what it held.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  TRect Boite;
  EXPECT_EQ(GetRgnBox(R, Boite), NULLREGION);
  ASSERT_TRUE(CombineRgn(R, A, B, RGN_AND));
  EXPECT_EQ(GetRgnBox(R, Boite), SIMPLEREGION);
  EXPECT_EQ(Boite, Rect(5, 5, 10, 10));
  // XOR drops the shared square from (5, 5) to (10, 10): (7, 7) lies in both and goes, (7, 2) lies
  // in A alone and stays.
  ASSERT_TRUE(CombineRgn(R, A, B, RGN_XOR));
  EXPECT_EQ(GetRgnBox(R, Boite), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(R, 7, 7));
  EXPECT_TRUE(PtInRegion(R, 7, 2));
  // A null handle is told apart from an empty region, which gave NULLREGION above.
  EXPECT_EQ(GetRgnBox(nullptr, Boite), ERROR);
  OffsetRgn(A, 3, 4);
  EXPECT_EQ(RegionBox(A), Rect(3, 4, 13, 14));
  EXPECT_EQ(RectanglesRegion(A), std::vector<TRect>{Rect(3, 4, 13, 14)});
  for (HRGN X : {A, B, R}) DeleteObject(X);
}

TEST(Regions, PaintingFramingAndClippingABitmap) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(12, 9);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(Rect(0, 0, 12, 9));
  // Right 13 and bottom 10 cover 12 x 9 pixels, exactly the bitmap.
  HRGN Forme = CreateRoundRectRgn(0, 0, 13, 10, 7, 7);
  TBrush Brosse;
  Brosse.SetColor(clRed);
  // The frame is 2 pixels thick on the left and right sides but 1 at the top and bottom, so a
  // mix-up of the two values would change the picture.
  FrameRgn(*B->Canvas(), Forme, Brosse, 2, 1);
  EXPECT_EQ(MasqueBitmap(*B, clRed),
            "..########..\n"
            ".##......##.\n"
            "##........##\n"
            "##........##\n"
            "##........##\n"
            "##........##\n"
            "##........##\n"
            ".##......##.\n"
            "..########..\n");
  // Clipped to a disc, a fill covers the disc only; without the clip, everything.
  HRGN Disque = CreateEllipticRgn(2, 1, 9, 8);
  EXPECT_EQ(SelectClipRgn(*B->Canvas(), Disque), COMPLEXREGION);
  DeleteObject(Disque);  // the canvas keeps its own copy
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(Rect(0, 0, 12, 9));
  // Only the blue is looked for, so the red frame left outside the disc reads as '.'. The disc
  // covers columns 2 to 7 and rows 1 to 6.
  EXPECT_EQ(MasqueBitmap(*B, clBlue),
            "............\n"
            "...####.....\n"
            "..######....\n"
            "..######....\n"
            "..######....\n"
            "..######....\n"
            "...####.....\n"
            "............\n"
            "............\n");
  // A null region removes the clip. If it stayed, the fill below would stop at the disc and (0,
  // 4), which lies outside it, would not turn lime.
  SelectClipRgn(*B->Canvas(), nullptr);
  Brosse.SetColor(clLime);
  FillRgn(*B->Canvas(), Forme, Brosse);
  EXPECT_EQ(B->Canvas()->Pixel(0, 0), clWhite);  // outside both shapes
  EXPECT_EQ(B->Canvas()->Pixel(6, 4), clLime);
  EXPECT_EQ(B->Canvas()->Pixel(0, 4), clLime);
  DeleteObject(Forme);
}

TEST(Regions, AWindowKeepsItsShapeAsDataAndDropsItWhenItGoes) {
  TForm* F = Create<TForm>(Application());
  F->SetBorderStyle(bsNone);
  F->SetBounds(0, 0, 40, 20);
  // Receives the copies that GetWindowRgn makes. It stays the test's own and is deleted at the
  // end, whatever happens to the window.
  HRGN Lu = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(F, Lu), ERROR);
  // The region is handed over to the window, so no handle is kept here to delete. Its coordinates
  // cover the full 40 x 20 window with the corners cut, which is why (0, 0) falls outside.
  SetWindowRgn(F, CreateRoundRectRgn(0, 0, 41, 21, 9, 9), false);
  EXPECT_EQ(GetWindowRgn(F, Lu), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(Lu, 0, 0));
  EXPECT_TRUE(PtInRegion(Lu, 20, 10));
  // Counted just before the window goes and compared as a difference, so shapes held by other
  // windows do not matter.
  const size_t Avant = NombreRegionsFenetres();
  F->Free();
  EXPECT_EQ(NombreRegionsFenetres(), Avant - 1);
  DeleteObject(Lu);
}

}  // namespace
}  // namespace kz
