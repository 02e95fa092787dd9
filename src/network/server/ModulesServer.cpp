#include "network/server/ModulesServer.h"

namespace kz {

// The server layer's modules, in dependency order.
void AjouterModulesServer(TListeModules& Liste) { (void)Liste; }

}  // namespace kz
