#pragma once
// Drawing helpers of the system's owner-drawn menus.
#include <cstdint>

#include "platform/gui/Menus.h"

namespace kz {

class TMenuUtilitaires {
 public:
  // Sets both handlers on the item and on all its sub-items, at every depth.
  static void AccrocherDessin(TMenuItem* Item, const TMenuMeasureItemEvent& Mesure, const TMenuDrawItemEvent& Dessin);
  static void Remplir(TCanvas& Canevas, const TRect& R, TColor Couleur);
  // A one-pixel frame.
  static void Encadrer(TCanvas& Canevas, const TRect& R, TColor Couleur);
  // A line across the middle of R, beside the side bar: from Left + LargeurBarre + 4 to Right - 2
  // (left to right), or from Left + 2 to Right - LargeurBarre - 4.
  static void Separateur(TCanvas& Canevas, const TRect& R, bool GaucheADroite, int32_t LargeurBarre, TColor Couleur);
  // The system's menu font, in the menu text colour.
  static void PoliceSysteme(TFont& Police);
  // The menu index of the last (first) sub-item shown (SousElementsAffiches); 0 when none is.
  static int32_t DernierVisible(const TMenuItem* Item);
  static int32_t PremierVisible(const TMenuItem* Item);
};

}  // namespace kz
