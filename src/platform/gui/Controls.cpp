#include "platform/gui/Controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/gui/Regions.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TControl)
KZ_IMPLEMENTER_CLASSE(TGraphicControl)
KZ_IMPLEMENTER_CLASSE(TWinControl)
KZ_IMPLEMENTER_CLASSE(TCustomControl)

namespace {

TControl* GCapture = nullptr;
uintptr_t GDernierHandle = 0;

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

// The pointer over an edge or a corner shows which way it resizes.
TCursor CurseurZone(int32_t CodeZone) {
  switch (CodeZone) {
    case HTLEFT:
    case HTRIGHT:
      return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
      return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return crSizeNESW;
    default:
      return crDefault;
  }
}
// The property of a widget that names its window (ControleDuWidget).
constexpr const char* ProprieteHandle = "kz_handle";

std::map<uintptr_t, TWinControl*>& Fenetres() {
  static std::map<uintptr_t, TWinControl*> Table;
  return Table;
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

// The want-flag that keeps a key away from the form, 0 for a key that is never a dialog key.
uint32_t MasqueDialogue(uint16_t Touche) {
  switch (Touche) {
    case VK_TAB:
      return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE:
      return DLGC_WANTALLKEYS;
    default:
      return 0;
  }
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
    ExecuterSousDistribution(C, [=] { C->ToucheWidget(T.Key, T.Shift, T.Caractere, Relachee); });
  }
};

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

TToucheQt ToucheDepuisQt(const QKeyEvent& E) {
  TToucheQt R;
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

TControl* GetCaptureControl() { return GCapture; }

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

TWinControl* FindControl(uintptr_t Handle) {
  auto It = Fenetres().find(Handle);
  return It == Fenetres().end() ? nullptr : It->second;
}

void PostMessage(uintptr_t Handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  IBoucleEvenements* Boucle = BoucleCourante();
  if (!Boucle) throw EInvalidOperation("Aucune boucle d'événements");
  Boucle->Poster([=] {
    if (TWinControl* C = FindControl(Handle)) {
      ExecuterSousDistribution(C, [=] {
        TMessage M{Msg, WParam, LParam, 0};
        C->WndProc(M);
      });
    }
  });
}

void PeindreParentSous(TControl* Controle, TCanvas& Canevas, bool AvecPaint) {
  TWinControl* P = Controle ? Controle->Parent() : nullptr;
  if (!P) return;
  TCanvas::TPeintre Peintre(Canevas);
  if (!Peintre) return;
  const TRect B = Controle->BoundsRect();
  Peintre->setClipRect(0, 0, B.Width(), B.Height(), Qt::IntersectClip);
  if (P->PeintFond()) Peintre->fillRect(0, 0, B.Width(), B.Height(), CouleurQt(P->Color()));
  if (!AvecPaint) return;
  Peintre->translate(-B.Left, -B.Top);
  ExecuterSousDistribution(P, [&] { P->PaintWindow(*Peintre); });
}

void EnableWindow(TWinControl* Fenetre, bool Valeur) {
  if (Fenetre) Fenetre->ActiverFenetre(Valeur);
}

bool IsWindowEnabled(const TWinControl* Fenetre) { return Fenetre && Fenetre->Enabled() && Fenetre->FenetreActivee(); }

bool IsAccel(char Caractere, const std::string& Texte) {
  auto Majuscule = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; };
  for (size_t I = 0; I + 1 < Texte.size(); ++I) {
    if (Texte[I] != '&') continue;
    if (Texte[I + 1] == '&') {
      ++I;
      continue;
    }
    return Majuscule(Texte[I + 1]) == Majuscule(Caractere);
  }
  return false;
}

TRect RectangleGlisse(const TRect& Depart, int32_t CodeZone, TPoint Decalage, TSize Minimum) {
  TRect R = Depart;
  if (CodeZone == HTCAPTION) {
    OffsetRect(R, Decalage.X, Decalage.Y);
    return R;
  }
  if (!CodeRedimensionnement(CodeZone)) return R;
  const bool Gauche = CodeZone == HTLEFT || CodeZone == HTTOPLEFT || CodeZone == HTBOTTOMLEFT;
  const bool Droite = CodeZone == HTRIGHT || CodeZone == HTTOPRIGHT || CodeZone == HTBOTTOMRIGHT;
  const bool Haut = CodeZone == HTTOP || CodeZone == HTTOPLEFT || CodeZone == HTTOPRIGHT;
  const bool Bas = CodeZone == HTBOTTOM || CodeZone == HTBOTTOMLEFT || CodeZone == HTBOTTOMRIGHT;
  if (Gauche) R.Left = std::min(Depart.Left + Decalage.X, Depart.Right - Minimum.cx);
  if (Droite) R.Right = std::max(Depart.Right + Decalage.X, Depart.Left + Minimum.cx);
  if (Haut) R.Top = std::min(Depart.Top + Decalage.Y, Depart.Bottom - Minimum.cy);
  if (Bas) R.Bottom = std::max(Depart.Bottom + Decalage.Y, Depart.Top + Minimum.cy);
  return R;
}

// ---------------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* Owner) : TComponent(Owner) {
  FFont.OnChange = [this] {
    if (!FChangementParent) FParentFont = false;
    FontChanged();
    if (auto* W = dynamic_cast<TWinControl*>(this))
      for (TControl* C : W->FControles) C->AppliquerPoliceParent();
  };
}

