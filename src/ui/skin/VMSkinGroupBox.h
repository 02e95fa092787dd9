#pragma once
// TVMSkinGroupBox: the rounded group box whose frame takes Couleur4 of the skin scheme and, with the
// skin font switch, whose caption takes the skin's font 4. It finds its skin data among its parents.
#include "ui/skin/VMGroupBox.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinGroupBox : public TEnveloppeSkinnable<TVMCustomGroupBox> {
  KZ_CLASSE(TVMSkinGroupBox, TEnveloppeSkinnable<TVMCustomGroupBox>)
 public:
  explicit TVMSkinGroupBox(TComponent* Owner) : TEnveloppeSkinnable(Owner) {}

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  void WMNCPaint(TCanvas& Canevas) override;
};

}  // namespace kz
