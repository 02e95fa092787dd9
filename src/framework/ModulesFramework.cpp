#include "framework/ObjetInterfacable.h"
#include "platform/rtl/Modules.h"

namespace kz {

// The framework's modules, in dependency order. The module holding TClasseFinalisable comes first, so
// that its finalisation, the finalisation pass of every finalisable class, runs last.
void AjouterModulesFramework(TListeModules& Liste) {
  Liste.push_back({"ObjetInterfacable", nullptr, [] { TClasseFinalisable::FinaliserClasses(); }});
}

}  // namespace kz