TControl::~TControl() {
  if (GCapture == this) GCapture = nullptr;
  OublierGlissement(this);
}

void TControl::BeforeDestruction() {
  CommencerDestruction();
  TComponent::BeforeDestruction();
  if (GCapture == this) GCapture = nullptr;
  OublierGlissement(this);
  if (FParent) FParent->RetirerControle(this);
}

void TControl::SetParent(TWinControl* Parent) {
  if (Parent == FParent) return;
  for (TWinControl* P = Parent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation("Un contrôle ne peut pas être son propre parent");
  if (FParent) {
    TWinControl* Ancien = FParent;
    Invalidate();
    Ancien->RetirerControle(this);
    if (FAlign != alNone) Ancien->Realign();
  }
  if (Parent) Parent->InsererControle(this);
  AppliquerPoliceParent();
  AppliquerCouleurParent();
  ParentChange();
  if (FParent) {
    if (FAlign != alNone) FParent->Realign();
    Invalidate();
  }
}

void TControl::AppliquerPoliceParent() {
  if (!FParent || !FParentFont) return;
  FChangementParent = true;
  FFont.Assign(FParent->FFont);
  FChangementParent = false;
}

void TControl::AppliquerCouleurParent() {
  if (!FParent || !FParentColor || FCouleur == FParent->FCouleur) return;
  FCouleur = FParent->FCouleur;
  ColorChanged();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControles) C->AppliquerCouleurParent();
}

bool TControl::ChangerLimites(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool& Taille) {
  // The platform's order: a maximum first, then a minimum, which wins.
  if (FContraintes.MaxWidth > 0) Width = std::min(Width, FContraintes.MaxWidth);
  if (FContraintes.MinWidth > 0) Width = std::max(Width, FContraintes.MinWidth);
  if (FContraintes.MaxHeight > 0) Height = std::min(Height, FContraintes.MaxHeight);
  if (FContraintes.MinHeight > 0) Height = std::max(Height, FContraintes.MinHeight);
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  Taille = Width != FWidth || Height != FHeight;
  if (Left == FLeft && Top == FTop && !Taille) return false;
  auto* Fenetre = dynamic_cast<TWinControl*>(this);
  if (!Fenetre) Invalidate();  // the old place
  FLeft = Left;
  FTop = Top;
  FWidth = Width;
  FHeight = Height;
  if (!Fenetre) Invalidate();  // the new one
  if (Fenetre && Taille) Fenetre->RecalculerZoneClient();
  if (FParent && FAlign != alNone) FParent->Realign();
  return true;
}

void TControl::SetConstraints(const TSizeConstraints& Contraintes) {
  if (Contraintes == FContraintes) return;
  FContraintes = Contraintes;
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  bool Taille = false;
  if (ChangerLimites(Left, Top, Width, Height, Taille) && Taille) Resize();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (const auto* W = dynamic_cast<const TWinControl*>(this)) {
    const TPoint Q{P.X + W->FZoneClient.Left, P.Y + W->FZoneClient.Top};
    if (W->HandleAllocated()) {
      const QPoint G = W->FWidget->mapToGlobal(QPoint(Q.X, Q.Y));
      return {G.x(), G.y()};
    }
    // The window's own place, in its parent's client coordinates (or on the screen).
    const TPoint E{Q.X + FLeft, Q.Y + FTop};
    return FParent ? FParent->ClientToScreen(E) : E;
  }
  const TPoint Q{P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(Q) : Q;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint Origine = ClientToScreen({0, 0});
  return {P.X - Origine.X, P.Y - Origine.Y};
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetVisible(bool Valeur) {
  if (Valeur == FVisible) return;
  if (!Valeur) Invalidate();
  FVisible = Valeur;
  if (Valeur) Invalidate();
  VisibleChanged();
  if (FParent && FAlign != alNone) FParent->Realign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Valeur) {
  if (Valeur == FEnabled) return;
  FEnabled = Valeur;
  EnabledChanged();
}

void TControl::SetCaption(const std::string& Texte) {
  if (Texte == FTexte) return;
  FTexte = Texte;
  TextChanged();
}

void TControl::SetColor(TColor Couleur) {
  FParentColor = false;
  if (Couleur == FCouleur) return;
  FCouleur = Couleur;
  ColorChanged();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->FControles) C->AppliquerCouleurParent();
}

void TControl::SetParentColor(bool Valeur) {
  FParentColor = Valeur;
  if (Valeur) AppliquerCouleurParent();
}

void TControl::SetParentFont(bool Valeur) {
  FParentFont = Valeur;
  if (Valeur) AppliquerPoliceParent();
}

void TControl::SetAlign(TAlign Align) {
  if (Align == FAlign) return;
  FAlign = Align;
  if (FParent) FParent->Realign();
}

void TControl::SetCursor(TCursor Curseur) {
  FCurseur = Curseur;
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->FWidget) W->MettreAJourCurseur(W->FSousSouris);
}

