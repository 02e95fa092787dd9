#include "platform/rtl/Modules.h"

namespace kz {

// The framework's modules, in dependency order.
void AjouterModulesFramework(TListeModules& Liste) {
  (void)Liste;
}

}  // namespace kz
