#pragma once
// A small pool of worker threads for work cut into independent pieces: the calling thread hands a
// count of tasks, takes its share of them alongside the workers and returns when every one is done
// (fork and join). Nothing runs on a worker outside such a call, so the caller's data stay its own
// between calls; a task touches only what its index names and what its worker's slot owns.
//
// A round may also be launched (Lancer): the workers run it while the caller goes on with other work,
// and the caller collects it later (Attendre), taking what is left of it on its own slot. The caller
// then keeps its hands off what the round's tasks write until it has collected the round. Rounds are
// served in the order they were handed: a round handed while a launched one still runs is taken by
// the workers once the earlier one's tasks are all taken.
//
// The network's pool (PoolReseau) is the one the controller uses: the deflate and encipherment of
// outgoing frames and the identification scan (docs/design.md, "Threads"). Its size is set once at
// start from the setting "Travailleurs Reseau"; size 0 means no worker: every task runs on the caller,
// in index order, exactly as a loop would.
//
// Thread rules: a pool has a fixed number of drivers (one by default: the event loop's), each driven
// by one thread at a time under its number (the network loops drive it besides the main loop); drivers
// hand rounds concurrently, and a round is collected by the driver that handed it. A task never calls
// Executer or Lancer again. Tasks may run on any worker, in any order; a worker runs one task at a
// time, and each driver takes its own share on a slot of its own, so what a slot owns is never used
// by two tasks at once, whatever their rounds.
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Verrous.h"

namespace kz {

class TPoolTravailleurs {
 public:
  // Starts Taille worker threads (0: none), for Conducteurs drivers (at least one).
  explicit TPoolTravailleurs(std::size_t Taille, std::size_t Conducteurs = 1);
  // Runs what is left of the launched rounds on the caller, on their drivers' slots (no driver may be
  // running then), then stops and joins the workers.
  ~TPoolTravailleurs();
  TPoolTravailleurs(const TPoolTravailleurs&) = delete;
  TPoolTravailleurs& operator=(const TPoolTravailleurs&) = delete;

  // The number of worker threads.
  std::size_t Taille() const { return FTravailleurs.size(); }
  // The number of drivers.
  std::size_t Conducteurs() const { return FConducteurs; }
  // The number of slots a task can run on: the workers, and each driver's (EmplacementConducteur).
  std::size_t Emplacements() const { return FTravailleurs.size() + FConducteurs; }
  // The slot on which driver Conducteur takes its share of its rounds: Taille() for the first.
  std::size_t EmplacementConducteur(std::size_t Conducteur) const { return FTravailleurs.size() + Conducteur; }

  using TTache = std::function<void(std::size_t Indice, std::size_t Emplacement)>;
  // Runs Tache(I, E) for every I of [0, Nombre), E being the slot of the thread that runs it, and
  // returns once all are done. A task that raises: the others still run, and the first exception is
  // raised here afterwards. Conducteur: the caller's driver number (below Conducteurs()).
  void Executer(std::size_t Nombre, const TTache& Tache, std::size_t Conducteur = 0);

  // A round handed to the workers by Lancer; it keeps its task and its state for as long as it is held.
  class TTour;
  // Hands a round of Nombre tasks to the workers and returns at once (without workers, or for no task,
  // it runs at once on the caller, as Executer). The tasks see only what they captured: it must stay
  // put until the round is collected. ALaFin, when given, is called once, by the thread that finishes
  // the round's last task (a worker, or the caller: at once without workers), once Termine answers
  // True; it must not raise and should only hand the news on (a post to the driver's loop).
  std::shared_ptr<TTour> Lancer(std::size_t Nombre, TTache Tache, std::size_t Conducteur = 0,
                                std::function<void()> ALaFin = {});
  // Collects a launched round: its driver takes what is left of it on its own slot, waits for the
  // tasks the workers hold and raises the first exception a task raised. Once only per round; a round
  // whose pool is gone was finished by its destructor.
  static void Attendre(TTour& Tour);
  // Whether every task of a launched round is done (Attendre then returns without waiting).
  static bool Termine(const TTour& Tour);

 private:
  void Travailler(std::size_t Emplacement);
  // Hands Tour to the workers, calling Appeles of them: all woken here when TousAppeles, otherwise one,
  // each worker that joins waking the next.
  void Confier(const std::shared_ptr<TTour>& Tour, std::size_t Appeles, bool TousAppeles);
  // The first round handed that still calls for a worker; null if none.
  std::shared_ptr<TTour> TourAPrendre() KZ_REQUIERT(FVerrou);

