/*
 * Keeps the two sides of a tree link in step: a node's parent pointer and its parent's array of
 * children. SetParent, AjouterFils and RetirerFils call each other, and each tests the current
 * state first so that the exchange ends. The queries walk these links and answer new arrays.
 */
#include "framework/Noeud.h"

namespace kz {

namespace {

INoeud* NoeudDe(IInterface* Interface) { return Supports<INoeud>(Interface); }

void AjouterDescendants(INoeud* Noeud, TArrayOfIInterface* Resultat) {
  const int32_t Nombre = Noeud->NombreFils();
  for (int32_t r = 0; r < Nombre; ++r) {
    INoeud* Fils = Noeud->GetFils(r);
    if (!Fils) continue;
    Resultat->Ajouter(Fils);
    AjouterDescendants(Fils, Resultat);
  }
}

// For A with children B and C, and D under C, this gives B, D, where AjouterDescendants gives B,
// C, D.
void AjouterFeuilles(INoeud* Noeud, TArrayOfIInterface* Resultat) {
  const int32_t Nombre = Noeud->NombreFils();
  if (Nombre == 0) {
    Resultat->Ajouter(Noeud);
    return;
  }
  for (int32_t r = 0; r < Nombre; ++r)
    if (INoeud* Fils = Noeud->GetFils(r)) AjouterFeuilles(Fils, Resultat);
}

}  // namespace

TArrayOfIInterface* NouveauTableauNoeuds() { return Create<TArrayOfIInterface>(32, true, false, true); }

// --- TTableauNoeudsFils

KZ_IMPLEMENTER_CLASSE(TTableauNoeudsFils)

TTableauNoeudsFils* TTableauNoeudsFils::Creer() {
  auto* Tableau = Create<TTableauNoeudsFils>(32, true, false, true);
  Tableau->SetAvecDoublons(false);
  return Tableau;
}

void TTableauNoeudsFils::BeforeDestruction() {
  TArrayOfIInterface::BeforeDestruction();
  while (GetNombreElements() > 0) {
    IInterface* Element = GetElement(0);
    // Taken out before SetParent, which calls back into the parent's RetirerFils; the loop also
    // advances this way when an element does not answer INoeud.
    Effacer(0, false);
    if (INoeud* Fils = NoeudDe(Element)) Fils->SetParent(nullptr);
  }
}

// --- TDelegueNoeud

KZ_IMPLEMENTER_CLASSE(TDelegueNoeud)

TDelegueNoeud::TDelegueNoeud(IInterface* Controleur) : TObjetInterfacable(Controleur) {}

void TDelegueNoeud::BeforeDestruction() {
  Detacher();
  TObjetInterfacable::BeforeDestruction();
}

// After BeforeDestruction the parent and the array are already null, and this second call changes
// nothing.
TDelegueNoeud::~TDelegueNoeud() { Detacher(); }

void TDelegueNoeud::Detacher() {
  TDelegueNoeud::SetParent(nullptr);  // also from the destructor: this class's own operation
  FreeAndNil(FFils);
}

// Links are compared by pointer, so the same INoeud must be used everywhere: handing out the
// delegate itself while it has a controller would make the parent tests fail.
INoeud* TDelegueNoeud::Soi() { return Controleur() ? NoeudDe(Controleur()) : this; }

void TDelegueNoeud::SetParent(INoeud* Parent) {
  INoeud* Ancien = FParent;
  if (Parent != Ancien) {
    // Set before the old parent is told: its RetirerFils then sees that it is no longer the parent
    // and does not call SetParent back.
    FParent = Parent;
    if (Ancien) Ancien->RetirerFils(Soi());
  }
  if (Parent) Parent->AjouterFils(Soi());
}

TArrayOfIInterface* TDelegueNoeud::Ancetres() {
  TArrayOfIInterface* Resultat = NouveauTableauNoeuds();
  for (INoeud* Noeud = FParent; Noeud; Noeud = Noeud->GetParent()) Resultat->Ajouter(Noeud);
  return Resultat;
}

// Relies on a parent chain without cycle, as do Ancetres and the recursive walks.
INoeud* TDelegueNoeud::Racine() {
  INoeud* Noeud = Soi();
  while (INoeud* Parent = Noeud->GetParent()) Noeud = Parent;
  return Noeud;
}

TArrayOfIInterface* TDelegueNoeud::Fils() {
  TArrayOfIInterface* Resultat = NouveauTableauNoeuds();
  const int32_t Nombre = NombreFils();
  // FFils may be null, but then NombreFils is 0 and the loop does not run.
  for (int32_t r = 0; r < Nombre; ++r) Resultat->Ajouter(FFils->GetElement(r));
  return Resultat;
}

TArrayOfIInterface* TDelegueNoeud::Descendants() {
  TArrayOfIInterface* Resultat = NouveauTableauNoeuds();
  AjouterDescendants(Soi(), Resultat);
  return Resultat;
}

TArrayOfIInterface* TDelegueNoeud::Feuilles() {
  TArrayOfIInterface* Resultat = NouveauTableauNoeuds();
  AjouterFeuilles(Soi(), Resultat);
  return Resultat;
}

int32_t TDelegueNoeud::NombreFils() { return FFils ? FFils->GetNombreElements() : 0; }

INoeud* TDelegueNoeud::GetFils(int32_t Rang) {
  if (!FFils || Rang < 0 || Rang >= FFils->GetNombreElements()) return nullptr;
  return NoeudDe(FFils->GetElement(Rang));
}

void TDelegueNoeud::AjouterFils(INoeud* Fils) {
  if (!Fils) return;
  if (!FFils) FFils = TTableauNoeudsFils::Creer();
  FFils->Ajouter(Fils);
  INoeud* Moi = Soi();
  // When the child still has another parent, SetParent leaves that one and calls AjouterFils
  // again; the array refuses the duplicate, the parent now matches and the exchange stops.
  if (Fils->GetParent() != Moi) Fils->SetParent(Moi);
}

void TDelegueNoeud::RetirerFils(INoeud* Fils) {
  if (FFils) {
    FFils->Retirer(Fils);
    if (FFils->GetNombreElements() == 0) {
      // The array being freed (by the collector) is detaching its children: it is only forgotten.
      if (FFils->EnDestruction())
        FFils = nullptr;
      else
        FreeAndNil(FFils);
    }
  }
  // Covers a direct call; when SetParent started the removal, the parent has already changed and
  // this is skipped.
  if (Fils && Fils->GetParent() == Soi()) Fils->SetParent(nullptr);
}

}  // namespace kz
