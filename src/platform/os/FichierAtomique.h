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

#include <string>
#include <string_view>

namespace kz {

// Replaces (or creates) Chemin with exactly the bytes of Contenu and the permission bits Droits, set
// as given (the umask does not apply). False when anything failed; the target is then untouched.
bool EcrireFichierAtomique(const std::string& Chemin, std::string_view Contenu, mode_t Droits = 0644);

}  // namespace kz
