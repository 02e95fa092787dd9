/*
 * Decides which connections to close for silence or for holding too much unfinished input. Two
 * free functions make the decisions from plain values; the class keeps one activity entry per
 * socket, updated on acceptance, reads and removal, and passes those entries to them. It closes
 * nothing itself: it returns socket numbers, and the entries change only when the caller reports
 * back.
 */
#include "network/transport/SurveillanceConnexions.h"

#include <algorithm>

namespace kz {

TypeDecisionInactivite DecisionInactivite(const TActiviteConnexion& Activite, int64_t Maintenant, int64_t DelaiMs,
                                          const bool* Authentifiee) {
  // Half a frame, then silence: whatever the connection's state, that frame will not come.
  if (Activite.TrameIncomplete && Maintenant - Activite.DernierOctet >= DelaiMs) return DI_FermerTrameIncomplete;
  // Bytes that complete no frame do not move DerniereTrame, so a peer sending one byte at a time
  // still ends up at the authentication question. An authenticated connection may stay idle
  // without limit.
  if (Maintenant - Activite.DerniereTrame < DelaiMs) return DI_Garder;
  if (!Authentifiee) return DI_VerifierAuthentification;
  return *Authentifiee ? DI_Garder : DI_FermerNonAuthentifiee;
}

std::vector<uint64_t> ConnexionsAFermer(std::vector<std::pair<uint64_t, TActiviteConnexion>> Candidates,
                                        std::size_t Total, std::size_t Cible) {
  std::vector<uint64_t> Resultat;
  if (Total <= Cible) return Resultat;
  // Closing a connection with nothing waiting would not lower the total.
  std::erase_if(Candidates, [](const auto& C) { return C.second.EnAttente == 0; });
  std::sort(Candidates.begin(), Candidates.end(), [](const auto& A, const auto& B) {
    if (A.second.TrameIncomplete != B.second.TrameIncomplete) return A.second.TrameIncomplete;
    if (A.second.DernierOctet != B.second.DernierOctet) return A.second.DernierOctet < B.second.DernierOctet;
    return A.first < B.first;
  });
  // With Total 1,100,000, Cible 786,432 and 200,000 bytes in each candidate, two are chosen:
  // 900,000, then 700,000. The min keeps the unsigned total from wrapping below zero.
  for (const auto& [Socket, Activite] : Candidates) {
    if (Total <= Cible) break;
    Resultat.push_back(Socket);
    Total -= std::min(Total, Activite.EnAttente);
  }
  return Resultat;
}

// Keeps FEnAttente equal to the sum of the entries' EnAttente, so changes to that field must go
// through here: with a total of 500, an entry going from 100 to 40 leaves 440.
void TSurveillanceConnexions::Compter(TActiviteConnexion& Activite, std::size_t EnAttente) {
  FEnAttente = FEnAttente - Activite.EnAttente + EnAttente;
  Activite.EnAttente = EnAttente;
}

void TSurveillanceConnexions::Accepter(uint64_t Socket, int64_t Maintenant) {
  TActiviteConnexion& Activite = FActivites[Socket];
  // An entry may already exist under this socket number; its count leaves the total before the
  // entry is overwritten.
  Compter(Activite, 0);
  Activite = TActiviteConnexion{Maintenant, Maintenant, false, 0};
}

void TSurveillanceConnexions::Lecture(uint64_t Socket, int64_t Maintenant, bool TrameComplete, bool TrameIncomplete,
                                      std::size_t EnAttente) {
  const auto It = FActivites.find(Socket);
  if (It == FActivites.end()) return;
  It->second.DernierOctet = Maintenant;
  if (TrameComplete) It->second.DerniereTrame = Maintenant;
  It->second.TrameIncomplete = TrameIncomplete;
  Compter(It->second, EnAttente);
}

void TSurveillanceConnexions::AbandonnerEntree(uint64_t Socket) {
  if (const auto It = FActivites.find(Socket); It != FActivites.end()) Compter(It->second, 0);
}

// Only the frame time moves: a half-received frame is still judged by its last byte.
void TSurveillanceConnexions::Relancer(uint64_t Socket, int64_t Maintenant) {
  if (const auto It = FActivites.find(Socket); It != FActivites.end()) It->second.DerniereTrame = Maintenant;
}

void TSurveillanceConnexions::Retirer(uint64_t Socket) {
  const auto It = FActivites.find(Socket);
  if (It == FActivites.end()) return;
  // The count must leave the total while the entry still exists.
  Compter(It->second, 0);
  FActivites.erase(It);
}

std::vector<uint64_t> TSurveillanceConnexions::AuDelaDuBudget() const {
  if (FEnAttente <= BudgetEntree) return {};
  std::vector<std::pair<uint64_t, TActiviteConnexion>> Candidates;
  for (const auto& Entree : FActivites)
    if (Entree.second.EnAttente) Candidates.push_back(Entree);
  return ConnexionsAFermer(std::move(Candidates), FEnAttente, CibleEntree);
}

std::vector<std::pair<uint64_t, TypeDecisionInactivite>> TSurveillanceConnexions::Echeances(int64_t Maintenant) const {
  std::vector<std::pair<uint64_t, TypeDecisionInactivite>> Resultat;
  // With no authentication answer given, DI_FermerNonAuthentifiee cannot come out here. Nothing is
  // marked, so a due socket is returned again until its entry changes.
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
