/*
 * Verifies the registered verifiables and chains the errors they return.
 * TSingletonVerifiables::Service builds the service and its per-thread storage on the first
 * request; after that, Executer reaches Traitement, which calls Verifier, which walks the calling
 * thread's list and passes a non-null chain to SignalerErreurs. The service's own option masks
 * live in a delegate made on demand, whereas AjouterOptions and RetirerOptions act on the
 * registered verifiables. Finaliser undoes what Service set up.
 */
#include "framework/ServiceVerifiables.h"

#include "framework/Resultat.h"

namespace kz {

TypeEventId EventErreursVerification = 0;

void InitialiserModuleServiceVerifiables() { EventErreursVerification = TObjetAbonnant::NouvelEventId(); }

// --- TStockageVerifiablesParThread

KZ_IMPLEMENTER_CLASSE(TStockageVerifiablesParThread)

TCacheDonnee& TStockageVerifiablesParThread::CacheDuThread() {
  // One slot per thread serves every instance of this class. Donnee compares the storage number
  // kept in it, so a second storage replaces the first one's entry instead of reading it.
  thread_local TCacheDonnee Cache;
  return Cache;
}

// --- TServiceVerifiables

KZ_IMPLEMENTER_CLASSE(TServiceVerifiables)

TServiceVerifiables::TServiceVerifiables(std::string Nom, TStockageDonnees* Stockage)
    : TServiceInterfaces(std::move(Nom), Stockage) {}

TServiceVerifiables::~TServiceVerifiables() { FreeAndNil(FDelegue); }

TCustomVerifiable* TServiceVerifiables::Delegue() {
  if (!FDelegue) FDelegue = Create<TCustomVerifiable>(false, nullptr);
  return FDelegue;
}

bool TServiceVerifiables::AjouterInterface(IInterface* I) {
  auto* Verifiable = Supports<IVerifiable>(I);
  // The list is given the pointer that Supports returned, not I, and RetirerInterface converts the
  // same way, so adding and removing compare like with like.
  return Verifiable && TServiceInterfaces::AjouterInterface(Verifiable);
}

bool TServiceVerifiables::RetirerInterface(IInterface* I) {
  auto* Verifiable = Supports<IVerifiable>(I);
  return Verifiable && TServiceInterfaces::RetirerInterface(Verifiable);
}

TypeOptionsVerification TServiceVerifiables::GetOptions(TypeGenreVerification Genre) {
  return Delegue()->GetOptions(Genre);
}

void TServiceVerifiables::SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Delegue()->SetOptions(Genre, Options);
}

void TServiceVerifiables::DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) {
  Delegue()->DesactiverVerification(Options, Erreur);
}

void TServiceVerifiables::AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  TInterfaceList* Liste = Interfaces();
  for (int32_t i = 0; i < Liste->Count(); ++i)
    if (auto* Verifiable = Supports<IVerifiable>(Liste->Items(i))) Verifiable->AjouterOptions(Genre, Options);
}

void TServiceVerifiables::RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  TInterfaceList* Liste = Interfaces();
  for (int32_t i = 0; i < Liste->Count(); ++i)
    if (auto* Verifiable = Supports<IVerifiable>(Liste->Items(i))) Verifiable->RetirerOptions(Genre, Options);
}

TErreur* TServiceVerifiables::Verifier(TOptionsVerification* Options) {
  if (!Options || !GetActif()) return nullptr;
  // Only bits set on both sides survive: a run asking 6 of a service set to 5 keeps 4, while a run
  // asking 2 keeps 0 and ends here.
  const auto Retenues = static_cast<TypeOptionsVerification>(GetOptions(Options->Genre) & Options->Options);
  if (Retenues == 0) return nullptr;
  auto* SousOptions = Create<TOptionsVerification>(Options->Genre, Retenues, true);
  TErreur* Resultat = nullptr;
  TInterfaceList* Liste = Interfaces();
  // The count is read at every step: a verifier may take a verifiable out of the registry.
  for (int32_t i = 0; i < Liste->Count(); ++i) {
    auto* Verifiable = Supports<IVerifiable>(Liste->Items(i));
    if (!Verifiable) continue;
    TErreur::Chainer(Verifiable->Verifier(SousOptions), Resultat, "TServiceVerifiables.Verifier");
  }
  if (Resultat) SignalerErreurs(Options, Resultat);
  return Resultat;
}

void TServiceVerifiables::SignalerErreurs(TOptionsVerification* Options, TErreur* Erreur) {
  (void)Options;
  Declencher(EventErreursVerification, Erreur);
}

TObject* TServiceVerifiables::Traitement() {
  // The mask passed is the service's own, so the intersection in Verifier leaves it whole (15 & 15
  // = 15). Verifier still tests GetActif, so a run forced while the service is off returns null.
  return Verifier(Create<TOptionsVerification>(FGenre, GetOptions(FGenre), true));
}

// --- TSingletonVerifiables

KZ_IMPLEMENTER_CLASSE(TSingletonVerifiables)

namespace {
// Main thread only, as the registry of services.
TServiceVerifiables* ServiceVerifiables = nullptr;
}  // namespace

IService* TSingletonVerifiables::Service() {
  if (ServiceVerifiables) return ServiceVerifiables;
  auto* Stockage = Create<TStockageVerifiablesParThread>(nullptr);
  auto* Nouveau = Create<TServiceVerifiables>("TSingletonVerifiables", Stockage);
  // The service's constructor needs the storage first, so ownership can only be set afterwards;
  // without it the service would not free the storage.
  Stockage->SetProprietaire(Nouveau);
  Nouveau->SetGenre(OV_Globale);
  // Set before registration, so a nested call to Service finds this instance instead of building a
  // second one.
  ServiceVerifiables = Nouveau;
  TServicesApplication::EnregistrerService(Nouveau, 0, false, 0);
  TClasseFinalisable::Enregistrer<TSingletonVerifiables>();
  return Nouveau;
}

void TSingletonVerifiables::Finaliser() {
  TServiceVerifiables* Service = ServiceVerifiables;
  if (!Service) return;
  TServicesApplication::RetirerService(Service);
  // Cleared before the free, so a RetirerInterface call made during destruction returns False
  // instead of reaching a service that is being torn down.
  ServiceVerifiables = nullptr;
  kz::Free(Service);
}

bool TSingletonVerifiables::RetirerInterface(IInterface* I) {
  // Reads the pointer directly because Service() would build and register a new service when none
  // exists, for instance after Finaliser.
  return ServiceVerifiables && ServiceVerifiables->RetirerInterface(I);
}

TServiceVerifiables* TSingletonVerifiables::ServiceExistant() { return ServiceVerifiables; }

}  // namespace kz
