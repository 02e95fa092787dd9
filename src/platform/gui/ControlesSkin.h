#pragma once
// The skin layer's plain controls: a gauge, a panel, a slider, an edit and a scroll bar drawn from
// their element of the skin data ("gauge", "panel", "slider", "edit", "hscrollbar" or "vscrollbar"),
// each with a built-in look without one. The skinned wrappers of
// the screens (ui/skin/VMbsSkinCtrls.h) derive from them.
//
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/gui/DonneesSkin.h"
#include "platform/gui/StdCtrls.h"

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
// part Value gives, from the left. Over them, centred in the gauge's font: ProgressText with
// ShowProgressText, then with ShowPercent the percentage Value stands for ("42%", rounded down),
// separated by a blank when both show.
class TJaugeSkin : public TControleSkinPlage {
  KZ_CLASSE(TJaugeSkin, TControleSkinPlage)
 public:
  explicit TJaugeSkin(TComponent* Owner);

  const std::string& ProgressText() const { return FTexte; }
  void SetProgressText(const std::string& V);
  bool ShowProgressText() const { return FMontrerTexte; }
  void SetShowProgressText(bool V);
  bool ShowPercent() const { return FMontrerPourcentage; }
  void SetShowPercent(bool V);
  // What the gauge writes over its bar now (empty when nothing).
  std::string TexteAffiche() const;

  void Paint() override;

 protected:
  // The picture the element's rectangles are read in: the skin data's by default.
  virtual TBitmap* ImageSkin();

 private:
  void DessinerTexte(TCanvas& C);
  std::string FTexte;
  bool FMontrerTexte = false;
  bool FMontrerPourcentage = false;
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
  // The keyboard shows as a dotted frame around the slider.
  void DoEnter() override;
  void DoExit() override;
  uint32_t WMGetDlgCode() const override { return DLGC_WANTARROWS; }

 private:
  void PeindreFocus(TCanvas& C);
  bool FSurvol = false;
  bool FGlisse = false;
  int32_t FLargeurCurseur = 11;
};

// The parts of a scroll bar along its length: the two arrows, the track between them and the thumb.
struct TGeometrieAscenseur {
  TRect Haut;     // the arrow towards the minimum (left or top)
  TRect Bas;      // the arrow towards the maximum
  TRect Piste;    // between the arrows
  TRect Curseur;  // empty when the track has no room or the range is empty
  friend bool operator==(const TGeometrieAscenseur&, const TGeometrieAscenseur&) = default;
};
// Arrows as long as the bar is thick (at most half its length each); a thumb PageSize / (range + 1)
// of the track long (PageSize 0: as long as the bar is thick), at least 8 pixels, placed by Position
// over Max - Min - (PageSize - 1).
TGeometrieAscenseur GeometrieAscenseur(int32_t Largeur, int32_t Hauteur, bool Vertical, int32_t Min, int32_t Max,
                                       int32_t Position, int32_t PageSize);

// A scroll bar: a click on an arrow moves by SmallChange, on the track by LargeChange towards the
// click; the thumb is dragged. The part under the mouse shows its hot look, the part held its down look.
// Each click is told once the value moved (OnUpButtonClick, OnDownButtonClick, OnPageUp, OnPageDown),
// before OnMouseDown.
class TAscenseurSkin : public TControleSkinPlage {
  KZ_CLASSE(TAscenseurSkin, TControleSkinPlage)
 public:
  explicit TAscenseurSkin(TComponent* Owner);

  TScrollBarKind Kind() const { return FGenre; }
  // Also chooses the element: "hscrollbar" or "vscrollbar".
  void SetKind(TScrollBarKind V);
  int32_t SmallChange() const { return FPetitPas; }
  void SetSmallChange(int32_t V) { FPetitPas = std::max(1, V); }
  int32_t LargeChange() const { return FGrandPas; }
  void SetLargeChange(int32_t V) { FGrandPas = std::max(1, V); }
  int32_t PageSize() const { return FPage; }
  void SetPageSize(int32_t V);
  TGeometrieAscenseur Geometrie() const;

  // The arrow that raises the value (right or bottom), the one that lowers it; the track before the
  // thumb, after it.
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TNotifyEvent OnPageUp;
  TNotifyEvent OnPageDown;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;

 protected:
  // Brings the track's part of the element to Zone of the layer: "Piste" by default.
  virtual void DessinerPiste(TBitmap& Calque, TBitmap& Image, const TElementSkin& E, const TRect& Zone);

 private:
  enum TPartie : uint8_t { paAucune, paHaut, paBas, paPiste, paCurseur };
  TPartie PartieEn(int32_t X, int32_t Y) const;
  TScrollBarKind FGenre = sbHorizontal;
  int32_t FPetitPas = 1;
  int32_t FGrandPas = 1;
  int32_t FPage = 0;
  TPartie FSurvol = paAucune;
  TPartie FTenue = paAucune;
  int32_t FPrise = 0;  // where the thumb was taken, along the bar, from its start
};

// An edit framed by the element "edit": its frame ("Cadre", "CadreActif" while it has the focus) around
// the text, which lies inside the element's left margin (two pixels at most, so that a 17-pixel edit
// keeps room for an 8-point line); its background "Fond" ("FondActif" while
// focused) and text colour "Texte".
class TSaisieSkin : public TCustomEdit, public IControleSkin {
  KZ_CLASSE(TSaisieSkin, TCustomEdit)
 public:
  explicit TSaisieSkin(TComponent* Owner);
  ~TSaisieSkin() override;

  TDonneesSkin* SkinData() const override { return FLien.SkinData(); }
  void SetSkinData(TDonneesSkin* Donnees) override { FLien.SetSkinData(Donnees); }
  int32_t IndexElement() override { return FLien.IndexElement(); }
  void SetIndexElement(int32_t Index) override { FLien.SetIndexElement(Index); }
  const TElementSkin* Element() { return FLien.Element(); }
  // Called each time the window paints, before its frame is drawn.
  virtual void Paint() {}

  void DoEnter() override;
  void DoExit() override;

 protected:
  // The colours and the text's margin from the element, then a repaint.
  virtual void ChangementSkin();
  void DessinerCadre(TCanvas& Canevas) override;
  int32_t LargeurCadre() const override;
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  void AppliquerCouleurs();
  mutable TLienSkin FLien;
};

}  // namespace kz
