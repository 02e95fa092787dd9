#pragma once
// The grid list's geometry as pure functions of what the list holds: where its cells lie, which cell
// lies under a point, how far it may scroll and how its scroll positions map to its top-left cell.
// The list (VclListe.h) describes itself in a TDescriptionListe and calls them; tests call them with
// tables.
//
// Columns: FixedCols at the left, then the scrollable ones from LeftCol on, then RightFixedCols at the
// right edge, which always start at the right limit. Rows: FixedRows at the top, then the scrollable
// ones from TopRow on. After every cell comes its grid line (when the lines of its axis are drawn at
// all), so a cell of width w takes w + line pixels.
#include <cstdint>
#include <span>

#include "platform/gui/Types.h"

namespace kz {

// A cell: X the column, Y the row.
struct TListCoord {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TListCoord&, const TListCoord&) = default;
};

// What the geometry depends on. The extents are borrowed from the list for the call.
struct TDescriptionListe {
  int32_t ColCount = 0;
  int32_t RowCount = 0;
  int32_t FixedCols = 0;
  int32_t FixedRows = 0;
  int32_t RightFixedCols = 0;
  std::span<const int32_t> ColWidths;
  std::span<const int32_t> RowHeights;
  int32_t LeftCol = 0;
  int32_t TopRow = 0;
  // Pixels the only column of a one-column list is scrolled by (0 otherwise).
  int32_t DecalagePixels = 0;
  int32_t ListLineWidth = 1;
  bool LignesVerticales = true;    // goFixedVertLine or goVertLine
  bool LignesHorizontales = true;  // goFixedHorzLine or goHorzLine
  // The control's width, and its client area.
  int32_t Width = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  bool Skinnee = false;               // inside a skinned list
  bool BordureSimple = false;         // BorderStyle bsSingle
  int32_t LargeurBarreVerticale = 0;  // the list's own vertical scroll bar, 0 when hidden
};

// The geometry record.
struct TGeometrieListe {
  int32_t LigneVerticale = 0;  // width of a vertical grid line, 0 without any
  int32_t LigneHorizontale = 0;
  int32_t LargeurFixe = 0;  // the fixed columns with their lines
  int32_t HauteurFixe = 0;
  int32_t LimiteHorizontale = 0;  // where the drawn columns end (the client width when one is cut)
  int32_t LimiteVerticale = 0;
  int32_t LimiteDroite = 0;  // where the scrollable area ends and the right-fixed columns start
  int32_t LargeurClient = 0;
  int32_t HauteurClient = 0;
  int32_t DerniereColonne = 0;  // last scrollable column shown whole, and its right edge (line included)
  int32_t BordDerniereColonne = 0;
  int32_t DerniereLigne = 0;
  int32_t BordDerniereLigne = 0;
  friend bool operator==(const TGeometrieListe&, const TGeometrieListe&) = default;
};

// The number of the first right-fixed column.
inline int32_t PremiereColonneFixeDroite(const TDescriptionListe& D) { return D.ColCount - D.RightFixedCols; }

void CalculerGeometrie(const TDescriptionListe& D, TGeometrieListe& Geometrie);

// The cell under (X, Y), client coordinates; (-1, -1) and false outside the client area or on no
// cell in either axis.
bool CelluleSousPoint(const TDescriptionListe& D, int32_t X, int32_t Y, const TGeometrieListe& Geometrie,
                      TListCoord& Cellule);

// The rectangle the block of cells covers on screen (lines excluded), cut at the client area; empty
// (0, 0, 0, 0) when no part of it shows.
TRect RectangleBloc(const TDescriptionListe& D, const TGeometrieListe& Geometrie, int32_t ColGauche, int32_t LigneHaut,
                    int32_t ColDroite, int32_t LigneBas);
inline TRect RectangleCellule(const TDescriptionListe& D, const TGeometrieListe& Geometrie, int32_t Col, int32_t Row) {
  return RectangleBloc(D, Geometrie, Col, Row, Col, Row);
}

// The left column and top row that put the last scrollable column and the last row at the right and
// bottom edges: the list never scrolls further.
TListCoord HautGaucheMaximal(const TDescriptionListe& D);

// The scroll bar's position (0..32767) for a first scrollable cell Courant between Premier (the first
// scrollable one) and Dernier (the last top-left): 0 when the list cannot scroll at all.
int32_t PositionDefilement(int32_t Courant, int32_t Premier, int32_t Dernier);
// The first scrollable cell for a thumb position (0..32767), between Premier and Dernier.
int32_t CelluleDepuisPosition(int32_t Position, int32_t Premier, int32_t Dernier);

}  // namespace kz
