// The skinned list's layout and its skinned bars' arithmetic, as tables.
#include <gtest/gtest.h>

#include <vector>

#include "ui/skin/GeometrieSkinListe.h"

namespace kz {
namespace {

TEST(DispositionSkinListe, SidePanelsAndTheSortBandTakeTheirRoomFromTheInnerList) {
  struct TCas {
    bool V, H, Tri;
    TDispositionSkinListe Attendue;
  };
  const TCas Cas[] = {
      {true, true, true, {Rect(1, 1, 299, 14), Rect(283, 14, 300, 183), Rect(0, 183, 283, 200), Rect(1, 15, 283, 183)}},
      // Nothing beside: the inner list starts one pixel in, the band and panels are empty.
      {false, false, false, {Rect(1, 1, 299, 1), Rect(300, 0, 300, 200), Rect(0, 200, 300, 200), Rect(1, 1, 299, 199)}},
      {true, false, false, {Rect(1, 1, 299, 1), Rect(283, 0, 300, 200), Rect(0, 200, 283, 200), Rect(1, 1, 283, 199)}},
      {false,
       true,
       true,
       {Rect(1, 1, 299, 14), Rect(300, 14, 300, 183), Rect(0, 183, 300, 200), Rect(1, 15, 299, 183)}},
  };
  for (const TCas& C : Cas) EXPECT_EQ(DisposerSkinListe(300, 200, C.V, C.H, C.Tri), C.Attendue) << C.V << C.H << C.Tri;
  // Too small: nothing negative.
  const TDispositionSkinListe Petite = DisposerSkinListe(10, 10, true, true, true);
  EXPECT_GE(Petite.Liste.Width(), 0);
  EXPECT_GE(Petite.Liste.Height(), 0);
}

TEST(BarreSkinListe, TheRangeCountsTheScrollableCellsInPixels) {
  const std::vector<int32_t> L(5, 64);
  struct TCas {
    int32_t Fixes, Taille;
    TPlageBarre Attendue;
  };
  const TCas Cas[] = {
      {1, 200, {1, 259, 135, true}},
      // Everything shows: the page is the whole range and the bar does nothing.
      {1, 400, {1, 259, 259, false}},
      {0, 100, {1, 324, 100, true}},
      // No scrollable cell.
      {5, 100, {1, 1, 1, false}},
      // Narrower than the fixed cells: the page is at least 1.
      {1, 30, {1, 259, 1, true}},
  };
  for (const TCas& C : Cas) EXPECT_EQ(PlageBarre(L, C.Fixes, 1, C.Taille), C.Attendue) << C.Fixes << " " << C.Taille;
}

TEST(BarreSkinListe, PositionsAndCellsBothWays) {
  const std::vector<int32_t> L(5, 64);
  EXPECT_EQ(PositionBarre(L, 1, 1, 1), 1);
  EXPECT_EQ(PositionBarre(L, 1, 1, 3), 131);
  EXPECT_EQ(PositionBarre(L, 0, 0, 2), 129);
  const TPlageBarre P = PlageBarre(L, 1, 1, 200);
  struct TCas {
    int32_t Position, Cellule;
  };
  // The cell whose addition reaches the position; the last position shows the last cells.
  const TCas Cas[] = {{1, 1}, {66, 1}, {67, 2}, {124, 2}, {125, 3}, {500, 4}};
  for (const TCas& C : Cas) EXPECT_EQ(CelluleDepuisPositionBarre(L, 1, 1, C.Position, P), C.Cellule) << C.Position;
  EXPECT_EQ(CelluleDepuisPositionBarre(L, 5, 1, 10, P), 5);
}

TEST(BarreSkinListe, PageAndArrowClicksSendAScaledPositionUnlessAtTheEnd) {
  const TPlageBarre P{1, 259, 135, true};
  EXPECT_EQ(PositionMessageBarre(3, 1, P), 264);
  EXPECT_EQ(PositionMessageBarre(1, 60, P), MulDiv(60, 32767, 124));
  EXPECT_EQ(PositionMessageBarre(3, 125, P), -1);
  EXPECT_EQ(PositionMessageBarre(1, 125, P), -1);
  // A line or a page up is sent even at the end, capped.
  EXPECT_EQ(PositionMessageBarre(0, 125, P), 32767);
  EXPECT_EQ(PositionMessageBarre(2, 125, P), 32767);
  EXPECT_EQ(PositionMessageBarre(0, 1, TPlageBarre{1, 259, 259, false}), -1);
}

TEST(BarreSkinListe, TheWidthThatShowsEveryColumn) {
  const std::vector<int32_t> L{64, 64, 64};
  EXPECT_EQ(LargeurTotaleColonnes(L, 1, true, true), 216);
  EXPECT_EQ(LargeurTotaleColonnes(L, 1, false, false), 196);
  EXPECT_EQ(LargeurTotaleColonnes({}, 1, false, false), 2);
}

}  // namespace
}  // namespace kz
