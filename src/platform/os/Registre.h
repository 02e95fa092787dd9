#pragma once
// The settings store that stands for the Windows registry.
//
// Two roots: the machine's (HKEY_LOCAL_MACHINE) and the user's (HKEY_CURRENT_USER). Below a root,
// keys form a tree named by backslash paths ("Software\Velmora\Traces"); each key holds named, typed
// values. Key and value names are Windows-1252 text and compare without regard to case, as the
// registry's do (AnsiUpperCase); they keep the case they were created with. The empty path names the
// root key itself, which always exists. Empty components of a path (a leading, trailing or doubled
// backslash) are ignored.
//
// Where the roots live. Each root is one file, "registre.kzr", in a folder of its own:
//   machine  $KZ_REGISTRE_MACHINE if set and not empty, else /var/lib/kalzane
//   user     $KZ_REGISTRE_UTILISATEUR if set and not empty, else $XDG_CONFIG_HOME/kalzane,
//            else $HOME/.config/kalzane (the password database's home when HOME is unset)
// The process's store reads these variables at each access, so tests point them at temporary folders.
// A missing folder or file is an empty root. The file is opened through the checked opening
// (FichierAtomique.h): a FIFO, a device, a folder or a link that leads nowhere at its path is not read
// and never blocks; the root then fails every access, as one that cannot be read does.
//
// A root that belongs to another account and that the system refuses this one (its file of another
// owner that this account may not open, as root's 0600 file for an ordinary user; or a path that this
// account may not look at because a folder on the way, of another owner, may not be searched, as
// root's 0700 /var/lib/kalzane) is skipped: it reads as an empty root, and a write to it is refused as
// one the system refuses this account (EcritureInterdite), its file left as it is. RacineIgnoree says
// why. A root this account owns, or that another's file or folder does not keep from it, fails as
// above when it cannot be read.
//
// Reading needs only the right to read the file: no lock, no temporary file. A file store keeps what it
// last read of each root, the file's bytes and their parse, and reads the file again only when its
// signature (device, inode, size, modification and change times) changed; a file younger than two
// seconds is always read again, since the kernel's coarse clock cannot tell two changes within one tick
// apart. Bytes read again are parsed only when they differ from those kept (a write leaves the store
// the bytes it wrote). Parsing and writing a root take a time in proportion to its size, whatever the
// number of keys or of values in one key: no size stalls a start or a stop. Writing re-reads the file
// under an exclusive flock of "registre.kzr.verrou", writes the whole root to "registre.kzr.tmp"
// (mode 0600), syncs it, renames it over "registre.kzr" and syncs the folder; a missing folder is
// created with mode 0700. A crash at any point leaves either the old file or the new one, never a
// partial file; a stale "registre.kzr.tmp" is simply overwritten by the next write. A file that cannot
// be parsed makes its root fail every access: a write never replaces a file it could not read.
//
// File format (UTF-8 text, lines ending in LF; a CR before the LF and blank lines are tolerated):
//   fichier  := "KZREGISTRE 1" LF { cle }
//   cle      := "[" champ "]" LF { valeur }          the key's full path below the root
//   valeur   := champ "=" donnee LF                  the value's name, up to the first raw "="
//   donnee   := "sz:" champ                          VR_Chaine, the bytes of the text
//             | "dword:" 8 hex digits                VR_Entier, the 32-bit value
//             | "hex:" { 2 hex digits }              VR_Binaire, the bytes
//   champ    := Windows-1252 bytes, written as follows: printable ASCII as itself, except "%", "[",
//               "]" and "="; a byte of 0x80 and above that Windows-1252 defines as the UTF-8 form of
//               its character; every other byte as "%" and two upper-case hex digits.
// The writer puts keys in the order of their upper-cased path (a parent before its children), writes
// every key including the parents of deeper keys, and keeps the values of a key in creation order.
// Hex digits are read in either case.
//
// Limits: a key name (one path component) of at most 255 bytes, a value name of at most 16,383
// bytes, a value of at most 1 MiB, a file of at most 64 MiB. Each parent of a key is a line of the
// file, so the paths of a key and of its parents together are at most 64 MiB (a deeper key is beyond
// the limits), and so are those of all the keys a file names: a file past that is damaged, since one
// line of a deep key names as many keys as it has levels. A write whose file would pass 64 MiB is
// refused (RG_EchecAcces, the reason said), the file left as it was.
//
// Thread rule: a store may be used by one thread at a time. Several processes may share a root.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Echec.h"

