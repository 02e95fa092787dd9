/*
 * Recolours pixels from a table of known colours and computes the others through two curves. Add
 * the explicit pairs before PreparerCourbes, and run that before ConvertirCouleur, because
 * computed colours join the same table. Recolorer prepares the curves only while the value curve
 * is empty, so a pair added later changes its own colour but not the curves.
 */
#include "ui/skin/BitmapChangeColor.h"

#include "ui/skin/UtilitairesCouleur.h"

namespace kz {

namespace {
using U = TUtilitairesCouleur;
}

void TBitmapChangeColor::AjouterCouple(TColor Source, TColor Cible) {
  Couples[static_cast<uint32_t>(Source)] = static_cast<uint32_t>(Cible);
}

bool TBitmapChangeColor::PreparerCourbes() {
  for (const auto& [Source, Cible] : Couples) {
    double Hs, Ss, Vs, Hc, Sc, Vc;
    U::CouleurVersTSV(static_cast<TColor>(Source), Hs, Ss, Vs);
    U::CouleurVersTSV(static_cast<TColor>(Cible), Hc, Sc, Vc);
    CourbeValeur.AjouterPoint(Vs, Vc);
    CourbeSaturation.AjouterPoint(Ss, Sc);
    // The first pair, by source colour, whose target hue is not 0 sets the hue for all computed
    // colours.
    if (Teinte == 0) Teinte = Hc;
  }
  // The anchors come last because AjouterPoint ignores an X already present: a pair taking value
  // 100 to 90 keeps its 90.
  for (TDroitesParMorceaux* Courbe : {&CourbeValeur, &CourbeSaturation}) {
    Courbe->AjouterPoint(0, 0);
    Courbe->AjouterPoint(100, 100);
  }
  return CourbeValeur.NombrePoints() >= 2;
}

bool TBitmapChangeColor::ConvertirCouleur(uint32_t Pixel, uint32_t& Resultat) {
  Pixel &= 0xFFFFFF;
  if (IgnorerTransparent && Pixel == ((uint32_t{TransparentR} << 16) | (uint32_t{TransparentG} << 8) | TransparentB))
    return false;
  if (IgnorerGris && U::EstGrisPixel(Pixel)) return false;
  const auto Couleur = static_cast<uint32_t>(U::PixelVersCouleur(Pixel));
  const auto Connue = Couples.find(Couleur);
  // White and black are refused even when a pair names them.
  if ((SeulementConnues && Connue == Couples.end()) || Couleur == 0xFFFFFF || Couleur == 0) return false;
  uint32_t Cible;
  if (Connue != Couples.end()) {
    Cible = Connue->second;
  } else {
    double H, S, V, S2, V2;
    U::CouleurVersTSV(static_cast<TColor>(Couleur), H, S, V);
    if (!CourbeValeur.Evaluer(V, V2) || !CourbeSaturation.Evaluer(S, S2)) return false;
    Cible = static_cast<uint32_t>(U::TSVVersCouleur(Teinte, S2, V2));
    Couples[Couleur] = Cible;
  }
  Resultat = U::InverserRougeBleu(Cible);
  return true;
}

bool TBitmapChangeColor::Recolorer(TBitmap& Image) {
  if (Image.Empty()) return false;
  if (CourbeValeur.NombrePoints() == 0) PreparerCourbes();
  for (uint32_t& Pixel : Image.Pixels()) {
    uint32_t Nouveau;
    if (ConvertirCouleur(Pixel, Nouveau)) Pixel = (Pixel & 0xFF000000u) | Nouveau;
  }
  Image.Changed();
  return true;
}

}  // namespace kz
