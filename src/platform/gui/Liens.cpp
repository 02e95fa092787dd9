#include "platform/gui/Liens.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "platform/gui/PontQt.h"
#include "platform/os/ServiceMessages.h"

namespace kz {

namespace {

TOuvreurLiens& Ouvreur() {
  static TOuvreurLiens O;
  return O;
}

// The desktop's opener when this machine has one: detached (it may run as long as the browser does),
// its output and errors sent nowhere. Without it, the toolkit looks for a browser or a mail program of
// its own, and says what it did not find through its messages, which the program's log takes.
bool OuvrirAvecLeBureau(const std::string& Url) {
  const QUrl Adresse(TexteQt(Url), QUrl::StrictMode);
  const QString Ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (Ouvreur.isEmpty()) return QDesktopServices::openUrl(Adresse);
  QProcess Processus;
  Processus.setProgram(Ouvreur);
  Processus.setArguments({Adresse.toString(QUrl::FullyEncoded)});
  Processus.setStandardInputFile(QProcess::nullDevice());
  Processus.setStandardOutputFile(QProcess::nullDevice());
  Processus.setStandardErrorFile(QProcess::nullDevice());
  return Processus.startDetached();
}

}  // namespace

bool OuvrirLien(const std::string& Url) {
  // A copy: the opener may replace itself while it runs.
  if (const TOuvreurLiens O = Ouvreur()) return O(Url);
  return OuvrirAvecLeBureau(Url);
}

void DireLienNonOuvert(const std::string& Url) {
  AfficherMessage(true,
                  "Ce lien n'a pas pu être ouvert : aucun programme de ce poste ne sait l'ouvrir (navigateur web "
                  "ou messagerie). Vous pouvez l'ouvrir vous-même à cette adresse :\r\n\r\n" +
                      Url,
                  std::string(), GM_Alerte, BM_OK);
}

bool OuvrirLienOuDire(const std::string& Url) {
  if (OuvrirLien(Url)) return true;
  DireLienNonOuvert(Url);
  return false;
}

TOuvreurLiens DefinirOuvreurLiens(TOuvreurLiens Nouveau) {
  std::swap(Ouvreur(), Nouveau);
  return Nouveau;
}

}  // namespace kz
