/*
 * Implements a label painted straight on a canvas, and edits, memos and scroll bars that each
 * drive a Qt widget. For the edits, text the user changes goes from the widget through TexteChange
 * and TexteDepuisWidget into the caption, while text the program sets goes from TextChanged into
 * the widget and comes back the same way, so that Change runs at the end of both paths. Flags held
 * during a call tell the two directions apart and stop a value from being written back to where it
 * came from. Widgets find their control by handle, and calls from Qt into a control go through
 * ExecuterSousDistribution.
 */
#include "platform/gui/StdCtrls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>
#include <algorithm>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TLabel)
KZ_IMPLEMENTER_CLASSE(TCustomEdit)
KZ_IMPLEMENTER_CLASSE(TEdit)
KZ_IMPLEMENTER_CLASSE(TCustomMemo)
KZ_IMPLEMENTER_CLASSE(TMemo)
KZ_IMPLEMENTER_CLASSE(TScrollBar)
KZ_IMPLEMENTER_CLASSE(TCustomGroupBox)

// ---------------------------------------------------------------------------------------------------
// Label

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner) {
  SetControlStyle(ControlStyle() | csOpaque | csReplicatable);
  TLabel::SetBounds(0, 0, 65, 17);
  SetParentColor(true);
}

// Turning it off keeps the current size, because AdjustBounds returns at once without FAutoSize.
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
// Bounds stay as they are here; the alignment decides which edge stays put the next time
// AdjustBounds resizes the label.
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

// The repaint is asked for over the old bounds, before AdjustBounds can change them.
void TLabel::TextChanged() {
  Invalidate();
  AdjustBounds();
}

void TLabel::FontChanged() {
  Invalidate();
  AdjustBounds();
}

// Serves both measuring (DT_CALCRECT, which changes R to the text's size) and painting, so that
// both use the same font and prefix rules. AdjustBounds and Paint rely on the two agreeing.
void TLabel::DessinerTexte(TRect& R, uint32_t Format) {
  std::string Texte = Caption();
  // A text with nothing to show is measured with a space added, so an empty label, or one holding
  // just "&" as an accelerator mark, keeps the height of a line instead of collapsing.
  if ((Format & DT_CALCRECT) && (Texte.empty() || (FShowAccelChar && Texte == "&"))) Texte += ' ';
  if (!FShowAccelChar) Format |= DT_NOPREFIX;
  TCanvas& C = *Canvas();
  // Copied again at each call, since the disabled drawing below leaves its own colour in the
  // canvas's font.
  C.Font()->Assign(*Font());
  // Disabled text is drawn twice: a highlight copy one pixel down and to the right, then the
  // shadow-coloured text at its true place over it. R must be moved back between the two.
  // Measuring skips this, so the size does not depend on Enabled.
  if (!Enabled() && !(Format & DT_CALCRECT)) {
    OffsetRect(R, 1, 1);
    C.Font()->SetColor(clBtnHighlight);
    DrawText(C, Texte, R, Format);
    OffsetRect(R, -1, -1);
    C.Font()->SetColor(clBtnShadow);
  }
  DrawText(C, Texte, R, Format);
}

