#pragma once
// The mail layer's module list (docs/design.md, "Module initialisation"): a program or test that sends
// mail appends it after the lists of the layers below.
#include "platform/rtl/Modules.h"

namespace kz {

void AjouterModulesMail(TListeModules& Liste);

}  // namespace kz
