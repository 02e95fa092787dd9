#include "platform/os/UniteSystemd.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os/FichierAtomique.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr std::string_view Suffixe = ".service";
constexpr std::size_t LongueurMaxNomUnite = 255;  // systemd's limit for a whole unit name

bool CaractereSimple(unsigned char C) {
  if (C >= 0x80) return true;
  if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) return true;
  return std::string_view("/._-+,:=@%$").find(static_cast<char>(C)) != std::string_view::npos;
}

bool Controle(unsigned char C) { return C < 0x20 || C == 0x7F; }

// Systemd takes the value without its outer blanks, and a final backslash would join the next line.
std::string DescriptionPropre(std::string_view Texte) {
  std::string Propre(Texte);
  for (char& C : Propre) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (Controle(Octet) || Octet == 0x81 || Octet == 0x8D || Octet == 0x8F || Octet == 0x90 || Octet == 0x9D) C = ' ';
  }
  const std::size_t Debut = Propre.find_first_not_of(' ');
  if (Debut == std::string::npos) return std::string();
  const std::size_t Fin = Propre.find_last_not_of(" \\");
  Propre = Propre.substr(Debut, Fin == std::string::npos || Fin < Debut ? 0 : Fin - Debut + 1);
  std::string Texte8;
  for (char C : Cp1252VersUtf8(Propre)) {
    Texte8 += C;
    if (C == '%') Texte8 += '%';
  }
  return Texte8;
}

}  // namespace

bool NomUniteValide(std::string_view Nom) {
  if (Nom.empty() || Nom.size() + Suffixe.size() > LongueurMaxNomUnite) return false;
  for (char C : Nom) {
    const bool Permis = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == ':' ||
                        C == '_' || C == '.' || C == '-';
    if (!Permis) return false;
  }
  return true;
}

std::string EchapperMotSystemd(std::string_view Mot) {
  bool Guillemets = Mot.empty();
  for (char C : Mot) Guillemets = Guillemets || !CaractereSimple(static_cast<unsigned char>(C));
  static constexpr char Hex[] = "0123456789abcdef";
  std::string Texte;
  if (Guillemets) Texte += '"';
  for (char C : Mot) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (C == '%' || C == '$') {
      Texte += C;
      Texte += C;
    } else if (C == '\\' || C == '"') {
      Texte += '\\';
      Texte += C;
    } else if (Controle(Octet)) {
      Texte += "\\x";
      Texte += Hex[Octet >> 4];
      Texte += Hex[Octet & 0x0F];
    } else {
      Texte += C;
    }
  }
  if (Guillemets) Texte += '"';
  return Texte;
}

bool UniteValide(const TDescriptionUnite& Unite) {
  if (!NomUniteValide(Unite.Nom) || Unite.LigneCommande.empty()) return false;
  if (Unite.LigneCommande.front().empty() || Unite.LigneCommande.front()[0] != '/') return false;
  for (const std::string& Mot : Unite.LigneCommande)
    if (Mot.find('\0') != std::string::npos) return false;
  return true;
}

std::string TexteUniteSystemd(const TDescriptionUnite& Unite) {
  std::string LigneCommande;
  for (const std::string& Mot : Unite.LigneCommande) {
    if (!LigneCommande.empty()) LigneCommande += ' ';
    LigneCommande += EchapperMotSystemd(Cp1252VersUtf8(Mot));
  }
  return "[Unit]\n"
         "Description=" +
         DescriptionPropre(Unite.Description) +
         "\n"
         "\n"
         "[Service]\n"
         "Type=notify\n"
         "ExecStart=" +
         LigneCommande +
         "\n"
         "Restart=on-failure\n"
         "\n"
         "[Install]\n"
         "WantedBy=multi-user.target\n";
}

std::string RepertoireUnitesSystemd() {
  if (const char* Variable = std::getenv("KZ_UNITES_SYSTEMD"); Variable && *Variable) {
    std::string Repertoire = Variable;
    while (Repertoire.size() > 1 && Repertoire.back() == '/') Repertoire.pop_back();
    return Repertoire;
  }
  return "/etc/systemd/system";
}

std::string CheminUniteSystemd(std::string_view Nom) {
  return RepertoireUnitesSystemd() + "/" + std::string(Nom) + std::string(Suffixe);
}

bool EcrireUniteSystemd(const TDescriptionUnite& Unite) {
  if (!UniteValide(Unite)) return false;
  return EcrireFichierAtomique(CheminUniteSystemd(Unite.Nom), TexteUniteSystemd(Unite), 0644);
}

bool SupprimerUniteSystemd(std::string_view Nom) {
  if (!NomUniteValide(Nom)) return false;
  return ::unlink(CheminUniteSystemd(Nom).c_str()) == 0 || errno == ENOENT;
}

}  // namespace kz
