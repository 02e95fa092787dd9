#include "framework/GestionnaireNomsDeClasse.h"
#include "network/transport/TableOrdres.h"
#include "network/transport/TraceSimple.h"
#include "network/transport/VMIPEndPoint.h"
#include "network/transport/VclCommIp.h"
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
  Liste.push_back({"TraceSimple", [] { MessageDebug("Initialisation du module TraceSimple."); },
                   [] {
                     MessageDebug("Finalisation du module TraceSimple.");
                     LibererTracesSimples();
                   }});
  Liste.push_back({"TableOrdres",
                   [] {
                     MessageDebug("Initialisation du module TableOrdres.");
                     CreerListeTraceProtocole();
                   },
                   [] {
                     MessageDebug("Finalisation du module TableOrdres.");
                     LibererListeTraceProtocole();
                   }});
  Liste.push_back({"BlackListageClientServeur",
                   [] { MessageDebug("Initialisation du module BlackListageClientServeur."); },
                   [] { MessageDebug("Finalisation du module BlackListageClientServeur."); }});
  // The network trace reads its level from the settings store when the module starts.
  Liste.push_back({"VclCommIp",
                   [] {
                     MessageDebug("Initialisation du module VclCommIp.");
                     CreerTraceReseau();
                   },
                   [] {
                     MessageDebug("Finalisation du module VclCommIp.");
                     LibererTraceReseau();
                   }});
}

}  // namespace kz
