#pragma once
// For the tests of actions: an image list of one Largeur x Hauteur picture, transparent but for a red
// square Carre.
#include "platform/gui/ImgList.h"

namespace kz {

inline TPtr<TImageList> ListeUneImage(int32_t Largeur, int32_t Hauteur, const TRect& Carre) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(Largeur, Hauteur);
  B->Canvas()->Brush()->SetColor(clOlive);
  B->Canvas()->FillRect(Rect(0, 0, Largeur, Hauteur));
  B->Canvas()->Brush()->SetColor(clRed);
  B->Canvas()->FillRect(Carre);
  TPtr<TImageList> L(Create<TImageList>(Largeur, Hauteur));
  L->AddMasked(B.get(), clOlive);
  return L;
}

}  // namespace kz
