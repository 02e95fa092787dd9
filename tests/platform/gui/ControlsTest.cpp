// Windows and controls on Qt's offscreen platform: layout, painting by the parent, mouse routing and
// capture, keys, modal runs, posted messages, timers, exceptions at dispatch points.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Regions.h"
#include "platform/gui/StdCtrls.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {

namespace {

// A square painted red, recording what the mouse does to it.
class TCarre : public TGraphicControl {
  KZ_CLASSE(TCarre, TGraphicControl)
 public:
  explicit TCarre(TComponent* Owner) : TGraphicControl(Owner) {}
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
  void MouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Tracer("bas", X, Y); }
  void MouseMove(TShiftState, int32_t X, int32_t Y) override { Tracer("deplace", X, Y); }
  void MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Tracer("haut", X, Y); }
  void Click() override { Traces.push_back("clic"); }
  void MouseEnter() override { Traces.push_back("entre"); }
  void MouseLeave() override { Traces.push_back("sort"); }
  // Returning true uses the key up, which happens here for VK_RETURN alone. Any other key is
  // recorded and returned as unused, so Escape leaves "touche 27" in Traces and still travels on
  // to the form.
  bool DialogKey(uint16_t Key, TShiftState) override {
    Traces.push_back("touche " + std::to_string(Key));
    return Key == VK_RETURN;
  }
  // Coordinates are written as received, so the traces show whether the form converted them to the
  // control's own system: a mouse at (60, 30) over a square placed at (50, 20) must read "10,10".
  void Tracer(const char* Quoi, int32_t X, int32_t Y) {
    Traces.push_back(std::string(Quoi) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  std::vector<std::string> Traces;
};
KZ_IMPLEMENTER_CLASSE(TCarre)

class TFenetre : public ::testing::Test {
 protected:
  // Without a border the client area is the whole 200 x 100, which lets the tests use the same
  // numbers for bounds, mouse positions and captured pixels.
  TFenetre() : F(Create<TForm>(Application())) {
    F->SetBorderStyle(bsNone);
    F->SetBounds(0, 0, 200, 100);
    F->SetColor(clWhite);
  }
  // The form's owner is the application, which outlives the test, so the form has to be freed here
  // or it would remain among the windows of the tests that follow.
  ~TFenetre() override { F->Free(); }

  // The event goes straight to the form's widget and is handled before this returns. Graphic
  // controls have no widget to aim at, so finding the one under the point is left to the form.
  // Boutons is the state of the buttons after the event, hence Qt::NoButton for a release or a
  // plain hover.
  void Souris(QEvent::Type Type, int X, int Y, Qt::MouseButtons Boutons = Qt::LeftButton) {
    QMouseEvent E(Type, QPointF(X, Y), QPointF(X, Y), Qt::LeftButton, Boutons, Qt::NoModifier);
    QApplication::sendEvent(F->Widget(), &E);
  }
  // Sends the press alone, with no release, to the form's own widget wherever the focus is.
  void Touche(int Cle, Qt::KeyboardModifiers M = Qt::NoModifier, const QString& Texte = {}) {
    QKeyEvent E(QEvent::KeyPress, Cle, M, Texte);
    QApplication::sendEvent(F->Widget(), &E);
  }

  TForm* F;
};

// The client panel is created first to show that creation order does not decide its share. Top and
// bottom take the full width and leave rows 20 to 90; left and right then take 30 and 40 columns
// from those rows; the client panel gets what remains, 30 to 160.
TEST_F(TFenetre, AlignedChildrenShareTheClientAreaTopBottomLeftRightThenClient) {
  auto Panneau = [&](TAlign A, int32_t L, int32_t H) {
    auto* P = Create<TPanel>(F);
    P->SetBounds(0, 0, L, H);
    P->SetParent(F);
    P->SetAlign(A);
    return P;
  };
  TPanel* Client = Panneau(alClient, 10, 10);
  TPanel* Haut = Panneau(alTop, 10, 20);
  TPanel* Bas = Panneau(alBottom, 10, 10);
  TPanel* Gauche = Panneau(alLeft, 30, 10);
  TPanel* Droite = Panneau(alRight, 40, 10);
  EXPECT_EQ(Haut->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(Bas->BoundsRect(), Rect(0, 90, 200, 100));
  EXPECT_EQ(Gauche->BoundsRect(), Rect(0, 20, 30, 90));
  EXPECT_EQ(Droite->BoundsRect(), Rect(160, 20, 200, 90));
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 160, 90));
  F->SetBounds(0, 0, 300, 100);
  // The 100 extra columns all go to the client panel: the right panel keeps its width of 40 and
  // moves to 260.
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 20, 260, 90));
  Haut->SetVisible(false);
  EXPECT_EQ(Client->BoundsRect(), Rect(30, 0, 260, 90));
  // A panel's bevels narrow the area its own children share.
  Haut->SetVisible(true);
  Client->SetBevelInner(bvLowered);
  Client->SetBorderWidth(2);
  // Client is 230 x 70 again now that the top panel is back. The inset of 4 on each side is the
  // border width of 2 plus 2 for the bevels, so the child ends at 226 and 66.
  auto* Dedans = Create<TPanel>(F);
  Dedans->SetParent(Client);
  Dedans->SetAlign(alClient);
  EXPECT_EQ(Dedans->BoundsRect(), Rect(4, 4, 230 - 4, 70 - 4));
}

