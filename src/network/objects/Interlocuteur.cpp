/*
 * Routes orders to network connections and keeps the interlocutors grouped by type.
 * TInterlocuteurReseau gives an order to its behaviour class, and its sending methods pass the
 * order on to the interface of FConnexion. The manager holds one type object per class name; an
 * interlocutor joins it after construction and leaves it before destruction. A type object frees
 * the interlocutors it still holds when it goes, and relays transaction calls to its connectors. A
 * type must be registered before its interlocutors are built, or they join no array.
 */
#include "network/objects/Interlocuteur.h"

#include <vector>

#include "containers/AssociationStringObject.h"
#include "framework/Comparable.h"
#include "framework/Resultat.h"
#include "network/objects/OrdreReseau.h"
#include "platform/rtl/Format.h"

namespace kz {

namespace {

// State shared by the manager's static methods. ParDefaut and Distant are borrowed pointers,
// cleared by OublierInterlocuteur when the interlocutor they name is destroyed.
struct TEtatGestionnaire {
  TAssociationStringObject* Types = nullptr;  // class name -> type object, owned
  TInterlocuteur* ParDefaut = nullptr;
  TInterlocuteur* Distant = nullptr;
};

// Built at the first call, so it is ready whatever the initialisation order of other static
// objects.
TEtatGestionnaire& Etat() {
  static TEtatGestionnaire E;
  return E;
}

// The test goes by the class name of the type: it does not check that the interlocutor itself
// stands in that type's array.
bool TypeEnregistre(TInterlocuteur* Interlocuteur) {
  return Interlocuteur && Interlocuteur->TypeInterlocuteur() &&
         TGestionnaireTypesInterlocuteur::TypeInterlocuteurParNom(Interlocuteur->TypeInterlocuteur()->ClassName());
}

}  // namespace

// --- TInterlocuteur

KZ_IMPLEMENTER_CLASSE(TInterlocuteur)

TInterlocuteur::TInterlocuteur(TTypeInterlocuteur* Type) : FType(Type) {}

// Added once whole, so that a type comparing its interlocutors reaches the most derived class.
void TInterlocuteur::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // With an unregistered type the addition returns -1 and the interlocutor stays outside; once
  // added, it is freed by the type, or by an equal interlocutor taking its place.
  if (FType) TGestionnaireTypesInterlocuteur::AjouterInterlocuteurASonType(this);
}

void TInterlocuteur::BeforeDestruction() {
  // Done even without a type, and first, so that the manager no longer offers an object that is
  // going away.
  TGestionnaireTypesInterlocuteur::OublierInterlocuteur(this);
  if (FType) {
    // FType must still be alive, as its class name is the key. When no type is registered under
    // that name there is nothing to withdraw from.
    if (auto* Proprietaire = TGestionnaireTypesInterlocuteur::TypeInterlocuteurParNom(FType->ClassName()))
      Proprietaire->RetirerInterlocuteur(this);
  }
  TObjetInterfacable::BeforeDestruction();
}

// --- TInterlocuteurReseau

KZ_IMPLEMENTER_CLASSE(TInterlocuteurReseau)

TInterlocuteurReseau::TInterlocuteurReseau(TTypeInterlocuteur* Type, TObject* Connexion)
    : TInterlocuteur(Type), FConnexion(Connexion) {}

IInterlocuteurReseau* TInterlocuteurReseau::InterlocuteurConnexion() const {
  // Null both without a connection and with one that lacks the interface, which is why callers
  // test the result.
  return Supports<IInterlocuteurReseau>(FConnexion);
}

TErreur* TInterlocuteurReseau::ErreurSansInterface() const {
  return Create<TErreur>(Format("L'interface IInterlocuteurReseau n'est pas implémentée par la classe %s",
                                {FConnexion ? FConnexion->ClassName() : std::string("NIL")}));
}

TErreur* TInterlocuteurReseau::EnvoyerOrdre(TOrdreReseau* Ordre) {
  // The default behaviour hands the order back to its interlocutor: as an interlocutor's own behaviour
  // it would never end.
  if (FComportement == &TComportementOrdreParDefaut::StaticClass())
    return TComportementCS::ErreurNonImplemente(FComportement, this);
  if (const auto* Meta = MetaclasseComportement(FComportement)) return Meta->Executer(Ordre, this);
  // Reached when FComportement is not a behaviour class; the error names the base class, as there
  // is no behaviour to name.
  return TComportementCS::ErreurNonImplemente(&TComportementCS::StaticClass(), this);
}

