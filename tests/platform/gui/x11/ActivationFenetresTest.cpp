// A window shown without taking the activation (a drag ghost's kind) is never asked for it on a real X
// server: the toolkit says nothing (it would warn "requestActivate() called for ... which has
// Qt::WindowDoesNotAcceptFocus set"), and the window under it keeps the keyboard. A window a modal run
// disabled that is given the keyboard hands it back to the modal form, though the server refuses the
// first request. A toolkit window whose field's list of completions closed, leaving the keyboard to no
// window, is given it back.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringListModel>
#include <QtGlobal>
#include <chrono>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"

namespace kz {
namespace {

bool Active(TCustomForm* F) { return QApplication::activeWindow() == F->Widget(); }

TForm* Fiche(int X, const char* Titre) {
  auto* F = Create<TForm>(Application());
  F->SetBorderStyle(bsNone);
  F->SetBounds(X, 60, 200, 120);
  F->SetCaption(Titre);
  return F;
}

// A form that never takes the activation (a drag ghost's kind of window).
class TFicheSansActivation : public TForm {
 public:
  explicit TFicheSansActivation(TComponent* Owner) : TForm(Owner) {}
  void CreateParams(TCreateParams& Params) const override {
    TForm::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  }
};

std::vector<std::string>& Avertissements() {
  static std::vector<std::string> Liste;
  return Liste;
}

TEST(ActivationFenetres, AWindowShownWithoutActivationIsNotAskedToTakeItAndTheToolkitSaysNothing) {
  TForm* Principale = Fiche(40, "Principale");
  Principale->Show();
  ASSERT_TRUE(TournerJusqua([&] { return Active(Principale); }, 10000));
  Avertissements().clear();
  const QtMessageHandler Precedent =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Texte) {
        Avertissements().push_back(Texte.toStdString());
      });
  auto* Fantome = Create<TFicheSansActivation>(Application());
  Fantome->SetBounds(300, 300, 80, 20);
  Fantome->Show();
  TournerJusqua([&] { return Fantome->Widget()->windowHandle() && Fantome->Widget()->windowHandle()->isExposed(); },
                10000);
  qInstallMessageHandler(Precedent);
  EXPECT_TRUE(Avertissements().empty()) << Avertissements().front();
  EXPECT_TRUE(Active(Principale)) << "the window under it keeps the keyboard";
  Fantome->Free();
  Principale->Free();
}

xcb_window_t Id(TWinControl& Fenetre) { return static_cast<xcb_window_t>(Fenetre.Widget()->winId()); }

// The window that has the keyboard, asked on the test's connection.
xcb_window_t Clavier(xcb_connection_t* X) {
  auto* R = xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr);
  const xcb_window_t Id = R ? R->focus : 0;
  free(R);
  return Id;
}

