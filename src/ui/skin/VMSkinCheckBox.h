#pragma once
// TVMSkinCheckBox: the check box coloured by the skin scheme (the tick Couleur6, the pressed box
// Couleur4, the background Couleur1 unless it follows its parent's colour) and, with the skin font
// switch, written in the skin's font 1. It finds its skin data among its parents.
#include "ui/skin/VMCheckBox.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinCheckBox : public TEnveloppeSkinnable<TVMCustomCheckBox> {
  KZ_CLASSE(TVMSkinCheckBox, TEnveloppeSkinnable<TVMCustomCheckBox>)
 public:
  explicit TVMSkinCheckBox(TComponent* Owner) : TEnveloppeSkinnable(Owner) {}

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  void Paint() override;
};

}  // namespace kz