TErreur* TInterlocuteurReseau::EnvoyerRequete(TOrdreReseau* Ordre) {
  auto* Connexion = InterlocuteurConnexion();
  if (!Connexion) return ErreurSansInterface();
  // A missing interface is an error, but an inactive connection gives null and nothing is sent.
  return Connexion->EstActif() ? Connexion->EnvoyerOrdreReseauSynchrone(Ordre, 0) : nullptr;
}

TErreur* TInterlocuteurReseau::ExecuterAsynchrone(TOrdreReseau* Ordre) {
  auto* Connexion = InterlocuteurConnexion();
  // No error is reported here: without an active connection the order is dropped and null is
  // returned all the same.
  if (Connexion && Connexion->EstActif())
    Connexion->EnvoyerOrdreReseauAsynchrone(Ordre, static_cast<int32_t>(FIdentifiantConnexion));
  return nullptr;
}

TErreur* TInterlocuteurReseau::ExecuterLocalement(TOrdreReseau* Ordre) {
  // Hands control back to the order, this time with the local behaviour.
  return Ordre ? Ordre->Executer(&TComportementLocal::StaticClass()) : nullptr;
}

TErreur* TInterlocuteurReseau::EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t Attente) {
  auto* Connexion = InterlocuteurConnexion();
  // Unlike EnvoyerRequete, this does not test EstActif: an inactive connection receives the order
  // and decides itself.
  return Connexion ? Connexion->EnvoyerOrdreReseauSynchrone(Ordre, Attente) : ErreurSansInterface();
}

void TInterlocuteurReseau::EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) {
  // There is no result to carry an error, so a missing interface is passed over.
  if (auto* Connexion = InterlocuteurConnexion()) Connexion->EnvoyerOrdreReseauAsynchrone(Ordre, Destinataire);
}

bool TInterlocuteurReseau::EstActif() {
  auto* Connexion = InterlocuteurConnexion();
  return Connexion && Connexion->EstActif();
}

// --- TArrayOfInterlocuteur

KZ_IMPLEMENTER_CLASSE(TArrayOfInterlocuteur)

int8_t TMethodesInterlocuteur::Comparer(TInterlocuteur* const& Valeur1, TInterlocuteur* const& Valeur2,
                                        uintptr_t Critere, int32_t Donnee) {
  (void)Donnee;
  // This comparison decides which interlocutors count as equal, and so which one
  // AjouterInterlocuteur replaces.
  return TCustomComparable::ComparerInstances(Valeur1, Valeur2, Critere);
}

std::string TMethodesInterlocuteur::Tracer(TInterlocuteur* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  // The address tells apart two interlocutors of the same class, since the block's title is only
  // the class name.
  return TracerBlocElement(Traceur, Valeur ? Valeur->ClassName() : std::string("NIL"), [&](TCustomTraceur* T) {
    return T->EcrireValeur("Ident", Format("%p", {static_cast<const void*>(Valeur)}));
  });
}

// Nothing is written, and Lire consumes nothing, so the two agree on the stream.
void TMethodesInterlocuteur::Ecrire(TInterlocuteur* const& Valeur, IFormatter* Formatter, TClassRef Format) {
  (void)Valeur;
  (void)Formatter;
  (void)Format;
}

TInterlocuteur* TMethodesInterlocuteur::Lire(IFormatter* Formatter, TClassRef Format) {
  (void)Formatter;
  (void)Format;
  return nullptr;
}

// --- TTypeInterlocuteur

KZ_IMPLEMENTER_CLASSE(TTypeInterlocuteur)

TTypeInterlocuteur::TTypeInterlocuteur()
    : FInterlocuteurs(Create<TArrayOfInterlocuteur>(32, true, false, false)),
      FConnecteurs(Create<TArrayOfIInterface>(32, true, false, false)) {
  FInterlocuteurs->SetAvecDoublons(false);
}

