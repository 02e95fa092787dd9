#pragma once
// TZelPanel: the program's bevelled panel. Outer bevel, a border in Color, inner bevel, each with
// colours of its own, then the inside in Color (DisabledColor while disabled, unless clNone) and the
// caption on one centred line. Enabling or disabling it passes the same Enabled value to every child.
#include <cstdint>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "ui/controls/CouleursBiseaux.h"

namespace kz {

class TZelCustomPanel : public TCustomControl, public TCouleursBiseaux<TZelCustomPanel> {
  KZ_CLASSE(TZelCustomPanel, TCustomControl)
 public:
  explicit TZelCustomPanel(TComponent* Owner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut V);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut V);
  int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t V);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t V) override;
  // bsSingle draws a one-pixel window border around everything else.
  TBorderStyle BorderStyle() const { return FBordure; }
  void SetBorderStyle(TBorderStyle V);
  TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor V) {
    FDisabledColor = V;
    Invalidate();
  }
  // Kept and changes nothing.
  bool Locked() const { return FLocked; }
  void SetLocked(bool V) { FLocked = V; }

  // Raised before and after every change of size.
  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;

  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void AdjustClientRect(TRect& R) const override;
  void Paint() override;

 protected:
  void EnabledChanged() override;

 private:
  void Changer();
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TBorderStyle FBordure = bsNone;
  TColor FDisabledColor = clBtnFace;
  bool FLocked = false;
};

class TZelPanel : public TZelCustomPanel {
  KZ_CLASSE(TZelPanel, TZelCustomPanel)
 public:
  explicit TZelPanel(TComponent* Owner) : TZelCustomPanel(Owner) {}
};

}  // namespace kz
