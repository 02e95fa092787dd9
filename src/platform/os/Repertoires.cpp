/*
 * Works out where the program's files lie, from the environment, the password database and
 * /proc/self/exe, and makes missing folders. The environment's choice is computed in the system's
 * bytes, becomes core text in RepertoireDonnees, and is converted back just before a system call.
 * Two process-wide overrides, one for the data folder and one for the installation list, win while
 * they are not empty; no lock guards them. A lookup tries the data folder, then the installation
 * folders in order, and stops at the first path where something exists.
 */
#include "platform/os/Repertoires.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/os/FichierAtomique.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/RaisonSysteme.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

std::string RepertoireDefini;
std::vector<std::string> RepertoiresInstallationDefinis;

// Keeps at least one character, so "/" and "///" both give "/", while "/srv/kz//" gives "/srv/kz".
std::string SansBarreFinale(std::string Chemin) {
  while (Chemin.size() > 1 && Chemin.back() == '/') Chemin.pop_back();
  return Chemin;
}

// An unset variable reads as an empty one, so callers test emptiness alone; a std::string must not
// be built from getenv's null.
std::string Variable(const char* Nom) {
  const char* Valeur = std::getenv(Nom);
  return Valeur ? std::string(Valeur) : std::string();
}

// The root already ends in its slash: "/" and "a" give "/a", not "//a".
std::string Joindre(const std::string& Repertoire, const std::string& Nom) {
  return Repertoire == "/" ? "/" + Nom : Repertoire + "/" + Nom;
}

// Something is at the path, whatever it is: a link that leads nowhere or a file that cannot be looked at
// is there, and is refused when it is read, rather than passed over for another folder's file.
bool Existe(const std::string& Chemin) { return GenreFichier(CheminVersSysteme(Chemin)) != GF_Absent; }

// The data folder as the environment chooses it, in the system's bytes.
std::string RepertoireDonneesSysteme() {
  if (std::string Dossier = Variable("KZ_DONNEES"); !Dossier.empty()) return Dossier;
  if (std::string Etat = Variable("STATE_DIRECTORY"); !Etat.empty()) {
    // "/a:/b" gives "/a"; without a colon, find answers npos and the whole text stays. A list that
    // starts with ":" leaves nothing, and the choice falls through to XDG_DATA_HOME.
    Etat = Etat.substr(0, Etat.find(':'));
    if (!Etat.empty()) return Etat;
  }
  if (const std::string Xdg = Variable("XDG_DATA_HOME"); !Xdg.empty() && Xdg.front() == '/')
    return SansBarreFinale(Xdg) + "/kalzane";
  const std::string Maison = RepertoirePersonnel();
  return (Maison.empty() ? std::string() : SansBarreFinale(Maison)) + "/.local/share/kalzane";
}

}  // namespace

std::string CheminProgramme() {
  std::vector<char> Tampon(4096);
  for (;;) {
    // readlink cuts a long path silently and adds no terminating zero. A result that fills the
    // buffer may therefore be cut, so it is read again with twice the room: 4096 bytes, then 8192.
    const ssize_t Longueur = ::readlink("/proc/self/exe", Tampon.data(), Tampon.size());
    if (Longueur < 0) return std::string();
    if (static_cast<std::size_t>(Longueur) < Tampon.size())
      return CheminDepuisSysteme(std::string_view(Tampon.data(), static_cast<std::size_t>(Longueur)));
    Tampon.resize(Tampon.size() * 2);
  }
}

std::string RepertoireProgramme() {
  const std::string Chemin = CheminProgramme();
  const std::size_t Barre = Chemin.rfind('/');
  // "/usr/bin/kz" gives "/usr/bin" and "/kz" gives "/". The empty path of an unreadable link has
  // no slash and gives ".".
  if (Barre == std::string::npos) return ".";
  return Barre == 0 ? std::string("/") : Chemin.substr(0, Barre);
}

std::string RepertoireDonnees() {
  if (!RepertoireDefini.empty()) return RepertoireDefini;
  return SansBarreFinale(CheminDepuisSysteme(RepertoireDonneesSysteme()));
}

