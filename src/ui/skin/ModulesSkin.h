#pragma once
// The skinned components' module list (platform/rtl/Modules.h), for main, the tests and the tools.
#include "platform/rtl/Modules.h"

namespace kz {

void AjouterModulesSkin(TListeModules& Liste);

}  // namespace kz