bool TControl::MouseCapture() const { return GCapture == this; }

void TControl::SetMouseCapture(bool Valeur) {
  if (Valeur)
    GCapture = this;
  else if (GCapture == this)
    GCapture = nullptr;
}

void TControl::Invalidate() {}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  TWinControl* W = dynamic_cast<TWinControl*>(this);
  if (!W) W = FParent;
  if (!W || !W->FWidget) return;
  if (W != this) {
    TRect R = BoundsRect();
    OffsetRect(R, W->FZoneClient.Left, W->FZoneClient.Top);
    W->FWidget->repaint(RectQt(R));
  } else
    W->FWidget->repaint();
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& L = FParent->FControles;
  L.erase(std::find(L.begin(), L.end(), this));
  L.push_back(this);
  if (auto* W = dynamic_cast<TWinControl*>(this); W && W->FWidget) W->FWidget->raise();
  Invalidate();
}

intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage&) {}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// Drag and drop

namespace {

// The drag under way: its source, the control under the pointer (told it entered) and its answer.
struct TDeposeEnCours {
  TControl* Source = nullptr;
  TControl* Cible = nullptr;
  bool Accepte = false;
  bool Commence = false;  // past the threshold
  TPoint Depart;          // where the mouse was, on the screen
  TCursor CurseurAvant = crDefault;
};
TDeposeEnCours GDepose;

constexpr int32_t SeuilGlissement = 5;

// The control a drag at a screen point is over: the window there, or its graphic child.
TControl* CibleGlissement(TPoint Ecran) {
  TWinControl* W = FindVCLWindow(Ecran);
  if (!W) return nullptr;
  TControl* C = W->ControlAtPos(W->ScreenToClient(Ecran), false);
  return C ? C : W;
}

}  // namespace

void TControl::BeginDrag(bool Immediate) {
  if (GDepose.Source) return;
  GDepose = TDeposeEnCours{};
  GDepose.Source = this;
  GDepose.Depart = GetCursorPos();
  GDepose.CurseurAvant = Screen()->Cursor();
  if (Immediate) {
    GDepose.Commence = true;
    SuivreGlissement(GDepose.Depart);
  }
}

bool TControl::Dragging() const { return GDepose.Source == this && GDepose.Commence; }

void TControl::EndDrag(bool Drop) {
  if (GDepose.Source == this) TerminerGlissement(Drop, GetCursorPos());
}

void TControl::TerminerGlissement(bool Lacher, TPoint Ecran) {
  const TDeposeEnCours G = GDepose;
  GDepose = TDeposeEnCours{};
  if (!G.Commence) return;
  TControl* Source = G.Source;
  Screen()->SetCursor(G.CurseurAvant);
  // The source leaves a press that the drag took over: no click, no capture.
  Source->FCliquee = false;
  Source->SetMouseCapture(false);
  TControl* Cible = Lacher && G.Accepte ? G.Cible : nullptr;
  TReferenceFaible<TControl> Garde(Source);
  if (G.Cible && !Cible) {
    bool Accepte = false;
    const TPoint P = G.Cible->ScreenToClient(Ecran);
    G.Cible->DragOver(Source, P.X, P.Y, dsDragLeave, Accepte);
  }
  TPoint P = Ecran;
  if (Cible && Garde) {
    TReferenceFaible<TControl> GardeCible(Cible);
    P = Cible->ScreenToClient(Ecran);
    Cible->DragDrop(Source, P.X, P.Y);
    if (!GardeCible) Cible = nullptr;
  }
  if (Garde) Source->DoEndDrag(Cible, P.X, P.Y);
}

