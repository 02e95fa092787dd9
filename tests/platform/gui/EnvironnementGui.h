#pragma once
// For the GUI test programs: one application for the whole run, on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise; with QT_QPA_PLATFORM=xcb the program first starts an X server of its
// own (ServeurXvfb.h). An exception that reaches a dispatch point fails the test running. Including
// this header registers it, once per program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/gui/ServeurXvfb.h"
#include "platform/gui/StdCtrls.h"
#include "platform/net/BoucleEvenements.h"

namespace kz {

class TEnvironnementGui : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::string(std::getenv("QT_QPA_PLATFORM")) == "xcb") FServeurX = std::make_unique<TServeurXvfb>();
    FApplication = new TApplication();
    FApplication->OnException = [](TObject*, const Exception& E) {
      ADD_FAILURE() << "Exception à un point de distribution : " << E.ClassName() << " : " << E.Message();
    };
  }
  void TearDown() override {
    FApplication->Free();
    FApplication = nullptr;
    FServeurX.reset();
  }

 private:
  std::unique_ptr<TServeurXvfb> FServeurX;
  TApplication* FApplication = nullptr;
};

inline ::testing::Environment* const EnvironnementGuiProgramme =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementGui);

// Turns the loop until Condition holds, at most Millisecondes; answers whether it holds.
inline bool TournerJusqua(const std::function<bool()>& Condition, int Millisecondes) {
  QElapsedTimer Chrono;
  Chrono.start();
  while (!Condition() && Chrono.elapsed() < Millisecondes) {
    bool Fin = false;
    Application()->Boucle().DemarrerMinuterie(10, false, [&] { Fin = true; });
    Application()->Boucle().ExecuterJusqua([&] { return Fin; });
  }
  return Condition();
}

// A key pressed and released in the widget that has the focus, typing Texte.
inline void TaperTouche(int Cle, const QString& Texte = {}, Qt::KeyboardModifiers Modificateurs = Qt::NoModifier) {
  QKeyEvent Bas(QEvent::KeyPress, Cle, Modificateurs, Texte);
  QApplication::sendEvent(QApplication::focusWidget(), &Bas);
  QKeyEvent Haut(QEvent::KeyRelease, Cle, Modificateurs, Texte);
  QApplication::sendEvent(QApplication::focusWidget(), &Haut);
}

// A form to run modally, 200 by 80, whose active control is a text field (given in Champ).
inline TForm* FicheAChamp(TEdit*& Champ) {
  TForm* Fiche = Create<TForm>(Application());
  Fiche->SetBounds(0, 0, 200, 80);
  Champ = Create<TEdit>(Fiche);
  Champ->SetParent(Fiche);
  Champ->SetBounds(10, 10, 120, 20);
  Fiche->SetActiveControl(Champ);
  return Fiche;
}

// The window as it paints itself now.
inline QImage Capturer(TWinControl& Fenetre) { return Fenetre.Widget()->grab().toImage(); }

// What the screen shows of a window once it is on it (a real display: its shape and what lies
// under it show). Waits until the window is exposed and, where the display gives it the keyboard,
// active (a default button looks so only then), at most two seconds; then until two captures in a row
// are the same: the paints that activation and the first show bring reach the screen in their own
// time on a busy machine.
inline QImage CapturerEcran(TWinControl& Fenetre) {
  QWidget* W = Fenetre.Widget();
  TournerJusqua([&] { return W->windowHandle() && W->windowHandle()->isExposed() && W->isActiveWindow(); }, 2000);
  const auto Saisir = [&] {
    Application()->ProcessMessages();
    const QRect G = W->frameGeometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, G.x(), G.y(), G.width(), G.height()).toImage();
  };
  QImage Image = Saisir();
  for (int Essai = 0; Essai < 100; ++Essai) {
    QImage Suivante = Saisir();
    if (Suivante == Image) break;
    Image = std::move(Suivante);
  }
  return Image;
}

// The colour of a pixel of a capture, as a TColor.
inline TColor PixelCapture(const QImage& Image, int X, int Y) { return CouleurDepuisQt(Image.pixel(X, Y)); }

// How many pixels of a capture have that colour.
inline int32_t PixelsDeCouleur(const QImage& Image, TColor Couleur) {
  int32_t N = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) N += PixelCapture(Image, X, Y) == Couleur;
  return N;
}

}  // namespace kz
