#pragma once
// netctrls: the file of the user directory, "DudEzuDI2008.Profils" in the program's folder (its path
// is set by the application before the first load). The byte layout is SectionsBaseUtilisateurs.h.
//
// Between two saves the file stays open through a TFichierReseau (network/objects/FichierReseau.h),
// read-write and exclusive, so that no other process of the suite's kind writes it meanwhile.
//
// How a save is made: the file is reopened (with retries); when that fails nothing is written. The
// four sections and their integrity record (EmpreinteBaseUtilisateurs.h) are written into memory;
// when the file already holds exactly those bytes nothing is
// written (the save succeeds); otherwise the whole file is replaced atomically (a new file,
// flushed, renamed over the old one, its folder synced, mode 0600 since it holds the reversibly
// scrambled passwords); the new file is then held open in its turn. A program that dies during a save
// leaves the old file or the new one, whole; a shorter directory never leaves stale bytes behind it.
// A new directory's file is made by its first save, whole: nothing ever makes it empty first.
//
// What a load reads: only a regular file (links that lead to one followed), through the checked
// opening of platform/os/FichierAtomique.h, once, a piece of 64 KiB at a time, its integrity record
// checked on the way. A path where nothing at all is starts a new directory; any other (a link that
// leads nowhere, a FIFO, a device, a folder) fails the load, named, and is neither read, nor copied,
// nor written over; so does a regular file this program cannot read, or hold (it may not write it,
// or another program holds it), with the system's reason.
//
// How a load ends:
// - the file read whole (or missing: a new directory): the built-in accounts and the administration
//   profile are ensured, the application's hooks run, and the directory is saved (the file just read
//   is not read again to know whether it already holds it). A new directory that cannot be saved
//   fails the load with the reason, and nothing is left at its path. A file without its
//   integrity record (one of an earlier installation) is read as it stands and receives one then. The
//   internal account "INV", which an administrator may delete, is made again when the file lacks it,
//   and a warning says so;
// - the file not read whole: empty, cut short, a count beyond its size, a section version this
//   program cannot read, an integrity record that does not match what precedes it, a record the
//   directory would not keep (BaseUtilisateurs::DefautEnregistrement, or a duplicate of a unique key:
//   one flipped byte can make either), or no supervisor "SPR" (nothing deletes it nor changes its
//   code: only a new directory or an import may receive one). What was read is in the tables
//   and the end-of-load steps ran, but the file is neither saved over nor otherwise touched, now or
//   later: every save is refused until a load reads a file whole or another path is set. A copy of
//   it is kept beside it ("<name>.illisible", then "<name>.illisible2", ... never overwritten; an
//   earlier copy that holds the same bytes serves again, so that a controller restarted on the same
//   file keeps one copy; a copy that fails for another reason than a name taken is not tried again
//   under the next name), and the load fails with the reason (the section, the record; for an
//   integrity record that does not match, what was found), the file's path and the copy's. The
//   controller does not serve such a directory (TApplicationControleur::ChargerAnnuaire).
// After any load each identifier counter is at least the highest identifier of its table.
//
// Main thread only.
#include <functional>
#include <string>

#include "network/users/BaseUtilisateurs.h"
#include "platform/rtl/Echec.h"