// Fits the label to its text. With word wrap the current client width is the width to wrap in, and
// the measured rectangle then becomes the new size.
void TLabel::AdjustBounds() {
  if (!FAutoSize) return;
  TRect R = ClientRect();
  DessinerTexte(R, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
  int32_t X = Left();
  // Keeps the right edge in place: a label at 10 that is 65 wide and whose text measures 40 moves
  // to 10 + 65 - 40 = 35, so its right edge stays at 75.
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
  // Indexed by FAlignment, so the order must stay that of TAlignment's values: left, right,
  // centre.
  const uint32_t Alignements[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const uint32_t Style = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | Alignements[FAlignment];
  if (FLayout != tlTop) {
    // Measured on a copy, because R must keep the label's full width for the horizontal alignment.
    // In a label 40 high, a text 16 high moves down by 24 for tlBottom and by 12 when centred; a
    // text taller than the label gets a negative offset and starts above it.
    TRect Calcul = R;
    DessinerTexte(Calcul, Style | DT_CALCRECT);
    OffsetRect(R, 0, FLayout == tlBottom ? Height() - Calcul.Bottom : (Height() - Calcul.Bottom) / 2);
  }
  DessinerTexte(R, Style);
}

// ---------------------------------------------------------------------------------------------------
// Edit and memo

// What the edit asks of its widget, in the platform's terms: Windows-1252 texts with the platform's
// line breaks, positions and lengths counted in that text.
class TCustomEdit::TEditeur {
 public:
  virtual ~TEditeur() = default;
  virtual std::string Texte() const = 0;
  virtual void DefinirTexte(const std::string& Texte) = 0;
  // The selection's start (the cursor when nothing is selected) and length.
  virtual void Selection(int32_t& Debut, int32_t& Longueur) const = 0;
  // Longueur 0 places the cursor.
  virtual void Selectionner(int32_t Debut, int32_t Longueur) = 0;
  virtual std::string TexteSelectionne() const = 0;
  // Replaces the selection, or inserts at the cursor.
  virtual void Inserer(const std::string& Texte) = 0;
  // Pushes the control's settings to the widget in one go. The memo's widget uses just the margin
  // and ReadOnly, and ignores MaxLength and MotDePasse.
  virtual void Appliquer(int32_t Marge, int32_t MaxLength, bool ReadOnly, bool MotDePasse) = 0;
  virtual void ToutSelectionner() = 0;
  virtual bool ASelection() const = 0;
  virtual void Supprimer() = 0;
  virtual void Couper() = 0;
  virtual void Copier() = 0;
  virtual void Coller() = 0;
  virtual bool PeutAnnuler() const = 0;
  virtual void Annuler() = 0;
  virtual void OublierAnnulation() = 0;
};

namespace {

// A view without a copy: it is valid only while the QString lives unchanged. A temporary passed
// here lasts until the end of the full expression, which is enough for a direct call argument.
std::u16string_view VueUtf16(const QString& Texte) {
  return {reinterpret_cast<const char16_t*>(Texte.utf16()), static_cast<size_t>(Texte.size())};
}

// The widget of an edit: Qt's editing widget, which hands keys, focus and the context menu to the
// control first. Its control is found again by handle at each event, so a control gone leaves a plain
// Qt widget.
//
// What the user types, pastes or drops is refused whole when it holds a character that Windows-1252
// cannot hold: the widget keeps the text it had, and a box names the characters (SignalerCaracteres-
// Refuses). The control never sees such a text, so nothing stores a substitute for it.
template <class QtBase>
class TWidgetEdition : public QtBase, public TCustomEdit::TEditeur {
 public:
  explicit TWidgetEdition(TCustomEdit* Controle) : FHandle(Controle->Handle()) {
    this->setMouseTracking(true);
    this->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
  // Null once the handle no longer leads to an edit, so callers test it before use.
  TCustomEdit* Edit() const { return dynamic_cast<TCustomEdit*>(FindControl(FHandle)); }
  // Qt's widget changed its text.
  void TexteChange() {
    // Runs for any change of the widget's text, by the user or by DefinirTexte. A refused text is
    // put back with signals blocked, so this method is not entered again by its own correction.
    const QString Nouveau = TexteWidget();
    if (const std::u32string Refuses = CaracteresHorsCp1252(VueUtf16(Nouveau)); !Refuses.empty()) {
      RetablirTexteWidget(FTexteAccepte, Nouveau.size());
      SignalerCaracteresRefuses(Refuses);
      return;
    }
    // Stored before the control is told, since its handlers may change the text again and come
    // back here.
    FTexteAccepte = Nouveau;
    if (TCustomEdit* E = Edit()) ExecuterSousDistribution(E, [&] { E->TexteDepuisWidget(Texte()); });
  }

 protected:
  // Qt's own text, and the accepted one put back (its caret where it was, less what was refused, out
  // of Longueur, the refused text's length); no change is told.
  virtual QString TexteWidget() const = 0;
  virtual void RetablirTexteWidget(const QString& Texte, qsizetype Longueur) = 0;

  void keyPressEvent(QKeyEvent* E) override {
    TCustomEdit* C = Edit();
    if (!C) return QtBase::keyPressEvent(E);
    // A character that cannot be stored is not typed (nor handed to the control as another one).
    if (const std::u32string Refuses = CaracteresHorsCp1252(VueUtf16(E->text()));
        !Refuses.empty() && !(E->modifiers() & Qt::ControlModifier)) {
      if (!this->isReadOnly()) SignalerCaracteresRefuses(Refuses);
      return;
    }
    const TToucheQt T = ToucheDepuisQt(*E);
    if (!T.Key && !T.Caractere) return QtBase::keyPressEvent(E);
    bool Restante = false;
    char Caractere = 0;
    // The control's key handlers may destroy this widget, for instance by closing the form; after
    // them nothing of it may be touched until Garde is tested.
    const QPointer<QWidget> Garde(this);
    ExecuterSousDistribution(C, [&] { C->ToucheEdition(T, Restante, Caractere); });
    if (!Garde) return;
    // Compares what KeyPress left with what was typed. An "a" left alone goes to Qt as the
    // original event; an "a" turned into "A" is inserted as "A"; a 0 types nothing. The cast to
    // uint8_t matters where char is signed: accented letters are negative there and would fail the
    // test against 32. With Ctrl held, the key takes the other branch, so Qt's shortcuts depend on
    // what KeyDown left.
    if (T.Caractere && !(T.Shift & ssCtrl)) {
      // What KeyPress left of the character is typed (Backspace is a character too).
      if (Caractere == T.Caractere)
        QtBase::keyPressEvent(E);
      else if (static_cast<uint8_t>(Caractere) >= 32 && !this->isReadOnly())
        Inserer(std::string(1, Caractere));
    } else if (Restante) {
      QtBase::keyPressEvent(E);
    }
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    TCustomEdit* C = Edit();
    const TToucheQt T = ToucheDepuisQt(*E);
    // The character is 0 because a release types nothing; the final true marks the key as going
    // up.
    if (C && T.Key) ExecuterSousDistribution(C, [&] { C->ToucheWidget(T.Key, T.Shift, 0, true); });
    QtBase::keyReleaseEvent(E);
  }
  // A press and a release reach the control once Qt's widget has placed its caret (the control may run
  // a nested loop from them: nothing touches the widget afterwards).
  void mousePressEvent(QMouseEvent* E) override {
    QtBase::mousePressEvent(E);
    Souris(E, true);
  }
  void mouseReleaseEvent(QMouseEvent* E) override {
    QtBase::mouseReleaseEvent(E);
    Souris(E, false);
  }
  void focusInEvent(QFocusEvent* E) override {
    // Qt selects everything on a keyboard entry by itself: the edit decides (AutoSelect).
    QFocusEvent Neutre(QEvent::FocusIn,
                       E->reason() == Qt::MouseFocusReason ? Qt::MouseFocusReason : Qt::OtherFocusReason);
    QtBase::focusInEvent(&Neutre);
    // Qt gives the focus back to the same widget when its window becomes active again. The control
    // is not told, so AutoSelect does not replace the selection the user had.
    if (E->reason() == Qt::ActiveWindowFocusReason) return;
    if (TCustomEdit* C = Edit())
      ExecuterSousDistribution(C, [&] {
        // Set just around FocusWidget, for DoEnter to read: an entry by mouse must not select
        // everything, as the click places the caret.
        C->EntreeParSouris(E->reason() == Qt::MouseFocusReason);
        C->FocusWidget();
        C->EntreeParSouris(false);
      });
  }
  void contextMenuEvent(QContextMenuEvent* E) override {
    // The control's own menu, or none: never Qt's.
    TCustomEdit* C = Edit();
    bool Traite = false;
    // A menu asked for from the keyboard has no mouse position: -1, -1 is passed instead.
    const bool Clavier = E->reason() == QContextMenuEvent::Keyboard;
    if (C)
      ExecuterSousDistribution(
          C, [&] { Traite = C->MenuContextuelWidget(Clavier ? -1 : E->pos().x(), Clavier ? -1 : E->pos().y()); });
    E->setAccepted(Traite);
  }
  // The frame, painted by the control over what Qt painted on Surface.
  void PeindreCadre(QWidget* Surface) {
    if (TCustomEdit* C = Edit()) {
      QPainter P(Surface);
      ExecuterSousDistribution(C, [&] { C->PeindreCadre(P); });
    }
  }
  // With false, Qt does not move the focus on Tab and passes the key on to keyPressEvent, so the
  // control and its form decide what Tab does.
  bool focusNextPrevChild(bool) override { return false; }
  QString FTexteAccepte;

 private:
  void Souris(QMouseEvent* E, bool Enfoncement) {
    TCustomEdit* C = Edit();
    if (!C) return;
    // Buttons other than the right and middle ones, extra side buttons included, count as the left
    // one.
    const TMouseButton B = E->button() == Qt::RightButton    ? mbRight
                           : E->button() == Qt::MiddleButton ? mbMiddle
                                                             : mbLeft;
    const TShiftState S = EtatDepuisQt(E->modifiers(), E->buttons());
    const int32_t X = static_cast<int32_t>(E->position().x()), Y = static_cast<int32_t>(E->position().y());
    ExecuterSousDistribution(C, [=] {
      if (Enfoncement)
        C->MouseDown(B, S, X, Y);
      else
        C->MouseUp(B, S, X, Y);
    });
  }
  uintptr_t FHandle;
};

// The one-line edit's widget.
class TLigne final : public TWidgetEdition<QLineEdit> {
 public:
  explicit TLigne(TCustomEdit* Controle) : TWidgetEdition(Controle) {
    // The control paints the frame itself after Qt's painting, in PeindreCadre.
    setFrame(false);
    // textChanged, unlike textEdited, also fires for setText. TextChanged of the control counts on
    // that to get Change called after it has set the widget's text.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { TexteChange(); });
  }
  std::string Texte() const override { return TexteDepuisQt(text()); }
  void DefinirTexte(const std::string& T) override { setText(TexteQt(T)); }
  void Selection(int32_t& Debut, int32_t& Longueur) const override {
    Debut = hasSelectedText() ? selectionStart() : cursorPosition();
    // Qt counts UTF-16 units and the control counts Windows-1252 bytes. The numbers agree because
    // each Windows-1252 character takes one unit, and a one-line text has no line breaks to
    // convert.
    Longueur = static_cast<int32_t>(selectedText().size());
  }
  void Selectionner(int32_t Debut, int32_t Longueur) override {
    if (Longueur > 0)
      setSelection(Debut, Longueur);
    else
      setCursorPosition(Debut);
  }
  std::string TexteSelectionne() const override { return TexteDepuisQt(selectedText()); }
  void Inserer(const std::string& T) override { insert(TexteQt(T)); }
  void Appliquer(int32_t Marge, int32_t MaxLength, bool ReadOnly, bool MotDePasse) override {
    // Keeps the text clear of the frame, which is painted over the widget, with one more pixel at
    // the left and right.
    setTextMargins(Marge + 1, Marge, Marge + 1, Marge);
    // Setting the limit sets the text again, which would lose the selection.
    if (const int Limite = MaxLength > 0 ? MaxLength : 32767; Limite != maxLength()) setMaxLength(Limite);
    setReadOnly(ReadOnly);
    if (const EchoMode Mode = MotDePasse ? QLineEdit::Password : QLineEdit::Normal; Mode != echoMode()) {
      setEchoMode(Mode);
      // The line edit reads its password character from the style when the style changes.
      QEvent Style(QEvent::StyleChange);
      QApplication::sendEvent(this, &Style);
    }
  }
  void ToutSelectionner() override { selectAll(); }
  bool ASelection() const override { return hasSelectedText(); }
  // With nothing selected, QLineEdit::del removes the character after the cursor, so
  // ClearSelection asks ASelection first.
  void Supprimer() override { del(); }
  void Couper() override { cut(); }
  void Copier() override { copy(); }
  void Coller() override { paste(); }
  bool PeutAnnuler() const override { return isUndoAvailable(); }
  void Annuler() override { undo(); }
  void OublierAnnulation() override {
    // Qt keeps no way to forget the history but setting the text again.
    const QSignalBlocker Bloqueur(this);
    const int Curseur = cursorPosition();
    setText(text());
    setCursorPosition(Curseur);
  }

 protected:
  void paintEvent(QPaintEvent* E) override {
    QLineEdit::paintEvent(E);
    PeindreCadre(this);
  }
  QString TexteWidget() const override { return text(); }
  void RetablirTexteWidget(const QString& T, qsizetype Longueur) override {
    const QSignalBlocker Bloqueur(this);
    // Example: "abc" with two refused characters pasted after "a" has length 5 and the caret at 3;
    // 3 - (5 - 3) = 1 puts it back after "a". When the refused text had replaced a longer
    // selection, the difference is negative and the caret lands at that selection's end.
    const qsizetype Curseur = cursorPosition() - (Longueur - T.size());
    setText(T);
    setCursorPosition(static_cast<int>(std::clamp<qsizetype>(Curseur, 0, T.size())));
  }
};

// The memo's line breaks: CR LF in the control's text, LF in Qt's.
QString TexteZone(const std::string& Texte) {
  std::string T;
  T.reserve(Texte.size());
  // The CR of a CR LF pair is dropped and its LF kept; a lone CR becomes LF. So "a", CR LF, "b",
  // CR, "c" gives three lines.
  for (size_t I = 0; I < Texte.size(); ++I) {
    if (Texte[I] == '\r' && I + 1 < Texte.size() && Texte[I + 1] == '\n') continue;
    T += Texte[I] == '\r' ? '\n' : Texte[I];
  }
  return TexteQt(T);
}
std::string TexteDepuisZone(const QString& Texte) {
  // Puts a CR before each LF. A caption set with bare LF or CR breaks therefore comes back from
  // the widget with CR LF, differs from Caption, and is stored in that form by TexteDepuisWidget.
  std::string T;
  for (char C : TexteDepuisQt(Texte)) {
    if (C == '\n') T += '\r';
    T += C;
  }
  return T;
}
// A position of Qt's text (a line break counts 1) in the control's (it counts 2), and back.
int32_t PositionPlateforme(const QString& Texte, int Position) {
  // Adds one for each break before the position: in "ab", break, "cd", Qt's position 3 (before
  // "c") is the control's 4.
  return Position + static_cast<int32_t>(Texte.left(Position).count(QLatin1Char('\n')));
}
// Walks the text until the control's count reaches Position. A position between CR and LF has no
// equivalent in Qt and lands after the break: 3 in the example above gives 3, as 4 does. Zero or
// less gives 0, and a position past the end gives the text's length.
int PositionQt(const QString& Texte, int32_t Position) {
  int32_t P = 0;
  int I = 0;
  for (; I < Texte.size() && P < Position; ++I) P += Texte[I] == QLatin1Char('\n') ? 2 : 1;
  return I;
}

}  // namespace

// The memo's widget: Qt's plain text area without frame or scroll bars of its own; its hidden vertical
// bar still counts the lines, and tells the memo when they or the first visible one change.
class TCustomMemo::TZoneTexte final : public TWidgetEdition<QPlainTextEdit> {
 public:
  explicit TZoneTexte(TCustomMemo* Memo) : TWidgetEdition(Memo) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Read here because SetWordWrap reaches only a widget that already exists.
    setLineWrapMode(Memo->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { TexteChange(); });
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Defiler(); });
    QObject::connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { Defiler(); });
  }
  std::string Texte() const override { return TexteDepuisZone(toPlainText()); }
  void DefinirTexte(const std::string& T) override { setPlainText(TexteZone(T)); }
  void Selection(int32_t& Debut, int32_t& Longueur) const override {
    const QTextCursor C = textCursor();
    const QString T = toPlainText();
    // Both ends are converted separately, so a break inside the selection counts 2 in the length.
    // In "ab", break, "cd", Qt's 1 to 4 becomes 1 to 5, a length of 4.
    Debut = PositionPlateforme(T, C.selectionStart());
    Longueur = PositionPlateforme(T, C.selectionEnd()) - Debut;
  }
  void Selectionner(int32_t Debut, int32_t Longueur) override {
    const QString T = toPlainText();
    QTextCursor C = textCursor();
    C.setPosition(PositionQt(T, Debut));
    // The first setPosition moves the anchor and the cursor together; KeepAnchor then leaves the
    // anchor at the start and stretches the selection to the end.
    if (Longueur > 0) C.setPosition(PositionQt(T, Debut + Longueur), QTextCursor::KeepAnchor);
    setTextCursor(C);
  }
  // Goes through selection().toPlainText() because QTextCursor::selectedText separates paragraphs
  // with U+2029 instead of LF, which TexteDepuisZone would not turn into CR LF.
  std::string TexteSelectionne() const override { return TexteDepuisZone(textCursor().selection().toPlainText()); }
  void Inserer(const std::string& T) override { insertPlainText(TexteZone(T)); }
  void Appliquer(int32_t Marge, int32_t, bool ReadOnly, bool) override {
    document()->setDocumentMargin(Marge + 2);
    setReadOnly(ReadOnly);
  }
  void ToutSelectionner() override { selectAll(); }
  bool ASelection() const override { return textCursor().hasSelection(); }
  void Supprimer() override { textCursor().removeSelectedText(); }
  void Couper() override { cut(); }
  void Copier() override { copy(); }
  void Coller() override { paste(); }
  bool PeutAnnuler() const override { return document()->isUndoAvailable(); }
  void Annuler() override { undo(); }
  void OublierAnnulation() override { document()->clearUndoRedoStacks(); }

 protected:
  void paintEvent(QPaintEvent* E) override {
    QPlainTextEdit::paintEvent(E);
    // A QPlainTextEdit paints on its viewport, so the frame's painter must open there and not on
    // the widget itself.
    PeindreCadre(viewport());
  }
  QString TexteWidget() const override { return toPlainText(); }
  void RetablirTexteWidget(const QString& T, qsizetype Longueur) override {
    const QSignalBlocker Bloqueur(this);
    // Same caret arithmetic as in TLigne, in Qt's positions. It is read before setPlainText, which
    // sends the cursor back to the start.
    const qsizetype Curseur = textCursor().position() - (Longueur - T.size());
    setPlainText(T);
    QTextCursor C = textCursor();
    C.setPosition(static_cast<int>(std::clamp<qsizetype>(Curseur, 0, T.size())));
    setTextCursor(C);
  }
  void wheelEvent(QWheelEvent* E) override {
    // The memo's handlers first; Qt scrolls what they leave.
    if (MoletteAuControle(Edit(), *E))
      E->accept();
    else
      QPlainTextEdit::wheelEvent(E);
  }

 private:
  void Defiler() {
    if (auto* M = dynamic_cast<TCustomMemo*>(Edit())) ExecuterSousDistribution(M, [M] { M->Defilement(); });
  }
};

