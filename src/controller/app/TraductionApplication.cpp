/*
 * Looks up application texts through one shared, replaceable source function, with the dictionary
 * answering while that function is empty.
 */
#include "controller/app/TraductionApplication.h"

#include <utility>

#include "localisation/Traduction.h"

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
  // When S refuses, anything it left in Texte is dropped and the dictionary is not tried.
  if (S) return S(Cle, Texte) ? Texte : std::string();
  ChaineTraduiteParDefaut(Cle, Texte);
  return Texte;
}

std::string ChaineTraduiteApplication(const std::string& Cle, const char* TexteFrancais) {
  std::string Texte = ChaineTraduiteApplication(Cle);
  // A known key with an empty text also gets TexteFrancais.
  return Texte.empty() ? std::string(TexteFrancais) : Texte;
}

TSourceTraductionApplication DefinirSourceTraductionApplication(TSourceTraductionApplication Nouvelle) {
  std::swap(Source(), Nouvelle);
  return Nouvelle;
}

}  // namespace kz
