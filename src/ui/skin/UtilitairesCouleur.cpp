/*
 * Converts colours between bytes, hue-based models and pixels, finds a bitmap's commonest colour
 * and adjusts a text colour for contrast. The conversions split a colour with Composantes, share
 * Teinte for the hue and come back through Octet and RVB. The contrast functions take another
 * path: they resolve system colours first, then compare linear luminances. TVMCouleurActive stands
 * apart, holding two colours and invalidating its control at each setting.
 */
#include "ui/skin/UtilitairesCouleur.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/gui/Controls.h"
#include "platform/rtl/Format.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

namespace {

double Arrondi(double X) { return static_cast<double>(DelphiRound(X)); }

// The clamp comes before the bytes are packed: a lightness of 120 without saturation gives 255,
// where 306 masked by RVB would wrap to 50.
int32_t Octet(double Fraction) { return static_cast<int32_t>(DelphiRound(std::clamp(Fraction, 0.0, 1.0) * 255.0)); }

struct TComposantes {
  double R, G, B;
};

// Takes the bytes as they stand, red lowest; a system colour must be resolved before it gets here.
TComposantes Composantes(TColor Couleur) {
  const auto C = static_cast<uint32_t>(Couleur);
  return {(C & 0xFF) / 255.0, ((C >> 8) & 0xFF) / 255.0, ((C >> 16) & 0xFF) / 255.0};
}

// The hue as a fraction of a turn, shared by both conversions.
double Teinte(const TComposantes& C, double Max, double Delta) {
  // Delta must not be zero, so both callers skip greys. Magenta (1, 0, 1) gives Db - Dg = 1/2 -
  // 2/3 = -1/6, brought back to 5/6 below, which is 300 degrees.
  const double Dr = ((Max - C.R) / 6 + Delta / 2) / Delta;
  const double Dg = ((Max - C.G) / 6 + Delta / 2) / Delta;
  const double Db = ((Max - C.B) / 6 + Delta / 2) / Delta;
  double H;
  if (C.R == Max)
    H = Db - Dg;
  else if (C.G == Max)
    H = 1.0 / 3 + Dr - Db;
  else
    H = 2.0 / 3 + Dg - Dr;
  if (H < 0) H += 1;
  if (H > 1) H -= 1;
  return H;
}

// One component, read off a curve that rises from M1 over the first sixth of a turn, stays at M2
// until the half, falls until two thirds and then stays at M1. The callers shift H by a third
// either way, hence the wrap.
double ComposanteTSL(double M1, double M2, double H) {
  if (H < 0) H += 1;
  if (H > 1) H -= 1;
  if (6 * H < 1) return M1 + (M2 - M1) * 6 * H;
  if (2 * H < 1) return M2;
  if (3 * H < 2) return M1 + (M2 - M1) * (2.0 / 3 - H) * 6;
  return M1;
}

}  // namespace