namespace kz {

enum TypeRacineRegistre : uint8_t { RR_Machine, RR_Utilisateur };

// The registry's own type numbers (REG_SZ, REG_BINARY, REG_DWORD).
enum TypeValeurRegistre : uint32_t { VR_Chaine = 1, VR_Binaire = 3, VR_Entier = 4 };

enum TypeResultatRegistre : uint8_t {
  RG_Succes,
  RG_CleAbsente,     // the key does not exist
  RG_ValeurAbsente,  // the key exists, the value does not
  RG_CleNonVide,     // a key with subkeys cannot be deleted, as with RegDeleteKey
  RG_Invalide,       // a name or a value beyond the limits, or the root key given to delete
  RG_EchecAcces,     // the root's file or folder could not be read or written, or it is damaged
};

struct TValeurRegistre {
  TypeValeurRegistre Type = VR_Binaire;
  // The raw bytes as the registry returns them: the text without a terminating zero for VR_Chaine,
  // 4 little-endian bytes for VR_Entier.
  std::string Donnees;
};

// One change of a group written at once (IRegistre::EcrireGroupe): the value Nom set to Valeur or,
// with Supprimer, deleted when present (Valeur unused).
struct TChangementValeur {
  std::string Nom;
  TValeurRegistre Valeur;
  bool Supprimer = false;
};

// A VR_Entier value (4 little-endian bytes) and a VR_Chaine value.
TValeurRegistre ValeurRegistreEntier(int32_t Valeur);
TValeurRegistre ValeurRegistreChaine(std::string Texte);

// The store's interface, so that higher layers and tests can plug in a fake.
class IRegistre {
 public:
  virtual ~IRegistre() = default;

