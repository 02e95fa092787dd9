#include "platform/gui/StdCtrls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TLabel)
KZ_IMPLEMENTER_CLASSE(TCustomEdit)
KZ_IMPLEMENTER_CLASSE(TEdit)
KZ_IMPLEMENTER_CLASSE(TScrollBar)
KZ_IMPLEMENTER_CLASSE(TCustomGroupBox)

// ---------------------------------------------------------------------------------------------------
// Label

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner) {
  SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

void TLabel::SetAutoSize(bool V) {
  FAutoSize = V;
  AdjustBounds();
}
void TLabel::SetWordWrap(bool V) {
  if (V == FWordWrap) return;
  FWordWrap = V;
  AdjustBounds();
  Invalidate();
}
void TLabel::SetAlignment(TAlignment V) {
  FAlignment = V;
  Invalidate();
}
void TLabel::SetLayout(TTextLayout V) {
  FLayout = V;
  Invalidate();
}
void TLabel::SetTransparent(bool V) {
  FTransparent = V;
  Invalidate();
}
void TLabel::SetShowAccelChar(bool V) {
  FShowAccelChar = V;
  AdjustBounds();
  Invalidate();
}

void TLabel::TextChanged() {
  Invalidate();
  AdjustBounds();
}

void TLabel::FontChanged() {
  Invalidate();
  AdjustBounds();
}

void TLabel::DessinerTexte(TRect& R, uint32_t Format) {
  std::string Texte = Caption();
  if ((Format & DT_CALCRECT) && (Texte.empty() || (FShowAccelChar && Texte == "&"))) Texte += ' ';
  if (!FShowAccelChar) Format |= DT_NOPREFIX;
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  if (!Enabled() && !(Format & DT_CALCRECT)) {
    OffsetRect(R, 1, 1);
    C.Font()->SetColor(clBtnHighlight);
    DrawText(C, Texte, R, Format);
    OffsetRect(R, -1, -1);
    C.Font()->SetColor(clBtnShadow);
  }
  DrawText(C, Texte, R, Format);
}

void TLabel::AdjustBounds() {
  if (!FAutoSize) return;
  TRect R = ClientRect();
  DessinerTexte(R, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  int32_t X = Left();
  if (FAlignment == taRightJustify) X += Width() - R.Right;
  SetBounds(X, Top(), R.Right, R.Bottom);
}

void TLabel::Paint() {
  TCanvas& C = *Canvas();
  if (!FTransparent) {
    C.Brush()->SetColor(Color());
    C.Brush()->SetStyle(bsSolid);
    C.FillRect(ClientRect());
  }
  C.Brush()->SetStyle(bsClear);
  TRect R = ClientRect();
  const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const uint32_t Style = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | Alignements[FAlignment];
  if (FLayout != tlTop) {
    TRect Calcul = R;
    DessinerTexte(Calcul, Style | DT_CALCRECT);
    OffsetRect(R, 0, FLayout == tlBottom ? Height() - Calcul.Bottom : (Height() - Calcul.Bottom) / 2);
  }
  DessinerTexte(R, Style);
}

// ---------------------------------------------------------------------------------------------------
// Edit

// The edit's widget: Qt's line edit, which hands keys, focus, the context menu and its frame to the
// control first. Its control is found again by handle at each event, so a control gone leaves a
// plain line edit.
class TCustomEdit::TLigne final : public QLineEdit {
 public:
  explicit TLigne(TCustomEdit* Controle) : FHandle(Controle->Handle()) {
    setFrame(false);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& T) {
      if (TCustomEdit* E = Edit()) ExecuterSousDistribution(E, [&] { E->TexteDepuisWidget(TexteDepuisQt(T)); });
    });
  }
  TCustomEdit* Edit() const { return dynamic_cast<TCustomEdit*>(FindControl(FHandle)); }

 protected:
  void keyPressEvent(QKeyEvent* E) override {
    TCustomEdit* C = Edit();
    if (!C) return QLineEdit::keyPressEvent(E);
    const TToucheQt T = ToucheDepuisQt(*E);
    if (!T.Key && !T.Caractere) return QLineEdit::keyPressEvent(E);
    bool Restante = false;
    char Caractere = 0;
    const QPointer<QLineEdit> Garde(this);
    ExecuterSousDistribution(C, [&] { C->ToucheEdition(T, Restante, Caractere); });
    if (!Garde) return;
    if (T.Caractere && !(T.Shift & ssCtrl)) {
      // What KeyPress left of the character is typed (Backspace is a character too).
      if (Caractere == T.Caractere)
        QLineEdit::keyPressEvent(E);
      else if (static_cast<uint8_t>(Caractere) >= 32 && !isReadOnly())
        insert(TexteQt(std::string(1, Caractere)));
    } else if (Restante) {
      QLineEdit::keyPressEvent(E);
    }
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    TCustomEdit* C = Edit();
    const TToucheQt T = ToucheDepuisQt(*E);
    if (C && T.Key) ExecuterSousDistribution(C, [&] { C->ToucheWidget(T.Key, T.Shift, 0, true); });
    QLineEdit::keyReleaseEvent(E);
  }
  void focusInEvent(QFocusEvent* E) override {
    // Qt selects everything on a keyboard entry by itself: the edit decides (AutoSelect).
    QFocusEvent Neutre(QEvent::FocusIn, E->reason() == Qt::MouseFocusReason ? Qt::MouseFocusReason : Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&Neutre);
    if (E->reason() == Qt::ActiveWindowFocusReason) return;
    if (TCustomEdit* C = Edit())
      ExecuterSousDistribution(C, [&] {
        C->EntreeParSouris(E->reason() == Qt::MouseFocusReason);
        C->FocusWidget();
        C->EntreeParSouris(false);
      });
  }
  void contextMenuEvent(QContextMenuEvent* E) override {
    // The control's own menu, or none: never Qt's.
    TCustomEdit* C = Edit();
    bool Traite = false;
    const bool Clavier = E->reason() == QContextMenuEvent::Keyboard;
    if (C)
      ExecuterSousDistribution(C, [&] {
        Traite = C->MenuContextuelWidget(Clavier ? -1 : E->pos().x(), Clavier ? -1 : E->pos().y());
      });
    E->setAccepted(Traite);
  }
  void paintEvent(QPaintEvent* E) override {
    QLineEdit::paintEvent(E);
    if (TCustomEdit* C = Edit()) {
      QPainter P(this);
      ExecuterSousDistribution(C, [&] { C->PeindreCadre(P); });
    }
  }
  bool focusNextPrevChild(bool) override { return false; }

 private:
  uintptr_t FHandle;
};

