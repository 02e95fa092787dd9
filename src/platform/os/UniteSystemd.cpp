#include "platform/os/UniteSystemd.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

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

// The five bytes Windows-1252 leaves undefined stand for C1 controls in UTF-8.
bool ControleCp1252(unsigned char C) {
  return Controle(C) || C == 0x81 || C == 0x8D || C == 0x8F || C == 0x90 || C == 0x9D;
}

bool DirectiveValide(const TDirectiveUnite& Directive) {
  if (Directive.Cle.empty() || !std::isalpha(static_cast<unsigned char>(Directive.Cle[0]))) return false;
  for (char C : Directive.Cle)
    if (!std::isalnum(static_cast<unsigned char>(C)) || static_cast<unsigned char>(C) >= 0x80) return false;
  for (char C : Directive.Valeur)
    if (ControleCp1252(static_cast<unsigned char>(C))) return false;
  return Directive.Valeur.empty() || Directive.Valeur.back() != '\\';
}

std::string LignesDirectives(const std::vector<TDirectiveUnite>& Directives) {
  std::string Lignes;
  for (const TDirectiveUnite& Directive : Directives)
    Lignes += Directive.Cle + "=" + Cp1252VersUtf8(Directive.Valeur) + "\n";
  return Lignes;
}

// "%%" is systemd's escaped "%" in descriptions and command lines.
std::string SansSpecifiers(std::string_view Texte) {
  std::string Resultat;
  for (std::size_t I = 0; I < Texte.size(); ++I) {
    Resultat += Texte[I];
    if (Texte[I] == '%' && I + 1 < Texte.size() && Texte[I + 1] == '%') ++I;
  }
  return Resultat;
}

