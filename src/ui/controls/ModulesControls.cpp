/*
 * Appends one entry per module to the caller's list, each with a name and the functions to run at
 * start and end, null where there is nothing to do. No module is initialised here. The place of a
 * line in the sequence matters, so a new module goes after those it relies on.
 */
#include "ui/controls/ModulesControls.h"

#include "ui/controls/Patienc2.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/Times.h"
#include "ui/controls/VCLChoixPeriode.h"
#include "ui/controls/VCLEdit.h"
#include "ui/controls/VclDialogue.h"

namespace kz {

// The plain controls' modules, in dependency order.
void AjouterModulesControls(TListeModules& Liste) {
  Liste.push_back(ModuleAnnonce("Ressources"));
  Liste.push_back({"Times", InitialiserModuleTimes, nullptr});
  Liste.push_back({"VCLEdit", InitialiserModuleVCLEdit, nullptr});
  Liste.push_back({"VCLChoixPeriode", InitialiserModuleVCLChoixPeriode, nullptr});
  Liste.push_back(ModuleAnnonce("ZelPanel"));
  Liste.push_back(ModuleAnnonce("GraphicPanel"));
  Liste.push_back(ModuleAnnonce("VMFrame"));
  Liste.push_back(ModuleAnnonce("ZelTimer"));
  // No start function: the list of variants is created by the first registration, and only its
  // release is needed.
  Liste.push_back({"RessourcesImages", nullptr, LibererVariantesDaltonien});
  Liste.push_back({"Patienc2", InitialiserModulePatienc2, FinaliserModulePatienc2});
  Liste.push_back({"VclDialogue", InitialiserModuleVclDialogue, FinaliserModuleVclDialogue});
  Liste.push_back({"Saisies", InitialiserModuleSaisies, FinaliserModuleSaisies});
}

}  // namespace kz
