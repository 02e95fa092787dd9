#pragma once
// The unit file of a system service: what registering the controller as a service writes before it
// asks systemctl to take it into account (through ILanceurCommandes, LanceurCommandes.h).
//
// Units go to the unit folder: $KZ_UNITES_SYSTEMD if set and not empty (tests), else
// /etc/systemd/system; a caller may name another folder (an offline system root's). The file is
// "<Nom>.service", written atomically with mode 0644:
//
//   [Unit]
//   Description=<Description>
//   <DirectivesUnite, one "Cle=Valeur" line each>
//
//   [Service]
//   Type=notify
//   ExecStart=<command line>
//   Restart=on-failure
//   <DirectivesService, one "Cle=Valeur" line each>
//
//   [Install]
//   WantedBy=multi-user.target
//
// The file is UTF-8. Each word of the command line is written so that systemd gives the program
// exactly that argument (EchapperMotSystemd); the description loses its control characters and the
// blanks and backslashes at its ends, and "%" is doubled. Directive values are the caller's own
// settings and are written as they are (specifiers such as "%S" keep their meaning): UniteValide
// refuses a value that could leave its line.
#include <string>
#include <string_view>
#include <vector>

namespace kz {

// One "Cle=Valeur" line of a section.
struct TDirectiveUnite {
  std::string Cle;     // ASCII letters and digits, starting with a letter
  std::string Valeur;  // Windows-1252; no control character, no backslash at its end
  bool operator==(const TDirectiveUnite&) const = default;
};

struct TDescriptionUnite {
  std::string Nom;                                 // the unit's name without ".service" (NomUniteValide)
  std::string Description;                         // Windows-1252
  std::vector<std::string> LigneCommande;          // Windows-1252: the program's absolute path, then its arguments
  std::vector<TDirectiveUnite> DirectivesUnite;    // [Unit], after Description
  std::vector<TDirectiveUnite> DirectivesService;  // [Service], after Restart
};

// 1 to 247 characters among ASCII letters, digits, ":", "_", "." and "-" (so "<Nom>.service" is a
// valid unit name that needs no escaping and names no template).
bool NomUniteValide(std::string_view Nom);

// One word of an ExecStart line (UTF-8 in, UTF-8 out): "%" becomes "%%" and "$" becomes "$$" (no
// specifier, no variable); a word that is empty or holds anything but letters, digits, bytes of 0x80
// and above and "/._-+,:=@%$" is put between double quotes, with "\" and """ escaped by a backslash
// and the control characters written "\xHH". A word holding a NUL cannot be written (precondition).
std::string EchapperMotSystemd(std::string_view Mot);

// The whole file's text. REQUIRES: UniteValide(Unite).
std::string TexteUniteSystemd(const TDescriptionUnite& Unite);
// A valid name, a command line whose first word is an absolute path, no NUL in any word, and
// directives whose keys and values are as TDirectiveUnite says.
bool UniteValide(const TDescriptionUnite& Unite);

// What a unit's file says of the unit: its description and the first word of its command line, both
// Windows-1252, as systemd reads them (the last assignment wins; quotes, escapes and "%%" undone).
// Empty texts for what the file does not hold.
struct TUniteLue {
  std::string Description;
  std::string Programme;
};
TUniteLue LireTexteUniteSystemd(std::string_view Texte);
// The first word of an ExecStart value, unescaped (its "-@:+!" prefixes dropped); UTF-8 in and out.
std::string PremierMotSystemd(std::string_view Valeur);

// The unit folder and a unit's file (system paths).
std::string RepertoireUnitesSystemd();
std::string CheminUniteSystemd(std::string_view Nom);

std::string CheminUniteSystemd(std::string_view Repertoire, std::string_view Nom);

// Writes the unit's file into Repertoire (the unit folder when empty). False when the unit is not
// valid or the file could not be written; an existing file is then left as it was. *Erreur (when
// given) receives the errno of a folder that may not be written (EACCES, EPERM, EROFS...), else 0.
bool EcrireUniteSystemd(const TDescriptionUnite& Unite, const std::string& Repertoire = {}, int* Erreur = nullptr);
// Sets the description of an existing unit's file: its first "Description=" line of [Unit] (a
// continued line with its continuation) becomes the description as TexteUniteSystemd writes it, any
// later one goes (systemd would keep the last), and a file without one gets it at the end of [Unit]; every
// other line is kept as it is. Systemd reads it at its next reload. False when the name is not valid,
// there is no such file (or it cannot be read, or is above 1 MiB, or has no [Unit] section), or it
// could not be written (it is then left as it was).
bool ModifierDescriptionUniteSystemd(std::string_view Nom, const std::string& Description,
                                     const std::string& Repertoire = {});
// Removes the unit's file; true when no such file remains. *Erreur as above.
bool SupprimerUniteSystemd(std::string_view Nom, const std::string& Repertoire = {}, int* Erreur = nullptr);

}  // namespace kz
