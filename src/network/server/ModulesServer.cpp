#include "platform/rtl/Modules.h"

namespace kz {

// The server layer's modules, in dependency order. None registers anything yet; they announce
// themselves as every module does.
void AjouterModulesServer(TListeModules& Liste) {
  Liste.push_back({"BlackListageClientServeur",
                   [] { MessageDebug("Initialisation du module BlackListageClientServeur."); },
                   [] { MessageDebug("Finalisation du module BlackListageClientServeur."); }});
}

}  // namespace kz
