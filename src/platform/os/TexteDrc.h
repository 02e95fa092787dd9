#pragma once
// The "DRC" text: the description of the program's resource strings that the translation dictionary
// reads to learn each string's identifier and the French text the program holds.
//
// Layout (Windows-1252 text, lines ending in CR LF):
//   a comment line "/* ... */"
//   one line per string, in table order:   "#define " name " " identifier (exactly five digits)
//   "STRINGTABLE", "BEGIN"
//   one line per string, in the same order: TAB name "," TAB '"' text '"'
//   "END"
// In the text, a backslash escapes the next character: "\r" is CR, "\n" is LF, and "\\", "\"" and
// "\#" stand for the character itself. The "#" is escaped so that no text can hold "#define ", which
// the reader looks for anywhere in the resource.
//
// Header-only: the build's resource tool writes the program's DRC with it.
#include <span>
#include <string>

#include "platform/os/ChainesRessources.h"

namespace kz {

inline std::string TexteDrc(std::span<const TResStringRec> Chaines) {
  std::string Texte = "/* Chaines de ressources du programme */\r\n";
  for (const TResStringRec& Chaine : Chaines) {
    std::string Identifiant = std::to_string(Chaine.Identifiant);
    if (Identifiant.size() < 5) Identifiant.insert(0, 5 - Identifiant.size(), '0');
    Texte += "#define ";
    Texte += Chaine.Nom;
    Texte += ' ';
    Texte += Identifiant;
    Texte += "\r\n";
  }
  Texte += "STRINGTABLE\r\nBEGIN\r\n";
  for (const TResStringRec& Chaine : Chaines) {
    Texte += '\t';
    Texte += Chaine.Nom;
    Texte += ",\t\"";
    for (const char* p = Chaine.Texte; *p; ++p) {
      switch (*p) {
        case '\r':
          Texte += "\\r";
          break;
        case '\n':
          Texte += "\\n";
          break;
        case '\\':
        case '"':
        case '#':
          Texte += '\\';
          Texte += *p;
          break;
        default:
          Texte += *p;
      }
    }
    Texte += "\"\r\n";
  }
  Texte += "END\r\n";
  return Texte;
}

}  // namespace kz
