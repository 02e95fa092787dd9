#pragma once
// The PNG picture class the program names when it loads PNG resources, and the flattening of a
// picture onto a bitmap with a transparent background colour.
#include "platform/gui/Graphics.h"
#include "platform/gui/PngImage.h"

namespace kz {

class TVMPngObject : public TPNGObject {
  KZ_CLASSE(TVMPngObject, TPNGObject)
 public:
  TVMPngObject() = default;
};

// Sizes Bitmap like Graphique, fills it with Couleur, draws Graphique over it and makes Couleur its
// transparent colour; the canvas brush is left as it was.
void DessinerSurFondTransparent(const TGraphic* Graphique, TBitmap* Bitmap, TColor Couleur);

}  // namespace kz
