#pragma once
// The rich-text editor frame's rules: where its scroll bars stand for a document (which links it
// opens: LienOuvrable, platform/gui/ComCtrls.h).
#include <cstdint>
#include <string>

#include "platform/gui/ComCtrls.h"

namespace kz {

// What the frame's two skinned scroll bars show.
struct TAscenseursEditeur {
  bool Vertical = false;                           // shown exactly when the frame is lower than the document
  bool Horizontal = false;                         // shown exactly when the vertical one is
  int32_t LargeurEditeur = 0, HauteurEditeur = 0;  // 18 pixels less for each bar shown
  int32_t HauteurBarreV = 0, PageV = 0, MaxV = 0, PetitPasV = 0, GrandPasV = 0, PositionV = 0;
  int32_t LargeurBarreH = 0, PageH = 0, MaxH = 0, PositionH = 0;
  friend bool operator==(const TAscenseursEditeur&, const TAscenseursEditeur&) = default;
};
constexpr int32_t EpaisseurAscenseurEditeur = 18;

// The frame is Largeur x Hauteur pixels (HauteurPageTw in twips), the document HauteurDocument high,
// the editor scrolled to (PositionX, PositionY). The bars' pages are proportions of the frame to the
// document (vertical) and to the editor (horizontal); an empty or unsized document or editor gives
// an empty page rather than a division by zero.
TAscenseursEditeur CalculerAscenseursEditeur(int32_t Largeur, int32_t Hauteur, int32_t HauteurPageTw,
                                             int32_t HauteurDocument, int32_t PositionX, int32_t PositionY);

}  // namespace kz
