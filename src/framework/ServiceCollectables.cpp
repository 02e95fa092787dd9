/*
 * Keeps a registry of collectables and has each of them collect when the service runs. Traitement
 * calls Collecter with the service's own options, and Collecter walks the list and joins the
 * errors into one chain, which becomes the result of the run. Those options live in a
 * TCustomCollectable made on first need. TSingletonCollectables builds the single service with its
 * per-thread storage and registers it; after Finaliser, a new call to Service() would build
 * another.
 */
#include "framework/ServiceCollectables.h"

#include "framework/Resultat.h"

namespace kz {

// --- TStockageCollectablesParThread

KZ_IMPLEMENTER_CLASSE(TStockageCollectablesParThread)

TCacheDonnee& TStockageCollectablesParThread::CacheDuThread() {
  // One cache per thread, not per storage: two storages of this class would share it.
  thread_local TCacheDonnee Cache;
  return Cache;
}

// --- TServiceCollectables

KZ_IMPLEMENTER_CLASSE(TServiceCollectables)

TServiceCollectables::TServiceCollectables(std::string Nom, TStockageDonnees* Stockage)
    : TServiceInterfaces(std::move(Nom), Stockage) {
  TServiceCollectables::SetOptions(OptionsCollecte({OC_Globale}));  // this class's own, in its constructor
}

TServiceCollectables::~TServiceCollectables() { FreeAndNil(FDelegue); }

TCustomCollectable* TServiceCollectables::Delegue() {
  if (!FDelegue) FDelegue = Create<TCustomCollectable>(false, nullptr);
  return FDelegue;
}

bool TServiceCollectables::AjouterInterface(IInterface* I) {
  // Adding and removing both convert with Supports, so the list is searched for the same pointer
  // that was put in it.
  auto* Collectable = Supports<ICollectable>(I);
  return Collectable && TServiceInterfaces::AjouterInterface(Collectable);
}

bool TServiceCollectables::RetirerInterface(IInterface* I) {
  auto* Collectable = Supports<ICollectable>(I);
  return Collectable && TServiceInterfaces::RetirerInterface(Collectable);
}

TypeOptionsCollecte TServiceCollectables::GetOptions() { return Delegue()->GetOptions(); }

void TServiceCollectables::SetOptions(TypeOptionsCollecte Options) { Delegue()->SetOptions(Options); }

void TServiceCollectables::AjouterOptions(TypeOptionsCollecte Options) {
  TInterfaceList* Liste = Interfaces();
  for (int32_t i = 0; i < Liste->Count(); ++i)
    if (auto* Collectable = Supports<ICollectable>(Liste->Items(i))) Collectable->AjouterOptions(Options);
}

void TServiceCollectables::RetirerOptions(TypeOptionsCollecte Options) {
  TInterfaceList* Liste = Interfaces();
  for (int32_t i = 0; i < Liste->Count(); ++i)
    if (auto* Collectable = Supports<ICollectable>(Liste->Items(i))) Collectable->RetirerOptions(Options);
}

void TServiceCollectables::Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) {
  // Copied once, so every collectable of the pass gets the same options even if one of them
  // changes the service's. With own options {OC_Globale}, a call asking for OC_Globale and another
  // option passes the test, but the collectables receive OC_Globale alone. With no own options,
  // nothing is collected.
  const TypeOptionsCollecte Propres = GetOptions();
  if ((Propres & Options) == 0) return;
  TInterfaceList* Liste = Interfaces();
  // The count is read at every step: a collect may free a collectable, which then leaves the list.
  for (int32_t i = 0; i < Liste->Count(); ++i) {
    auto* Collectable = Supports<ICollectable>(Liste->Items(i));
    if (!Collectable) continue;
    TErreur* Erreur = nullptr;
    Collectable->Collecter(Propres, Erreur);
    TErreur::Chainer(Erreur, Chaine, "TServiceCollectables.Collecter");
  }
}

TObject* TServiceCollectables::Traitement() {
  TErreur* Chaine = nullptr;
  // Asking with its own options makes the overlap test in Collecter succeed as soon as one option
  // is set.
  Collecter(GetOptions(), Chaine);
  return Chaine;
}

// --- TSingletonCollectables

KZ_IMPLEMENTER_CLASSE(TSingletonCollectables)

namespace {
// Main thread only, as the registry of services.
TServiceCollectables* ServiceCollectables = nullptr;
}  // namespace

IService* TSingletonCollectables::Service() {
  if (ServiceCollectables) return ServiceCollectables;
  auto* Stockage = Create<TStockageCollectablesParThread>(nullptr);
  auto* Nouveau = Create<TServiceCollectables>("TSingletonCollectables", Stockage);
  // The storage has to exist before the service, whose constructor would otherwise make a plain
  // one. Naming the service as owner afterwards is what makes its destructor free the storage.
  Stockage->SetProprietaire(Nouveau);
  // Set before registering, because registering activates the service and raises an event: a
  // subscriber calling Service() must find this instance and not make a second one.
  ServiceCollectables = Nouveau;
  TServicesApplication::EnregistrerService(Nouveau, 0, true, 2);
  TClasseFinalisable::Enregistrer<TSingletonCollectables>();
  return Nouveau;
}

void TSingletonCollectables::Finaliser() {
  TServiceCollectables* Service = ServiceCollectables;
  if (!Service) return;
  TServicesApplication::RetirerService(Service);
  // Cleared before the service is freed, so that a collectable withdrawing itself meanwhile finds
  // no service instead of one being destroyed.
  ServiceCollectables = nullptr;
  kz::Free(Service);
}

bool TSingletonCollectables::RetirerInterface(IInterface* I) {
  return ServiceCollectables && ServiceCollectables->RetirerInterface(I);
}

TServiceCollectables* TSingletonCollectables::ServiceExistant() { return ServiceCollectables; }

}  // namespace kz
