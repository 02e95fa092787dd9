#pragma once
// TComponent: the owner tree of the platform. An owner frees what it owns when it is freed, last
// owned first; a component leaving (freed or given to another owner) is taken off its owner's list.
// Components are found by name under their owner, without regard to case.
//
// Free notification: A->FreeNotification(B) links A and B both ways; when either is freed, the other
// receives Notification(it, opRemove) at the start of its destruction, before anything of it is
// gone. A component that keeps a pointer to another it does not own asks for this and forgets the
// pointer there; TReferenceFaible does it for plain code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

namespace kz {

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent : public TObject {
  KZ_CLASSE(TComponent, TObject)
 public:
  // Owner may be null.
  explicit TComponent(TComponent* Owner = nullptr);
  ~TComponent() override;
  // Frees the owned components, last first, while the whole object still stands.
  void BeforeDestruction() override;

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FNom; }
  void SetName(const std::string& Nom) { FNom = Nom; }
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Tag) { FTag = Tag; }
  // True from the start of Free on.
  bool Destroying() const { return FDestruction; }
  // True while the component is being built from a stored state (TChargementComposant), or its owner
  // is (what the owner makes meanwhile is part of that reading): a change that would lay it out waits
  // for the reading's end, which lays out what it read.
  bool EnChargement() const { return FChargements > 0 || (FOwner && FOwner->EnChargement()); }

  int32_t ComponentCount() const { return static_cast<int32_t>(FComposants.size()); }
  TComponent* Components(int32_t Index) const;
  // The owned component of that name (case ignored), or null.
  TComponent* FindComponent(const std::string& Nom) const;
  void InsertComponent(TComponent* Composant);
  void RemoveComponent(TComponent* Composant);

  // Links this component and Composant (see above); asking twice links once.
  void FreeNotification(TComponent* Composant);
  void RemoveFreeNotification(TComponent* Composant);

 protected:
  // Told when a component is added to or taken from this owner, and when a component linked by
  // FreeNotification goes (opRemove; the link is dropped before the call).
  virtual void Notification(TComponent* Composant, TOperation Operation);
  // Marks the destruction and tells the linked components, once; every BeforeDestruction of the layer
  // calls it first, so they learn before children or owned components go.
  void CommencerDestruction();

 private:
  TComponent* FOwner = nullptr;
  std::string FNom;
  intptr_t FTag = 0;
  bool FDestruction = false;
  int32_t FChargements = 0;
  friend class TChargementComposant;
  std::vector<TComponent*> FComposants;
  std::vector<TComponent*> FLiaisons;
};

// A component that calls SurLiberation when a component it watches (Surveiller) goes.
class TObservateurLiberation : public TComponent {
  KZ_CLASSE(TObservateurLiberation, TComponent)
 public:
  TObservateurLiberation() : TComponent(nullptr) {}
  void Surveiller(TComponent* Composant) {
    if (Composant) FreeNotification(Composant);
  }
  void Oublier(TComponent* Composant) {
    if (Composant) RemoveFreeNotification(Composant);
  }
  void Notification(TComponent* Composant, TOperation Operation) override {
    TComponent::Notification(Composant, Operation);
    if (Operation == opRemove && SurLiberation) SurLiberation(Composant);
  }
  std::function<void(TComponent*)> SurLiberation;
};

// Marks a component as being built from a stored state for the life of the scope (TComponent::
// EnChargement); scopes nest.
class TChargementComposant {
 public:
  explicit TChargementComposant(TComponent& Composant) : FComposant(Composant) { ++FComposant.FChargements; }
  ~TChargementComposant() { --FComposant.FChargements; }
  TChargementComposant(const TChargementComposant&) = delete;
  TChargementComposant& operator=(const TChargementComposant&) = delete;

 private:
  TComponent& FComposant;
};

// A pointer to a component that becomes null when the component is freed: code that waits in a nested
// run of the loop keeps its controls this way and tests them when the loop returns.
template <class T>
class TReferenceFaible {
 public:
  explicit TReferenceFaible(T* Composant = nullptr) : FObservateur(Create<TObservateurLiberation>()) {
    FObservateur->SurLiberation = [this](TComponent* C) {
      if (C == static_cast<TComponent*>(FComposant)) FComposant = nullptr;
    };
    Assigner(Composant);
  }
  TReferenceFaible(const TReferenceFaible&) = delete;
  TReferenceFaible& operator=(const TReferenceFaible&) = delete;

  void Assigner(T* Composant) {
    if (Composant == FComposant) return;
    FObservateur->Oublier(FComposant);
    FComposant = Composant;
    FObservateur->Surveiller(FComposant);
  }
  T* get() const { return FComposant; }
  T* operator->() const { return FComposant; }
  explicit operator bool() const { return FComposant != nullptr; }

 private:
  // Freeing the observer unlinks it from the component, which is then told nothing more.
  TPtr<TObservateurLiberation> FObservateur;
  T* FComposant = nullptr;
};

}  // namespace kz
