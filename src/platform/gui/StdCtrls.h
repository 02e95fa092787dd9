#pragma once
// Labels and scroll bars of the platform.
#include <cstdint>

#include "platform/gui/Controls.h"

namespace kz {

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

// A text drawn on its parent. With AutoSize the label takes the size of its text, measured in its
// current width when WordWrap is on (an empty caption measures as one blank, so it keeps one line's
// height); a right-aligned label keeps its right edge.
class TLabel : public TGraphicControl {
  KZ_CLASSE(TLabel, TGraphicControl)
 public:
  explicit TLabel(TComponent* Owner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool V);

  void Paint() override;
  // Recomputes the size from the text when AutoSize.
  void AdjustBounds();

 protected:
  void TextChanged() override;
  void FontChanged() override;

 private:
  void DessinerTexte(TRect& R, uint32_t Format);
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FTransparent = false;
  bool FShowAccelChar = true;
};

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
  KZ_CLASSE(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* Owner);

  TScrollBarKind Kind() const { return FGenre; }
  void SetKind(TScrollBarKind V);
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t Position() const { return FPosition; }
  void SetMin(int32_t V) { SetParams(FPosition, V, FMax); }
  void SetMax(int32_t V) { SetParams(FPosition, FMin, V); }
  void SetPosition(int32_t V) { SetParams(V, FMin, FMax); }
  // EInvalidOperation when Min > Max; the position is brought inside. OnChange when it moved.
  void SetParams(int32_t Position, int32_t Min, int32_t Max);
  int32_t LargeChange() const { return FGrandPas; }
  void SetLargeChange(int32_t V);
  int32_t SmallChange() const { return FPetitPas; }
  void SetSmallChange(int32_t V);

  TNotifyEvent OnChange;

 protected:
  QWidget* CreerWidget() override;
  void AppliquerAuWidget() override;
  virtual void Change();

 private:
  void PositionDepuisWidget(int32_t Valeur);
  TScrollBarKind FGenre = sbHorizontal;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FGrandPas = 1;
  int32_t FPetitPas = 1;
  bool FDepuisWidget = false;
};

}  // namespace kz
