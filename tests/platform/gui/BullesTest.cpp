// The hint engine: real pointer, key and button events on the offscreen platform, its timers on a
// test loop whose time moves only when the test says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/Bulles.h"
#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {
namespace {

// A hint window that counts what reaches it.
class TBulleTemoin : public THintWindow {
  KZ_CLASSE(TBulleTemoin, THintWindow)
 public:
  explicit TBulleTemoin(TComponent* Owner) : THintWindow(Owner) {}
  void ActivateHintData(TRect R, const std::string& AHint, TObject* AData) override {
    // The pointer is only noted, to be compared with null: the data may already be freed when the
    // test looks at it.
    DonneeVue = AData;
    THintWindow::ActivateHintData(R, AHint, AData);
  }
  TObject* DonneeVue = nullptr;
};
KZ_IMPLEMENTER_CLASSE(TBulleTemoin)

// Hint data that says when it goes.
class TDonneeTemoin : public TObject {
 public:
  // The counter belongs to the test and is held by reference, so it must outlive the data.
  explicit TDonneeTemoin(int& Liberations) : FLiberations(Liberations) {}
  ~TDonneeTemoin() override { ++FLiberations; }

 private:
  int& FLiberations;
};

class TBulles : public ::testing::Test {
 protected:
  // The form owns both panels and the image, so it is created first. A covers x 10 to 159 and B x
  // 200 to 349, both y 10 to 109, which leaves bare form around them for the tests to point at.
  TBulles() : F(Create<TForm>(Application())), A(Create<TPanel>(F)), B(Create<TPanel>(F)), Image(Create<TImage>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 400, 300);
    for (auto [P, X] : {std::pair{A, 10}, std::pair{B, 200}}) {
      P->SetParent(F);
      P->SetBounds(X, 10, 150, 100);
      P->SetShowHint(true);
    }
    A->SetHint("Panneau A|long texte");
    B->SetHint("Panneau B");
    Image->SetParent(A);
    Image->SetBounds(10, 50, 30, 30);  // no hint of its own: A's
    F->Show();
    // From here on the hint pauses run on Temps, so they elapse only through Avancer.
    Application()->Bulles().DefinirMinuteries(&Temps);
  }
  ~TBulles() override {
    Application()->CancelHint();
    // Temps is destroyed with the fixture while the application goes on, so the engine must let go
    // of it here, after the pending hint is cancelled.
    Application()->Bulles().DefinirMinuteries(nullptr);
    Application()->OnShowHint = nullptr;
    Application()->SetHintWindowClass(&THintWindow::StaticClass());
    F->Free();
  }
  // X and Y are relative to the control's own window. The event is delivered before the call
  // returns, with the matching screen position, so a test can check the engine's state right after
  // it.
  void Survoler(TWinControl* C, int X, int Y) {
    QWidget* W = C->Widget();
    QMouseEvent E(QEvent::MouseMove, QPointF(X, Y), W->mapToGlobal(QPointF(X, Y)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  }
  THintWindow* Fenetre() { return Application()->Bulles().Fenetre(); }
  bool Montree() { return Application()->Bulles().Montree(); }

  TBoucleEvenementsFactice Temps;
  TForm* F;
  TPanel* A;
  TPanel* B;
  TImage* Image;
};

TEST_F(TBulles, TheShortHintShowsUnderTheCursorAfterThePauseAndHidesAfterTheHidePause) {
  Survoler(A, 20, 30);
  // 499 ms then 1 ms pins the pause at exactly 500 ms.
  Temps.Avancer(499);
  EXPECT_FALSE(Montree());
  Temps.Avancer(1);
  ASSERT_TRUE(Montree());
  EXPECT_EQ(Fenetre()->Caption(), "Panneau A");
  const TPoint Curseur = A->ClientToScreen({20, 30});
  EXPECT_EQ(Fenetre()->Left(), Curseur.X);
  EXPECT_EQ(Fenetre()->Top(), Curseur.Y + HauteurCurseurBulle);
  const TRect Calcul = Fenetre()->CalcHintRect(1000, "Panneau A", nullptr);
  EXPECT_EQ(Fenetre()->Width(), Calcul.Width());
  EXPECT_EQ(Fenetre()->Height(), Calcul.Height());
  // Moving inside the control keeps it; the hide pause hides it, and it stays hidden there.
  Survoler(A, 60, 40);
  // 2499 + 1 ms after the hint appeared makes the hide pause 2500 ms.
  Temps.Avancer(2499);
  EXPECT_TRUE(Montree());
  Temps.Avancer(1);
  EXPECT_FALSE(Montree());
  Survoler(A, 61, 40);
  // Twice the showing pause: a hint started again by the one-pixel move would be visible by now.
  Temps.Avancer(1000);
  EXPECT_FALSE(Montree());
}

TEST_F(TBulles, AGraphicChildLendsItsParentsHintAndTheNextControlWaitsTheShortPause) {
  // The event goes to A's window, where the image covers 10 to 39 across and 50 to 79 down, so
  // (20, 60) falls on it.
  Survoler(A, 20, 60);  // over the image
  EXPECT_EQ(Application()->Bulles().ControleBulle(), A);
  Temps.Avancer(500);
  ASSERT_TRUE(Montree());
  Survoler(B, 5, 5);
  EXPECT_FALSE(Montree());
  // 50 ms is enough here because a hint was showing when the pointer reached B; from rest it takes
  // 500.
  Temps.Avancer(50);
  ASSERT_TRUE(Montree());
  EXPECT_EQ(Fenetre()->Caption(), "Panneau B");
  // Over the form, which shows no hint: cancelled, and the next one waits the whole pause again.
  Survoler(F, 180, 200);
  EXPECT_FALSE(Montree());
  Survoler(A, 20, 30);
  Temps.Avancer(50);
  EXPECT_FALSE(Montree());
  // 50 + 450 completes the full 500 ms pause.
  Temps.Avancer(450);
  EXPECT_TRUE(Montree());
}

TEST_F(TBulles, KeysButtonsAndTheWheelCloseTheHint) {
  for (QEvent::Type Genre : {QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::Wheel}) {
    Survoler(B, 5, 5);
    Temps.Avancer(500);
    ASSERT_TRUE(Montree());
    if (Genre == QEvent::KeyPress) {
      QKeyEvent E(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
      // The key is sent to the form and not to B, so the hint must close for a key that reaches
      // another window.
      QApplication::sendEvent(F->Widget(), &E);
    } else if (Genre == QEvent::MouseButtonPress) {
      QMouseEvent E(QEvent::MouseButtonPress, QPointF(5, 5), B->Widget()->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(B->Widget(), &E);
    } else {
      QWheelEvent E(QPointF(5, 5), B->Widget()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(B->Widget(), &E);
    }
    EXPECT_FALSE(Montree()) << Genre;
    // The control is forgotten as well as the window hidden, and the next pass hovers over the
    // same point of B and waits the full pause again.
    EXPECT_EQ(Application()->Bulles().ControleBulle(), nullptr);
  }
}

TEST_F(TBulles, TheShowHintEventChoosesTheClassAndTheDataIsFreedWhetherShownOrRefused) {
  int Liberations = 0;
  bool Refuser = false;
  // Called when the pause ends, before anything is shown, with the control, cursor position and
  // colour already filled in. It captures the test's locals by reference, so the fixture's
  // destructor removes it from the application.
  Application()->OnShowHint = [&](std::string& Texte, bool& Montrer, THintInfo& Info) {
    EXPECT_EQ(Info.HintControl, B);
    // The position is relative to B, not to the screen.
    EXPECT_EQ(Info.CursorPos, Point(5, 6));
    EXPECT_EQ(Info.HintColor, clInfoBk);
    Info.HintWindowClass = &TBulleTemoin::StaticClass();
    // HintData takes ownership. Each call makes one object, so the counter reads 1 after the hint
    // shown and 2 after the one refused.
    Info.HintData.reset(new TDonneeTemoin(Liberations));
    Texte = "<" + Texte + ">";
    Montrer = !Refuser;
  };
  Survoler(B, 5, 6);
  Temps.Avancer(500);
  ASSERT_TRUE(Montree());
  // The class is asserted first because the static_cast below does no check of its own.
  ASSERT_EQ(&Fenetre()->ClassType(), &TBulleTemoin::StaticClass());
  EXPECT_NE(static_cast<TBulleTemoin*>(Fenetre())->DonneeVue, nullptr);
  EXPECT_EQ(Fenetre()->Caption(), "<Panneau B>");
  EXPECT_EQ(Liberations, 1);
  Application()->CancelHint();
  Refuser = true;
  Survoler(B, 5, 6);
  Temps.Avancer(500);
  EXPECT_FALSE(Montree());
  EXPECT_EQ(Liberations, 2);
}

TEST_F(TBulles, AControlFreedWhileWaitedForCancelsTheHint) {
  Survoler(B, 5, 5);
  B->Free();
  EXPECT_EQ(Application()->Bulles().ControleBulle(), nullptr);
  // Well past the 500 ms pause, so a timer still waiting for the freed control would have fired.
  Temps.Avancer(1000);
  EXPECT_FALSE(Montree());
  // A panel class does not descend from THintWindow, so it is refused when set and not later when
  // a hint is due.
  EXPECT_THROW(Application()->SetHintWindowClass(&TPanel::StaticClass()), EInvalidCast);
}

TEST(FenetreBulle, StandardMessagesCloseAHint) {
  // With no owner to free it, the window is held by the TPtr.
  TPtr<THintWindow> H(Create<THintWindow>(nullptr));
  for (uint32_t M : {WM_KEYDOWN, WM_SYSKEYUP, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL, CM_ACTIVATE, CM_DEACTIVATE,
                     CM_APPKEYDOWN, CM_APPSYSCOMMAND, WM_COMMAND, WM_NCMOUSEMOVE})
    EXPECT_TRUE(H->IsHintMsg({M, 0, 0, 0})) << M;
  // A mouse move is not a closing message: moving inside a control leaves its hint in place.
  for (uint32_t M : {WM_MOUSEMOVE, WM_USER, CM_FOCUSCHANGED}) EXPECT_FALSE(H->IsHintMsg({M, 0, 0, 0})) << M;
  // The short hint is the part before the bar, or the whole text when there is no bar.
  EXPECT_EQ(GetShortHint("court|long"), "court");
  EXPECT_EQ(GetShortHint("seul"), "seul");
  EXPECT_TRUE(ThreadPrincipal());
}

}  // namespace
}  // namespace kz
