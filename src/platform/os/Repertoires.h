#pragma once
// Where the controller's files live, and how paths cross into the system.
//
// Two places, so that the program may be installed read-only and the data survive a rebuild:
//
// - The data folder holds what the controller writes (the user directory, "controleur.txt",
//   "journaux", the network trace) and what an administrator may put there to override the
//   installation ("Config.lng", a language module). It is, in this order: the folder set by
//   DefinirRepertoireDonnees (tests); $KZ_DONNEES when set and not empty; $STATE_DIRECTORY, the state
//   folder systemd gives a service (the first of its ":"-separated list); $XDG_DATA_HOME/kalzane when
//   that variable holds an absolute path; <home>/.local/share/kalzane, where <home> is $HOME or, when
//   unset, the password database's home of the user. PreparerRepertoireDonnees creates it owner-only.
//
// - The installation folders hold what the controller only reads ("Config.lng", the language module,
//   the skin file): the program's own folder (a build tree), then <program folder>/../share/kalzane
//   (the tree "cmake --install" makes: the program in <prefix>/bin, its files in
//   <prefix>/share/kalzane).
//
// Nothing is cached: each call looks again, so a change of a variable takes effect at once.
//
// Paths in the core are Windows-1252 text like every other string; the system takes UTF-8. Every
// call into the file system converts with CheminVersSysteme, and every path read from the system
// comes back through CheminDepuisSysteme. A system path with a character that Windows-1252 lacks
// comes back with "?" in its place and no longer names the same file.
//
// Returned folders have no trailing "/" (except the root "/"). Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Echec.h"

namespace kz {

// The running program's full path and its folder.
std::string CheminProgramme();
std::string RepertoireProgramme();

// The data folder, as said above.
std::string RepertoireDonnees();
// Sets the data folder; the empty text goes back to the environment's choice. Answers the folder it
// replaces (empty for the environment's choice).
std::string DefinirRepertoireDonnees(const std::string& Repertoire);
// A file of the data folder.
std::string FichierDonnees(const std::string& Nom);
// Creates the data folder when it is missing, with its missing parents, each with mode 0700. Fails
// (CE_Ecriture, the system's reason) when it cannot be made or is not a folder.
TOuEchec<> PreparerRepertoireDonnees();
// The data folder's permission bits (07777 at most); -1 when it cannot be looked at.
int DroitsRepertoireDonnees();

// The installation folders, in search order.
std::vector<std::string> RepertoiresInstallation();
// Sets them (tests); an empty list goes back to the program's. Answers the list it replaces.
std::vector<std::string> DefinirRepertoiresInstallation(std::vector<std::string> Repertoires);
// Nom in the first installation folder that holds it; empty when none does. A folder "holds" whatever
// is at the path but nothing (FichierAtomique.h, GenreFichier): a FIFO or a link that leads nowhere
// there is taken, to be refused when it is read.
std::string FichierInstallation(const std::string& Nom);
// Nom in the data folder when it is there (as above), else FichierInstallation(Nom).
std::string FichierDonneesOuInstallation(const std::string& Nom);
// The folders FichierDonneesOuInstallation looks in, each quoted (Citer), joined by ", " (for messages).
std::string TexteRepertoiresRecherche();

// The user's home folder ($HOME, else the password database's; empty when neither is known), and
// the folders with their missing parents made with mode 0700 (true when Dossier is a folder at the
// end). System paths.
std::string RepertoirePersonnel();
bool CreerDossiersPrives(const std::string& Dossier);

std::string CheminVersSysteme(std::string_view Chemin);
std::string CheminDepuisSysteme(std::string_view Chemin);

}  // namespace kz
