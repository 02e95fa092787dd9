#include "platform/gui/EntreesUtilisateur.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <map>

namespace kz {

namespace {

// The one filter on the application object, made when the first observer needs it.
class TFiltreEntrees : public QObject {
 public:
  bool eventFilter(QObject* Cible, QEvent* Evenement) override;
};

struct TObservateurs {
  std::map<int32_t, TObservateurEntrees> Liste;
  int32_t Dernier = 0;
  QPointer<TFiltreEntrees> Filtre;
};

TObservateurs& Observateurs() {
  static TObservateurs O;
  return O;
}

void InstallerFiltre() {
  TObservateurs& O = Observateurs();
  if (O.Filtre || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // A child of the application object: it goes with it.
  O.Filtre = new TFiltreEntrees();
  O.Filtre->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(O.Filtre);
}

void Signaler(const TEntreeUtilisateur& Entree) {
  // A copy: an observer may add or remove observers.
  const auto Liste = Observateurs().Liste;
  for (const auto& [Numero, Observateur] : Liste)
    if (Observateurs().Liste.count(Numero)) Observateur(Entree);
}

bool TFiltreEntrees::eventFilter(QObject* Cible, QEvent* Evenement) {
  // What reaches a window of the program (the window system's own objects see it first).
  if (!Cible->isWidgetType()) return false;
  TEntreeUtilisateur Entree;
  Entree.ApplicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
  switch (Evenement->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      Entree.Genre = EU_Clavier;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* Souris = static_cast<QMouseEvent*>(Evenement);
      const QPoint P = Souris->globalPosition().toPoint();
      Entree.Position = {P.x(), P.y()};
      Entree.Genre = Evenement->type() == QEvent::MouseMove ? EU_DeplacementSouris : EU_BoutonSouris;
      break;
    }
    case QEvent::Wheel: {
      const QPoint P = static_cast<QWheelEvent*>(Evenement)->globalPosition().toPoint();
      Entree.Position = {P.x(), P.y()};
      Entree.Genre = EU_Molette;
      break;
    }
    default:
      return false;
  }
  Signaler(Entree);
  return false;
}

}  // namespace

int32_t AjouterObservateurEntrees(TObservateurEntrees Observateur) {
  TObservateurs& O = Observateurs();
  O.Liste[++O.Dernier] = std::move(Observateur);
  InstallerFiltre();
  return O.Dernier;
}

void RetirerObservateurEntrees(int32_t Numero) { Observateurs().Liste.erase(Numero); }

}  // namespace kz
