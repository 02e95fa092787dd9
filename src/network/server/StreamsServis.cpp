/*
 * Keeps the verification service off while connections hold served streams; the set absorbs
 * repeated Servi or Rendre calls, so each connection moves the count once.
 */
#include "network/server/StreamsServis.h"

#include <algorithm>

#include "framework/ServiceVerifiables.h"

namespace kz {

void TStreamsServis::Servi(uint32_t Connexion) {
  if (FConnexions.insert(Connexion).second) Ajuster(+1);
}

bool TStreamsServis::Rendre(uint32_t Connexion) {
  if (FConnexions.erase(Connexion) == 0) return false;
  Ajuster(-1);
  return true;
}

void TStreamsServis::Ajuster(int32_t Delta) {
  if (FCompteur == 0) FActiviteVerificationSauvee = TSingletonVerifiables::GetActif();
  FCompteur = std::max(FCompteur + Delta, 0);
  if (FCompteur > 0) {
    // Catches a service switched on after the first stream was served, so the last return still
    // restores it.
    if (!FActiviteVerificationSauvee) FActiviteVerificationSauvee = TSingletonVerifiables::GetActif();
    TSingletonVerifiables::SetActif(false);
  } else if (FActiviteVerificationSauvee) {
    TSingletonVerifiables::SetActif(true);
    FActiviteVerificationSauvee = false;
  }
}

}  // namespace kz
