/*
 * Implements the root of named parameters: membership in the garbage collector, streaming of the
 * common fields, tracing, and a registry from type names to classes. The creating constructors
 * only note that collection is wanted; AfterConstruction carries it out, and BeforeDestruction or
 * the destructor undoes it. FDansRamasseMiettes links these steps by recording that the object
 * joined through its own methods. The registry is a separate association, made on demand, that
 * EnregistrerType fills and TrouverClasseParametre reads.
 */
#include "framework/CustomParametre.h"

#include <utility>

#include "framework/ProprietePubliee.h"
#include "framework/RamasseMiettes.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

// --- TCustomParametre

KZ_IMPLEMENTER_CLASSE(TCustomParametre)

TCustomParametre::TCustomParametre(bool AvecRamasseMiettes)
    : FAvecRamasseMiettes(AvecRamasseMiettes), FAjouterAuRamasseMiettes(AvecRamasseMiettes) {}

TCustomParametre::TCustomParametre(const std::string& Nom, bool AvecRamasseMiettes)
    : TCustomParametre(AvecRamasseMiettes) {
  FNom = Nom;
}

// A parameter freed by hand must not stay in the collector, whatever registered it (its flag, a reader,
// AjouterAuRamasseMiettes); one freed by the collector has already left it, and taking it back again
// does nothing.
TCustomParametre::~TCustomParametre() {
  // Normally done by BeforeDestruction; a parameter deleted without it must not stay in the collector.
  if (FDansRamasseMiettes) TCustomParametre::RetirerDuRamasseMiettes();
  FreeAndNil(FTracable);
}

void TCustomParametre::AfterConstruction() {
  TCustomSerializable::AfterConstruction();
  // The exchange clears the request before acting on it, so a second call does not register the
  // parameter again.
  if (std::exchange(FAjouterAuRamasseMiettes, false)) AjouterAuRamasseMiettes();
}

void TCustomParametre::BeforeDestruction() {
  if (FDansRamasseMiettes) RetirerDuRamasseMiettes();
  TCustomSerializable::BeforeDestruction();
}

void TCustomParametre::EnregistrerType(const TClass& Classe, const std::string& NomType) {
  if (!Classe.InheritsFrom(&TCustomParametre::StaticClass()))
    throw EInvalidCast(Classe.ClassName() + " n'est pas une classe de paramètre");
  // Keys are stored upper-cased while Classe looks names up as given: a type registered as
  // "Integer" is filed under "INTEGER".
  TAssociationNomClasse::Association()->Associer(UpperCase(NomType), &Classe);
}

void TCustomParametre::SortirDuRamasseMiettes() {
  RetirerDuRamasseMiettes();
  // With the flag off, a later Serialiser writes False, so a copy read from that data does not
  // join the collector.
  FAvecRamasseMiettes = false;
}

void TCustomParametre::Assign(TCustomParametre* Source) {
  if (!Source) throw EInvalidCast("Transtypage de classe incorrect");
  FNom = Source->FNom;
}

void TCustomParametre::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(FNom);
  Formatter->EcrireInteger(FReserve);
  Formatter->EcrireBooleen(FAvecRamasseMiettes);
}

void TCustomParametre::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  // The three values go through locals and are checked before a field changes, so a check that
  // throws leaves name, reserve and flag as they were.
  std::string Nom;
  int32_t Reserve = 0;
  bool Avec = false;
  Formatter->LireChaine(Nom);
  detail::VerifierLecture(Formatter);
  Formatter->LireInteger(Reserve);
  detail::VerifierLecture(Formatter);
  Formatter->LireBooleen(Avec);
  detail::VerifierLecture(Formatter);
  FNom = std::move(Nom);
  FReserve = Reserve;
  FAvecRamasseMiettes = Avec;
  if (Avec) AjouterAuRamasseMiettes();
}

void TCustomParametre::AjouterAuRamasseMiettes() {
  TSingletonRamasseMiettes::AjouterObjet(this);
  // Set after AjouterObjet returns: if that call throws, the destructor will not try to withdraw
  // the parameter.
  FDansRamasseMiettes = true;
}

void TCustomParametre::RetirerDuRamasseMiettes() {
  TSingletonRamasseMiettes::RetirerObjet(this);
  FDansRamasseMiettes = false;
}

bool TCustomParametre::EstDansRamasseMiettes() { return TSingletonRamasseMiettes::IndiceObjet(this) >= 0; }

TCustomTracable* TCustomParametre::Tracable() {
  // Made on first demand, so even GetTraceActive creates it; the destructor frees it.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

std::string TCustomParametre::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  return std::string();
}

std::string TCustomParametre::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  (void)Traceur;
  return std::string();
}

std::string TCustomParametre::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TCustomParametre::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

// --- TAssociationNomClasse

KZ_IMPLEMENTER_CLASSE(TAssociationNomClasse)

namespace {
TAssociationStringClass*& RegistreTypes() {
  static TAssociationStringClass* Instance = nullptr;
  return Instance;
}
}  // namespace

TAssociationStringClass* TAssociationNomClasse::Association() {
  if (!RegistreTypes()) {
    RegistreTypes() = Create<TAssociationStringClass>();
    TClasseFinalisable::Enregistrer<TAssociationNomClasse>();
  }
  return RegistreTypes();
}

const TClass* TAssociationNomClasse::Classe(const std::string& Nom) {
  // Reads the pointer directly instead of calling Association, so a lookup before the first
  // registration, or after Finaliser, creates nothing.
  return RegistreTypes() ? RegistreTypes()->Valeur(Nom) : nullptr;
}

// The pointer returns to null, so a later Association call makes a fresh registry and enrols it
// for finalisation again.
void TAssociationNomClasse::Finaliser() { FreeAndNil(RegistreTypes()); }

const TClass* TrouverClasseParametre(const std::string& NomType) { return TAssociationNomClasse::Classe(NomType); }

}  // namespace kz
