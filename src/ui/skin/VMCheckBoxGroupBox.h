#pragma once
// TVMCustomCheckBoxGroupBox: the rounded group box whose caption is a live check box standing in the
// caption band, so that ticking it can enable or disable what the box holds (OnCBClick). The box's
// own caption stays empty: Caption is the check box's. The band grows when the check box is taller
// than the font's "W".
#include <cstdint>
#include <string>

#include "ui/skin/VMCheckBox.h"
#include "ui/skin/VMGroupBox.h"

namespace kz {

// Where the caption's check box stands, in the box's client coordinates: on the band's top line, its
// square on the window's left edge (its own first column is blank), or against the right edge right
// to left. B the box's BorderWidth, Bordure its frame's width, T the band's height, LargeurClient its
// client area's width.
TPoint PositionCaseTitre(int32_t B, int32_t Bordure, int32_t T, int32_t LargeurClient, int32_t LargeurCase,
                         bool DroiteAGauche);

class TVMCustomCheckBoxGroupBox : public TVMCustomGroupBox {
  KZ_CLASSE(TVMCustomCheckBoxGroupBox, TVMCustomGroupBox)
 public:
  explicit TVMCustomCheckBoxGroupBox(TComponent* Owner);

  TVMCustomCheckBox* CheckBox() const { return FCheckBox; }
  // The check box's caption (the group box's own stays empty).
  const std::string& Caption() const;
  void SetCaption(const std::string& Texte);
  bool CBChecked() const;
  void SetCBChecked(bool V);
  TCheckBoxState CBState() const;
  void SetCBState(TCheckBoxState V);
  bool CBAllowGrayed() const;
  void SetCBAllowGrayed(bool V);
  // The check box's OnClick: its state changed.
  void SetOnCBClick(TNotifyEvent Evenement);
  // Also the check box's.
  void SetTag(intptr_t V);

  void Notification(TComponent* Composant, TOperation Operation) override;

 protected:
  int32_t SupplementTitre() const override;
  void Resize() override;
  void FontChanged() override;
  // The check box at its place in the band (reading order as the box's), the band grown to it.
  void PlacerCheckBox();

 private:
  TVMCustomCheckBox* FCheckBox = nullptr;
  int32_t FSupplement = 0;
  bool FEnPlacement = false;
};

}  // namespace kz
