#include "network/transport/SurveillanceConnexions.h"

namespace kz {

TypeDecisionInactivite DecisionInactivite(const TActiviteConnexion& Activite, int64_t Maintenant, int64_t DelaiMs,
                                          const bool* Authentifiee) {
  // Half a frame, then silence: whatever the connection's state, that frame will not come.
  if (Activite.TrameIncomplete && Maintenant - Activite.DernierOctet >= DelaiMs) return DI_FermerTrameIncomplete;
  if (Maintenant - Activite.DerniereTrame < DelaiMs) return DI_Garder;
  if (!Authentifiee) return DI_VerifierAuthentification;
  return *Authentifiee ? DI_Garder : DI_FermerNonAuthentifiee;
}

void TSurveillanceConnexions::Accepter(uint64_t Socket, int64_t Maintenant) {
  FActivites[Socket] = TActiviteConnexion{Maintenant, Maintenant, false};
}

void TSurveillanceConnexions::Lecture(uint64_t Socket, int64_t Maintenant, bool TrameComplete, bool TrameIncomplete) {
  const auto It = FActivites.find(Socket);
  if (It == FActivites.end()) return;
  It->second.DernierOctet = Maintenant;
  if (TrameComplete) It->second.DerniereTrame = Maintenant;
  It->second.TrameIncomplete = TrameIncomplete;
}

void TSurveillanceConnexions::Relancer(uint64_t Socket, int64_t Maintenant) {
  if (const auto It = FActivites.find(Socket); It != FActivites.end()) It->second.DerniereTrame = Maintenant;
}

void TSurveillanceConnexions::Retirer(uint64_t Socket) { FActivites.erase(Socket); }

std::vector<std::pair<uint64_t, TypeDecisionInactivite>> TSurveillanceConnexions::Echeances(int64_t Maintenant) const {
  std::vector<std::pair<uint64_t, TypeDecisionInactivite>> Resultat;
  for (const auto& [Socket, Activite] : FActivites)
    if (const auto D = DecisionInactivite(Activite, Maintenant, FDelaiMs, nullptr); D != DI_Garder)
      Resultat.emplace_back(Socket, D);
  return Resultat;
}

const TActiviteConnexion* TSurveillanceConnexions::Activite(uint64_t Socket) const {
  const auto It = FActivites.find(Socket);
  return It == FActivites.end() ? nullptr : &It->second;
}

}  // namespace kz
