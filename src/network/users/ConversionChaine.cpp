/*
 * Cuts one token at a time off the front of a text, which shrinks in place.
 */
#include "network/users/ConversionChaine.h"

namespace kz {

void TMethodesConversionChaine::ExtraireJeton(std::string& Texte, std::string_view Separateur, std::string& Jeton) {
  if (Separateur.empty()) {
    Jeton = Texte;
    return;
  }
  const std::size_t P = Texte.find(Separateur);
  if (P == std::string::npos) {
    Jeton = std::move(Texte);
    Texte.clear();
    return;
  }
  // With ":", "IP:a:b" yields "IP" and leaves "a:b".
  Jeton = Texte.substr(0, P);
  Texte.erase(0, P + Separateur.size());
}

}  // namespace kz