namespace kz {

constexpr const char* NomFichierBaseUtilisateurs = "DudEzuDI2008";
constexpr const char* ExtensionFichierBaseUtilisateurs = ".Profils";

// The path of the directory's file; empty until the application sets it (nothing is then opened,
// read or written).
const std::string& CheminBaseUtilisateurs();
void DefinirCheminBaseUtilisateurs(const std::string& aChemin);

// Opens the file read-write and exclusive, after closing any file object still open; a missing file
// is not made (False: the first save makes it whole). Retries a refused opening when aRetenter; the
// last refusal (EFOpenError) reaches the caller. True when the file is open.
bool OuvrirFichierBaseUtilisateurs(bool aRetenter);
// Closes the file.
void FermerFichierBaseUtilisateurs();
// True when the file is open.
bool FichierBaseUtilisateursOuvert();

// Saves the whole directory as described above. Fails, without raising, when nothing was written:
// CE_Refuse (no path, a load in progress, a file found damaged by the last load), CE_Illisible (the file cannot be
// opened: held elsewhere), CE_Ecriture (a write that failed, with the system's reason). The message of the last two is
// the text a refusal shows ("Le fichier des utilisateurs n'a pas pu être enregistré (<reason>)"), and the directory is
// then marked as holding what its file does not. Nothing is logged here: the caller that decides what the failure means
// says it once. A save made whose folder could not be synced afterwards succeeds, and says so at error level.
TOuEchec<> EnregistrerBaseUtilisateurs();

// Whether the directory in memory holds what its file does not: the last save tried failed and
// nothing undid the change (the save at the end of a load, an import). The directory's operations
// undo a change whose save fails and set it back as it was.
bool BaseUtilisateursNonEnregistree();
void DefinirBaseUtilisateursNonEnregistree(bool aNonEnregistree);

// The program stops: when the directory holds what its file does not, it is saved once more. False
// when that save fails (logged once at error level, with the reason): what the file lacks is lost,
// the file itself stays as it was.
bool TerminerBaseUtilisateurs();

// Loads the file at the path into the tables (records are added to what the tables hold), after
// removing the temporary files that saves cut short by a crash left beside it (only once the file is
// held). Fails with CE_Absent when no path is set (nothing is read), with CE_Invalide when the path is
// not a regular file (the message names what it is; nothing is read, copied or written, and every save
// is refused as for a damaged file) or when the file was damaged (the message: the reason and the name
// of the copy kept), with CE_Illisible when it is a regular file this program cannot read or hold (the
// message: why, with the system's reason; nothing is read, copied or written, every save is refused),
// and with CE_Ecriture when the directory is new and its first save failed (the message: the save's
// reason; no file is left). A save at the end of the load of a file that fails is logged here, once:
// the load itself succeeded and the directory stays marked as holding what its file does not.
// aConvertirDroits (may be empty) converts the rights of user profiles read from versions other than
// 7. aProgression (when given) follows the records being added to the tables
// (InsererContenuBaseUtilisateurs).
TOuEchec<> ChargerBaseUtilisateurs(const TConvertirDroits& aConvertirDroits = {},
                                   const TProgressionChargement& aProgression = {});

// Replaces the directory by the one in another file (a base of an earlier installation): that file
// is only read, never created nor written. It is read whole first, through the checked opening and
// under a shared lock; when it is absent (CE_Absent), not a regular file (CE_Invalide: a named
// pipe, a folder...), a regular file this program cannot read or that another program holds
// (CE_Illisible), or a section of it is damaged (CE_Invalide), nothing changes and the failure says
// why. Its records that the directory would not keep are left out, each logged at warning level
// once the import is saved. Otherwise aAvantRemplacement (when given) runs; when it fails, nothing
// changes and its failure is the import's. Then, as one operation of the directory, the directory
// is emptied (the supervisor stays), filled from the file as a load does, each table's identifier
// counter the larger of the directory's and the file's (an identifier the directory gave is never
// given again, the built-in accounts made again included), and saved into the directory's own file;
// when that save fails the directory is as it was, and the failure (CE_Ecriture) carries the
// refusal's text (BaseUtilisateurs::RaisonDernierRefus) and the directory file's path. No failure
// is logged here: the caller says how the import ended, once. A file without an integrity record is
// read as it stands; one whose record does not match is damaged. The supervisor stays the
// directory's own; the internal account "INV", gone with the other users, is made again when the
// file lacks it, with the same warning as a load's.
TOuEchec<> ImporterBaseUtilisateurs(const std::string& aChemin, const TConvertirDroits& aConvertirDroits = {},
                                    const std::function<TOuEchec<>()>& aAvantRemplacement = {});

// The module's finalisation: closes the file.
void FinaliserNetctrls();

}  // namespace kz
