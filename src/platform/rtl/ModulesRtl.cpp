#include "platform/rtl/ModulesRtl.h"

namespace kz {

void AjouterModulesRtl(TListeModules& Liste) {
  (void)Liste;  // the run-time stand-ins need no initialisation
}

}  // namespace kz
