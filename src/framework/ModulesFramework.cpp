#include "framework/ObjetInterfacable.h"
#include "framework/Xi.h"
#include "framework/RamasseMiettes.h"
#include "framework/ArrayOfCardinal.h"
#include "framework/ArrayOfObject.h"
#include "framework/Codage.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "framework/NombreAleatoire.h"
#include "platform/rtl/Modules.h"

namespace kz {

// The framework's modules, in dependency order. The module holding TClasseFinalisable comes first, so
// that its finalisation, the finalisation pass of every finalisable class, runs last.
void AjouterModulesFramework(TListeModules& Liste) {
  Liste.push_back({"ObjetInterfacable", nullptr, [] { TClasseFinalisable::FinaliserClasses(); }});
  Liste.push_back({"Traces", [] { MessageDebug("Initialisation du module Traces."); },
                   [] { MessageDebug("Finalisation du module Traces."); }});
  Liste.push_back({"ServiceVelmora", InitialiserModuleServiceVelmora, nullptr});
  Liste.push_back({"RamasseMiettes", InitialiserModuleRamasseMiettes, nullptr});
  Liste.push_back({"Memoire", [] { MessageDebug("Initialisation du module Memoire."); }, nullptr});
  // Debug kept lists of debugging descriptions that nothing ever filled; only its announcements remain.
  Liste.push_back({"Debug", [] { MessageDebug("Initialisation du module Debug."); },
                   [] { MessageDebug("Finalisation du module Debug."); }});
  Liste.push_back({"Xi",
                   [] {
                     MessageDebug("Initialisation du module Xi.");
                     XiStatut = 0;
                     XiIndexEnConflit = 0;
                   },
                   nullptr});
  Liste.push_back({"Version", [] { MessageDebug("Initialisation du module Version."); }, nullptr});
  Liste.push_back({"VMDirectory", [] { MessageDebug("Initialisation du module VMDirectory."); },
                   [] { MessageDebug("Finalisation du module VMDirectory."); }});
  Liste.push_back({"VMPath", [] { MessageDebug("Initialisation du module VMPath."); },
                   [] { MessageDebug("Finalisation du module VMPath."); }});
  // The array modules announce nothing; the interface array registers nothing, so it has no entry.
  Liste.push_back({"ArrayOfObject", InitialiserArrayOfObject, nullptr});
  Liste.push_back({"ArrayOfCardinal", InitialiserArrayOfCardinal, nullptr});
  // The scrambled strings: the generator is seeded before anything encodes, and each class registers
  // its name so that the object stream can read it back.
  Liste.push_back({"NombreAleatoire", InitialiserNombreAleatoire, nullptr});
  Liste.push_back({"Codage", InitialiserCodage, nullptr});
  Liste.push_back({"Login", InitialiserLogin, nullptr});
  Liste.push_back({"MotDePasse", InitialiserMotDePasse, nullptr});
}

}  // namespace kz
