/*
 * Passes an interface value from a column to a parameter and back; the cast is unchecked, so
 * Parametre must really be a TParametreInterface.
 */
#include "database/ChampInterface.h"

#include "database/ParametreInterface.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampInterface)

void TTraitsChampInterface::VersParametre(TCustomParametre* Parametre, const TInterfaceCompte& Valeur) {
  static_cast<TParametreInterface*>(Parametre)->SetValeur(Valeur);
}

TInterfaceCompte TTraitsChampInterface::DepuisParametre(TCustomParametre* Parametre) {
  return static_cast<TParametreInterface*>(Parametre)->GetValeur();
}

}  // namespace kz
