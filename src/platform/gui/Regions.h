#pragma once
// Regions of the platform (HRGN): sets of pixels made of rectangles, rounded rectangles, ellipses and
// polygons, combined, tested, painted and given to a window as its shape. A region belongs to whoever
// made it until it is given to a window (SetWindowRgn), which then owns it until it gets another one
// or goes; DeleteObject frees one that was not given.
//
// Shapes are rasterised by the pure functions below, so a region is the same on every machine:
// - a rectangle (X1, Y1, X2, Y2) covers X1 to X2 - 1 and Y1 to Y2 - 1;
// - a rounded rectangle or an ellipse leaves out the right column and the bottom row as well: it
//   covers X1 to X2 - 2 and Y1 to Y2 - 2 (so CreateRoundRectRgn(0, 0, W + 1, H + 1, ...) covers a
//   W x H control). A pixel belongs to it when its centre lies inside the rounded outline; the corner
//   ellipses are clamped to that size, and every row and column is symmetric to the pixel;
// - a polygon covers the pixels whose centre lies inside it (even-odd or winding rule), a centre on
//   a left edge counting in and one on a right edge out.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/Types.h"

namespace kz {

class TBrush;
class TCanvas;
class TWinControl;
struct TRegion;
using HRGN = TRegion*;

constexpr int32_t RGN_AND = 1;
constexpr int32_t RGN_OR = 2;
constexpr int32_t RGN_XOR = 3;
constexpr int32_t RGN_DIFF = 4;
constexpr int32_t RGN_COPY = 5;

// What GetWindowRgn, GetRgnBox and SelectClipRgn answer.
constexpr int32_t ERROR = 0;
constexpr int32_t NULLREGION = 1;
constexpr int32_t SIMPLEREGION = 2;
constexpr int32_t COMPLEXREGION = 3;

// Polygon fill modes.
constexpr int32_t ALTERNATE = 1;
constexpr int32_t WINDING = 2;

// -- The shapes as pixel rectangles (pure; rows top to bottom, one rectangle per run of rows with the
// same extent).
std::vector<TRect> RectanglesRoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse,
                                       int32_t HauteurEllipse);
std::vector<TRect> RectanglesPolygone(std::span<const TPoint> Points, int32_t ModeRemplissage);

HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// A rectangle with corners rounded by ellipses of LargeurEllipse x HauteurEllipse.
HRGN CreateRoundRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse, int32_t HauteurEllipse);
HRGN CreateEllipticRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
HRGN CreatePolygonRgn(std::span<const TPoint> Points, int32_t ModeRemplissage);
// Destination := Source1 <Mode> Source2 (Source2 unused for RGN_COPY). Answers false for a bad mode.
bool CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int32_t Mode);
bool PtInRegion(HRGN Region, int32_t X, int32_t Y);
bool EqualRgn(HRGN A, HRGN B);
void OffsetRgn(HRGN Region, int32_t Dx, int32_t Dy);
TRect RegionBox(HRGN Region);
// The bounding box in Boite; NULLREGION, SIMPLEREGION (one rectangle), COMPLEXREGION, or ERROR.
int32_t GetRgnBox(HRGN Region, TRect& Boite);
// The region's pixels as rectangles, top to bottom.
std::vector<TRect> RectanglesRegion(HRGN Region);
void DeleteObject(HRGN Region);

// Gives the window its shape (null: the whole rectangle again) and takes the region. The shape shows
// on a real display; the offscreen platform keeps it as data only for top-level windows.
void SetWindowRgn(TWinControl* Fenetre, HRGN Region, bool Redessiner);
// Copies the window's shape into Region (which the caller made and keeps): ERROR when the window has
// none, else the kind of region.
int32_t GetWindowRgn(TWinControl* Fenetre, HRGN Region);
// For the GUI layer: a window that goes drops the shape it held. For tests: how many are held.
void OublierRegionFenetre(uintptr_t Handle);
size_t NombreRegionsFenetres();

// Paints the region with the brush's colour; FrameRgn paints its border, Largeur pixels thick on the
// left and right sides and Hauteur on the top and bottom ones, inside the region.
void FillRgn(TCanvas& Canevas, HRGN Region, const TBrush& Brosse);
void FrameRgn(TCanvas& Canevas, HRGN Region, const TBrush& Brosse, int32_t Largeur, int32_t Hauteur);
// Limits the canvas's drawing to a copy of Region (null: no limit); answers the kind of region.
int32_t SelectClipRgn(TCanvas& Canevas, HRGN Region);

}  // namespace kz
