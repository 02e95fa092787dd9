// The skinned scroll bar: its geometry as a table, a real bar driven by the mouse (arrows, track,
// thumb), the disabled track from the skin, the vertical kind, and a reference picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/FormeSkinneeEssai.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {
namespace {

TEST(GeometrieAscenseur, ArrowsTrackAndThumb) {
  struct TCas {
    int32_t L, H;
    bool Vertical;
    int32_t Min, Max, Position, Page;
    TGeometrieAscenseur Attendu;
  };
  const TCas Cas[] = {
      // 134 x 17, 0..100 at 0 without page: arrows 17, track 100, thumb 17 at the start.
      {134,
       17,
       false,
       0,
       100,
       0,
       0,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(17, 0, 34, 17)}},
      // At 50: the thumb halfway along the free 83 pixels (41).
      {134,
       17,
       false,
       0,
       100,
       50,
       0,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(58, 0, 75, 17)}},
      // At the end.
      {134,
       17,
       false,
       0,
       100,
       100,
       0,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(100, 0, 117, 17)}},
      // A page of 20 over 0..99: a thumb of a fifth of the track; at 80 it touches the end.
      {134,
       17,
       false,
       0,
       99,
       80,
       20,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(97, 0, 117, 17)}},
      // Vertical: the same along Y.
      {17,
       134,
       true,
       0,
       100,
       50,
       0,
       {Rect(0, 0, 17, 17), Rect(0, 117, 17, 134), Rect(0, 17, 17, 117), Rect(0, 58, 17, 75)}},
      // An empty range has no thumb; a bar too short has arrows of half its length and no thumb.
      {134, 17, false, 5, 5, 5, 0, {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), {}}},
      {20, 17, false, 0, 100, 0, 0, {Rect(0, 0, 10, 17), Rect(10, 0, 20, 17), Rect(10, 0, 10, 17), {}}},
      // A big page never makes the thumb longer than the track, nor shorter than 8.
      {134,
       17,
       false,
       0,
       10,
       0,
       500,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(17, 0, 117, 17)}},
      {134,
       17,
       false,
       0,
       100000,
       0,
       1,
       {Rect(0, 0, 17, 17), Rect(117, 0, 134, 17), Rect(17, 0, 117, 17), Rect(17, 0, 25, 17)}},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(GeometrieAscenseur(C.L, C.H, C.Vertical, C.Min, C.Max, C.Position, C.Page), C.Attendu)
        << C.L << "x" << C.H << " " << C.Min << ".." << C.Max << " @" << C.Position << " page " << C.Page;
}

class TAscenseur : public TFormeSkinnee {
 protected:
  TAscenseur() : TFormeSkinnee(200, 150, 150) {
    A = Create<TVMbsSkinScrollBar>(F);
    A->SetParent(P);
    A->SetBounds(10, 10, 134, 17);
    A->OnChange = [this](TObject*) { ++Changements; };
  }
  void Souris(QEvent::Type Genre, int X, int Y, bool Bouton = true) {
    QWidget* W = A->Widget();
    QMouseEvent E(
        Genre, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), Bouton ? Qt::LeftButton : Qt::NoButton,
        Genre == QEvent::MouseButtonPress || (Genre == QEvent::MouseMove && Bouton) ? Qt::LeftButton : Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  void Cliquer(int X, int Y) {
    Souris(QEvent::MouseButtonPress, X, Y);
    Souris(QEvent::MouseButtonRelease, X, Y);
  }
  TVMbsSkinScrollBar* A;
  int Changements = 0;
};

TEST_F(TAscenseur, ArrowsTrackAndThumbMoveTheValue) {
  A->SetSmallChange(2);
  A->SetLargeChange(25);
  Montrer();
  EXPECT_EQ(A->SkinData(), Skin.get());
  Cliquer(120, 8);  // the right arrow
  EXPECT_EQ(A->Value(), 2);
  Cliquer(5, 8);  // the left arrow, twice: never below the minimum
  Cliquer(5, 8);
  EXPECT_EQ(A->Value(), 0);
  Cliquer(100, 8);  // the track right of the thumb
  EXPECT_EQ(A->Value(), 25);
  Cliquer(20, 8);  // left of it
  EXPECT_EQ(A->Value(), 0);
  EXPECT_EQ(Changements, 4);
  // Each click is told after the value moved, before the press: the arrow raising the value is "up".
  std::vector<std::string> Clics;
  const auto Noter = [&](const char* Nom) {
    return [&Clics, Nom, this](TObject* Sender) {
      Clics.push_back(Sender == A ? Nom + std::string(" ") + std::to_string(A->Value()) : "?");
    };
  };
  A->OnUpButtonClick = Noter("haut");
  A->OnDownButtonClick = Noter("bas");
  A->OnPageUp = Noter("page avant");
  A->OnPageDown = Noter("page apres");
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Clics.push_back("appui"); };
  Cliquer(120, 8);
  Cliquer(100, 8);
  Cliquer(20, 8);
  Cliquer(5, 8);
  Souris(QEvent::MouseButtonPress, 21, 8);  // the thumb: no click told
  Souris(QEvent::MouseButtonRelease, 21, 8);
  EXPECT_EQ(Clics, (std::vector<std::string>{"haut 2", "appui", "page apres 27", "appui", "page avant 2", "appui",
                                             "bas 0", "appui", "appui"}));
  A->OnMouseDown = nullptr;
  // The thumb taken at its middle (25) and dragged 41 pixels: halfway.
  Souris(QEvent::MouseButtonPress, 25, 8);
  Souris(QEvent::MouseMove, 66, 8);
  EXPECT_EQ(A->Value(), 49);
  Souris(QEvent::MouseMove, 500, 8);
  EXPECT_EQ(A->Value(), 100);
  Souris(QEvent::MouseButtonRelease, 500, 8);
  Souris(QEvent::MouseMove, 25, 8, false);
  EXPECT_EQ(A->Value(), 100);
  // Disabled: nothing moves.
  A->SetEnabled(false);
  Cliquer(5, 8);
  EXPECT_EQ(A->Value(), 100);
}

