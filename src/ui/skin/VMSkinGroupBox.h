#pragma once
// TVMSkinGroupBox: the rounded group box whose frame takes Couleur4 of the skin scheme and, with the
// skin font switch, whose caption takes the skin's font 4. It finds its skin data among its parents.
#include "ui/skin/VMGroupBox.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinGroupBox : public TVMCustomGroupBox {
  KZ_CLASSE(TVMSkinGroupBox, TVMCustomGroupBox)
 public:
  explicit TVMSkinGroupBox(TComponent* Owner);
  ~TVMSkinGroupBox() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  virtual void AppliquerSkin(TVMbsSkinData* SkinData);

  void SetParent(TWinControl* Parent) override;
  void WMNCPaint(TCanvas& Canevas) override;

 private:
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
