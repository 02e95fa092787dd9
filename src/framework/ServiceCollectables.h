#pragma once
// The collectables service: the registry of collectables (one interface list per thread), which asks
// each of them to collect at every idle pass (group 0, position 2) with the service's own options.
// Its errors come back through EventExecutionService.
#include "framework/Collectable.h"
#include "framework/ServiceVelmora.h"

namespace kz {

// The registry's storage; Donnee is remembered per thread.
class TStockageCollectablesParThread final : public TStockageAvecCache<TStockageInterfacesParThread> {
  KZ_CLASSE(TStockageCollectablesParThread, TStockageInterfacesParThread)
 public:
  explicit TStockageCollectablesParThread(TObject* Proprietaire) : TStockageAvecCache(Proprietaire) {}

 protected:
  TCacheDonnee& CacheDuThread() override;
};

class TServiceCollectables : public TServiceInterfaces, public ICollectable {
  KZ_CLASSE(TServiceCollectables, TServiceInterfaces)
  KZ_INTERFACES(ICollectable)
 public:
  // Its own options are {OC_Globale}.
  TServiceCollectables(std::string Nom, TStockageDonnees* Stockage);
  ~TServiceCollectables() override;

  // Only an interface that supports ICollectable is added or removed; any other gives False.
  bool AjouterInterface(IInterface* I) override;
  bool RetirerInterface(IInterface* I) override;

  // The service's own options.
  TypeOptionsCollecte GetOptions() override;
  void SetOptions(TypeOptionsCollecte Options) override;
  // The service's Actif.
  bool GetCollecteActive() override { return GetActif(); }
  void SetCollecteActive(bool Valeur) override { SetActif(Valeur); }
  // Forwarded to every registered collectable in order; the service's own options are not changed.
  void AjouterOptions(TypeOptionsCollecte Options) override;
  void RetirerOptions(TypeOptionsCollecte Options) override;
  // When the service's own options share something with Options, every registered collectable collects
  // with the service's own options, its errors chained under "TServiceCollectables.Collecter".
  void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) override;

 protected:
  // Collects with its own options; returns the error chain, null when nothing failed.
  TObject* Traitement() override;

 private:
  TCustomCollectable* Delegue();
  TCustomCollectable* FDelegue = nullptr;
};

class TSingletonCollectables : public TSingletonServiceInterfaces {
  KZ_CLASSE(TSingletonCollectables, TSingletonServiceInterfaces)
 public:
  // The service named "TSingletonCollectables", made on first use with the storage it owns, registered
  // in group 0 at position 2, active; the class registers itself for finalisation.
  static IService* Service();
  // Takes the service out of the registry and frees it with its storage.
  static void Finaliser();

  // The class-level operations on this singleton. A collectable registers its ICollectable when it is
  // made and takes it back when it is destroyed.
  static bool AjouterInterface(IInterface* I) { return Classe<TSingletonCollectables>().AjouterInterface(I); }
  // Taking back makes no registry: without one there is nothing to take back.
  static bool RetirerInterface(IInterface* I);

  // Null before the first use and after finalisation.
  static TServiceCollectables* ServiceExistant();
};

}  // namespace kz
