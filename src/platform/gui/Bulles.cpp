/*
 * Shows hint windows for the control under the pointer. An event filter on the application turns
 * mouse moves into HintMouseMessage, which picks the control and starts the wait timer; when it
 * fires, Afficher fills the hint's data, asks OnShowHint and activates the window. Keys, buttons
 * and the wheel go through MessageApplication, which lets the shown window decide whether they
 * close it. FControle and FRectCurseur hold what the pointer rests on, and FActive chooses between
 * the long and the short pause. The control is watched for release, so the engine lets go of it
 * before the pointer dangles.
 */
#include "platform/gui/Bulles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include "platform/gui/DrawText.h"
#include "platform/gui/PontQt.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(THintWindow)

std::string GetShortHint(const std::string& Hint) {
  // "Save|Saves the file" gives "Save"; "|Saves the file" gives an empty text, which the engine
  // takes as no hint.
  const size_t Barre = Hint.find('|');
  return Barre == std::string::npos ? Hint : Hint.substr(0, Barre);
}

bool ThreadPrincipal() {
  // Without an application object the answer is False on every thread.
  const QCoreApplication* A = QCoreApplication::instance();
  return A && QThread::currentThread() == A->thread();
}

// ---------------------------------------------------------------------------------------------------
// Hint windows

THintWindow::THintWindow(TComponent* Owner) : TCustomControl(Owner) {
  TControl::SetVisible(false);
  SetColor(clInfoBk);
  if (TScreen* S = Screen()) Font()->Assign(*S->HintFont());
}

THintWindow::~THintWindow() = default;

THintWindow* THintWindow::CreerDeClasse(const TClass* Classe, TComponent* Owner) {
  const auto* M = MetaclasseSi<TMetaclasse>(Classe);
  if (!M) throw EInvalidCast("Classe de fenêtre de bulle invalide");
  return M->CreerFenetre(Owner);
}

