#pragma once
// TVMCustomRadioButton: the system's radio button, a round box with a dot on the check-box base.
// Buttons group by GroupeIndex among the siblings of one parent (not by container): checking one
// unchecks the others of its group, and only the checked one is a tab stop. When the focus comes to a
// radio button from another radio button of the system (the arrow keys), it checks itself.
#include "ui/skin/VMCheckBox.h"

namespace kz {

class TVMCustomRadioButton : public TVMCustomCBRB {
  KZ_CLASSE(TVMCustomRadioButton, TVMCustomCBRB)
 public:
  explicit TVMCustomRadioButton(TComponent* Owner);

  static constexpr int32_t DiametreCase = 11;
  static constexpr int32_t DiametrePoint = 5;

  int32_t GroupeIndex() const { return FGroupeIndex; }
  void SetGroupeIndex(int32_t V) { FGroupeIndex = V; }

  void Paint() override;

 protected:
  // Only once checked: a tab stop, the siblings of the same group unchecked and no tab stops, OnClick.
  void Changement() override;
  // Checks an unchecked button; a checked one stays checked.
  void Basculer() override;
  void Redimensionner() override;
  void WMSetFocus(TWinControl* Precedent) override;

 private:
  int32_t FGroupeIndex = 0;
};

class TVMRadioButton : public TVMCustomRadioButton {
  KZ_CLASSE(TVMRadioButton, TVMCustomRadioButton)
 public:
  explicit TVMRadioButton(TComponent* Owner) : TVMCustomRadioButton(Owner) {}
};

}  // namespace kz
