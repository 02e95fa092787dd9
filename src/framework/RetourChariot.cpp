/*
 * Rewrites the line breaks of a text by chaining whole-text replacements, each of which builds a
 * new string from the one before.
 */
#include "framework/RetourChariot.h"

#include <string_view>

namespace kz {

namespace {

std::string RemplacerTout(const std::string& Texte, std::string_view Ancien, std::string_view Nouveau) {
  std::string Resultat;
  Resultat.reserve(Texte.size());
  std::size_t Debut = 0;
  // The search resumes in the source text, after the part just replaced, so the LF inside an added
  // CR LF is not replaced again. Ancien must not be empty, or Debut would never advance.
  for (std::size_t P; (P = Texte.find(Ancien, Debut)) != std::string::npos; Debut = P + Ancien.size()) {
    Resultat.append(Texte, Debut, P - Debut);
    Resultat += Nouveau;
  }
  Resultat.append(Texte, Debut, std::string::npos);
  return Resultat;
}

// CR LF goes first: the other way round, "a\r\nb" would become "a\n\nb", two breaks for one.
std::string VersLF(const std::string& Texte) { return RemplacerTout(RemplacerTout(Texte, "\r\n", "\n"), "\r", "\n"); }

}  // namespace

void ConvertirRetoursChariot(const std::string& Texte, int32_t Mode, std::string& Resultat) {
  switch (Mode) {
    case 0:
      Resultat = RemplacerTout(VersLF(Texte), "\n", "\r\n");
      break;
    case 1:
      Resultat = VersLF(Texte);
      break;
    case 2:
      Resultat = RemplacerTout(RemplacerTout(Texte, "\r\n", "\r"), "\n", "\r");
      break;
    case 3:
      Resultat = RemplacerTout(VersLF(Texte), "\n", "<BR/>");
      break;
    case 4:
      Resultat = RemplacerTout(VersLF(Texte), "\n", "\\n");
      break;
    default:
      break;
  }
}

}  // namespace kz
