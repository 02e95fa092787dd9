/*
 * Replaces files whole through a temporary file and a rename, and opens files for reading only
 * after finding out what their path leads to. A replacement runs in a fixed order: write, sync,
 * close, rename, then sync of the folder. Two replaceable functions, kept for the whole process,
 * can make the write or the folder's sync fail on demand. On the reading side, the path is
 * classified before the open and the descriptor again after it, and reads then draw on a byte
 * budget set at opening.
 */
#include "platform/os/FichierAtomique.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/RaisonSysteme.h"

namespace kz {

namespace {

// The static sits inside the function, so it is built on first use, whatever the order in which
// other files' statics are initialised.
TPanneEcritureAtomique& Panne() {
  static TPanneEcritureAtomique P;
  return P;
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", the current folder.
std::string Dossier(const std::string& Chemin) {
  const std::size_t P = Chemin.find_last_of('/');
  if (P == std::string::npos) return ".";
  if (P == 0) return "/";
  return Chemin.substr(0, P);
}

TPanneSynchroDossier& PanneDossier() {
  static TPanneSynchroDossier P;
  return P;
}

// Makes the rename of Chemin durable: its folder synced. The system's reason when that failed, else 0.
int SynchroniserDossier(const std::string& Chemin) {
  // An injected error replaces the sync; 0 falls through to the real one.
  if (const auto& P = PanneDossier())
    if (const int Erreur = P(Chemin)) return Erreur;
  const int Fd = ::open(Dossier(Chemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return errno;
  // A file system that cannot sync a folder (EINVAL) keeps its renames as it can: nothing to report.
  const int Erreur = ::fsync(Fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(Fd);
  return Erreur;
}

// The content's bytes into the temporary file, or as many as the injected failure lets through.
bool EcrireContenu(int Fd, const std::string& Chemin, std::string_view Contenu) {
  // The allowed prefix is really written, so the temporary file is left partial as on a full disk.
  // ENOSPC is set afterwards because the write itself may change errno.
  if (const auto& P = Panne()) {
    if (const std::optional<std::size_t> Avant = P(Chemin)) {
      EcrireTout(Fd, Contenu.substr(0, std::min(*Avant, Contenu.size())));
      errno = ENOSPC;
      return false;
    }
  }
  return EcrireTout(Fd, Contenu);
}

// Takes a mode from stat, fstat or lstat and tests the file type bits it carries.
TypeGenreFichier GenreDuMode(mode_t Mode) {
  if (S_ISREG(Mode)) return GF_Ordinaire;
  if (S_ISDIR(Mode)) return GF_Dossier;
  if (S_ISFIFO(Mode)) return GF_Tube;
  if (S_ISCHR(Mode)) return GF_PeripheriqueCaracteres;
  if (S_ISBLK(Mode)) return GF_PeripheriqueBlocs;
  if (S_ISSOCK(Mode)) return GF_Socket;
  // Only lstat answers a link.
  return GF_LienCasse;
}

}  // namespace

bool EcrireTout(int Fd, std::string_view Texte) {
  while (!Texte.empty()) {
    const ssize_t Ecrits = ::write(Fd, Texte.data(), Texte.size());
    if (Ecrits < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked; the loop goes on with what is left.
    Texte.remove_prefix(static_cast<std::size_t>(Ecrits));
  }
  return true;
}

bool EcrireFichierAtomique(const std::string& Chemin, std::string_view Contenu, mode_t Droits, int* ErreurDossier) {
  if (ErreurDossier) *ErreurDossier = 0;
  if (Chemin.empty() || Chemin.back() == '/') {
    errno = EINVAL;
    return false;
  }
  std::string Modele = Chemin + SuffixeTemporaire + "XXXXXX";
  // mkostemp replaces the six X in place, so it needs a writable buffer ending in a zero byte.
  std::vector<char> Nom(Modele.begin(), Modele.end());
  Nom.push_back('\0');
  const int Fd = ::mkostemp(Nom.data(), O_CLOEXEC);
  if (Fd < 0) return false;
  const std::string Temporaire(Nom.data());
  // mkostemp creates the file with mode 0600, hence the fchmod. The content is synced before the
  // rename, otherwise a power cut could leave the new name on missing data. The chain stops at its
  // first failure, so errno still tells that one.
  bool Ecrit = ::fchmod(Fd, Droits) == 0 && EcrireContenu(Fd, Chemin, Contenu) && ::fsync(Fd) == 0;
  int Erreur = Ecrit ? 0 : errno;
  // Closing can itself report a failed write. Its error counts only when nothing failed earlier,
  // so the first cause is kept.
  if (::close(Fd) != 0 && Ecrit) {
    Ecrit = false;
    Erreur = errno;
  }
  if (Ecrit && ::rename(Temporaire.c_str(), Chemin.c_str()) != 0) {
    Ecrit = false;
    Erreur = errno;
  }
  if (!Ecrit) {
    ::unlink(Temporaire.c_str());
    // The caller tells what failed, not the clean-up.
    errno = Erreur;
    return false;
  }
  // The rename is durable only once the folder is synced; the file is replaced either way.
  const int Synchro = SynchroniserDossier(Chemin);
  if (ErreurDossier) *ErreurDossier = Synchro;
  return true;
}

void DefinirPanneEcritureAtomique(TPanneEcritureAtomique aPanne) { Panne() = std::move(aPanne); }

TPanneSynchroDossier DefinirPanneSynchroDossier(TPanneSynchroDossier aPanne) {
  // Hands back the function that was installed, so a caller can restore it later.
  return std::exchange(PanneDossier(), std::move(aPanne));
}

int SupprimerTemporairesAbandonnes(const std::string& Chemin) {
  namespace fs = std::filesystem;
  const fs::path Cible(Chemin);
  const std::string Prefixe = Cible.filename().string() + SuffixeTemporaire;
  std::error_code Erreur;
  int Supprimes = 0;
  // A bare file name has no parent path, so the current folder is listed. A folder that cannot be
  // opened ends the loop at once and gives 0.
  for (fs::directory_iterator It(Cible.parent_path().empty() ? fs::path(".") : Cible.parent_path(), Erreur), Fin;
       !Erreur && It != Fin; It.increment(Erreur)) {
    const std::string Nom = It->path().filename().string();
    // The exact length matters: for "a.txt", "a.txt.temporaire-Ab12Cd" goes on to the next check,
    // while a name with one more character is left alone.
    if (Nom.size() != Prefixe.size() + 6 || Nom.compare(0, Prefixe.size(), Prefixe) != 0) continue;
    if (!std::all_of(Nom.begin() + static_cast<std::ptrdiff_t>(Prefixe.size()), Nom.end(),
                     [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }))
      continue;
    struct stat Etat = {};
    // lstat does not follow links, so a link bearing such a name is skipped rather than judged by
    // its target.
    if (::lstat(It->path().c_str(), &Etat) != 0 || !S_ISREG(Etat.st_mode) || Etat.st_uid != ::geteuid()) continue;
    if (::unlink(It->path().c_str()) == 0) ++Supprimes;
  }
  return Supprimes;
}

const char* NomGenreFichier(TypeGenreFichier Genre) {
  switch (Genre) {
    case GF_Ordinaire:
      return "un fichier ordinaire";
    case GF_Absent:
      return "absent";
    case GF_LienCasse:
      return "un lien symbolique vers un chemin absent";
    case GF_BoucleLiens:
      return "un lien symbolique qui ne mène à aucun fichier (boucle de liens)";
    case GF_Tube:
      return "un tube nommé (FIFO)";
    case GF_PeripheriqueCaracteres:
      return "un périphérique en mode caractère";
    case GF_PeripheriqueBlocs:
      return "un périphérique en mode bloc";
    case GF_Dossier:
      return "un dossier";
    case GF_Socket:
      return "une socket";
    case GF_Inaccessible:
    default:
      return "un chemin inaccessible";
  }
}

TypeGenreFichier GenreFichier(const std::string& Chemin, int* Erreur) {
  if (Erreur) *Erreur = 0;
  struct stat Etat = {};
  if (::stat(Chemin.c_str(), &Etat) == 0) return GenreDuMode(Etat.st_mode);
  // Saved at once, since the lstat below may overwrite errno.
  const int Raison = errno;
  if (Raison == ELOOP) return GF_BoucleLiens;
  if (Raison == ENOENT) {
    // Missing only when nothing at all is there: a link whose target is missing is not a missing file.
    struct stat Lien = {};
    if (::lstat(Chemin.c_str(), &Lien) != 0) return GF_Absent;
    // Something other than a link here means the path was filled between the two calls; it is then
    // classified by its own mode.
    return S_ISLNK(Lien.st_mode) ? GF_LienCasse : GenreDuMode(Lien.st_mode);
  }
  if (Erreur) *Erreur = Raison;
  return GF_Inaccessible;
}

TFichierLecture::TFichierLecture(const std::string& Chemin) {
  FGenre = GenreFichier(Chemin, &FErreur);
  if (FGenre != GF_Ordinaire) return;
  // Without blocking, and never as a controlling terminal: whatever was put at the path since it was
  // looked at is opened as harmlessly as a regular file, then found out below.
  FFd = TDescripteur(::open(Chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!FFd.Valide()) {
    FErreur = errno;
    // These errors mean the path changed after the first look, so its kind is asked again. Others,
    // such as a refused permission, keep the regular kind along with the reason.
    if (FErreur == ENOENT || FErreur == ELOOP) FGenre = GenreFichier(Chemin, &FErreur);
    return;
  }
  struct stat Etat = {};
  // Asks about the descriptor, not the path, so the answer concerns the very file that was opened.
  if (::fstat(FFd.Fd(), &Etat) != 0) {
    FErreur = errno;
    FFd.Fermer();
    return;
  }
  if (!S_ISREG(Etat.st_mode)) {
    FGenre = GenreDuMode(Etat.st_mode);
    FFd.Fermer();
    return;
  }
  FTaille = static_cast<int64_t>(Etat.st_size);
  // The budget that Lire uses up; it is what stops reads at the size seen here.
  FRestant = FTaille;
  FDroits = Etat.st_mode & 07777;
}

std::string TFichierLecture::Description() const {
  std::string Texte = NomGenreFichier(FGenre);
  if (FGenre == GF_Ordinaire && FErreur != 0) Texte += " illisible";
  if (FErreur != 0) Texte += " (" + SysErrorMessage(FErreur) + ")";
  return Texte;
}

std::string TFichierLecture::TexteRefus(const std::string& Chemin) const {
  return Citer(Chemin) + " est " + Description() +
         (FGenre == GF_Ordinaire || FGenre == GF_Inaccessible ? " : il n'est pas lu"
                                                              : ", pas un fichier ordinaire : il n'est pas lu");
}

ssize_t TFichierLecture::Lire(void* Tampon, std::size_t Maximum) {
  // With 10 bytes left and a Maximum of 4096, 10 are asked for. With none left, the answer is 0
  // without a system call.
  const std::size_t Permis =
      FRestant <= 0 ? 0 : static_cast<std::size_t>(std::min<uint64_t>(static_cast<uint64_t>(FRestant), Maximum));
  if (Permis == 0) return 0;
  for (;;) {
    const ssize_t Lus = ::read(FFd.Fd(), Tampon, Permis);
    if (Lus < 0 && errno == EINTR) continue;
    if (Lus < 0) {
      FErreur = errno;
      return -1;
    }
    FRestant -= Lus;
    return Lus;
  }
}

TOuEchec<std::string> TFichierLecture::LireTout() {
  // Sized by what remains: after 30 bytes of a 100-byte file were read through Lire, this returns
  // the other 70 at most.
  std::string Octets(static_cast<std::size_t>(FRestant), '\0');
  std::size_t Lus = 0;
  while (Lus < Octets.size()) {
    const ssize_t N = Lire(Octets.data() + Lus, Octets.size() - Lus);
    if (N < 0) return TEchec{CE_Illisible, SysErrorMessage(FErreur)};
    // The file became shorter than at opening; the result is cut to the bytes obtained, without an
    // error.
    if (N == 0) break;
    Lus += static_cast<std::size_t>(N);
  }
  Octets.resize(Lus);
  return Octets;
}

}  // namespace kz