  // RG_Succes when the key exists, else RG_CleAbsente or RG_EchecAcces.
  virtual TypeResultatRegistre OuvrirCle(TypeRacineRegistre Racine, const std::string& Cle) = 0;
  // Fills Valeur on RG_Succes; leaves it untouched otherwise.
  virtual TypeResultatRegistre LireValeur(TypeRacineRegistre Racine, const std::string& Cle, const std::string& Nom,
                                          TValeurRegistre& Valeur) = 0;
  // Creates the key and its missing parents; RG_Succes when it already exists.
  virtual TypeResultatRegistre CreerCle(TypeRacineRegistre Racine, const std::string& Cle) = 0;
  // Creates or replaces a value of an existing key (RG_CleAbsente otherwise). A VR_Entier value
  // must be 4 bytes long (RG_Invalide otherwise).
  virtual TypeResultatRegistre EcrireValeur(TypeRacineRegistre Racine, const std::string& Cle, const std::string& Nom,
                                            const TValeurRegistre& Valeur) = 0;
  // Creates the key and its missing parents, then makes every change of the group, in order, as one
  // write: the file store replaces the root's file once, so that a reader (another process included)
  // sees all of the group or none of it, and a failure leaves the root as it was. A value beyond the
  // limits refuses the whole group (RG_Invalide, nothing written); deleting a missing value is no
  // fault. A store without a file (a test's fake) makes the changes one by one.
  virtual TypeResultatRegistre EcrireGroupe(TypeRacineRegistre Racine, const std::string& Cle,
                                            const std::vector<TChangementValeur>& Changements);
  // Deletes a key with its values. A key that has subkeys is kept (RG_CleNonVide).
  virtual TypeResultatRegistre SupprimerCle(TypeRacineRegistre Racine, const std::string& Cle) = 0;
  // Whether the root's file can be read, for the start: success for a missing file or folder (an empty
  // root), for a root of another account that this one skips (RacineIgnoree) and for a file read and
  // parsed whole. A FIFO, a device, a folder, a link that leads nowhere, a file this process may not
  // open or that fails to read, a path it may not look at, a file past 64 MiB answer CE_Illisible, the
  // file named with what it is and the system's reason (or its size); a file that cannot be parsed
  // answers CE_Invalide, the file named with the number of the first line it cannot take and what is
  // wrong with it. Nothing blocks and nothing is written. A store without a file (a test's fake)
  // answers success.
  virtual TOuEchec<> VerifierFichier(TypeRacineRegistre Racine) {
    (void)Racine;
    return {};
  }
  // Why the last access to the root that answered RG_EchecAcces failed, naming the file or folder and
  // the reason ("\"…/registre.kzr\" est endommagé, ligne 4 (une ligne sans « = ») : …", the system's
  // reason of a write refused); empty when no access failed, and for a store without a file.
  virtual std::string RaisonEchec(TypeRacineRegistre Racine) {
    (void)Racine;
    return {};
  }
  // Whether that failure was a write the system refuses this account (EACCES, EPERM, EROFS: the root's
  // folder cannot be made there, or its lock or its file cannot be written): a root this account may not
  // write, as an ordinary user may not write the machine's. The root is not at fault, and its file
  // stays as it was. False for every other failure (a file that cannot be read or parsed, a full disk,
  // an input/output error), and for a store without a file.
  virtual bool EcritureInterdite(TypeRacineRegistre Racine) {
    (void)Racine;
    return false;
  }
  // Why the last read of the root skipped it as another account's that this one may not read (see
  // above), naming the file, what it is to this account and whose it is ("\"…/registre.kzr\" est un
  // chemin inaccessible (Permission non accordée), le dossier \"/var/lib/kalzane\" appartenant au compte
  // root"); empty when it did not, and for a store without a file.
  virtual std::string RacineIgnoree(TypeRacineRegistre Racine) {
    (void)Racine;
    return {};
  }
  // Deletes a value of an existing key (RG_CleAbsente, RG_ValeurAbsente otherwise). A store that
  // cannot delete values answers RG_EchecAcces.
  virtual TypeResultatRegistre SupprimerValeur(TypeRacineRegistre Racine, const std::string& Cle,
                                               const std::string& Nom) {
    (void)Racine, (void)Cle, (void)Nom;
    return RG_EchecAcces;
  }
};

// The folder of a root as the environment chooses it (see above); the system's bytes, not 1252.
std::string DossierRegistre(TypeRacineRegistre Racine);
// The root's file in that folder (for messages).
std::string FichierRegistre(TypeRacineRegistre Racine);

// A file store over two given folders; an empty folder name means the environment's choice, read at
// each access.
std::unique_ptr<IRegistre> CreerRegistreFichiers(std::string DossierMachine = {}, std::string DossierUtilisateur = {});

// The process's store: the one installed by DefinirRegistreProcessus, else a file store over the
// environment's folders.
IRegistre& RegistreProcessus();
// Installs a store for the process (a fake, in tests); null goes back to the file store. The caller
// keeps ownership and keeps the store alive while installed. Answers the store it replaces (null for
// the file store), so that a TInstallation (platform/rtl/Installation.h) puts it back.
IRegistre* DefinirRegistreProcessus(IRegistre* Registre);

// While one lives on a thread, the file stores check each root's file for a change once: the settings
// read during one event (the orders of a read, a directory's dump) are those of one moment, and the
// reads after the first cost no system call. A write through any store of the process is seen at once
// all the same; a change made by another process is seen from the next instant. Instants nest: the
// outermost one counts.
class TInstantaneRegistre {
 public:
  TInstantaneRegistre();
  ~TInstantaneRegistre();
  TInstantaneRegistre(const TInstantaneRegistre&) = delete;
  TInstantaneRegistre& operator=(const TInstantaneRegistre&) = delete;
};

// What names the settings the calling thread's instant sees: the same within one instant while no
// file store of the process writes, Instant 0 outside an instant. A value derived from a setting may
// be kept while the mark stays the same (and is not 0). A store installed in the file store's place
// (DefinirRegistreProcessus: a test's fake) counts no writes.
struct TMarqueRegistre {
  uint64_t Instant = 0;
  uint64_t Ecritures = 0;
  bool operator==(const TMarqueRegistre&) const = default;
};
TMarqueRegistre MarqueInstantaneRegistre();

// Test seam: called once the temporary file of a write is complete and synced, just before it replaces
// the root's file. Answering false makes the write fail as an I/O error would. Null (the default)
// does nothing.
void DefinirCrochetAvantRemplacementRegistre(std::function<bool(const std::string& Temporaire)> Crochet);

}  // namespace kz
