// The grid list's geometry, its scroll mapping, the ghost's placement and shape, and the linked list
// of its column orders: pure functions, tested with tables.
#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/GeometrieListe.h"
#include "ui/controls/ListeCha.h"
#include "ui/controls/VclFanto.h"

namespace kz {
namespace {

// A list 200 pixels wide (a single border: a client area of 196 x 100), five columns of 64 and five
// rows of 24 with one-pixel lines, one fixed column and one fixed row.
struct TListeEssai {
  std::vector<int32_t> Colonnes = std::vector<int32_t>(5, 64);
  std::vector<int32_t> Lignes = std::vector<int32_t>(5, 24);
  TDescriptionListe D;
  TListeEssai() {
    D.ColCount = 5;
    D.RowCount = 5;
    D.FixedCols = 1;
    D.FixedRows = 1;
    D.LeftCol = 1;
    D.TopRow = 1;
    D.Width = 200;
    D.ClientWidth = 196;
    D.ClientHeight = 100;
    D.BordureSimple = true;
    Lier();
  }
  void Lier() {
    D.ColWidths = Colonnes;
    D.RowHeights = Lignes;
  }
  TGeometrieListe Geometrie() const {
    TGeometrieListe G;
    CalculerGeometrie(D, G);
    return G;
  }
};

TEST(GeometrieListe, TheRecordOfAListWhoseLastColumnIsCut) {
  TListeEssai L;
  const TGeometrieListe G = L.Geometrie();
  EXPECT_EQ(G.LigneVerticale, 1);
  EXPECT_EQ(G.LigneHorizontale, 1);
  EXPECT_EQ(G.LargeurFixe, 65);
  EXPECT_EQ(G.HauteurFixe, 25);
  // Width 200 less the single border's 4.
  EXPECT_EQ(G.LimiteDroite, 196);
  // Columns 1 and 2 end at 130 and 195; column 3 crosses the limit, so the boundary is the client's.
  EXPECT_EQ(G.DerniereColonne, 2);
  EXPECT_EQ(G.BordDerniereColonne, 195);
  EXPECT_EQ(G.LimiteHorizontale, 196);
  // Rows 1 to 3 end at 50, 75 and 100 (the client height plus one line still takes the last one).
  EXPECT_EQ(G.DerniereLigne, 3);
  EXPECT_EQ(G.BordDerniereLigne, 100);
  EXPECT_EQ(G.LimiteVerticale, 100);
}

TEST(GeometrieListe, LinesScrollBarsSkinAndRightFixedColumnsMoveTheLimits) {
  struct TCas {
    const char* Nom;
    bool Verticales;
    bool Skinnee;
    int32_t Barre;
    int32_t FixesDroite;
    int32_t LargeurFixe, LimiteDroite, DerniereColonne, LimiteHorizontale;
  };
  const TCas Cas[] = {
      {"sans lignes verticales", false, false, 0, 0, 64, 196, 2, 196},
      {"liste habillee", true, true, 0, 0, 65, 197, 2, 196},
      {"barre verticale", true, false, 17, 0, 65, 179, 1, 196},
      // The right-fixed column (65 with its line) is taken off the limit; column 2 no longer fits.
      {"colonne fixe a droite", true, false, 0, 1, 65, 131, 1, 196},
  };
  for (const TCas& C : Cas) {
    TListeEssai L;
    L.D.LignesVerticales = C.Verticales;
    L.D.Skinnee = C.Skinnee;
    L.D.LargeurBarreVerticale = C.Barre;
    L.D.RightFixedCols = C.FixesDroite;
    const TGeometrieListe G = L.Geometrie();
    EXPECT_EQ(G.LargeurFixe, C.LargeurFixe) << C.Nom;
    EXPECT_EQ(G.LimiteDroite, C.LimiteDroite) << C.Nom;
    EXPECT_EQ(G.DerniereColonne, C.DerniereColonne) << C.Nom;
    EXPECT_EQ(G.LimiteHorizontale, C.LimiteHorizontale) << C.Nom;
  }
}

TEST(GeometrieListe, AListWhoseColumnsAllFitEndsItsBoundaryAfterTheLastOne) {
  TListeEssai L;
  L.Colonnes = {20, 20, 20, 20, 20};
  L.Lier();
  const TGeometrieListe G = L.Geometrie();
  EXPECT_EQ(G.DerniereColonne, 4);
  EXPECT_EQ(G.BordDerniereColonne, 105);
  EXPECT_EQ(G.LimiteHorizontale, 105);
}

TEST(GeometrieListe, TheCellUnderAPoint) {
  struct TCas {
    int32_t X, Y;
    int32_t TopRow;
    int32_t FixesDroite;
    TListCoord Attendue;
  };
  const TCas Cas[] = {
      {0, 0, 1, 0, {0, 0}},
      // A cell's line belongs to it.
      {64, 24, 1, 0, {0, 0}},
      {65, 25, 1, 0, {1, 1}},
      {195, 99, 1, 0, {3, 3}},
      {130, 60, 1, 0, {2, 2}},
      // Scrolled by one row, the first body row is row 2.
      {70, 25, 2, 0, {1, 2}},
      // Outside the client area.
      {196, 50, 1, 0, {-1, -1}},
      {50, 100, 1, 0, {-1, -1}},
      {-1, 10, 1, 0, {-1, -1}},
      // Beyond the right limit (131), the right-fixed column 4.
      {131, 30, 1, 1, {4, 1}},
      {195, 30, 1, 1, {4, 1}},
      {130, 30, 1, 1, {2, 1}},
  };
  for (const TCas& C : Cas) {
    TListeEssai L;
    L.D.TopRow = C.TopRow;
    L.D.RightFixedCols = C.FixesDroite;
    const TGeometrieListe G = L.Geometrie();
    TListCoord Cellule{7, 7};
    const bool Trouvee = CelluleSousPoint(L.D, C.X, C.Y, G, Cellule);
    EXPECT_EQ(Cellule, C.Attendue) << C.X << "," << C.Y;
    EXPECT_EQ(Trouvee, C.Attendue.X >= 0) << C.X << "," << C.Y;
  }
}

TEST(GeometrieListe, CellAndBlockRectanglesAreCutAtTheClientArea) {
  TListeEssai L;
  const TGeometrieListe G = L.Geometrie();
  EXPECT_EQ(RectangleCellule(L.D, G, 0, 0), Rect(0, 0, 64, 24));
  EXPECT_EQ(RectangleCellule(L.D, G, 1, 1), Rect(65, 25, 129, 49));
  EXPECT_EQ(RectangleCellule(L.D, G, 2, 3), Rect(130, 75, 194, 99));
  // Column 3 shows its first pixel only; column 4 does not show.
  EXPECT_EQ(RectangleCellule(L.D, G, 3, 1), Rect(195, 25, 196, 49));
  EXPECT_EQ(RectangleCellule(L.D, G, 4, 1), TRect{});
  // Row 4 lies below the client area.
  EXPECT_EQ(RectangleCellule(L.D, G, 1, 4), TRect{});
  EXPECT_EQ(RectangleBloc(L.D, G, 1, 1, 2, 2), Rect(65, 25, 194, 74));
  // Outside the counts.
  EXPECT_EQ(RectangleCellule(L.D, G, 5, 1), TRect{});
  EXPECT_EQ(RectangleCellule(L.D, G, -1, 1), TRect{});
  // Scrolled, the columns before the left one do not show.
  L.D.LeftCol = 2;
  const TGeometrieListe G2 = L.Geometrie();
  EXPECT_EQ(RectangleCellule(L.D, G2, 1, 1), TRect{});
  EXPECT_EQ(RectangleCellule(L.D, G2, 2, 1), Rect(65, 25, 129, 49));
  // A one-column list scrolled by pixels.
  TListeEssai U;
  U.Colonnes = {400};
  U.D.ColCount = 1;
  U.D.FixedCols = 0;
  U.D.LeftCol = 0;
  U.D.DecalagePixels = 30;
  U.Lier();
  const TGeometrieListe G3 = U.Geometrie();
  EXPECT_EQ(RectangleCellule(U.D, G3, 0, 1), Rect(-30, 25, 196, 49));
}

TEST(GeometrieListe, TheLastTopLeftKeepsTheLastColumnAndRowAtTheEdges) {
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Colonnes;
    int32_t ClientHeight;
    TListCoord Attendu;
  };
  const TCas Cas[] = {
      // Columns 3 and 4 fit in 65..196; rows 2 to 4 in 25..100.
      {"coupee", std::vector<int32_t>(5, 64), 100, {3, 2}},
      // Everything fits: the list never scrolls.
      {"tout tient", std::vector<int32_t>(5, 20), 200, {1, 1}},
      // A column wider than the whole area is still the last one reachable.
      {"colonne large", {64, 64, 64, 64, 500}, 100, {4, 2}},
  };
  for (const TCas& C : Cas) {
    TListeEssai L;
    L.Colonnes = C.Colonnes;
    L.D.ClientHeight = C.ClientHeight;
    L.Lier();
    EXPECT_EQ(HautGaucheMaximal(L.D), C.Attendu) << C.Nom;
  }
}

TEST(GeometrieListe, ScrollPositionsMapBothWaysAndNeverDivideByZero) {
  struct TCas {
    int32_t Courant, Premier, Dernier, Position;
  };
  const TCas Cas[] = {
      {1, 1, 3, 0},
      {2, 1, 3, 16384},
      {3, 1, 3, 32767},
      // Every column fits: the thumb stays at 0.
      {1, 1, 1, 0},
      {4, 1, 1, 0},
      // Beyond the last: held at the end.
      {9, 1, 3, 32767},
      {1, 1, 101, 0},
      {51, 1, 101, 16384},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(PositionDefilement(C.Courant, C.Premier, C.Dernier), C.Position)
        << C.Courant << " " << C.Premier << ".." << C.Dernier;
  struct TInverse {
    int32_t Position, Premier, Dernier, Cellule;
  };
  const TInverse Inverses[] = {
      {0, 1, 3, 1},  {16384, 1, 3, 2}, {32767, 1, 3, 3},    {40000, 1, 3, 3},
      {-5, 1, 3, 1}, {12000, 1, 1, 1}, {16384, 1, 101, 51},
  };
  for (const TInverse& C : Inverses)
    EXPECT_EQ(CelluleDepuisPosition(C.Position, C.Premier, C.Dernier), C.Cellule) << C.Position;
  // The mapping goes back to where it came from.
  for (int32_t Cellule = 1; Cellule <= 40; ++Cellule)
    EXPECT_EQ(CelluleDepuisPosition(PositionDefilement(Cellule, 1, 40), 1, 40), Cellule);
}

TEST(MulDivPlateforme, RoundsHalvesAwayFromZeroAndAnswersMinusOneForZero) {
  EXPECT_EQ(MulDiv(1, 32767, 2), 16384);
  EXPECT_EQ(MulDiv(-1, 32767, 2), -16384);
  EXPECT_EQ(MulDiv(1, 1, 3), 0);
  EXPECT_EQ(MulDiv(2, 1, 3), 1);
  EXPECT_EQ(MulDiv(7, 5, -2), -18);
  EXPECT_EQ(MulDiv(65536, 65536, 65536), 65536);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

// ---------------------------------------------------------------------------------------------------
// The ghost

TEST(PlacementFantome, TheGhostStaysThreePixelsInsideItsAreaAndItsTailFlips) {
  const TRect M = Rect(0, 0, 1024, 768);
  struct TCas {
    const char* Nom;
    TPoint P;
    int32_t Largeur, LargeurTexte, Hauteur;
    bool Skinne, Bulle;
    TPlacementFantome Attendu;
  };
  const TCas Cas[] = {
      {"glissement simple", {100, 100}, 64, 50, 24, false, false, {103, 103, 60, false}},
      {"simple au bord droit", {1000, 100}, 64, 50, 24, false, false, {957, 103, 60, false}},
      {"simple sous le bas", {500, 760}, 64, 50, 24, false, false, {503, 741, 60, false}},
      {"hors de l'ecran", {-50, -20}, 80, 40, 24, true, false, {3, 3, 66, false}},
      {"habille au bord droit", {1000, 100}, 80, 40, 24, true, false, {941, 100, 66, false}},
      // A skinned tooltip goes 5 pixels lower; near the right edge its arrow goes right.
      {"bulle habillee", {100, 300}, 85, 100, 29, true, true, {100, 305, 126, false}},
      {"bulle habillee au bord", {1000, 300}, 85, 100, 29, true, true, {874, 305, 126, true}},
      // A plain tooltip is pulled back inside instead.
      {"bulle simple au bord", {1000, 100}, 64, 100, 24, false, true, {911, 103, 110, false}},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(PlacerFantome(C.P, C.Largeur, C.LargeurTexte, C.Hauteur, C.Skinne, C.Bulle, M), C.Attendu) << C.Nom;
  // On a second monitor, the limits are that monitor's.
  const TRect Droit = Rect(1024, 0, 2048, 768);
  EXPECT_EQ(PlacerFantome({2040, 200}, 85, 100, 29, true, true, Droit), (TPlacementFantome{1914, 205, 126, true}));
  EXPECT_EQ(PlacerFantome({900, 200}, 85, 100, 29, true, true, Droit), (TPlacementFantome{1027, 205, 126, false}));
}

bool Contient(const std::vector<TRect>& Rectangles, int32_t X, int32_t Y) {
  for (const TRect& R : Rectangles)
    if (PtInRect(R, {X, Y})) return true;
  return false;
}

TEST(FormeFantome, RoundedCornersAndATailOnTheArrowsSide) {
  EXPECT_EQ(RayonFantome(132, 23), 16);
  EXPECT_EQ(RayonFantome(50, 12), 12);
  EXPECT_EQ(RayonFantome(10, 40), 10);
  const auto Glissement = RectanglesRegionFantome(80, 24, false, false);
  EXPECT_TRUE(Contient(Glissement, 40, 12));
  EXPECT_TRUE(Contient(Glissement, 79, 12));
  EXPECT_FALSE(Contient(Glissement, 0, 0));
  EXPECT_FALSE(Contient(Glissement, 79, 23));
  const auto Droite = RectanglesRegionFantome(100, 40, true, true);
  EXPECT_TRUE(Contient(Droite, 98, 38));
  EXPECT_FALSE(Contient(Droite, 1, 38));
  EXPECT_FALSE(Contient(Droite, 50, 38));
  const auto Gauche = RectanglesRegionFantome(100, 40, true, false);
  EXPECT_TRUE(Contient(Gauche, 1, 38));
  EXPECT_FALSE(Contient(Gauche, 98, 38));
  // The box of a left arrow starts 5 pixels in.
  EXPECT_FALSE(Contient(Gauche, 2, 20));
  EXPECT_TRUE(Contient(Gauche, 6, 20));
}

// ---------------------------------------------------------------------------------------------------
// The linked list of the column orders

struct TValeurs {
  int Donnees[6] = {0, 1, 2, 3, 4, 5};
};

std::vector<int> Contenu(const TListeCha<int>& L) {
  std::vector<int> V;
  for (auto* N = L.Premier(); N; N = N->Suivant) V.push_back(*N->Donnee);
  // Walked backwards, the same nodes.
  std::vector<int> Inverse;
  for (auto* N = L.Dernier(); N; N = N->Precedent) Inverse.insert(Inverse.begin(), *N->Donnee);
  EXPECT_EQ(V, Inverse);
  return V;
}

TEST(ListeCha, InsertionsExtractionsAndPositions) {
  TValeurs V;
  TListeCha<int> L;
  EXPECT_EQ(L.Nombre(), 0);
  EXPECT_EQ(L.NoeudA(0), nullptr);
  L.Inserer(TListeCha<int>::CreerNoeud(&V.Donnees[1]), 7);  // empty: becomes the first
  L.Inserer(TListeCha<int>::CreerNoeud(&V.Donnees[2]), 5);  // shorter than 5: at the end
  L.Inserer(TListeCha<int>::CreerNoeud(&V.Donnees[0]), 1);  // first
  L.Inserer(TListeCha<int>::CreerNoeud(&V.Donnees[3]), 2);  // before the second
  EXPECT_EQ(Contenu(L), (std::vector<int>{0, 3, 1, 2}));
  EXPECT_EQ(L.Nombre(), 4);
  EXPECT_EQ(*L.NoeudA(0)->Donnee, 0);
  EXPECT_EQ(*L.NoeudA(3)->Donnee, 1);
  EXPECT_EQ(L.NoeudA(5), nullptr);
  EXPECT_EQ(L.PositionDe(L.NoeudA(4)), 4);
  auto Trois = L.Extraire(2);
  ASSERT_TRUE(Trois);
  EXPECT_EQ(*Trois->Donnee, 3);
  EXPECT_EQ(L.PositionDe(Trois.get()), 0);
  EXPECT_FALSE(L.Contient(Trois.get()));
  EXPECT_EQ(L.Extraire(9), nullptr);
  EXPECT_EQ(L.Extraire(0), nullptr);
  EXPECT_EQ(Contenu(L), (std::vector<int>{0, 1, 2}));
  // A node of no list is not removed; one of the list is, and comes back whole.
  EXPECT_EQ(L.Retirer(Trois.get()), nullptr);
  auto Dernier = L.Retirer(L.Dernier());
  EXPECT_EQ(*Dernier->Donnee, 2);
  EXPECT_EQ(Contenu(L), (std::vector<int>{0, 1}));
  L.Inserer(std::move(Dernier), 1);
  EXPECT_EQ(Contenu(L), (std::vector<int>{2, 0, 1}));
  L.Detruire(L.NoeudA(2));
  EXPECT_EQ(Contenu(L), (std::vector<int>{2, 1}));
  L.Detruire(Trois.release());  // not in the list: freed all the same
  L.Vider();
  EXPECT_EQ(L.Premier(), nullptr);
  EXPECT_EQ(L.Dernier(), nullptr);
}

}  // namespace
}  // namespace kz
