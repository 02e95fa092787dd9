/*
 * Keeps two relations between components: ownership, a tree in which a component sits in at most
 * one owner's list, and notification links, held by both ends. Destruction runs in a fixed order:
 * linked components are told first, owned ones are freed next, and the component leaves its owner
 * last.
 */
#include "platform/gui/Composants.h"

#include <algorithm>

#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TComponent)
KZ_IMPLEMENTER_CLASSE(TObservateurLiberation)

TComponent::TComponent(TComponent* Owner) {
  if (Owner) Owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // A component freed without Free (or one whose BeforeDestruction did not run) still lets its owned
  // components go.
  CommencerDestruction();
  while (!FComposants.empty()) FComposants.back()->Free();
  // Only the TComponent part is left here, so the owner's Notification may compare this pointer
  // but not use it as its derived type.
  if (FOwner) FOwner->RemoveComponent(this);
}

// The loop ends because each freed component takes itself off FComposants in its own destructor.
void TComponent::BeforeDestruction() {
  CommencerDestruction();
  while (!FComposants.empty()) FComposants.back()->Free();
}

void TComponent::CommencerDestruction() {
  // The destructor calls this again after BeforeDestruction; the flag makes the second call do
  // nothing.
  if (FDestruction) return;
  FDestruction = true;
  // Each linked component is unlinked before it is told, so a notification may free others safely.
  while (!FLiaisons.empty()) {
    TComponent* C = FLiaisons.back();
    FLiaisons.pop_back();
    C->FLiaisons.erase(std::remove(C->FLiaisons.begin(), C->FLiaisons.end(), this), C->FLiaisons.end());
    C->Notification(this, opRemove);
  }
}

void TComponent::FreeNotification(TComponent* Composant) {
  if (!Composant || Composant == this) return;
  // Links are made on both sides together, so looking at one side is enough to find a duplicate.
  if (std::find(FLiaisons.begin(), FLiaisons.end(), Composant) != FLiaisons.end()) return;
  FLiaisons.push_back(Composant);
  Composant->FLiaisons.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Composant) {
  if (!Composant) return;
  FLiaisons.erase(std::remove(FLiaisons.begin(), FLiaisons.end(), Composant), FLiaisons.end());
  Composant->FLiaisons.erase(std::remove(Composant->FLiaisons.begin(), Composant->FLiaisons.end(), this),
                             Composant->FLiaisons.end());
}

TComponent* TComponent::Components(int32_t Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError("Indice de liste hors limites");
  return FComposants[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& Nom) const {
  // Unnamed components hold an empty name and would otherwise match.
  if (Nom.empty()) return nullptr;
  const std::string Cle = UpperCase(Nom);
  for (TComponent* C : FComposants)
    if (UpperCase(C->FNom) == Cle) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* Composant) {
  if (!Composant || Composant->FOwner == this) return;
  // Leaving the old owner first keeps two owners from both freeing the component.
  if (Composant->FOwner) Composant->FOwner->RemoveComponent(Composant);
  FComposants.push_back(Composant);
  Composant->FOwner = this;
  Notification(Composant, opInsert);
}

void TComponent::RemoveComponent(TComponent* Composant) {
  auto It = std::find(FComposants.begin(), FComposants.end(), Composant);
  if (It == FComposants.end()) return;
  Notification(Composant, opRemove);
  FComposants.erase(It);
  Composant->FOwner = nullptr;
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace kz
