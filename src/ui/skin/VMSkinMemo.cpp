#include "ui/skin/VMSkinMemo.h"

namespace kz {

TAscenseurMemo CalculerAscenseurMemo(int32_t HauteurClient, int32_t HauteurLigne, int32_t NbLignes,
                                     int32_t PremiereVisible) {
  const int32_t P = HauteurLigne > 0 ? HauteurClient / HauteurLigne : 1;
  TAscenseurMemo A;
  if (P < NbLignes) {
    A.Visible = true;
    A.Max = NbLignes;
    A.Page = P + 1;
    A.Position = PremiereVisible;
  }
  return A;
}

}  // namespace kz
