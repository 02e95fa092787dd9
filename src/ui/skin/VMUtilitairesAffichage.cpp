/*
 * Measures text and paints the backgrounds, gradients, hatching and captions that skinned controls
 * share. The functions are static and keep nothing between calls. Canvas settings changed on the
 * way, such as the brush colour or background mode, are put back before returning.
 */
#include "ui/skin/VMUtilitairesAffichage.h"

#include <cmath>
#include <vector>

#include "platform/gui/DrawText.h"

namespace kz {

int32_t TVMRetaillageObjet::LargeurTexte(const TFont& Police, const std::string& Texte) {
  TCanvas C;
  C.Font()->Assign(Police);
  return C.TextWidth(Texte);
}

void TVMDessinerObjet::DessinerFondParent(TCanvas& Canevas, TControl* Controle, bool AvecPaint) {
  if (Controle && Controle->Parent()) PeindreParentSous(Controle, Canevas, AvecPaint);
}

void TVMDessinerObjet::Degrade(TCanvas& Canevas, const TRect& R, std::span<const TColor> Couleurs, bool Horizontal) {
  // A gradient needs two colours to make one stretch; this also keeps N, the divisor below, from
  // being zero.
  if (Couleurs.size() < 2 || R.Vide()) return;
  const auto N = static_cast<int32_t>(Couleurs.size() - 1);
  const int32_t L = R.Width(), H = R.Height();
  std::vector<TTriVertex> Sommets;
  std::vector<TGradientRect> Mailles;
  for (int32_t I = 0; I <= N; ++I) {
    const uint32_t C = ColorToRGB(Couleurs[static_cast<size_t>(I)]);
    TTriVertex V;
    const auto Long = static_cast<int32_t>(std::lround(static_cast<double>(Horizontal ? L : H) * I / N));
    // The vertices zigzag between the two long sides, so each neighbouring pair forms opposite
    // corners of one rectangle. Three colours across 100 by 20 pixels give (0,0), (50,20),
    // (100,0): two meshes meeting at 50.
    const int32_t Travers = (I % 2) ? (Horizontal ? H : L) : 0;
    V.X = R.Left + (Horizontal ? Long : Travers);
    V.Y = R.Top + (Horizontal ? Travers : Long);
    // The gradient fill takes 16-bit channels, so each 8-bit value goes in the high byte: 0xFF
    // becomes 0xFF00.
    V.Red = static_cast<uint16_t>((C & 0xFF) << 8);
    V.Green = static_cast<uint16_t>(((C >> 8) & 0xFF) << 8);
    V.Blue = static_cast<uint16_t>(((C >> 16) & 0xFF) << 8);
    Sommets.push_back(V);
    if (I > 0) Mailles.push_back({static_cast<uint32_t>(I - 1), static_cast<uint32_t>(I)});
  }
  GradientFill(Canevas, Sommets, Mailles, Horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void TVMDessinerObjet::Trame(TBitmap& Image, const TRect& R, TColor Couleur, int32_t Vide, int32_t Plein) {
  TCanvas& C = *Image.Canvas();
  const TColor Avant = C.Brush()->Color();
  C.Brush()->SetColor(Couleur);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    int32_t X = R.Left;
    // The first run grows by one pixel per row, which slants the pattern. With Plein 1 and Vide 1,
    // row 0 fills pixels 0, 2, 4 and row 1 fills 1, 3, 5.
    int32_t Run = Plein + 1 > 0 ? (Y - R.Top + 1) % (Plein + 1) : 0;
    while (X < R.Right) {
      if (Run > 0) C.FillRect(Rect(X, Y, std::min(X + Run, R.Right), Y + 1));
      X += Run + Vide;
      Run = Plein;
      // With both lengths at zero X would stop advancing and the loop would not end.
      if (Plein <= 0 && Vide <= 0) break;
    }
  }
  C.Brush()->SetColor(Avant);
}

void TVMEcrireTexte::Ecrire(TCanvas& Canevas, TRect R, uint32_t Format, const std::string& Texte) {
  const int32_t Mode = Canevas.SetBkMode(TRANSPARENT);
  if ((Format & DT_CENTER) && Canevas.TextWidth(Texte) > R.Width() + 1 - 4) {
    InflateRect(R, -3, 0);
    // Without DT_CENTER the text falls back to left alignment, since DT_LEFT is zero. R is a copy,
    // so the inset stays local.
    Format &= ~DT_CENTER;
  }
  if (!(Format & DT_WORDBREAK)) Format |= DT_SINGLELINE;
  DrawText(Canevas, Texte, R, Format | DT_NOPREFIX);
  Canevas.SetBkMode(Mode);
}

}  // namespace kz
