#pragma once
// Labels, edits and scroll bars of the platform.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"

namespace kz {

struct TToucheQt;

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
// The three states of a check box.
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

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

// A one-line edit over Qt's line edit. Its text is its Caption (Text). Keys go through the platform's
// order first (dialog keys to the form, then KeyDown and KeyPress): the edit handles what they let
// through, so a handler that clears a key or a character keeps it from the edit. The edit wants the
// arrows and the characters; Tab, Enter and Escape reach the form. With AutoSelect, entering the edit
// from the keyboard selects the whole text (a click places the cursor instead). A PasswordChar other
// than #0 shows that character for each one typed, and copying or cutting the text is refused.
// MaxLength 0 is no limit. The frame (BorderStyle bsSingle: a sunken two-pixel border) is drawn by
// DessinerCadre after the text, which a descendant replaces.
//
// The edits (and the memos) hold Windows-1252 text: a character typed, pasted or dropped that it
// cannot hold is refused where it is typed (the text stays as it was) and SignalerCaracteresRefuses
// names it; no substitute ever reaches the control.
class TCustomEdit : public TWinControl {
  KZ_CLASSE(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* Owner);
  ~TCustomEdit() override;

  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& Texte) { SetCaption(Texte); }
  int32_t MaxLength() const { return FMaxLength; }
  // A text longer than the new limit is cut.
  void SetMaxLength(int32_t V);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char V);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool V) { FAutoSelect = V; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle V);
  // With AutoSize (off at creation) the edit is as high as one line of text in its font within its
  // frame: the height SetBounds is given is replaced by that one, which follows the font and the
  // border style.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  // The user changed the text since the last SetText (or SetModified).
  bool Modified() const { return FModified; }
  void SetModified(bool V) { FModified = V; }

  // The selection: its start (the cursor when nothing is selected) and length, in characters.
  int32_t SelStart();
  void SetSelStart(int32_t V);  // places the cursor, nothing selected
  int32_t SelLength();
  void SetSelLength(int32_t V);  // from SelStart
  std::string SelText();
  void SetSelText(const std::string& Texte);  // replaces the selection (not when read-only)
  void SelectAll();
  // These leave a read-only edit unchanged (copying still works).
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanUndo();
  void Undo();
  void ClearUndo();

  // Called after every change of the text, by the user or the program.
  TNotifyEvent OnChange;
  virtual void Change();

  uint32_t WMGetDlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoEnter() override;

  // -- For the GUI layer's widget.
  // Answers what the edit still has to do with a key: type Caractere (0: nothing to type), and
  // whether the key itself goes on (arrows, Delete, shortcuts).
  void ToucheEdition(const TToucheQt& Touche, bool& ToucheRestante, char& CaractereRestant);
  void TexteDepuisWidget(const std::string& Texte);
  void EntreeParSouris(bool V) { FEntreeParSouris = V; }
  void PeindreCadre(QPainter& Peintre);
  // The editing operations of the edit's widget (a line edit, or a text area for a memo).
  class TEditeur;

 protected:
  QWidget* CreerWidget() override;
  void AppliquerAuWidget() override;
  void AppliquerPolitiqueFocus() override {}
  void TextChanged() override;
  void FontChanged() override;
  void ColorChanged() override;
  // The frame around the text, on the whole window; the text lies inside LargeurCadre pixels.
  virtual void DessinerCadre(TCanvas& Canevas);
  virtual int32_t LargeurCadre() const { return FBorderStyle == bsSingle ? 2 : 0; }
  TEditeur& Editeur();

 private:
  void AppliquerEdition();
  int32_t FMaxLength = 0;
  char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FAutoSize = false;
  bool FModified = false;
  bool FEntreeParSouris = false;
  bool FApplicationTexte = false;       // SetText is giving the widget its text
  bool FChangementUtilisateur = false;  // the text changes from the widget
  bool FToucheRestante = false;
  char FCaractereRestant = 0;
  TCanvas FCanevasCadre;
};