TEST_F(TFenetre, AGraphicControlIsPaintedByItsParentAndGetsTheMouseUnderIt) {
  auto* C = Create<TCarre>(F);
  C->SetParent(F);
  C->SetBounds(50, 20, 30, 30);
  F->Show();
  const QImage Image = Capturer(*F);
  // Right and bottom edges are exclusive: a square at 50 with a width of 30 covers columns 50 to
  // 79, and column 80 already shows the form.
  EXPECT_EQ(PixelCapture(Image, 50, 20), clRed);
  EXPECT_EQ(PixelCapture(Image, 79, 49), clRed);
  EXPECT_EQ(PixelCapture(Image, 80, 49), clWhite);
  EXPECT_EQ(PixelCapture(Image, 49, 20), clWhite);

  // A hover first, so that the entry is traced before the press. The move to (150, 90) then gives
  // "sort" and still "deplace 100,70", because capture keeps the events coming after the pointer
  // has left. In the second round the release falls inside, and the click is told before the
  // button's release.
  Souris(QEvent::MouseMove, 60, 30, Qt::NoButton);
  Souris(QEvent::MouseButtonPress, 60, 30);
  EXPECT_TRUE(C->MouseCapture());
  // Captured: moves and the release outside still go to it, and a release outside does not click.
  Souris(QEvent::MouseMove, 150, 90);
  Souris(QEvent::MouseButtonRelease, 150, 90, Qt::NoButton);
  EXPECT_FALSE(C->MouseCapture());
  Souris(QEvent::MouseMove, 51, 21, Qt::NoButton);
  Souris(QEvent::MouseButtonPress, 51, 21);
  Souris(QEvent::MouseButtonRelease, 52, 22, Qt::NoButton);
  EXPECT_EQ(C->Traces,
            (std::vector<std::string>{"entre", "deplace 10,10", "bas 10,10", "sort", "deplace 100,70", "haut 100,70",
                                      "entre", "deplace 1,1", "bas 1,1", "clic", "haut 2,2"}));
}

TEST_F(TFenetre, DialogKeysGoToTheChildrenBeforeThePreviewingForm) {
  auto* C = Create<TCarre>(F);
  C->SetParent(F);
  std::vector<uint16_t> Apercu;
  F->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { Apercu.push_back(Key); };
  Touche(Qt::Key_Return);  // used by the child as a dialog key: goes no further
  Touche(Qt::Key_Escape);  // not used: the form's KeyDown sees it
  Touche(Qt::Key_Tab);     // the form's own: it moves the focus
  // Tab is missing from both lists: the form takes it before asking its children or calling
  // OnKeyDown. Return appears with the child alone, Escape with both.
  EXPECT_EQ(Apercu, (std::vector<uint16_t>{VK_ESCAPE}));
  EXPECT_EQ(C->Traces, (std::vector<std::string>{"touche 13", "touche 27"}));
}