void TControl::SuivreGlissement(TPoint Ecran) {
  TDeposeEnCours& G = GDepose;
  TControl* Source = G.Source;
  TControl* Sous = CibleGlissement(Ecran);
  if (Sous != G.Cible) {
    if (TControl* Ancienne = G.Cible) {
      G.Cible = nullptr;
      bool Accepte = false;
      const TPoint P = Ancienne->ScreenToClient(Ecran);
      Ancienne->DragOver(Source, P.X, P.Y, dsDragLeave, Accepte);
    }
    G.Accepte = false;
    if (GDepose.Source != Source) return;  // ended meanwhile
    G.Cible = Sous;
    if (Sous) {
      const TPoint P = Sous->ScreenToClient(Ecran);
      Sous->DragOver(Source, P.X, P.Y, dsDragEnter, G.Accepte);
    }
  } else if (Sous) {
    const TPoint P = Sous->ScreenToClient(Ecran);
    Sous->DragOver(Source, P.X, P.Y, dsDragMove, G.Accepte);
  }
  if (GDepose.Source == Source) Screen()->SetCursor(G.Accepte ? Source->DragCursor() : crNoDrop);
}

bool TControl::SourisGlissement(int Genre, TPoint Ecran) {
  TDeposeEnCours& G = GDepose;
  if (!G.Source) return false;
  if (!G.Commence) {
    // Released before the mouse went far: no drag, the release goes on as a release.
    if (Genre == 1) {
      G = TDeposeEnCours{};
      return false;
    }
    if (std::abs(Ecran.X - G.Depart.X) < SeuilGlissement && std::abs(Ecran.Y - G.Depart.Y) < SeuilGlissement)
      return false;
    G.Commence = true;
  }
  if (Genre == 1)
    TerminerGlissement(true, Ecran);
  else
    SuivreGlissement(Ecran);
  return true;
}

void TControl::OublierGlissement(const TControl* Controle) {
  if (GDepose.Cible == Controle) {
    GDepose.Cible = nullptr;
    GDepose.Accepte = false;
  }
  if (GDepose.Source == Controle) {
    if (GDepose.Commence && Screen()) Screen()->SetCursor(GDepose.CurseurAvant);
    GDepose = TDeposeEnCours{};
  }
}

void TControl::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && (FStyle & csClickEvents)) DblClick();
  MouseDown(Button, Shift | ssDouble, X, Y);
}

bool TControl::DialogKey(uint16_t, TShiftState) { return false; }
bool TControl::DialogChar(char, TShiftState) { return false; }

void TControl::GererEnfoncement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool Double) {
  if (Button == mbLeft && (FStyle & csCaptureMouse)) SetMouseCapture(true);
  if (Button == mbLeft && !Double && FDragMode == dmAutomatic) BeginDrag(false);
  if (Double && (FStyle & csDoubleClicks)) {
    DoubleClicSouris(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft && (FStyle & csClickEvents)) FCliquee = true;
  MouseDown(Button, Shift, X, Y);
}

void TControl::GererRelachement(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    if (FStyle & csCaptureMouse) SetMouseCapture(false);
    if (FCliquee) {
      FCliquee = false;
      if (PtInRect(ClientRect(), {X, Y})) Click();
    }
  }
  MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* Owner) : TControl(Owner) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Invalidate() {
  TWinControl* P = Parent();
  if (!P || !P->HandleAllocated()) return;
  TRect R = BoundsRect();
  OffsetRect(R, P->ZoneClient().Left, P->ZoneClient().Top);
  P->Widget()->update(RectQt(R));
}

// ---------------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner), FHandle(++GDernierHandle) { Fenetres()[FHandle] = this; }

TWinControl::~TWinControl() {
  Fenetres().erase(FHandle);
  OublierRegionFenetre(FHandle);
  while (!FControles.empty()) FControles.back()->Free();
  WidgetDetruit();
}

void TWinControl::BeforeDestruction() {
  CommencerDestruction();
  while (!FControles.empty()) FControles.back()->Free();
  TControl::BeforeDestruction();
  WidgetDetruit();
}

void TWinControl::WidgetDetruit() {
  if (!FWidget) return;
  QWidget* W = FWidget;
  FWidget = nullptr;
  if (auto* WC = dynamic_cast<TWidgetControle*>(W)) WC->FControle = nullptr;
  W->setProperty(ProprieteHandle, QVariant());
  // The widget may be inside one of its own events: it goes once the event is over.
  W->hide();
  if (W->parentWidget()) W->setParent(nullptr);
  W->deleteLater();
}

TControl* TWinControl::Controls(int32_t Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("Indice de liste hors limites");
  return FControles[static_cast<size_t>(Index)];
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
  for (auto It = FControles.rbegin(); It != FControles.rend(); ++It) {
    TControl* C = *It;
    if (dynamic_cast<TWinControl*>(C)) continue;
    if (C->Visible() && (C->Enabled() || AllowDisabled) && PtInRect(C->BoundsRect(), P)) return C;
  }
  return nullptr;
}

void TWinControl::InsererControle(TControl* Controle) {
  FControles.push_back(Controle);
  Controle->FParent = this;
  if (auto* W = dynamic_cast<TWinControl*>(Controle)) FOrdreTab.push_back(W);
}

