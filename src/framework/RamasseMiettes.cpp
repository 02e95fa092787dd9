/*
 * Keeps temporary objects registered by each thread and frees them when the service's pass runs.
 * One service and its per-thread storage are made together on first use and published through an
 * atomic pointer; taking an object back or looking it up reads that pointer and creates nothing.
 * Finalisation runs a last pass, then either destroys the pair or registers the class again while
 * other threads still have entries. The hook set at module initialisation connects temporary
 * objects to these operations.
 */
#include "framework/RamasseMiettes.h"

#include <atomic>
#include <mutex>

#include "framework/Collectable.h"
#include "platform/rtl/Modules.h"

namespace kz {

// --- TStockageObjetsADetruireParThread

KZ_IMPLEMENTER_CLASSE(TStockageObjetsADetruireParThread)

TCacheDonnee& TStockageObjetsADetruireParThread::CacheDuThread() {
  // The cache belongs to the thread, not to the instance: two storages used on the same thread
  // would share it.
  thread_local TCacheDonnee Cache;
  return Cache;
}

// --- TServiceRamasseMiettes

KZ_IMPLEMENTER_CLASSE(TServiceRamasseMiettes)

bool TServiceRamasseMiettes::AjouterObjet(TObject* Objet) {
  if (auto* Collectable = Supports<ICollectable>(Objet)) Collectable->SetCollecteActive(false);
  return TServiceObjets::AjouterObjet(Objet);
}

TObject* TServiceRamasseMiettes::Traitement() {
  // Count is read again on each turn, so the list may grow during the pass. With A, B and C
  // registered, C goes first; if its destructor registers D, the list is A, B, D and D goes next.
  TObjectList* Liste = Objets();
  // The list owns its objects: each one leaves the list before its destructor runs.
  while (Liste->Count() > 0) Liste->Delete(Liste->Count() - 1);
  return nullptr;
}

// --- TSingletonRamasseMiettes

KZ_IMPLEMENTER_CLASSE(TSingletonRamasseMiettes)

namespace {

// Read by every thread that registers an object; made and freed by the main thread.
std::atomic<TServiceRamasseMiettes*> ServiceCollecteur{nullptr};
TStockageObjetsADetruireParThread* StockageCollecteur = nullptr;
std::mutex VerrouCreation;

}  // namespace

IService* TSingletonRamasseMiettes::Service() {
  if (auto* Existant = ServiceCollecteur.load(std::memory_order_acquire)) return Existant;
  std::lock_guard<std::mutex> Verrou(VerrouCreation);
  // Another thread may have built the service while this one waited for the lock; without this
  // second look a second pair would replace the first.
  if (auto* Existant = ServiceCollecteur.load(std::memory_order_acquire)) return Existant;
  StockageCollecteur = Create<TStockageObjetsADetruireParThread>(nullptr, true);
  auto* Nouveau = Create<TServiceRamasseMiettes>("TSingletonRamasseMiettes", StockageCollecteur);
  TServicesApplication::EnregistrerService(Nouveau, 0, true, 1);
  TClasseFinalisable::Enregistrer<TSingletonRamasseMiettes>();
  // Published last, with release order: a thread that gets the pointer through an acquire load
  // also sees the finished service and its storage.
  ServiceCollecteur.store(Nouveau, std::memory_order_release);
  return Nouveau;
}

void TSingletonRamasseMiettes::Finaliser() {
  TServiceRamasseMiettes* Service = ServiceCollecteur.load(std::memory_order_acquire);
  if (!Service) return;
  Service->Executer();
  // With 2 entries another thread still has a list here, which freeing the storage would destroy.
  // Service and storage then stay in place until a later finalisation.
  if (StockageCollecteur->NombreDonnees() > 1) {
    TClasseFinalisable::Enregistrer<TSingletonRamasseMiettes>();
    return;
  }
  TServicesApplication::RetirerService(Service);
  // The collector is gone before its storage is freed: a destructor running then that takes its object
  // back finds nothing to do, and one that registers a new object makes a new collector.
  TStockageObjetsADetruireParThread* Stockage = StockageCollecteur;
  ServiceCollecteur.store(nullptr, std::memory_order_release);
  StockageCollecteur = nullptr;
  // The service was built on this storage, so it goes first and never outlives it.
  kz::Free(Service);
  kz::Free(Stockage);
}

bool TSingletonRamasseMiettes::RetirerObjet(TObject* Objet) {
  auto* Service = ServiceCollecteur.load(std::memory_order_acquire);
  return Service && Service->RetirerObjet(Objet);
}

int32_t TSingletonRamasseMiettes::IndiceObjet(TObject* Objet) {
  auto* Service = ServiceCollecteur.load(std::memory_order_acquire);
  // ReprendreDuRamasseMiettes takes 0 and above as found, so -1 makes a missing collector look
  // like an absent object.
  return Service ? Service->IndiceObjet(Objet) : -1;
}

void ReprendreDuRamasseMiettes(TObject* Objet) {
  if (!Objet) return;
  if (auto* Ramassable = Supports<IObjetRamassable>(Objet)) {
    if (Ramassable->EstDansRamasseMiettes()) Ramassable->RetirerDuRamasseMiettes();
  } else if (TSingletonRamasseMiettes::IndiceObjet(Objet) >= 0) {
    TSingletonRamasseMiettes::RetirerObjet(Objet);
  }
}

TServiceRamasseMiettes* TSingletonRamasseMiettes::ServiceExistant() {
  return ServiceCollecteur.load(std::memory_order_acquire);
}

TStockageObjetsADetruireParThread* TSingletonRamasseMiettes::StockageExistant() { return StockageCollecteur; }

void InitialiserModuleRamasseMiettes() {
  MessageDebug("Initialisation du module RamasseMiettes.");
  DefinirCrochetRamasseMiettes({[](TObjetTemporaire* Objet) { TSingletonRamasseMiettes::AjouterObjet(Objet); },
                                [](TObjetTemporaire* Objet) { TSingletonRamasseMiettes::RetirerObjet(Objet); },
                                [](TObjetTemporaire* Objet) { return TSingletonRamasseMiettes::IndiceObjet(Objet); }});
}

}  // namespace kz
