/*
 * Formats date-time values through DateTimeToStr and passes them in numeric form to and from a
 * parameter, which must be a TParametreTDateTime since the cast is unchecked.
 */
#include "database/ChampTDateTime.h"

#include "framework/ParametreTDateTime.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampTDateTime)

std::string TTraitsChampTDateTime::EnTexte(const TDateTime& Valeur) { return DateTimeToStr(Valeur); }

void TTraitsChampTDateTime::VersParametre(TCustomParametre* Parametre, const TDateTime& Valeur) {
  static_cast<TParametreTDateTime*>(Parametre)->SetValeur(Valeur);
}

TDateTime TTraitsChampTDateTime::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreTDateTime*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
