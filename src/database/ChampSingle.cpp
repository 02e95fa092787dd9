/*
 * Widens single values to double for their text and passes them as float to and from a parameter,
 * which must be a TParametreSingle since the cast is unchecked.
 */
#include "database/ChampSingle.h"

#include "framework/ParametreSingle.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampSingle)

std::string TTraitsChampSingle::EnTexte(const float& Valeur) { return FloatToStr(static_cast<double>(Valeur)); }

void TTraitsChampSingle::VersParametre(TCustomParametre* Parametre, const float& Valeur) {
  static_cast<TParametreSingle*>(Parametre)->SetValeur(Valeur);
}

float TTraitsChampSingle::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreSingle*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
