#include "framework/GestionnaireNomsDeClasse.h"
#include "network/transport/VMIPEndPoint.h"
#include "platform/rtl/Modules.h"

namespace kz {

// The transport's modules, in dependency order.
void AjouterModulesTransport(TListeModules& Liste) {
  Liste.push_back({"VMIPEndPoint",
                   [] {
                     MessageDebug("Initialisation du module VMIPEndPoint.");
                     TGestionnaireNomsDeClasse::Enregistrer<TIPEndPoint>();
                   },
                   [] { MessageDebug("Finalisation du module VMIPEndPoint."); }});
}

}  // namespace kz
