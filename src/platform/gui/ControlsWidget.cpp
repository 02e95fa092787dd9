// The bridge between a windowed control and its Qt widget: the widget that forwards paint, mouse,
// keys, focus, wheel, context menu, size and activation to the control's handlers; Qt's events turned
// into the platform's keys and states; making, reparenting and freeing the widget and applying the
// control's state to it; moving or resizing a top-level window through the window system or by hand.
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"

namespace kz {

namespace {

// A window moved or resized by hand (no window manager took the move): it follows the pointer until
// the left button is released, whichever widget of the program holds the mouse meanwhile.
struct TGlissementManuel {
  uintptr_t Fenetre = 0;
  int32_t CodeZone = HTNOWHERE;
  QPoint Depart;  // the pointer on the screen when it began
  TRect Origine;  // the window's bounds then
};
std::optional<TGlissementManuel> GGlissement;
// Where the pointer was on the screen at the last mouse event a widget received.
QPoint GPositionSouris;

// Hands a mouse event to the window being moved by hand; true when it took it.
bool GlissementManuel(int Genre, const QPoint& Global) {
  if (!GGlissement) return false;
  TWinControl* F = FindControl(GGlissement->Fenetre);
  if (!F || Genre == 1) {
    GGlissement.reset();
    return true;
  }
  if (Genre != 2) return true;
  const TSizeConstraints& C = F->Constraints();
  const TRect R = RectangleGlisse(GGlissement->Origine, GGlissement->CodeZone,
                                  {Global.x() - GGlissement->Depart.x(), Global.y() - GGlissement->Depart.y()},
                                  {std::max(C.MinWidth, 1), std::max(C.MinHeight, 1)});
  F->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  return true;
}

uint16_t CodeVirtuel(int Touche) {
  switch (Touche) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      break;
  }
  if (Touche >= Qt::Key_0 && Touche <= Qt::Key_9) return static_cast<uint16_t>('0' + (Touche - Qt::Key_0));
  if (Touche >= Qt::Key_A && Touche <= Qt::Key_Z) return static_cast<uint16_t>('A' + (Touche - Qt::Key_A));
  if (Touche >= Qt::Key_F1 && Touche <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (Touche - Qt::Key_F1));
  return 0;
}

// The characters a key delivers to KeyPress: printable ones and the four control characters the
// platform delivered.
bool CaractereClavier(uint8_t C) { return C >= 32 ? C != 127 : (C == 8 || C == 9 || C == 13 || C == 27); }

TMouseButton BoutonDepuisQt(Qt::MouseButton Bouton) {
  return Bouton == Qt::RightButton ? mbRight : Bouton == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// The widget of every windowed control: it hands what happens to it to its control, each call a
// dispatch point. Its control is cleared when the control goes, so a late event finds nothing.
class TWidgetControle final : public QWidget {
 public:
  explicit TWidgetControle(TWinControl* Controle) : FControle(Controle) { setMouseTracking(true); }
  TWinControl* FControle;

 protected:
  void paintEvent(QPaintEvent* E) override {
    if (!FControle) return;
    QPainter P(this);
    FControle->PeindreWidget(P, RectDepuisQt(E->rect()));
  }
  void mousePressEvent(QMouseEvent* E) override { Souris(E, 0); }
  void mouseReleaseEvent(QMouseEvent* E) override { Souris(E, 1); }
  void mouseMoveEvent(QMouseEvent* E) override { Souris(E, 2); }
  void mouseDoubleClickEvent(QMouseEvent* E) override { Souris(E, 3); }
  void enterEvent(QEnterEvent*) override {
    if (TWinControl* C = FControle) ExecuterSousDistribution(C, [C] { C->MouseEnter(); });
  }
  void leaveEvent(QEvent*) override {
    if (TWinControl* C = FControle) ExecuterSousDistribution(C, [C] { C->SortieSourisWidget(); });
  }
  void keyPressEvent(QKeyEvent* E) override { Touche(E, false); }
  void keyReleaseEvent(QKeyEvent* E) override { Touche(E, true); }
  void resizeEvent(QResizeEvent*) override {
    if (TWinControl* C = FControle; C && isWindow()) {
      const int W = width(), H = height();
      ExecuterSousDistribution(C, [C, W, H] { C->TailleWidget(W, H); });
    }
  }
  void moveEvent(QMoveEvent*) override {
    if (TWinControl* C = FControle; C && isWindow()) {
      const int X = geometry().x(), Y = geometry().y();
      ExecuterSousDistribution(C, [C, X, Y] { C->PositionWidget(X, Y); });
    }
  }
  void closeEvent(QCloseEvent* E) override {
    E->ignore();
    if (TWinControl* C = FControle) ExecuterSousDistribution(C, [C] { C->FermetureWidget(); });
  }
  void focusInEvent(QFocusEvent* E) override {
    // A window coming back keeps its focused control: nothing moved.
    if (E->reason() == Qt::ActiveWindowFocusReason) return;
    if (TWinControl* C = FControle) ExecuterSousDistribution(C, [C] { C->FocusWidget(); });
  }
  void focusOutEvent(QFocusEvent*) override {}
  // Tab is the form's dialog key (TWinControl::ToucheWidget), not Qt's.
  bool focusNextPrevChild(bool) override { return false; }
  void wheelEvent(QWheelEvent* E) override {
    TWinControl* C = FControle;
    if (!C) return E->ignore();
    const TShiftState S = EtatDepuisQt(E->modifiers(), E->buttons());
    const int32_t Delta = E->angleDelta().y();
    const QPoint G = E->globalPosition().toPoint();
    // Up the parents until one uses it (Qt would not pass on an event it did not make itself). A
    // handler may free windows: each is found again by its handle.
    uintptr_t Handle = C->Handle();
    bool Utilise = false;
    while (TWinControl* W = FindControl(Handle)) {
      ExecuterSousDistribution(W, [&] { Utilise = W->MoletteWidget(S, Delta, {G.x(), G.y()}); });
      W = FindControl(Handle);
      if (Utilise || !W || !W->Parent()) break;
      Handle = W->Parent()->Handle();
    }
    E->accept();
  }
  void contextMenuEvent(QContextMenuEvent* E) override {
    TWinControl* C = FControle;
    if (!C) return E->ignore();
    const bool Clavier = E->reason() == QContextMenuEvent::Keyboard;
    const int32_t X = Clavier ? -1 : E->pos().x(), Y = Clavier ? -1 : E->pos().y();
    bool Traite = false;
    ExecuterSousDistribution(C, [&] { Traite = C->MenuContextuelWidget(X, Y); });
    E->setAccepted(Traite);
  }
  bool event(QEvent* E) override {
    // A window of a fixed size is never maximised: a window manager that does it anyway is undone.
    if (E->type() == QEvent::WindowStateChange && isWindow() && (windowState() & Qt::WindowMaximized) && FControle &&
        FControle->TailleFixe())
      QMetaObject::invokeMethod(
          this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); }, Qt::QueuedConnection);
    if (E->type() == QEvent::WindowActivate || E->type() == QEvent::WindowDeactivate) {
      const bool Active = E->type() == QEvent::WindowActivate;
      if (auto* F = dynamic_cast<TCustomForm*>(FControle))
        ExecuterSousDistribution(F, [F, Active] { F->ActivationFenetre(Active); });
    }
    return QWidget::event(E);
  }

