#include "platform/os/Repertoires.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

std::string RepertoireDefini;

std::string SansBarreFinale(std::string Chemin) {
  while (Chemin.size() > 1 && Chemin.back() == '/') Chemin.pop_back();
  return Chemin;
}

}  // namespace

std::string CheminProgramme() {
  std::vector<char> Tampon(4096);
  for (;;) {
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
  if (Barre == std::string::npos) return ".";
  return Barre == 0 ? std::string("/") : Chemin.substr(0, Barre);
}

std::string RepertoireDonnees() {
  if (!RepertoireDefini.empty()) return RepertoireDefini;
  if (const char* Variable = std::getenv("KZ_DONNEES"); Variable && *Variable)
    return SansBarreFinale(CheminDepuisSysteme(Variable));
  return RepertoireProgramme();
}

void DefinirRepertoireDonnees(const std::string& Repertoire) {
  RepertoireDefini = Repertoire.empty() ? std::string() : SansBarreFinale(Repertoire);
}

std::string FichierDonnees(const std::string& Nom) {
  const std::string Repertoire = RepertoireDonnees();
  return Repertoire == "/" ? "/" + Nom : Repertoire + "/" + Nom;
}

std::string CheminVersSysteme(std::string_view Chemin) { return Cp1252VersUtf8(Chemin); }

std::string CheminDepuisSysteme(std::string_view Chemin) { return Utf8VersCp1252(Chemin); }

}  // namespace kz