TEST_F(TFenetre, ShowModalDisablesTheOtherWindowsUntilAResultIsSet) {
  F->Show();
  TForm* Modale = Create<TForm>(Application());
  // Starts at true so that the check after the run fails if the timer never fired.
  bool MainActiveDurant = true;
  // ShowModal does not return until a result is set, so whatever must happen during the run has to
  // come from its own loop. This timer, owned by the modal form, plays the user's part in the
  // three runs below.
  auto* Minuterie = Create<TTimer>(Modale);
  Minuterie->SetInterval(10);
  Minuterie->SetOnTimer([&](TObject*) {
    MainActiveDurant = IsWindowEnabled(F);
    Modale->SetModalResult(mrNo);
  });
  EXPECT_EQ(Modale->ShowModal(), mrNo);
  EXPECT_FALSE(MainActiveDurant);
  EXPECT_TRUE(IsWindowEnabled(F));
  EXPECT_FALSE(Modale->Visible());
  EXPECT_FALSE(Modale->Modal());
  // Close on a modal form answers Cancel; OnClose may keep it open.
  int Refus = 1;
  // The first tick finds Refus at 1 and keeps the form open, leaving 0; the second finds 0, lets
  // it close and leaves -1. The final -1 therefore proves that OnClose was asked exactly twice.
  Modale->OnClose = [&](TObject*, TCloseAction& Action) {
    if (Refus-- > 0) Action = caNone;
  };
  Minuterie->SetOnTimer([&](TObject*) { Modale->Close(); });
  EXPECT_EQ(Modale->ShowModal(), mrCancel);
  EXPECT_EQ(Refus, -1);
  // A result set by a button is asked to CloseQuery too: refused, the form stays shown and the loop
  // waits for the next result.
  Modale->OnClose = nullptr;
  int Questions = 0;
  // Refuses the first question and accepts the second. The tick that follows the refusal sees
  // Questions at 1 and notes whether the form is still shown, then sets the result again.
  Modale->OnCloseQuery = [&](TObject*, bool& Fermer) { Fermer = ++Questions > 1; };
  bool VisibleApresRefus = false;
  Minuterie->SetOnTimer([&](TObject*) {
    if (Questions == 1) VisibleApresRefus = Modale->Visible();
    Modale->SetModalResult(mrOk);
  });
  EXPECT_EQ(Modale->ShowModal(), mrOk);
  EXPECT_EQ(Questions, 2);
  EXPECT_TRUE(VisibleApresRefus);
  Modale->Free();
}

// A window that keeps the messages it receives.
class TRecepteur : public TCustomControl {
  KZ_CLASSE(TRecepteur, TCustomControl)
 public:
  explicit TRecepteur(TComponent* Owner) : TCustomControl(Owner) {}
  // The inherited WndProc is not called, so messages are recorded and go no further. M's result is
  // left untouched, which is why Perform gives 0 below.
  void WndProc(TMessage& M) override { Recus.push_back(M.Msg); }
  std::vector<uint32_t> Recus;
};
KZ_IMPLEMENTER_CLASSE(TRecepteur)

TEST_F(TFenetre, PostedMessagesArriveLaterAndAreDroppedWhenTheWindowIsGone) {
  auto* R = Create<TRecepteur>(F);
  auto* Parti = Create<TRecepteur>(F);
  // Three messages for two windows, interleaved: once Parti is freed its own must vanish from the
  // middle without disturbing the order of the two for R.
  PostMessage(R->Handle(), WM_USER + 1, 0, 0);
  PostMessage(Parti->Handle(), WM_USER + 2, 0, 0);
  PostMessage(R->Handle(), WM_USER + 3, 0, 0);
  EXPECT_TRUE(R->Recus.empty());
  // The handle has to be read before Free, since the control can no longer be asked for it
  // afterwards. It must then name no control at all.
  const uintptr_t H = Parti->Handle();
  Parti->Free();
  EXPECT_EQ(FindControl(H), nullptr);
  Application()->ProcessMessages();
  EXPECT_EQ(R->Recus, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 3}));
  // Perform calls the window procedure directly, so the message is recorded without any turn of
  // the loop.
  EXPECT_EQ(R->Perform(WM_USER + 4, 0, 0), 0);
  EXPECT_EQ(R->Recus.back(), WM_USER + 4);
}

