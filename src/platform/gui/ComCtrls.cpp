#include "platform/gui/ComCtrls.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWheelEvent>
#include <utility>

#include "platform/gui/Forms.h"
#include "platform/gui/Liens.h"
#include "platform/gui/PontQt.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomRichEdit)
KZ_IMPLEMENTER_CLASSE(TRichEdit)

// The control's widget: Qt's text browser, which follows no link by itself and shows no scroll bar;
// its hidden bars still hold the scroll positions. Its control is found again by handle at each event.
class TCustomRichEdit::TNavigateur final : public QTextBrowser {
 public:
  explicit TNavigateur(TCustomRichEdit* Controle) : FHandle(Controle->Handle()) {
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) {
      // The document stays where it is (the browser would load the target).
      if (TCustomRichEdit* C = this->Controle(); C && C->OnLien) {
        const std::string Cible = TexteDepuisQt(Url.toString());
        ExecuterSousDistribution(C, [&] { C->OnLien(C, Cible); });
      }
    });
    for (QScrollBar* B : {verticalScrollBar(), horizontalScrollBar()}) {
      QObject::connect(B, &QScrollBar::valueChanged, this, [this] { Defiler(); });
      QObject::connect(B, &QScrollBar::rangeChanged, this, [this] { Defiler(); });
    }
  }
  TCustomRichEdit* Controle() const { return dynamic_cast<TCustomRichEdit*>(FindControl(FHandle)); }

  // The viewport's cursor at P: the control's cursor for objects over a picture or a link, else the
  // text's (the I-beam where it can be typed, an arrow otherwise). Left to the browser when the
  // control has no cursor for objects.
  void PlacerCurseur(const QPoint& P) {
    TCustomRichEdit* C = Controle();
    if (!C || C->CurseurObjets() == crDefault) return;
    viewport()->setCursor(SurObjet(P) ? CurseurQt(C->CurseurObjets())
                                      : QCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
  }

 protected:
  void mouseMoveEvent(QMouseEvent* E) override {
    QTextBrowser::mouseMoveEvent(E);
    PlacerCurseur(E->position().toPoint());
  }
  void wheelEvent(QWheelEvent* E) override {
    // The control's handlers first; Qt scrolls what they leave.
    if (MoletteAuControle(Controle(), *E))
      E->accept();
    else
      QTextBrowser::wheelEvent(E);
  }

 private:
  // Whether a picture or a link lies under P (viewport coordinates).
  bool SurObjet(const QPoint& P) const {
    if (!anchorAt(P).isEmpty()) return true;
    const QPointF Document(P.x() + horizontalScrollBar()->value(), P.y() + verticalScrollBar()->value());
    const int Position = document()->documentLayout()->hitTest(Document, Qt::ExactHit);
    if (Position < 0) return false;
    QTextCursor Curseur(document());
    Curseur.setPosition(Position);
    Curseur.movePosition(QTextCursor::NextCharacter);  // the format of the character at Position
    return Curseur.charFormat().isImageFormat();
  }
  void Defiler() {
    if (TCustomRichEdit* C = Controle(); C && C->OnDefilement) ExecuterSousDistribution(C, [C] { C->OnDefilement(C); });
  }
  uintptr_t FHandle;
};

TCustomRichEdit::TCustomRichEdit(TComponent* Owner) : TWinControl(Owner) {
  TCustomRichEdit::SetBounds(0, 0, 185, 89);
  SetColor(clWindow);
  SetTabStop(true);
}

TCustomRichEdit::~TCustomRichEdit() = default;

QWidget* TCustomRichEdit::CreerWidget() { return new TNavigateur(this); }

TCustomRichEdit::TNavigateur* TCustomRichEdit::Navigateur() { return static_cast<TNavigateur*>(Widget()); }

