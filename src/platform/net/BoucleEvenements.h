#pragma once
// An event loop: the thread that runs it watches its descriptors, runs its timers and its posted calls,
// one at a time. The program's loop (BoucleCourante) is the main thread's: the screens, the timers, the
// protocol waits and the sockets it keeps (every one when the controller runs no network loop); it
// stands for the window-message loop of the original platform. The network loops (BouclesReseau.h)
// are loops of the same contract, each on a thread of its own, that run the connections the main loop
// hands them (docs/design.md, "Threads").
//
// About a dozen calls: watch a descriptor, timers, post a call, run, run nested until a condition,
// quit, and the "about to block" hook, which is the idle moment (the application's idle services run
// there, when no input, timer or posted call is waiting).
//
// Thread rules: every call is made on the loop's thread, except Poster and Quitter, which any thread
// may call. Callbacks run on the loop's thread, one at a time. A callback may stop its own watch or
// timer, or any other, from inside itself.
#include <cstdint>
#include <functional>
#include <memory>

namespace kz {

using TIdentifiantSurveillance = uint64_t;  // 0 is never a valid identifier

enum class TypeSurveillance : uint8_t { Lecture, Ecriture };

class IBoucleEvenements {
 public:
  virtual ~IBoucleEvenements() = default;

  // Calls Rappel each time the descriptor is ready for the given direction, until stopped.
  // REQUIRES: a descriptor the system can poll (socket, pipe, signal or event descriptor, not a
  // regular file); its watches are stopped before it is closed.
  virtual TIdentifiantSurveillance SurveillerDescripteur(int Descripteur, TypeSurveillance Sens,
                                                         std::function<void()> Rappel) = 0;
  // Calls Rappel after Millisecondes, once or every Millisecondes until stopped.
  virtual TIdentifiantSurveillance DemarrerMinuterie(int32_t Millisecondes, bool Repetee,
                                                     std::function<void()> Rappel) = 0;
  // Stops a watch or a timer. Unknown or already stopped identifiers are ignored.
  virtual void Arreter(TIdentifiantSurveillance Identifiant) = 0;

  // Queues a call for the loop's thread, after what is already queued. Any thread. A call posted after
  // Quitter waits for the loop's next turn (TraiterEnAttente makes one); one never run is destroyed,
  // unrun, with the loop.
  virtual void Poster(std::function<void()> Appel) = 0;

  // Runs until Quitter. Returns at once if Quitter was called before.
  virtual void Executer() = 0;
  // Runs a nested loop until Condition() is true (checked after each event) or Quitter is called.
  // Returns the last value of Condition().
  virtual bool ExecuterJusqua(const std::function<bool()>& Condition) = 0;
  // Handles what is waiting without blocking (Delphi's ProcessMessages).
  virtual void TraiterEnAttente() = 0;
  // Asks every running level to return. Any thread.
  virtual void Quitter() = 0;
  virtual bool QuitterDemande() const = 0;

  // The idle moment: called each time the loop is about to wait for events.
  virtual void DefinirAvantBlocage(std::function<void()> Rappel) = 0;
};

// The loop over Qt's event dispatcher. Creates the Qt core application if none exists. Its posted
// calls do not go through Qt's queue of posted events: calls posted before a turn of its descriptors
// or one of its timers run ahead of it. Raises EOSError when the system refuses its
// descriptors.
std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsSysteme();
// A loop without Qt, for a thread of its own (a network loop, BouclesReseau.h) and for the main thread
// of the controller without a window (nothing of Qt's dispatcher between the system and the sockets):
// the same contract, made over the system's epoll; a turn runs the calls posted before it started,
// then the timers due, then the ready descriptors. Raises EOSError when the system refuses its
// descriptors.
std::unique_ptr<IBoucleEvenements> CreerBoucleEvenementsAutonome();

// Inside the callback of a ready descriptor of the system's loop: queues Appel to run once the loop
// has handled every descriptor that was ready in the same turn (at most 64), before its timers and
// posted calls, and answers True. Such a call may queue another: it runs after the calls already
// queued, in the same turn. Outside such a callback or call (a timer, a posted call, a test calling a
// handler itself), nothing is queued: False. A call must not raise.
bool ApresDescripteursPrets(std::function<void()> Appel);
// The turn of ready descriptors being dispatched on this thread (a nested loop's turn is another one),
// null outside such a turn. It identifies the turn only while it runs.
const void* TourDescripteursCourant();
// The count of descriptors ready in that turn (0 outside a turn).
std::size_t DescripteursPretsTour();

// The program's loop, set by the application at start-up (and by tests). Not owned. On a thread that
// runs a loop of its own (DefinirBoucleDuThread), that loop.
IBoucleEvenements* BoucleCourante();
IBoucleEvenements* DefinirBoucleCourante(IBoucleEvenements* Boucle);  // returns the previous one
// The calling thread's own loop, which BoucleCourante answers on that thread only (null: the
// program's); returns the previous one.
IBoucleEvenements* DefinirBoucleDuThread(IBoucleEvenements* Boucle);
IBoucleEvenements* BoucleDuThread();

}  // namespace kz
