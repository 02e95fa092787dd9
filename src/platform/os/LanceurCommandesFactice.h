#pragma once
// A command runner for unit tests: runs nothing, records every call and answers what the test
// prepared. Single-threaded.
#include <deque>
#include <functional>

#include "platform/os/LanceurCommandes.h"

namespace kz {

class TLanceurCommandesFactice final : public ILanceurCommandes {
 public:
  struct TAppel {
    std::string Programme;
    std::vector<std::string> Arguments;
    bool operator==(const TAppel&) const = default;
  };

  // Records the call, then answers Repondre(call) when Repondre is set, else the first of Resultats
  // (taken off the queue), else a success with no output.
  TResultatCommande Executer(const std::string& Programme, const std::vector<std::string>& Arguments) override;

  std::vector<TAppel> Appels;
  std::deque<TResultatCommande> Resultats;
  std::function<TResultatCommande(const TAppel&)> Repondre;

  // A finished command with that exit status and output.
  static TResultatCommande Resultat(int CodeSortie, std::string Sortie = {}, std::string Erreurs = {});
};

}  // namespace kz
