#pragma once
// The skinned list's arithmetic as pure functions: where its sort band, side panels and inner list go,
// and how its skinned scroll bars map the inner list's columns (rows) to pixels and back. The skinned
// list (VMSkinListe) calls them; tests call them with tables.
//
// A bar counts in pixels from 1: the scrollable cells one after the other, each with its grid line
// except the last. Its page is what the inner list shows of them.
#include <cstdint>
#include <span>

#include "platform/gui/Types.h"

namespace kz {

// The side panels are 17 pixels thick, the sort band 13 high.
constexpr int32_t EpaisseurPanneauLateral = 17;
constexpr int32_t HauteurBandeTri = 13;

struct TDispositionSkinListe {
  TRect BandeTri;  // left, top, right, bottom in the skinned list's client coordinates
  TRect PanneauVertical;
  TRect PanneauHorizontal;
  TRect Liste;
  friend bool operator==(const TDispositionSkinListe&, const TDispositionSkinListe&) = default;
};

// The layout of a skinned list Largeur x Hauteur with its vertical and horizontal side panels and its
// sort band shown or not. Sizes never go below 0.
TDispositionSkinListe DisposerSkinListe(int32_t Largeur, int32_t Hauteur, bool Vertical, bool Horizontal, bool Tri);

// The range of a skinned bar over the extents of one axis: the scrollable cells start at Fixes;
// Taille is the inner list's size along the axis.
struct TPlageBarre {
  int32_t Min = 1;
  int32_t Max = 1;
  int32_t Page = 1;
  bool Actif = false;  // Max - Min >= Page
  friend bool operator==(const TPlageBarre&, const TPlageBarre&) = default;
};
TPlageBarre PlageBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Taille);

// The bar's position for a first shown cell Premier: 1 + the scrollable cells before it with their lines.
int32_t PositionBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Premier);

// The first shown cell for a thumb dragged to Position: the cell whose addition (from 1) reaches the
// position, the next one when the position is the last the bar takes (Max - Page + 1).
int32_t CelluleDepuisPositionBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Position,
                                   const TPlageBarre& Plage);

// The position a page or arrow click sends the inner list (as 0..32767), or -1 when nothing is sent:
// the page covers the whole range, or (a line or a page down, 1 or 3) the bar is already at its end.
int32_t PositionMessageBarre(uint16_t Code, int32_t Position, const TPlageBarre& Plage);

// The width that shows every column without scrolling: 1 + the columns with their lines (but the
// last's) + the vertical panel's width (1 without it) + 4 for a single border.
int32_t LargeurTotaleColonnes(std::span<const int32_t> Largeurs, int32_t Ligne, bool PanneauVertical,
                              bool BordureSimple);

}  // namespace kz
