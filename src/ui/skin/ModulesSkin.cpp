#include "ui/skin/ModulesSkin.h"

#include "ui/skin/VMConstantes.h"

namespace kz {

namespace {

TDefinitionModule Annonce(const char* Nom) {
  return {Nom, [N = std::string(Nom)] { MessageDebug("Initialisation du module " + N + "."); }, nullptr};
}

}  // namespace

// The skinned components' modules, in dependency order.
void AjouterModulesSkin(TListeModules& Liste) {
  Liste.push_back({"VMConstantes", InitialiserModuleVMConstantes, FinaliserModuleVMConstantes});
  Liste.push_back(Annonce("UtilitairesCouleur"));
  Liste.push_back(Annonce("VMbsSkinData"));
  Liste.push_back(Annonce("VMArrondi"));
  Liste.push_back(Annonce("VMSkinnable"));
  Liste.push_back(Annonce("VMTransmetteurActivation"));
}

}  // namespace kz