TEST_F(TFenetre, ChildrenFollowTheParentFontUntilTheyHaveTheirOwn) {
  auto* L = Create<TLabel>(F);
  L->SetParent(F);
  F->Font()->SetName("Arial");
  EXPECT_EQ(L->Font()->Name(), "Arial");
  // Changing any part of the label's font makes the whole font its own: the height is what is set
  // here, yet the parent's next change of name no longer reaches it.
  L->Font()->SetHeight(-20);
  EXPECT_FALSE(L->ParentFont());
  F->Font()->SetName("MS Sans Serif");
  EXPECT_EQ(L->Font()->Name(), "Arial");
}

TEST_F(TFenetre, AnAutoSizedLabelTakesTheHeightOfItsWrappedText) {
  auto* L = Create<TLabel>(F);
  L->SetParent(F);
  L->SetWordWrap(true);
  // Height of the empty label, used below as the unit, so that the test does not depend on the
  // fonts installed.
  const int32_t UneLigne = L->Height();
  EXPECT_GT(UneLigne, 0);  // an empty caption keeps one line's height
  // Automatic sizing is off while the width and the caption are set, otherwise the label could
  // resize itself before both are in place. Turning it back on computes the height for a wrapping
  // width of 100.
  L->SetAutoSize(false);
  L->SetWidth(100);
  L->SetCaption("Un texte assez long pour tenir sur plusieurs lignes de cent pixels.");
  L->SetAutoSize(true);
  EXPECT_GE(L->Height(), 3 * UneLigne);
  EXPECT_LE(L->Width(), 100);
  EXPECT_EQ(L->Height() % UneLigne, 0);
}

TEST_F(TFenetre, RegionsCombineAndShapeTheWindow) {
  HRGN A = CreateRectRgn(0, 0, 10, 10);
  HRGN B = CreateRectRgn(5, 5, 20, 20);
  // CombineRgn writes into a region that already exists, so the destination is created empty
  // beforehand and reused for both combinations.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  ASSERT_TRUE(CombineRgn(R, A, B, RGN_DIFF));
  EXPECT_TRUE(PtInRegion(R, 2, 2));
  EXPECT_FALSE(PtInRegion(R, 7, 7));
  ASSERT_TRUE(CombineRgn(R, A, B, RGN_OR));
  EXPECT_TRUE(PtInRegion(R, 19, 19));
  EXPECT_EQ(RegionBox(R), Rect(0, 0, 20, 20));
  // 99 is none of the combining modes: the call must report failure instead of picking one.
  EXPECT_FALSE(CombineRgn(R, A, B, 99));
  // The corners are quarters of a circle 40 across. The top left one is centred on (20, 20) with a
  // radius of 20, and (1, 1) lies about 27 away from that centre, so it is outside.
  HRGN Rond = CreateRoundRectRgn(0, 0, 200, 100, 40, 40);
  EXPECT_FALSE(PtInRegion(Rond, 1, 1));
  EXPECT_TRUE(PtInRegion(Rond, 100, 50));
  SetWindowRgn(F, Rond, true);  // the window owns it now
  EXPECT_FALSE(F->Widget()->mask().contains(QPoint(1, 1)));
  DeleteObject(A);
  DeleteObject(B);
  DeleteObject(R);
}

