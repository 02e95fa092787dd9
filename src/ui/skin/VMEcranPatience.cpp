#include "ui/skin/VMEcranPatience.h"

#include <algorithm>

#include "platform/os/UniteSystemd.h"

namespace kz {

TSize TailleFichePatience(const TPartiesFichePatience& P) {
  const int32_t H = (P.PanneauBouton ? 45 : 0) + (P.PanneauJauge ? 44 : 0) + (P.PanneauTrace ? 300 : 0) + 51;
  const int32_t L = std::max(P.LargeurTexte + 2 * P.BordureConteneur + 10, P.PanneauTrace ? 590 : 250);
  return {L, H};
}

bool ModifierDescriptionService(const std::string& Service, const std::string& Description) {
  return ModifierDescriptionUniteSystemd(Service, Description);
}

}  // namespace kz
