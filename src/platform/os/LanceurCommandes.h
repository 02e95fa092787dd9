#pragma once
// Running another program and waiting for it: what service registration needs to call systemctl.
//
// Never through a shell: the program receives exactly the argument vector given, so no character of
// an argument (blank, quote, ";", "$"...) has any meaning beyond itself. The interface lets the
// callers be tested with TLanceurCommandesFactice (LanceurCommandesFactice.h).
//
// Texts are the system's bytes (UTF-8), not the core's Windows-1252: callers convert paths with
// CheminVersSysteme (Repertoires.h) and the outputs with CheminDepuisSysteme or Utf8VersCp1252.
#include <memory>
#include <string>
#include <vector>

namespace kz {

struct TResultatCommande {
  bool Lancee = false;      // the program was started; false when it was not found or not executable
  int ErreurLancement = 0;  // the errno of a failed start
  bool Terminee = false;    // it exited by itself (CodeSortie holds its exit status)
  int CodeSortie = -1;
  int Signal = 0;       // the signal that ended it, when not Terminee
  std::string Sortie;   // everything it wrote on its standard output
  std::string Erreurs;  // everything it wrote on its standard error

  bool Reussie() const { return Lancee && Terminee && CodeSortie == 0; }
};

class ILanceurCommandes {
 public:
  virtual ~ILanceurCommandes() = default;

  // Runs Programme with Arguments (argv[1]... ; argv[0] is Programme) and waits for its end.
  // A Programme without "/" is searched in PATH. Its standard input is /dev/null; it inherits the
  // environment and no descriptor other than the three standard ones. Blocks the calling thread.
  virtual TResultatCommande Executer(const std::string& Programme, const std::vector<std::string>& Arguments) = 0;
};

std::unique_ptr<ILanceurCommandes> CreerLanceurCommandesSysteme();

}  // namespace kz
