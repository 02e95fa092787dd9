#include "controller/app/TraductionApplication.h"

#include <utility>

namespace kz {

namespace {

TSourceTraductionApplication& Source() {
  static TSourceTraductionApplication S;
  return S;
}

}  // namespace

std::string ChaineTraduiteApplication(const std::string& Cle) {
  std::string Texte;
  // A copy: the source may replace itself while it runs.
  const TSourceTraductionApplication S = Source();
  if (S && S(Cle, Texte)) return Texte;
  return {};
}

TSourceTraductionApplication DefinirSourceTraductionApplication(TSourceTraductionApplication Nouvelle) {
  std::swap(Source(), Nouvelle);
  return Nouvelle;
}

}  // namespace kz
