#include "localisation/ChangementDeLangue.h"
#include "localisation/HooksTraduction.h"
#include "localisation/Traduction.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/Modules.h"

namespace kz {

// The localisation modules, in dependency order. HooksTraduction runs the language change, which the
// translation dictionary's module, when it comes after it, finds done.
void AjouterModulesLocalisation(TListeModules& Liste) {
  Liste.push_back({"AssociationCardinalString",
                   [] { MessageDebug("Initialisation du module AssociationCardinalString."); }, nullptr});
  Liste.push_back({"EntiteSgml", [] { MessageDebug("Initialisation du module EntiteSgml."); }, nullptr});
  Liste.push_back({"EntiteHtml", [] { MessageDebug("Initialisation du module EntiteHtml."); }, nullptr});
  Liste.push_back({"FragmentSgml", [] { MessageDebug("Initialisation du module FragmentSgml."); }, nullptr});
  Liste.push_back({"ChangementDeLangue", [] { MessageDebug("Initialisation du module ChangementDeLangue."); },
                   [] {
                     MessageDebug("Finalisation du module ChangementDeLangue.");
                     LibererConfigurationLangue();
                   }});
  Liste.push_back({"HooksTraduction",
                   [] {
                     MessageDebug("Initialisation du module HooksTraduction.");
                     LoadResourceModuleModifiee(CheminProgramme());
                   },
                   nullptr});
  Liste.push_back({"Traduction", InitialiserModuleTraduction, FinaliserModuleTraduction});
}

}  // namespace kz
