#include "framework/ModulesFramework.h"

#include "framework/Arbre.h"
#include "framework/ArrayOfCardinal.h"
#include "framework/ArrayOfObject.h"
#include "framework/Codage.h"
#include "framework/FormateurDuree.h"
#include "framework/ListeParametresPublies.h"
#include "framework/ListeProprietesPubliees.h"
#include "framework/Login.h"
#include "framework/MotDePasse.h"
#include "framework/NombreAleatoire.h"
#include "framework/ObjetInterfacable.h"
#include "framework/ParametreBooleen.h"
#include "framework/ParametreCardinal.h"
#include "framework/ParametreDouble.h"
#include "framework/ParametreDuree.h"
#include "framework/ParametreInt64.h"
#include "framework/ParametreInteger.h"
#include "framework/ParametreObject.h"
#include "framework/ParametrePublie.h"
#include "framework/ParametreReal.h"
#include "framework/ParametreSingle.h"
#include "framework/ParametreString.h"
#include "framework/ParametreTDateTime.h"
#include "framework/ParametreWideString.h"
#include "framework/ProprietePubliee.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "framework/ServiceVerifiables.h"
#include "framework/Xi.h"

namespace kz {

// The framework's modules, in dependency order. The module holding TClasseFinalisable comes first, so
// that its finalisation, the finalisation pass of every finalisable class, runs last.
void AjouterModulesFramework(TListeModules& Liste) {
  Liste.push_back({"ObjetInterfacable", nullptr, [] { TClasseFinalisable::FinaliserClasses(); }});
  Liste.push_back(ModuleAnnonceDebutEtFin("Traces"));
  Liste.push_back({"ServiceVelmora", InitialiserModuleServiceVelmora, nullptr});
  Liste.push_back({"RamasseMiettes", InitialiserModuleRamasseMiettes, nullptr});
  Liste.push_back({"ServiceVerifiables", InitialiserModuleServiceVerifiables, nullptr});
  Liste.push_back(ModuleAnnonce("Memoire"));
  // Debug kept lists of debugging descriptions that nothing ever filled; only its announcements remain.
  Liste.push_back(ModuleAnnonceDebutEtFin("Debug"));
  Liste.push_back(ModuleAnnonce("Xi", [] {
    XiStatut = 0;
    XiIndexEnConflit = 0;
  }));
  Liste.push_back(ModuleAnnonce("Version"));
  Liste.push_back(ModuleAnnonceDebutEtFin("VMDirectory"));
  Liste.push_back(ModuleAnnonceDebutEtFin("VMPath"));
  // The array modules announce nothing; the interface array registers nothing, so it has no entry.
  Liste.push_back({"ArrayOfObject", InitialiserArrayOfObject, nullptr});
  Liste.push_back({"ArrayOfCardinal", InitialiserArrayOfCardinal, nullptr});
  // Published properties and parameters, then the parameter classes in the order of their type names
  // registration (a later registration of a name replaces an earlier one).
  Liste.push_back({"ProprietePubliee", InitialiserProprietePubliee, nullptr});
  Liste.push_back({"ListeProprietesPubliees", InitialiserListeProprietesPubliees, nullptr});
  Liste.push_back({"ParametrePublie", InitialiserParametrePublie, nullptr});
  Liste.push_back({"ListeParametresPublies", InitialiserListeParametresPublies, nullptr});
  Liste.push_back({"ParametreBooleen", InitialiserParametreBooleen, nullptr});
  Liste.push_back({"ParametreCardinal", InitialiserParametreCardinal, nullptr});
  Liste.push_back({"ParametreDouble", InitialiserParametreDouble, nullptr});
  Liste.push_back({"ParametreDuree", InitialiserParametreDuree, nullptr});
  Liste.push_back({"ParametreInt64", InitialiserParametreInt64, nullptr});
  Liste.push_back({"ParametreInteger", InitialiserParametreInteger, nullptr});
  Liste.push_back({"ParametreObject", InitialiserParametreObject, nullptr});
  Liste.push_back({"ParametreReal", InitialiserParametreReal, nullptr});
  Liste.push_back({"ParametreSingle", InitialiserParametreSingle, nullptr});
  Liste.push_back({"ParametreString", InitialiserParametreString, nullptr});
  Liste.push_back({"ParametreTDateTime", InitialiserParametreTDateTime, nullptr});
  Liste.push_back({"ParametreWideString", InitialiserParametreWideString, nullptr});
  // Results and errors, trees, and the duration formatter's error, readable by name.
  Liste.push_back({"Resultat", InitialiserResultat, nullptr});
  Liste.push_back({"Arbre", InitialiserArbre, nullptr});
  Liste.push_back({"FormateurDuree", InitialiserFormateurDuree, nullptr});
  // The scrambled strings: the generator is seeded before anything encodes, and each class registers
  // its name so that the object stream can read it back.
  Liste.push_back({"NombreAleatoire", InitialiserNombreAleatoire, nullptr});
  Liste.push_back({"Codage", InitialiserCodage, nullptr});
  Liste.push_back({"Login", InitialiserLogin, nullptr});
  Liste.push_back({"MotDePasse", InitialiserMotDePasse, nullptr});
}

}  // namespace kz
