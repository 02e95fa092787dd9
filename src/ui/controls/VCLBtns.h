#pragma once
// TZelSpeedButton: the program's speed button (glyph of up to four images, groups, flat look) with two
// bevels and a border of its own, a background colour per state, separate alignments and margins for
// the glyph and the caption, Default and Cancel keys and a modal result. It carries the buttons of the
// plain message box.
//
// The layout of glyph and caption is a pure function (DisposerBouton) of the client size, the glyph
// size and a measure of the caption, so it is tested without a display.
//
// Glyph images are cut from the glyph bitmap on demand, one per state, and kept in image lists shared
// by every button: one list per image size, freed with the last glyph that uses it.
//
// Main thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ImgList.h"
#include "ui/controls/CouleursBiseaux.h"

namespace kz {

enum TZelButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom, blGlyphCenter };
enum TZelButtonAlign : uint8_t { baLeft, baRight, baTop, baBottom, baCenter };
enum TZelButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };
using TZelNumGlyphs = int32_t;  // 1 to 4

struct TParametresDisposition {
  TRect Client;             // the client rectangle, after the flat inset
  TPoint Decalage;          // the press offset
  TSize Glyphe;             // one glyph image; 0 x 0 without glyph
  bool LegendeVide = true;  // an empty caption measures 0 x 0
  TZelButtonLayout Layout = blGlyphLeft;
  TZelButtonAlign GlyphAlign = baCenter;
  TZelButtonAlign CaptionAlign = baCenter;
  int32_t GlyphHorizMargin = -1;
  int32_t GlyphVertMargin = -1;
  int32_t CaptionHorizMargin = -1;
  int32_t CaptionVertMargin = -1;
  int32_t Spacing = 4;
  bool DroiteAGauche = false;  // right-to-left reading: left and right layouts swap
};

struct TDispositionBouton {
  TPoint PositionGlyphe;  // top-left corner of the glyph
  TRect RectTexte;        // where the caption is drawn
  TSize TailleTexte;      // the caption's measured size, cut to the room it has
  friend bool operator==(const TDispositionBouton&, const TDispositionBouton&) = default;
};

// The caption's size when drawn in a rectangle of the given width.
using TMesureLegende = std::function<TSize(int32_t LargeurDisponible)>;

TDispositionBouton DisposerBouton(const TParametresDisposition& P, const TMesureLegende& Mesurer);

// The shared image list of one glyph size.
class TGlyphList : public TImageList {
  KZ_CLASSE(TGlyphList, TImageList)
 public:
  TGlyphList(int32_t Largeur, int32_t Hauteur) : TImageList(Largeur, Hauteur) {}
  // Adds into a free slot when there is one; answers the slot.
  int32_t AjouterMasquee(const TBitmap* Image, TColor CouleurMasque);
  // Frees a slot for a later image; the other slots keep their numbers.
  void Liberer(int32_t Index);
  int32_t NombreUtilises() const { return FUtilises; }

 private:
  std::vector<bool> FLibres;
  int32_t FUtilises = 0;
};

// The images of one button's glyph, one per state, made on demand.
class TButtonGlyph {
 public:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  TBitmap* Original() { return FOriginal.get(); }
  void SetOriginal(const TBitmap* Image);
  TZelNumGlyphs NumGlyphs() const { return FNombre; }
  void SetNumGlyphs(TZelNumGlyphs Nombre);
  TColor TransparentColor() const { return FCouleurTransparente; }
  void SetTransparentColor(TColor Couleur);
  // The size of one image; 0 x 0 without a glyph.
  TSize TailleImage() const;
  // The slot of the state's image in the shared list (made now if needed); -1 without a glyph.
  int32_t Image(TZelButtonState Etat);
  TGlyphList* Liste() const { return FListe; }
  void Dessiner(TCanvas& Canevas, TPoint Position, TZelButtonState Etat);
  // Forgets the images made (the picture or a setting changed).
  void Invalider();

 private:
  TPtr<TBitmap> FOriginal;
  TZelNumGlyphs FNombre = 1;
  TColor FCouleurTransparente = 0x008080;
  TGlyphList* FListe = nullptr;
  std::array<int32_t, 4> FIndex{-1, -1, -1, -1};
};

// The number of shared glyph lists alive (one per glyph size in use).
int32_t NombreListesGlyphes();
// The number of speed buttons alive.
int32_t NombreBoutonsZel();

