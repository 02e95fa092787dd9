#pragma once
// For the GUI test programs: one application for the whole run, on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. An exception that reaches a dispatch point fails the test running.
// Including this header registers it, once per program.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"

namespace kz {

class TEnvironnementGui : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApplication = new TApplication();
    FApplication->OnException = [](TObject*, const Exception& E) {
      ADD_FAILURE() << "Exception à un point de distribution : " << E.ClassName() << " : " << E.Message();
    };
  }
  void TearDown() override {
    FApplication->Free();
    FApplication = nullptr;
  }

 private:
  TApplication* FApplication = nullptr;
};

inline ::testing::Environment* const EnvironnementGuiProgramme =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementGui);

// The window as it paints itself now.
inline QImage Capturer(TWinControl& Fenetre) { return Fenetre.Widget()->grab().toImage(); }

// The colour of a pixel of a capture, as a TColor.
inline TColor PixelCapture(const QImage& Image, int X, int Y) { return CouleurDepuisQt(Image.pixel(X, Y)); }

}  // namespace kz
