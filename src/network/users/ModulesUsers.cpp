#include "network/users/ModulesUsers.h"

#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz {

// The user layer's modules, in dependency order. The directory's tables come before its file, so
// that the file is closed before the tables go.
void AjouterModulesUsers(TListeModules& Liste) {
  Liste.push_back(ModuleAnnonceDebutEtFin("ConversionChaine"));
  Liste.push_back(ModuleAnnonceDebutEtFin("ParametreSecuriteClientServeur"));
  Liste.push_back(ModuleAnnonceDebutEtFin(
      "BaseUtilisateurs", [] { BaseUtilisateurs::Initialiser(); }, [] { BaseUtilisateurs::Finaliser(); }));
  Liste.push_back(ModuleAnnonceDebutEtFin("netctrls", nullptr, [] { FinaliserNetctrls(); }));
}

}  // namespace kz