TEST_F(TAscenseur, DisabledTheTrackComesFromTheDisabledTrackOfTheSkin) {
  const TElementSkin* E = Skin->Element(Skin->IndexElement("hscrollbar"));
  ASSERT_TRUE(E);
  EXPECT_EQ(A->ZonePisteInactive(), E->Rectangle("PisteInactive"));
  TBitmap* Image = Skin->ImageElement(E->Image);
  auto Pixel = [&](const char* Slot) {
    const TRect R = E->Rectangle(Slot);
    const uint32_t V = Image->ScanLine(R.Top + 8)[R.Left + 10];
    return static_cast<TColor>(((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF));
  };
  ASSERT_NE(Pixel("Piste"), Pixel("PisteInactive"));
  A->SetValue(100);
  Montrer();
  EXPECT_EQ(PixelCapture(Capturer(*A), 40, 8), Pixel("Piste"));
  A->SetEnabled(false);
  EXPECT_EQ(PixelCapture(Capturer(*A), 40, 8), Pixel("PisteInactive"));
  // Without element the platform's track again.
  A->VMSkinInformations()->ResetSkinData(false);
  EXPECT_TRUE(A->ZonePisteInactive().Vide());
}

TEST_F(TAscenseur, TheVerticalKindAndAReferencePicture) {
  auto* V = Create<TVMbsSkinScrollBar>(F);
  V->SetParent(P);
  V->SetBounds(170, 10, 134, 17);
  V->SetKind(sbVertical);
  EXPECT_EQ(V->BoundsRect(), Bounds(170, 10, 17, 134));
  EXPECT_EQ(V->IndexElement(), Skin->IndexElement("vscrollbar"));
  V->SetMaxValue(99);
  V->SetPageSize(20);
  V->SetValue(40);
  A->SetValue(30);
  auto* Inactif = Create<TVMbsSkinScrollBar>(F);
  Inactif->SetParent(P);
  Inactif->SetBounds(10, 40, 134, 17);
  Inactif->SetEnabled(false);
  auto* Sans = Create<TVMbsSkinScrollBar>(F);
  Sans->SetParent(F);
  Sans->SetBounds(10, 120, 134, 17);
  Sans->SetValue(60);
  Montrer();
  // The hot arrow of the first bar.
  Souris(QEvent::MouseMove, 125, 8, false);
  QApplication::processEvents();
  EXPECT_TRUE(ConformeAReference(Capturer(*F), "tests/ui/skin/references/ascenseurs-skin.png",
                                 TTolerance::TexteLisse(200, 150)));
}

}  // namespace
}  // namespace kz