TColor TUtilitairesCouleur::RVB(int32_t R, int32_t G, int32_t B) {
  return static_cast<TColor>((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}

uint32_t TUtilitairesCouleur::InverserRougeBleu(uint32_t Valeur) {
  return ((Valeur & 0xFF) << 16) | (Valeur & 0xFF00) | ((Valeur >> 16) & 0xFF);
}

TColor TUtilitairesCouleur::PixelVersCouleur(uint32_t Pixel) { return static_cast<TColor>(InverserRougeBleu(Pixel)); }

void TUtilitairesCouleur::CouleurVersTSL(TColor Couleur, double& H, double& S, double& L) {
  const TComposantes C = Composantes(Couleur);
  const double Max = std::max({C.R, C.G, C.B}), Min = std::min({C.R, C.G, C.B}), Delta = Max - Min;
  const double Lum = (Max + Min) / 2;
  double Teint = 0, Sat = 0;
  if (Delta != 0) {
    // Neither divisor can be zero: black and white have a Delta of zero and do not reach this
    // line.
    Sat = Lum < 0.5 ? Delta / (Max + Min) : Delta / (2 - Max - Min);
    Teint = Teinte(C, Max, Delta);
  }
  H = Arrondi(Teint * 360);
  S = Arrondi(Sat * 100);
  L = Arrondi(Lum * 100);
}

TColor TUtilitairesCouleur::TSLVersCouleur(double H, double S, double L) {
  const double Sat = S / 100, Lum = L / 100, Teint = H / 360;
  if (Sat == 0) return RVB(Octet(Lum), Octet(Lum), Octet(Lum));
  // M1 and M2 are the smallest and largest components, with Lum halfway between. H 120, S 100, L
  // 50 gives M2 = 1 and M1 = 0, hence pure green.
  const double M2 = Lum < 0.5 ? Lum * (1 + Sat) : (Lum + Sat) - Lum * Sat;
  const double M1 = 2 * Lum - M2;
  return RVB(Octet(ComposanteTSL(M1, M2, Teint + 1.0 / 3)), Octet(ComposanteTSL(M1, M2, Teint)),
             Octet(ComposanteTSL(M1, M2, Teint - 1.0 / 3)));
}

void TUtilitairesCouleur::CouleurVersTSV(TColor Couleur, double& H, double& S, double& V) {
  const TComposantes C = Composantes(Couleur);
  const double Max = std::max({C.R, C.G, C.B}), Min = std::min({C.R, C.G, C.B}), Delta = Max - Min;
  double Teint = 0, Sat = 0;
  if (Delta != 0) {
    Sat = Delta / Max;
    Teint = Teinte(C, Max, Delta);
  }
  H = Arrondi(Teint * 360);
  S = Arrondi(Sat * 100);
  V = Arrondi(Max * 100);
}

TColor TUtilitairesCouleur::TSVVersCouleur(double H, double S, double V) {
  const double Sat = S / 100, Val = V / 100;
  if (Sat == 0) return RVB(Octet(Val), Octet(Val), Octet(Val));
  double Hs = H / 60;
  // 360 is the same hue as 0; left at 6, it would fall into the last case with F = 0 and turn red
  // into magenta.
  if (H == 360) Hs = 0;
  const double I = std::floor(Hs), F = Hs - I;
  const double P = Val * (1 - Sat), Q = Val * (1 - Sat * F), T = Val * (1 - Sat * (1 - F));
  double R, G, B;
  switch (static_cast<int>(I)) {
    case 0:
      R = Val, G = T, B = P;
      break;
    case 1:
      R = Q, G = Val, B = P;
      break;
    case 2:
      R = P, G = Val, B = T;
      break;
    case 3:
      R = P, G = Q, B = Val;
      break;
    case 4:
      R = T, G = P, B = Val;
      break;
    default:
      R = Val, G = P, B = Q;
      break;
  }
  return RVB(Octet(R), Octet(G), Octet(B));
}

bool TUtilitairesCouleur::EstGrisPixel(uint32_t Pixel) {
  return (Pixel & 0xFF) == ((Pixel >> 8) & 0xFF) && (Pixel & 0xFF) == ((Pixel >> 16) & 0xFF);
}

bool TUtilitairesCouleur::EstGris(TColor Couleur) { return EstGrisPixel(static_cast<uint32_t>(Couleur)); }

bool TUtilitairesCouleur::MemeCouleur(uint32_t A, uint32_t B) { return (A & 0xFFFFFF) == (B & 0xFFFFFF); }

TColor TUtilitairesCouleur::CouleurDominante(TBitmap& Image) {
  std::unordered_map<uint32_t, uint32_t> Nombres;
  uint32_t Meilleure = 0, Maximum = 0;
  for (const uint32_t Pixel : Image.Pixels()) {
    const uint32_t C = Pixel & 0xFFFFFF;
    const uint32_t N = ++Nombres[C];
    // Strictly more: among equals, the first to reach the count stays.
    if (N > Maximum) {
      Maximum = N;
      Meilleure = C;
    }
  }
  // A zero count, not a zero colour, marks the empty bitmap, since black is 0 as well.
  return Maximum == 0 ? clNone : PixelVersCouleur(Meilleure);
}

// ---------------------------------------------------------------------------------------------------

TVMCouleurActive::TVMCouleurActive(TWinControl* Controle)
    : FControle(Controle), FCouleurInactive(JeuCouleursDefaut().Couleur4) {}

void TVMCouleurActive::Invalider() {
  if (FControle) FControle->Invalidate();
}

void TVMCouleurActive::SetCouleurActive(TColor Valeur) {
  FCouleurActive = Valeur;
  Invalider();
}

void TVMCouleurActive::SetCouleurInactive(TColor Valeur) {
  FCouleurInactive = Valeur;
  Invalider();
}

void TVMCouleurActive::SetCouleur(bool Actif, TColor Valeur) {
  (Actif ? FCouleurActive : FCouleurInactive) = Valeur;
  Invalider();
}

namespace {

double LuminanceRelative(TColor Couleur) {
  // Resolved first, since a system colour's own bytes are not its components.
  const uint32_t C = ColorToRGB(Couleur);
  const auto Lineaire = [](uint32_t Octet) {
    const double V = static_cast<double>(Octet & 0xFF) / 255.0;
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Lineaire(C) + 0.7152 * Lineaire(C >> 8) + 0.0722 * Lineaire(C >> 16);
}

}  // namespace

double TUtilitairesCouleur::RapportContraste(TColor A, TColor B) {
  const double La = LuminanceRelative(A), Lb = LuminanceRelative(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TColor TUtilitairesCouleur::CouleurLisible(TColor Texte, TColor Fond, double RapportMinimum) {
  if (RapportContraste(Texte, Fond) >= RapportMinimum) return Texte;
  const uint32_t C = ColorToRGB(Texte);
  // The target is whichever end contrasts more with Fond, black on a tie; it is also the answer
  // when no step reaches the minimum.
  const int32_t Cible = RapportContraste(clBlack, Fond) >= RapportContraste(clWhite, Fond) ? 0 : 255;
  TColor Resultat = Cible ? clWhite : clBlack;
  for (int32_t Pas = 1; Pas <= 64; ++Pas) {
    const auto Vers = [&](uint32_t Octet) {
      const int32_t V = static_cast<int32_t>(Octet & 0xFF);
      // The division truncates towards the start value, and step 64 lands exactly on Cible: 200
      // going to 0 gives 150 at step 16.
      return V + (Cible - V) * Pas / 64;
    };
    const TColor Essai = RVB(Vers(C), Vers(C >> 8), Vers(C >> 16));
    if (RapportContraste(Essai, Fond) >= RapportMinimum) {
      Resultat = Essai;
      break;
    }
  }
  return Resultat;
}

}  // namespace kz
