#include "platform/gui/StdCtrls.h"

#include <QScrollBar>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TLabel)
KZ_IMPLEMENTER_CLASSE(TScrollBar)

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
// Scroll bar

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

QWidget* TScrollBar::CreerWidget() {
  auto* B = new QScrollBar(FGenre == sbVertical ? Qt::Vertical : Qt::Horizontal);
  QObject::connect(B, &QScrollBar::valueChanged, B, [this](int Valeur) {
    ExecuterSousDistribution(this, [this, Valeur] { PositionDepuisWidget(Valeur); });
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
  try {
    SetParams(Valeur, FMin, FMax);
  } catch (...) {
    FDepuisWidget = false;
    throw;
  }
  FDepuisWidget = false;
}

}  // namespace kz
