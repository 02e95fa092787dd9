/*
 * Keeps one global flag, false from static initialisation and put back to false by each module
 * start.
 */
#include "ui/controls/VCLEdit.h"

#include "platform/rtl/Modules.h"

namespace kz {

bool SaisieVCLEditEnCours = false;

void InitialiserModuleVCLEdit() {
  MessageDebug("Initialisation du module VCLEdit.");
  SaisieVCLEditEnCours = false;
}

}  // namespace kz
