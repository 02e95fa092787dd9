#pragma once
// For the screens' tests: the mouse over a cell of a grid list, as Qt events sent to its widget.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "ui/controls/VclListe.h"

namespace kz::essai_ecrans {

// The centre of a cell (grid column and row), in the list's coordinates.
inline QPointF CentreCellule(TZelStringList* L, int32_t Col, int32_t Row) {
  const TRect R = L->RectangleCellule(Col, Row);
  return QPointF((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

inline void SourisCellule(TZelStringList* L, QEvent::Type Type, int32_t Col, int32_t Row, Qt::MouseButton Bouton,
                          Qt::MouseButtons Boutons) {
  const QPointF P = CentreCellule(L, Col, Row);
  QMouseEvent Evenement(Type, P, L->Widget()->mapToGlobal(P), Bouton, Boutons, Qt::NoModifier);
  QApplication::sendEvent(L->Widget(), &Evenement);
}

// A double click on a cell, as the mouse gives it: press, release, double click, release.
inline void DoubleCliquerCellule(TZelStringList* L, int32_t Col, int32_t Row) {
  for (const QEvent::Type Type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    SourisCellule(L, Type, Col, Row, Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
}

// Whether a right press on a title cell shows the column's title hint (the release ends it).
inline bool BulleTitreSous(TZelStringList* L, int32_t Col, int32_t Row = 0) {
  SourisCellule(L, QEvent::MouseButtonPress, Col, Row, Qt::RightButton, Qt::RightButton);
  const bool Vue = L->BulleTitreAffichee();
  SourisCellule(L, QEvent::MouseButtonRelease, Col, Row, Qt::RightButton, Qt::NoButton);
  EXPECT_FALSE(L->BulleTitreAffichee());
  return Vue;
}

}  // namespace kz::essai_ecrans