class TZelSpeedButton : public TGraphicControl, public TCouleursBiseaux<TZelSpeedButton> {
  KZ_CLASSE(TZelSpeedButton, TGraphicControl)
 public:
  explicit TZelSpeedButton(TComponent* Owner);
  ~TZelSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool V);
  int32_t BevelInnerWidth() const { return FInnerWidth; }
  void SetBevelInnerWidth(int32_t V) {
    FInnerWidth = std::max(0, V);
    Invalidate();
  }
  int32_t BevelOuterWidth() const { return FOuterWidth; }
  void SetBevelOuterWidth(int32_t V) {
    FOuterWidth = std::max(0, V);
    Invalidate();
  }
  TBorderStyle BorderStyle() const { return FBordure; }
  void SetBorderStyle(TBorderStyle V) {
    FBordure = V;
    Invalidate();
  }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool V) { FCancel = V; }
  bool Default() const { return FDefault; }
  void SetDefault(bool V);
  // Background of state 0 (up), 1 (disabled), 2 (pressed) and 3 (exclusive).
  TColor ColorBtn(TZelButtonState Etat) const { return FCouleurs[Etat]; }
  void SetColorBtn(TZelButtonState Etat, TColor V) {
    FCouleurs[Etat] = V;
    Invalidate();
  }
  TColor GlyphTransparentColor() const { return FGlyphe.TransparentColor(); }
  void SetGlyphTransparentColor(TColor V) {
    FGlyphe.SetTransparentColor(V);
    Invalidate();
  }
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t V);
  bool Down() const { return FDown; }
  // Refused without a group, and when it would release the down button while AllowAllUp is False.
  void SetDown(bool V);
  bool Flat() const { return FFlat; }
  void SetFlat(bool V) {
    FFlat = V;
    Invalidate();
  }
  TBitmap* Glyph() { return FGlyphe.Original(); }
  void SetGlyph(const TBitmap* Image);
  TZelNumGlyphs NumGlyphs() const { return FGlyphe.NumGlyphs(); }
  void SetNumGlyphs(TZelNumGlyphs V);
  TZelButtonLayout Layout() const { return FLayout; }
  void SetLayout(TZelButtonLayout V) {
    FLayout = V;
    Invalidate();
  }
  TZelButtonAlign GlyphAlign() const { return FGlyphAlign; }
  void SetGlyphAlign(TZelButtonAlign V) {
    FGlyphAlign = V;
    Invalidate();
  }
  TZelButtonAlign CaptionAlign() const { return FCaptionAlign; }
  void SetCaptionAlign(TZelButtonAlign V) {
    FCaptionAlign = V;
    Invalidate();
  }
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment V) {
    FCaptionAlignment = V;
    Invalidate();
  }
  // Margins below -1 are refused (the value is kept).
  int32_t CaptionHorizMargin() const { return FCaptionHorizMargin; }
  void SetCaptionHorizMargin(int32_t V) { DefinirMarge(FCaptionHorizMargin, V); }
  int32_t CaptionVertMargin() const { return FCaptionVertMargin; }
  void SetCaptionVertMargin(int32_t V) { DefinirMarge(FCaptionVertMargin, V); }
  int32_t GlyphHorizMargin() const { return FGlyphHorizMargin; }
  void SetGlyphHorizMargin(int32_t V) { DefinirMarge(FGlyphHorizMargin, V); }
  int32_t GlyphVertMargin() const { return FGlyphVertMargin; }
  void SetGlyphVertMargin(int32_t V) { DefinirMarge(FGlyphVertMargin, V); }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult V) { FModalResult = V; }
  int32_t Spacing() const { return FSpacing; }
  void SetSpacing(int32_t V) {
    FSpacing = V;
    Invalidate();
  }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  bool WithFontDisabled() const { return FWithFontDisabled; }
  void SetWithFontDisabled(bool V) {
    FWithFontDisabled = V;
    Invalidate();
  }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V) {
    FWordWrap = V;
    Invalidate();
  }

  TZelButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  TButtonGlyph& Glyphe() { return FGlyphe; }
  // The layout the next paint uses.
  TDispositionBouton Disposition();

  // Gives the parent form the button's modal result, then the normal click (OnClick or the linked
  // action, TControl::Click).
  void Click() override;
  // A button without a glyph of its own shows the action's picture as its one image, drawn on
  // fuchsia, which is then its transparent colour; it follows the action's picture (TGlypheAction).
  void ActionChange(TAction* Sender) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DialogKey(uint16_t Key, TShiftState Shift) override;
  bool DialogChar(char Caractere, TShiftState Shift) override;

 protected:
  void EnabledChanged() override;

 private:
  void DefinirMarge(int32_t& Marge, int32_t V);
  void MettreAJourExclusif();
  void BoutonEnfonce(TZelSpeedButton* Emetteur);
  void DessinerCadre(TCanvas& C, TRect R, bool Enfonce);

  bool FAllowAllUp = false;
  int32_t FInnerWidth = 0;
  int32_t FOuterWidth = 1;
  TBorderStyle FBordure = bsSingle;
  bool FCancel = false;
  bool FDefault = false;
  std::array<TColor, 4> FCouleurs{clBtnFace, clBtnFace, clBtnFace, clBtnFace};
  int32_t FGroupIndex = 0;
  bool FDown = false;
  bool FFlat = false;
  TButtonGlyph FGlyphe;
  TGlypheAction FGlypheAction;
  TZelButtonLayout FLayout = blGlyphLeft;
  TZelButtonAlign FGlyphAlign = baCenter;
  TZelButtonAlign FCaptionAlign = baCenter;
  TAlignment FCaptionAlignment = taLeftJustify;
  int32_t FCaptionHorizMargin = -1;
  int32_t FCaptionVertMargin = -1;
  int32_t FGlyphHorizMargin = -1;
  int32_t FGlyphVertMargin = -1;
  TModalResult FModalResult = mrNone;
  int32_t FSpacing = 4;
  bool FTransparent = true;
  bool FWithFontDisabled = true;
  bool FWordWrap = false;
  TZelButtonState FState = bsUp;
  bool FMouseInControl = false;
  bool FDragging = false;
};

}  // namespace kz