// The X server's time now: a property changed on a window of the test's connection comes back stamped.
xcb_timestamp_t HeureServeur(xcb_connection_t* X, xcb_window_t Horloge) {
  const char Valeur = 0;
  xcb_change_property(X, XCB_PROP_MODE_REPLACE, Horloge, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, &Valeur);
  xcb_flush(X);
  while (xcb_generic_event_t* E = xcb_wait_for_event(X)) {
    const bool Propriete = (E->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    const xcb_timestamp_t Heure = Propriete ? reinterpret_cast<xcb_property_notify_event_t*>(E)->time : 0;
    free(E);
    if (Propriete) return Heure;
  }
  return 0;
}

// Without a window manager the toolkit asks for the keyboard with the time of the last event it has
// handled, and the X server ignores a request older than its last change of the keyboard. Here the
// keyboard goes to the disabled main window after everything the program has seen (as a click's change
// does when the program handles the focus before the press): the hand-on's first request is refused
// every time, and only the one after it, stamped with the time the first brought back, gives the modal
// box the keyboard again.
TEST(ActivationFenetres, AWindowAModalRunDisabledHandsTheKeyboardBackThoughTheFirstRequestIsRefused) {
  TForm* Principale = Fiche(40, "Principale");
  TCustomForm* Avant = Application()->MainForm();
  Application()->SetMainForm(Principale);
  Principale->Show();
  ASSERT_TRUE(TournerJusqua([&] { return Active(Principale); }, 10000));
  xcb_connection_t* X = xcb_connect(nullptr, nullptr);
  const xcb_window_t Horloge = xcb_generate_id(X);
  const uint32_t Masque[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(X, 0, Horloge, xcb_setup_roots_iterator(xcb_get_setup(X)).data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, Masque);
  xcb_connection_t* Programme = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();

  TForm* Boite = Fiche(300, "Boite");
  bool Donne = false, Rendu = false;
  Application()->Boucle().Poster([&] {
    if (TournerJusqua([&] { return Active(Boite) && Clavier(X) == Id(*Boite); }, 10000)) {
      // Once everything the program asked has reached the server, nothing the program has seen is stamped
      // later than Depart; the keyboard changes once the server's clock has gone past it.
      free(xcb_get_input_focus_reply(Programme, xcb_get_input_focus(Programme), nullptr));
      const xcb_timestamp_t Depart = HeureServeur(X, Horloge);
      const auto Fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (HeureServeur(X, Horloge) == Depart && std::chrono::steady_clock::now() < Fin) {
      }
      xcb_set_input_focus(X, XCB_INPUT_FOCUS_POINTER_ROOT, Id(*Principale), XCB_CURRENT_TIME);
      Donne = Clavier(X) == Id(*Principale);
      Rendu = TournerJusqua([&] { return Clavier(X) == Id(*Boite); }, 10000);
    }
    Boite->SetModalResult(mrOk);
  });
  Boite->ShowModal();
  EXPECT_TRUE(Donne);
  EXPECT_TRUE(Rendu) << "the keyboard stayed on the disabled main window";

  xcb_disconnect(X);
  Boite->Free();
  Principale->Free();
  Application()->SetMainForm(Avant);
}

// The list a toolkit field drops down (the file window's completions) has the keyboard, and closes:
// without a window manager the X server leaves the keyboard to no window (it reverts to the list's
// parent, the screen's root). The field's window takes it back, and is the active one: left inactive,
// its field counts as unfocused though typed in (the file window then keeps selected a folder the path
// typed went through, and opens it on Return instead of the file).
TEST(ActivationFenetres, AToolkitWindowWhoseFieldsListClosedTakesTheKeyboardBack) {
  QDialog Fenetre;
  Fenetre.setGeometry(60, 60, 300, 120);
  auto* Champ = new QLineEdit(&Fenetre);
  Champ->setGeometry(10, 10, 200, 24);
  auto* Completeur = new QCompleter(new QStringListModel({"alpha", "alpine", "beta"}, &Fenetre), &Fenetre);
  Champ->setCompleter(Completeur);
  Fenetre.show();
  Fenetre.activateWindow();
  Champ->setFocus();
  ASSERT_TRUE(TournerJusqua([&] { return QApplication::activeWindow() == &Fenetre; }, 10000));
  xcb_connection_t* X = xcb_connect(nullptr, nullptr);
  const xcb_window_t Racine = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;

  Completeur->setCompletionPrefix("al");
  Completeur->complete();
  QWidget* Liste = Completeur->popup();
  ASSERT_TRUE(TournerJusqua([&] { return Liste->windowHandle() && Liste->windowHandle()->isExposed(); }, 10000));
  const auto ListeId = static_cast<xcb_window_t>(Liste->winId());
  xcb_set_input_focus(X, XCB_INPUT_FOCUS_PARENT, ListeId, XCB_CURRENT_TIME);
  ASSERT_TRUE(TournerJusqua([&] { return Clavier(X) == ListeId; }, 10000));
  Liste->hide();
  EXPECT_TRUE(TournerJusqua(
      [&] {
        return Clavier(X) == static_cast<xcb_window_t>(Fenetre.winId()) && QApplication::activeWindow() == &Fenetre;
      },
      10000))
      << "the keyboard is on window " << Clavier(X) << " (the root: " << Racine << ")";
  EXPECT_TRUE(Champ->hasFocus());
  xcb_disconnect(X);
}

}  // namespace
}  // namespace kz
