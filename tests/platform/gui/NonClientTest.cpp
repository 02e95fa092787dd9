// The non-client area drawn inside the widget: the client area a window keeps inside its borders and
// bands, the children placed in it, the painting of both parts, the mouse sent to the client or to the
// non-client handlers by the hit-test, and frameless windows moved and resized by hand when no window
// manager takes the move (Qt's offscreen platform has none).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImagesReference.h"

namespace kz {
namespace {

TEST(NonClient, RectangleGlisseMovesOrPullsTheEdgesTheCodeNames) {
  const TRect D = Rect(100, 100, 200, 150);  // 100 x 50
  const TSize Min{30, 20};
  struct TCas {
    int32_t Code;
    TPoint Decalage;
    TRect Attendu;
  } const Cas[] = {
      {HTCAPTION, {7, -3}, Rect(107, 97, 207, 147)},
      {HTRIGHT, {10, 99}, Rect(100, 100, 210, 150)},
      {HTLEFT, {-10, 5}, Rect(90, 100, 200, 150)},
      {HTTOP, {5, 8}, Rect(100, 108, 200, 150)},
      {HTBOTTOM, {5, -8}, Rect(100, 100, 200, 142)},
      {HTTOPLEFT, {4, 6}, Rect(104, 106, 200, 150)},
      {HTTOPRIGHT, {4, 6}, Rect(100, 106, 204, 150)},
      {HTBOTTOMLEFT, {4, 6}, Rect(104, 100, 200, 156)},
      {HTBOTTOMRIGHT, {4, 6}, Rect(100, 100, 204, 156)},
      // The minimum holds the edge; the opposite one stays.
      {HTLEFT, {90, 0}, Rect(170, 100, 200, 150)},
      {HTRIGHT, {-90, 0}, Rect(100, 100, 130, 150)},
      {HTTOP, {0, 45}, Rect(100, 130, 200, 150)},
      {HTBOTTOMRIGHT, {-95, -45}, Rect(100, 100, 130, 120)},
      // Neither a move nor an edge.
      {HTCLIENT, {5, 5}, D},
      {HTBORDER, {5, 5}, D},
  };
  for (const TCas& C : Cas) EXPECT_EQ(RectangleGlisse(D, C.Code, C.Decalage, Min), C.Attendu) << "code " << C.Code;
}

// A window with a band above its client area and BorderWidth around both, recording what the
// non-client handlers receive. Its band is the caption (it drags the window) but for a "button" at
// its right end; the 6 pixels along the right edge resize it.
class TFenetreBandeau : public TCustomControl {
  KZ_CLASSE(TFenetreBandeau, TCustomControl)
 public:
  explicit TFenetreBandeau(TComponent* Owner) : TCustomControl(Owner) {
    SetColor(clWhite);
    SetBorderWidth(3);
  }
  static constexpr int32_t Bandeau = 20;
  void WMNCCalcSize(TRect& Zone) const override {
    TCustomControl::WMNCCalcSize(Zone);
    Zone.Top += Bandeau;
  }
  void WMNCPaint(TCanvas& C) override {
    C.Brush()->SetColor(clNavy);
    C.FillRect(Rect(0, 0, Width(), Height()));
    C.Brush()->SetColor(clYellow);
    C.FillRect(Rect(0, 0, Width(), Bandeau + BorderWidth()));
  }
  int32_t WMNCHitTest(TPoint P) override {
    if (P.X >= ClientWidth() + BorderWidth() - 6) return HTRIGHT;
    if (P.Y < 0 && P.Y >= -Bandeau) return P.X >= ClientWidth() - 10 ? HTBORDER : HTCAPTION;
    return TCustomControl::WMNCHitTest(P);
  }
  void WMNCLButtonDown(int32_t Code, TPoint P) override {
    Tracer("nc-bas", Code, P);
    TCustomControl::WMNCLButtonDown(Code, P);
  }
  void WMNCLButtonUp(int32_t Code, TPoint P) override { Tracer("nc-haut", Code, P); }
  void WMNCMouseMove(int32_t Code, TPoint P) override { Tracer("nc-deplace", Code, P); }
  void WMNCMouseLeave() override { Traces.push_back("nc-sort"); }
  void MouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Tracer("bas", HTCLIENT, {X, Y}); }
  void MouseMove(TShiftState, int32_t X, int32_t Y) override { Tracer("deplace", HTCLIENT, {X, Y}); }
  void MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Tracer("haut", HTCLIENT, {X, Y}); }
  void Paint() override {
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(Rect(0, 0, 4, 4));
  }
  void Tracer(const char* Quoi, int32_t Code, TPoint P) {
    Traces.push_back(std::string(Quoi) + " " + std::to_string(Code) + " " + std::to_string(P.X) + "," +
                     std::to_string(P.Y));
  }
  std::vector<std::string> Traces;
};
KZ_IMPLEMENTER_CLASSE(TFenetreBandeau)

