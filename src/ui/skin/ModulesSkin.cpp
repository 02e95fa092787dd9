/*
 * Appends the skin layer's modules to the caller's list, after whatever it already holds. Nothing
 * is initialised here: the entries only store names and function pointers for whoever runs the
 * list. Four entries carry functions of their own, and the others are made by ModuleAnnonce from a
 * name alone.
 */
#include "ui/skin/ModulesSkin.h"

#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMControleCollectionAffichage.h"
#include "ui/skin/VMFichePatience.h"
#include "ui/skin/VMPopupMenu.h"

namespace kz {

// The skinned components' modules, in dependency order.
void AjouterModulesSkin(TListeModules& Liste) {
  // First, so that it stands ahead of the modules that build on it.
  Liste.push_back({"VMConstantes", InitialiserModuleVMConstantes, FinaliserModuleVMConstantes});
  Liste.push_back(ModuleAnnonce("UtilitairesCouleur"));
  Liste.push_back(ModuleAnnonce("VMbsSkinData"));
  Liste.push_back(ModuleAnnonce("VMArrondi"));
  Liste.push_back(ModuleAnnonce("VMSkinnable"));
  Liste.push_back(ModuleAnnonce("VMTransmetteurActivation"));
  Liste.push_back(ModuleAnnonce("VMHint"));
  Liste.push_back(ModuleAnnonce("VMUtilitairesAffichage"));
  Liste.push_back(ModuleAnnonce("MenuUtilitaires"));
  Liste.push_back({"VMPopupMenu", InitialiserModuleVMPopupMenu, FinaliserModuleVMPopupMenu});
  Liste.push_back(ModuleAnnonce("VMSkinMenu"));
  Liste.push_back(ModuleAnnonce("VMFlatBoutonImage"));
  Liste.push_back(ModuleAnnonce("VMPanelArrondi"));
  Liste.push_back(ModuleAnnonce("VMSkinPanel"));
  Liste.push_back(ModuleAnnonce("VMPanelTitre"));
  Liste.push_back(ModuleAnnonce("VMSkinPanelTitre"));
  // The names are appended in the order written, so a new one must go after those it depends on,
  // here as in the single calls.
  for (const char* Nom : {"VMCheckBox", "VMSkinCheckBox", "VMRadioButton", "VMSkinRadioButton", "VMGroupBox",
                          "VMSkinGroupBox", "VMCheckBoxGroupBox", "VMSkinCheckBoxGroupBox", "VMPuceTitre"})
    Liste.push_back(ModuleAnnonce(Nom));
  for (const char* Nom : {"VMSkinPuceTitre", "VMSkinFrame", "VMFormArrondie", "VMSkinFormArrondie", "VMBoiteDeDialogue",
                          "VMMessages", "VMMrFiche", "VMSkinBoiteDeDialogue", "VMSkinCadreNCheckBox",
                          "VMMessagesNCheckBox", "VMMessagesAvecDelai", "VMMessagesSkines"})
    Liste.push_back(ModuleAnnonce(Nom));
  // The last two entries have a null initialiser: they have nothing to run at the start, only a
  // finaliser.
  Liste.push_back({"VMControleCollectionAffichage", nullptr, FinaliserModuleVMControleCollectionAffichage});
  Liste.push_back({"VMFichePatience", nullptr, FinaliserModuleVMFichePatience});
}

}  // namespace kz
