#include "platform/rtl/Modules.h"

namespace kz {

void AjouterModulesOs(TListeModules& Liste) { (void)Liste; }

}  // namespace kz
