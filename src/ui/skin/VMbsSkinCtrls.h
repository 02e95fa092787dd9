#pragma once
// The skinned controls of the screens: the skinned button TVMbsSkinButton (drawn from the skin's
// "button" element, with a flat look of its own without skin), the gauge, the panel and the panel
// framing an in-place entry, the slider, and the skin shapes of the skinned windows (RegionSkin).
//
// Every skinned control owns a TVMBSCustomSkinnable and answers ISkinnable through it; without skin
// data it takes its nearest skinned ancestor's when it gets a parent and before painting. The gauge
// and the panels take the rounded shape of RegionSkin while they are drawn from a skin element.
//
// The skinned button's width follows its caption (CharteGraphique): 30 pixels more than the text
// (60 for a caption of 26 characters or more), at least 75. Buttons of one parent sharing a
// GroupeAlignementIndex other than -1 form an alignment group: when one changes width, the group is
// packed again against its right end (GroupeAlignement taRightJustify) or its left end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/ControlesSkin.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DonneesSkin.h"
#include "platform/gui/Regions.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

// -- Pure geometry of the skinned button.

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The width the caption rule gives: 30 (60 from 26 characters on) + the text width, at least 75.
int32_t LargeurBoutonCharte(size_t NombreCaracteres, int32_t LargeurTexte);

// Where the glyph (gw x gh) and the caption (tw x th) go in the content rectangle R.
struct TPlacementBouton {
  TPoint Glyphe;
  TPoint Texte;
};
TPlacementBouton PlacerGlypheEtTexte(const TRect& R, TButtonLayout Layout, int32_t Margin, int32_t Spacing,
                                     TSize Glyphe, TSize Texte);

// The glyph (1 to NumGlyphs) a look shows: 3 down (with more than 2), 4 hot (with more than 3),
// 2 disabled (with at least 2), else 1.
int32_t NumeroGlyphe(int32_t NumGlyphs, bool Enfonce, bool Survole, bool Actif);

// The lefts of an alignment group's buttons (given in left order, with their widths) after the button
// at Change changed: packed against the right end (each one left of it, or it, moved to touch the next
// one) or the left end (each one right of it, or it, moved to start at the previous one's right).
std::vector<int32_t> RangerGroupeAlignement(const std::vector<TRect>& Boutons, size_t Change, bool ADroite);

// -- The skin shape of a skinned window: Forme 0 a rectangle rounded by 5 x 5 ellipses, 1 the
// rectangle less three pixels at each corner (two at the left ones), any other the whole rectangle.
// Owned by the caller until given to the window.
HRGN RegionSkin(int32_t Largeur, int32_t Hauteur, int32_t Forme);
HRGN RegionSkin(const TControl* Controle, int32_t Forme);

// What every skinned wrapper adds to a control of the skin layer: the skinnable delegate, the skin
// data found among the parents, and with AvecRegion the skin shape (RegionSkin, form 0) while an
// element draws it. It stays out of the class tree: a wrapper's parent class is Base's.
template <class Base>
class TEnveloppeSkin : public Base {
 public:
  explicit TEnveloppeSkin(TComponent* Owner, bool AvecRegion)
      : Base(Owner), FSkin(Create<TVMBSCustomSkinnable>(this)), FAvecRegion(AvecRegion) {}
  void* GetInterface(const TGUID& IID) override {
    if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
    return Base::GetInterface(IID);
  }
  TVMBSCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  void SetParent(TWinControl* Parent) override {
    Base::SetParent(Parent);
    if (Parent && !FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  }
  void Paint() override {
    if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
    if (FAvecRegion && !FRegionAJour) {
      FRegionAJour = true;
      SetWindowRgn(this, this->Element() ? RegionSkin(this, 0) : nullptr, false);
    }
    Base::Paint();
  }
  void Resize() override {
    FRegionAJour = false;
    Base::Resize();
  }

 protected:
  void ChangementSkin() override {
    FRegionAJour = false;
    Base::ChangementSkin();
  }

 private:
  TPtr<TVMBSCustomSkinnable> FSkin;
  bool FAvecRegion;
  bool FRegionAJour = false;
};

class TVMbsSkinButton : public TEnveloppeSkin<TControleSkin> {
  KZ_CLASSE(TVMbsSkinButton, TEnveloppeSkin<TControleSkin>)
 public:
  explicit TVMbsSkinButton(TComponent* Owner);
  ~TVMbsSkinButton() override;

  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool V);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool V) { FAllowAllUp = V; }
  bool Down() const { return FDown; }
  // Stored and repainted; a button going down in a group without AllowAllUp pulls the others of its
  // group up.
  void SetDown(bool V);
  int32_t GroupIndex() const { return FGroupIndex; }
  // A group other than 0 makes the button unfocusable.
  void SetGroupIndex(int32_t V);
  bool CanFocused() const { return FCanFocused; }
  // Also sets TabStop.
  void SetCanFocused(bool V);
  // Whether a click gives a focusable button the keyboard (True); False leaves the keyboard where it
  // was, the button reached by Tab only: a button a stray Return must not press.
  bool FocusAuClic() const { return FFocusAuClic; }
  void SetFocusAuClic(bool V) { FFocusAuClic = V; }
  TBitmap* Glyph() { return FGlyphe.get(); }
  void SetGlyph(const TBitmap* Image);
  int32_t NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int32_t V);
  int32_t Margin() const { return FMargin; }
  // Values below -1 are refused (the value is kept).
  void SetMargin(int32_t V);
  int32_t Spacing() const { return FSpacing; }
  void SetSpacing(int32_t V);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout V);
  bool Default() const { return FDefault; }
  void SetDefault(bool V);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool V) { FCancel = V; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  bool CharteGraphique() const { return FCharteGraphique; }
  void SetCharteGraphique(bool V);
  TAlignment GroupeAlignement() const { return FGroupeAlignement; }
  // Copied to the other buttons of the alignment group, none of them moved.
  void SetGroupeAlignement(TAlignment V);
  int32_t GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int32_t V);

  // The state the look is chosen from.
  bool Survole() const { return FSurvole; }
  bool Presse() const { return FPresse; }
  bool DefautActif() const { return FDefautActif; }
  // The look shown: 0 normal, 1 hot, 2 down, 3 disabled.
  int32_t Aspect() const;

  // The parent form's modal result takes the button's (when focusable), then OnClick or the linked
  // action (TControl::Click).
  void Click() override;
  // A button without a glyph of its own shows the action's picture, on fuchsia, and follows it
  // (TGlypheAction).
  void ActionChange(TAction* Sender) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  bool DialogKey(uint16_t Key, TShiftState Shift) override;
  bool DialogChar(char Caractere, TShiftState Shift) override;
  void CMFocusChanged(TWinControl* Focalise) override;
  void DoExit() override;

 protected:
  uint32_t WMGetDlgCode() const override { return 0; }
  void TextChanged() override;
  void FontChanged() override;
  void EnabledChanged() override;
  void ChangementSkin() override;

 private:
  struct TCouleursSkin;
  bool AspectEnfonce() const;
  // The caption width rule, then the alignment group.
  void AppliquerCharte();
  void RangerGroupe();
  std::vector<TVMbsSkinButton*> GroupeAlignementTrie() const;
  bool PrendreFocus();
  void DessinerContenu(TCanvas& C, const TRect& Contenu, bool Enfonce, const TFont& Police, TColor CouleurTexte,
                       TRect* Occupe);
  void DessinerImageParDefaut(TCanvas& C);

  TPtr<TBitmap> FGlyphe;
  TGlypheAction FGlypheAction;
  bool FUseSkinSize = true;
  bool FAllowAllUp = false;
  bool FDown = false;
  int32_t FGroupIndex = 0;
  bool FCanFocused = true;
  bool FFocusAuClic = true;
  int32_t FNumGlyphs = 1;
  int32_t FMargin = -1;
  int32_t FSpacing = 0;
  TButtonLayout FLayout = blGlyphLeft;
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  bool FCharteGraphique = true;
  TAlignment FGroupeAlignement = taRightJustify;
  int32_t FGroupeAlignementIndex = -1;
  bool FSurvole = false;
  bool FPresse = false;
  bool FEnfonceAuClic = false;
  bool FDefautActif = false;
  bool FFocusEnCours = false;
  bool FRangement = false;
};