TEST_F(TFenetre, AnExceptionInAHandlerGoesToHandleException) {
  TApplication& A = *Application();
  // The application object is shared by all the tests, and the handler set below refers to locals
  // of this one. The previous handler is put back before they go out of scope.
  const TExceptionEvent Avant = A.OnException;
  std::vector<std::string> Vues;
  A.OnException = [&](TObject* Emetteur, const Exception& E) {
    Vues.push_back(E.Message());
    EXPECT_EQ(Emetteur, F);
  };
  F->OnKeyDown = [](TObject*, uint16_t&, TShiftState) { throw EConvertError("mauvaise touche"); };
  Touche(Qt::Key_A, Qt::NoModifier, "a");
  // EAbort is the silent exception: it is caught at the same dispatch point but not passed to
  // OnException, so Vues keeps the first message alone.
  F->OnKeyDown = [](TObject*, uint16_t&, TShiftState) { throw EAbort("silencieuse"); };
  Touche(Qt::Key_A, Qt::NoModifier, "a");
  A.OnException = Avant;
  EXPECT_EQ(Vues, (std::vector<std::string>{"mauvaise touche"}));
}

TEST(Minuteries, ATimerFiresWhileEnabledAndStopsWhenFreed) {
  int Coups = 0;
  // Declared after the counter its handler increments, so the timer is destroyed first and cannot
  // touch a counter that is gone.
  TPtr<TTimer> T(Create<TTimer>(nullptr));
  T->SetInterval(5);
  T->SetOnTimer([&](TObject*) { ++Coups; });
  Application()->Boucle().ExecuterJusqua([&] { return Coups >= 3; });
  T->SetEnabled(false);
  const int Fige = Coups;
  bool Attendu = false;
  // Waits 30 ms on the same loop, time for several 5 ms ticks, so that a timer still running would
  // show in the count.
  Application()->Boucle().DemarrerMinuterie(30, false, [&] { Attendu = true; });
  Application()->Boucle().ExecuterJusqua([&] { return Attendu; });
  EXPECT_EQ(Coups, Fige);
}

TEST(Minuteries, ATimerStopsOnTheLoopItStartedOn) {
  // The loop is declared before the timer and so outlives it, which matters because the timer
  // stays tied to this loop after another becomes current. Time here moves only through Avancer,
  // which makes the counts exact.
  TBoucleEvenementsFactice Boucle;
  IBoucleEvenements* Avant = DefinirBoucleCourante(&Boucle);
  int Coups = 0;
  TPtr<TTimer> T(Create<TTimer>(nullptr));
  T->SetInterval(10);
  T->SetOnTimer([&](TObject*) { ++Coups; });
  // The usual loop is put back before the first check, so a failure cannot leave later tests on a
  // loop that no longer exists.
  DefinirBoucleCourante(Avant);
  EXPECT_EQ(Boucle.NombreMinuteries(), 1u);
  Boucle.Avancer(10);
  EXPECT_EQ(Coups, 1);
  // Stopped while another loop is current: still on its own.
  T->SetEnabled(false);
  EXPECT_EQ(Boucle.NombreMinuteries(), 0u);
  Boucle.Avancer(100);
  EXPECT_EQ(Coups, 1);
}

// A window keeping a band around its client area: 3 pixels of blue frame, 10 more at the right.
class TBande : public TCustomControl {
  KZ_CLASSE(TBande, TCustomControl)
 public:
  explicit TBande(TComponent* Owner) : TCustomControl(Owner) {}
  // The rectangle carries four margins, not a position: left 3, top 3, right 13, bottom 3. A
  // window of 100 x 50 keeps a client area of 100 - 3 - 13 = 84 by 50 - 3 - 3 = 44.
  TRect BordsNonClient() const override { return Rect(3, 3, 13, 3); }
  // Works in the whole window's coordinates and fills the client area too; the yellow of Paint is
  // what shows there in the end.
  void PaintNonClient() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
  void Paint() override {
    Canvas()->Brush()->SetColor(clYellow);
    // Painted beyond the client area on purpose: the band stays.
    Canvas()->FillRect(Rect(-5, -5, Width(), Height()));
  }
  void MouseDown(TMouseButton, TShiftState, int32_t X, int32_t Y) override { Clics.push_back({X, Y}); }
  std::vector<TPoint> Clics;
};
KZ_IMPLEMENTER_CLASSE(TBande)

