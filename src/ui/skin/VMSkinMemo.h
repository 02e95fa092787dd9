#pragma once
// The skinned memo's rule for the external scroll bar it drives.
#include <cstdint>

namespace kz {

// The range the memo gives its scroll bar.
struct TAscenseurMemo {
  bool Visible = false;
  int32_t Min = 0, Max = 0, Page = 0, Position = 0;
  friend bool operator==(const TAscenseurMemo&, const TAscenseurMemo&) = default;
};
// P lines fit in the client height (HauteurClient div the height of a line, 1 when that height is 0):
// with fewer than NbLignes, the bar shows from 0 to NbLignes, a page of P + 1 and the first visible
// line as its position; otherwise it is hidden with an empty range.
TAscenseurMemo CalculerAscenseurMemo(int32_t HauteurClient, int32_t HauteurLigne, int32_t NbLignes,
                                     int32_t PremiereVisible);

}  // namespace kz