void SignalerCaracteresRefuses(const std::u32string& Caracteres) {
  // Set while a box is waiting to be shown: refusals that arrive meanwhile are dropped, so a burst
  // of them gives one box. Without an event loop nothing is announced.
  static bool Annoncee = false;
  IBoucleEvenements* Boucle = BoucleCourante();
  if (Annoncee || !Boucle) return;
  Annoncee = true;
  // Each character is shown beside its code, when it has a shape of its own (not a control, a format
  // character, a blank or a mark that combines with the character before it).
  const auto Montrable = [](char32_t C) {
    if (!QChar::isPrint(C)) return false;
    const QChar::Category Categorie = QChar::category(C);
    return Categorie != QChar::Mark_NonSpacing && Categorie != QChar::Mark_SpacingCombining &&
           Categorie != QChar::Mark_Enclosing && Categorie != QChar::Separator_Space;
  };
  const std::string Texte =
      Format(LoadResString(Caracteres.size() == 1 ? StdCtrls_RS_CaractereRefuse_S : StdCtrls_RS_CaracteresRefuses_S),
             {DesignationCaracteres(Caracteres, Montrable)});
  // Posted so that the widget's key or text handler has returned before the box opens. The flag is
  // cleared before the box is shown, so a refusal made while it is open can be announced in turn.
  Boucle->Poster([Texte] {
    Annoncee = false;
    AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK);
  });
}

