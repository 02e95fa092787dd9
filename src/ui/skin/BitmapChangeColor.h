#pragma once
// The bitmap recolourer: moves the colours of a bitmap from one scheme to another.
//
// Explicit pairs (source -> target) say where known colours go; every other colour keeps its place in
// the scheme through two curves built from the pairs: the HSV value and saturation of the source are
// mapped through the curves and the hue becomes the pairs' hue (Teinte). White, black, the transparent
// colour (magenta) and, unless told otherwise, greys are never changed. Each distinct colour is
// computed once per recourer: its result joins the pairs.
#include <cstdint>
#include <map>

#include "platform/gui/Graphics.h"
#include "ui/skin/DroitesParMorceaux.h"

namespace kz {

class TBitmapChangeColor {
 public:
  bool IgnorerTransparent = true;
  uint8_t TransparentR = 255, TransparentG = 0, TransparentB = 255;
  bool IgnorerGris = true;
  // Only colours that have a pair change.
  bool SeulementConnues = false;
  // The hue (degrees) every computed colour takes; set from the pairs by PreparerCourbes while 0.
  double Teinte = 0;
  // Source HSV value (0-100) to target value, source saturation to target saturation.
  TDroitesParMorceaux CourbeValeur;
  TDroitesParMorceaux CourbeSaturation;
  // Source colour -> target colour (TColor): the explicit pairs, then every colour computed.
  std::map<uint32_t, uint32_t> Couples;

  void AjouterCouple(TColor Source, TColor Cible);
  // Builds the curves from the pairs, in increasing order of the source colour, then anchors them at
  // (0, 0) and (100, 100) where no pair fixed those ends. True when the value curve has two points.
  bool PreparerCourbes();
  // Pixel 0x00RRGGBB (the top byte is ignored); True with the new pixel (top byte 0) when it changes.
  bool ConvertirCouleur(uint32_t Pixel, uint32_t& Resultat);
  // Every pixel of the bitmap, in place (each keeps its alpha), then the bitmap's OnChange; the curves
  // are prepared first when the value curve is empty. False for an empty bitmap. What fails (memory, the
  // bitmap's own handler) raises: the skin's recolouring says why in the log (VMbsSkinData.h).
  bool Recolorer(TBitmap& Image);
};

}  // namespace kz
