#include "localisation/ModulesLocalisation.h"

#include "localisation/ChangementDeLangue.h"
#include "localisation/HooksTraduction.h"
#include "localisation/Traduction.h"
#include "platform/os/Repertoires.h"

namespace kz {

// The localisation modules, in dependency order. HooksTraduction runs the language change, which the
// translation dictionary's module, when it comes after it, finds done.
void AjouterModulesLocalisation(TListeModules& Liste) {
  Liste.push_back(ModuleAnnonce("AssociationCardinalString"));
  Liste.push_back(ModuleAnnonce("EntiteSgml"));
  Liste.push_back(ModuleAnnonce("EntiteHtml"));
  Liste.push_back(ModuleAnnonce("FragmentSgml"));
  Liste.push_back(ModuleAnnonceDebutEtFin("ChangementDeLangue", nullptr, [] { LibererConfigurationLangue(); }));
  Liste.push_back(ModuleAnnonce("HooksTraduction", [] { LoadResourceModuleModifiee(CheminProgramme()); }));
  Liste.push_back({"Traduction", InitialiserModuleTraduction, FinaliserModuleTraduction});
}

}  // namespace kz
