#pragma once
// The two sources of the translation dictionary, read as the dictionary reads them: the "CHAINES"
// resource of the language module (translation keys and texts) and the "DRC" text of a program module
// (the resource strings' names, identifiers and French texts). Parsing only; the dictionary decides
// what to do with each entry.
//
// CHAINES: UTF-8 text holding, in any order and with anything between them, elements
//   ... cle="KEY"> TEXT </chaine> ...
// Only three markers are searched for: the attribute text `cle="`, the end of the start tag `">` and
// the end tag `</chaine>`. The search resumes 9 characters after the end tag's start. An element whose
// end of start tag or end tag is missing ends the parse.
//
// DRC: see platform/os/TexteDrc.h for the layout written by the build.
#include <cstdint>
#include <string>
#include <vector>

#include "localisation/Rapporteur.h"

namespace kz {

struct TEntreeChaines {
  std::string Cle;        // the four SGML entities decoded, converted from UTF-8 to Windows-1252
  std::string TexteUTF8;  // line breaks made CR LF, then the four SGML entities decoded; UTF-8
};

// The elements of a CHAINES resource, in order. With a reporter, a key with leading or trailing blanks
// is reported ("    Il y a des espaces en début ou en fin de la clé 'KEY'") and kept as it is.
std::vector<TEntreeChaines> AnalyserChaines(const std::string& Ressource, const TRapporteur& Rapporteur = {});

// A walk over a DRC text. Suivant gives the "#define " lines one by one; TexteDe reads the string-table
// text of a name from the string-table position on, which only moves forward, past each text read.
class TAnalyseurDrc {
 public:
  explicit TAnalyseurDrc(std::string Texte) : FTexte(std::move(Texte)) {}

  // The next "#define " line: the name runs up to the next blank, the identifier is the five
  // characters after that blank, read as an integer (EConvertError when they are not one). False when
  // no "#define " is left, or when its name is not followed by a blank.
  bool Suivant(std::string& Nom, int32_t& Identifiant);
  // The text of the line TAB NAME "," TAB '"' found from the string-table position: up to the closing
  // double quote, each backslash pair turned into its character ("r" CR, "n" LF, any other itself),
  // then line breaks made CR LF; Windows-1252 bytes as they stand. False (Texte empty) when no such
  // line follows the position, which then does not move.
  bool TexteDe(const std::string& Nom, std::string& Texte);

 private:
  std::string FTexte;
  std::size_t FPosition = 0;       // of the "#define " search
  std::size_t FPositionTable = 0;  // of the string-table search
};

}  // namespace kz
