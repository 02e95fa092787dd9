#pragma once
// TVMSkinRadioButton: the radio button coloured by the skin scheme (the dot Couleur6, the background
// Couleur1 unless it follows its parent's colour) and, with the skin font
// switch, written in the skin's font 0. It finds its skin data among its parents.
#include "ui/skin/VMRadioButton.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinRadioButton : public TEnveloppeSkinnable<TVMCustomRadioButton> {
  KZ_CLASSE(TVMSkinRadioButton, TEnveloppeSkinnable<TVMCustomRadioButton>)
 public:
  explicit TVMSkinRadioButton(TComponent* Owner) : TEnveloppeSkinnable(Owner) {}

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  void Paint() override;
};

}  // namespace kz
