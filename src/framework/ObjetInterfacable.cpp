/*
 * Implements interface lookup with optional delegation to a controller, the hand-over of temporary
 * objects to a collector, and the class finalisation pass. The objects reach the collector only
 * through a replaceable set of hooks held here, so this code does not depend on the collector
 * itself. Finalisable classes gather in one list made on demand, which the final pass empties and
 * then destroys.
 */
#include "framework/ObjetInterfacable.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/Modules.h"

namespace kz {

// --- TObjetInterfacable

KZ_IMPLEMENTER_CLASSE(TObjetInterfacable)

TObjetInterfacable::TObjetInterfacable(IInterface* Controleur) : FControleur(Controleur) {
  // Balanced by the _Release in the destructor; FControleur is not changed in between.
  if (FControleur) FControleur->_AddRef();
}

TObjetInterfacable::~TObjetInterfacable() {
  if (FControleur) FControleur->_Release();
}

HRESULT TObjetInterfacable::QueryInterface(const TGUID& Guid, void** Obj) {
  // The object's own interfaces are not consulted here, even when the controller answers
  // E_NOINTERFACE.
  if (FControleur) return FControleur->QueryInterface(Guid, Obj);
  *Obj = GetInterface(Guid);
  return *Obj ? S_OK : E_NOINTERFACE;
}

void* TObjetInterfacable::GetInterface(const TGUID& Guid) {
  // The result is an untyped pointer, so the cast is what makes it address the IInterface part
  // rather than the start of the object.
  if (Guid == IInterface::IID) return static_cast<IInterface*>(this);
  return TObject::GetInterface(Guid);
}

// --- TListeObjetsInterfacable

KZ_IMPLEMENTER_CLASSE(TListeObjetsInterfacable)

TListeObjetsInterfacable::TListeObjetsInterfacable(bool PossedeObjets, IInterface* Controleur)
    : TObjectList(PossedeObjets), FControleur(Controleur) {
  if (FControleur) FControleur->_AddRef();
}

TListeObjetsInterfacable::~TListeObjetsInterfacable() {
  if (FControleur) FControleur->_Release();
}

HRESULT TListeObjetsInterfacable::QueryInterface(const TGUID& Guid, void** Obj) {
  if (FControleur) return FControleur->QueryInterface(Guid, Obj);
  *Obj = GetInterface(Guid);
  return *Obj ? S_OK : E_NOINTERFACE;
}

void* TListeObjetsInterfacable::GetInterface(const TGUID& Guid) {
  if (Guid == IInterface::IID) return static_cast<IInterface*>(this);
  return TObjectList::GetInterface(Guid);
}

// --- TObjetTemporaire

namespace {
// A local static exists from its first use, whatever the order in which modules initialise. Its
// functions start empty.
TCrochetRamasseMiettes& CrochetRamasseMiettes() {
  static TCrochetRamasseMiettes Crochet;
  return Crochet;
}
}  // namespace

TCrochetRamasseMiettes DefinirCrochetRamasseMiettes(TCrochetRamasseMiettes Crochet) {
  // The moved-from hooks are overwritten on the next line, before anything can call them.
  // Returning the old set lets a caller put it back later.
  TCrochetRamasseMiettes Ancien = std::move(CrochetRamasseMiettes());
  CrochetRamasseMiettes() = std::move(Crochet);
  return Ancien;
}

KZ_IMPLEMENTER_CLASSE(TObjetTemporaire)

TObjetTemporaire::TObjetTemporaire(bool AvecRamasseMiettes)
    : TObjetInterfacable(nullptr), FAjouterAuRamasseMiettes(AvecRamasseMiettes) {}

TObjetTemporaire::~TObjetTemporaire() {
  // Normally done by BeforeDestruction (which sets FEnDestruction); an object deleted without it must
  // not stay in the collector.
  if (!std::exchange(FEnDestruction, true)) TObjetTemporaire::RetirerDuRamasseMiettes();
}

void TObjetTemporaire::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // Clearing the request as it is read keeps a second call from adding the object again.
  if (std::exchange(FAjouterAuRamasseMiettes, false)) AjouterAuRamasseMiettes();
}

void TObjetTemporaire::BeforeDestruction() {
  // Set before the hook runs, so that code reached from it sees EnDestruction true, and the
  // destructor does not remove the object a second time.
  FEnDestruction = true;
  RetirerDuRamasseMiettes();
  TObjetInterfacable::BeforeDestruction();
}

void TObjetTemporaire::AjouterAuRamasseMiettes() {
  // An empty std::function throws when called, hence the test.
  if (auto& Ajouter = CrochetRamasseMiettes().Ajouter) Ajouter(this);
}

void TObjetTemporaire::RetirerDuRamasseMiettes() {
  if (auto& Retirer = CrochetRamasseMiettes().Retirer) Retirer(this);
}

bool TObjetTemporaire::EstDansRamasseMiettes() {
  auto& Indice = CrochetRamasseMiettes().Indice;
  return Indice && Indice(this) >= 0;
}

// --- Finalisation

KZ_IMPLEMENTER_CLASSE(TClasseNonInstanciable)
KZ_IMPLEMENTER_CLASSE(TClasseFinalisable)
KZ_IMPLEMENTER_CLASSE(TDefinitionImpression)

void TListeFinalisation::Enregistrer(const TClass& Classe) {
  if (!Contient(Classe)) FClasses.push_back(&Classe);
}

bool TListeFinalisation::Contient(const TClass& Classe) const {
  return std::find(FClasses.begin(), FClasses.end(), &Classe) != FClasses.end();
}

int32_t TListeFinalisation::Finaliser() {
  // Bounds the pass when finalisers keep registering classes: with 3 classes at the start the
  // limit is 103, and the loop stops after the 104th.
  const int32_t Limite = Nombre() + 100;
  int32_t Compte = 0;
  while (!FClasses.empty()) {
    const TClass* Classe = FClasses.front();
    // Removed before its finaliser runs, so a class registered again during the call is no longer
    // found in the list and is appended for another turn.
    FClasses.erase(FClasses.begin());
    // A class whose metaclass is not finalisable is dropped without a call, but still counts
    // towards the limit.
    if (auto* Meta = MetaclasseSi<TClasseFinalisable::TMetaclasse>(Classe)) Meta->Finaliser();
    if (++Compte > Limite) break;
  }
  // Only has work to do after the limit was hit: the classes left over are dropped without being
  // finalised.
  FClasses.clear();
  return Compte;
}

namespace {
std::unique_ptr<TListeFinalisation>& ListeFinalisationProgramme() {
  static std::unique_ptr<TListeFinalisation> Liste;
  return Liste;
}
}  // namespace

TListeFinalisation& TClasseFinalisable::ListeProgramme() {
  auto& Liste = ListeFinalisationProgramme();
  if (!Liste) Liste = std::make_unique<TListeFinalisation>();
  return *Liste;
}

void TClasseFinalisable::EnregistrerClasse(const TClass& Classe) { ListeProgramme().Enregistrer(Classe); }

// Reached when a registered class defines no Finaliser of its own, because T::Finaliser() then
// resolves to this one.
void TClasseFinalisable::Finaliser() { AbstractError("TClasseFinalisable.Finaliser"); }

void TClasseFinalisable::FinaliserClasses() {
  auto& Liste = ListeFinalisationProgramme();
  if (!Liste) return;
  // The list stays in place during the pass, so registrations made by finalisers join it. A later
  // call finds null and returns, unless a new registration has made another list.
  Liste->Finaliser();
  Liste.reset();
}

}  // namespace kz
