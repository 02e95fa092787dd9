// A press on a skinned button once a modal box has closed, as a real X server without a window manager
// delivers it (the program starts its own Xvfb; the press goes through the server's test extension).
// The box had the keyboard; once it is gone nobody gives it back, so the form under the pointer is not
// the active window when the press comes, as when a window manager activates a window only after the
// press it was clicked with.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

#include "platform/gui/EnvironnementGui.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

// A left click at a point of the screen, as the mouse gives it: the pointer moved there, pressed,
// released.
void CliquerEcran(TPoint P) {
  xcb_connection_t* X = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(X));
  const xcb_window_t Racine = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
  xcb_test_fake_input(X, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Racine, static_cast<int16_t>(P.X),
                      static_cast<int16_t>(P.Y), 0);
  xcb_test_fake_input(X, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(X, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));  // the server has taken them
  xcb_disconnect(X);
}

TEST(ClicApresBoite, TheFirstPressOnAFocusableSkinnedButtonAfterAModalBoxClicksIt) {
  auto* F = Create<TForm>(Application());
  F->SetBounds(60, 60, 300, 160);
  auto* Autre = Create<TVMbsSkinButton>(F);
  Autre->SetParent(F);
  Autre->SetBounds(10, 10, 120, 30);
  Autre->SetCaption("Autre");
  auto* Bouton = Create<TVMbsSkinButton>(F);
  Bouton->SetParent(F);
  Bouton->SetBounds(10, 80, 120, 30);
  Bouton->SetCaption("Démarrer");
  int Clics = 0;
  Bouton->OnClick = [&](TObject*) { ++Clics; };
  F->Show();
  ASSERT_TRUE(TournerJusqua([&] { return QApplication::activeWindow() == F->Widget(); }, 10000));
  Autre->SetFocus();
  ASSERT_FALSE(Bouton->Focused());

  // A modal box over it, answered once it has the keyboard, as a user answers with Enter (cancelled
  // when it never gets it).
  auto* Boite = Create<TForm>(Application());
  Boite->SetBounds(500, 400, 200, 100);
  int Essais = 1000;
  std::function<void()> Repondre = [&] {
    if (QApplication::activeWindow() == Boite->Widget())
      Boite->SetModalResult(mrOk);
    else if (--Essais == 0)
      Boite->SetModalResult(mrCancel);
    else
      Application()->Boucle().DemarrerMinuterie(10, false, Repondre);
  };
  Application()->Boucle().Poster(Repondre);
  EXPECT_EQ(Boite->ShowModal(), mrOk);
  Boite->Free();

  // The first press on the button, before anything gives the form its activation back, clicks it.
  CliquerEcran(Bouton->ClientToScreen({60, 15}));
  EXPECT_TRUE(TournerJusqua([&] { return Clics > 0; }, 10000)) << "the press was dropped";
  TournerJusqua([] { return false; }, 200);
  EXPECT_EQ(Clics, 1);
  EXPECT_TRUE(Bouton->Focused()) << "the button took the focus with the press";
  F->Free();
}

}  // namespace
}  // namespace kz
