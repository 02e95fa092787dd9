#pragma once
// Line-break conversion of a text.
#include <cstdint>
#include <string>

namespace kz {

// Every replacement is a replace-all, in this order:
//   0: CR LF -> LF, CR -> LF, LF -> CR LF      (every break becomes CR LF)
//   1: CR LF -> LF, CR -> LF                   (every break becomes LF)
//   2: CR LF -> CR, LF -> CR                   (every break becomes CR)
//   3: CR LF -> LF, CR -> LF, LF -> "<BR/>"
//   4: CR LF -> LF, CR -> LF, LF -> "\n"       (a backslash and the letter n)
// Any other mode leaves Resultat as it was. Texte and Resultat may be the same string.
void ConvertirRetoursChariot(const std::string& Texte, int32_t Mode, std::string& Resultat);

}  // namespace kz
