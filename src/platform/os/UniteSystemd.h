#pragma once
// The unit file of a system service: what registering the controller as a service writes before it
// asks systemctl to take it into account (through ILanceurCommandes, LanceurCommandes.h).
//
// Units go to the unit folder: $KZ_UNITES_SYSTEMD if set and not empty (tests), else
// /etc/systemd/system. The file is "<Nom>.service", written atomically with mode 0644:
//
//   [Unit]
//   Description=<Description>
//
//   [Service]
//   Type=notify
//   ExecStart=<command line>
//   Restart=on-failure
//
//   [Install]
//   WantedBy=multi-user.target
//
// The file is UTF-8. Each word of the command line is written so that systemd gives the program
// exactly that argument (EchapperMotSystemd); the description loses its control characters and the
// blanks and backslashes at its ends, and "%" is doubled.
#include <string>
#include <string_view>
#include <vector>

namespace kz {

struct TDescriptionUnite {
  std::string Nom;                         // the unit's name without ".service" (NomUniteValide)
  std::string Description;                 // Windows-1252
  std::vector<std::string> LigneCommande;  // Windows-1252: the program's absolute path, then its arguments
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
// A valid name, a command line whose first word is an absolute path, and no NUL in any word.
bool UniteValide(const TDescriptionUnite& Unite);

// The unit folder and a unit's file (system paths).
std::string RepertoireUnitesSystemd();
std::string CheminUniteSystemd(std::string_view Nom);

// Writes the unit's file. False when the unit is not valid or the file could not be written (no right
// to the folder...); an existing file is then left as it was.
bool EcrireUniteSystemd(const TDescriptionUnite& Unite);
// Removes the unit's file; true when no such file remains.
bool SupprimerUniteSystemd(std::string_view Nom);

}  // namespace kz
