#pragma once
// The explicit, ordered list of module initialisations and finalisations.
//
// No module of the system does work in a static initialiser: each layer library provides
// AjouterModules<Couche>(TListeModules&), which appends its modules in dependency order. The
// program's main and each test main build one list, lower layers first, run the initialisations in
// order and the finalisations in reverse order. Registration order is observable (event identifiers,
// registry overrides), so the list is the single place where it is decided.
#include <functional>
#include <string>
#include <vector>

namespace kz {

struct TDefinitionModule {
  std::string Nom;
  std::function<void()> Initialisation;  // may be empty
  std::function<void()> Finalisation;    // may be empty
};

using TListeModules = std::vector<TDefinitionModule>;

// Runs every initialisation in list order. A module whose initialisation throws is not finalised;
// the exception goes to the caller after the modules already initialised were finalised.
void InitialiserModules(const TListeModules& Liste);
// Runs the finalisations of the initialised modules, last initialised first. Idempotent.
void FinaliserModules(const TListeModules& Liste);

// A module whose initialisation says "Initialisation du module <Nom>." (MessageDebug) before its own
// work; ModuleAnnonceDebutEtFin's finalisation also says "Finalisation du module <Nom>." before its
// own. Either work may be empty.
TDefinitionModule ModuleAnnonce(const std::string& Nom, std::function<void()> Initialisation = nullptr);
TDefinitionModule ModuleAnnonceDebutEtFin(const std::string& Nom, std::function<void()> Initialisation = nullptr,
                                          std::function<void()> Finalisation = nullptr);

// Hook through which modules announce "Initialisation du module X." and "Finalisation du module X.".
// Does nothing unless a test or a debug build installs a receiver.
void MessageDebug(const std::string& Texte);
// Answers the receiver it replaces.
std::function<void(const std::string&)> DefinirRecepteurMessageDebug(std::function<void(const std::string&)> Recepteur);

}  // namespace kz