 private:
  void Souris(QMouseEvent* E, int Genre) {
    GPositionSouris = E->globalPosition().toPoint();
    if (GlissementManuel(Genre, GPositionSouris)) return;
    TWinControl* C = FControle;
    if (!C) return;
    const TMouseButton B = BoutonDepuisQt(E->button());
    const TShiftState S = EtatDepuisQt(E->modifiers(), E->buttons());
    const int X = static_cast<int>(E->position().x()), Y = static_cast<int>(E->position().y());
    ExecuterSousDistribution(C, [=] { C->SourisWidget(Genre, B, S, X, Y); });
  }
  void Touche(QKeyEvent* E, bool Relachee) {
    TWinControl* C = FControle;
    if (!C) return;
    const TToucheQt T = ToucheDepuisQt(*E);
    if (!T.Key && !T.Caractere) {
      E->ignore();
      return;
    }
    ExecuterSousDistribution(C, [=] { C->ToucheWidget(T.Key, T.Shift, T.Caractere, Relachee, T.Repetee); });
  }
};

// The property of a widget that names its window (ControleDuWidget).
constexpr const char* ProprieteHandle = "kz_handle";

}  // namespace

TShiftState EtatDepuisQt(Qt::KeyboardModifiers Modificateurs, Qt::MouseButtons Boutons) {
  TShiftState S = 0;
  if (Modificateurs & Qt::ShiftModifier) S |= ssShift;
  if (Modificateurs & Qt::AltModifier) S |= ssAlt;
  if (Modificateurs & Qt::ControlModifier) S |= ssCtrl;
  if (Boutons & Qt::LeftButton) S |= ssLeft;
  if (Boutons & Qt::RightButton) S |= ssRight;
  if (Boutons & Qt::MiddleButton) S |= ssMiddle;
  return S;
}

