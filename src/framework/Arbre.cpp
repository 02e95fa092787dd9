/*
 * Keeps a tree in which each node owns a list of children and points back to its parent.
 * AjouterFils and RetirerFils change the list and the link together, and the link goes through the
 * virtual SetParent. TArbreTemporaire overrides that call to join the garbage collector when it
 * loses its parent and to leave it when it gains one. Tracing and serialisation recurse through
 * the children, and reading rebuilds the links with AjouterFils.
 */
#include "framework/Arbre.h"

#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ProprietePubliee.h"
#include "framework/RamasseMiettes.h"

namespace kz {

// --- TArbre

KZ_IMPLEMENTER_CLASSE(TArbre)

TArbre::TArbre() : TCustomSerializable(nullptr), FFils(Create<TListeObjetsInterfacable>(true)) {}

// The node leaves its parent's list before its own children go, so the parent cannot free it a
// second time.
TArbre::~TArbre() {
  if (FParent && FParent->FFils) FParent->FFils->Extract(this);
  FParent = nullptr;
  LibererFils();
  FreeAndNil(FTracable);
}

// The children are told first that their parent is going, so that none of them reaches back into
// the list being freed.
void TArbre::LibererFils() {
  if (!FFils) return;
  // Writes the field directly: SetParent(nullptr) would put a TArbreTemporaire child into the
  // collector just before it is freed.
  for (int32_t i = 0; i < FFils->Count(); ++i) static_cast<TArbre*>(FFils->Items(i))->FParent = nullptr;
  FreeAndNil(FFils);
}

TArbre* TArbre::GetFils(int32_t Rang) const { return static_cast<TArbre*>(FFils->Items(Rang)); }

int32_t TArbre::IndiceFils(TArbre* Fils) const { return FFils->IndexOf(Fils); }

void TArbre::SetParent(TArbre* Parent) { FParent = Parent; }

bool TArbre::Contient(const TArbre* Noeud) const {
  if (!Noeud) return false;
  if (Noeud == this) return true;
  for (int32_t i = 0; i < FFils->Count(); ++i)
    if (GetFils(i)->Contient(Noeud)) return true;
  return false;
}

int32_t TArbre::AjouterFils(TArbre* Fils) {
  // The tree itself would become its own child: refused like a child already in place.
  if (!Fils || Fils == this || Fils->FParent == this) return -1;
  // Fils is an ancestor: this tree climbs to Fils's place first, so that no cycle is made.
  if (Fils->Contient(this)) {
    // In G holding A holding B, B->AjouterFils(A) detaches B from A here, then appends B at the
    // end of G's children, not at A's old rank.
    if (FParent) FParent->RetirerFils(this);
    if (Fils->FParent) Fils->FParent->AjouterFils(this);
  }
  // A TArbreTemporaire being moved joins the collector here and leaves it again in the SetParent
  // that follows.
  if (Fils->FParent) Fils->FParent->RetirerFils(Fils);
  Fils->SetParent(this);
  return FFils->Add(Fils);
}

bool TArbre::RetirerFils(TArbre* Fils) {
  if (!Contient(Fils)) return false;
  // The direct parent may lie deeper than this node, so the list to change is that parent's, not
  // necessarily FFils.
  if (TArbre* Parent = Fils->FParent) {
    Parent->FFils->Extract(Fils);
    Fils->SetParent(nullptr);
  }
  return true;
}

bool TArbre::ParcourirFils(TCustomTraiterInstance* Visiteur) {
  if (!Visiteur) return false;
  for (int32_t i = 0; i < FFils->Count(); ++i)
    if (Visiteur->TraiterInstance(FFils->Items(i))) return true;
  return false;
}

TCustomTracable* TArbre::Tracable() {
  // Even reading the trace flag comes through here, so it creates the delegate too.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

std::string TArbre::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  return std::string();
}

std::string TArbre::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  std::string Texte;
  for (int32_t i = 0; i < FFils->Count(); ++i) Texte += GetFils(i)->Tracer(Detail, Traceur);
  return Texte;
}

std::string TArbre::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TArbre::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

void TArbre::Serialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Serialiser(Formatter, Format);
  Formatter->EcrireInteger(FFils->Count());
  for (int32_t i = 0; i < FFils->Count(); ++i) Formatter->EcrireObjet(FFils->Items(i), Format);
}

void TArbre::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  TCustomSerializable::Deserialiser(Formatter, Format);
  // LibererFils leaves FFils null, so a new list must exist before AjouterFils or Count is used.
  LibererFils();
  FFils = Create<TListeObjetsInterfacable>(true);
  int32_t Nombre = 0;
  Formatter->LireInteger(Nombre);
  detail::VerifierLecture(Formatter);
  // A child costs at least the 7 bytes of "NIL".
  VerifierNombreLu(*Formatter, Nombre, 7);
  for (int32_t i = 0; i < Nombre; ++i) {
    TObject* Objet = Formatter->LireObjet(Format, &TArbre::StaticClass());
    // Later children close the gap: a count of 3 with a null second child gives ranks 0 and 1.
    if (!Objet) continue;
    auto* Fils = dynamic_cast<TArbre*>(Objet);
    if (!Fils) {
      // Nothing owns the object yet, so it is freed before the throw; its class name is copied
      // first because it is needed afterwards.
      const std::string Nom = Objet->ClassName();
      Objet->Free();
      throw EInvalidCast(Nom + " n'est pas un TArbre");
    }
    AjouterFils(Fils);
  }
}

// --- TArbreTemporaire

KZ_IMPLEMENTER_CLASSE(TArbreTemporaire)

TArbreTemporaire::~TArbreTemporaire() {
  // Normally done by BeforeDestruction; a tree deleted without it must not stay in the collector.
  if (FDansRamasseMiettes) TArbreTemporaire::RetirerDuRamasseMiettes();
}

void TArbreTemporaire::BeforeDestruction() {
  if (FDansRamasseMiettes) RetirerDuRamasseMiettes();
  TArbre::BeforeDestruction();
}

// Attachment and collector membership exclude each other, otherwise both the parent and the
// collector could free the tree.
void TArbreTemporaire::SetParent(TArbre* Parent) {
  if (Parent) {
    if (FDansRamasseMiettes) RetirerDuRamasseMiettes();
  } else {
    AjouterAuRamasseMiettes();
  }
  TArbre::SetParent(Parent);
}

void TArbreTemporaire::AjouterAuRamasseMiettes() {
  TSingletonRamasseMiettes::AjouterObjet(this);
  // The flag records membership, so the destruction path skips the removal for a tree that never
  // joined.
  FDansRamasseMiettes = true;
}

void TArbreTemporaire::RetirerDuRamasseMiettes() {
  TSingletonRamasseMiettes::RetirerObjet(this);
  FDansRamasseMiettes = false;
}

// Asks the collector itself, not the flag.
bool TArbreTemporaire::EstDansRamasseMiettes() { return TSingletonRamasseMiettes::IndiceObjet(this) >= 0; }

// --- Module

void InitialiserArbre() {
  TGestionnaireNomsDeClasse::Enregistrer<TArbre>();
  TGestionnaireNomsDeClasse::Enregistrer<TArbreTemporaire>();
}

}  // namespace kz
