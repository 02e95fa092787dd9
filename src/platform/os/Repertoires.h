#pragma once
// Where the files "next to the program" live, and how paths cross into the system.
//
// The original kept its data files (the user directory, "controleur.txt", "journaux", "Config.lng",
// the language module, the skin file, the trace file) in the program's folder. Here one resolver
// answers that folder: the one set by DefinirRepertoireDonnees when a test or the program set one,
// else $KZ_DONNEES when set and not empty, else the folder of the running program. Nothing is cached:
// each call looks again, so a change of the variable takes effect at once.
//
// Paths in the core are Windows-1252 text like every other string; the system takes UTF-8. Every
// call into the file system converts with CheminVersSysteme, and every path read from the system
// comes back through CheminDepuisSysteme. A system path with a character that Windows-1252 lacks
// comes back with "?" in its place and no longer names the same file.
//
// Returned folders have no trailing "/" (except the root "/"). Main thread only.
#include <string>
#include <string_view>

namespace kz {

// The running program's full path and its folder.
std::string CheminProgramme();
std::string RepertoireProgramme();

// The data folder, as said above.
std::string RepertoireDonnees();
// Sets the data folder; the empty text goes back to $KZ_DONNEES or the program's folder.
void DefinirRepertoireDonnees(const std::string& Repertoire);
// A file of the data folder.
std::string FichierDonnees(const std::string& Nom);

std::string CheminVersSysteme(std::string_view Chemin);
std::string CheminDepuisSysteme(std::string_view Chemin);

}  // namespace kz