TCustomEdit::TCustomEdit(TComponent* Owner) : TWinControl(Owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

QWidget* TCustomEdit::CreerWidget() { return new TLigne(this); }

TCustomEdit::TLigne* TCustomEdit::Ligne() { return static_cast<TLigne*>(Widget()); }

void TCustomEdit::AppliquerAuWidget() {
  TWinControl::AppliquerAuWidget();
  TLigne* L = Ligne();
  const QSignalBlocker Bloqueur(L);
  L->setFont(PoliceQt(*Font()));
  QPalette P = L->palette();
  P.setColor(QPalette::Base, CouleurQt(Color()));
  P.setColor(QPalette::Window, CouleurQt(Color()));
  P.setColor(QPalette::Text, CouleurQt(Font()->Color()));
  L->setPalette(P);
  const int32_t M = LargeurCadre();
  L->setTextMargins(M + 1, M, M + 1, M);
  L->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  L->setReadOnly(FReadOnly);
  L->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
  // The line edit reads its password character from the style when the style changes.
  QEvent Style(QEvent::StyleChange);
  QApplication::sendEvent(L, &Style);
  if (TexteDepuisQt(L->text()) != Caption()) L->setText(TexteQt(Caption()));
}

void TCustomEdit::SetMaxLength(int32_t V) {
  FMaxLength = std::max(0, V);
  if (HandleAllocated()) {
    Ligne()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  } else if (FMaxLength > 0 && static_cast<int32_t>(Caption().size()) > FMaxLength) {
    SetCaption(Caption().substr(0, static_cast<size_t>(FMaxLength)));
  }
}

void TCustomEdit::SetPasswordChar(char V) {
  if (V == FPasswordChar) return;
  FPasswordChar = V;
  if (HandleAllocated()) AppliquerAuWidget();
}

void TCustomEdit::SetReadOnly(bool V) {
  FReadOnly = V;
  if (HandleAllocated()) Ligne()->setReadOnly(V);
}

void TCustomEdit::SetBorderStyle(TBorderStyle V) {
  FBorderStyle = V == bsNone ? bsNone : bsSingle;
  if (HandleAllocated()) AppliquerAuWidget();
  Invalidate();
}

void TCustomEdit::TextChanged() {
  FModified = FChangementUtilisateur;
  if (HandleAllocated() && TexteDepuisQt(Ligne()->text()) != Caption()) {
    // Change comes back through the widget.
    FApplicationTexte = true;
    const TALaSortie Fin([this] { FApplicationTexte = false; });
    Ligne()->setText(TexteQt(Caption()));
    return;
  }
  Change();
}

void TCustomEdit::TexteDepuisWidget(const std::string& Texte) {
  if (Texte == Caption()) {
    Change();  // the program's SetText, applied to the widget
    return;
  }
  // Typed, pasted, cut or undone (or cut to MaxLength while the program set it): stored without
  // going back to the widget.
  FChangementUtilisateur = !FApplicationTexte;
  const TALaSortie Fin([this] { FChangementUtilisateur = false; });
  SetCaption(Texte);
}

void TCustomEdit::FontChanged() {
  if (HandleAllocated()) AppliquerAuWidget();
  TWinControl::FontChanged();
}

void TCustomEdit::ColorChanged() {
  if (HandleAllocated()) AppliquerAuWidget();
  TWinControl::ColorChanged();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

int32_t TCustomEdit::SelStart() {
  TLigne* L = Ligne();
  return L->hasSelectedText() ? L->selectionStart() : L->cursorPosition();
}

void TCustomEdit::SetSelStart(int32_t V) { Ligne()->setCursorPosition(std::max(0, V)); }

int32_t TCustomEdit::SelLength() { return static_cast<int32_t>(Ligne()->selectedText().size()); }

void TCustomEdit::SetSelLength(int32_t V) {
  TLigne* L = Ligne();
  L->setSelection(SelStart(), std::max(0, V));
}

std::string TCustomEdit::SelText() { return TexteDepuisQt(Ligne()->selectedText()); }

void TCustomEdit::SetSelText(const std::string& Texte) {
  if (!FReadOnly) Ligne()->insert(TexteQt(Texte));
}

void TCustomEdit::SelectAll() { Ligne()->selectAll(); }

void TCustomEdit::ClearSelection() {
  if (!FReadOnly && Ligne()->hasSelectedText()) Ligne()->del();
}

void TCustomEdit::CutToClipboard() {
  if (!FReadOnly) Ligne()->cut();
}

void TCustomEdit::CopyToClipboard() { Ligne()->copy(); }

void TCustomEdit::PasteFromClipboard() {
  if (!FReadOnly) Ligne()->paste();
}

bool TCustomEdit::CanUndo() { return !FReadOnly && Ligne()->isUndoAvailable(); }

void TCustomEdit::Undo() {
  if (!FReadOnly) Ligne()->undo();
}

void TCustomEdit::ClearUndo() {
  // Qt keeps no way to forget the history but setting the text again.
  TLigne* L = Ligne();
  const QSignalBlocker Bloqueur(L);
  const int Curseur = L->cursorPosition();
  L->setText(L->text());
  L->setCursorPosition(Curseur);
}

void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  FToucheRestante = Key != 0;
}

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  FCaractereRestant = Key;
}

