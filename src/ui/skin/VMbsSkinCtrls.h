#pragma once
// The skinned controls of the screens: the skinned button TVMbsSkinButton (drawn from the skin's
// "button" element, with a flat look of its own without skin), and the skin shapes of the skinned
// windows (RegionSkin).
//
// Every skinned control owns a TVMBSCustomSkinnable and answers ISkinnable through it; without skin
// data it takes its nearest skinned ancestor's before painting.
//
// The skinned button's width follows its caption (CharteGraphique): 30 pixels more than the text
// (60 for a caption of 26 characters or more), at least 75. Buttons of one parent sharing a
// GroupeAlignementIndex other than -1 form an alignment group: when one changes width, the group is
// packed again against its right end (GroupeAlignement taRightJustify) or its left end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

class TVMbsSkinButton : public TControleSkin {
  KZ_CLASSE(TVMbsSkinButton, TControleSkin)
 public:
  explicit TVMbsSkinButton(TComponent* Owner);
  ~TVMbsSkinButton() override;
  void* GetInterface(const TGUID& IID) override;
  TVMBSCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }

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

  // The parent form's modal result takes the button's (when focusable), then OnClick.
  void Click() override;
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
  void SetParent(TWinControl* Parent) override;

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

  TPtr<TVMBSCustomSkinnable> FSkin;
  TPtr<TBitmap> FGlyphe;
  bool FUseSkinSize = true;
  bool FAllowAllUp = false;
  bool FDown = false;
  int32_t FGroupIndex = 0;
  bool FCanFocused = true;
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

}  // namespace kz