std::string DefinirRepertoireDonnees(const std::string& Repertoire) {
  // The final slash goes here because RepertoireDonnees returns the override untouched.
  return std::exchange(RepertoireDefini, Repertoire.empty() ? std::string() : SansBarreFinale(Repertoire));
}

std::string FichierDonnees(const std::string& Nom) { return Joindre(RepertoireDonnees(), Nom); }

TOuEchec<> PreparerRepertoireDonnees() {
  const std::string Dossier = CheminVersSysteme(RepertoireDonnees());
  if (CreerDossiersPrives(Dossier)) return {};
  // errno still holds the reason left by CreerDossiersPrives; ENOTDIR stands in for 0, so that a
  // failure is not reported with the text for success.
  return TEchec{CE_Ecriture, SysErrorMessage(errno != 0 ? errno : ENOTDIR)};
}

int DroitsRepertoireDonnees() {
  struct stat Etat = {};
  if (::stat(CheminVersSysteme(RepertoireDonnees()).c_str(), &Etat) != 0) return -1;
  // The mask drops the file type bits: a mode of 040700 gives 0700. No masked value can be
  // mistaken for the -1 of a failure.
  return static_cast<int>(Etat.st_mode & 07777);
}

std::vector<std::string> RepertoiresInstallation() {
  if (!RepertoiresInstallationDefinis.empty()) return RepertoiresInstallationDefinis;
  const std::string Programme = RepertoireProgramme();
  const std::size_t Barre = Programme.rfind('/');
  // <prefix>/bin gives <prefix>/share/kalzane; a program at the root gives /share/kalzane.
  const std::string Parent = Barre == std::string::npos || Barre == 0 ? std::string("/") : Programme.substr(0, Barre);
  return {Programme, Joindre(Parent, "share/kalzane")};
}

std::vector<std::string> DefinirRepertoiresInstallation(std::vector<std::string> Repertoires) {
  return std::exchange(RepertoiresInstallationDefinis, std::move(Repertoires));
}

std::string FichierInstallation(const std::string& Nom) {
  for (const std::string& Dossier : RepertoiresInstallation())
    if (const std::string Chemin = Joindre(Dossier, Nom); Existe(Chemin)) return Chemin;
  return std::string();
}

std::string FichierDonneesOuInstallation(const std::string& Nom) {
  const std::string Donnees = FichierDonnees(Nom);
  return Existe(Donnees) ? Donnees : FichierInstallation(Nom);
}

std::string TexteRepertoiresRecherche() {
  std::string Texte = Citer(RepertoireDonnees());
  for (const std::string& Dossier : RepertoiresInstallation()) Texte += ", " + Citer(Dossier);
  return Texte;
}

std::string RepertoirePersonnel() {
  if (std::string Maison = Variable("HOME"); !Maison.empty()) return Maison;
  // getpwuid answers a pointer to storage that a later call may overwrite, so the folder is copied
  // out at once.
  if (const passwd* Compte = ::getpwuid(::getuid()); Compte && Compte->pw_dir) return Compte->pw_dir;
  return std::string();
}

bool CreerDossiersPrives(const std::string& Dossier) {
  errno = 0;
  struct stat Etat;
  if (::stat(Dossier.c_str(), &Etat) == 0) {
    if (!S_ISDIR(Etat.st_mode)) errno = ENOTDIR;
    return S_ISDIR(Etat.st_mode);
  }
  // Parents come first, since mkdir makes one level only: "/a/b/c" asks for "/a/b", which asks for
  // "/a" if it is missing. The recursion ends at an existing folder, at a name without a slash, or
  // just below the root, where P is 0.
  const std::size_t P = Dossier.find_last_of('/');
  if (P != std::string::npos && P > 0 && !CreerDossiersPrives(Dossier.substr(0, P))) return false;
  if (::mkdir(Dossier.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  // Made by someone else meanwhile: it must still be a folder.
  return ::stat(Dossier.c_str(), &Etat) == 0 && S_ISDIR(Etat.st_mode);
}

std::string CheminVersSysteme(std::string_view Chemin) { return Cp1252VersUtf8(Chemin); }

std::string CheminDepuisSysteme(std::string_view Chemin) { return Utf8VersCp1252(Chemin); }

}  // namespace kz
