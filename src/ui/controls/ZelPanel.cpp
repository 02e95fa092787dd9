/*
 * Draws a bevelled container panel and keeps aligned children clear of its frame. Setters that
 * change the frame go through Changer, which lays the children out again and repaints, while a new
 * alignment only repaints. AdjustClientRect and Paint take the same widths off the rectangle, so a
 * change to one needs the same change in the other.
 */
#include "ui/controls/ZelPanel.h"

#include <vector>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TZelCustomPanel)
KZ_IMPLEMENTER_CLASSE(TZelPanel)

TZelCustomPanel::TZelCustomPanel(TComponent* Owner) : TCustomControl(Owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks);
  SetColor(clBtnFace);
  TZelCustomPanel::SetBounds(0, 0, 185, 41);  // this class's own, in its constructor
}

void TZelCustomPanel::Changer() {
  Realign();
  Invalidate();
}

void TZelCustomPanel::SetAlignment(TAlignment V) {
  FAlignment = V;
  Invalidate();
}
void TZelCustomPanel::SetBevelInner(TBevelCut V) {
  FBevelInner = V;
  Changer();
}
void TZelCustomPanel::SetBevelOuter(TBevelCut V) {
  FBevelOuter = V;
  Changer();
}
void TZelCustomPanel::SetBevelWidth(int32_t V) {
  FBevelWidth = V;
  Changer();
}
void TZelCustomPanel::SetBorderWidth(int32_t V) {
  FBorderWidth = V;
  Changer();
}
void TZelCustomPanel::SetBorderStyle(TBorderStyle V) {
  FBordure = V == bsSingle ? bsSingle : bsNone;
  Changer();
}

void TZelCustomPanel::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  // Worked out before the base call, after which Width() and Height() would already be the new
  // ones. Negative sizes count as 0, and a pure move raises neither event.
  const bool Taille = std::max(0, Width) != this->Width() || std::max(0, Height) != this->Height();
  if (Taille && OnPreResize) OnPreResize(this);
  TCustomControl::SetBounds(Left, Top, Width, Height);
  if (Taille && OnPostResize) OnPostResize(this);
}

void TZelCustomPanel::AdjustClientRect(TRect& R) const {
  // With a single border, BorderWidth 2 and two bevels of width 1, each side loses 1 + 2 + 1 + 1 =
  // 5 pixels.
  int32_t Retrait = FBorderWidth + (FBordure == bsSingle ? 1 : 0);
  if (FBevelOuter != bvNone) Retrait += FBevelWidth;
  if (FBevelInner != bvNone) Retrait += FBevelWidth;
  InflateRect(R, -Retrait, -Retrait);
}

void TZelCustomPanel::EnabledChanged() {
  // The children are copied first, so a handler run by SetEnabled can reorder the child list
  // without upsetting the loop. A child disabled on its own is enabled again with the panel.
  std::vector<TControl*> Enfants;
  for (int32_t I = 0; I < ControlCount(); ++I) Enfants.push_back(Controls(I));
  for (TControl* C : Enfants) C->SetEnabled(Enabled());
  TCustomControl::EnabledChanged();
}

void TZelCustomPanel::Paint() {
  TCanvas& C = *Canvas();
  TRect R = ClientRect();
  if (FBordure == bsSingle) Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
  auto Biseau = [&](TBevelCut Coupe, TColor Clair, TColor Ombre) {
    if (Coupe == bvLowered)
      Frame3D(C, R, Ombre, Clair, FBevelWidth);
    else
      Frame3D(C, R, Clair, Ombre, FBevelWidth);
  };
  if (FBevelOuter != bvNone) Biseau(FBevelOuter, FOuterLight, FOuterShadow);
  Frame3D(C, R, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) Biseau(FBevelInner, FInnerLight, FInnerShadow);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(!Enabled() && FDisabledColor != clNone ? FDisabledColor : Color());
  C.FillRect(R);
  if (Caption().empty()) return;
  C.Font()->Assign(*Font());
  const int32_t H = C.TextHeight("W");
  // The caption is dropped unless the inside is taller than one line. For an inside from 2 to 39
  // and H = 13, the line runs from (2 + 39 - 13) / 2 = 14 to 27.
  if (R.Height() <= H) return;
  R.Top = (R.Top + R.Bottom - H) / 2;
  R.Bottom = R.Top + H;
  C.Brush()->SetStyle(bsClear);
  // Indexed by TAlignment, whose order is left, right, centre.
  const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  DrawText(C, Caption(), R, DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | Alignements[FAlignment]);
}

}  // namespace kz
