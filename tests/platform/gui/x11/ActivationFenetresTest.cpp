// A window shown without taking the activation (a drag ghost's kind) is never asked for it on a real X
// server: the toolkit says nothing (it would warn "requestActivate() called for ... which has
// Qt::WindowDoesNotAcceptFocus set"), and the window under it keeps the keyboard.
#include <gtest/gtest.h>

#include <QtGlobal>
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

}  // namespace
}  // namespace kz
