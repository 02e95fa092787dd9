/*
 * Answers questions about files by name and copies them. Names go through CheminVersSysteme before
 * they reach the system. CopierFichier fills a temporary file completely, through CopierContenu,
 * before the destination name is touched; the helpers leave their reason in errno, which must
 * survive until the return.
 */
#include "framework/VMFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// At most what Source held when it was opened: a file that grows while it is copied cannot fill the
// disk.
bool CopierContenu(TFichierLecture& Source, int Destination) {
  std::vector<char> Tampon(1 << 16);
  for (;;) {
    const ssize_t Lus = Source.Lire(Tampon.data(), Tampon.size());
    if (Lus < 0) {
      // The caller reports through errno, so the reader's own error code is moved there.
      errno = Source.Erreur();
      return false;
    }
    if (Lus == 0) return true;
    if (!EcrireTout(Destination, std::string_view(Tampon.data(), static_cast<std::size_t>(Lus)))) return false;
  }
}

}  // namespace

bool TFile::Existe(const std::string& NomFichier) {
  struct stat Etat;
  return !NomFichier.empty() && ::stat(CheminVersSysteme(NomFichier).c_str(), &Etat) == 0 && !S_ISDIR(Etat.st_mode);
}

int64_t TFile::Taille(const std::string& NomFichier) {
  TDescripteur Fd(::open(CheminVersSysteme(NomFichier).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat Etat;
  int Erreur = 0;
  // Size and type come from the descriptor just opened, so both describe the same file even if the
  // name is reassigned meanwhile. A directory can be opened read-only, hence the separate type
  // test.
  if (Fd.Fd() < 0 || ::fstat(Fd.Fd(), &Etat) != 0)
    Erreur = errno;
  else if (S_ISDIR(Etat.st_mode))
    Erreur = EISDIR;
  if (Erreur != 0)
    throw EFOpenError("Impossible d'ouvrir le fichier " + Citer(NomFichier) + ". " + SysErrorMessage(Erreur));
  return static_cast<int64_t>(Etat.st_size);
}

void TFile::NomComplet(const std::string& NomFichier, std::string& Resultat) {
  if (NomFichier.find('/') != std::string::npos) {
    Resultat = NomFichier;
    return;
  }
  std::vector<char> Tampon(4096);
  // ERANGE means the buffer is too small: it grows from 4096 to 8192 and so on. On another failure
  // the bare name is answered unchanged.
  while (::getcwd(Tampon.data(), Tampon.size()) == nullptr) {
    if (errno != ERANGE) {
      Resultat = NomFichier;
      return;
    }
    Tampon.resize(Tampon.size() * 2);
  }
  std::string Repertoire = CheminDepuisSysteme(Tampon.data());
  // In the root directory the text already ends in "/", so "a.txt" gives "/a.txt" and not
  // "//a.txt".
  if (Repertoire.empty() || Repertoire.back() != '/') Repertoire += '/';
  Resultat = Repertoire + NomFichier;
}

bool CopierFichier(const std::string& Source, const std::string& Destination, bool Ecraser) {
  const std::string CheminDestination = CheminVersSysteme(Destination);
  TFichierLecture Entree(CheminVersSysteme(Source));
  if (!Entree.Ouvert()) {
    errno = Entree.Erreur() != 0 ? Entree.Erreur() : EINVAL;
    return false;
  }
  struct stat EtatDestination;
  // lstat also counts a dangling symbolic link as existing. This early test spares a useless copy;
  // link() below decides.
  if (!Ecraser && ::lstat(CheminDestination.c_str(), &EtatDestination) == 0) {
    errno = EEXIST;
    return false;
  }

  // The same directory means the same file system, which rename() and link() both need. mkostemp
  // writes the chosen name over the X's, so Temporaire then holds the real path.
  std::string Temporaire = CheminDestination + ".XXXXXX";
  TDescripteur Sortie(::mkostemp(Temporaire.data(), O_CLOEXEC));
  if (Sortie.Fd() < 0) return false;
  // The chain stops at the first failure. mkostemp creates the file with owner-only rights, so the
  // source's are applied here, without set-id or sticky bits. The data is flushed before the file
  // gets its final name.
  bool Place = CopierContenu(Entree, Sortie.Fd()) && ::fchmod(Sortie.Fd(), Entree.Droits() & 0777) == 0 &&
               ::fsync(Sortie.Fd()) == 0 && Sortie.Fermer();
  if (Place) {
    if (Ecraser) {
      Place = ::rename(Temporaire.c_str(), CheminDestination.c_str()) == 0;
    } else {
      // link() refuses an existing destination atomically, where a check followed by rename() would
      // race with another writer.
      Place = ::link(Temporaire.c_str(), CheminDestination.c_str()) == 0;
    }
  }
  // What failed is told, not the clean-up.
  const int Erreur = errno;
  // After a successful rename() the temporary name is gone; after link() the file has two names
  // and this one must go.
  if (!Place || !Ecraser) ::unlink(Temporaire.c_str());
  errno = Erreur;
  return Place;
}

}  // namespace kz
