#pragma once
// Modules and their resources: what the platform's module handles, resource lookups, string tables and
// module list gave.
//
// A module is a handle (THandleModule, 0 for none). The program's own module, HInstance(), holds the
// resources embedded at build time (platform/os/RessourcesEmbarquees.h) and the string table of the
// program's resource strings (platform/os/ChainesRessources.h). Other modules are resource containers
// (platform/os/ConteneurRessources.h) loaded as data from a file: read whole, checked, never executed.
// Each load gives a new handle, valid until LibererModule.
//
// Resources are found by type and name, both compared without regard to ASCII case. Types used:
// "RCDATA" for raw data ("DRC", "CHAINES"), "PNG", "JPEG", "BITMAP" and "CURSOR" for pictures and
// cursors, "DFM" for stored help boxes (framework/EtatTraductionEditeur.h).
//
// The module list stands for the platform's list of the program's modules (the program itself first,
// then any library of the program registered with EnregistrerModule; the controller has none). Each
// entry has a resource module: the module its resources come from when a language module is
// installed (0: the module itself).
//
// Resource strings: LoadResString answers a string's text. While a lookup hook is installed (the
// translation dictionary installs one), it asks the hook first; the French text the program holds
// answers when there is no hook, when the hook does not know the string, and when the hook itself
// reads a resource string (a per-thread re-entry guard). LoadStr reads plain string-table entries of
// the program's modules, never translated.
//
// Thread rules: every function may be called from any thread; the module table, the list and the hook
// are each guarded by a lock. The hook is called without any lock held.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/ChainesRessources.h"
#include "platform/rtl/Echec.h"
#include "platform/rtl/Format.h"

namespace kz {

using THandleModule = uint32_t;

// The program's own module (Delphi's HInstance).
THandleModule HInstance();

// --- Modules loaded as data

// Loads the resource container NomFichier (Windows-1252 path): the new module's handle (never 0), or
// why not: CE_Absent (no such file), CE_Illisible (it cannot be opened or read whole), CE_Invalide
// (not a regular file, above the size limit, not a valid container). The message does not name the
// file.
TOuEchec<THandleModule> ChargerModuleDonnees(const std::string& NomFichier);
// Frees a module loaded as data. False for 0, the program's module and unknown handles.
bool LibererModule(THandleModule Module);
// Whether the handle names the program's module or a module currently loaded.
bool ModuleValide(THandleModule Module);
// The module's file: the program's path for HInstance(), the loaded path otherwise, empty when unknown.
std::string NomFichierModule(THandleModule Module);

// --- Resources

bool TrouverRessource(THandleModule Module, std::string_view Type, std::string_view Nom);
// A copy of the resource's bytes. False (Donnees empty) when the module or the resource is unknown.
bool LireRessource(THandleModule Module, std::string_view Type, std::string_view Nom, std::string& Donnees);
// The module's string-table entry (LoadStringA): the program's module answers the French texts of its
// resource strings; modules loaded as data hold no string table. False (Texte empty) when absent.
bool ChargerChaine(THandleModule Module, int32_t Identifiant, std::string& Texte);

// --- The program's module list

struct TModuleProgramme {
  THandleModule Instance = 0;
  THandleModule ResInstance = 0;  // 0: the module's resources are its own
  std::string NomFichier;
};

// A copy of the list, in list order; the program's module first.
std::vector<TModuleProgramme> ModulesProgramme();
// Sets the resource module of the listed module Instance; False when it is not listed.
bool DefinirModuleRessources(THandleModule Instance, THandleModule ResInstance);
// The module holding the resources of Instance: its resource module when set, else Instance itself.
THandleModule FindResourceHInstance(THandleModule Instance);
// Adds a library of the program at the end of the list (no-op when already listed); removes it.
// The program's own module cannot be removed.
void EnregistrerModule(THandleModule Instance, const std::string& NomFichier);
void DesenregistrerModule(THandleModule Instance);

// --- Resource strings

// The hook answers True with the text of string Identifiant of Module, or False when it does not know
// it. It may itself read resource strings: those get the French text.
using TCrochetChaineRessource = std::function<bool(int32_t Identifiant, THandleModule Module, std::string& Texte)>;
// Installs the hook (an empty function removes it).
void DefinirCrochetChaineRessource(TCrochetChaineRessource Crochet);

std::string LoadResString(const TResStringRec& Chaine);
// The first non-empty string-table entry Identifiant over the modules of the list, in list order;
// empty when none has it.
std::string LoadStr(int32_t Identifiant);
// LoadStr, then Format with the arguments.
std::string FmtLoadStr(int32_t Identifiant, std::initializer_list<TVarRec> Arguments);

}  // namespace kz
