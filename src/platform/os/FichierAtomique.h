#pragma once
// Whole-file replacement that a crash or a full disk can never leave half written.
//
// The content goes to a fresh temporary file in the same folder (a unique name, so two writers never
// share it), is flushed to the disk, then renamed over the target; the folder is synced so that the
// rename itself survives a power cut. A reader sees either the old file or the new one, never a mix.
// On any failure the temporary file is removed and the target is left as it was.
//
// Paths are system paths (UTF-8): callers convert the core's Windows-1252 paths with
// CheminVersSysteme (Repertoires.h) first. The target's folder must exist.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/Descripteur.h"

namespace kz {

// Writes every byte of Texte, retrying short writes and interruptions. False on an error.
bool EcrireTout(int Fd, std::string_view Texte);

// Replaces (or creates) Chemin with exactly the bytes of Contenu and the permission bits Droits, set
// as given (the umask does not apply). False when anything failed; the target is then untouched and
// errno tells what failed. The temporary file is Chemin + SuffixeTemporaire + six letters or digits.
constexpr const char* SuffixeTemporaire = ".temporaire-";
bool EcrireFichierAtomique(const std::string& Chemin, std::string_view Contenu, mode_t Droits = 0644);

// Removes the temporary files of replacements of Chemin that a killed process left behind (regular
// files named Chemin + SuffixeTemporaire + six letters or digits, owned by this user); the number
// removed.
// REQUIRES: no replacement of Chemin is under way (the caller holds the target's lock).
int SupprimerTemporairesAbandonnes(const std::string& Chemin);

// A disk that fails, for the tests of the callers: given the target of a replacement, the number of
// bytes of the content that reach the temporary file before its write fails with ENOSPC, or nothing
// for a write that goes as usual. Null (the default) leaves every write to the system.
using TPanneEcritureAtomique = std::function<std::optional<std::size_t>(const std::string& Chemin)>;
void DefinirPanneEcritureAtomique(TPanneEcritureAtomique aPanne);

}  // namespace kz
