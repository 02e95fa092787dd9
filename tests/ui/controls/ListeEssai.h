#pragma once
// A grid list on a shown form, for the list's tests: five columns of 64 and five rows of 24 with
// one-pixel lines (cells every 65 x 25 pixels), no border, and the means to drive it with real mouse
// and key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/VclListe.h"

namespace kz {

template <class TListe = TZelDrawList>
class TFormeListe {
 public:
  TFormeListe() : F(Create<TForm>(Application())), L(Create<TListe>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 400, 300);
    L->SetParent(F);
    L->SetBorderStyle(bsNone);
    L->SetBounds(0, 0, 325, 125);
    F->Show();
    F->Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~TFormeListe() {
    if (F) F->Free();
  }
  TFormeListe(const TFormeListe&) = delete;
  TFormeListe& operator=(const TFormeListe&) = delete;

  // The centre of a cell, in the list's client coordinates.
  static TPoint Centre(int32_t Col, int32_t Row) { return {Col * 65 + 32, Row * 25 + 12}; }

  void Souris(QEvent::Type Type, TPoint P, Qt::MouseButton Bouton, Qt::MouseButtons Boutons,
              Qt::KeyboardModifiers M = Qt::NoModifier) {
    const QPointF Local(P.X, P.Y);
    QMouseEvent E(Type, Local, L->Widget()->mapToGlobal(Local), Bouton, Boutons, M);
    QApplication::sendEvent(L->Widget(), &E);
  }
  void Presser(TPoint P, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton) {
    Souris(QEvent::MouseButtonPress, P, B, B, M);
  }
  void Relacher(TPoint P, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton) {
    Souris(QEvent::MouseButtonRelease, P, B, Qt::NoButton, M);
  }
  void Deplacer(TPoint P, Qt::MouseButtons Boutons = Qt::LeftButton) {
    Souris(QEvent::MouseMove, P, Qt::NoButton, Boutons);
  }
  void Cliquer(int32_t Col, int32_t Row, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Presser(Centre(Col, Row), M);
    Relacher(Centre(Col, Row), M);
  }
  void DoubleCliquer(int32_t Col, int32_t Row) {
    Cliquer(Col, Row);
    Souris(QEvent::MouseButtonDblClick, Centre(Col, Row), Qt::LeftButton, Qt::LeftButton);
    Relacher(Centre(Col, Row));
  }
  void Molette(int Delta) {
    const QPointF P(100, 60);
    QWheelEvent E(P, L->Widget()->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(L->Widget(), &E);
  }
  // A key down and up, to whatever has the focus.
  static void Touche(int Cle, const QString& Texte = {}, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QWidget* W = QApplication::focusWidget();
    ASSERT_NE(W, nullptr);
    QKeyEvent Bas(QEvent::KeyPress, Cle, M, Texte);
    QApplication::sendEvent(W, &Bas);
    if (QWidget* V = QApplication::focusWidget()) {
      QKeyEvent Haut(QEvent::KeyRelease, Cle, M, Texte);
      QApplication::sendEvent(V, &Haut);
    }
  }
  std::vector<uint32_t> Selection() const {
    std::vector<uint32_t> V;
    for (int32_t I = 1; I <= L->NombreLignesSelectionnees(); ++I) V.push_back(L->LigneSelectionnee(I));
    return V;
  }

  TForm* F;
  TListe* L;
};

}  // namespace kz
