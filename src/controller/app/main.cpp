// The controller program: runs the module initialisations in order, then the finalisations.
#include "platform/rtl/Modules.h"

namespace kz {
void AjouterModulesRtl(TListeModules& Liste);
void AjouterModulesFramework(TListeModules& Liste);
}  // namespace kz

int main() {
  kz::TListeModules Liste;
  kz::AjouterModulesRtl(Liste);
  kz::AjouterModulesFramework(Liste);
  kz::InitialiserModules(Liste);
  kz::FinaliserModules(Liste);
  return 0;
}
