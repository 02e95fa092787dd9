/*
 * Hooks owner-draw handlers into a whole menu tree and offers pieces to paint with: fills, frames,
 * separators and the menu font. The painting helpers leave their colour in the canvas's brush or
 * pen, so a caller must set its own before drawing on. The visibility lookups scan the flags of
 * SousElementsAffiches, indexed like the item's sub-items.
 */
#include "ui/skin/MenuUtilitaires.h"

#include "platform/gui/Forms.h"

namespace kz {

void TMenuUtilitaires::AccrocherDessin(TMenuItem* Item, const TMenuMeasureItemEvent& Mesure,
                                       const TMenuDrawItemEvent& Dessin) {
  if (!Item) return;
  Item->OnMeasureItem = Mesure;
  Item->OnDrawItem = Dessin;
  for (int32_t I = 0; I < Item->Count(); ++I) AccrocherDessin(Item->Items(I), Mesure, Dessin);
}

void TMenuUtilitaires::Remplir(TCanvas& Canevas, const TRect& R, TColor Couleur) {
  Canevas.Brush()->SetColor(Couleur);
  Canevas.FillRect(R);
}

void TMenuUtilitaires::Encadrer(TCanvas& Canevas, const TRect& R, TColor Couleur) {
  Canevas.Brush()->SetColor(Couleur);
  Canevas.FrameRect(R);
}

void TMenuUtilitaires::Separateur(TCanvas& Canevas, const TRect& R, bool GaucheADroite, int32_t LargeurBarre,
                                  TColor Couleur) {
  const int32_t Y = R.Top + R.Height() / 2;
  Canevas.Pen()->SetColor(Couleur);
  // For R from 0 to 200 and a bar of 24, the line runs from 28 to 198, or from 2 to 172 when right
  // to left.
  if (GaucheADroite) {
    Canevas.MoveTo(R.Left + LargeurBarre + 4, Y);
    Canevas.LineTo(R.Right - 2, Y);
  } else {
    Canevas.MoveTo(R.Left + 2, Y);
    Canevas.LineTo(R.Right - LargeurBarre - 4, Y);
  }
}

void TMenuUtilitaires::PoliceSysteme(TFont& Police) {
  // Without a screen the font keeps its face and only takes the colour.
  if (TScreen* S = Screen()) Police.Assign(*S->MenuFont());
  Police.SetColor(clMenuText);
}

int32_t TMenuUtilitaires::DernierVisible(const TMenuItem* Item) {
  const std::vector<bool> Affiches = SousElementsAffiches(Item);
  for (int32_t I = Item->Count() - 1; I >= 0; --I)
    if (Affiches[static_cast<size_t>(I)]) return I;
  // Also the answer when only the first sub-item is shown, so 0 alone does not prove that one is
  // visible.
  return 0;
}

int32_t TMenuUtilitaires::PremierVisible(const TMenuItem* Item) {
  const std::vector<bool> Affiches = SousElementsAffiches(Item);
  for (int32_t I = 0; I < Item->Count(); ++I)
    if (Affiches[static_cast<size_t>(I)]) return I;
  return 0;
}

}  // namespace kz
