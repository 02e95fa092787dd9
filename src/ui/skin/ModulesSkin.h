#pragma once
// The skinned components layer's module list (docs/design.md, "Module initialisation"): main, the test
// mains, the benchmark and the fuzz targets append it after the lists of the layers below.
#include "platform/rtl/Modules.h"

namespace kz {

void AjouterModulesSkin(TListeModules& Liste);

}  // namespace kz
