#pragma once
// Colour conversions of the skinned controls (TUtilitairesCouleur) and the pair of colours a control
// shows enabled and disabled (TVMCouleurActive).
//
// Hue H in degrees, saturation S, lightness L and value V in percent, all as doubles. Components are
// taken as fractions of 255; every result in degrees or percent is rounded to the nearest integer
// (halves to even) and every byte made from a fraction is the fraction × 255 rounded the same way
// (the fraction kept within 0 to 1).
//
// A 32-bit pixel is 0x00RRGGBB (a TBitmap's pixel block, its top byte left aside); a TColor is
// 0x00BBGGRR.
#include <cstdint>

#include "platform/gui/Graphics.h"

namespace kz {

class TWinControl;

// The contrast a text needs to be read on its background (TUtilitairesCouleur::RapportContraste).
constexpr double ContrasteTexteMinimum = 4.5;

class TUtilitairesCouleur {
 public:
  // R + G * 256 + B * 65536, each byte masked to 8 bits.
  static TColor RVB(int32_t R, int32_t G, int32_t B);
  // Swaps the low and third bytes and clears the top one: TColor to pixel and back.
  static uint32_t InverserRougeBleu(uint32_t Valeur);
  static TColor PixelVersCouleur(uint32_t Pixel);
  static void CouleurVersTSL(TColor Couleur, double& H, double& S, double& L);
  static TColor TSLVersCouleur(double H, double S, double L);
  static void CouleurVersTSV(TColor Couleur, double& H, double& S, double& V);
  static TColor TSVVersCouleur(double H, double S, double V);
  static bool EstGrisPixel(uint32_t Pixel);
  static bool EstGris(TColor Couleur);
  // The three colour bytes equal pairwise; the top byte is ignored.
  static bool MemeCouleur(uint32_t A, uint32_t B);
  // The most frequent colour of the bitmap; among equally frequent colours, the one that reached that
  // count first, the pixels being read top row first, each row left to right. clNone for an empty
  // bitmap.
  static TColor CouleurDominante(TBitmap& Image);
  // How far apart two colours are for a reader: (L1 + 0.05) / (L2 + 0.05), L1 the lighter one's
  // relative luminance (sRGB components made linear, weighted 0.2126, 0.7152, 0.0722), from 1 (the
  // same) to 21 (black and white). Text wants 4.5 at least. System colours count as what they show.
  static double RapportContraste(TColor A, TColor B);
  // Texte when it stands out from Fond by RapportMinimum; otherwise Texte darkened (or lightened,
  // towards whichever of black and white stands out more from Fond) by the smallest step of 1/64
  // that reaches it, black or white at worst.
  static TColor CouleurLisible(TColor Texte, TColor Fond, double RapportMinimum);
};

// Two colours of a control, for its enabled and disabled looks; a change invalidates the control.
class TVMCouleurActive {
 public:
  explicit TVMCouleurActive(TWinControl* Controle);
  TVMCouleurActive(const TVMCouleurActive&) = delete;
  TVMCouleurActive& operator=(const TVMCouleurActive&) = delete;

  TWinControl* Controle() const { return FControle; }
  TColor CouleurActive() const { return FCouleurActive; }
  void SetCouleurActive(TColor Valeur);
  TColor CouleurInactive() const { return FCouleurInactive; }
  void SetCouleurInactive(TColor Valeur);
  TColor Couleur(bool Actif) const { return Actif ? FCouleurActive : FCouleurInactive; }
  void SetCouleur(bool Actif, TColor Valeur);

 private:
  void Invalider();
  TWinControl* FControle;  // not owned; may be null
  TColor FCouleurActive = clBlack;
  TColor FCouleurInactive;
};

}  // namespace kz
