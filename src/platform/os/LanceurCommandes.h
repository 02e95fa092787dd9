#pragma once
// Running another program and waiting for it: what service registration needs to call systemctl.
//
// Never through a shell: the program receives exactly the argument vector given, so no character of
// an argument (blank, quote, ";", "$"...) has any meaning beyond itself. The interface lets the
// callers be tested with TLanceurCommandesFactice (LanceurCommandesFactice.h).
//
// Texts are the system's bytes (UTF-8), not the core's Windows-1252: callers convert paths with
// CheminVersSysteme (Repertoires.h) and the outputs with CheminDepuisSysteme or Utf8VersCp1252.
#include <functional>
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
  // environment and no descriptor other than the three standard ones. Returns once it has ended.
  virtual TResultatCommande Executer(const std::string& Programme, const std::vector<std::string>& Arguments) = 0;
};

// The system's runner. It runs the command on a thread of its own; the calling thread waits for it
// with the wait installed for it (DefinirAttenteCommandes), else blocks.
std::unique_ptr<ILanceurCommandes> CreerLanceurCommandesSysteme();

// How a thread waits for the commands it runs. A screen that must stay alive while a command works
// (the wait screen's moving gauge) installs, on its own thread, a wait that keeps that thread's event
// loop turning: Attendre (Terminee, Abandonnable) returns once Terminee() answers true, or sooner when
// the loop is asked to quit, or, when Abandonnable (the work can be asked to end), when the user gives
// the wait up (the wait screen closed): the caller then asks the work to end, or blocks for the rest
// when it cannot. Reveiller is called from the command's thread when it ends, so that Attendre sees it
// at once. Other threads still block.
struct TAttenteCommandes {
  std::function<void(const std::function<bool()>& Terminee, bool Abandonnable)> Attendre;
  std::function<void()> Reveiller;  // any thread
};
// Installs Attente for the calling thread (an empty one: blocking again) and answers the one it
// replaces.
TAttenteCommandes DefinirAttenteCommandes(TAttenteCommandes Attente);

// Runs Travail on a thread of its own and waits for its end as for a command: with the wait installed
// for the calling thread (the loop turns meanwhile), else blocking. Travail touches only what the
// caller handed it, which the caller leaves alone until it returns (a network exchange that must not
// stop the event loop: the SMTP client's). An exception of Travail is raised again in the caller.
// With Interrompre the wait may be given up (Abandonnable above). When the wait returns before Travail
// ended (the loop was asked to quit, or the user gave the wait up), Interrompre, when given, is called
// on the caller's thread to make Travail end soon; then the caller blocks until it has.
void ExecuterHorsDuFil(const std::function<void()>& Travail, const std::function<void()>& Interrompre = {});

}  // namespace kz