TCustomEdit::TCustomEdit(TComponent* Owner) : TWinControl(Owner) {
  TCustomEdit::SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

QWidget* TCustomEdit::CreerWidget() { return new TLigne(this); }

// A cast across from QWidget to the widget's other base, which static_cast cannot do. Whatever
// CreerWidget returns in a derived class must therefore implement TEditeur as well.
TCustomEdit::TEditeur& TCustomEdit::Editeur() { return *dynamic_cast<TEditeur*>(Widget()); }

void TCustomEdit::AppliquerAuWidget() {
  TWinControl::AppliquerAuWidget();
  QWidget* W = Widget();
  // The control is the source of everything set here, so the widget's signals are held back and
  // OnChange does not fire for a mere refresh.
  const QSignalBlocker Bloqueur(W);
  AppliquerPoliceEtCouleur(*W, *Font(), Color());
  AppliquerEdition();
  // Compared first, because setting an identical text would still lose the caret, the selection
  // and the undo history.
  if (Editeur().Texte() != Caption()) Editeur().DefinirTexte(Caption());
}

// Only whether FPasswordChar is set matters to the widget; the character itself is not passed on.
void TCustomEdit::AppliquerEdition() { Editeur().Appliquer(LargeurCadre(), FMaxLength, FReadOnly, FPasswordChar != 0); }

// 0, or a negative value turned into 0, means no limit of the program's: the one-line widget then
// gets 32767. With a widget, Qt cuts a text that is too long and the cut text comes back through
// TexteChange; without one, the caption is cut here, so a limit of 3 leaves "abc" of "abcdef".
void TCustomEdit::SetMaxLength(int32_t V) {
  FMaxLength = std::max(0, V);
  if (HandleAllocated()) {
    AppliquerEdition();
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
  if (HandleAllocated()) AppliquerEdition();
}

void TCustomEdit::SetBorderStyle(TBorderStyle V) {
  FBorderStyle = V == bsNone ? bsNone : bsSingle;
  if (HandleAllocated()) AppliquerAuWidget();
  // The automatic height counts the frame twice, so it is worked out again.
  if (FAutoSize) SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TCustomEdit::SetAutoSize(bool V) {
  FAutoSize = V;
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomEdit::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  if (FAutoSize) {
    TCanvas Mesure;
    Mesure.Font()->Assign(*Font());
    Height = Mesure.TextHeight("Ag") + 2 * LargeurCadre();
  }
  TWinControl::SetBounds(Left, Top, Width, Height);
}

// Reached from both directions. When the program sets the text, the widget still holds the old one
// and is updated; when the user typed it, the widget already matches and Change runs directly.
// FModified follows the same split, so setting the text from the program clears it.
void TCustomEdit::TextChanged() {
  FModified = FChangementUtilisateur;
  if (HandleAllocated() && Editeur().Texte() != Caption()) {
    // Change comes back through the widget.
    FApplicationTexte = true;
    const TALaSortie Fin([this] { FApplicationTexte = false; });
    Editeur().DefinirTexte(Caption());
    // Change has already run by way of TexteDepuisWidget; going on would call OnChange twice.
    return;
  }
  Change();
}

// Example of a cut: with a MaxLength of 3 the program sets "abcdef" and the widget reports "abc".
// It differs from the caption, so it is stored, but FApplicationTexte is set, so it does not count
// as the user's change and Modified stays false.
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
  if (FAutoSize) SetBounds(Left(), Top(), Width(), Height());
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
  int32_t Debut = 0, Longueur = 0;
  Editeur().Selection(Debut, Longueur);
  return Debut;
}

// Also drops the current selection, so the start must be set before the length: SetSelStart(2)
// then SetSelLength(3) selects positions 2 to 4.
void TCustomEdit::SetSelStart(int32_t V) { Editeur().Selectionner(std::max(0, V), 0); }

int32_t TCustomEdit::SelLength() {
  int32_t Debut = 0, Longueur = 0;
  Editeur().Selection(Debut, Longueur);
  return Longueur;
}

void TCustomEdit::SetSelLength(int32_t V) { Editeur().Selectionner(SelStart(), std::max(0, V)); }

std::string TCustomEdit::SelText() { return Editeur().TexteSelectionne(); }

void TCustomEdit::SetSelText(const std::string& Texte) {
  // The editing methods test FReadOnly themselves, so a read-only edit ignores these calls from
  // the program too; setting the caption still changes its text.
  if (!FReadOnly) Editeur().Inserer(Texte);
}

void TCustomEdit::SelectAll() { Editeur().ToutSelectionner(); }

void TCustomEdit::ClearSelection() {
  if (!FReadOnly && Editeur().ASelection()) Editeur().Supprimer();
}

void TCustomEdit::CutToClipboard() {
  if (!FReadOnly) Editeur().Couper();
}

void TCustomEdit::CopyToClipboard() { Editeur().Copier(); }

void TCustomEdit::PasteFromClipboard() {
  if (!FReadOnly) Editeur().Coller();
}

bool TCustomEdit::CanUndo() { return !FReadOnly && Editeur().PeutAnnuler(); }

void TCustomEdit::Undo() {
  if (!FReadOnly) Editeur().Annuler();
}

void TCustomEdit::ClearUndo() { Editeur().OublierAnnulation(); }

// Records whether the inherited handling left the key, for ToucheEdition to hand to the widget. An
// override must end here, or the key counts as consumed.
void TCustomEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  FToucheRestante = Key != 0;
}

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  FCaractereRestant = Key;
}

