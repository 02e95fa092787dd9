/*
 * Keeps one receiver for the whole process and hands it each trace line; the toolkit's messages
 * become such lines, brought to the main thread unless fatal.
 */
#include "platform/gui/TraceBureau.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>
#include <utility>

#include "platform/gui/PontQt.h"
#include "platform/os/JournalMessages.h"

namespace kz {

namespace {

TRecepteurTraceBureau& Recepteur() {
  static TRecepteurTraceBureau R;
  return R;
}

void TracerMessageBoiteAOutils(QtMsgType Genre, const QMessageLogContext&, const QString& Texte) {
  const std::string Ligne = "Boîte à outils : " + TexteDepuisQt(Texte);
  // Handled at once on the calling thread: Qt ends the process when the handler returns, so a
  // posted line would be lost.
  if (Genre == QtFatalMsg) {
    Journaliser(NJ_Erreur, Ligne);
    TracerBureau(Ligne);
    return;
  }
  QCoreApplication* Instance = QCoreApplication::instance();
  if (!Instance || QThread::currentThread() == Instance->thread())
    TracerBureau(Ligne);
  else
    QMetaObject::invokeMethod(
        Instance, [Ligne] { TracerBureau(Ligne); }, Qt::QueuedConnection);
}

}  // namespace

TRecepteurTraceBureau DefinirTraceBureau(TRecepteurTraceBureau Nouveau) {
  // After the swap, Nouveau holds the former receiver.
  std::swap(Recepteur(), Nouveau);
  return Nouveau;
}

void TracerBureau(const std::string& Ligne) {
  // A copy: the receiver may replace itself while it runs.
  if (const TRecepteurTraceBureau R = Recepteur()) R(Ligne);
}

void TracerMessagesBoiteAOutils() { qInstallMessageHandler(&TracerMessageBoiteAOutils); }

}  // namespace kz