int ValeurHex(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Systemd takes the value without its outer blanks, and a final backslash would join the next line.
std::string DescriptionPropre(std::string_view Texte) {
  std::string Propre(Texte);
  for (char& C : Propre) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (ControleCp1252(Octet)) C = ' ';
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
  for (const auto* Directives : {&Unite.DirectivesUnite, &Unite.DirectivesService})
    for (const TDirectiveUnite& Directive : *Directives)
      if (!DirectiveValide(Directive)) return false;
  return true;
}

std::string PremierMotSystemd(std::string_view Valeur) {
  std::size_t I = 0;
  while (I < Valeur.size() && (Valeur[I] == ' ' || Valeur[I] == '\t')) ++I;
  while (I < Valeur.size() && std::string_view("-@:+!|").find(Valeur[I]) != std::string_view::npos) ++I;
  char Guillemet = 0;
  if (I < Valeur.size() && (Valeur[I] == '"' || Valeur[I] == '\'')) Guillemet = Valeur[I++];
  std::string Mot;
  for (; I < Valeur.size(); ++I) {
    const char C = Valeur[I];
    if (Guillemet ? C == Guillemet : (C == ' ' || C == '\t')) break;
    if (C == '\\' && I + 1 < Valeur.size()) {
      const char E = Valeur[++I];
      if (E == 'x' && I + 2 < Valeur.size() && ValeurHex(Valeur[I + 1]) >= 0 && ValeurHex(Valeur[I + 2]) >= 0) {
        Mot += static_cast<char>(ValeurHex(Valeur[I + 1]) * 16 + ValeurHex(Valeur[I + 2]));
        I += 2;
      } else if (E == 'n') {
        Mot += '\n';
      } else if (E == 't') {
        Mot += '\t';
      } else {
        Mot += E;
      }
      continue;
    }
    Mot += C;
    if ((C == '%' || C == '$') && I + 1 < Valeur.size() && Valeur[I + 1] == C) ++I;
  }
  return Mot;
}

TUniteLue LireTexteUniteSystemd(std::string_view Texte) {
  TUniteLue Lue;
  std::string Section;
  std::size_t Debut = 0;
  while (Debut < Texte.size()) {
    // A line ending in a backslash goes on on the next one, joined by a blank.
    std::string Ligne;
    for (;;) {
      std::size_t Fin = Texte.find('\n', Debut);
      if (Fin == std::string_view::npos) Fin = Texte.size();
      std::string_view Morceau = Texte.substr(Debut, Fin - Debut);
      Debut = Fin + 1;
      if (!Morceau.empty() && Morceau.back() == '\r') Morceau.remove_suffix(1);
      if (!Morceau.empty() && Morceau.back() == '\\' && Debut < Texte.size()) {
        Ligne.append(Morceau.substr(0, Morceau.size() - 1)).append(" ");
        continue;
      }
      Ligne.append(Morceau);
      break;
    }
    const std::size_t Premier = Ligne.find_first_not_of(" \t");
    if (Premier == std::string::npos || Ligne[Premier] == '#' || Ligne[Premier] == ';') continue;
    if (Ligne[Premier] == '[') {
      Section = Ligne.substr(Premier, Ligne.find(']', Premier) + 1 - Premier);
      continue;
    }
    const std::size_t Egal = Ligne.find('=');
    if (Egal == std::string::npos) continue;
    std::string Cle = Ligne.substr(Premier, Egal - Premier);
    while (!Cle.empty() && (Cle.back() == ' ' || Cle.back() == '\t')) Cle.pop_back();
    std::string Valeur = Ligne.substr(Egal + 1);
    const std::size_t DebutValeur = Valeur.find_first_not_of(" \t");
    Valeur = DebutValeur == std::string::npos ? std::string() : Valeur.substr(DebutValeur);
    while (!Valeur.empty() && (Valeur.back() == ' ' || Valeur.back() == '\t')) Valeur.pop_back();
    if (Section == "[Unit]" && Cle == "Description") Lue.Description = Utf8VersCp1252(SansSpecifiers(Valeur));
    if (Section == "[Service]" && Cle == "ExecStart") Lue.Programme = Utf8VersCp1252(PremierMotSystemd(Valeur));
  }
  return Lue;
}

std::string TexteUniteSystemd(const TDescriptionUnite& Unite) {
  std::string LigneCommande;
  for (const std::string& Mot : Unite.LigneCommande) {
    if (!LigneCommande.empty()) LigneCommande += ' ';
    LigneCommande += EchapperMotSystemd(Cp1252VersUtf8(Mot));
  }
  return "[Unit]\n"
         "Description=" +
         DescriptionPropre(Unite.Description) + "\n" + LignesDirectives(Unite.DirectivesUnite) +
         "\n"
         "[Service]\n"
         "Type=notify\n"
         "ExecStart=" +
         LigneCommande +
         "\n"
         "Restart=on-failure\n" +
         LignesDirectives(Unite.DirectivesService) +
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

std::string CheminUniteSystemd(std::string_view Nom) { return CheminUniteSystemd(RepertoireUnitesSystemd(), Nom); }

std::string CheminUniteSystemd(std::string_view Repertoire, std::string_view Nom) {
  return std::string(Repertoire) + "/" + std::string(Nom) + std::string(Suffixe);
}

namespace {

// The errno of a folder this process may not change, 0 when it may (or when that is not the reason).
int ErreurDroitsRepertoire(const std::string& Repertoire) {
  if (::access(Repertoire.c_str(), W_OK) == 0) return 0;
  return errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
}

}  // namespace

bool EcrireUniteSystemd(const TDescriptionUnite& Unite, const std::string& Repertoire, int* Erreur) {
  if (Erreur) *Erreur = 0;
  if (!UniteValide(Unite)) return false;
  const std::string Dossier = Repertoire.empty() ? RepertoireUnitesSystemd() : Repertoire;
  if (EcrireFichierAtomique(CheminUniteSystemd(Dossier, Unite.Nom), TexteUniteSystemd(Unite), 0644)) return true;
  if (Erreur) *Erreur = ErreurDroitsRepertoire(Dossier);
  return false;
}

bool ModifierDescriptionUniteSystemd(std::string_view Nom, const std::string& Description,
                                     const std::string& Repertoire) {
  if (!NomUniteValide(Nom)) return false;
  const std::string Chemin = CheminUniteSystemd(Repertoire.empty() ? RepertoireUnitesSystemd() : Repertoire, Nom);
  std::ifstream Fichier(Chemin, std::ios::binary);
  if (!Fichier) return false;
  constexpr std::size_t TailleMax = 1 << 20;
  std::string Texte(TailleMax + 1, '\0');
  Fichier.read(Texte.data(), static_cast<std::streamsize>(Texte.size()));
  Texte.resize(static_cast<std::size_t>(Fichier.gcount()));
  if (Texte.size() > TailleMax) return false;
  const std::string Ligne = "Description=" + DescriptionPropre(Description) + "\n";
  std::string Resultat, Section;
  bool Ecrite = false, Suite = false, UniteVue = false;
  std::size_t Debut = 0;
  while (Debut < Texte.size()) {
    std::size_t Fin = Texte.find('\n', Debut);
    Fin = Fin == std::string::npos ? Texte.size() : Fin + 1;
    const std::string_view Morceau = std::string_view(Texte).substr(Debut, Fin - Debut);
    Debut = Fin;
    std::string_view Corps = Morceau;
    while (!Corps.empty() && (Corps.back() == '\n' || Corps.back() == '\r')) Corps.remove_suffix(1);
    const bool Continue = !Corps.empty() && Corps.back() == '\\';
    if (Suite) {  // the rest of a description line being replaced
      Suite = Continue;
      continue;
    }
    const std::size_t Premier = Corps.find_first_not_of(" \t");
    const std::string_view Utile = Premier == std::string_view::npos ? std::string_view() : Corps.substr(Premier);
    if (!Utile.empty() && Utile.front() == '[') {
      if (Section == "[Unit]" && !Ecrite) {
        Resultat += Ligne;
        Ecrite = true;
      }
      Section = std::string(Utile.substr(0, Utile.find(']') + 1));
      UniteVue = UniteVue || Section == "[Unit]";
      Resultat += Morceau;
      continue;
    }
    const std::size_t Egal = Utile.find('=');
    std::string_view Cle = Utile.substr(0, Egal == std::string_view::npos ? 0 : Egal);
    while (!Cle.empty() && (Cle.back() == ' ' || Cle.back() == '\t')) Cle.remove_suffix(1);
    if (Section == "[Unit]" && Cle == "Description") {
      if (!Ecrite) Resultat += Ligne;
      Ecrite = true;
      Suite = Continue;
      continue;
    }
    Resultat += Morceau;
  }
  if (!UniteVue) return false;
  if (!Ecrite) Resultat += Ligne;  // [Unit] was the last section
  return EcrireFichierAtomique(Chemin, Resultat, 0644);
}

bool SupprimerUniteSystemd(std::string_view Nom, const std::string& Repertoire, int* Erreur) {
  if (Erreur) *Erreur = 0;
  if (!NomUniteValide(Nom)) return false;
  const std::string Dossier = Repertoire.empty() ? RepertoireUnitesSystemd() : Repertoire;
  if (::unlink(CheminUniteSystemd(Dossier, Nom).c_str()) == 0 || errno == ENOENT) return true;
  if (Erreur) *Erreur = errno == EACCES || errno == EPERM || errno == EROFS ? errno : 0;
  return false;
}

}  // namespace kz
