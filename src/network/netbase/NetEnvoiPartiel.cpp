/*
 * Tracks partial sending: the hooks run only on a change, stored beforehand, and destruction
 * clears a set flag before the base teardown.
 */
#include "network/netbase/NetEnvoiPartiel.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TNetEnvoiPartiel)

void TNetEnvoiPartiel::BeforeDestruction() {
  SetEnvoiPartiel(false);
  TObjetInterfacable::BeforeDestruction();
}

void TNetEnvoiPartiel::SetEnvoiPartiel(bool Valeur) {
  if (Valeur == FEnvoiPartiel) return;
  FEnvoiPartiel = Valeur;
  if (Valeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}

}  // namespace kz
