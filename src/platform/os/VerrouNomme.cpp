#include "platform/os/VerrouNomme.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr mode_t DroitsFichierVerrou = 0644;

bool OctetEchappe(unsigned char Octet) {
  return Octet < 0x20 || Octet == 0x7F || Octet == '/' || Octet == '%' || Octet == 0x81 || Octet == 0x8D ||
         Octet == 0x8F || Octet == 0x90 || Octet == 0x9D;
}

}  // namespace

std::string RepertoireVerrous() {
  if (const char* Variable = std::getenv("KZ_VERROUS"); Variable && *Variable) return Variable;
  struct stat Etat;
  if (::stat("/run/lock", &Etat) == 0 && S_ISDIR(Etat.st_mode) && ::access("/run/lock", W_OK | X_OK) == 0)
    return "/run/lock";
  return "/tmp";
}

std::string NomFichierVerrou(const std::string& Nom) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Fichier;
  for (char C : Nom) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (OctetEchappe(Octet)) {
      Fichier += '%';
      Fichier += Hex[Octet >> 4];
      Fichier += Hex[Octet & 0x0F];
    } else {
      Fichier += Cp1252VersUtf8(std::string_view(&C, 1));
    }
  }
  return Fichier + ".lock";
}

pid_t DetenteurDansTableVerrous(std::string_view Table, unsigned Majeur, unsigned Mineur, uint64_t Inoeud) {
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:1311 0 EOF": number, kind, mode, access, process, then the
  // file as major:minor:inode, the first two in hexadecimal.
  std::istringstream Lignes{std::string(Table)};
  for (std::string Ligne; std::getline(Lignes, Ligne);) {
    std::istringstream Champs(Ligne);
    std::string Numero, Genre, Mode, Acces, Fichier;
    long long Processus = 0;
    if (!(Champs >> Numero >> Genre) || Genre == "->" || Genre != "FLOCK") continue;
    if (!(Champs >> Mode >> Acces >> Processus >> Fichier)) continue;
    unsigned M = 0, N = 0;
    unsigned long long I = 0;
    char Fin = 0;
    if (std::sscanf(Fichier.c_str(), "%x:%x:%llu%c", &M, &N, &I, &Fin) != 3) continue;
    if (M == Majeur && N == Mineur && I == Inoeud && Processus > 0) return static_cast<pid_t>(Processus);
  }
  return 0;
}

std::string NomProcessus(pid_t Processus) {
  std::ifstream Fichier("/proc/" + std::to_string(Processus) + "/comm");
  std::string Nom;
  std::getline(Fichier, Nom);
  return Nom;
}

TVerrouNomme::~TVerrouNomme() { Liberer(); }

pid_t TVerrouNomme::Detenteur() const {
  struct stat Etat;
  if (::stat(Chemin().c_str(), &Etat) != 0) return 0;
  std::ifstream Fichier("/proc/locks");
  std::stringstream Table;
  Table << Fichier.rdbuf();
  return DetenteurDansTableVerrous(Table.str(), major(Etat.st_dev), minor(Etat.st_dev), Etat.st_ino);
}

std::string TVerrouNomme::Chemin() const { return RepertoireVerrous() + "/" + NomFichierVerrou(FNom); }

TypeEtatVerrou TVerrouNomme::Prendre() {
  if (Pris()) return EV_Pris;
  FErreur = 0;
  if (FNom.empty() || NomFichierVerrou(FNom).size() > NAME_MAX) {
    FErreur = FNom.empty() ? EINVAL : ENAMETOOLONG;
    return EV_Erreur;
  }
  const std::string Fichier = Chemin();
  // Opening without O_CREAT first: where the kernel protects files in sticky folders
  // (fs.protected_regular), O_CREAT on another user's existing file is refused even when its mode
  // allows reading. O_NONBLOCK so that a FIFO planted under the name cannot block the open.
  constexpr int Drapeaux = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int Fd = -1;
  for (int Essai = 0; Fd < 0; ++Essai) {
    if (Essai == 16) {
      FErreur = EAGAIN;
      return EV_Erreur;
    }
    Fd = ::open(Fichier.c_str(), Drapeaux);
    if (Fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno == EACCES || errno == EPERM) {
      // Someone else's file, closed to us; but a folder we may not search hides whether there is one.
      const int Refus = errno;
      struct stat Etat;
      if (::lstat(Fichier.c_str(), &Etat) == 0) return EV_Occupe;
      FErreur = errno == ENOENT ? Refus : errno;
      return EV_Erreur;
    }
    if (errno != ENOENT) {
      FErreur = errno;
      return EV_Erreur;
    }
    Fd = ::open(Fichier.c_str(), Drapeaux | O_CREAT | O_EXCL, DroitsFichierVerrou);
    if (Fd >= 0) {
      ::fchmod(Fd, DroitsFichierVerrou);  // whatever the umask, others must be able to see the lock
      break;
    }
    if (errno == EEXIST || errno == EINTR) continue;  // created by another process meanwhile
    FErreur = errno;
    return EV_Erreur;
  }

  struct stat Etat;
  if (::fstat(Fd, &Etat) != 0 || !S_ISREG(Etat.st_mode)) {
    FErreur = EINVAL;
    ::close(Fd);
    return EV_Erreur;
  }
  for (;;) {
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    const int Erreur = errno;
    ::close(Fd);
    if (Erreur == EWOULDBLOCK) return EV_Occupe;
    FErreur = Erreur;
    return EV_Erreur;
  }
  FDescripteur = Fd;
  return EV_Pris;
}

void TVerrouNomme::Liberer() {
  if (!Pris()) return;
  ::close(FDescripteur);  // closing the only descriptor of the open file drops the flock
  FDescripteur = -1;
}

}  // namespace kz
