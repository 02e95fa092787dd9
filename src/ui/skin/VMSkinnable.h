#pragma once
// ISkinnable: a control that takes its look from a skin data, and spreads it to its children.
//
// TVMCustomSkinnable is the delegate of the system's own controls (it keeps the skin data);
// TVMBSCustomSkinnable that of the skin layer's controls (platform/gui/DonneesSkin.h, IControleSkin),
// which keep it themselves. TOutilSkinnable finds skin data up the parents and spreads it down the
// children. Delegates never own the control or the skin data, and forget a skin data that is freed.
//
// A skinned control calls VerifierSkinData when it gets a new parent and InitialiserDepuisParent
// before painting without skin data: a control placed in a skinned form takes the form's skin data
// without explicit wiring.
#include <functional>
#include <utility>

#include "framework/ObjetInterfacable.h"
#include "platform/gui/Controls.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {

// Called with the new skin data: the control re-reads its colours, fonts and pictures from it.
using TSurChangementSkin = std::function<void(TVMbsSkinData* SkinData)>;

class ISkinnable : public virtual IInterface {
 public:
  KZ_IID("{ADFAF31E-B697-40A4-917B-A68180A263C9}")
  virtual TVMbsSkinData* GetVMSkinData() = 0;
  // Sets it and spreads it to the children.
  virtual void SetVMSkinData(TVMbsSkinData* Valeur) = 0;
  virtual bool HasSkinData() = 0;
  virtual TSurChangementSkin GetSurChangementSkin() = 0;
  virtual void SetSurChangementSkin(TSurChangementSkin Rappel) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool Valeur) = 0;
  // Clears the skin data: with Propager as a nil assignment (the children lose theirs too), without
  // only the field.
  virtual void ResetSkinData(bool Propager) = 0;
};

class TOutilSkinnable {
 public:
  // The component's own skin data when it answers ISkinnable and has some, else its parents'.
  static bool TrouverSkinData(TComponent* Composant, TVMbsSkinData*& SkinData);
  // The skin data of the first parent that answers ISkinnable and has some; False with null when none.
  static bool TrouverSkinDataParent(TComponent* Composant, TVMbsSkinData*& SkinData);
  // Each skinnable child receives SkinData when it has none or when SkinData is null (a child with
  // skin data of its own keeps it); the walk goes on through children that are not skinnable.
  static void PropagerSkinData(TControl* Controle, TVMbsSkinData* SkinData);
};

// The shared part of both delegates: the callback, the skin font switch, the walk.
class TVMSkinnableBase : public TObjetInterfacable, public ISkinnable {
  KZ_CLASSE(TVMSkinnableBase, TObjetInterfacable)
  KZ_INTERFACES(ISkinnable)
 public:
  explicit TVMSkinnableBase(TControl* Controle);
  ~TVMSkinnableBase() override;
  TControl* Controle() const { return FControle; }

  TSurChangementSkin GetSurChangementSkin() override { return FSurChangementSkin; }
  void SetSurChangementSkin(TSurChangementSkin Rappel) override { FSurChangementSkin = std::move(Rappel); }
  bool GetUseSkinFont() override { return FUseSkinFont; }
  void SetUseSkinFont(bool Valeur) override { FUseSkinFont = Valeur; }
  bool HasSkinData() override { return GetVMSkinData() != nullptr; }
  void SetVMSkinData(TVMbsSkinData* Valeur) override;
  void ResetSkinData(bool Propager) override;
  // Takes the parents' skin data when there is some; answers whether it did.
  bool InitialiserDepuisParent();

 protected:
  // Reads or writes the skin data where this delegate keeps it; Ecrire answers whether it changed.
  virtual bool Ecrire(TVMbsSkinData* Valeur) = 0;

 private:
  TControl* FControle;
  TSurChangementSkin FSurChangementSkin;
  bool FUseSkinFont = true;
};

class TVMCustomSkinnable : public TVMSkinnableBase {
  KZ_CLASSE(TVMCustomSkinnable, TVMSkinnableBase)
 public:
  explicit TVMCustomSkinnable(TControl* Controle);
  ~TVMCustomSkinnable() override;
  TVMbsSkinData* GetVMSkinData() override { return FSkinData; }
  // InitialiserDepuisParent when the control has no skin data.
  void VerifierSkinData();

 protected:
  bool Ecrire(TVMbsSkinData* Valeur) override;

 private:
  TVMbsSkinData* FSkinData = nullptr;
  TPtr<TObservateurLiberation> FObservateur;
};

// For the skin layer's controls (IControleSkin): the skin data is the control's own; writing null
// also forgets the control's element. Any other control has none.
class TVMBSCustomSkinnable : public TVMSkinnableBase {
  KZ_CLASSE(TVMBSCustomSkinnable, TVMSkinnableBase)
 public:
  explicit TVMBSCustomSkinnable(TControl* Controle);
  TVMbsSkinData* GetVMSkinData() override;

 protected:
  bool Ecrire(TVMbsSkinData* Valeur) override;
};

// What a skinned control of the system's own adds to its base class: the owned skinnable delegate
// (VMSkinInformations, which answers ISkinnable for the control), AppliquerSkin called with each new
// skin data, and the skin data looked for among the parents when the control gets one and, through
// SkinDepuisParent, before it paints without. It stays out of the class tree: a skinned class's
// parent class is Base's.
template <class Base>
class TEnveloppeSkinnable : public Base {
 public:
  template <class... A>
  explicit TEnveloppeSkinnable(TComponent* Owner, A&&... Arguments)
      : Base(Owner, std::forward<A>(Arguments)...), FSkin(Create<TVMCustomSkinnable>(this)) {
    FSkin->SetSurChangementSkin([this](TVMbsSkinData* SkinData) {
      if (SkinData) AppliquerSkin(SkinData);
    });
  }
  void* GetInterface(const TGUID& IID) override {
    if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
    return Base::GetInterface(IID);
  }
  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  // The control's colours, fonts and pictures taken from SkinData (never null).
  virtual void AppliquerSkin(TVMbsSkinData* SkinData) = 0;
  void SetParent(TWinControl* Parent) override {
    Base::SetParent(Parent);
    if (FSkin) FSkin->VerifierSkinData();
  }

 protected:
  // Before painting: the parents' skin data when the control has none yet.
  void SkinDepuisParent() {
    if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  }

 private:
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
