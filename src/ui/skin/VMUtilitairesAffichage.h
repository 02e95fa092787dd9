#pragma once
// Drawing helpers of the skinned controls: text width, the parent's background under a control,
// multi-colour gradients, hatching and text output.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

namespace kz {

class TVMRetaillageObjet {
 public:
  // The width in pixels of Texte in that font.
  static int32_t LargeurTexte(const TFont& Police, const std::string& Texte);
};

class TVMDessinerObjet {
 public:
  // The parent's background under the control (and the parent's own painting with AvecPaint), drawn
  // on Canevas at the control's place (the canvas's origin is the control's top-left corner). Nothing
  // without parent.
  static void DessinerFondParent(TCanvas& Canevas, TControl* Controle, bool AvecPaint);
  // A gradient through the colours, evenly spaced, left to right (Horizontal) or top to bottom; each
  // stretch from one colour to the next is one mesh of the platform's gradient fill.
  static void Degrade(TCanvas& Canevas, const TRect& R, std::span<const TColor> Couleurs, bool Horizontal);
  static void Degrade(TCanvas& Canevas, const TRect& R, std::initializer_list<TColor> Couleurs, bool Horizontal) {
    Degrade(Canevas, R, std::span<const TColor>(Couleurs.begin(), Couleurs.size()), Horizontal);
  }
  // Hatches R of the bitmap: on each row y, the first (y - Top + 1) mod (Plein + 1) pixels, then runs
  // of Plein pixels after gaps of Vide. The brush colour is given back.
  static void Trame(TBitmap& Image, const TRect& R, TColor Couleur, int32_t Vide, int32_t Plein);
};

class TVMEcrireTexte {
 public:
  // Text on a transparent background, single line unless DT_WORDBREAK, accelerators shown as typed;
  // a centred text too wide for R (width + 1 - 4) is drawn 3 pixels in from the left instead.
  static void Ecrire(TCanvas& Canevas, TRect R, uint32_t Format, const std::string& Texte);
};

}  // namespace kz
