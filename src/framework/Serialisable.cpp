/*
 * Keeps an object's state in a list of typed parameters, and makes, writes, reads and traces that
 * list. The creating constructor gets the list from the metaclass and only notes the wish to be
 * collected; AfterConstruction checks the class and then acts on that wish. An object made by the
 * default constructor has no list until Deserialiser brings one. The typed accessors all go
 * through ParametreDe, which turns a bad rank or type into an exception. FDansRamasseMiettes
 * follows the add and remove methods and decides both what the destruction undoes and what the
 * stream records.
 */
#include "framework/Serialisable.h"

#include <utility>

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ParametreBooleen.h"
#include "framework/ParametreCardinal.h"
#include "framework/ParametreInteger.h"
#include "framework/ParametreObject.h"
#include "framework/ParametreString.h"
#include "framework/ParametreTDateTime.h"
#include "framework/RamasseMiettes.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TSerializable)

TSerializable::TSerializable(const TClass& Classe, bool AvecRamasseMiettes, IInterface* Controleur)
    : TCustomSerializable(Controleur), FClasseCreee(&Classe) {
  const auto* Meta = MetaclasseSi<TMetaclasse>(&Classe);
  // Tested before the list is made, so a refused class leaves no list to free.
  if (!Meta) throw EInvalidCast(Classe.ClassName() + " n'est pas une classe sérialisable");
  FListeParametres = Meta->CreerListeParametres();
  FAjouterAuRamasseMiettes = AvecRamasseMiettes;
}

TSerializable::~TSerializable() {
  // Normally done by BeforeDestruction; an object whose construction failed after it entered the
  // collector is deleted without it, and must not stay there.
  if (FDansRamasseMiettes) TSingletonRamasseMiettes::RetirerObjet(this);
  FreeAndNil(FListeParametres);
  FreeAndNil(FTracable);
}

void TSerializable::AfterConstruction() {
  TCustomSerializable::AfterConstruction();
  // FClasseCreee is null after the default constructor, and the check is then skipped. Otherwise
  // it catches a descendant that passed its parent's StaticClass() up: it would hold the parent's
  // list, and its own ranks would be missing or of another type.
  if (FClasseCreee && FClasseCreee != &ClassType())
    throw EInvalidOperation(ClassName() + " créé avec la liste de paramètres de " + FClasseCreee->ClassName());
  // Only a whole object enters the collector.
  if (std::exchange(FAjouterAuRamasseMiettes, false)) AjouterAuRamasseMiettes();
}

void TSerializable::BeforeDestruction() {
  // Done here while the object is still whole, so that a descendant's override of
  // RetirerDuRamasseMiettes is the one called; from the destructor it no longer would be.
  if (FDansRamasseMiettes) RetirerDuRamasseMiettes();
  TCustomSerializable::BeforeDestruction();
}

TListeParametresPublies* TSerializable::CreerListeParametres(const TClass& Classe) {
  return Create<TListeParametresPublies>(&Classe, nullptr);
}

void TSerializable::EnregistrerClasse(const TClass& Classe) { TGestionnaireNomsDeClasse::EnregistrerClasse(Classe); }

void TSerializable::AjouterAuRamasseMiettes() {
  TSingletonRamasseMiettes::AjouterObjet(this);
  // Set only after the add: if that throws, the flag stays false and the destruction does not try
  // to withdraw the object.
  FDansRamasseMiettes = true;
}

void TSerializable::RetirerDuRamasseMiettes() {
  TSingletonRamasseMiettes::RetirerObjet(this);
  FDansRamasseMiettes = false;
}

// Asks the collector, not the flag. The two can differ, for instance when the call comes from
// another thread than the one that added the object.
bool TSerializable::EstDansRamasseMiettes() { return TSingletonRamasseMiettes::IndiceObjet(this) >= 0; }

