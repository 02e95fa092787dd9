#pragma once
// Where the skin file is found, and a newer one taken from the user's skin folder.
//
// The local skin file is the data folder's copy (where a newer file is copied), else the installed one
// (platform/os/Repertoires.h, FichierDonneesOuInstallation); when none exists, the data folder's name. The user's
// settings may name a skin folder: key "Software\Velmora\Skin" of the user root, a string value named after the
// program's full path or, failing that, after the file's name without extension. A file of that name in that folder
// that is newer than the local one (or when there is no local one) is outside input: it is read
// whole and checked as the loader checks a skin (FormatSkin.h, every picture decoded); a damaged one is
// refused, logged, and the local file kept; a sound one is copied atomically into the data folder with
// its modification time, so that the same file is not copied again.
#include <string>

namespace kz {

inline constexpr const char* NomFichierSkin = "KZSkin2008.skn";

// Chemin := the local skin file after taking a newer one when there is one.
void LocaliserFichierSkin(const std::string& NomFichier, std::string& Chemin);
// LocaliserFichierSkin(NomFichierSkin); True when anything is at the path (a FIFO, a folder or a
// link that leads nowhere too: its reader, LireFichierSkin, names it), otherwise the translated
// "ApplicationKZSkinFileAbsent" box (OK) and False.
bool VerifierFichierSkin(std::string& Chemin);

}  // namespace kz