void TCustomEdit::ToucheEdition(const TToucheQt& Touche, bool& ToucheRestante, char& CaractereRestant) {
  FToucheRestante = false;
  FCaractereRestant = 0;
  ToucheWidget(Touche.Key, Touche.Shift, Touche.Caractere, false);
  ToucheRestante = FToucheRestante;
  CaractereRestant = FCaractereRestant;
}

void TCustomEdit::DoEnter() {
  if (FAutoSelect && !FEntreeParSouris) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::PeindreCadre(QPainter& Peintre) {
  FCanevasCadre.LierPeintre(&Peintre);
  const TALaSortie Delier([this] { FCanevasCadre.LierPeintre(nullptr); });
  DessinerCadre(FCanevasCadre);
}

void TCustomEdit::DessinerCadre(TCanvas& Canevas) {
  if (FBorderStyle != bsSingle) return;
  TRect R = ClientRect();
  Frame3D(Canevas, R, clBtnShadow, clBtnHighlight, 1);
  Frame3D(Canevas, R, cl3DDkShadow, cl3DLight, 1);
}

// ---------------------------------------------------------------------------------------------------
// Scroll bar

TCustomGroupBox::TCustomGroupBox(TComponent* Owner) : TCustomControl(Owner) {
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
  SetBounds(0, 0, 185, 105);
  SetTabStop(false);
}

TScrollBar::TScrollBar(TComponent* Owner) : TWinControl(Owner) {
  SetBounds(0, 0, 121, 16);
  SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind V) {
  if (V == FGenre) return;
  FGenre = V;
  SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) AppliquerAuWidget();
}

