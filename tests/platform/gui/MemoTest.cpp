// The memo over Qt's text area: line breaks, keys, selection counted in the platform's text, line
// counting and scrolling, the wheel through the control's handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/PontQt.h"
#include "platform/gui/StdCtrls.h"

namespace kz {
namespace {

// A memo that counts its scroll notifications.
class TMemoEssai : public TMemo {
 public:
  explicit TMemoEssai(TComponent* Owner) : TMemo(Owner) {}
  int Defilements = 0;

 protected:
  void Defilement() override { ++Defilements; }
};

// F comes first among the members because M and Autre are created with it as owner. The
// constructor ends by activating the form, focusing the memo and draining the event queue, so each
// test starts with a shown form and a change counter wired to OnChange.
class TMemoFixture : public ::testing::Test {
 protected:
  TMemoFixture() : F(Create<TForm>(Application())), M(Create<TMemoEssai>(F)), Autre(Create<TEdit>(F)) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 300, 200);
    M->SetParent(F);
    M->SetBounds(10, 10, 200, 100);
    Autre->SetParent(F);
    Autre->SetBounds(10, 120, 150, 21);
    M->OnChange = [this](TObject*) { ++Changements; };
    F->Show();
    F->Widget()->activateWindow();
    M->SetFocus();
    QApplication::processEvents();
  }
  ~TMemoFixture() override { F->Free(); }
  // The cast is unchecked: it holds only while the memo's widget is a QPlainTextEdit.
  QPlainTextEdit& Zone() { return *static_cast<QPlainTextEdit*>(M->Widget()); }
  // The event goes to the viewport, the child widget where Qt delivers wheel input over the text.
  // A Delta of -120 is one notch towards the end of the text.
  void Molette(int Delta) {
    const QPointF P(20, 20);
    QWheelEvent E(P, Zone().viewport()->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Zone().viewport(), &E);
  }
  // Breaks go between lines, not after the last, so Lignes(20) lays out as 20 lines rather than
  // 21. Lignes(2) gives "ligne 0\r\nligne 1".
  static std::string Lignes(int N) {
    std::string T;
    for (int I = 0; I < N; ++I) T += (I ? "\r\n" : "") + std::string("ligne ") + std::to_string(I);
    return T;
  }
  TForm* F;
  TMemoEssai* M;
  TEdit* Autre;
  int Changements = 0;
};

TEST_F(TMemoFixture, TextKeepsThePlatformsLineBreaksAndEnterBreaksTheLine) {
  M->SetText("un\r\ndeux\rtrois");
  EXPECT_EQ(Zone().toPlainText(), "un\ndeux\ntrois");
  EXPECT_EQ(M->Text(), "un\r\ndeux\r\ntrois");  // a lone CR became a line break
  M->SetSelStart(static_cast<int32_t>(M->Text().size()));
  TaperTouche(Qt::Key_Return, "\r");
  TaperTouche(Qt::Key_A, TexteQt("é"));
  EXPECT_EQ(M->Text(), "un\r\ndeux\r\ntrois\r\né");
  EXPECT_TRUE(M->Modified());
  EXPECT_EQ(M->LineCount(), 4);
}

TEST_F(TMemoFixture, TabAndEscapeStillReachTheFormWithoutBeingTyped) {
  M->SetText("abc");
  TaperTouche(Qt::Key_Escape, "\x1b");
  TaperTouche(Qt::Key_Tab, "\t");
  EXPECT_TRUE(Autre->Focused());
  EXPECT_EQ(M->Text(), "abc");
  M->SetWantReturns(false);
  // Tab moved the focus to Autre, so the memo must take it back before Return can test
  // WantReturns.
  M->SetFocus();
  TaperTouche(Qt::Key_Return, "\r");
  EXPECT_EQ(M->Text(), "abc");
}

TEST_F(TMemoFixture, SelectionCountsALineBreakAsTwoCharacters) {
  M->SetText("ab\r\ncd\r\nef");
  // Offsets: a 0, b 1, CR 2, LF 3, c 4. Qt holds the break as one character, so the same place is
  // position 3 there. The 5 characters selected next are c, d, CR, LF and e.
  M->SetSelStart(4);  // before "cd"
  M->SetSelLength(5);
  EXPECT_EQ(M->SelText(), "cd\r\ne");
  EXPECT_EQ(M->SelStart(), 4);
  EXPECT_EQ(M->SelLength(), 5);
  M->SetSelText("X");
  EXPECT_EQ(M->Text(), "ab\r\nXf");
  M->SelectAll();
  EXPECT_EQ(M->SelLength(), static_cast<int32_t>(M->Text().size()));
  M->ClearSelection();
  EXPECT_EQ(M->Text(), "");
  EXPECT_TRUE(M->CanUndo());
  M->Undo();
  EXPECT_EQ(M->Text(), "ab\r\nXf");
  M->ClearUndo();
  EXPECT_FALSE(M->CanUndo());
}

TEST_F(TMemoFixture, LinesAreCountedAsLaidOutAndScrolledWithoutABarOfItsOwn) {
  EXPECT_EQ(M->LineCount(), 1);  // empty
  M->SetText(Lignes(20));
  EXPECT_EQ(M->LineCount(), 20);
  EXPECT_FALSE(Zone().verticalScrollBar()->isVisible());
  EXPECT_EQ(M->FirstVisibleLine(), 0);
  const int Avant = M->Defilements;
  M->LineScroll(3);
  EXPECT_EQ(M->FirstVisibleLine(), 3);
  EXPECT_GT(M->Defilements, Avant);
  // The upper limit depends on the font's line height, so the checks below only bracket it between
  // 10 and 20.
  M->SetFirstVisibleLine(1000);  // as far as the text allows
  EXPECT_LT(M->FirstVisibleLine(), 20);
  EXPECT_GT(M->FirstVisibleLine(), 10);
  // With no blank to break at, the run must wrap inside the word. LineCount follows the layout, so
  // this single paragraph counts as several lines until wrapping is turned off.
  M->SetText(std::string(200, 'x'));  // one paragraph wrapped in 200 pixels
  EXPECT_GT(M->LineCount(), 3);
  M->SetWordWrap(false);
  EXPECT_EQ(M->LineCount(), 1);
}

TEST_F(TMemoFixture, TheWheelGoesToTheHandlersFirst) {
  M->SetText(Lignes(30));
  Molette(-120);  // no handler: Qt scrolls
  const int32_t ParQt = M->FirstVisibleLine();
  EXPECT_GT(ParQt, 0);
  int Appels = 0;
  M->OnMouseWheel = [&](TObject*, TShiftState, int32_t Delta, TPoint, bool& Traite) {
    ++Appels;
    // Claiming the downward notch must keep Qt from scrolling, so the first line stays at ParQt.
    Traite = Delta < 0;
  };
  Molette(-120);
  EXPECT_EQ(Appels, 1);
  EXPECT_EQ(M->FirstVisibleLine(), ParQt);
  EXPECT_EQ(ControleDuWidget(Zone().viewport()), M);
}

}  // namespace
}  // namespace kz
