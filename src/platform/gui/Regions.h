#pragma once
// Regions of the platform (HRGN): sets of pixels made of rectangles and rounded rectangles, combined,
// tested and given to a window as its shape. A region belongs to whoever made it until it is given to
// a window (SetWindowRgn), which then owns it; DeleteObject frees one that was not given.
#include <cstdint>

#include "platform/gui/Types.h"

namespace kz {

class TWinControl;
struct TRegion;
using HRGN = TRegion*;

constexpr int32_t RGN_AND = 1;
constexpr int32_t RGN_OR = 2;
constexpr int32_t RGN_XOR = 3;
constexpr int32_t RGN_DIFF = 4;
constexpr int32_t RGN_COPY = 5;

HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// A rectangle with corners rounded by ellipses of LargeurEllipse x HauteurEllipse.
HRGN CreateRoundRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t LargeurEllipse, int32_t HauteurEllipse);
// Destination := Source1 <Mode> Source2 (Source2 unused for RGN_COPY). Answers false for a bad mode.
bool CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int32_t Mode);
bool PtInRegion(HRGN Region, int32_t X, int32_t Y);
bool EqualRgn(HRGN A, HRGN B);
void OffsetRgn(HRGN Region, int32_t Dx, int32_t Dy);
TRect RegionBox(HRGN Region);
void DeleteObject(HRGN Region);
// Gives the window its shape (null: the whole rectangle again) and takes the region.
void SetWindowRgn(TWinControl* Fenetre, HRGN Region, bool Redessiner);

}  // namespace kz
