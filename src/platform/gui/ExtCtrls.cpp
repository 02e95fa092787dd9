/*
 * Implements a bevelled panel, a picture control and a periodic timer. The panel's insets are used
 * twice, in AdjustClientRect for the children and in Paint for the frames, and the two must agree.
 * The picture control learns of changes through FImage.OnChange, and computes its target rectangle
 * anew at each paint. The timer's setters end in Actualiser, which stops the running timer and
 * starts another only when it is enabled, has an interval and has a handler.
 */
#include "platform/gui/ExtCtrls.h"

#include <algorithm>
#include <climits>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PngImage.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomPanel)
KZ_IMPLEMENTER_CLASSE(TPanel)
KZ_IMPLEMENTER_CLASSE(TImage)
KZ_IMPLEMENTER_CLASSE(TTimer)

// ---------------------------------------------------------------------------------------------------
// Panel

TCustomPanel::TCustomPanel(TComponent* Owner) : TCustomControl(Owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csOpaque | csDoubleClicks);
  SetColor(clBtnFace);
  TCustomPanel::SetBounds(0, 0, 185, 41);
}

// The bevels and the border change the room left to aligned children, so their setters realign
// before repainting. SetAlignment moves only the caption and just repaints.
void TCustomPanel::SetBevelInner(TBevelCut V) {
  FBevelInner = V;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut V) {
  FBevelOuter = V;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int32_t V) {
  FBevelWidth = V;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderWidth(int32_t V) {
  FBorderWidth = V;
  Realign();
  Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment V) {
  FAlignment = V;
  Invalidate();
}

// With a border of 3, both bevels present and a bevel width of 2, each side loses 3 + 2 + 2 = 7.
// bvSpace takes room like the other bevels.
void TCustomPanel::AdjustClientRect(TRect& R) const {
  int32_t Retrait = FBorderWidth;
  if (FBevelOuter != bvNone) Retrait += FBevelWidth;
  if (FBevelInner != bvNone) Retrait += FBevelWidth;
  InflateRect(R, -Retrait, -Retrait);
}

void TCustomPanel::Paint() {
  TCanvas& C = *Canvas();
  TRect R = ClientRect();
  // Works on the shared R, so the calls must go from the outside in: outer bevel, border, inner
  // bevel, then the fill. Only bvLowered puts the shadow on top; bvRaised and bvSpace are drawn
  // alike.
  auto Biseau = [&](TBevelCut Coupe) {
    const TColor Haut = Coupe == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor Bas = Coupe == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(C, R, Haut, Bas, FBevelWidth);
  };
  if (FBevelOuter != bvNone) Biseau(FBevelOuter);
  Frame3D(C, R, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) Biseau(FBevelInner);
  C.Brush()->SetColor(Color());
  C.Brush()->SetStyle(bsSolid);
  C.FillRect(R);
  // A brush that is not solid stops DrawText from filling the text cell again.
  C.Brush()->SetStyle(bsClear);
  C.Font()->Assign(*Font());
  const int32_t H = C.TextHeight("W");
  // DT_VCENTER has no effect without DT_SINGLELINE, so the centring comes from this rectangle, one
  // text height tall, to which DrawText also clips.
  R.Top = (R.Bottom + R.Top - H) / 2;
  R.Bottom = R.Top + H;
  // Indexed by FAlignment: the order must follow the values of TAlignment.
  const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  DrawText(C, Caption(), R, DT_EXPANDTABS | DT_VCENTER | Alignements[FAlignment]);
}

// ---------------------------------------------------------------------------------------------------
// Image

TImage::TImage(TComponent* Owner) : TGraphicControl(Owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  TImage::SetBounds(0, 0, 105, 105);
  FImage.OnChange = [this] { ImageChangee(); };
}

// FImage is destroyed after this body, so the handler is removed first to keep a late change from
// reaching a control half destroyed.
TImage::~TImage() { FImage.OnChange = nullptr; }

void TImage::ImageChangee() {
  // The picture's transparency follows the control, except for the kinds that carry their own.
  if (TGraphic* G = FImage.Graphic(); G && !dynamic_cast<TIcon*>(G) && !dynamic_cast<TPNGObject*>(G))
    G->SetTransparent(FTransparent);
  // A picture without a size leaves the bounds as they are.
  if (FAutoSize && FImage.Width() > 0 && FImage.Height() > 0) SetBounds(Left(), Top(), FImage.Width(), FImage.Height());
  Invalidate();
}

void TImage::SetAutoSize(bool V) {
  FAutoSize = V;
  if (V) ImageChangee();
}
void TImage::SetCenter(bool V) {
  FCentre = V;
  Invalidate();
}
void TImage::SetStretch(bool V) {
  FEtire = V;
  Invalidate();
}
void TImage::SetProportional(bool V) {
  FProportionnel = V;
  Invalidate();
}
void TImage::SetTransparent(bool V) {
  FTransparent = V;
  ImageChangee();
}

TRect TImage::DestRect() const {
  int32_t W = FImage.Width(), H = FImage.Height();
  const int32_t Cw = ClientWidth(), Ch = ClientHeight();
  // Stretch always scales; Proportional alone only shrinks a picture that is too large, and
  // otherwise keeps its size.
  if (FEtire || (FProportionnel && (W > Cw || H > Ch))) {
    // The longer side is fitted first, then the other if it still overflows. A 200 x 100 picture
    // in 105 x 105 gives 105 x 52; in 300 x 100 with Stretch it first gives 300 x 150, then 200 x
    // 100. The zero test protects the division.
    if (FProportionnel && W > 0 && H > 0) {
      const double Rapport = static_cast<double>(W) / H;
      if (W > H) {
        W = Cw;
        H = static_cast<int32_t>(Cw / Rapport);
        if (H > Ch) {
          H = Ch;
          W = static_cast<int32_t>(Ch * Rapport);
        }
      } else {
        H = Ch;
        W = static_cast<int32_t>(Ch * Rapport);
        if (W > Cw) {
          W = Cw;
          H = static_cast<int32_t>(Cw / Rapport);
        }
      }
    } else {
      W = Cw;
      H = Ch;
    }
  }
  TRect R = Rect(0, 0, W, H);
  // A picture larger than the client area gets negative offsets, so it is cropped evenly on both
  // sides.
  if (FCentre) OffsetRect(R, (Cw - W) / 2, (Ch - H) / 2);
  return R;
}

void TImage::Paint() {
  if (TGraphic* G = FImage.Graphic()) Canvas()->StretchDraw(DestRect(), G);
}

// ---------------------------------------------------------------------------------------------------
// Timer

TTimer::TTimer(TComponent* Owner) : TComponent(Owner) {}

TTimer::~TTimer() { Arreter(); }

void TTimer::SetEnabled(bool V) {
  // Setting the same value again does not restart the current period, whereas SetOnTimer does each
  // time.
  if (V == FActif) return;
  FActif = V;
  Actualiser();
}

void TTimer::SetInterval(uint32_t V) {
  if (V == FIntervalle) return;
  FIntervalle = V;
  Actualiser();
}

void TTimer::SetOnTimer(TNotifyEvent Evenement) {
  FSurMinuterie = std::move(Evenement);
  Actualiser();
}

void TTimer::Arreter() {
  if (FIdentifiant) {
    // Stopped on the loop that started it, which need not be the current one. An identifier of 0
    // means that nothing runs.
    if (FBoucle) FBoucle->Arreter(FIdentifiant);
    FIdentifiant = 0;
    FBoucle = nullptr;
  }
}

void TTimer::Actualiser() {
  Arreter();
  // Tested before the loop is looked up, so a timer can be made and set up without one as long as
  // it has nothing to run.
  if (!FActif || FIntervalle == 0 || !FSurMinuterie) return;
  IBoucleEvenements* B = BoucleCourante();
  if (!B) throw EInvalidOperation("Aucune boucle d'événements pour la minuterie");
  FBoucle = B;
  // Intervals beyond INT32_MAX are capped, as the cast would otherwise turn them negative.
  FIdentifiant = B->DemarrerMinuterie(static_cast<int32_t>(std::min<uint32_t>(FIntervalle, INT32_MAX)), true, [this] {
    // A copy: the handler may free the timer.
    const TNotifyEvent Evenement = FSurMinuterie;
    ExecuterSousDistribution(this, [&] { Evenement(this); });
  });
}

}  // namespace kz
