/*
 * Leaves the module list unchanged; the cast only avoids an unused-parameter warning.
 */
#include "platform/os/ModulesOs.h"

namespace kz {

void AjouterModulesOs(TListeModules& Liste) { (void)Liste; }

}  // namespace kz
