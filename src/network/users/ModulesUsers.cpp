#include "platform/rtl/Modules.h"

namespace kz {

// The user layer's modules, in dependency order. None registers anything yet; they announce
// themselves as every module does.
void AjouterModulesUsers(TListeModules& Liste) {
  Liste.push_back({"ConversionChaine", [] { MessageDebug("Initialisation du module ConversionChaine."); },
                   [] { MessageDebug("Finalisation du module ConversionChaine."); }});
  Liste.push_back({"ParametreSecuriteClientServeur",
                   [] { MessageDebug("Initialisation du module ParametreSecuriteClientServeur."); },
                   [] { MessageDebug("Finalisation du module ParametreSecuriteClientServeur."); }});
}

}  // namespace kz
