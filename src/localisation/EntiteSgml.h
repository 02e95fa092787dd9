#pragma once
// SGML character references: the table of the four SGML entities and the conversions between named
// references ("&amp;") and numeric ones ("&#38;").
//
// Positions in the error messages count from 1, the first character of the text. Malformed references
// raise EConvertError with the module's resource strings; the result is assigned only on success.
#include <cstdint>
#include <string>

#include "localisation/AssociationCardinalString.h"

namespace kz {

// Character code to the whole reference text, searchable both ways: 34 "&quot;", 38 "&amp;",
// 60 "&lt;", 62 "&gt;".
class TEntitesSgml : public TAssociationCardinalString {
  KZ_CLASSE(TEntitesSgml, TAssociationCardinalString)
 public:
  TEntitesSgml();

  // Every named reference becomes "&#" code ";"; numeric references are checked (an integer from 0
  // to 65535) and kept. Raises for a "&" without a later ";", a numeric reference out of range and a
  // name the table does not know.
  void NommesVersNumeriques(const std::string& Texte, std::string& Resultat) const;
  // Every numeric reference whose code has a name in the table becomes that name; the others stay.
  // Raises for a "&#" without a later ";" and for a code that is not an integer up to 65535.
  void NumeriquesVersNommes(const std::string& Texte, std::string& Resultat) const;
  // The same on a wide text, through UTF-8.
  void NumeriquesVersNommesUnicode(const std::u16string& W, std::u16string& Resultat) const;
};

// "&" becomes "&amp;" first, then "<" "&lt;", ">" "&gt;" and, with AvecGuillemets, the double quote
// "&quot;".
void EncoderTexteSgml(const std::string& Texte, std::string& Resultat, bool AvecGuillemets);

}  // namespace kz
