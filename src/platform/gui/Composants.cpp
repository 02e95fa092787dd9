#include "platform/gui/Composants.h"

#include <algorithm>

#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TComponent)

TComponent::TComponent(TComponent* Owner) {
  if (Owner) Owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // A component freed without Free (or one whose BeforeDestruction did not run) still lets its owned
  // components go.
  while (!FComposants.empty()) FComposants.back()->Free();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  FDestruction = true;
  while (!FComposants.empty()) FComposants.back()->Free();
}

TComponent* TComponent::Components(int32_t Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError("Indice de liste hors limites");
  return FComposants[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(const std::string& Nom) const {
  if (Nom.empty()) return nullptr;
  const std::string Cle = UpperCase(Nom);
  for (TComponent* C : FComposants)
    if (UpperCase(C->FNom) == Cle) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* Composant) {
  if (!Composant || Composant->FOwner == this) return;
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
