#pragma once
// The colours of a control's two bevels (outer and inner, each with its light and its shadow), for the
// controls that draw their own bevels: TControle derives from it and paints with the four fields; a
// change of colour repaints the control.
#include "platform/gui/Graphics.h"

namespace kz {

template <class TControle>
class TCouleursBiseaux {
 public:
  TColor BevelInnerLightColor() const { return FInnerLight; }
  void SetBevelInnerLightColor(TColor V) { Changer(FInnerLight, V); }
  TColor BevelOuterLightColor() const { return FOuterLight; }
  void SetBevelOuterLightColor(TColor V) { Changer(FOuterLight, V); }
  TColor BevelInnerShadowColor() const { return FInnerShadow; }
  void SetBevelInnerShadowColor(TColor V) { Changer(FInnerShadow, V); }
  TColor BevelOuterShadowColor() const { return FOuterShadow; }
  void SetBevelOuterShadowColor(TColor V) { Changer(FOuterShadow, V); }

 protected:
  TColor FInnerLight = clBtnHighlight;
  TColor FOuterLight = clBtnHighlight;
  TColor FInnerShadow = clBtnShadow;
  TColor FOuterShadow = clBtnShadow;

 private:
  void Changer(TColor& Couleur, TColor V) {
    Couleur = V;
    static_cast<TControle*>(this)->Invalidate();
  }
};

}  // namespace kz
