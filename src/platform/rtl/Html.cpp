/*
 * Escapes in a single pass over the input, so the ampersand of an entity just written is not
 * escaped again: "<" gives "&lt;", not "&amp;lt;".
 */
#include "platform/rtl/Html.h"

namespace kz {

std::string EchapperHtml(std::string_view Texte, bool AvecGuillemets) {
  std::string Sortie;
  Sortie.reserve(Texte.size());
  for (char C : Texte) {
    switch (C) {
      case '&':
        Sortie += "&amp;";
        break;
      case '<':
        Sortie += "&lt;";
        break;
      case '>':
        Sortie += "&gt;";
        break;
      case '"':
        if (AvecGuillemets) {
          Sortie += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        Sortie += C;
    }
  }
  return Sortie;
}

}  // namespace kz
