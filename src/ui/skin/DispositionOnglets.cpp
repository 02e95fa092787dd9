/*
 * Computes tab widths, tab positions and hover decisions from plain values, without touching a
 * control. DisposerOnglets first picks a mode by total width, then places the tabs with that
 * mode's widths. TicSurvol changes nothing but Compteur in the caller's state, so resetting it and
 * recording a menu's closing are left to the caller.
 */
#include "ui/skin/DispositionOnglets.h"

#include <algorithm>

namespace kz {

int32_t LargeurOnglet(int32_t LargeurTexte, int32_t MargeTexte, int32_t Rayon) {
  return std::max(40, LargeurTexte + MargeTexte + Rayon);
}

int32_t LargeurOngletAvecAffichages(int32_t LargeurBase, int32_t MargeTexte, int32_t Rayon, int32_t NbAffichages,
                                    bool CourantActif) {
  const int32_t N = std::max(0, NbAffichages);
  // A base of 100 with 3 displays gives 100 + 54 + 40 = 194.
  if (CourantActif) return LargeurBase + 18 * N + (N > 0 ? 10 * N + 10 : 0);
  return std::max(LargeurBase, Rayon + 2 * MargeTexte + 7 * N - 2);
}

TDispositionOnglets DisposerOnglets(const std::vector<int32_t> (&Largeurs)[2], int32_t LargeurControle,
                                    int32_t Chevauchement, bool Droite) {
  TDispositionOnglets D;
  D.Mode = 1;
  for (int32_t Mode = 0; Mode < 2; ++Mode) {
    const std::vector<int32_t>& L = Largeurs[Mode];
    // Widths 100 and 80 overlapping by 10 total 8 + 100 + 70 = 178, which fits a control of 179
    // but not one of 178.
    int32_t Total = 8;
    for (size_t I = 0; I < L.size(); ++I) Total += L[I] - (I > 0 ? Chevauchement : 0);
    if (Total < LargeurControle) {
      D.Mode = Mode;
      break;
    }
  }
  const std::vector<int32_t>& L = Largeurs[D.Mode];
  D.Gauches.assign(L.size(), 0);
  if (Droite) {
    int32_t X = LargeurControle - 8;
    for (size_t I = 0; I < L.size(); ++I) {
      D.Gauches[I] = X - L[I];
      X = D.Gauches[I] + Chevauchement;
    }
  } else {
    int32_t X = 8;
    // Walks the list backwards: with those widths, tab 1 goes to 8 and tab 0 to 8 + 80 - 10 = 78.
    for (size_t I = L.size(); I-- > 0;) {
      D.Gauches[I] = X;
      X += L[I] - Chevauchement;
    }
  }
  return D;
}

TActionSurvol TicSurvol(TEtatSurvol& Etat, const TConstatSurvol& C, int32_t Intervalle, int32_t Delai) {
  if (!C.Onglet) return asArreter;
  if (C.Presse) return asAucune;
  if (C.MenuVisible) {
    if (C.FenetreEstControle && C.CurseurSurOnglet) return asAucune;
    return C.FenetreEstMenu ? asAucune : asFermerMenu;
  }
  if (!C.CurseurSurOnglet) return asQuitter;
  if (Etat.MenuDejaFerme && C.Maintenant - Etat.DerniereFermeture < Delai) return asOuvrirMenu;
  // With ticks of 100 and a delay of 250, the count goes 100, 200, 300 and the third tick opens
  // the menu. Until the count is reset, later hovering ticks give the same answer.
  if (Etat.Compteur < Delai) Etat.Compteur += Intervalle;
  return Etat.Compteur >= Delai ? asOuvrirMenu : asAucune;
}

}  // namespace kz
