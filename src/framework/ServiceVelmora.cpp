/*
 * Runs the application's services. Executer wraps a service's Traitement with a guard against
 * re-entry, a purge of the storage and an event carrying the result. TServiceObjets and
 * TServiceInterfaces add lists that refuse duplicates. TServicesApplication files the services by
 * group and position, and ExecuterServices runs the active ones of a group, position by position.
 * InitialiserModuleServiceVelmora has to run before the events are used, since both identifiers
 * are 0 until then.
 */
#include "framework/ServiceVelmora.h"

#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Modules.h"

namespace kz {

TypeEventId EventActivationService = 0;
TypeEventId EventExecutionService = 0;

void InitialiserModuleServiceVelmora() {
  MessageDebug("Initialisation du module ServiceVelmora.");
  EventActivationService = TObjetAbonnant::NouvelEventId();
  EventExecutionService = TObjetAbonnant::NouvelEventId();
}

// --- TServiceVelmora

KZ_IMPLEMENTER_CLASSE(TServiceVelmora)

TServiceVelmora::TServiceVelmora(std::string Nom, TStockageDonnees* Stockage)
    : TObjetAbonnant(nullptr), FNom(std::move(Nom)), FStockage(Stockage) {}

TServiceVelmora::~TServiceVelmora() {
  // Normally done by BeforeDestruction; a service deleted without it must not stay registered.
  TServiceVelmora::SetActif(false);
  // A storage with another owner, or none, is only borrowed and outlives the service.
  if (FStockage && FStockage->Proprietaire() == this) FreeAndNil(FStockage);
}

void TServiceVelmora::BeforeDestruction() {
  SetActif(false);
  TObjetAbonnant::BeforeDestruction();
}

void TServiceVelmora::SetActif(bool Valeur) {
  // An unchanged value raises no event, so the destructor's call is silent after BeforeDestruction
  // has done the work.
  if (Valeur == FActif) return;
  // Changed before the event, so that subscribers already find the new state.
  FActif = Valeur;
  Declencher(EventActivationService, nullptr);
}

TObject* TServiceVelmora::Donnee() {
  if (!FStockage) throw EInvalidPointer(ClassName() + "(" + FNom + ") : aucun stockage");
  return FStockage->Donnee();
}

TObject* TServiceVelmora::Executer() {
  // A Traitement that leads back to Executer gets null here, the same answer as a run without a
  // result.
  if (FEnCours) return nullptr;
  FEnCours = true;
  // A failing run must not leave the service marked as running, or it would never run again.
  const TALaSortie Fin([this] { FEnCours = false; });
  if (FStockage) FStockage->Purger();
  TObject* Resultat = Traitement();
  if (Resultat) Declencher(EventExecutionService, Resultat);
  // Fin would do this only on return. Clearing it now lets a subscriber to the activation event
  // raised below run the service again, whereas one called by EventExecutionService above still
  // gets null.
  FEnCours = false;
  // Not reached when Traitement throws: a service meant to run once then stays active and is tried
  // again at the next pass.
  if (FExecutionUnique) SetActif(false);
  return Resultat;
}

// --- TServiceObjets

KZ_IMPLEMENTER_CLASSE(TServiceObjets)

bool TServiceObjets::AjouterObjet(TObject* Objet) {
  TObjectList* Liste = Objets();
  if (Liste->IndexOf(Objet) >= 0) return false;
  Liste->Add(Objet);
  return true;
}

// Extract gives the object back without freeing it, even when the list owns its objects.
bool TServiceObjets::RetirerObjet(TObject* Objet) { return Objets()->Extract(Objet) != nullptr; }

int32_t TServiceObjets::IndiceObjet(TObject* Objet) { return Objets()->IndexOf(Objet); }

// --- TServiceInterfaces

KZ_IMPLEMENTER_CLASSE(TServiceInterfaces)

TServiceInterfaces::TServiceInterfaces(std::string Nom, TStockageDonnees* Stockage)
    : TServiceVelmora(std::move(Nom), Stockage) {
  // Passing this as owner makes the destructor free the default storage.
  if (!Stockage) DefinirStockage(Create<TStockageInterfaces>(this));
}

bool TServiceInterfaces::AjouterInterface(IInterface* I) {
  TInterfaceList* Liste = Interfaces();
  if (Liste->IndexOf(I) >= 0) return false;
  Liste->Add(I);
  return true;
}

bool TServiceInterfaces::RetirerInterface(IInterface* I) { return Interfaces()->Remove(I) >= 0; }

// --- TServicesApplication

KZ_IMPLEMENTER_CLASSE(TServicesApplication)

namespace {

// The cells are null before Initialiser and after Finaliser. Initialise tells whether the lists
// exist and must be true before they are walked.
struct TRegistreServices {
  bool Initialise = false;
  TInterfaceList* Listes[TServicesApplication::NombreGroupes][TServicesApplication::NombrePositions] = {};
};

TRegistreServices& Registre() {
  static TRegistreServices R;
  return R;
}

IService* ServiceDe(IInterface* I) { return dynamic_cast<IService*>(I); }

}  // namespace

void TServicesApplication::Initialiser() {
  auto& R = Registre();
  // Harmless to repeat while the registry is up, but a call after Finaliser builds the lists anew.
  if (R.Initialise) return;
  TClasseFinalisable::Enregistrer<TServicesApplication>();
  for (auto& Groupe : R.Listes)
    for (auto*& Liste : Groupe) Liste = Create<TInterfaceList>();
  R.Initialise = true;
}

void TServicesApplication::Finaliser() {
  auto& R = Registre();
  for (auto& Groupe : R.Listes)
    for (auto*& Liste : Groupe) FreeAndNil(Liste);
  R.Initialise = false;
}

bool TServicesApplication::EnregistrerService(IService* Service, int32_t Groupe, bool Actif, int32_t Position) {
  // Checked before anything is withdrawn, so a bad group or position leaves an earlier
  // registration in place.
  if (Groupe < 0 || Groupe >= NombreGroupes || Position < 0 || Position >= NombrePositions)
    throw ERangeError("TServicesApplication.EnregistrerService : groupe ou position hors limites");
  Initialiser();
  // Registering again moves the service: one filed at group 0, position 2 and registered at
  // position 0 is afterwards only there, at the end of that list, and the call returns false.
  const bool Nouveau = !RetirerService(Service);
  Registre().Listes[Groupe][Position]->Add(Service);
  // Actif at false does not switch anything off: a service that was already active stays so.
  if (Actif) Service->SetActif(true);
  return Nouveau;
}

bool TServicesApplication::RetirerService(IService* Service) {
  auto& R = Registre();
  if (!R.Initialise) return false;
  bool Trouve = false;
  for (auto& Groupe : R.Listes) {
    for (auto* Liste : Groupe) {
      if (Liste->Remove(Service) >= 0) {
        Trouve = true;
        // Leaves only the current group; the search goes on in the following ones.
        break;
      }
    }
  }
  return Trouve;
}

void TServicesApplication::ExecuterServices(int32_t Groupe) {
  if (Groupe < 0 || Groupe >= NombreGroupes)
    throw ERangeError("TServicesApplication.ExecuterServices : groupe hors limites");
  Initialiser();
  for (auto* Liste : Registre().Listes[Groupe]) {
    // Fixed before the list is run: a service added at its end meanwhile waits for the next pass,
    // while one added at a later position still runs in this one.
    const int32_t Nombre = Liste->Count();
    for (int32_t i = 0; i < Nombre; ++i) {
      IService* Service = ServiceDe(Liste->Items(i));
      // The state is read just before each run, so a service can switch off those that come after
      // it.
      if (Service && Service->GetActif()) Service->Executer();
    }
  }
}

// The services stay registered and can be activated again; each one that was active raises its
// activation event.
void TServicesApplication::DesactiverServices() {
  Initialiser();
  for (auto& Groupe : Registre().Listes)
    for (auto* Liste : Groupe)
      for (int32_t i = 0; i < Liste->Count(); ++i)
        if (IService* Service = ServiceDe(Liste->Items(i))) Service->SetActif(false);
}

// --- Singletons

KZ_IMPLEMENTER_CLASSE(TSingletonService)
KZ_IMPLEMENTER_CLASSE(TSingletonServiceObjets)
KZ_IMPLEMENTER_CLASSE(TSingletonServiceInterfaces)

IService* TSingletonService::Service() { AbstractError("TSingletonService.Service"); }

void TSingletonService::TMetaclasse::Abonner(TObject* Abonne, const std::vector<TypeEventId>& Evenements) const {
  // Service() may build the service on first use, as TSingletonCollectables does, so subscribing
  // can create it. A service without IObjetAbonnant is passed over silently.
  if (auto* Abonnant = Supports<IObjetAbonnant>(Service())) Abonnant->Abonner(Abonne, Evenements);
}

void TSingletonService::TMetaclasse::Desabonner(TObject* Abonne) const {
  if (auto* Abonnant = Supports<IObjetAbonnant>(Service())) Abonnant->Desabonner(Abonne);
}

}  // namespace kz