class TCarreNC : public TGraphicControl {
  KZ_CLASSE(TCarreNC, TGraphicControl)
 public:
  explicit TCarreNC(TComponent* Owner) : TGraphicControl(Owner) {}
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};
KZ_IMPLEMENTER_CLASSE(TCarreNC)

class TNonClient : public ::testing::Test {
 protected:
  TNonClient() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 200, 120);
    B = Create<TFenetreBandeau>(F);
    B->SetParent(F);
    B->SetBounds(10, 5, 100, 80);
  }
  ~TNonClient() override { F->Free(); }

  // X, Y in the widget's coordinates (the whole window).
  static void Souris(TWinControl* C, QEvent::Type Type, int X, int Y, Qt::MouseButtons Boutons = Qt::LeftButton) {
    QWidget* W = C->Widget();
    QMouseEvent E(Type, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  TForm* F;
  TFenetreBandeau* B;
};

TEST_F(TNonClient, TheClientAreaLiesInsideTheBandAndBorders) {
  EXPECT_EQ(B->ZoneClient(), Rect(3, 23, 97, 77));
  EXPECT_EQ(B->ClientRect(), Rect(0, 0, 94, 54));
  // Setting the client size gives the window what its borders and band need around it.
  B->SetClientWidth(50);
  B->SetClientHeight(30);
  EXPECT_EQ(B->Width(), 56);
  EXPECT_EQ(B->Height(), 56);
  // Borders wider than the window leave no client area, never a negative one.
  B->SetBounds(10, 5, 4, 10);
  EXPECT_EQ(B->ClientRect(), Rect(0, 0, 0, 0));
}

TEST_F(TNonClient, ChildrenLieInTheClientAreaAndFollowItsChanges) {
  auto* Enfant = Create<TFenetreBandeau>(B);
  Enfant->SetBorderWidth(0);
  Enfant->SetParent(B);
  Enfant->SetBounds(2, 4, 10, 10);
  auto* Plein = Create<TCustomControl>(B);
  Plein->SetParent(B);
  Plein->SetAlign(alClient);
  F->Show();
  EXPECT_EQ(Enfant->Widget()->geometry(), QRect(5, 27, 10, 10));
  EXPECT_EQ(Plein->BoundsRect(), Rect(0, 0, 94, 54));
  const TPoint Origine = B->ClientToScreen({0, 0});
  EXPECT_EQ(Enfant->ClientToScreen({0, 0}), (TPoint{Origine.X + 2, Origine.Y + 4 + TFenetreBandeau::Bandeau}));
  // A wider border moves the children's widgets and shrinks what the aligned ones share.
  B->SetBorderWidth(5);
  EXPECT_EQ(B->ZoneClient(), Rect(5, 25, 95, 75));
  EXPECT_EQ(Enfant->Widget()->geometry(), QRect(7, 29, 10, 10));
  EXPECT_EQ(Plein->BoundsRect(), Rect(0, 0, 90, 50));
  B->SetBorderWidth(-2);
  EXPECT_EQ(B->BorderWidth(), 0);
}

TEST_F(TNonClient, TheNonClientAreaIsPaintedAroundTheClientArea) {
  auto* Carre = Create<TCarreNC>(B);
  Carre->SetParent(B);
  Carre->SetBounds(10, 10, 5, 5);
  F->Show();
  const QImage I = Capturer(*B);
  EXPECT_EQ(PixelCapture(I, 50, 5), clYellow);  // the band
  EXPECT_EQ(PixelCapture(I, 1, 50), clNavy);    // the left border
  EXPECT_EQ(PixelCapture(I, 98, 78), clNavy);   // the bottom-right corner
  EXPECT_EQ(PixelCapture(I, 3, 23), clLime);    // Paint, at the client origin
  EXPECT_EQ(PixelCapture(I, 13, 33), clRed);    // a graphic child, in client coordinates
  EXPECT_EQ(PixelCapture(I, 50, 50), clWhite);  // the client background
  // Nothing painted in the client area strays into the band.
  Carre->SetBounds(10, -10, 5, 5);
  EXPECT_EQ(PixelCapture(Capturer(*B), 13, 15), clYellow);
}

TEST_F(TNonClient, TheHitTestSendsTheMouseToTheClientOrToTheNonClientHandlers) {
  F->Show();
  Souris(B, QEvent::MouseMove, 20, 10, Qt::NoButton);  // over the band
  Souris(B, QEvent::MouseMove, 20, 40, Qt::NoButton);  // into the client area
  Souris(B, QEvent::MouseButtonPress, 90, 10);         // on the band's "button"
  Souris(B, QEvent::MouseMove, 30, 40);                // the press holds the mouse for the band
  Souris(B, QEvent::MouseButtonRelease, 30, 40, Qt::NoButton);
  Souris(B, QEvent::MouseButtonPress, 30, 40);  // the client area again
  Souris(B, QEvent::MouseButtonRelease, 30, 40, Qt::NoButton);
  const std::vector<std::string> Attendu = {"nc-deplace 2 17,-13", "nc-sort",     "deplace 1 17,17",
                                            "nc-bas 18 87,-13",    "nc-sort",     "nc-deplace 1 27,17",
                                            "nc-haut 1 27,17",     "bas 1 27,17", "haut 1 27,17"};
  EXPECT_EQ(B->Traces, Attendu);
}

TEST_F(TNonClient, AFramelessWindowFollowsThePointerByItsCaptionAndEdges) {
  auto* W = Create<TFenetreBandeau>(Application());
  W->SetBounds(100, 100, 100, 80);
  W->SetConstraints({60, 0, 0, 0});
  W->Widget()->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  W->Widget()->show();
  // The band drags it (no window manager here: by hand, until the button is released).
  Souris(W, QEvent::MouseButtonPress, 20, 10);
  Souris(W, QEvent::MouseMove, 35, 5, Qt::LeftButton);
  EXPECT_EQ(W->BoundsRect(), Bounds(115, 95, 100, 80));
  Souris(W, QEvent::MouseButtonRelease, 35, 5, Qt::NoButton);
  Souris(W, QEvent::MouseMove, 50, 30, Qt::NoButton);
  EXPECT_EQ(W->BoundsRect(), Bounds(115, 95, 100, 80));
  // The right edge resizes it, never below its minimum width.
  Souris(W, QEvent::MouseButtonPress, 97, 40);
  Souris(W, QEvent::MouseMove, 117, 40, Qt::LeftButton);
  EXPECT_EQ(W->BoundsRect(), Bounds(115, 95, 120, 80));
  Souris(W, QEvent::MouseMove, 0, 40, Qt::LeftButton);
  EXPECT_EQ(W->BoundsRect(), Bounds(115, 95, 60, 80));
  Souris(W, QEvent::MouseButtonRelease, 0, 40, Qt::NoButton);
  // The pointer over the edge shows which way it resizes.
  Souris(W, QEvent::MouseMove, 57, 40, Qt::NoButton);
  EXPECT_EQ(W->Widget()->cursor().shape(), Qt::SizeHorCursor);
  W->Free();
}

TEST_F(TNonClient, AFormClosesAndMovesOnItsWindowMenuCommands) {
  // A press anywhere on a form may move it, as the system's dialog boxes do.
  F->SetBounds(50, 60, 200, 120);
  F->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    F->Perform(WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  };
  F->Show();
  Souris(F, QEvent::MouseButtonPress, 150, 100);
  Souris(F, QEvent::MouseMove, 160, 90, Qt::LeftButton);
  Souris(F, QEvent::MouseButtonRelease, 160, 90, Qt::NoButton);
  EXPECT_EQ(F->BoundsRect(), Bounds(60, 50, 200, 120));
  bool Fermee = false;
  F->OnClose = [&](TObject*, TCloseAction&) { Fermee = true; };
  F->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(Fermee);
  EXPECT_FALSE(F->Visible());
}

TEST_F(TNonClient, ConstraintsKeepTheBoundsWithinTheirLimits) {
  B->SetConstraints({20, 30, 50, 40});
  EXPECT_EQ(B->BoundsRect(), Bounds(10, 5, 50, 40));
  B->SetBounds(0, 0, 5, 100);
  EXPECT_EQ(B->BoundsRect(), Bounds(0, 0, 20, 40));
  // A minimum above the maximum wins.
  B->SetConstraints({70, 0, 50, 0});
  EXPECT_EQ(B->Width(), 70);
}

}  // namespace
}  // namespace kz
