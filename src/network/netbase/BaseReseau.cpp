/*
 * Gives a database base its network side: an identifier in the registry, a declaration for a peer,
 * and transactions spread over interlocutor types. Declarer puts the base's own entry first and
 * then walks the tables, and AppliquerDeclaration consumes the entries in that same order.
 * FEnregistree records whether the registry has to be left again, so destruction and assignment
 * both consult it before calling Retirer. The transaction methods share one helper that turns the
 * listed class names into registered types.
 */
#include "network/netbase/BaseReseau.h"

#include "containers/ArrayOfString.h"
#include "database/Referentiel.h"
#include "framework/ProprietePubliee.h"
#include "framework/Resultat.h"
#include "network/netbase/TableReseau.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBaseReseau)
KZ_IMPLEMENTER_CLASSE(TInfoDeclarationBaseReseau)
KZ_IMPLEMENTER_CLASSE(TDeclarerTableReseau)
KZ_IMPLEMENTER_CLASSE(TParametrerTableReseau)
KZ_IMPLEMENTER_CLASSE(TBasePersistante)

// --- TBaseReseau

TBaseReseau::TBaseReseau(const std::string& Nom)
    : TBase(Nom, 1), FTypesInterlocuteur(Create<TArrayOfString>(32, true, false, false)) {
  // A class name listed twice would make PourChaqueType call the same type twice in each phase of
  // a transaction.
  FTypesInterlocuteur->SetAvecDoublons(false);
}

void TBaseReseau::AfterConstruction() {
  TBase::AfterConstruction();
  // The blank base of a stream only carries what was read into it.
  if (!FTypesInterlocuteur) return;
  TGestionnaireIdentificationReseau::Enregistrer(this);
  FEnregistree = true;
}

// FEnregistree guards the withdrawal, so a blank base, or one that left the registry in Assigner,
// does not call Retirer again.
void TBaseReseau::BeforeDestruction() {
  TBase::BeforeDestruction();
  FreeAndNil(FTypesInterlocuteur);
  if (FEnregistree) TGestionnaireIdentificationReseau::Retirer(this);
  FEnregistree = false;
}

// Frees the list if BeforeDestruction has not done so; after it the pointer is null and nothing is
// left to free.
TBaseReseau::~TBaseReseau() { FreeAndNil(FTypesInterlocuteur); }

const TClass& TBaseReseau::ClasseTable() { return TTableReseau::StaticClass(); }

TTable* TBaseReseau::CreerTable(TClassRef ClasseArticle) { return Create<TTableReseau>(ClasseArticle, 1024, this); }

// The part chosen by Format comes first and TBase's part second; Deserialiser must keep the same
// order. When Format has no metaclass, only TBase's part is written.
void TBaseReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Ecrire(this, Formatter);
  if (Format != &TFSObjetParReference::StaticClass()) TBase::Serialiser(Formatter, Format);
}

void TBaseReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  if (const auto* Meta = MetaclasseFormat(Format)) Meta->Lire(this, Formatter);
  if (Format != &TFSObjetParReference::StaticClass()) TBase::Deserialiser(Formatter, Format);
}

// A Source that is not a network base gives only what TBase copies. Assigning a base to itself
// returns before the registry is touched, so it stays registered under its identifier.
void TBaseReseau::Assigner(TBase* Source, bool SansTables) {
  TBase::Assigner(Source, SansTables);
  auto* Reseau = dynamic_cast<TBaseReseau*>(Source);
  if (!Reseau || Reseau == this) return;
  // The registry must never keep this base under an identifier it no longer carries.
  if (FEnregistree) TGestionnaireIdentificationReseau::Retirer(this);
  FEnregistree = false;
  FIdentifiant = Reseau->FIdentifiant;
}

void TBaseReseau::EcrireReference(IFormatter* Formatter) { EcrireIdentifiant(Formatter, FIdentifiant); }

void TBaseReseau::LireReference(IFormatter* Formatter) { LireIdentifiant(Formatter, FIdentifiant); }

void TBaseReseau::Declarer(TDeclarationObjetsReseau* Declarations) {
  // The receiving side looks for this entry at rank 0, so it must be added before the tables add
  // theirs.
  Declarations->Ajouter(Create<TInfoDeclarationBaseReseau>(this));
  TraiterTables(Create<TDeclarerTableReseau>(Declarations));
}

