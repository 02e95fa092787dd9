/*
 * Runs the language change before looking up a module's resource instance, and supplies the DRC
 * texts that the dictionary parses.
 */
#include "localisation/HooksTraduction.h"

#include "localisation/ChangementDeLangue.h"
#include "platform/rtl/Format.h"

namespace kz {

THandleModule LoadResourceModuleModifiee(const std::string& NomModule) {
  // Must come before the loop, which reads ResInstance: the change may install another resource
  // module.
  TChangementDeLangue::ChangerLangue(std::string(), TRapporteur());
  for (const TModuleProgramme& Module : ModulesProgramme())
    if (Module.NomFichier == NomModule) return Module.ResInstance;
  return 0;
}

void LireDrcProgramme(const TRapporteur& Rapporteur, std::string& Texte) {
  (void)Rapporteur;
  Texte.clear();
}

void LireDrcModule(THandleModule Module, const TRapporteur& Rapporteur, std::string& Texte) {
  LireRessource(Module, "RCDATA", "DRC", Texte);
  if (Rapporteur)
    Rapporteur(Format("Analyse du DRC en ressource dans le module $%0:x (%1:s)", {Module, NomFichierModule(Module)}));
}

}  // namespace kz
