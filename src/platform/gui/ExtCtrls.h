#pragma once
// Panels, pictures and timers of the platform.
#include <cstdint>
#include <functional>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

namespace kz {

class IBoucleEvenements;

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// The platform's panel: outer bevel, a border in Color, inner bevel, then Color and the caption on
// one line, centred vertically and aligned as Alignment says. Aligned children share the inside.
class TCustomPanel : public TCustomControl {
  KZ_CLASSE(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* Owner);

  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut V);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut V);
  int32_t BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int32_t V);
  int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int32_t V) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);

  void Paint() override;
  void AdjustClientRect(TRect& R) const override;

 private:
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  KZ_CLASSE(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* Owner) : TCustomPanel(Owner) {}
};

// A picture on its parent. Center, Stretch and Proportional place it as the platform did; AutoSize
// gives the control the picture's size.
class TImage : public TGraphicControl {
  KZ_CLASSE(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* Owner);
  ~TImage() override;

  TPicture* Picture() { return &FImage; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool Center() const { return FCentre; }
  void SetCenter(bool V);
  bool Stretch() const { return FEtire; }
  void SetStretch(bool V);
  bool Proportional() const { return FProportionnel; }
  void SetProportional(bool V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);

  // Where the picture goes in the client area.
  TRect DestRect() const;
  void Paint() override;

 private:
  void ImageChangee();
  TPicture FImage;
  bool FAutoSize = false;
  bool FCentre = false;
  bool FEtire = false;
  bool FProportionnel = false;
  bool FTransparent = false;
};

// Calls OnTimer every Interval milliseconds while Enabled, on the event loop current when it starts
// (where it is also stopped). An exception from OnTimer goes to Application()->HandleException.
class TTimer : public TComponent {
  KZ_CLASSE(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* Owner);
  ~TTimer() override;

  bool Enabled() const { return FActif; }
  void SetEnabled(bool V);
  uint32_t Interval() const { return FIntervalle; }
  void SetInterval(uint32_t V);
  // Setting it (re)starts the timer when Enabled.
  void SetOnTimer(TNotifyEvent Evenement);
  const TNotifyEvent& OnTimer() const { return FSurMinuterie; }

 private:
  void Actualiser();
  void Arreter();
  bool FActif = true;
  uint32_t FIntervalle = 1000;
  TNotifyEvent FSurMinuterie;
  IBoucleEvenements* FBoucle = nullptr;
  uint64_t FIdentifiant = 0;
};

}  // namespace kz
