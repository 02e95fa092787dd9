#pragma once
// TVMCustomRadioButton: the system's radio button, a round box with a dot on the check-box base.
// Buttons group by GroupeIndex among the siblings of one parent (not by container): checking one
// unchecks the others of its group, and only the checked one is a tab stop (the first of the group
// while none is checked), however it was checked. The arrow keys move the focus within the group and
// check the button they reach; Tab, Shift+Tab and a focus given by the program never check one.
#include <vector>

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
  // The tab stop of the group follows the checked button.
  void CocheChangee() override;
  // The arrows: the next (Right, Down) or previous (Left, Up) button of the group that can take the
  // focus, around the group, is focused and checked.
  uint32_t WMGetDlgCode() const override { return DLGC_WANTARROWS; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

 private:
  // The radio buttons of this one's group among its siblings (itself included), in tab order.
  std::vector<TVMCustomRadioButton*> Groupe() const;

  int32_t FGroupeIndex = 0;
};

class TVMRadioButton : public TVMCustomRadioButton {
  KZ_CLASSE(TVMRadioButton, TVMCustomRadioButton)
 public:
  explicit TVMRadioButton(TComponent* Owner) : TVMCustomRadioButton(Owner) {}
};

}  // namespace kz
