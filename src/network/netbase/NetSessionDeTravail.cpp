/*
 * Switches the session's active flag and raises an event on the controller at each change.
 */
#include "network/netbase/NetSessionDeTravail.h"

namespace kz {

TypeEventId EvtSessionDeTravail = 0;

void InitialiserEvenementsSessionDeTravail() { EvtSessionDeTravail = TObjetAbonnant::NouvelEventId(); }

KZ_IMPLEMENTER_CLASSE(TNetSessionDeTravail)

void TNetSessionDeTravail::Signaler() {
  if (auto* Publication = Supports<IObjetAbonnant>(Controleur()))
    Publication->Declencher(EvtSessionDeTravail, static_cast<TObject*>(this));
}

void TNetSessionDeTravail::DebuterSession() {
  if (FActive || !SessionPossible()) return;
  // Set before the event, so a handler sees the new state and a nested DebuterSession returns at
  // once.
  FActive = true;
  Signaler();
}

void TNetSessionDeTravail::TerminerSession() {
  if (!FActive) return;
  FActive = false;
  Signaler();
}

}  // namespace kz
