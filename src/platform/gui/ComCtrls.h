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