// The interlocutors go while the type is whole (they look it up by its class name as they leave),
// taken out first so that each one leaving finds nothing to withdraw from.
void TTypeInterlocuteur::BeforeDestruction() {
  // A separate list keeps the pointers, because the array is emptied before the first interlocutor
  // is freed.
  std::vector<TInterlocuteur*> Detenus;
  for (int32_t r = 0; r < FInterlocuteurs->GetNombreElements(); ++r) Detenus.push_back(FInterlocuteurs->GetElement(r));
  FInterlocuteurs->Vider();
  for (TInterlocuteur* Interlocuteur : Detenus) kz::Free(Interlocuteur);
  TObjetInterfacable::BeforeDestruction();
}

TTypeInterlocuteur::~TTypeInterlocuteur() {
  // Only the arrays are left to free: BeforeDestruction has already dealt with the interlocutors.
  FreeAndNil(FInterlocuteurs);
  FreeAndNil(FConnecteurs);
}

// Adds an interlocutor or puts it in the place of an equal one, which is freed. If A stands at
// index 2 and an equal B arrives, B takes index 2, A is freed and 2 is returned. Adding the same
// object again only returns its index; null gives -1.
int32_t TTypeInterlocuteur::AjouterInterlocuteur(TInterlocuteur* Interlocuteur) {
  if (!Interlocuteur) return -1;
  int32_t Rang = -1;
  if (FInterlocuteurs->Rechercher(Interlocuteur, Rang, -1)) {
    // Rechercher answers a rank, while the calls that read and replace the element take an index.
    const int32_t Indice = FInterlocuteurs->IndiceDeRang(Rang);
    TInterlocuteur* Ancien = FInterlocuteurs->GetElementIndice(Indice);
    if (Ancien != Interlocuteur) {
      // The slot must be overwritten before Ancien is freed: in the other order its departure
      // would remove the entry, and Indice could then name another element.
      FInterlocuteurs->SetElementIndice(Interlocuteur, Indice);
      // Its own departure would look for it in this array: it is no longer there.
      kz::Free(Ancien);
    }
    return Indice;
  }
  return FInterlocuteurs->Ajouter(Interlocuteur);
}

bool TTypeInterlocuteur::RetirerInterlocuteur(TInterlocuteur* Interlocuteur) {
  // The search goes by address, not by comparison: an equal interlocutor, such as the one that has
  // just replaced this one, must not be removed in its stead.
  for (int32_t r = 0; r < FInterlocuteurs->GetNombreElements(); ++r) {
    if (FInterlocuteurs->GetElement(r) == Interlocuteur) {
      FInterlocuteurs->Supprimer(r, false);
      return true;
    }
  }
  return false;
}

void TTypeInterlocuteur::DebuterTransaction() {
  // The flag is set, not counted: two starts followed by one end leave it at 0.
  FEnTransaction = 1;
  // Connectors that do not answer ITransactionnel are skipped, here and in the three methods
  // below.
  for (int32_t r = 0; r < FConnecteurs->GetNombreElements(); ++r)
    if (auto* T = Supports<ITransactionnel>(FConnecteurs->GetElement(r).Get())) T->DebuterTransaction();
}

void TTypeInterlocuteur::TerminerTransaction() {
  FEnTransaction = 0;
  for (int32_t r = 0; r < FConnecteurs->GetNombreElements(); ++r)
    if (auto* T = Supports<ITransactionnel>(FConnecteurs->GetElement(r).Get())) T->TerminerTransaction();
}

TErreur* TTypeInterlocuteur::SerialiserTransaction(IFormatter* Formatter) {
  TErreur* Resultat = nullptr;
  // The connectors write to the same formatter in rank order. An error is chained and the loop
  // goes on, so the formatter may hold the output of some connectors even when an error is
  // returned.
  for (int32_t r = 0; r < FConnecteurs->GetNombreElements(); ++r) {
    if (auto* T = Supports<ITransactionnel>(FConnecteurs->GetElement(r).Get()))
      TErreur::Chainer(T->SerialiserTransaction(Formatter), Resultat, ClassName() + " : SerialiserTransaction");
  }
  return Resultat;
}

TErreur* TTypeInterlocuteur::ValiderTransaction() {
  TErreur* Resultat = nullptr;
  // A failing connector does not stop the others, and those already validated are not undone here.
  for (int32_t r = 0; r < FConnecteurs->GetNombreElements(); ++r) {
    if (auto* T = Supports<ITransactionnel>(FConnecteurs->GetElement(r).Get()))
      TErreur::Chainer(T->ValiderTransaction(), Resultat, ClassName() + " : ValiderTransaction");
  }
  return Resultat;
}

