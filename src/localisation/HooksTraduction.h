#pragma once
// What the redirection of the platform's resource loaders does in this program.
//
// The original overwrote run-time library routines with jumps to its own versions, after linking or
// in memory from the linker's map. Here nothing is patched: LoadResString and LoadStr
// (platform/os/Ressources.h) are already ours and ask the translation dictionary through their hook,
// the program's "DRC" resource is embedded by the build, and the language change runs once at
// start-up from this module's initialisation, as the original's resource-module loader ran it.
#include <string>

#include "localisation/Rapporteur.h"
#include "platform/os/Ressources.h"

namespace kz {

// Runs the language change for the user's locale, then answers the resource module of the listed
// program module whose file is NomModule (0 when none is listed under that name).
THandleModule LoadResourceModuleModifiee(const std::string& NomModule);

// The program's DRC text read from the file a run-time redirection found through the linker's map.
// No such file exists here (the DRC is a resource of the program's module): always empty.
void LireDrcProgramme(const TRapporteur& Rapporteur, std::string& Texte);
// The RCDATA "DRC" resource of Module, whole (empty when it has none). With a reporter, reports
// "Analyse du DRC en ressource dans le module $<handle in hexadecimal> (<file>)".
void LireDrcModule(THandleModule Module, const TRapporteur& Rapporteur, std::string& Texte);

}  // namespace kz
