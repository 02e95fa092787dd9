#pragma once
// The rich-text control of the platform: an HTML document over Qt's text browser, read only or
// editable, without scroll bars of its own (a descendant drives its own from the document's size and
// the scroll positions). Links are never followed by the control: a click on one is told to OnLien
// with its target, and the program decides.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"

namespace kz {

// A link clicked: its target as the document writes it.
using TLienEvent = std::function<void(TObject* Sender, const std::string& Url)>;

// What the user may do with the document besides reading it (TCustomRichEdit::OptionsEdition), bit by
// bit. Typing is ReadOnly's: the editing options count only while the control is not read only.
using TOptionsEdition = uint32_t;
constexpr TOptionsEdition oeSelectionSouris = 1u << 0;   // text selected with the mouse
constexpr TOptionsEdition oeSelectionClavier = 1u << 1;  // a caret moved and text selected with the keys
constexpr TOptionsEdition oeLiensSouris = 1u << 2;       // a link clicked is told to OnLien
constexpr TOptionsEdition oeLiensClavier = 1u << 3;      // links reached with Tab and told with Enter
constexpr TOptionsEdition oeDeposer = 1u << 4;           // editing: text dropped on the control is inserted
constexpr TOptionsEdition oeAnnuler = 1u << 5;           // editing: changes undone and redone (Ctrl+Z, Ctrl+Y)
constexpr TOptionsEdition oeTabulations = 1u << 6;       // editing: Tab types a tab rather than moving the focus
// At creation: select with the mouse, follow links with the mouse and the keys; once editable, drop and
// undo.
constexpr TOptionsEdition OptionsEditionDefaut =
    oeSelectionSouris | oeLiensSouris | oeLiensClavier | oeDeposer | oeAnnuler;

class TCustomRichEdit : public TWinControl {
  KZ_CLASSE(TCustomRichEdit, TWinControl)
 public:
  explicit TCustomRichEdit(TComponent* Owner);
  ~TCustomRichEdit() override;

  // The document as HTML (Windows-1252). Setting it scrolls back to the top-left corner.
  std::string Html();
  void SetHtml(const std::string& Html);
  // The document's text without markup.
  std::string Texte();
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  TOptionsEdition OptionsEdition() const { return FOptions; }
  void SetOptionsEdition(TOptionsEdition V);
  // The cursor over the document's objects (its pictures and links); crDefault leaves the control's
  // own (an arrow, a pointing hand over a link that can be clicked, the I-beam over editable text).
  TCursor CurseurObjets() const { return FCurseurObjets; }
  void SetCurseurObjets(TCursor V);

  // The document laid out in the control's width, in pixels.
  int32_t HauteurDocument();
  int32_t LargeurDocument();
  // The scroll positions, in pixels from the document's top-left corner (kept within the document).
  int32_t PositionHorizontale();
  int32_t PositionVerticale();
  void SetPositions(int32_t X, int32_t Y);

  TLienEvent OnLien;
  // The scroll positions or the document's size changed.
  TNotifyEvent OnDefilement;

 protected:
  QWidget* CreerWidget() override;
  void AppliquerAuWidget() override;
  void AppliquerPolitiqueFocus() override {}
  void FontChanged() override;
  void ColorChanged() override;

 private:
  class TNavigateur;
  friend class TNavigateur;
  TNavigateur* Navigateur();
  std::string FHtml;  // until the widget exists
  bool FReadOnly = true;
  TOptionsEdition FOptions = OptionsEditionDefaut;
  TCursor FCurseurObjets = crDefault;
};

class TRichEdit : public TCustomRichEdit {
  KZ_CLASSE(TRichEdit, TCustomRichEdit)
 public:
  explicit TRichEdit(TComponent* Owner) : TCustomRichEdit(Owner) {}
};

// Whether a link may be opened: http, https and mailto only (scheme case ignored), with something after
// the scheme.
bool LienOuvrable(const std::string& Url);
// Opens a link with the desktop's opener when LienOuvrable; anything else is refused. Answers whether
// it was handed over.
bool OuvrirUrl(const std::string& Url);
// The opener OuvrirUrl hands allowed links to (the desktop's by default); answers the one it replaces
// (for TInstallation).
using TOuvreurUrl = std::function<bool(const std::string& Url)>;
TOuvreurUrl DefinirOuvreurUrl(TOuvreurUrl Ouvreur);

}  // namespace kz
