/*
 * Formats double column values through FloatToStr and exchanges them with parameters as numbers.
 */
#include "database/ChampDouble.h"

#include "framework/ParametreDouble.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampDouble)

std::string TTraitsChampDouble::EnTexte(const double& Valeur) { return FloatToStr(Valeur); }

void TTraitsChampDouble::VersParametre(TCustomParametre* Parametre, const double& Valeur) {
  // Passes the double itself, not its text, so no digits are lost to formatting; Parametre must be
  // a TParametreDouble.
  static_cast<TParametreDouble*>(Parametre)->SetValeur(Valeur);
}

double TTraitsChampDouble::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreDouble*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
