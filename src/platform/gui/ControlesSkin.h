#pragma once
// The skin layer's plain controls: a gauge, a panel and a slider drawn from their element of the skin
// data ("gauge", "panel", "slider"), each with a built-in look without one. The skinned wrappers of
// the screens (ui/skin/VMbsSkinCtrls.h) derive from them.
//
// Main thread only.
#include <cstdint>

#include "platform/gui/DonneesSkin.h"

namespace kz {

// A skinned control showing a value of a range: Value is kept between MinValue and MaxValue (a
// MaxValue below MinValue is taken as MinValue); OnChange when it moved.
class TControleSkinPlage : public TControleSkin {
  KZ_CLASSE(TControleSkinPlage, TControleSkin)
 public:
  explicit TControleSkinPlage(TComponent* Owner);

  int32_t MinValue() const { return FMin; }
  int32_t MaxValue() const { return FMax; }
  int32_t Value() const { return FValeur; }
  void SetMinValue(int32_t V);
  void SetMaxValue(int32_t V);
  void SetValue(int32_t V);
  TNotifyEvent OnChange;

  // The part of Longueur pixels that Valeur stands for (0 at MinValue, Longueur at MaxValue).
  static int32_t Proportion(int32_t Longueur, int32_t Min, int32_t Max, int32_t Valeur);

 private:
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FValeur = 0;
};

// A progress gauge: the element's track ("Piste") over the whole control, its bar ("Barre") over the
// part Value gives, from the left.
class TJaugeSkin : public TControleSkinPlage {
  KZ_CLASSE(TJaugeSkin, TControleSkinPlage)
 public:
  explicit TJaugeSkin(TComponent* Owner);

  void Paint() override;

 protected:
  // The picture the element's rectangles are read in: the skin data's by default.
  virtual TBitmap* ImageSkin();
};

// A panel: the element's frame ("Cadre") brought to the control's size, the caption centred.
class TPanneauSkin : public TControleSkin {
  KZ_CLASSE(TPanneauSkin, TControleSkin)
 public:
  explicit TPanneauSkin(TComponent* Owner);
  void Paint() override;
};

// A horizontal slider: the element's track ("Piste") across the control within its margin
// ("MargePiste"), the thumb ("Curseur", "CurseurSurvol" under the mouse) at Value. The mouse drags
// the thumb or jumps it to a click; the arrows, Home and End move it.
class TGlissiereSkin : public TControleSkinPlage {
  KZ_CLASSE(TGlissiereSkin, TControleSkinPlage)
 public:
  explicit TGlissiereSkin(TComponent* Owner);

  // Where the thumb (LargeurCurseur wide) starts for a value, and the value a thumb centred at X gives.
  int32_t PositionCurseur(int32_t Valeur) const;
  int32_t ValeurEn(int32_t X) const;
  int32_t LargeurCurseur();
  bool CurseurSurvole() const { return FSurvol; }

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  uint32_t WMGetDlgCode() const override { return DLGC_WANTARROWS; }

 private:
  bool FSurvol = false;
  bool FGlisse = false;
  int32_t FLargeurCurseur = 11;
};

}  // namespace kz
