#pragma once
// TVMSkinRadioButton: the radio button coloured by the skin scheme (the dot Couleur6, the background
// Couleur1 unless it follows its parent's colour) and, with the skin font
// switch, written in the skin's font 0. It finds its skin data among its parents.
#include "ui/skin/VMRadioButton.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinRadioButton : public TVMCustomRadioButton {
  KZ_CLASSE(TVMSkinRadioButton, TVMCustomRadioButton)
 public:
  explicit TVMSkinRadioButton(TComponent* Owner);
  ~TVMSkinRadioButton() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  virtual void AppliquerSkin(TVMbsSkinData* SkinData);

  void SetParent(TWinControl* Parent) override;
  void Paint() override;

 private:
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
