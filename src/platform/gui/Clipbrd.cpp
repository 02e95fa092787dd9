/*
 * Gives the program one shared text clipboard on top of Qt's, converting each string between the
 * program's encoding and Qt's; every access goes through a helper that throws when there is no
 * application.
 */
#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/PontQt.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TClipboard)

namespace {

QClipboard& PressePapiers() {
  QClipboard* C = QGuiApplication::clipboard();
  if (!C) throw EInvalidOperation("Aucun presse-papiers sans application");
  return *C;
}

}  // namespace

std::string TClipboard::AsText() const { return TexteDepuisQt(PressePapiers().text()); }

void TClipboard::SetAsText(const std::string& Texte) { PressePapiers().setText(TexteQt(Texte)); }

bool TClipboard::HasFormat(uint16_t Format) const {
  // Qt may hand back no data at all, so D is tested before it is asked for text.
  const QMimeData* D = PressePapiers().mimeData();
  return Format == CF_TEXT && D && D->hasText();
}

void TClipboard::Clear() { PressePapiers().clear(); }

TClipboard* Clipboard() {
  static TClipboard Instance;
  return &Instance;
}

}  // namespace kz