namespace {
// The X server repeats a held key as a release and a press of the same time. The toolkit flags the
// pair as a repeat when it finds the press already read behind the release (within 10 ms); when the
// press is read later, both come unflagged. The last release not flagged, and its time: a press of the
// same key within 10 ms after it is that repeat, flagged or not (events made by the program carry no
// time, and are left as flagged).
struct TDernierRelachement {
  int Cle = 0;
  quint64 Instant = 0;
};
TDernierRelachement GDernierRelachement;
constexpr quint64 EcartRepetitionMs = 10;

bool PressionRepetee(const QKeyEvent& E) {
  if (E.isAutoRepeat()) return true;
  if (!E.timestamp()) return false;
  const TDernierRelachement& D = GDernierRelachement;
  return E.key() == D.Cle && E.timestamp() >= D.Instant && E.timestamp() - D.Instant <= EcartRepetitionMs;
}
}  // namespace

TToucheQt ToucheDepuisQt(const QKeyEvent& E) {
  TToucheQt R;
  if (E.type() == QEvent::KeyRelease) {
    // A key held down repeats its press only, and is released once: the releases the window system puts
    // between the repeated presses are none.
    if (E.isAutoRepeat()) return R;
    if (E.timestamp()) GDernierRelachement = {E.key(), E.timestamp()};
  } else {
    R.Repetee = PressionRepetee(E);
  }
  R.Key = CodeVirtuel(E.key());
  R.Shift = EtatDepuisQt(E.modifiers(), Qt::NoButton);
  const std::string T = TexteDepuisQt(E.text());
  if (T.size() == 1 && CaractereClavier(static_cast<uint8_t>(T[0])))
    R.Caractere = T[0];
  else if ((R.Shift & ssAlt) && R.Key >= 'A' && R.Key <= 'Z')
    R.Caractere = static_cast<char>(R.Key - 'A' + 'a');
  return R;
}

bool MoletteAuControle(TWinControl* Controle, const QWheelEvent& E) {
  if (!Controle) return false;
  const TShiftState S = EtatDepuisQt(E.modifiers(), E.buttons());
  const QPoint G = E.globalPosition().toPoint();
  bool Utilise = false;
  ExecuterSousDistribution(Controle, [&] { Utilise = Controle->MoletteWidget(S, E.angleDelta().y(), {G.x(), G.y()}); });
  return Utilise;
}

void AppliquerPoliceEtCouleur(QWidget& Widget, const TFont& Police, TColor Couleur) {
  Widget.setFont(PoliceQt(Police));
  QPalette P = Widget.palette();
  P.setColor(QPalette::Base, CouleurQt(Couleur));
  P.setColor(QPalette::Window, CouleurQt(Couleur));
  P.setColor(QPalette::Text, CouleurQt(Police.Color()));
  // Disabled, it shows so: greyed text on the button face, whatever its own colours.
  P.setColor(QPalette::Disabled, QPalette::Text, CouleurQt(clGrayText));
  P.setColor(QPalette::Disabled, QPalette::Base, CouleurQt(clBtnFace));
  P.setColor(QPalette::Disabled, QPalette::Window, CouleurQt(clBtnFace));
  Widget.setPalette(P);
}

