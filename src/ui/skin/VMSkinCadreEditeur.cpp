#include "ui/skin/VMSkinCadreEditeur.h"

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// A x B / C, 0 when C is not positive.
int32_t Proportion(int64_t A, int64_t B, int64_t C) { return C > 0 ? static_cast<int32_t>(A * B / C) : 0; }

}  // namespace

TAscenseursEditeur CalculerAscenseursEditeur(int32_t Largeur, int32_t Hauteur, int32_t HauteurPageTw,
                                             int32_t HauteurDocument, int32_t PositionX, int32_t PositionY) {
  constexpr int32_t E = EpaisseurAscenseurEditeur;
  TAscenseursEditeur A;
  A.Vertical = Hauteur < HauteurDocument;
  A.Horizontal = A.Vertical;
  A.LargeurEditeur = Largeur - (A.Vertical ? E : 0);
  A.HauteurEditeur = Hauteur - (A.Horizontal ? E : 0);
  if (A.Vertical) {
    A.HauteurBarreV = Hauteur - (A.Horizontal ? E : 0);
    A.PageV = Proportion(A.HauteurBarreV, Hauteur, HauteurDocument);
    A.MaxV = HauteurDocument + A.PageV - A.HauteurEditeur;
    A.PetitPasV = A.PageV;
    A.GrandPasV = HauteurPageTw;
    A.PositionV = PositionY;
  }
  if (A.Horizontal) {
    A.LargeurBarreH = Largeur - (A.Vertical ? E : 0);
    A.MaxH = Largeur;
    A.PageH = Proportion(A.LargeurBarreH, Largeur, A.LargeurEditeur);
    A.PositionH = PositionX;
  }
  return A;
}

}  // namespace kz