void TWinControl::RetirerControle(TControl* Controle) {
  auto It = std::find(FControles.begin(), FControles.end(), Controle);
  if (It == FControles.end()) return;
  if (auto* W = dynamic_cast<TWinControl*>(Controle)) {
    FOrdreTab.erase(std::remove(FOrdreTab.begin(), FOrdreTab.end(), W), FOrdreTab.end());
    // A form forgets a focused control that leaves it.
    if (TCustomForm* F = GetParentForm(this)) F->OublierControle(W);
  }
  FControles.erase(It);
  Controle->FParent = nullptr;
  if (FSousSouris == Controle) FSousSouris = nullptr;
  if (GCapture == Controle) GCapture = nullptr;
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

void TWinControl::SetTabStop(bool Valeur) {
  FTabStop = Valeur;
  AppliquerPolitiqueFocus();
}

int32_t TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& L = Parent()->FOrdreTab;
  return static_cast<int32_t>(std::find(L.begin(), L.end(), this) - L.begin());
}

void TWinControl::SetTabOrder(int32_t Rang) {
  if (!Parent()) return;
  auto& L = Parent()->FOrdreTab;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  Rang = std::clamp<int32_t>(Rang, 0, static_cast<int32_t>(L.size()));
  L.insert(L.begin() + Rang, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& Liste) const {
  for (TWinControl* C : FOrdreTab) {
    Liste.push_back(C);
    C->GetTabOrderList(Liste);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Courant, bool EnAvant, bool VerifierTabStop,
                                          bool VerifierParent) const {
  std::vector<TWinControl*> Liste;
  GetTabOrderList(Liste);
  if (Liste.empty()) return nullptr;
  const auto N = static_cast<int32_t>(Liste.size());
  int32_t Debut = static_cast<int32_t>(std::find(Liste.begin(), Liste.end(), Courant) - Liste.begin());
  // Without a current control the walk starts before the first (or after the last).
  if (Debut == N) Debut = EnAvant ? N - 1 : 0;
  int32_t I = Debut;
  for (int32_t Pas = 0; Pas < N; ++Pas) {
    I = EnAvant ? (I + 1) % N : (I + N - 1) % N;
    TWinControl* C = Liste[static_cast<size_t>(I)];
    if (C == Courant) continue;
    if ((!VerifierTabStop || C->TabStop()) && (!VerifierParent || C->Parent() == this) && C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Courant, bool EnAvant, bool VerifierTabStop) {
  if (TWinControl* C = FindNextControl(Courant, EnAvant, VerifierTabStop, !VerifierTabStop)) C->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::FocusWidget() {
  if (TCustomForm* F = GetParentForm(this)) F->ControleFocalise(F == this ? nullptr : this);
}

void TWinControl::CMFocusChanged(TWinControl* Focalise) {
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants) C->CMFocusChanged(Focalise);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  bool Traite = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Traite);
  if (Traite) return true;
  if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Traite);
  if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Traite);
  return Traite;
}

bool TWinControl::MoletteWidget(TShiftState Shift, int32_t Delta, TPoint PositionEcran) {
  return Delta != 0 && Enabled() && DoMouseWheel(Shift, Delta, PositionEcran);
}

bool TWinControl::MenuContextuelWidget(int32_t XFenetre, int32_t YFenetre) {
  bool Traite = false;
  const TRect B = BordsNonClient();
  const int32_t X = XFenetre < 0 ? XFenetre : XFenetre - B.Left, Y = YFenetre < 0 ? YFenetre : YFenetre - B.Top;
  // A control drawn by this window is asked first, in its own coordinates.
  if (X >= 0 && Y >= 0)
    if (TControl* G = ControlAtPos({X, Y}, false)) {
      G->DoContextPopup({X - G->Left(), Y - G->Top()}, Traite);
      if (Traite) return true;
    }
  DoContextPopup({X, Y}, Traite);
  return Traite;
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

void TWinControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  bool Taille = false;
  if (!ChangerLimites(Left, Top, Width, Height, Taille)) return;
  if (FWidget) FWidget->setGeometry(RectQt(RectangleWidget()));
  if (Taille) {
    Realign();
    Resize();
  }
}

void TWinControl::TailleWidget(int32_t Largeur, int32_t Hauteur) {
  if (TailleFixe()) {
    if (FWidget && (Width() != Largeur || Height() != Hauteur)) FWidget->setGeometry(RectQt(RectangleWidget()));
    return;
  }
  bool Taille = false;
  const bool Change = ChangerLimites(Left(), Top(), Largeur, Hauteur, Taille);
  // The window manager gave a size the constraints refuse: the window takes the one they allow.
  if (FWidget && (Width() != Largeur || Height() != Hauteur)) FWidget->setGeometry(RectQt(RectangleWidget()));
  if (!Change || !Taille) return;
  Realign();
  Resize();
}

void TWinControl::AfterConstruction() {
  TControl::AfterConstruction();
  ActualiserNonClient();
}

TRect TWinControl::RectangleWidget() const {
  TRect R = BoundsRect();
  if (Parent()) OffsetRect(R, Parent()->FZoneClient.Left, Parent()->FZoneClient.Top);
  return R;
}

bool TWinControl::RecalculerZoneClient() {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  // Borders wider than the window leave an empty client area at their inner edge.
  Z.Right = std::max(Z.Left, Z.Right);
  Z.Bottom = std::max(Z.Top, Z.Bottom);
  if (Z == FZoneClient) return false;
  const bool Origine = Z.Left != FZoneClient.Left || Z.Top != FZoneClient.Top;
  FZoneClient = Z;
  if (Origine && FWidget)
    for (TControl* C : FControles)
      if (auto* W = dynamic_cast<TWinControl*>(C); W && W->FWidget)
        W->FWidget->setGeometry(RectQt(W->RectangleWidget()));
  return true;
}

void TWinControl::ActualiserNonClient() {
  const TSize Avant{ClientWidth(), ClientHeight()};
  const bool Change = RecalculerZoneClient();
  if (FWidget) FWidget->update();
  if (!Change || Avant == TSize{ClientWidth(), ClientHeight()}) return;
  Realign();
  Resize();
}

void TWinControl::SetBorderWidth(int32_t Valeur) {
  Valeur = std::max(0, Valeur);
  if (Valeur == FBorderWidth) return;
  FBorderWidth = Valeur;
  ActualiserNonClient();
}

void TWinControl::SetClientWidth(int32_t V) {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  SetWidth(V + Width() - Z.Width());
}

void TWinControl::SetClientHeight(int32_t V) {
  TRect Z = Rect(0, 0, Width(), Height());
  WMNCCalcSize(Z);
  SetHeight(V + Height() - Z.Height());
}

void TWinControl::WMNCCalcSize(TRect& Zone) const {
  InflateRect(Zone, -FBorderWidth, -FBorderWidth);
  const TRect B = BordsNonClient();
  Zone.Left += B.Left;
  Zone.Top += B.Top;
  Zone.Right -= B.Right;
  Zone.Bottom -= B.Bottom;
}

void TWinControl::WMNCPaint(TCanvas& Canevas) {
  if (!PeintFond()) return;
  Canevas.Brush()->SetColor(Color());
  Canevas.FillRect(Rect(0, 0, Width(), Height()));
}

int32_t TWinControl::WMNCHitTest(TPoint P) {
  // The band a control draws itself (BordsNonClient) takes the mouse as its client area does.
  const TRect B = BordsNonClient();
  return PtInRect(Rect(-B.Left, -B.Top, FZoneClient.Width() + B.Right, FZoneClient.Height() + B.Bottom), P) ? HTCLIENT
                                                                                                            : HTNOWHERE;
}

void TWinControl::WMNCLButtonDown(int32_t CodeZone, TPoint) {
  if (CodeZone == HTCAPTION || CodeRedimensionnement(CodeZone)) CommencerGlissement(CodeZone);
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

void TWinControl::PositionWidget(int32_t X, int32_t Y) {
  bool Taille = false;
  ChangerLimites(X, Y, Width(), Height(), Taille);
}

void TWinControl::SetVisible(bool Valeur) {
  if (Valeur == Visible()) return;
  TControl::SetVisible(Valeur);
  if (Valeur && !FWidget && Parent() && Parent()->HandleAllocated()) Widget();
  AppliquerVisibilite();
}

void TWinControl::SetEnabled(bool Valeur) { TControl::SetEnabled(Valeur); }

void TWinControl::EnabledChanged() {
  if (FWidget) FWidget->setEnabled(Enabled() && FFenetreActivee);
  Invalidate();
}

void TWinControl::TextChanged() { Invalidate(); }

void TWinControl::ActiverFenetre(bool Valeur) {
  FFenetreActivee = Valeur;
  if (FWidget) FWidget->setEnabled(Enabled() && FFenetreActivee);
}

void TWinControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TWinControl::Realign() {
  if (FAlignement > 0) return;
  ++FAlignement;
  const TALaSortie Fin([this] { --FAlignement; });
  AlignerControles();
}

void TWinControl::AlignerControles() {
  TRect R = ClientRect();
  AdjustClientRect(R);
  // The platform's order: top, bottom, left, right, then what fills the rest.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : FControles) {
      if (C->Align() != A || !C->Visible()) continue;
      switch (A) {
        case alTop:
          C->SetBounds(R.Left, R.Top, R.Width(), C->Height());
          R.Top += C->Height();
          break;
        case alBottom:
          C->SetBounds(R.Left, R.Bottom - C->Height(), R.Width(), C->Height());
          R.Bottom -= C->Height();
          break;
        case alLeft:
          C->SetBounds(R.Left, R.Top, C->Width(), R.Height());
          R.Left += C->Width();
          break;
        case alRight:
          C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), R.Height());
          R.Right -= C->Width();
          break;
        default:
          C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
          break;
      }
    }
  }
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Impossible de focaliser une fenêtre désactivée ou invisible");
  Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::CanFocus() const {
  for (const TWinControl* C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled() || !C->FFenetreActivee) return false;
  return true;
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DialogKey(uint16_t Key, TShiftState Shift) {
  // A copy: a click may change the children.
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants)
    if (C->DialogKey(Key, Shift)) return true;
  return false;
}