void THintWindow::CreateParams(TCreateParams& Params) const {
  Params = TCreateParams{};
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

int32_t THintWindow::LargeurBordure() const {
  TCreateParams P;
  // CreateParams is virtual, so a descendant that drops WS_BORDER loses the frame, the smaller
  // client area and the painting offset together.
  CreateParams(P);
  return (P.Style & WS_BORDER) ? 1 : 0;
}

TRect THintWindow::ClientRect() const {
  const int32_t B = LargeurBordure();
  return Rect(0, 0, std::max(0, Width() - 2 * B), std::max(0, Height() - 2 * B));
}

QWidget* THintWindow::CreerWidget() {
  QWidget* W = TCustomControl::CreerWidget();
  // Above everything, outside the window manager's placement, never taking the keyboard, and letting
  // the pointer through (a hint under the pointer must not make the control lose it).
  TCreateParams P;
  CreateParams(P);
  Qt::WindowFlags Drapeaux = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
  if (!(P.WindowClassStyle & CS_DROPSHADOW)) Drapeaux |= Qt::NoDropShadowWindowHint;
  // Set before the window is first shown, since Qt hides a widget whose window flags change.
  W->setWindowFlags(Drapeaux);
  W->setAttribute(Qt::WA_ShowWithoutActivating);
  return W;
}

void THintWindow::AppliquerVisibilite() {
  if (HandleAllocated()) Widget()->setVisible(Visible());
}

void THintWindow::PaintWindow(QPainter& Peintre) {
  const int32_t B = LargeurBordure();
  if (B) {
    Peintre.setPen(CouleurQt(clWindowFrame));
    Peintre.setBrush(Qt::NoBrush);
    // With a one-pixel pen Qt draws a rectangle one pixel wider and higher than asked, hence the
    // -1 to stay inside the window.
    Peintre.drawRect(0, 0, Width() - 1, Height() - 1);
  }
  Peintre.save();
  // Moves the origin to the client area, so that Paint works in the coordinates of ClientRect; the
  // clip keeps it off the frame.
  Peintre.translate(B, B);
  Peintre.setClipRect(0, 0, Width() - 2 * B, Height() - 2 * B, Qt::IntersectClip);
  TCustomControl::PaintWindow(Peintre);
  Peintre.restore();
}

void THintWindow::Paint() {
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  C.Brush()->SetColor(Color());
  C.Brush()->SetStyle(bsClear);
  TRect R = ClientRect();
  R.Left += 2;
  R.Top += 2;
  DrawText(C, Caption(), R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

TRect THintWindow::CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData) {
  (void)AData;
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  TRect R = Rect(0, 0, MaxWidth, 0);
  // The flags must wrap as those of Paint do. With a frame, a text 100 wide gives a window of 106
  // and a client area of 104; Paint starts 2 in and has 102 left, enough to break the lines at the
  // same places.
  DrawText(C, AHint, R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  R.Right += 6;
  R.Bottom += 2;
  return R;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  SetCaption(AHint);
  const int32_t L = Rect.Width(), H = Rect.Height();
  if (TScreen* S = Screen()) {
    const TRect Bureau = S->DesktopRect();
    // The right and bottom edges are corrected first, the left and top last, so a hint larger than
    // the desktop keeps its top-left corner visible. On a desktop from 0 to 1000, a hint 200 wide
    // at 900 moves to 800; one 1200 wide goes to -200, then back to 0.
    if (Rect.Top + H > Bureau.Bottom) Rect.Top = Bureau.Bottom - H;
    if (Rect.Left + L > Bureau.Right) Rect.Left = Bureau.Right - L;
    if (Rect.Left < Bureau.Left) Rect.Left = Bureau.Left;
    if (Rect.Top < Bureau.Top) Rect.Top = Bureau.Top;
  }
  SetBounds(Rect.Left, Rect.Top, L, H);
  // AppliquerVisibilite does nothing without a handle, so the widget is asked for before
  // SetVisible.
  Widget();
  SetVisible(true);
  Widget()->raise();
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const std::string& AHint, TObject* AData) {
  (void)AData;
  ActivateHint(Rect, AHint);
}

bool THintWindow::IsHintMsg(const TMessage& Msg) {
  const uint32_t M = Msg.Msg;
  // The lower mouse bound is strict: a plain WM_MOUSEMOVE does not close the hint, while 0x0201 to
  // 0x020A do.
  return (M >= WM_KEYFIRST && M <= WM_KEYLAST) || M == CM_ACTIVATE || M == CM_DEACTIVATE || M == CM_APPKEYDOWN ||
         M == CM_APPSYSCOMMAND || M == WM_COMMAND || (M > WM_MOUSEMOVE && M <= WM_MOUSELAST) || M == WM_NCMOUSEMOVE;
}

// The widget is only hidden, and the next ActivateHint uses it again.
void THintWindow::ReleaseHandle() { SetVisible(false); }

// ---------------------------------------------------------------------------------------------------
// The engine

// Watches every event of the program: pointer moves and leaves for the rest timer, keys, buttons
// and the wheel for the shown hint.
class TMoteurBulles::TFiltre final : public QObject {
 public:
  explicit TFiltre(TMoteurBulles& Moteur) : FMoteur(Moteur) {}

 protected:
  bool eventFilter(QObject* Objet, QEvent* E) override {
    auto* W = qobject_cast<QWidget*>(Objet);
    // Events sent to objects other than widgets are passed over. The filter returns False in every
    // case, so it watches without consuming anything.
    if (!W) return false;
    switch (E->type()) {
      case QEvent::MouseMove:
        Deplacement(W, static_cast<QMouseEvent*>(E));
        break;
      case QEvent::Leave:
        // The pointer left the program's windows.
        if (W->isWindow() && !dynamic_cast<THintWindow*>(ControleDuWidget(W))) FMoteur.CancelHint();
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const bool Alt = static_cast<QKeyEvent*>(E)->modifiers() & Qt::AltModifier;
        const bool Bas = E->type() == QEvent::KeyPress;
        FMoteur.MessageApplication(Alt ? (Bas ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (Bas ? WM_KEYDOWN : WM_KEYUP));
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const auto* S = static_cast<QMouseEvent*>(E);
        const uint32_t Base = S->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                              : S->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                : WM_LBUTTONDOWN;
        // The down, up and double-click messages of a button follow each other: a right button
        // release is 0x0204 + 1 = 0x0205, WM_RBUTTONUP. Buttons other than right and middle count
        // as the left one.
        const uint32_t Decalage = E->type() == QEvent::MouseButtonPress     ? 0
                                  : E->type() == QEvent::MouseButtonRelease ? 1
                                                                            : 2;
        FMoteur.MessageApplication(Base + Decalage);
        break;
      }
      case QEvent::Wheel:
        FMoteur.MessageApplication(WM_MOUSEWHEEL);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Deplacement(QWidget* W, const QMouseEvent* E) {
    // The window of the widget (a native widget inside a control's widget counts as the control).
    QWidget* Porteur = W;
    TWinControl* C = nullptr;
    while (Porteur && !(C = ControleDuWidget(Porteur))) Porteur = Porteur->parentWidget();
    if (!C || dynamic_cast<THintWindow*>(C)) return;
    const QPoint G = E->globalPosition().toPoint();
    const TPoint P = C->ScreenToClient({G.x(), G.y()});
    // When a child control is found, the position is shifted by its corner: (50, 30) over a child
    // at (40, 20) is reported as (10, 10).
    TControl* Cible = C->ControlAtPos(P, true);
    if (Cible)
      FMoteur.HintMouseMessage(Cible, {P.X - Cible->Left(), P.Y - Cible->Top()});
    else
      FMoteur.HintMouseMessage(C, P);
  }
  TMoteurBulles& FMoteur;
};

TMoteurBulles::TMoteurBulles(TApplication& Application)
    : FApplication(Application),
      FFiltre(std::make_unique<TFiltre>(*this)),
      FObservateur(Create<TObservateurLiberation>()) {
  FObservateur->SurLiberation = [this](TComponent* C) { Oublier(C); };
  // The application object must exist before the engine is made.
  qApp->installEventFilter(FFiltre.get());
}

TMoteurBulles::~TMoteurBulles() {
  // The application object may already be gone here. The timers are stopped because their
  // callbacks hold this engine.
  if (qApp) qApp->removeEventFilter(FFiltre.get());
  Arreter(FAttente);
  Arreter(FMasquage);
  FFenetre.reset();
}

void TMoteurBulles::DefinirMinuteries(IBoucleEvenements* Boucle) {
  // Both timers are stopped before the loop changes: Arreter goes through Minuteries(), and would
  // otherwise hand their identifiers to the new loop.
  Arreter(FAttente);
  Arreter(FMasquage);
  FBoucle = Boucle;
}

IBoucleEvenements& TMoteurBulles::Minuteries() const { return FBoucle ? *FBoucle : FApplication.Boucle(); }

void TMoteurBulles::Arreter(TIdentifiantSurveillance& Minuterie) {
  if (!Minuterie) return;
  Minuteries().Arreter(Minuterie);
  Minuterie = 0;
}

bool TMoteurBulles::Montree() const { return FFenetre && FFenetre->Visible(); }

void TMoteurBulles::Oublier(TComponent* Composant) {
  // Called when a watched control is freed; CancelHint drops FControle and stops the timers that
  // would use it.
  if (Composant == FControle) CancelHint();
}

void TMoteurBulles::HintMouseMessage(TControl* Control, TPoint Position) {
  if (!FApplication.ShowHint()) return;
  TControl* Nouveau = Control;
  while (Nouveau && !Nouveau->ShowHint()) Nouveau = Nouveau->Parent();
  // Position belongs to Control, which may be a child of the control that gives the hint, so it
  // passes through screen coordinates before it is converted for Nouveau.
  const TPoint Ecran = Control->ClientToScreen(Position);
  if (!Nouveau || GetShortHint(Nouveau->Hint()).empty()) {
    CancelHint();
    return;
  }
  FPositionEcran = Ecran;
  FPositionClient = Nouveau->ScreenToClient(Ecran);
  // Moves inside the same area neither restart the wait nor bring back a hint that its delay has
  // hidden. The positions were updated just above, so a pending show still uses the latest one.
  if (Nouveau == FControle && PtInRect(FRectCurseur, Ecran)) return;
  // CancelHint clears FActive; keeping its value lets a move from one hinted control to another
  // use the short pause.
  const bool EtaitActive = FActive;
  CancelHint();
  FActive = EtaitActive;
  FControle = Nouveau;
  FObservateur->Surveiller(Nouveau);
  const TPoint Origine = Nouveau->ClientToScreen({0, 0});
  // The whole client area serves until Afficher replaces it with the CursorRect that the handler
  // leaves.
  FRectCurseur = Nouveau->ClientRect();
  OffsetRect(FRectCurseur, Origine.X, Origine.Y);
  DemarrerAttente(EtaitActive ? FApplication.HintShortPause() : FApplication.HintPause());
}

void TMoteurBulles::DemarrerAttente(int32_t Pause) {
  Arreter(FAttente);
  FAttente = Minuteries().DemarrerMinuterie(std::max(0, Pause), false, [this] {
    // Cleared before Afficher runs, because Afficher may start a new wait and its identifier must
    // not be lost.
    FAttente = 0;
    ExecuterSousDistribution(&FApplication, [this] { Afficher(); });
  });
}

void TMoteurBulles::ActivateHint(TPoint CursorPos) {
  const QPoint G(CursorPos.X, CursorPos.Y);
  QWidget* W = QApplication::widgetAt(G);
  TWinControl* C = nullptr;
  while (W && !(C = ControleDuWidget(W))) W = W->parentWidget();
  if (!C) return;
  const TPoint P = C->ScreenToClient(CursorPos);
  TControl* Cible = C->ControlAtPos(P, true);
  TControl* Controle = Cible ? Cible : C;
  while (Controle && !Controle->ShowHint()) Controle = Controle->Parent();
  if (!Controle) return;
  // The hint is shown at once, so a pending wait must not show it a second time.
  Arreter(FAttente);
  if (Controle != FControle) {
    if (FControle) FObservateur->Oublier(FControle);
    FControle = Controle;
    FObservateur->Surveiller(Controle);
  }
  FPositionEcran = CursorPos;
  FPositionClient = Controle->ScreenToClient(CursorPos);
  Afficher();
}

void TMoteurBulles::Afficher() {
  TControl* C = FControle;
  if (!C || !FApplication.ShowHint()) return;
  THintInfo Info;
  Info.HintControl = C;
  Info.HintWindowClass = FApplication.HintWindowClass();
  // With the pointer at y = 300 the hint's top goes to 320, unless the handler or the desktop's
  // edge moves it.
  Info.HintPos = {FPositionEcran.X, FPositionEcran.Y + HauteurCurseurBulle};
  Info.HintMaxWidth = Screen() ? Screen()->Width() : 0;
  Info.HintColor = FApplication.HintColor();
  Info.CursorRect = C->ClientRect();
  Info.CursorPos = FPositionClient;
  Info.HideTimeout = FApplication.HintHidePause();
  Info.HintStr = GetShortHint(C->Hint());
  std::string Texte = Info.HintStr;
  bool Montrer = true;
  // The handler may free the control or cancel the hint, so the control is checked again before it
  // is touched.
  const TReferenceFaible<TControl> Garde(C);
  if (FApplication.OnShowHint) FApplication.OnShowHint(Texte, Montrer, Info);
  if (!Garde || C != FControle) return;  // the control went, or the handler moved on
  const TPoint Origine = C->ClientToScreen({0, 0});
  // Set even when the show is refused, so the handler is not asked again until the pointer leaves
  // this area.
  FRectCurseur = Info.CursorRect;
  OffsetRect(FRectCurseur, Origine.X, Origine.Y);
  if (!Montrer || Texte.empty()) {
    HideHint();
    return;  // Info.HintData is freed with Info
  }
  const TClass* Classe = Info.HintWindowClass ? Info.HintWindowClass : &THintWindow::StaticClass();
  // The window is kept from one hint to the next while the class stays the same; otherwise the old
  // one is destroyed before its successor is made.
  if (!FFenetre || &FFenetre->ClassType() != Classe) {
    FFenetre.reset();
    FFenetre.reset(THintWindow::CreerDeClasse(Classe, nullptr));
  }
  FFenetre->SetColor(Info.HintColor);
  TRect R = FFenetre->CalcHintRect(Info.HintMaxWidth, Texte, Info.HintData.get());
  // CalcHintRect works from the origin (0, 0); only here does the rectangle take its place on the
  // screen.
  OffsetRect(R, Info.HintPos.X, Info.HintPos.Y);
  FFenetre->ActivateHintData(R, Texte, Info.HintData.get());
  FActive = true;
  // The previous hint's delay must not hide this one.
  Arreter(FMasquage);
  if (Info.HideTimeout > 0)
    FMasquage = Minuteries().DemarrerMinuterie(Info.HideTimeout, false, [this] {
      FMasquage = 0;
      ExecuterSousDistribution(&FApplication, [this] {
        // When the window declines, it stays shown and this delay is not started again.
        if (FFenetre && FFenetre->ShouldHideHint()) HideHint();
      });
    });
  // Goes back through the wait timer, so Afficher reads the hint and asks OnShowHint afresh.
  if (Info.ReshowTimeout > 0) DemarrerAttente(Info.ReshowTimeout);
}

void TMoteurBulles::MessageApplication(uint32_t Msg) {
  // A key or button during the wait does not cancel it; only a visible hint reacts.
  if (!Montree()) return;
  TMessage M{Msg, 0, 0, 0};
  if (FFenetre->IsHintMsg(M)) CancelHint();
}

void TMoteurBulles::CancelHint() {
  Arreter(FAttente);
  HideHint();
  // The watch ends before the pointer is cleared, as it needs the control to let go of.
  if (FControle) FObservateur->Oublier(FControle);
  FControle = nullptr;
  FRectCurseur = {};
  FActive = false;
}

void TMoteurBulles::HideHint() {
  // FControle, FRectCurseur and FActive are left as they are, unlike in CancelHint: the hint stays
  // hidden while the pointer remains in the area, and the next control still gets the short pause.
  Arreter(FMasquage);
  if (FFenetre) FFenetre->ReleaseHandle();
}

}  // namespace kz
