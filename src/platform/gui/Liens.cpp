#include "platform/gui/Liens.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

#include "platform/gui/PontQt.h"

namespace kz {

namespace {

TOuvreurLiens& Ouvreur() {
  static TOuvreurLiens O;
  return O;
}

}  // namespace

bool OuvrirLien(const std::string& Url) {
  // A copy: the opener may replace itself while it runs.
  if (const TOuvreurLiens O = Ouvreur()) return O(Url);
  return QDesktopServices::openUrl(QUrl(TexteQt(Url), QUrl::StrictMode));
}

TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Nouveau) {
  std::swap(Ouvreur(), Nouveau);
  return Nouveau;
}

}  // namespace kz
