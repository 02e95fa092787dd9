/*
 * Flattens a picture onto a bitmap: the colour is laid down first, so the places the picture
 * leaves undrawn keep it and then count as transparent.
 */
#include "ui/controls/VMPNGImage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMPngObject)

void DessinerSurFondTransparent(const TGraphic* Graphique, TBitmap* Bitmap, TColor Couleur) {
  if (!Graphique || !Bitmap) return;
  Bitmap->SetSize(Graphique->Width(), Graphique->Height());
  TBrush& Pinceau = *Bitmap->Canvas()->Brush();
  const TColor AncienneCouleur = Pinceau.Color();
  const TBrushStyle AncienStyle = Pinceau.Style();
  Pinceau.SetStyle(bsSolid);
  Pinceau.SetColor(Couleur);
  Bitmap->Canvas()->FillRect(Rect(0, 0, Bitmap->Width(), Bitmap->Height()));
  Bitmap->Canvas()->StretchDraw(Rect(0, 0, Graphique->Width(), Graphique->Height()), Graphique);
  Bitmap->SetTransparent(true);
  // Transparency goes by colour, so a pixel of the picture that equals Couleur becomes transparent
  // too.
  Bitmap->SetTransparentColor(Couleur);
  Pinceau.SetColor(AncienneCouleur);
  Pinceau.SetStyle(AncienStyle);
}

}  // namespace kz