TWinControl* ControleDuWidget(const QWidget* Widget) {
  if (const auto* W = dynamic_cast<const TWidgetControle*>(Widget)) return W->FControle;
  // Native widgets (line edits, scroll bars) carry their window's handle.
  const QVariant H = Widget ? Widget->property(ProprieteHandle) : QVariant();
  if (H.isValid()) return FindControl(static_cast<uintptr_t>(H.toULongLong()));
  // The inner view of a native scrolled widget (a memo's text area) stands for that widget.
  if (const auto* Zone = Widget ? qobject_cast<const QAbstractScrollArea*>(Widget->parentWidget()) : nullptr)
    if (Zone->viewport() == Widget) return ControleDuWidget(Zone);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TWinControl

void TWinControl::WidgetDetruit() {
  if (!FWidget) return;
  QWidget* W = FWidget;
  FWidget = nullptr;
  if (auto* WC = dynamic_cast<TWidgetControle*>(W)) WC->FControle = nullptr;
  W->setProperty(ProprieteHandle, QVariant());
  // The widget may be inside one of its own events: it goes once the event is over.
  if (W->isWindow()) return EnterrerFenetre(W);
  W->hide();
  W->setParent(nullptr);
  W->deleteLater();
}

QWidget* TWinControl::Widget() {
  if (FWidget) return FWidget;
  QWidget* ParentWidget = Parent() ? Parent()->Widget() : nullptr;
  if (FWidget) return FWidget;  // made by the parent along with its children
  QWidget* W = CreerWidget();
  FWidget = W;
  W->setProperty(ProprieteHandle, QVariant::fromValue(static_cast<qulonglong>(FHandle)));
  if (ParentWidget) W->setParent(ParentWidget);
  AppliquerAuWidget();
  CreerWidgetsEnfants();
  AppliquerVisibilite();
  return FWidget;
}

QWidget* TWinControl::CreerWidget() { return new TWidgetControle(this); }

void TWinControl::AppliquerAuWidget() {
  FWidget->setGeometry(RectQt(RectangleWidget()));
  FWidget->setEnabled(Enabled() && FFenetreActivee);
  FWidget->setCursor(CurseurQt(Cursor()));
  AppliquerPolitiqueFocus();
}

void TWinControl::AppliquerPolitiqueFocus() {
  if (FWidget && dynamic_cast<TWidgetControle*>(FWidget) && !FWidget->isWindow())
    FWidget->setFocusPolicy(FTabStop ? Qt::TabFocus : Qt::NoFocus);
}

void TWinControl::AppliquerVisibilite() {
  if (!FWidget) return;
  if (Parent())
    FWidget->setVisible(Visible());
  else
    FWidget->hide();
}

void TWinControl::CreerWidgetsEnfants() {
  for (TControl* C : FControles) {
    auto* W = dynamic_cast<TWinControl*>(C);
    if (!W) continue;
    if (W->FWidget) {
      W->FWidget->setParent(FWidget);
      W->AppliquerAuWidget();
      W->AppliquerVisibilite();
    } else {
      W->Widget();
    }
  }
}

void TWinControl::ParentChange() {
  if (!FWidget) {
    if (Parent() && Parent()->HandleAllocated()) Widget();
    return;
  }
  if (Parent() && Parent()->HandleAllocated()) {
    FWidget->setParent(Parent()->FWidget);
    AppliquerAuWidget();
    AppliquerVisibilite();
  } else if (Parent()) {
    // Under a window that has no widget yet: it takes this one when it makes its own.
    FWidget->hide();
    FWidget->setParent(nullptr);
  } else {
    FWidget->hide();
    if (FWidget->parentWidget()) FWidget->setParent(nullptr);
  }
}

bool TWinControl::CommencerGlissement(int32_t CodeZone) {
  if (Parent() || (CodeZone != HTCAPTION && !CodeRedimensionnement(CodeZone))) return false;
  QWidget* W = Widget();
  SetMouseCapture(false);
  FEnfonceNonClient = false;  // the move takes the rest of the press
  if (QWindow* Fenetre = W->windowHandle()) {
    static const Qt::Edges Bords[] = {Qt::LeftEdge,
                                      Qt::RightEdge,
                                      Qt::TopEdge,
                                      Qt::TopEdge | Qt::LeftEdge,
                                      Qt::TopEdge | Qt::RightEdge,
                                      Qt::BottomEdge,
                                      Qt::BottomEdge | Qt::LeftEdge,
                                      Qt::BottomEdge | Qt::RightEdge};
    const bool Systeme =
        CodeZone == HTCAPTION ? Fenetre->startSystemMove() : Fenetre->startSystemResize(Bords[CodeZone - HTLEFT]);
    if (Systeme) return true;
  }
  GGlissement = TGlissementManuel{Handle(), CodeZone, GPositionSouris, BoundsRect()};
  return true;
}

void TWinControl::SetVisible(bool Valeur) {
  if (Valeur == Visible()) return;
  TControl::SetVisible(Valeur);
  if (Valeur && !FWidget && Parent() && Parent()->HandleAllocated()) Widget();
  AppliquerVisibilite();
}

void TWinControl::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(Enabled() && FFenetreActivee);
  Invalidate();
}

void TWinControl::ActiverFenetre(bool Valeur) {
  FFenetreActivee = Valeur;
  if (FWidget) FWidget->setEnabled(Enabled() && FFenetreActivee);
}

}  // namespace kz