// The gauge of the wait screens: the skin picture is its own copy, whose bar is recoloured from the
// colour it has in the skin (CouleurSkin, its dominant colour) to VMCouleur; the skin data's pictures
// are never touched. 17 pixels high.
class TVMbsSkinGauge : public TEnveloppeSkin<TJaugeSkin> {
  KZ_CLASSE(TVMbsSkinGauge, TEnveloppeSkin<TJaugeSkin>)
 public:
  explicit TVMbsSkinGauge(TComponent* Owner);
  ~TVMbsSkinGauge() override;

  TColor VMCouleur() const { return FVMCouleur; }
  // Recolours the copy from the current VMCouleur when there is skin data and a picture.
  void SetVMCouleur(TColor Valeur);
  TColor CouleurSkin() const { return FCouleurSkin; }
  // The copy of the skin picture the gauge draws, null without skin.
  TBitmap* ImageSkin() override { return FImage.get(); }

 protected:
  void ChangementSkin() override;

 private:
  TPtr<TBitmap> FImage;
  TColor FVMCouleur = 0x33FF33;
  TColor FCouleurSkin = 0x33FF33;
};

// A skinned panel, 17 pixels high.
class TVMbsSkinPanel : public TEnveloppeSkin<TPanneauSkin> {
  KZ_CLASSE(TVMbsSkinPanel, TEnveloppeSkin<TPanneauSkin>)
 public:
  explicit TVMbsSkinPanel(TComponent* Owner);
};

// The panel framing an in-place entry: Arial 8 bold black.
class TVMbsSkinPanelEdit : public TVMbsSkinPanel {
  KZ_CLASSE(TVMbsSkinPanelEdit, TVMbsSkinPanel)
 public:
  explicit TVMbsSkinPanelEdit(TComponent* Owner);
  // Where the entry goes in the client rectangle: mode 0 two pixels in from the left and the top,
  // mode 1 two from the left, one from the right and one from the top; any other the whole.
  void RectangleSaisie(int32_t Mode, TRect& R) const;
};

// A skinned scroll bar: disabled, its track is drawn from the element's disabled track.
class TVMbsSkinScrollBar : public TEnveloppeSkin<TAscenseurSkin> {
  KZ_CLASSE(TVMbsSkinScrollBar, TEnveloppeSkin<TAscenseurSkin>)
 public:
  explicit TVMbsSkinScrollBar(TComponent* Owner);
  // The element's "PisteInactive", or its "Piste" when it has none; empty without element.
  TRect ZonePisteInactive();

 protected:
  void DessinerPiste(TBitmap& Calque, TBitmap& Image, const TElementSkin& E, const TRect& Zone) override;
};

// A skinned slider, 17 pixels high; on a skin change it takes the scheme's Couleur1 as its colour.
class TVMbsSkinSlider : public TEnveloppeSkin<TGlissiereSkin> {
  KZ_CLASSE(TVMbsSkinSlider, TEnveloppeSkin<TGlissiereSkin>)
 public:
  explicit TVMbsSkinSlider(TComponent* Owner);
};

}  // namespace kz
