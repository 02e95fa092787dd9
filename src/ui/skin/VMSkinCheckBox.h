#pragma once
// TVMSkinCheckBox: the check box coloured by the skin scheme (the tick Couleur6, the pressed box
// Couleur4, the background Couleur1 unless it follows its parent's colour) and, with the skin font
// switch, written in the skin's font 1. It finds its skin data among its parents.
#include "ui/skin/VMCheckBox.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinCheckBox : public TVMCustomCheckBox {
  KZ_CLASSE(TVMSkinCheckBox, TVMCustomCheckBox)
 public:
  explicit TVMSkinCheckBox(TComponent* Owner);
  ~TVMSkinCheckBox() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  virtual void AppliquerSkin(TVMbsSkinData* SkinData);

  void SetParent(TWinControl* Parent) override;
  void Paint() override;

 private:
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
