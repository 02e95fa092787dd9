#pragma once
// For the tests of popup menus: Popup runs a nested loop until the menu closes, so what the test does
// to the open menu is posted before it calls Popup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <functional>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

// Runs Action on the open menu, once it is shown.
inline void PendantLeMenu(std::function<void(QMenu&)> Action) {
  Application()->Boucle().Poster([Action = std::move(Action)] {
    auto* M = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(M, nullptr);
    Action(*M);
  });
}

// A key pressed in the open menu.
inline void ToucheMenu(QWidget& Menu, int Cle) {
  QKeyEvent E(QEvent::KeyPress, Cle, Qt::NoModifier);
  QApplication::sendEvent(&Menu, &E);
}

// A menu's items as "caption+" (enabled) or "caption-" (disabled), separators as "|", each followed
// by a blank.
inline std::string EtatsItems(TMenuItem& Racine) {
  std::string S;
  for (int32_t I = 0; I < Racine.Count(); ++I) {
    TMenuItem* Item = Racine.Items(I);
    S += Item->IsLine() ? "|" : Item->Caption() + (Item->Enabled() ? "+" : "-");
    S += " ";
  }
  return S;
}

}  // namespace kz
