#pragma once
// TVMSkinCheckBoxGroupBox: the check-box group box coloured by the skin scheme (the box Couleur1, its
// frame and the pressed check box Couleur4, the tick Couleur6) and, with the skin font switch, written
// in the skin's font 1. It finds its skin data among its parents.
#include "ui/skin/VMCheckBoxGroupBox.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinCheckBoxGroupBox : public TEnveloppeSkinnable<TVMCustomCheckBoxGroupBox> {
  KZ_CLASSE(TVMSkinCheckBoxGroupBox, TEnveloppeSkinnable<TVMCustomCheckBoxGroupBox>)
 public:
  explicit TVMSkinCheckBoxGroupBox(TComponent* Owner) : TEnveloppeSkinnable(Owner) {}

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  void WMNCPaint(TCanvas& Canevas) override;
};

}  // namespace kz
