#pragma once
// A small pool of worker threads for work cut into independent pieces: the calling thread hands a
// count of tasks, takes its share of them alongside the workers and returns when every one is done
// (fork and join). Nothing runs on a worker outside such a call, so the caller's data stay its own
// between calls; a task touches only what its index names and what its worker's slot owns.
//
// The network's pool (PoolReseau) is the one the controller uses: the deflate and encipherment of
// outgoing frames and the identification scan (docs/design.md, "Threads"). Its size is set once at
// start from the setting "Travailleurs Reseau"; size 0 means no worker: every task runs on the caller,
// in index order, exactly as a loop would.
//
// Thread rules: a pool is driven by one thread at a time (the event loop's); a task never calls
// Executer again. Tasks may run on any worker, in any order.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kz {

class TPoolTravailleurs {
 public:
  // Starts Taille worker threads (0: none).
  explicit TPoolTravailleurs(std::size_t Taille);
  // Stops and joins the workers.
  ~TPoolTravailleurs();
  TPoolTravailleurs(const TPoolTravailleurs&) = delete;
  TPoolTravailleurs& operator=(const TPoolTravailleurs&) = delete;

  // The number of worker threads.
  std::size_t Taille() const { return FTravailleurs.size(); }
  // The number of slots a task can run on: the workers, and the caller (whose slot is Taille()).
  std::size_t Emplacements() const { return FTravailleurs.size() + 1; }

  using TTache = std::function<void(std::size_t Indice, std::size_t Emplacement)>;
  // Runs Tache(I, E) for every I of [0, Nombre), E being the slot of the thread that runs it, and
  // returns once all are done. A task that raises: the others still run, and the first exception is
  // raised here afterwards.
  void Executer(std::size_t Nombre, const TTache& Tache);

 private:
  void Travailler(std::size_t Emplacement);
  // Takes tasks of the current round until none is left.
  void Prendre(std::size_t Emplacement);

  std::vector<std::thread> FTravailleurs;
  std::mutex FVerrou;
  std::condition_variable FReveil;
  std::condition_variable FFin;
  // The current round: its number, its tasks and their count, the slice a slot takes at a time, the
  // next index to take, how many are finished, how many workers it still wakes.
  uint64_t FTour = 0;
  const TTache* FTache = nullptr;
  std::size_t FNombre = 0;
  std::size_t FTranche = 1;
  std::atomic<std::size_t> FSuivant{0};
  std::atomic<std::size_t> FFinies{0};
  std::size_t FAppeles = 0;
  // Workers still inside the current round.
  std::size_t FPresents = 0;
  std::exception_ptr FErreur;
  bool FArret = false;
};

// The network's pool; null while its size is 0.
TPoolTravailleurs* PoolReseau();
// Replaces the network's pool with one of Taille workers (0: none). Called on the loop's thread,
// never while a round runs.
void DefinirTaillePoolReseau(std::size_t Taille);
// The size used when the setting asks for "as many as the machine has processors".
std::size_t NombreProcesseurs();

}  // namespace kz
