#pragma once
// The message boxes with check boxes that close themselves after a delay (IDelai): a timer owned by
// the box ends it with the modal result 1, no button being clicked. SetDelai(0) cancels the delay;
// setting it again starts it anew.
#include <type_traits>
#include <utility>

#include "platform/gui/ExtCtrls.h"
#include "ui/skin/VMMessagesNCheckBox.h"

namespace kz {

class IDelai : public virtual IInterface {
 public:
  KZ_IID("{DB79A92D-6C78-4E8C-AA51-07D518D650BC}")
  // The delay in milliseconds, 0 without timer.
  virtual int32_t GetDelai() = 0;
  virtual void SetDelai(int32_t Ms) = 0;
};

class TVMCustomDelai : public TObjetInterfacable, public IDelai {
  KZ_CLASSE(TVMCustomDelai, TObjetInterfacable)
  KZ_INTERFACES(IDelai)
 public:
  explicit TVMCustomDelai(TCustomForm* Boite) : FBoite(Boite) {}
  ~TVMCustomDelai() override;
  int32_t GetDelai() override;
  void SetDelai(int32_t Ms) override;
  // The box ends with the modal result 1 (closed when it is not modal).
  void FermerSurDelai();

 private:
  TCustomForm* FBoite;
  TReferenceFaible<TTimer> FMinuterie;
};

template <class Base>
class TAvecDelai : public Base {
 public:
  template <class... Args>
  requires std::is_constructible_v<Base, Args...>
  explicit TAvecDelai(Args&&... Arguments)
      : Base(std::forward<Args>(Arguments)...), FDelai(Create<TVMCustomDelai>(this)) {}
  void* GetInterface(const TGUID& IID) override {
    if (IID == IDelai::IID) return static_cast<IDelai*>(FDelai.get());
    return Base::GetInterface(IID);
  }

 private:
  TPtr<TVMCustomDelai> FDelai;
};

class TVMSkinBoiteDeDialogueNCheckBoxAvecDelai : public TAvecDelai<TVMSkinBoiteDeDialogueNCheckBox> {
  KZ_CLASSE(TVMSkinBoiteDeDialogueNCheckBoxAvecDelai, TVMSkinBoiteDeDialogueNCheckBox)
 public:
  using TAvecDelai::TAvecDelai;
};

class TVMConfirmationNCheckBoxAvecDelai : public TAvecDelai<TVMConfirmationNCheckBox> {
  KZ_CLASSE(TVMConfirmationNCheckBoxAvecDelai, TVMConfirmationNCheckBox)
 public:
  using TAvecDelai::TAvecDelai;
};

class TVMInformationNCheckBoxAvecDelai : public TAvecDelai<TVMInformationNCheckBox> {
  KZ_CLASSE(TVMInformationNCheckBoxAvecDelai, TVMInformationNCheckBox)
 public:
  using TAvecDelai::TAvecDelai;
};

class TVMMrFicheNCheckBoxAvecDelai : public TAvecDelai<TVMMrFicheNCheckBox> {
  KZ_CLASSE(TVMMrFicheNCheckBoxAvecDelai, TVMMrFicheNCheckBox)
 public:
  using TAvecDelai::TAvecDelai;
};

}  // namespace kz
