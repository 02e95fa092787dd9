#include "network/transport/ModulesTransport.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "network/transport/TableOrdres.h"
#include "network/transport/TraceSimple.h"
#include "network/transport/VMIPEndPoint.h"
#include "network/transport/VclCommIp.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {

// The transport's modules, in dependency order.
void AjouterModulesTransport(TListeModules& Liste) {
  Liste.push_back(
      ModuleAnnonceDebutEtFin("VMIPEndPoint", [] { TGestionnaireNomsDeClasse::Enregistrer<TIPEndPoint>(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("TraceSimple", nullptr, [] { LibererTracesSimples(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin(
      "TableOrdres", [] { CreerListeTraceProtocole(); }, [] { LibererListeTraceProtocole(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("BlackListageClientServeur"));
  // The network trace reads its level, and the network's pool its size, from the settings store when
  // the module starts.
  Liste.push_back(ModuleAnnonceDebutEtFin(
      "VclCommIp",
      [] {
        CreerTraceReseau();
        DimensionnerPoolReseau();
      },
      [] {
        DefinirTaillePoolReseau(0);
        LibererTraceReseau();
      }));
}

}  // namespace kz
