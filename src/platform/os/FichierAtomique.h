#pragma once
// The file code's own layer: whole-file replacement that a crash or a full disk can never leave half
// written, and the one checked way to open a file for reading.
//
// Replacement.
// The content goes to a fresh temporary file in the same folder (a unique name, so two writers never
// share it), is flushed to the disk, then renamed over the target; the folder is synced so that the
// rename itself survives a power cut. A reader sees either the old file or the new one, never a mix.
// On any failure the temporary file is removed and the target is left as it was.
//
// Reading. A file the controller reads (its directory, its settings) is looked at before it is opened:
// only a regular file is read, and it is opened without blocking, so that a FIFO, a device or a link
// that leads nowhere put at its path neither stalls the program nor passes for an empty or a missing
// file. Links that lead to a regular file are followed. Reads never go past the size the file had
// when it was opened, so a file that grows meanwhile is read up to that size.
//
// Paths are system paths (UTF-8): callers convert the core's Windows-1252 paths with
// CheminVersSysteme (Repertoires.h) first. The target's folder must exist.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/Descripteur.h"
#include "platform/rtl/Echec.h"

namespace kz {

// Writes every byte of Texte, retrying short writes and interruptions. False on an error.
bool EcrireTout(int Fd, std::string_view Texte);

// Replaces (or creates) Chemin with exactly the bytes of Contenu and the permission bits Droits, set
// as given (the umask does not apply). False when anything failed up to the rename; the target is then
// untouched and errno tells what failed. Once renamed, the file is replaced whatever follows: when the
// folder cannot then be opened or synced, the answer is still True and ErreurDossier (when given)
// receives the system's reason (0 otherwise), since a power cut may then bring the old file back. The
// temporary file is Chemin + SuffixeTemporaire + six letters or digits.
constexpr const char* SuffixeTemporaire = ".temporaire-";
bool EcrireFichierAtomique(const std::string& Chemin, std::string_view Contenu, mode_t Droits = 0644,
                           int* ErreurDossier = nullptr);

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
// The same for the folder's sync after the rename: given the target, the system's error the sync
// fails with, or 0 for a sync that goes as usual. Null (the default) leaves it to the system. Answers
// what it replaces (TInstallation).
using TPanneSynchroDossier = std::function<int(const std::string& Chemin)>;
TPanneSynchroDossier DefinirPanneSynchroDossier(TPanneSynchroDossier aPanne);

// What a path leads to, links followed.
enum TypeGenreFichier : uint8_t {
  GF_Ordinaire,               // a regular file
  GF_Absent,                  // nothing at all at the path (nor a link)
  GF_LienCasse,               // a symbolic link whose target is not there
  GF_BoucleLiens,             // a symbolic link that cannot be followed (a loop, too many links)
  GF_Tube,                    // a named pipe (FIFO)
  GF_PeripheriqueCaracteres,  // a character device (/dev/zero, a terminal)
  GF_PeripheriqueBlocs,       // a block device (a disk)
  GF_Dossier,                 // a folder
  GF_Socket,                  // a local socket
  GF_Inaccessible,            // the path cannot be looked at (a folder on the way that cannot be searched)
};

// The kind as the log says it: "un fichier ordinaire", "absent", "un tube nommé (FIFO)"...
const char* NomGenreFichier(TypeGenreFichier Genre);

// What Chemin leads to, without opening anything; for GF_Inaccessible, Erreur (when given) receives
// the system's reason.
TypeGenreFichier GenreFichier(const std::string& Chemin, int* Erreur = nullptr);

// A file opened for reading once checked: open only when the path leads to a regular file that the
// system let this process open. Movable, not copyable; the descriptor is closed with the object.
class TFichierLecture {
 public:
  explicit TFichierLecture(const std::string& Chemin);
  TFichierLecture(TFichierLecture&&) = default;
  TFichierLecture& operator=(TFichierLecture&&) = default;
  TFichierLecture(const TFichierLecture&) = delete;
  TFichierLecture& operator=(const TFichierLecture&) = delete;

  TypeGenreFichier Genre() const { return FGenre; }
  bool Ouvert() const { return FFd.Valide(); }
  // The descriptor (fstat, a lock), still owned; -1 when not open.
  int Fd() const { return FFd.Fd(); }
  // The system's reason when the path could not be looked at, or a regular file could not be opened
  // or read; 0 otherwise.
  int Erreur() const { return FErreur; }
  // The size and the permission bits (07777) when it was opened; 0 when not open.
  int64_t Taille() const { return FTaille; }
  mode_t Droits() const { return FDroits; }
  // What the path is, for a message: the kind's name, with the system's reason when there is one
  // ("un fichier ordinaire illisible (Permission denied)").
  std::string Description() const;
  // Why a path that is not missing was not read, for a message; Chemin as the message shows it:
  // "\"<Chemin>\" est un tube nommé (FIFO), pas un fichier ordinaire : il n'est pas lu", or for a
  // regular file that could not be opened or read, "\"<Chemin>\" est un fichier ordinaire illisible
  // (Permission denied) : il n'est pas lu", and for a path that could not be looked at (it may be a
  // regular file), "\"<Chemin>\" est un chemin inaccessible (Permission denied) : il n'est pas lu".
  std::string TexteRefus(const std::string& Chemin) const;

  // Up to Maximum bytes of what follows, never past the size at opening; 0 at the end, -1 on an error
  // (Erreur() then tells it). Interruptions are retried.
  // REQUIRES: Ouvert().
  ssize_t Lire(void* Tampon, std::size_t Maximum);
  // The rest of the file, up to the size at opening; CE_Illisible with the system's reason on an error.
  // REQUIRES: Ouvert().
  TOuEchec<std::string> LireTout();
  // Gives the descriptor up (to a stream that reads a large file in place); the object is then closed.
  TDescripteur Ceder() { return std::move(FFd); }

 private:
  TypeGenreFichier FGenre = GF_Absent;
  TDescripteur FFd;
  int FErreur = 0;
  int64_t FTaille = 0;
  int64_t FRestant = 0;
  mode_t FDroits = 0;
};

}  // namespace kz