bool TWinControl::DialogChar(char Caractere, TShiftState Shift) {
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants)
    if (C->DialogChar(Caractere, Shift)) return true;
  return false;
}

void TWinControl::BordsNonClientChanges() {
  ActualiserNonClient();
  Realign();
  Invalidate();
}

void TWinControl::AfficherCurseur(TCursor Curseur) {
  if (FWidget) FWidget->setCursor(CurseurQt(Curseur == crDefault ? Cursor() : Curseur));
}

void TWinControl::PeindreWidget(QPainter& Peintre, const TRect& ZoneFenetre) {
  const TRect Client = FZoneClient;
  if (Client != Rect(0, 0, Width(), Height())) {
    // The non-client area first, limited to itself; then the client area in its own coordinates.
    const QRegion Dehors = QRegion(RectQt(ZoneFenetre)) - QRegion(RectQt(Client));
    if (!Dehors.isEmpty()) {
      Peintre.save();
      Peintre.setClipRegion(Dehors);
      TCanvas Canevas;
      Canevas.LierPeintre(&Peintre);
      ExecuterSousDistribution(this, [&] {
        WMNCPaint(Canevas);
        PaintNonClientWindow(Peintre);
      });
      Canevas.LierPeintre(nullptr);
      Peintre.restore();
    }
    TRect Zone = IntersectRect(ZoneFenetre, Client);
    if (Zone.Vide()) return;
    OffsetRect(Zone, -Client.Left, -Client.Top);
    Peintre.save();
    Peintre.translate(Client.Left, Client.Top);
    Peintre.setClipRect(0, 0, Client.Width(), Client.Height());
    PeindreClient(Peintre, Zone);
    Peintre.restore();
    return;
  }
  PeindreClient(Peintre, ZoneFenetre);
}

