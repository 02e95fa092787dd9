/*
 * Draws text into rectangles and lets a panel's owner paint over the panel. Two routines only
 * compute: one shrinks a rectangle around a measured text, the other adjusts a rectangle and its
 * DrawText flags. The drawing routines call them, paint, then put back the background mode and any
 * font colour they changed. Texts are measured with the canvas's current font, so the caller sets
 * font and brush first.
 */
#include "ui/controls/GraphicPanel.h"

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TGraphicPanel)

void TGraphicPanel::Paint() {
  TPanel::Paint();
  if (OnPaint) OnPaint(this);
}

TRect RectTexteCentre(TRect R, TSize Texte, bool Actif) {
  const int32_t A = Actif ? 1 : 0;
  const int32_t LibreL = R.Width() - Texte.cx - 4;
  if (LibreL > 0) {
    // Width 100 and text 40 leave 56 free: an inactive text gets D = 28 and a width of 44, an
    // active one D = 27 and 46. At least text width + 4 remains, so the measured line breaks still
    // fit.
    const int32_t D = (LibreL - A) / 2;
    R.Left += D;
    R.Right -= D;
  }
  const int32_t LibreH = R.Height() - Texte.cy;
  if (LibreH > 0) {
    const int32_t D = (LibreH - A) / 2;
    R.Top += D;
    R.Bottom -= D;
  }
  return R;
}

void PreparerTexteDansRect(TRect& R, uint32_t& Format, int32_t LargeurTexte) {
  if ((Format & DT_CENTER) && R.Width() + 1 < LargeurTexte + 4) {
    InflateRect(R, -3, -3);
    if (!(Format & DT_WORDBREAK)) Format &= ~DT_CENTER;
  }
  if (!(Format & DT_WORDBREAK)) Format |= DT_SINGLELINE;
  Format |= DT_NOPREFIX;
}

void DessinerTexteCentre(TCanvas& Canevas, const TRect& R, const std::string& Texte, bool Actif) {
  Canevas.FillRect(R);
  if (Texte.empty()) return;
  const uint32_t Format = DT_WORDBREAK | DT_CENTER;
  // The measuring rectangle has the full width and no height: DT_CALCRECT wraps at that width and
  // extends the bottom to the height needed.
  TRect Mesure = Rect(R.Left, R.Top, R.Right, R.Top);
  DrawText(Canevas, Texte, Mesure, Format | DT_CALCRECT);
  TRect Cible = RectTexteCentre(R, {Mesure.Width(), Mesure.Height()}, Actif);
  const int32_t Mode = Canevas.SetBkMode(TRANSPARENT);
  if (!Actif) {
    const TColor Couleur = Canevas.Font()->Color();
    // The highlight goes first, so that the shadow text covers it where the two overlap.
    TRect Relief = Cible;
    OffsetRect(Relief, 1, 1);
    Canevas.Font()->SetColor(clBtnHighlight);
    DrawText(Canevas, Texte, Relief, Format);
    Canevas.Font()->SetColor(clBtnShadow);
    DrawText(Canevas, Texte, Cible, Format);
    Canevas.Font()->SetColor(Couleur);
  } else {
    DrawText(Canevas, Texte, Cible, Format);
  }
  Canevas.SetBkMode(Mode);
}

void DessinerTexteCellule(TCanvas& Canevas, const TRect& R, int32_t MargeX, int32_t MargeHaut, const std::string& Texte,
                          uint16_t Format) {
  Canevas.FillRect(R);
  DessinerTexteDansRect(Canevas, Rect(R.Left + MargeX, R.Top + MargeHaut, R.Right - MargeX, R.Bottom), Texte, Format);
}

void DessinerTexteDansRect(TCanvas& Canevas, const TRect& R, const std::string& Texte, uint16_t Format) {
  const int32_t Mode = Canevas.SetBkMode(TRANSPARENT);
  TRect Cible = R;
  uint32_t F = Format;
  PreparerTexteDansRect(Cible, F, Canevas.TextWidth(Texte));
  DrawText(Canevas, Texte, Cible, F);
  Canevas.SetBkMode(Mode);
}

}  // namespace kz