void TCustomRichEdit::AppliquerAuWidget() {
  TWinControl::AppliquerAuWidget();
  TNavigateur* N = Navigateur();
  AppliquerPoliceEtCouleur(*N, *Font(), Color());
  N->setReadOnly(FReadOnly);
  Qt::TextInteractionFlags Drapeaux;
  if (FOptions & oeSelectionSouris) Drapeaux |= Qt::TextSelectableByMouse;
  if (FOptions & oeSelectionClavier) Drapeaux |= Qt::TextSelectableByKeyboard;
  if (FOptions & oeLiensSouris) Drapeaux |= Qt::LinksAccessibleByMouse;
  if (FOptions & oeLiensClavier) Drapeaux |= Qt::LinksAccessibleByKeyboard;
  if (!FReadOnly) Drapeaux |= Qt::TextEditable | Qt::TextSelectableByKeyboard;
  N->setTextInteractionFlags(Drapeaux);
  N->setAcceptDrops(!FReadOnly && (FOptions & oeDeposer));
  N->setUndoRedoEnabled(!FReadOnly && (FOptions & oeAnnuler));
  N->setTabChangesFocus(FReadOnly || !(FOptions & oeTabulations));
  // With a cursor for objects, the control chooses the viewport's cursor (PlacerCurseur); without, the
  // browser does.
  if (FCurseurObjets != crDefault) N->viewport()->setCursor(FReadOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
  if (!FHtml.empty()) {
    N->setHtml(TexteQt(FHtml));
    FHtml.clear();
  }
}

std::string TCustomRichEdit::Html() { return TexteDepuisQt(Navigateur()->toHtml()); }

void TCustomRichEdit::SetHtml(const std::string& Html) {
  if (!HandleAllocated()) {
    FHtml = Html;
    return;
  }
  Navigateur()->setHtml(TexteQt(Html));
  SetPositions(0, 0);
}

std::string TCustomRichEdit::Texte() { return TexteDepuisQt(Navigateur()->toPlainText()); }

void TCustomRichEdit::SetReadOnly(bool V) {
  FReadOnly = V;
  if (HandleAllocated()) AppliquerAuWidget();
}

void TCustomRichEdit::SetCurseurObjets(TCursor V) {
  if (V == FCurseurObjets) return;
  FCurseurObjets = V;
  if (!HandleAllocated()) return;
  if (V == crDefault) Navigateur()->viewport()->setCursor(Qt::ArrowCursor);  // as the browser starts
  AppliquerAuWidget();
}

void TCustomRichEdit::SetOptionsEdition(TOptionsEdition V) {
  FOptions = V;
  if (HandleAllocated()) AppliquerAuWidget();
}

int32_t TCustomRichEdit::HauteurDocument() {
  TNavigateur* N = Navigateur();
  N->document()->setTextWidth(N->viewport()->width());
  return static_cast<int32_t>(N->document()->size().height());
}

int32_t TCustomRichEdit::LargeurDocument() {
  TNavigateur* N = Navigateur();
  N->document()->setTextWidth(N->viewport()->width());
  return static_cast<int32_t>(N->document()->size().width());
}

int32_t TCustomRichEdit::PositionHorizontale() { return Navigateur()->horizontalScrollBar()->value(); }

int32_t TCustomRichEdit::PositionVerticale() { return Navigateur()->verticalScrollBar()->value(); }

void TCustomRichEdit::SetPositions(int32_t X, int32_t Y) {
  Navigateur()->horizontalScrollBar()->setValue(X);
  Navigateur()->verticalScrollBar()->setValue(Y);
}

void TCustomRichEdit::FontChanged() {
  if (HandleAllocated()) AppliquerAuWidget();
  TWinControl::FontChanged();
}

void TCustomRichEdit::ColorChanged() {
  if (HandleAllocated()) AppliquerAuWidget();
  TWinControl::ColorChanged();
}

bool LienOuvrable(const std::string& Url) {
  const std::string U = LowerCase(Url);
  for (const char* Schema : {"http://", "https://", "mailto:"})
    if (U.rfind(Schema, 0) == 0 && U.size() > std::string(Schema).size()) return true;
  return false;
}

namespace {

TOuvreurUrl& OuvreurUrl() {
  static TOuvreurUrl Ouvreur;
  return Ouvreur;
}

}  // namespace

TOuvreurUrl DefinirOuvreurUrl(TOuvreurUrl Ouvreur) { return std::exchange(OuvreurUrl(), std::move(Ouvreur)); }

bool OuvrirUrl(const std::string& Url) {
  if (!LienOuvrable(Url)) return false;
  if (const TOuvreurUrl& Ouvreur = OuvreurUrl()) return Ouvreur(Url);
  return OuvrirLien(Url);
}

}  // namespace kz