void TBaseReseau::AppliquerDeclaration(TDeclarationObjetsReseau* Declarations) {
  // The type is tested before anything is extracted: a list that starts with another kind of
  // declaration goes to the tables whole.
  if (dynamic_cast<TInfoDeclarationBaseReseau*>(Declarations->Element(0))) {
    TPtr<TCustomInfoDeclaration> Declaration(Declarations->Extraire(0));
    Declaration->AppliquerA(this);
    // From here on, Assigner and BeforeDestruction withdraw this base from the registry.
    FEnregistree = true;
  }
  TraiterTables(Create<TParametrerTableReseau>(Declarations));
}

namespace {
// Names are looked up afresh on each call, so a type registered between the start and the end of a
// transaction is told of the end only. A blank base has no list and nothing is called.
template <class F>
void PourChaqueType(TArrayOfString* Noms, F Action) {
  if (!Noms) return;
  for (int32_t i = 0; i < Noms->GetNombreElements(); ++i)
    if (TTypeInterlocuteur* Type = TGestionnaireTypesInterlocuteur::TypeInterlocuteurParNom(Noms->GetElement(i)))
      Action(static_cast<ITransactionnel*>(Type));
}
}  // namespace

void TBaseReseau::DebuterTransaction() {
  // Set before the types are told, so one that asks EstEnTransaction while starting gets true. It
  // is a flag and not a count: after two starts, a single TerminerTransaction clears it.
  FEnTransaction = true;
  PourChaqueType(FTypesInterlocuteur, [](ITransactionnel* T) { T->DebuterTransaction(); });
}

void TBaseReseau::TerminerTransaction() {
  FEnTransaction = false;
  PourChaqueType(FTypesInterlocuteur, [](ITransactionnel* T) { T->TerminerTransaction(); });
}

TErreur* TBaseReseau::SerialiserTransaction(IFormatter* Formatter) {
  (void)Formatter;
  return nullptr;
}

// An error does not stop the loop: the remaining types still validate and their errors join the
// same chain. With no type to call, the result is null.
TErreur* TBaseReseau::ValiderTransaction() {
  TErreur* Chaine = nullptr;
  const std::string Titre = ClassName() + " : ValiderTransaction";
  PourChaqueType(FTypesInterlocuteur,
                 [&](ITransactionnel* T) { TErreur::Chainer(T->ValiderTransaction(), Chaine, Titre); });
  return Chaine;
}

// --- TInfoDeclarationBaseReseau

TInfoDeclarationBaseReseau::TInfoDeclarationBaseReseau(TBaseReseau* Base)
    : TInfoDeclarationObjetReseau(Base),
      FNom1(Base ? Base->Nom() : std::string()),
      FNom2(FNom1),
      FNombreTables(Base ? static_cast<uint32_t>(TReferentiel::NombreTables(Base)) : 0) {}

// Names and count follow the inherited fields; Deserialiser reads them back in exactly this order.
void TInfoDeclarationBaseReseau::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TInfoDeclarationObjetReseau::Serialiser(Formatter, Format);
  Formatter->EcrireChaine(FNom1);
  Formatter->EcrireChaine(FNom2);
  Formatter->EcrireCardinal(FNombreTables);
}

void TInfoDeclarationBaseReseau::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TInfoDeclarationObjetReseau::Deserialiser(Formatter, Format);
  // Values are read into locals and moved to the fields only after VerifierLecture, so if that
  // check throws, the names and the count keep their former values.
  std::string Nom1, Nom2;
  uint32_t Nombre = 0;
  Formatter->LireChaine(Nom1);
  Formatter->LireChaine(Nom2);
  Formatter->LireCardinal(Nombre);
  detail::VerifierLecture(Formatter);
  FNom1 = std::move(Nom1);
  FNom2 = std::move(Nom2);
  FNombreTables = Nombre;
}

// --- The table walks

bool TDeclarerTableReseau::TraiterInstance(TObject* Instance) {
  // A table that does not answer IObjetReseau is passed over and adds no declaration.
  if (auto* Objet = Supports<IObjetReseau>(Instance)) Objet->Declarer(FDeclarations);
  return false;
}

bool TParametrerTableReseau::TraiterInstance(TObject* Instance) {
  if (auto* Objet = Supports<IObjetReseau>(Instance)) Objet->AppliquerDeclaration(FDeclarations);
  return false;
}

// --- TBasePersistante

const TClass& TBasePersistante::ClasseTable() { return TTablePersistante::StaticClass(); }

// Must create the class that ClasseTable names; the page size of 1024 is the one TBaseReseau uses.
TTable* TBasePersistante::CreerTable(TClassRef ClasseArticle) {
  return Create<TTablePersistante>(ClasseArticle, 1024, this);
}

}  // namespace kz
