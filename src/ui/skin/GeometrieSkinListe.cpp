/*
 * Computes in pixels where the skinned list's parts go and how its scroll bars map to cells.
 * PlageBarre builds the range that CelluleDepuisPositionBarre and PositionMessageBarre then take.
 * PositionBarre goes from cell to position and CelluleDepuisPositionBarre from position to cell,
 * so both need the same extents, Fixes and Ligne as the range. The functions keep no state between
 * calls.
 */
#include "ui/skin/GeometrieSkinListe.h"

#include <algorithm>

namespace kz {

TDispositionSkinListe DisposerSkinListe(int32_t Largeur, int32_t Hauteur, bool Vertical, bool Horizontal, bool Tri) {
  const int32_t V = Vertical ? 1 : 0, H = Horizontal ? 1 : 0;
  const int32_t S = Tri ? HauteurBandeTri : 0, s = Tri ? 1 : 0;
  const int32_t E = EpaisseurPanneauLateral;
  const auto Boite = [](int32_t X, int32_t Y, int32_t W, int32_t Ht) {
    return Bounds(X, Y, std::max(0, W), std::max(0, Ht));
  };
  TDispositionSkinListe D;
  D.BandeTri = Boite(1, 1, Largeur - 2, S);
  D.PanneauVertical = Boite(Largeur - E * V, S + s, E * V, Hauteur - E * H - s * (S + 1));
  D.PanneauHorizontal = Boite(0, Hauteur - E * H, Largeur - E * V, E * H);
  const int32_t b = Hauteur - s - S - 1;
  // At 200 x 100 with everything shown, the list gets left 1, top 15, width 182 and height 68, so
  // it ends at 183 and 83, just where the side panels begin.
  D.Liste = Boite(1, s + S + 1, Vertical ? Largeur - 18 : Largeur - 2, Horizontal ? b - 17 : b - 1);
  return D;
}

namespace {
int32_t Etendue(std::span<const int32_t> Etendues, int32_t I) {
  return I >= 0 && static_cast<size_t>(I) < Etendues.size() ? Etendues[static_cast<size_t>(I)] : 0;
}
}  // namespace

TPlageBarre PlageBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Taille) {
  const auto N = static_cast<int32_t>(Etendues.size());
  int32_t Somme = 0;
  for (int32_t I = std::max(0, Fixes); I < N; ++I) Somme += Etendue(Etendues, I) + (I < N - 1 ? Ligne : 0);
  int32_t Fixe = 0;
  for (int32_t I = 0; I < std::min(Fixes, N); ++I) Fixe += Etendue(Etendues, I) + Ligne;
  TPlageBarre P;
  // The floor of 1 keeps the clamp's bounds in order when nothing scrolls. Extents 50, 60, 70 with
  // Fixes 1, Ligne 1 and Taille 120 give Max 131 and Page 120 - 51 = 69.
  P.Max = std::max(1, Somme);
  P.Page = std::clamp(std::max(0, Taille - Fixe), 1, P.Max);
  P.Actif = P.Max - P.Min >= P.Page;
  return P;
}

int32_t PositionBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Premier) {
  int32_t P = 1;
  for (int32_t I = std::max(0, Fixes); I < Premier; ++I) P += Etendue(Etendues, I) + Ligne;
  return P;
}

int32_t CelluleDepuisPositionBarre(std::span<const int32_t> Etendues, int32_t Fixes, int32_t Ligne, int32_t Position,
                                   const TPlageBarre& Plage) {
  const auto N = static_cast<int32_t>(Etendues.size());
  const int32_t Premier = std::max(0, Fixes);
  if (Premier >= N) return Premier;
  int32_t Somme = 1, Cellule = N - 1;
  for (int32_t I = Premier; I < N; ++I) {
    Somme += Etendue(Etendues, I) + Ligne;
    if (Somme >= Position) {
      Cellule = I;
      break;
    }
  }
  // With that same range, position 62 gives cell 1, and 63, the last, gives cell 2, held there by
  // N - 1.
  if (Position >= Plage.Max - Plage.Page + 1) Cellule = std::min(Cellule + 1, N - 1);
  return Cellule;
}

int32_t PositionMessageBarre(uint16_t Code, int32_t Position, const TPlageBarre& Plage) {
  if (Plage.Page >= Plage.Max) return -1;
  // At the end only the moves back (a line or a page up) are sent.
  if (Code != 0 && Code != 2 && Position + Plage.Page - 1 >= Plage.Max) return -1;
  // Positions start at 1, so the last one (63 for Max 131, Page 69) would scale past 32767 without
  // the cap. The first test above also rules out a zero divisor.
  return std::min(32767, MulDiv(Position, 32767, Plage.Max - Plage.Page));
}

int32_t LargeurTotaleColonnes(std::span<const int32_t> Largeurs, int32_t Ligne, bool PanneauVertical,
                              bool BordureSimple) {
  const auto N = static_cast<int32_t>(Largeurs.size());
  int32_t L = 1;
  for (int32_t I = 0; I < N; ++I) L += Largeurs[static_cast<size_t>(I)] + (I < N - 1 ? Ligne : 0);
  L += PanneauVertical ? EpaisseurPanneauLateral : 1;
  if (BordureSimple) L += 4;
  return L;
}

}  // namespace kz
