#pragma once
// TComponent: the owner tree of the platform. An owner frees what it owns when it is freed, last
// owned first; a component leaving (freed or given to another owner) is taken off its owner's list.
// Components are found by name under their owner, without regard to case.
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

  int32_t ComponentCount() const { return static_cast<int32_t>(FComposants.size()); }
  TComponent* Components(int32_t Index) const;
  // The owned component of that name (case ignored), or null.
  TComponent* FindComponent(const std::string& Nom) const;
  void InsertComponent(TComponent* Composant);
  void RemoveComponent(TComponent* Composant);

 protected:
  // Told when a component is added to or taken from this owner.
  virtual void Notification(TComponent* Composant, TOperation Operation);

 private:
  TComponent* FOwner = nullptr;
  std::string FNom;
  intptr_t FTag = 0;
  bool FDestruction = false;
  std::vector<TComponent*> FComposants;
};

}  // namespace kz
