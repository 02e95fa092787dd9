// Window shapes on a real X server (the program starts its own Xvfb): a shaped frameless window shows
// the screen behind its cut corners, compared with its reference picture.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImagesReference.h"
#include "platform/gui/Regions.h"

namespace kz {
namespace {

TEST(FormesFenetres, ARoundedWindowShowsTheScreenBehindItsCorners) {
  TForm* F = Create<TForm>(Application());
  F->SetBorderStyle(bsNone);
  F->SetBounds(100, 100, 60, 40);
  F->SetColor(clWhite);
  SetWindowRgn(F, CreateRoundRectRgn(0, 0, 61, 41, 21, 21), true);
  F->Show();
  const QImage Image = CapturerEcran(*F);
  ASSERT_EQ(Image.width(), 60);
  EXPECT_EQ(PixelCapture(Image, 0, 0), clBlack);  // the root window, black
  EXPECT_EQ(PixelCapture(Image, 30, 20), clWhite);
  EXPECT_TRUE(ConformeAReference(Image, "tests/platform/gui/references/fenetre-arrondie.png"));
  F->Free();
}

}  // namespace
}  // namespace kz