void TWinControl::PeindreClient(QPainter& Peintre, const TRect& Zone) {
  if (PeintFond()) Peintre.fillRect(RectQt(Zone), CouleurQt(Color()));
  ExecuterSousDistribution(this, [&] { PaintWindow(Peintre); });
  const std::vector<TControl*> Enfants = FControles;
  for (TControl* C : Enfants) {
    auto* G = dynamic_cast<TGraphicControl*>(C);
    if (!G || !G->Visible() || IntersectRect(G->BoundsRect(), Zone).Vide()) continue;
    Peintre.save();
    Peintre.translate(G->Left(), G->Top());
    Peintre.setClipRect(0, 0, G->Width(), G->Height(), Qt::IntersectClip);
    G->Canvas()->LierPeintre(&Peintre);
    ExecuterSousDistribution(G, [G] { G->Paint(); });
    G->Canvas()->LierPeintre(nullptr);
    Peintre.restore();
  }
}

void TWinControl::SourisNonClient(int Genre, TMouseButton Button, TPoint P) {
  // Where the press began decides who gets the rest: a release always ends it.
  const int32_t Code = WMNCHitTest(P);
  const bool Avant = FSurNonClient;
  FSurNonClient = Code != HTCLIENT;
  if (Avant && !FSurNonClient) WMNCMouseLeave();
  if (TControl* Ancien = FSousSouris) {
    FSousSouris = nullptr;
    Ancien->MouseLeave();
  }
  if (FWidget) {
    const TCursor C = CurseurZone(Code);
    if (C != crDefault)
      FWidget->setCursor(CurseurQt(C));
    else
      MettreAJourCurseur(nullptr);
  }
  switch (Genre) {
    case 0:
    case 3:
      if (Button != mbLeft) return;
      FEnfonceNonClient = true;
      if (Genre == 0)
        WMNCLButtonDown(Code, P);
      else
        WMNCLButtonDblClk(Code, P);
      break;
    case 1:
      if (Button != mbLeft) return;
      FEnfonceNonClient = false;
      WMNCLButtonUp(Code, P);
      break;
    default:
      WMNCMouseMove(Code, P);
      break;
  }
}

