#include "ui/controls/TexteTraduit.h"

namespace kz {

namespace {

TSourceTraduction& Source() {
  static TSourceTraduction S;
  return S;
}

}  // namespace

std::string TexteTraduit(const char* Cle, const char* TexteFrancais) {
  std::string Texte;
  if (Source() && Source()(Cle, Texte) && !Texte.empty()) return Texte;
  return TexteFrancais;
}

void DefinirSourceTraduction(TSourceTraduction S) { Source() = std::move(S); }

}  // namespace kz
