#pragma once
// A named lock shared by every process of the machine: what the original's named semaphore gave to
// the single-instance rule ("another controller runs").
//
// The lock is an exclusive, non-blocking flock on a file of the machine-wide lock folder:
//   $KZ_VERROUS if set and not empty, else /run/lock when the process may create files in it,
//   else /tmp.
// The file's name is derived from the lock's name (NomFichierVerrou) and never holds a path
// character, so a name cannot reach outside the folder. The file is created with mode 0644 whatever
// the umask, so that another user's process can open it (read-only is enough for flock) and see the
// lock; it is never removed (removing a lock file races with a process that has just opened it).
//
// The system drops the lock when the process ends, however it ends. Programs started by this one do
// not inherit it (close-on-exec). Within one process, two TVerrouNomme of the same name exclude each
// other as two processes do.
//
// Anyone who may create files in the folder may take a name first; the same held for the original's
// machine-wide semaphore names.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kz {

enum TypeEtatVerrou : uint8_t {
  EV_Pris,    // this object holds the lock
  EV_Occupe,  // another holder has it, or its file belongs to someone who does not let us open it
  EV_Erreur,  // the lock could not be tried (folder missing, not searchable or not writable, invalid
              // name...): ErreurSysteme() tells why
};

// The folder, as said above (system path).
std::string RepertoireVerrous();

// The holder of a flock in the text of /proc/locks: the process of the first FLOCK line on the file of
// that device (major and minor numbers) and inode; 0 when there is none. Lines waiting for a lock
// ("->") do not hold it.
pid_t DetenteurDansTableVerrous(std::string_view Table, unsigned Majeur, unsigned Mineur, uint64_t Inoeud);
// The short name of a running process (/proc/<pid>/comm), empty when unknown.
std::string NomProcessus(pid_t Processus);

// The file name of a lock name (Windows-1252): each character as UTF-8, except the controls, "/", "%"
// and the five bytes that Windows-1252 leaves undefined, written "%" and two upper-case hex digits;
// then ".lock". "Contrôleur KZ" gives "Contrôleur KZ.lock" (in UTF-8). Different names give different
// files.
std::string NomFichierVerrou(const std::string& Nom);

class TVerrouNomme {
 public:
  explicit TVerrouNomme(std::string Nom) : FNom(std::move(Nom)) {}
  ~TVerrouNomme();  // Liberer()
  TVerrouNomme(const TVerrouNomme&) = delete;
  TVerrouNomme& operator=(const TVerrouNomme&) = delete;

  // Tries the lock once without waiting. EV_Pris keeps it until Liberer or the end of the process;
  // a second call while held answers EV_Pris again. EV_Erreur for an empty name, a file name of more
  // than 255 bytes, or a folder where the file cannot be opened or made; ErreurSysteme() then tells
  // the errno.
  TypeEtatVerrou Prendre();
  void Liberer();
  bool Pris() const { return FDescripteur >= 0; }

  const std::string& Nom() const { return FNom; }
  // The lock file's full system path.
  std::string Chemin() const;
  // The process that holds the lock, from the system's lock table (/proc/locks); 0 when the lock is
  // free, its file missing, or the holder unknown (a process of another PID namespace).
  pid_t Detenteur() const;
  int ErreurSysteme() const { return FErreur; }

 private:
  std::string FNom;
  int FDescripteur = -1;
  int FErreur = 0;
};

}  // namespace kz
