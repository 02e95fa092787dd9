/*
 * Builds trees of results and errors, writes them to a formatter, reads them back, and lets an
 * exception carry one. Each result leaves its place in the tree to a node object, created by its
 * constructors and freed before its own destruction. Writing goes down through the children;
 * reading links them again one by one. Usable objects read from a stream go to the collector,
 * because neither the tree nor the exception owns what it points to.
 */
#include "framework/Resultat.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ParametreString.h"

namespace kz {

namespace {

// A result read from a stream that the collector does not hold belongs to nobody: the collector takes
// it, as every result made by its constructor is.
void ConfierAuRamasseMiettes(TObject* Objet) {
  auto* Ramassable = Supports<IObjetRamassable>(Objet);
  // The test keeps an object that is already registered from being added a second time.
  if (Ramassable && !Ramassable->EstDansRamasseMiettes()) Ramassable->AjouterAuRamasseMiettes();
}

}  // namespace

// --- TResultat

KZ_IMPLEMENTER_CLASSE(TResultat)

TResultat::TResultat() { FNoeud = Create<TDelegueNoeud>(static_cast<IResultat*>(this)); }

TResultat::TResultat(const TClass& Classe) : TSerializable(Classe, true, nullptr) {
  FNoeud = Create<TDelegueNoeud>(static_cast<IResultat*>(this));
}

// The node goes while the result is whole: detaching asks the parent and the children, which reach
// this result through its interfaces and its node, so the node stays in place until it is gone.
void TResultat::BeforeDestruction() {
  LibererNoeud();
  TSerializable::BeforeDestruction();
}

// After BeforeDestruction the node is already null and this does nothing; it frees the node only
// when that step did not run.
TResultat::~TResultat() { LibererNoeud(); }

void TResultat::LibererNoeud() {
  if (!FNoeud) return;
  FNoeud->Free();
  FNoeud = nullptr;
}

std::string TResultat::GetMessage() { return std::string(); }
bool TResultat::EstErreur() { return false; }
bool TResultat::EstAnnulation() { return false; }

// The exception only points to this result: a handler that needs it beyond the next collection
// must take it back from the collector.
void TResultat::LeverException() { throw EResultat(this); }

void TResultat::AjouterResultat(TResultat* Enfant) {
  if (!Enfant || Enfant == this) return;
  Enfant->SetParent(this);
}

TResultat* TResultat::Resultat(int32_t Rang) { return dynamic_cast<TResultat*>(ObjetDe(GetFils(Rang))); }

void TResultat::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TSerializable::Serialiser(Formatter, Format);
  // The count includes children that cannot be serialised, since each still takes a slot. With
  // three children of which the second is not serialisable, the stream holds 3, an object, a null
  // and an object; the reader consumes three slots and links two children.
  const int32_t Nombre = NombreFils();
  Formatter->EcrireInteger(Nombre);
  for (int32_t r = 0; r < Nombre; ++r) {
    TObject* Enfant = ObjetDe(GetFils(r));
    Formatter->EcrireObjet(Supports<ISerializable>(Enfant) ? Enfant : nullptr, Format);
  }
}

void TResultat::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TSerializable::Deserialiser(Formatter, Format);
  int32_t Nombre = 0;
  Formatter->LireInteger(Nombre);
  // Both checks stand before the loop because the count comes from the stream and decides how many
  // objects are read.
  detail::VerifierLecture(Formatter);
  // An object costs at least the 7 bytes of "NIL".
  VerifierNombreLu(*Formatter, Nombre, 7);
  for (int32_t i = 0; i < Nombre; ++i) {
    TObject* Objet = Formatter->LireObjet(Format);
    if (!Objet) continue;
    INoeud* Enfant = Supports<INoeud>(Objet);
    if (!Enfant) {
      Objet->Free();
      continue;
    }
    // Registered before it is linked, so the object already has an owner when it joins the tree;
    // the link gives it none.
    ConfierAuRamasseMiettes(Objet);
    AjouterFils(Enfant);
  }
}

// --- TErreur

KZ_IMPLEMENTER_CLASSE_PUBLIEE(TErreur, ProprieteIndexee<&TErreur::GetParametreString, &TErreur::SetParametreString>(
                                           "LeMessage", "string", tkLString, 0))

TErreur::TErreur(const TClass& Classe, const std::string& Message) : TResultat(Classe) { SetLeMessage(Message); }

std::string TErreur::GetMessage() { return LeMessage(); }
bool TErreur::EstErreur() { return true; }

void TErreur::Chainer(TErreur* Erreur, TErreur*& Chaine, const std::string& Contexte) {
  if (!Erreur) return;
  // Starting from a null Chaine, chaining E1 with context "A.F" makes an error "A.F" with E1 at
  // rank 0. Chaining E2 next with "B.G" ignores that text and puts E2 at rank 1.
  if (!Chaine) Chaine = Create<TErreur>(Contexte);
  Chaine->AjouterResultat(Erreur);
}

// --- TErreurAnnulation

KZ_IMPLEMENTER_CLASSE(TErreurAnnulation)

bool TErreurAnnulation::EstAnnulation() { return true; }

// --- EResultat

EResultat::EResultat(IResultat* Resultat)
    : Exception(Resultat ? Resultat->GetMessage() : std::string()), FResultat(Resultat) {}

HRESULT EResultat::QueryInterface(const TGUID& Guid, void** Obj) {
  void* Trouvee = nullptr;
  if (Guid == IInterface::IID)
    Trouvee = static_cast<IInterface*>(this);
  else if (Guid == ISerializable::IID && Supports<IObjetSerialisable>(FResultat))
    Trouvee = static_cast<ISerializable*>(this);
  // A null Obj merely asks whether the interface is available; otherwise a refusal also writes
  // null to the caller's pointer. The answer for ISerializable can change once Deserialiser
  // replaces the carried result.
  if (Obj) *Obj = Trouvee;
  return Trouvee ? S_OK : E_NOINTERFACE;
}

void EResultat::Serialiser(IFormatter* Formatter, TClassRef Format) {
  if (auto* Serialisable = Supports<IObjetSerialisable>(FResultat))
    Serialisable->EcrireDans(Formatter, Format);
  else
    Formatter->EcrireObjet(nullptr, Format);
}

void EResultat::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  // Cleared before reading, so a null object, one that is not a result, or a read that throws
  // leaves no result instead of the previous one.
  FResultat = nullptr;
  TObject* Objet = Formatter->LireObjet(Format);
  if (!Objet) return;
  auto* Resultat = Supports<IResultat>(Objet);
  if (!Resultat) {
    Objet->Free();
    return;
  }
  ConfierAuRamasseMiettes(Objet);
  FResultat = Resultat;
}

void InitialiserResultat() {
  TSerializable::Enregistrer<TResultat>();
  TSerializable::Enregistrer<TErreur>();
  TSerializable::Enregistrer<TErreurAnnulation>();
}

}  // namespace kz