TErreur* TTypeInterlocuteur::SerialiserTransaction(TBinaryFormatter*& Formatter) {
  // Whatever pointer the caller had in Formatter is overwritten without being freed; the new
  // formatter is handed over even when an error is returned.
  Formatter = Create<TBinaryFormatter>();
  // The cast selects the other overload. Without it the argument would match this very method,
  // which would call itself without end.
  return SerialiserTransaction(static_cast<IFormatter*>(Formatter));
}

// --- TGestionnaireTypesInterlocuteur

KZ_IMPLEMENTER_CLASSE(TGestionnaireTypesInterlocuteur)

TTypeInterlocuteur* TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(TClassRef ClasseType) {
  const auto* Meta = MetaclasseSi<TTypeInterlocuteur::TMetaclasse>(ClasseType);
  if (!Meta) return nullptr;
  // The table and its finalisation are set up together; a registration after Finaliser finds Types
  // null and sets up both again.
  if (!Etat().Types) {
    Etat().Types = Create<TAssociationStringObject>(true, false);
    TClasseFinalisable::Enregistrer<TGestionnaireTypesInterlocuteur>();
  }
  // Registering a class twice gives the same object, so the interlocutors already attached to it
  // are kept.
  if (auto* Existant = TypeInterlocuteur(ClasseType)) return Existant;
  TTypeInterlocuteur* Type = Meta->Creer();
  Etat().Types->Associer(ClasseType->ClassName(), Type);
  return Type;
}

TTypeInterlocuteur* TGestionnaireTypesInterlocuteur::TypeInterlocuteur(TClassRef ClasseType) {
  return ClasseType ? TypeInterlocuteurParNom(ClasseType->ClassName()) : nullptr;
}

TTypeInterlocuteur* TGestionnaireTypesInterlocuteur::TypeInterlocuteurParNom(const std::string& NomClasse) {
  // The cast holds because EnregistrerTypeInterlocuteur alone fills this table, with objects made
  // by a type's metaclass.
  return Etat().Types ? static_cast<TTypeInterlocuteur*>(Etat().Types->Valeur(NomClasse)) : nullptr;
}

int32_t TGestionnaireTypesInterlocuteur::AjouterInterlocuteurASonType(TInterlocuteur* Interlocuteur) {
  if (!Interlocuteur || !Interlocuteur->TypeInterlocuteur()) return -1;
  // The interlocutor joins the object registered under its type's class name, which need not be
  // the instance it was built with.
  auto* Type = TypeInterlocuteurParNom(Interlocuteur->TypeInterlocuteur()->ClassName());
  return Type ? Type->AjouterInterlocuteur(Interlocuteur) : -1;
}

void TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(TInterlocuteur* Interlocuteur) {
  // Null or an interlocutor of an unregistered type is ignored and the former default stays, so
  // this method cannot clear the role.
  if (TypeEnregistre(Interlocuteur)) Etat().ParDefaut = Interlocuteur;
}

TInterlocuteur* TGestionnaireTypesInterlocuteur::InterlocuteurParDefaut() { return Etat().ParDefaut; }

void TGestionnaireTypesInterlocuteur::DefinirInterlocuteurDistant(TInterlocuteur* Interlocuteur) {
  if (TypeEnregistre(Interlocuteur)) Etat().Distant = Interlocuteur;
}

TInterlocuteur* TGestionnaireTypesInterlocuteur::InterlocuteurDistant() { return Etat().Distant; }

void TGestionnaireTypesInterlocuteur::OublierInterlocuteur(TInterlocuteur* Interlocuteur) {
  // One interlocutor may hold both roles, so each is tested separately.
  if (Etat().ParDefaut == Interlocuteur) Etat().ParDefaut = nullptr;
  if (Etat().Distant == Interlocuteur) Etat().Distant = nullptr;
}

void TGestionnaireTypesInterlocuteur::Finaliser() {
  Etat().ParDefaut = nullptr;
  Etat().Distant = nullptr;
  // Freeing the table frees the types, which free their interlocutors; the two roles are cleared
  // beforehand so that they do not name objects being destroyed.
  FreeAndNil(Etat().Types);
}

}  // namespace kz
