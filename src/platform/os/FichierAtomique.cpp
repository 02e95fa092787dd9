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

namespace kz {

namespace {

TPanneEcritureAtomique& Panne() {
  static TPanneEcritureAtomique P;
  return P;
}

// The content's bytes into the temporary file, or as many as the injected failure lets through.
bool EcrireContenu(int Fd, const std::string& Chemin, std::string_view Contenu) {
  if (const auto& P = Panne()) {
    if (const std::optional<std::size_t> Avant = P(Chemin)) {
      EcrireTout(Fd, Contenu.substr(0, std::min(*Avant, Contenu.size())));
      errno = ENOSPC;
      return false;
    }
  }
  return EcrireTout(Fd, Contenu);
}

std::string Dossier(const std::string& Chemin) {
  const std::size_t P = Chemin.find_last_of('/');
  if (P == std::string::npos) return ".";
  if (P == 0) return "/";
  return Chemin.substr(0, P);
}

}  // namespace

bool EcrireTout(int Fd, std::string_view Texte) {
  while (!Texte.empty()) {
    const ssize_t Ecrits = ::write(Fd, Texte.data(), Texte.size());
    if (Ecrits < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Texte.remove_prefix(static_cast<std::size_t>(Ecrits));
  }
  return true;
}

bool EcrireFichierAtomique(const std::string& Chemin, std::string_view Contenu, mode_t Droits) {
  if (Chemin.empty() || Chemin.back() == '/') {
    errno = EINVAL;
    return false;
  }
  std::string Modele = Chemin + SuffixeTemporaire + "XXXXXX";
  std::vector<char> Nom(Modele.begin(), Modele.end());
  Nom.push_back('\0');
  const int Fd = ::mkostemp(Nom.data(), O_CLOEXEC);
  if (Fd < 0) return false;
  const std::string Temporaire(Nom.data());
  bool Ecrit = ::fchmod(Fd, Droits) == 0 && EcrireContenu(Fd, Chemin, Contenu) && ::fsync(Fd) == 0;
  int Erreur = Ecrit ? 0 : errno;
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
  // The rename is durable only once the folder is synced.
  const int FdDossier = ::open(Dossier(Chemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FdDossier >= 0) {
    ::fsync(FdDossier);
    ::close(FdDossier);
  }
  return true;
}

void DefinirPanneEcritureAtomique(TPanneEcritureAtomique aPanne) { Panne() = std::move(aPanne); }

int SupprimerTemporairesAbandonnes(const std::string& Chemin) {
  namespace fs = std::filesystem;
  const fs::path Cible(Chemin);
  const std::string Prefixe = Cible.filename().string() + SuffixeTemporaire;
  std::error_code Erreur;
  int Supprimes = 0;
  for (fs::directory_iterator It(Cible.parent_path().empty() ? fs::path(".") : Cible.parent_path(), Erreur), Fin;
       !Erreur && It != Fin; It.increment(Erreur)) {
    const std::string Nom = It->path().filename().string();
    if (Nom.size() != Prefixe.size() + 6 || Nom.compare(0, Prefixe.size(), Prefixe) != 0) continue;
    if (!std::all_of(Nom.begin() + static_cast<std::ptrdiff_t>(Prefixe.size()), Nom.end(),
                     [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }))
      continue;
    struct stat Etat = {};
    if (::lstat(It->path().c_str(), &Etat) != 0 || !S_ISREG(Etat.st_mode) || Etat.st_uid != ::geteuid()) continue;
    if (::unlink(It->path().c_str()) == 0) ++Supprimes;
  }
  return Supprimes;
}

}  // namespace kz