void TSerializable::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  // Deserialiser reads in this same order, the flag and then the list; change both together.
  Formatter->EcrireBooleen(FDansRamasseMiettes);
  Formatter->EcrireObjet(FListeParametres, Format);
}

void TSerializable::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  bool Dans = false;
  Formatter->LireBooleen(Dans);
  detail::VerifierLecture(Formatter);
  // If reading the list below throws, FDansRamasseMiettes is already set, so the destructor still
  // takes the object out of the collector.
  if (Dans) AjouterAuRamasseMiettes();
  // The cast itself checks nothing: it relies on the class given to LireObjet to limit what can
  // come back.
  auto* Liste =
      static_cast<TListeParametresPublies*>(Formatter->LireObjet(Format, &TListeParametresPublies::StaticClass()));
  // The former list is freed only once the read has succeeded, so an exception leaves the object
  // with the list it had.
  FreeAndNil(FListeParametres);
  FListeParametres = Liste;
}

TCustomTracable* TSerializable::Tracable() {
  // Made on first need. GetTraceActive passes through here as well, so merely asking whether the
  // trace is on creates the delegate.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

std::string TSerializable::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  return std::string();
}

std::string TSerializable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive() || !FListeParametres) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte;
  const int32_t Nombre = FListeParametres->GetNombreElements();
  for (int32_t r = 0; r < Nombre; ++r)
    if (TCustomParametre* Parametre = FListeParametres->Parametre(r)) Texte += Parametre->Tracer(Detail, Traceur);
  return Texte;
}

std::string TSerializable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TSerializable::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

// Defined in this file only, so a descendant in another file cannot use it with a new parameter
// type unless that type is instantiated here. An object without a list fails like one whose list
// is too short: rank 0 raises EListError.
template <class P>
P& TSerializable::ParametreDe(int32_t Rang) {
  TCustomParametre* Parametre = FListeParametres ? FListeParametres->Parametre(Rang) : nullptr;
  if (!Parametre) throw EListError(Format("Index de liste hors limites (%d)", {Rang}));
  // The type is tested at run time because a list read from a stream need not match the class's
  // properties. Nothing is converted: GetParametreCardinal on an Integer parameter raises
  // EInvalidCast.
  auto* Type = dynamic_cast<P*>(Parametre);
  if (!Type) throw EInvalidCast("Transtypage de classe incorrect");
  return *Type;
}

uint32_t TSerializable::GetParametreCardinal(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreCardinal>>(Rang).GetValeur();
}
void TSerializable::SetParametreCardinal(int32_t Rang, uint32_t Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreCardinal>>(Rang).SetValeur(Valeur);
}
int32_t TSerializable::GetParametreInteger(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreInteger>>(Rang).GetValeur();
}
void TSerializable::SetParametreInteger(int32_t Rang, int32_t Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreInteger>>(Rang).SetValeur(Valeur);
}
bool TSerializable::GetParametreBooleen(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreBooleen>>(Rang).GetValeur();
}
void TSerializable::SetParametreBooleen(int32_t Rang, bool Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreBooleen>>(Rang).SetValeur(Valeur);
}
std::string TSerializable::GetParametreString(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreString>>(Rang).GetValeur();
}
void TSerializable::SetParametreString(int32_t Rang, const std::string& Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreString>>(Rang).SetValeur(Valeur);
}
TDateTime TSerializable::GetParametreTDateTime(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreTDateTime>>(Rang).GetValeur();
}
void TSerializable::SetParametreTDateTime(int32_t Rang, TDateTime Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreTDateTime>>(Rang).SetValeur(Valeur);
}
TObject* TSerializable::GetParametreObjet(int32_t Rang) {
  return ParametreDe<TParametreClass<TMethodesParametreObject>>(Rang).GetValeur();
}
void TSerializable::SetParametreObjet(int32_t Rang, TObject* Valeur) {
  ParametreDe<TParametreClass<TMethodesParametreObject>>(Rang).SetValeur(Valeur);
}

}  // namespace kz
