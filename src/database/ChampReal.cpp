/*
 * Turns real values into text and passes them to and from a parameter, which must be a
 * TParametreReal because the static cast checks nothing.
 */
#include "database/ChampReal.h"

#include "framework/ParametreReal.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampReal)

std::string TTraitsChampReal::EnTexte(const double& Valeur) { return FloatToStr(Valeur); }

void TTraitsChampReal::VersParametre(TCustomParametre* Parametre, const double& Valeur) {
  static_cast<TParametreReal*>(Parametre)->SetValeur(Valeur);
}

double TTraitsChampReal::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreReal*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
