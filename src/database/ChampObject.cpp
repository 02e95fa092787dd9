#include "database/ChampObject.h"

#include "framework/ParametreObject.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TChampObject)

void TTraitsChampObject::VersParametre(TCustomParametre* Parametre, TObject* const& Valeur) {
  static_cast<TParametreObject*>(Parametre)->SetValeur(Valeur);
}

TObject* TTraitsChampObject::DepuisParametre(TCustomParametre* Parametre) {
  return static_cast<TParametreObject*>(Parametre)->GetValeur();
}

void TChampObject::SetValeur(int32_t Indice, TObject* const& Valeur) {
  // A column that owns its values takes the object away from the garbage collector.
  if (FValeurs->LibererElements())
    if (auto* Ramassable = Supports<IObjetRamassable>(Valeur)) Ramassable->RetirerDuRamasseMiettes();
  TChampClass::SetValeur(Indice, Valeur);
}

}  // namespace kz
