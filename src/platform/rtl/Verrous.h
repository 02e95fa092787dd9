#pragma once
// Locks whose use the compiler checks.
//
// A lock is a TVerrou (TVerrouRecursif where a holder may take it again); what it guards is declared
// KZ_GARDE_PAR(lock), a function that expects it held KZ_REQUIERT(lock), one that must be called
// without it KZ_EXCLUT(lock). A scope takes a lock with TGardeVerrou (TGardeVerrouRecursif), and waits on a
// condition with TGardeAttente. Clang's thread-safety analysis (-Wthread-safety, an error in the clang
// build) then refuses a guarded member touched without its lock, a lock taken twice, or one left held.
// Under another compiler the annotations are nothing and the classes are the standard locks.
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define KZ_ANALYSE_VERROUS(x) __attribute__((x))
#else
#define KZ_ANALYSE_VERROUS(x)
#endif

#define KZ_CAPACITE(x) KZ_ANALYSE_VERROUS(capability(x))
#define KZ_GARDE_PORTEE KZ_ANALYSE_VERROUS(scoped_lockable)
#define KZ_GARDE_PAR(x) KZ_ANALYSE_VERROUS(guarded_by(x))
#define KZ_POINTE_GARDE_PAR(x) KZ_ANALYSE_VERROUS(pt_guarded_by(x))
#define KZ_REQUIERT(...) KZ_ANALYSE_VERROUS(requires_capability(__VA_ARGS__))
#define KZ_EXCLUT(...) KZ_ANALYSE_VERROUS(locks_excluded(__VA_ARGS__))
#define KZ_PREND(...) KZ_ANALYSE_VERROUS(acquire_capability(__VA_ARGS__))
#define KZ_RELACHE(...) KZ_ANALYSE_VERROUS(release_capability(__VA_ARGS__))
#define KZ_RENVOIE_VERROU(x) KZ_ANALYSE_VERROUS(lock_returned(x))
// For the rare function the analysis cannot follow; say why beside it.
#define KZ_SANS_ANALYSE_VERROUS KZ_ANALYSE_VERROUS(no_thread_safety_analysis)

namespace kz {

class KZ_CAPACITE("verrou") TVerrou {
 public:
  void lock() KZ_PREND() { FMutex.lock(); }
  void unlock() KZ_RELACHE() { FMutex.unlock(); }

 private:
  friend class TGardeAttente;
  std::mutex FMutex;
};

class KZ_CAPACITE("verrou") TVerrouRecursif {
 public:
  void lock() KZ_PREND() { FMutex.lock(); }
  void unlock() KZ_RELACHE() { FMutex.unlock(); }

 private:
  std::recursive_mutex FMutex;
};

// Holds V for the scope.
template <class V>
class KZ_GARDE_PORTEE TGardeDe {
 public:
  explicit TGardeDe(V& Verrou) KZ_PREND(Verrou) : FVerrou(Verrou) { FVerrou.lock(); }
  ~TGardeDe() KZ_RELACHE() { FVerrou.unlock(); }
  TGardeDe(const TGardeDe&) = delete;
  TGardeDe& operator=(const TGardeDe&) = delete;

 private:
  V& FVerrou;
};
using TGardeVerrou = TGardeDe<TVerrou>;
using TGardeVerrouRecursif = TGardeDe<TVerrouRecursif>;

// Holds a TVerrou for the scope, and lets it go while waiting on a condition variable (taken again
// before Attendre returns) or for a stretch of work (Relacher, then Reprendre).
class KZ_GARDE_PORTEE TGardeAttente {
 public:
  explicit TGardeAttente(TVerrou& Verrou) KZ_PREND(Verrou) : FGarde(Verrou.FMutex) {}
  ~TGardeAttente() KZ_RELACHE() {}
  TGardeAttente(const TGardeAttente&) = delete;
  TGardeAttente& operator=(const TGardeAttente&) = delete;

  // Sleeps until Condition is notified (or wakes spuriously: the caller loops on what it waits for).
  void Attendre(std::condition_variable& Condition) { Condition.wait(FGarde); }
  void Relacher() KZ_RELACHE() { FGarde.unlock(); }
  void Reprendre() KZ_PREND() { FGarde.lock(); }

 private:
  std::unique_lock<std::mutex> FGarde;
};

}  // namespace kz