  std::size_t FConducteurs;
  std::vector<std::thread> FTravailleurs;
  TVerrou FVerrou;
  std::condition_variable FReveil;
  // The rounds handed whose tasks are not all taken, in the order they were handed.
  std::deque<std::shared_ptr<TTour>> FTours KZ_GARDE_PAR(FVerrou);
  bool FArret KZ_GARDE_PAR(FVerrou) = false;
};

// The objects the tasks of one owner's rounds use, one per slot they may run on (a cipher object and
// its key schedules, say): one for each worker of the pool, and one for the owner's driver's own slot.
// An owner (a list of frames to build, an identification's memory) belongs to one driver, which hands
// all its rounds; a task running on slot S of such a round uses Objet(S).
//
// Why no object is ever used by two tasks at once: a worker runs one task at a time, whatever the
// driver of its round; the driver takes its share on its own slot, on its one thread; and the owner's
// rounds are handed by that driver only. Two owners each keep their own objects, so two drivers'
// rounds on the same worker one after the other use different ones. Debug builds check it: the slot is
// a worker's or this driver's, and the object is not in use by another task.
//
// Without a pool (a round run on the driver alone) the tasks run on the driver's object; the slot the
// driver then names is EmplacementSansPool().
template <class T>
class TObjetsEmplacements {
 public:
  explicit TObjetsEmplacements(std::size_t Conducteur = 0) : FConducteur(Conducteur) {}
  TObjetsEmplacements(const TObjetsEmplacements&) = delete;
  TObjetsEmplacements& operator=(const TObjetsEmplacements&) = delete;

  // The driver whose rounds use these objects: the owner hands them under this number.
  std::size_t Conducteur() const { return FConducteur; }
  // The driver's slot in a round run without a pool, as a pool of no worker numbers it.
  std::size_t EmplacementSansPool() const { return FConducteur; }

  // Makes, with Fabrique(), the objects that this driver's rounds on Pool (null: none) need; those made
  // before are kept and serve again. It changes nothing while the pool stays the same, so the owner may
  // call it before each round while its launched rounds run; a pool of another size comes only once
  // the rounds of the one before are done.
  template <class F>
  void Preparer(const TPoolTravailleurs* Pool, F&& Fabrique) {
    assert(!Pool || FConducteur < Pool->Conducteurs());
    const std::size_t Travailleurs = Pool ? Pool->Taille() : 0;
    if (Travailleurs != FTravailleurs) FTravailleurs = Travailleurs;
    while (FObjets.size() < Travailleurs + 1) {
      FObjets.push_back(Fabrique());
#ifndef NDEBUG
      FEnUsage.emplace_back(false);
#endif
    }
  }

  // Runs Action(object) with slot Emplacement's object, from a task of this driver's round on the pool
  // last given to Preparer.
  template <class F>
  decltype(auto) Avec(std::size_t Emplacement, F&& Action) {
    const std::size_t I = Indice(Emplacement);
#ifndef NDEBUG
    // Relaxed: the check must not order the tasks itself, or it would hide from ThreadSanitizer the
    // very sharing it looks for.
    const bool DejaPris = FEnUsage[I].exchange(true, std::memory_order_relaxed);
    assert(!DejaPris && "a slot's object is used by two tasks at once");
    (void)DejaPris;
    const TALaSortie Rendre([this, I] { FEnUsage[I].store(false, std::memory_order_relaxed); });
#endif
    return std::forward<F>(Action)(FObjets[I]);
  }

  // Every object made, between rounds (to wipe what they keep, say).
  template <class F>
  void PourChacun(F&& Action) {
    for (T& Objet : FObjets) Action(Objet);
  }

 private:
  // The workers' objects first, then the driver's (at the pool's size when Preparer was last called).
  std::size_t Indice(std::size_t Emplacement) const {
    if (Emplacement < FTravailleurs) return Emplacement;
    assert(Emplacement == FTravailleurs + FConducteur && "a task on another driver's slot");
    assert(FTravailleurs < FObjets.size());
    return FTravailleurs;
  }

  std::size_t FConducteur;
  std::size_t FTravailleurs = 0;
  // A deque: an object stays where a task uses it while more are made.
  std::deque<T> FObjets;
#ifndef NDEBUG
  std::deque<std::atomic<bool>> FEnUsage;
#endif
};

// The network's pool; null while its size is 0.
TPoolTravailleurs* PoolReseau();
// Replaces the network's pool with one of Taille workers (0: none). Called on the loop's thread,
// never while a round runs.
void DefinirTaillePoolReseau(std::size_t Taille);
// The size used when the setting asks for "as many as the machine has processors".
std::size_t NombreProcesseurs();

}  // namespace kz