// The box that names characters refused by an edit ("U+0414, U+0436"), shown once the current event is
// over (one at a time: refusals meanwhile are said by the box already coming).
void SignalerCaracteresRefuses(const std::u32string& Caracteres);

class TEdit : public TCustomEdit {
  KZ_CLASSE(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* Owner) : TCustomEdit(Owner) {}
};

// A text of several lines over Qt's text area, with the edit's keys, selection and clipboard. Its
// text keeps the platform's line breaks (CR LF); positions and lengths count them as two characters.
// It shows no scroll bar of its own: a descendant drives its own from LineCount, FirstVisibleLine and
// Defilement. Lines are counted as laid out (wrapped lines count as many). With WantReturns, Enter
// breaks the line instead of reaching the form; without, it is never typed. Tab and Escape are never
// typed. MaxLength and PasswordChar have no effect.
class TCustomMemo : public TCustomEdit {
  KZ_CLASSE(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* Owner);

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool V) { FWantReturns = V; }

  // The lines as laid out in the current width, at least 1.
  int32_t LineCount();
  // The line at the top of the window.
  int32_t FirstVisibleLine();
  // Puts line Ligne at the top, as far as the text allows (the platform's thumb-position scroll).
  void SetFirstVisibleLine(int32_t Ligne);
  // Scrolls by Lignes lines, down when positive.
  void LineScroll(int32_t Lignes);

  // Enter and Escape too with WantReturns; Tab and Escape still go to the form as dialog keys.
  uint32_t WMGetDlgCode() const override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 protected:
  QWidget* CreerWidget() override;
  // The first visible line or the number of lines changed (the platform's vertical scroll
  // notification).
  virtual void Defilement() {}

 private:
  class TZoneTexte;
  friend class TZoneTexte;
  TZoneTexte* Zone();
  bool FWordWrap = true;
  bool FWantReturns = true;
};

class TMemo : public TCustomMemo {
  KZ_CLASSE(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* Owner) : TCustomMemo(Owner) {}
};

// The base of group boxes: a window that holds controls. It draws nothing of its own: the system's
// group boxes draw their frame and caption in their non-client area.
class TCustomGroupBox : public TCustomControl {
  KZ_CLASSE(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* Owner);
};

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// What the user did to a scroll bar: an arrow, the track beside the thumb, the thumb being dragged
// (scTrack) or dropped (scPosition), the ends; scEndScroll closes each action.
enum TScrollCode : uint8_t {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos)>;

// The platform's scroll messages (sent with Perform): the code in the low word of WParam (the
// TScrollCode values as SB_ codes), the position in its high word.
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint16_t SB_LINEUP = 0;
constexpr uint16_t SB_LINEDOWN = 1;
constexpr uint16_t SB_PAGEUP = 2;
constexpr uint16_t SB_PAGEDOWN = 3;
constexpr uint16_t SB_THUMBPOSITION = 4;
constexpr uint16_t SB_THUMBTRACK = 5;
constexpr uint16_t SB_TOP = 6;
constexpr uint16_t SB_BOTTOM = 7;
constexpr uint16_t SB_ENDSCROLL = 8;
constexpr uintptr_t MakeWParamScroll(uint16_t Code, uint16_t Position) {
  return static_cast<uintptr_t>(Code) | (static_cast<uintptr_t>(Position) << 16);
}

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
  // The user acted on the bar: called once the bar has moved, with the code and the position it
  // reached; a position changed by the handler is applied.
  TScrollEvent OnScroll;

 protected:
  QWidget* CreerWidget() override;
  void AppliquerAuWidget() override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int32_t& ScrollPos);

 private:
  void PositionDepuisWidget(int32_t Valeur);
  void ActionDepuisWidget(TScrollCode Code, int32_t Position);
  TScrollBarKind FGenre = sbHorizontal;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FGrandPas = 1;
  int32_t FPetitPas = 1;
  bool FDepuisWidget = false;
};

}  // namespace kz