void TScrollBar::SetParams(int32_t Position, int32_t Min, int32_t Max) {
  if (Max < Min) throw EInvalidOperation("Propriété de barre de défilement hors limites");
  Position = std::clamp(Position, Min, Max);
  const bool Change = Position != FPosition;
  FMin = Min;
  FMax = Max;
  FPosition = Position;
  if (HandleAllocated() && !FDepuisWidget) AppliquerAuWidget();
  if (Change) this->Change();
}

void TScrollBar::SetLargeChange(int32_t V) {
  FGrandPas = std::max(1, V);
  if (HandleAllocated()) AppliquerAuWidget();
}

void TScrollBar::SetSmallChange(int32_t V) {
  FPetitPas = std::max(1, V);
  if (HandleAllocated()) AppliquerAuWidget();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int32_t& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::ActionDepuisWidget(TScrollCode Code, int32_t Position) {
  int32_t P = Position;
  Scroll(Code, P);
  if (P != FPosition) SetParams(P, FMin, FMax);
  if (Code == scTrack) return;
  P = FPosition;
  Scroll(scEndScroll, P);
}

QWidget* TScrollBar::CreerWidget() {
  auto* B = new QScrollBar(FGenre == sbVertical ? Qt::Vertical : Qt::Horizontal);
  QObject::connect(B, &QScrollBar::valueChanged, B, [this](int Valeur) {
    ExecuterSousDistribution(this, [this, Valeur] { PositionDepuisWidget(Valeur); });
  });
  // The user's actions reach OnScroll once the bar has moved (Qt applies the new value after telling
  // the action), so the handler may put the bar where it wants.
  QObject::connect(B, &QAbstractSlider::actionTriggered, B, [this, B](int Action) {
    TScrollCode Code = scEndScroll;
    switch (Action) {
      case QAbstractSlider::SliderSingleStepSub:
        Code = scLineUp;
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        Code = scLineDown;
        break;
      case QAbstractSlider::SliderPageStepSub:
        Code = scPageUp;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        Code = scPageDown;
        break;
      case QAbstractSlider::SliderToMinimum:
        Code = scTop;
        break;
      case QAbstractSlider::SliderToMaximum:
        Code = scBottom;
        break;
      case QAbstractSlider::SliderMove:
        Code = scTrack;
        break;
      default:
        return;
    }
    const uintptr_t Handle = this->Handle();
    if (IBoucleEvenements* Boucle = BoucleCourante())
      Boucle->Poster([Handle, Code, Position = B->sliderPosition()] {
        if (auto* Barre = dynamic_cast<TScrollBar*>(FindControl(Handle)))
          ExecuterSousDistribution(Barre, [&] { Barre->ActionDepuisWidget(Code, Position); });
      });
  });
  QObject::connect(B, &QAbstractSlider::sliderReleased, B, [this, B] {
    const uintptr_t Handle = this->Handle();
    if (IBoucleEvenements* Boucle = BoucleCourante())
      Boucle->Poster([Handle, Position = B->sliderPosition()] {
        if (auto* Barre = dynamic_cast<TScrollBar*>(FindControl(Handle)))
          ExecuterSousDistribution(Barre, [&] { Barre->ActionDepuisWidget(scPosition, Position); });
      });
  });
  return B;
}

void TScrollBar::AppliquerAuWidget() {
  TWinControl::AppliquerAuWidget();
  auto* B = static_cast<QScrollBar*>(Widget());
  const QSignalBlocker Bloqueur(B);
  B->setOrientation(FGenre == sbVertical ? Qt::Vertical : Qt::Horizontal);
  B->setRange(FMin, FMax);
  B->setValue(FPosition);
  B->setPageStep(FGrandPas);
  B->setSingleStep(FPetitPas);
}

void TScrollBar::PositionDepuisWidget(int32_t Valeur) {
  FDepuisWidget = true;
  const TALaSortie Fin([this] { FDepuisWidget = false; });
  SetParams(Valeur, FMin, FMax);
}

}  // namespace kz
