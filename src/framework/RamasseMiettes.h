#pragma once
// The per-thread garbage collector of temporary objects.
//
// Objects whose lifetime nobody manages (results and errors, parameters made on the fly, arrays and
// visitors built for one operation) register with the collector of the calling thread. The collector
// frees them, last registered first, at the main loop's next idle pass (group 0, position 1), and what
// is still registered at program end by the singleton's finalisation. Each thread registers into its own
// list; objects of a thread that has ended pass to the thread whose pass purges its entry.
//
// A registered object belongs to the collector: whoever wants it to live on takes it back before the
// next pass. Freeing a registered object of the framework's classes yourself is allowed, since their
// destructors take them back. Such objects answer IObjetRamassable (ObjetInterfacable.h).
#include <cstdint>

#include "framework/ServiceVelmora.h"

namespace kz {

// The collector's storage: each thread's list owns the objects it holds. Donnee is remembered per
// thread.
class TStockageObjetsADetruireParThread final : public TStockageAvecCache<TStockageObjetsParThread> {
  KZ_CLASSE(TStockageObjetsADetruireParThread, TStockageObjetsParThread)
 public:
  TStockageObjetsADetruireParThread(TObject* Proprietaire, bool LibererObjets)
      : TStockageAvecCache(Proprietaire, LibererObjets) {}

 protected:
  TCacheDonnee& CacheDuThread() override;
};

class TServiceRamasseMiettes : public TServiceObjets {
  KZ_CLASSE(TServiceRamasseMiettes, TServiceObjets)
 public:
  using TServiceObjets::TServiceObjets;

  // A collectable that is going to be freed stops collecting first; then the object is added once.
  bool AjouterObjet(TObject* Objet) override;

 protected:
  // Frees the calling thread's objects, last registered first. An object registered by a destructor
  // during the pass is freed in the same pass. Returns null.
  TObject* Traitement() override;
};

class TSingletonRamasseMiettes : public TSingletonServiceObjets {
  KZ_CLASSE(TSingletonRamasseMiettes, TSingletonServiceObjets)
 public:
  // The service named "TSingletonRamasseMiettes", made on first use with its storage, registered in
  // group 0 at position 1, active; the class registers itself for finalisation. The first use belongs
  // to the main thread (it touches the registry of services); later uses may come from any thread.
  static IService* Service();
  // Runs the service once more. When only one thread still has an entry, takes the service out of the
  // registry and frees it and its storage; otherwise registers the class for finalisation again, so the
  // pass comes back to it once the other threads' entries are purged. Nothing when the service was
  // never made.
  static void Finaliser();

  // The class-level operations on this singleton.
  static bool AjouterObjet(TObject* Objet) { return Classe<TSingletonRamasseMiettes>().AjouterObjet(Objet); }
  // Taking back or looking for an object makes no collector: without one there is nothing to find.
  static bool RetirerObjet(TObject* Objet);
  static int32_t IndiceObjet(TObject* Objet);
  static TObject* Executer() { return Classe<TSingletonRamasseMiettes>().Executer(); }

  // The service and storage in place, null before the first use and after finalisation.
  static TServiceRamasseMiettes* ServiceExistant();
  static TStockageObjetsADetruireParThread* StockageExistant();
};

// Takes an object back from the calling thread's collector when it is there (through its own operation
// when it is collectable, so that it knows): whoever calls this owns the object from now on.
void ReprendreDuRamasseMiettes(TObject* Objet);

// The module's initialisation: TObjetTemporaire reaches the collector from now on.
void InitialiserModuleRamasseMiettes();

}  // namespace kz
