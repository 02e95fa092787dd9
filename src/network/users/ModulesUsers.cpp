#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/rtl/Modules.h"

namespace kz {

// The user layer's modules, in dependency order. The directory's tables come before its file, so
// that the file is closed before the tables go.
void AjouterModulesUsers(TListeModules& Liste) {
  Liste.push_back({"ConversionChaine", [] { MessageDebug("Initialisation du module ConversionChaine."); },
                   [] { MessageDebug("Finalisation du module ConversionChaine."); }});
  Liste.push_back({"ParametreSecuriteClientServeur",
                   [] { MessageDebug("Initialisation du module ParametreSecuriteClientServeur."); },
                   [] { MessageDebug("Finalisation du module ParametreSecuriteClientServeur."); }});
  Liste.push_back({"BaseUtilisateurs",
                   [] {
                     MessageDebug("Initialisation du module BaseUtilisateurs.");
                     BaseUtilisateurs::Initialiser();
                   },
                   [] {
                     MessageDebug("Finalisation du module BaseUtilisateurs.");
                     BaseUtilisateurs::Finaliser();
                   }});
  Liste.push_back({"netctrls", [] { MessageDebug("Initialisation du module netctrls."); },
                   [] {
                     MessageDebug("Finalisation du module netctrls.");
                     FinaliserNetctrls();
                   }});
}

}  // namespace kz
