/*
 * Forwards the key and its French text unchanged to the dictionary lookup.
 */
#include "ui/controls/TexteTraduit.h"

#include "localisation/Traduction.h"

namespace kz {

std::string TexteTraduit(const char* Cle, const char* TexteFrancais) {
  return ChaineTraduiteOuFrancais(Cle, TexteFrancais);
}

}  // namespace kz