void TWinControl::SourisWidget(int Genre, TMouseButton Button, TShiftState Shift, int32_t Xw, int32_t Yw) {
  const TPoint P{Xw - FZoneClient.Left, Yw - FZoneClient.Top};
  const int32_t X = P.X, Y = P.Y;
  // A drag under way takes the moves and the release.
  if ((Genre == 1 || Genre == 2) && (Genre == 2 || Button == mbLeft) && SourisGlissement(Genre, ClientToScreen(P)))
    return;
  const bool Capturee = GCapture && (GCapture == this || GCapture->Parent() == this);
  const bool Suite = Genre == 1 || Genre == 2;  // a release or a move belongs to where the press began
  if (!Capturee && ((FEnfonceNonClient && Suite) || WMNCHitTest(P) != HTCLIENT)) {
    SourisNonClient(Genre, Button, P);
    return;
  }
  if (!Suite) FEnfonceNonClient = false;
  if (FSurNonClient) {
    FSurNonClient = false;
    WMNCMouseLeave();
  }
  TControl* Cible = nullptr;
  if (Capturee)
    Cible = GCapture;
  else
    Cible = ControlAtPos(P, false);
  if (!Cible) Cible = this;
  const int32_t Cx = Cible == this ? X : X - Cible->Left();
  const int32_t Cy = Cible == this ? Y : Y - Cible->Top();
  switch (Genre) {
    case 0:
      Cible->GererEnfoncement(Button, Shift, Cx, Cy, false);
      break;
    case 1:
      Cible->GererRelachement(Button, Shift, Cx, Cy);
      break;
    case 3:
      Cible->GererEnfoncement(Button, Shift, Cx, Cy, true);
      break;
    default: {
      TControl* Sous = ControlAtPos(P, true);
      if (Sous != FSousSouris) {
        TControl* Ancien = FSousSouris;
        FSousSouris = Sous;
        if (Ancien) Ancien->MouseLeave();
        if (Sous) Sous->MouseEnter();
        MettreAJourCurseur(Sous);
      }
      Cible->MouseMove(Shift, Cx, Cy);
      break;
    }
  }
}

void TWinControl::SortieSourisWidget() {
  if (FSurNonClient) {
    FSurNonClient = false;
    WMNCMouseLeave();
  }
  if (TControl* Ancien = FSousSouris) {
    FSousSouris = nullptr;
    Ancien->MouseLeave();
  }
  MouseLeave();
}

void TWinControl::MettreAJourCurseur(TControl* SousSouris) {
  if (!FWidget) return;
  const TCursor C = SousSouris && SousSouris->Cursor() != crDefault ? SousSouris->Cursor() : Cursor();
  FWidget->setCursor(CurseurQt(C));
}

void TWinControl::ToucheWidget(uint16_t Key, TShiftState Shift, char Caractere, bool Relachee) {
  TCustomForm* F = GetParentForm(this);
  const bool Apercu = F && F != this && F->KeyPreview();
  uint16_t K = Key;
  if (Relachee) {
    if (Apercu) F->KeyUp(K, Shift);
    if (K) KeyUp(K, Shift);
    return;
  }
  const uint32_t Code = WMGetDlgCode();
  if (K) {
    // A dialog key the control does not want goes to the form first; if the form uses it, it is gone.
    const uint32_t Masque = MasqueDialogue(K);
    if (Masque && !(Code & (Masque | DLGC_WANTALLKEYS)) && F && F->DialogKey(K, Shift)) return;
    const uintptr_t Fenetre = Handle();
    if (Apercu) F->KeyDown(K, Shift);
    if (K) KeyDown(K, Shift);
    // A handler may have freed the control (or its form).
    if (FindControl(Fenetre) != this) return;
  }
  if (!Caractere || (Shift & ssCtrl)) return;
  char C = Caractere;
  // An accelerator: with Alt, or a plain character typed in a control that does not take characters.
  const bool Imprimable = static_cast<uint8_t>(C) >= 32;
  if (F && Imprimable && ((Shift & ssAlt) || !(Code & DLGC_WANTCHARS)) && F->DialogChar(C, Shift)) return;
  if (Shift & ssAlt) return;
  if (Apercu) {
    F->KeyPress(C);
    if (!C) return;
  }
  KeyPress(C);
}

// ---------------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* Owner) : TWinControl(Owner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(QPainter& Peintre) {
  FCanevas.LierPeintre(&Peintre);
  const TALaSortie Delier([this] { FCanevas.LierPeintre(nullptr); });
  Paint();
}

void TCustomControl::PaintNonClientWindow(QPainter& Peintre) {
  FCanevas.LierPeintre(&Peintre);
  const TALaSortie Delier([this] { FCanevas.LierPeintre(nullptr); });
  PaintNonClient();
}

}  // namespace kz
