/*
 * Logs a call, then answers it from the callback, the queue or a default success.
 */
#include "platform/os/LanceurCommandesFactice.h"

namespace kz {

TResultatCommande TLanceurCommandesFactice::Executer(const std::string& Programme,
                                                     const std::vector<std::string>& Arguments) {
  Appels.push_back({Programme, Arguments});
  // With Repondre set, Resultats keeps its queued answers.
  if (Repondre) return Repondre(Appels.back());
  if (Resultats.empty()) return Resultat(0);
  TResultatCommande Suivant = std::move(Resultats.front());
  Resultats.pop_front();
  return Suivant;
}

TResultatCommande TLanceurCommandesFactice::Resultat(int CodeSortie, std::string Sortie, std::string Erreurs) {
  TResultatCommande R;
  // A nonzero CodeSortie still counts as started and finished; only Reussie() turns false.
  R.Lancee = true;
  R.Terminee = true;
  R.CodeSortie = CodeSortie;
  R.Sortie = std::move(Sortie);
  R.Erreurs = std::move(Erreurs);
  return R;
}

}  // namespace kz
