#include "ui/skin/VMFichePatience.h"

#include <algorithm>

namespace kz {

bool TProgressionPatience::Actualiser(bool Force, int64_t Maintenant) {
  if (!Force && AOptionPatience(Options, VMPOActualisationSurTimer) && FDejaActualise &&
      Maintenant - FDerniereActualisation < DelaiActualisation)
    return false;
  FDejaActualise = true;
  FDerniereActualisation = Maintenant;
  return true;
}

bool TProgressionPatience::SetValeur(uint32_t V, int64_t Maintenant) {
  Valeur = V;
  return Actualiser(false, Maintenant);
}

bool TProgressionPatience::SetValeurMin(uint32_t V, int64_t Maintenant) {
  ValeurMin = V;
  if (!AOptionPatience(Options, VMPODecroissant)) Valeur = V;
  return Actualiser(true, Maintenant);
}

bool TProgressionPatience::SetValeurMax(uint32_t V, int64_t Maintenant) {
  ValeurMax = V;
  if (AOptionPatience(Options, VMPODecroissant)) Valeur = V;
  return Actualiser(true, Maintenant);
}

bool TProgressionPatience::Progresser(uint32_t Pas, int64_t Maintenant) {
  if (AOptionPatience(Options, VMPODecroissant))
    Valeur -= std::min(Valeur, Pas);
  else
    Valeur = Pas > UINT32_MAX - Valeur ? UINT32_MAX : Valeur + Pas;
  Valeur = std::clamp(Valeur, ValeurMin, std::max(ValeurMin, ValeurMax));
  return Actualiser(false, Maintenant);
}

std::string TProgressionPatience::TexteProgression() const {
  if (AOptionPatience(Options, VMPOAfficherRestant) && !AOptionPatience(Options, VMPODecroissant))
    return std::to_string(ValeurMax >= Valeur ? ValeurMax - Valeur : 0);
  return std::to_string(Valeur);
}

TSize TaillePatience(const TPartiesPatience& P) {
  int32_t S = P.Texte.cy;
  if (P.InfoVisible) S += P.Info.cy + 4;
  if (P.HauteurJaugeInfinie > 0) S += P.HauteurJaugeInfinie + 4;
  if (P.HauteurJauge > 0) S += P.HauteurJauge + 4;
  const int32_t R = std::max(P.Patienter.cy, P.BoutonVisible ? P.Bouton.cy : 0);
  const int32_t C = std::max({P.InfoVisible ? P.Info.cx : 0, P.Texte.cx,
                              (P.BoutonVisible ? P.Bouton.cx + 4 : 0) + P.Patienter.cx});
  return {R + S + C + 8, R + S + 4};
}

TDispositionPatience DisposerPatience(const TPartiesPatience& P, TSize Client) {
  TDispositionPatience D;
  D.Logo = Bounds(0, 0, Client.cy, Client.cy);
  const int32_t X = Client.cy + 4;
  const int32_t Largeur = std::max(0, Client.cx - X);
  D.Texte = Bounds(X, 0, P.Texte.cx, P.Texte.cy);
  int32_t Y = P.Texte.cy + 4;
  if (P.InfoVisible) {
    D.Info = Bounds(X, Y, P.Info.cx, P.Info.cy);
    Y += P.Info.cy + 4;
  }
  if (P.HauteurJaugeInfinie > 0) {
    D.JaugeInfinie = Bounds(X, Y, Largeur, P.HauteurJaugeInfinie);
    Y += P.HauteurJaugeInfinie + 4;
  }
  if (P.HauteurJauge > 0) {
    D.Jauge = Bounds(X, Y, Largeur, P.HauteurJauge);
    Y += P.HauteurJauge + 4;
  }
  D.Patienter = Bounds(X, Y, P.Patienter.cx, P.Patienter.cy);
  if (P.BoutonVisible) D.Bouton = Bounds(X + P.Patienter.cx + 4, Y, P.Bouton.cx, P.Bouton.cy);
  return D;
}

}  // namespace kz