void TCustomEdit::ToucheEdition(const TToucheQt& Touche, bool& ToucheRestante, char& CaractereRestant) {
  // Cleared first: if KeyDown or KeyPress is not reached during the call, the answer is that
  // nothing is left for Qt to type.
  FToucheRestante = false;
  FCaractereRestant = 0;
  ToucheWidget(Touche.Key, Touche.Shift, Touche.Caractere, false, Touche.Repetee);
  ToucheRestante = FToucheRestante;
  CaractereRestant = FCaractereRestant;
}

void TCustomEdit::DoEnter() {
  // Done before the inherited part, so whatever that runs can still change the selection.
  if (FAutoSelect && !FEntreeParSouris) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::PeindreCadre(QPainter& Peintre) {
  FCanevasCadre.LierPeintre(&Peintre);
  // The painter lives only for this paint event, so the canvas is unbound on every way out,
  // exceptions included.
  const TALaSortie Delier([this] { FCanevasCadre.LierPeintre(nullptr); });
  DessinerCadre(FCanevasCadre);
}

void TCustomEdit::DessinerCadre(TCanvas& Canevas) {
  if (FBorderStyle != bsSingle) return;
  TRect R = ClientRect();
  // Two bevels one pixel thick, the second inside the first, give the sunken look.
  Frame3D(Canevas, R, clBtnShadow, clBtnHighlight, 1);
  Frame3D(Canevas, R, cl3DDkShadow, cl3DLight, 1);
}

TCustomMemo::TCustomMemo(TComponent* Owner) : TCustomEdit(Owner) {
  TCustomMemo::SetBounds(0, 0, 185, 89);
  // Otherwise entering a memo from the keyboard would select its whole text, and the next key
  // typed would replace it.
  SetAutoSelect(false);
}

QWidget* TCustomMemo::CreerWidget() { return new TZoneTexte(this); }

// Holds because CreerWidget makes a TZoneTexte; a derived memo must not create another kind of
// widget.
TCustomMemo::TZoneTexte* TCustomMemo::Zone() { return static_cast<TZoneTexte*>(Widget()); }

void TCustomMemo::SetWordWrap(bool V) {
  FWordWrap = V;
  if (HandleAllocated()) Zone()->setLineWrapMode(V ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int32_t TCustomMemo::LineCount() { return std::max(1, Zone()->document()->lineCount()); }

int32_t TCustomMemo::FirstVisibleLine() { return Zone()->verticalScrollBar()->value(); }

// Qt limits the value to the bar's range, so LineScroll may ask for a line before the first or
// past the last and stops at the end.
void TCustomMemo::SetFirstVisibleLine(int32_t Ligne) { Zone()->verticalScrollBar()->setValue(Ligne); }

void TCustomMemo::LineScroll(int32_t Lignes) { SetFirstVisibleLine(FirstVisibleLine() + Lignes); }

uint32_t TCustomMemo::WMGetDlgCode() const {
  return TCustomEdit::WMGetDlgCode() | (FWantReturns ? DLGC_WANTALLKEYS : 0);
}

void TCustomMemo::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Wanting Enter takes every key from the form: Tab and Escape are given back to it.
  if ((Key == VK_TAB || Key == VK_ESCAPE) && !(Shift & ssCtrl) && FWantReturns) {
    const uint16_t Touche = Key;
    // Cleared before the form gets the key, so the inherited KeyDown records it as consumed and
    // the widget does not act on it.
    Key = 0;
    if (TCustomForm* F = GetParentForm(this)) F->DialogKey(Touche, Shift);
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomMemo::KeyPress(char& Key) {
  // Tab and Escape never become text, and Enter does only with FWantReturns. With 0 left, the
  // widget's keyPressEvent types nothing.
  if (Key == 9 || Key == 27 || (Key == 13 && !FWantReturns)) Key = 0;
  TCustomEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------------
// Scroll bar

TCustomGroupBox::TCustomGroupBox(TComponent* Owner) : TCustomControl(Owner) {
  // Replaces the inherited style instead of adding to it, as TLabel does.
  SetControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks);
  TCustomGroupBox::SetBounds(0, 0, 185, 105);
  SetTabStop(false);
}

TScrollBar::TScrollBar(TComponent* Owner) : TWinControl(Owner) {
  TScrollBar::SetBounds(0, 0, 121, 16);
  SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind V) {
  if (V == FGenre) return;
  FGenre = V;
  // Width and height change places: a bar of 121 x 16 becomes 16 x 121.
  SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) AppliquerAuWidget();
}

// Reversed limits throw before any field changes. The position is brought into the range, so 12 in
// 0 to 10 becomes 10, and OnChange fires only if the resulting position is new.
void TScrollBar::SetParams(int32_t Position, int32_t Min, int32_t Max) {
  if (Max < Min) throw EInvalidOperation("Propriété de barre de défilement hors limites");
  Position = std::clamp(Position, Min, Max);
  const bool Change = Position != FPosition;
  FMin = Min;
  FMax = Max;
  FPosition = Position;
  // While the widget itself is reporting a value, it is not written to in return.
  if (HandleAllocated() && !FDepuisWidget) AppliquerAuWidget();
  if (Change) this->Change();
}

void TScrollBar::SetLargeChange(int32_t V) {
  // A step of 0 or less would leave the bar unable to move, so 1 is the least.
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

// Runs after the bar has moved. The handler gets the position by reference and may change it; a
// different value is then applied through SetParams.
void TScrollBar::ActionDepuisWidget(TScrollCode Code, int32_t Position) {
  int32_t P = Position;
  Scroll(Code, P);
  if (P != FPosition) SetParams(P, FMin, FMax);
  // A drag sends many scTrack codes; the end of the scroll is told once, after the release has
  // sent scPosition. The other codes are followed by scEndScroll at once.
  if (Code == scTrack) return;
  P = FPosition;
  Scroll(scEndScroll, P);
}

QWidget* TScrollBar::CreerWidget() {
  auto* B = new QScrollBar(FGenre == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // Updates FPosition at once, whereas the actions below are posted; when ActionDepuisWidget runs,
  // the new position is already stored.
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
    // The handle is captured rather than this: the control may be gone by the time the posted call
    // runs, and the lookup then finds nothing.
    const uintptr_t Handle = this->Handle();
    // sliderPosition already holds the action's target at this point, while value() still holds
    // the old one, so it is read now and carried along.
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
  // Keeps a position set by the program from coming back through PositionDepuisWidget; SetParams
  // calls Change itself.
  const QSignalBlocker Bloqueur(B);
  B->setOrientation(FGenre == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // The range must come before the value, as Qt limits a value to the range in force: going from
  // 0-10 to 0-100 with position 50, the other order would leave the bar at 10.
  B->setRange(FMin, FMax);
  B->setValue(FPosition);
  B->setPageStep(FGrandPas);
  B->setSingleStep(FPetitPas);
}

void TScrollBar::PositionDepuisWidget(int32_t Valeur) {
  FDepuisWidget = true;
  // Clears the flag even when an OnChange handler throws; left set, it would keep later positions
  // from reaching the widget.
  const TALaSortie Fin([this] { FDepuisWidget = false; });
  SetParams(Valeur, FMin, FMax);
}

}  // namespace kz
