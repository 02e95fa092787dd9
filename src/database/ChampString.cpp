/*
 * Gives a text value as its own display text and passes it to and from a parameter, which must be
 * a TParametreString since the cast is unchecked.
 */
#include "database/ChampString.h"

#include "framework/ParametreString.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampString)

std::string TTraitsChampString::EnTexte(const std::string& Valeur) { return Valeur; }

void TTraitsChampString::VersParametre(TCustomParametre* Parametre, const std::string& Valeur) {
  static_cast<TParametreString*>(Parametre)->SetValeur(Valeur);
}

std::string TTraitsChampString::DepuisParametre(TCustomParametre* Parametre) {
  auto* P = static_cast<TParametreString*>(Parametre);
  return P->GetValeur();
}

}  // namespace kz