TEST_F(TFenetre, ANonClientBandFramesTheClientAreaAndShiftsItsCoordinates) {
  auto* B = Create<TBande>(F);
  B->SetParent(F);
  B->SetBounds(10, 10, 100, 50);
  auto* Enfant = Create<TPanel>(B);
  Enfant->SetParent(B);
  Enfant->SetBounds(0, 0, 20, 20);
  F->Show();
  EXPECT_EQ(B->ClientRect(), Rect(0, 0, 84, 44));
  EXPECT_EQ(B->ClientWidth(), 84);
  const QImage I = Capturer(*B);
  EXPECT_EQ(PixelCapture(I, 1, 1), clBlue);
  EXPECT_EQ(PixelCapture(I, 90, 25), clBlue);
  EXPECT_EQ(PixelCapture(I, 50, 25), clYellow);
  // The last client pixel, (83, 43), written in the window's coordinates. With the blue at column
  // 90 it pins down where the right band begins, at column 87.
  EXPECT_EQ(PixelCapture(I, 3 + 83, 3 + 43), clYellow);
  // A child at (0, 0) stands at the client area's corner; the mouse comes in client coordinates.
  EXPECT_EQ(Enfant->Widget()->geometry(), QRect(3, 3, 20, 20));
  // The point is in the widget's coordinates, band included. Taking off the left and top margins
  // of 3 gives the (37, 17) that MouseDown must receive.
  const QPointF P(40, 20);
  QMouseEvent E(QEvent::MouseButtonPress, P, B->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QApplication::sendEvent(B->Widget(), &E);
  QMouseEvent H(QEvent::MouseButtonRelease, P, B->Widget()->mapToGlobal(P), Qt::LeftButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(B->Widget(), &H);
  ASSERT_EQ(B->Clics.size(), 1u);
  EXPECT_EQ(B->Clics[0], (TPoint{37, 17}));
  const QPoint G = B->Widget()->mapToGlobal(QPoint(3, 3));
  EXPECT_EQ(B->ClientToScreen({0, 0}), (TPoint{G.x(), G.y()}));
  EXPECT_EQ(B->ScreenToClient({G.x() + 5, G.y() + 6}), (TPoint{5, 6}));
}

TEST_F(TFenetre, AScrollBarTellsTheUsersActionsOnceItHasMoved) {
  auto* B = Create<TScrollBar>(F);
  B->SetParent(F);
  B->SetBounds(0, 0, 150, 17);
  B->SetParams(10, 0, 100);
  std::vector<std::string> Actions;
  // Position is passed by reference, and what the handler leaves in it becomes the bar's position.
  // One step from 10 announces 11; the handler answers 50, and the end of scrolling (code 8) then
  // reports 50.
  B->OnScroll = [&](TObject*, TScrollCode Code, int32_t& Position) {
    Actions.push_back(std::to_string(Code) + "@" + std::to_string(Position));
    if (Code == scLineDown) Position = 50;  // the handler decides where the bar stands
  };
  F->Show();
  auto* Q = static_cast<QScrollBar*>(B->Widget());
  // triggerAction goes the way of a user's gesture on the bar. The program's handler is called
  // from the loop afterwards, hence the ProcessMessages before each check.
  Q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Application()->ProcessMessages();
  EXPECT_EQ(B->Position(), 50);
  Q->triggerAction(QAbstractSlider::SliderToMinimum);
  Application()->ProcessMessages();
  EXPECT_EQ(Actions, (std::vector<std::string>{"1@11", "8@50", "6@0", "8@0"}));
  EXPECT_EQ(B->Position(), 0);
}

TEST_F(TFenetre, AFormPaintsOnItsCanvasThroughOnPaint) {
  F->OnPaint = [this](TObject*) {
    F->Canvas()->Brush()->SetColor(clGreen);
    F->Canvas()->FillRect(Rect(0, 0, 10, 10));
  };
  F->Show();
  const QImage I = Capturer(*F);
  EXPECT_EQ(PixelCapture(I, 5, 5), clGreen);
  EXPECT_EQ(PixelCapture(I, 50, 50), clWhite);
}

TEST_F(TFenetre, AControlDraggedOntoAnotherIsDroppedThereOrNowhere) {
  auto* A = Create<TCarre>(F);
  A->SetParent(F);
  A->SetBounds(10, 10, 30, 30);
  auto* B = Create<TPanel>(F);
  B->SetParent(F);
  B->SetBounds(100, 10, 60, 60);
  auto* C = Create<TPanel>(F);
  C->SetParent(F);
  C->SetBounds(10, 60, 60, 30);
  F->Show();
  QApplication::processEvents();
  std::vector<std::string> Vus;
  const auto Nom = [&](TObject* O) { return O == A ? "A" : O == B ? "B" : O == C ? "C" : O ? "?" : "rien"; };
  // Accepte arrives true, so a handler that leaves it alone accepts the drag, as this one does; C
  // has to set it to false to refuse.
  B->OnDragOver = [&](TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState Etat, bool& Accepte) {
    EXPECT_TRUE(Accepte);
    Vus.push_back(std::string(Nom(Sender)) + " survole par " + Nom(Source) + " " + std::to_string(Etat) + " " +
                  std::to_string(X) + "," + std::to_string(Y));
  };
  C->OnDragOver = [&](TObject* Sender, TObject*, int32_t, int32_t, TDragState Etat, bool& Accepte) {
    Accepte = false;
    Vus.push_back(std::string(Nom(Sender)) + " refuse " + std::to_string(Etat));
  };
  B->OnDragDrop = [&](TObject* Sender, TObject* Source, int32_t X, int32_t Y) {
    Vus.push_back(std::string(Nom(Sender)) + " recoit " + Nom(Source) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
  };
  A->OnEndDrag = [&](TObject* Sender, TObject* Cible, int32_t X, int32_t Y) {
    Vus.push_back(std::string(Nom(Sender)) + " fini sur " + Nom(Cible) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
  };
  // Automatic: the press starts it, the drag begins 5 pixels away.
  A->SetDragMode(dmAutomatic);
  // The pointer goes back where it was, so that no later test finds a control under it.
  const QPoint Avant = QCursor::pos();
  QCursor::setPos(F->ClientToScreen({20, 20}).X, F->ClientToScreen({20, 20}).Y);
  // The press lands on A at (10, 10). The next move, 2 pixels across and 1 down, is still an
  // ordinary mouse move for A; the one to (120, 30) passes the threshold and is already told to B,
  // as (20, 20) in its own coordinates.
  Souris(QEvent::MouseButtonPress, 20, 20);
  Souris(QEvent::MouseMove, 22, 21);
  EXPECT_FALSE(A->Dragging());
  Souris(QEvent::MouseMove, 120, 30);
  EXPECT_TRUE(A->Dragging());
  EXPECT_EQ(Screen()->Cursor(), crDrag);
  Souris(QEvent::MouseMove, 125, 35);
  Souris(QEvent::MouseButtonRelease, 125, 35, Qt::NoButton);
  EXPECT_FALSE(A->Dragging());
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  // The state is 0 on entering and 2 on moving within. The target receives the drop before the
  // source hears of the end, and a drop sends no leaving state (1) first.
  EXPECT_EQ(Vus, (std::vector<std::string>{"B survole par A 0 20,20", "B survole par A 2 25,25", "B recoit A 25,25",
                                           "A fini sur B 25,25"}));
  // The press and the small move reached A, the release did not: no click.
  EXPECT_EQ(A->Traces, (std::vector<std::string>{"bas 10,10", "entre", "deplace 12,11"}));
  // Over a control that refuses: the pointer says so, the release drops nowhere and the control is
  // told the drag left.
  Vus.clear();
  A->Traces.clear();
  A->SetDragMode(dmManual);
  // Started by the program, without any press. The release over C then ends it with no target, and
  // the point given to A is (30, 70), the position on the form, not the (20, 10) it would be
  // inside C.
  A->BeginDrag(true);
  Souris(QEvent::MouseMove, 30, 70, Qt::NoButton);
  EXPECT_EQ(Screen()->Cursor(), crNoDrop);
  Souris(QEvent::MouseButtonRelease, 30, 70, Qt::NoButton);
  EXPECT_EQ(Vus, (std::vector<std::string>{"C refuse 0", "C refuse 1", "A fini sur rien 30,70"}));
  // Released before the mouse went far: a plain click.
  A->SetDragMode(dmAutomatic);
  Vus.clear();
  Souris(QEvent::MouseButtonPress, 20, 20);
  Souris(QEvent::MouseButtonRelease, 21, 20, Qt::NoButton);
  EXPECT_TRUE(Vus.empty());
  EXPECT_EQ(A->Traces, (std::vector<std::string>{"bas 10,10", "clic", "haut 11,10"}));
  // A source freed during its drag ends it.
  A->BeginDrag(true);
  // The drag still refers to A at this point. The move that follows would reach a freed control if
  // freeing it did not end the drag, and the pointer must be the default one again.
  A->Free();
  Souris(QEvent::MouseMove, 120, 30, Qt::NoButton);
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  QCursor::setPos(Avant);
}

TEST(Fenetres, ASingleBorderKeepsTheSizeTheProgramGivesAndIsNeverMaximised) {
  TPtr<TForm> F(Create<TForm>(Application()));
  F->SetBorderStyle(bsSingle);
  F->SetBounds(10, 10, 300, 200);
  QWidget* W = F->Widget();
  // Equal minimum and maximum sizes are what stop the window system from resizing the window, so
  // they have to follow each time the program sets new bounds.
  EXPECT_EQ(W->minimumSize(), QSize(300, 200));
  EXPECT_EQ(W->maximumSize(), QSize(300, 200));
  // The program may still change it.
  F->SetBounds(10, 10, 320, 210);
  EXPECT_EQ(W->minimumSize(), QSize(320, 210));
  EXPECT_EQ(W->maximumSize(), QSize(320, 210));
  EXPECT_EQ(W->size(), QSize(320, 210));
  // A size the window system imposes is refused, and so is maximising.
  F->TailleWidget(800, 600);
  EXPECT_EQ(F->Width(), 320);
  EXPECT_EQ(F->Height(), 210);
  EXPECT_EQ(W->size(), QSize(320, 210));
  F->Show();
  W->setWindowState(Qt::WindowMaximized);
  // The restoring is posted: it comes with the next events.
  for (int I = 0; I < 100 && (W->windowState() & Qt::WindowMaximized); ++I) QApplication::processEvents();
  EXPECT_FALSE(W->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(F->Width(), 320);
  F->Hide();
  // A sizeable border lets the window system size the window.
  F->SetBorderStyle(bsSizeable);
  EXPECT_NE(W->minimumSize(), W->maximumSize());
  F->TailleWidget(400, 250);
  EXPECT_EQ(F->Width(), 400);
}

// The toolkit's own texts (a file dialog's) come in French when the system has its translations.
TEST(Fenetres, TheToolkitsOwnTextsAreFrench) {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm"))
    GTEST_SKIP() << "the toolkit's translations are not installed";
  // Translations are looked up by context and source text, and a lookup that finds nothing returns
  // the source text, so a missing translation shows up here as English.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Voir dans :"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Annuler"));
}

TEST(Ecran, TheWorkAreaOfTheMonitorNearestToAPoint) {
  const TRect Principal = Screen()->WorkAreaRect();
  // Checked first because the comparisons below would also hold between two empty rectangles.
  EXPECT_FALSE(Principal.Vide());
  EXPECT_EQ(Screen()->MonitorWorkareaRect({10, 10}), Principal);
  // Far outside every monitor: the nearest one all the same.
  EXPECT_EQ(Screen()->MonitorWorkareaRect({-5000, 99999}), Principal);
}

}  // namespace
}  // namespace kz
