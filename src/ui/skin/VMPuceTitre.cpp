/*
 * Lays out and paints a title on one line: bullet, caption, then a rule filling the rest of the
 * width. One free function computes the rectangles from plain numbers, and Disposition feeds it
 * the control's current size, font, caption and bullet. Changes that can alter the height go
 * through Ajuster, while the rule's colour and thickness only repaint. Paint asks for the layout
 * afresh, so no stored rectangle can go stale.
 */
#include "ui/skin/VMPuceTitre.h"

#include <algorithm>

#include "platform/gui/DrawText.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomPuceTitre)
KZ_IMPLEMENTER_CLASSE(TVMPuceTitre)

TDispositionPuceTitre DispositionPuceTitre(int32_t Largeur, int32_t Hauteur, bool VertAutoSize, int32_t HauteurW,
                                           int32_t LargeurTexte, int32_t LargeurPuce, int32_t HauteurPuce,
                                           int32_t LargeurTrait, bool DroiteAGauche) {
  TDispositionPuceTitre D;
  // With a bullet 10 high and a "W" 15 high the height is 15 + 3 = 18. The text's middle is then
  // 18 - 7 = 11, the bullet spans 6 to 16 and the caption 3 to 18.
  D.Hauteur = VertAutoSize ? std::max(HauteurPuce, HauteurW) + 3 : Hauteur;
  const int32_t H = D.Hauteur;
  const int32_t Y = H - HauteurW / 2;
  const int32_t HautPuce = Y - HauteurPuce / 2, BasPuce = Y + HauteurPuce / 2;
  if (!DroiteAGauche) {
    D.Puce = Rect(0, HautPuce, LargeurPuce + 6, BasPuce);
    D.Texte = Rect(D.Puce.Right, H - HauteurW, D.Puce.Right + LargeurTexte, H);
    D.Trait = Rect(D.Texte.Right + 2, H - LargeurTrait - 3, Largeur, H - 3);
  } else {
    D.Puce = Rect(Largeur - LargeurPuce - 6, HautPuce, Largeur - 1, BasPuce);
    D.Texte = Rect(std::max(0, D.Puce.Left - LargeurTexte), H - HauteurW, D.Puce.Left, H);
    D.Trait = Rect(0, H - LargeurTrait - 3, D.Texte.Left - 5, H - 3);
  }
  return D;
}

TVMCustomPuceTitre::TVMCustomPuceTitre(TComponent* Owner) : TLabel(Owner), FCouleurTrait(JeuCouleursDefaut().Couleur4) {
  SetAutoSize(false);
  DonnerPoliceControles(*this);
  FPicture.OnChange = [this] { Ajuster(); };
}

void TVMCustomPuceTitre::AfterConstruction() {
  TLabel::AfterConstruction();
  Ajuster();
}

void TVMCustomPuceTitre::SetCouleurTrait(TColor V) {
  if (V == FCouleurTrait) return;
  FCouleurTrait = V;
  Invalidate();
}

void TVMCustomPuceTitre::SetLargeurTrait(int32_t V) {
  if (V == FLargeurTrait) return;
  FLargeurTrait = V;
  Invalidate();
}

void TVMCustomPuceTitre::SetVertAutoSize(bool V) {
  if (V == FVertAutoSize) return;
  FVertAutoSize = V;
  Ajuster();
}

int32_t TVMCustomPuceTitre::LargeurPuce() { return FPicture.Width(); }
int32_t TVMCustomPuceTitre::HauteurPuce() { return FPicture.Height(); }
const TGraphic* TVMCustomPuceTitre::ImagePuce() { return FPicture.Graphic(); }

TDispositionPuceTitre TVMCustomPuceTitre::Disposition() {
  // A separate canvas does the measuring; it must be given the control's font first, or the widths
  // would not match what Paint draws.
  TCanvas C;
  C.Font()->Assign(*Font());
  return DispositionPuceTitre(Width(), Height(), FVertAutoSize, C.TextHeight("W"), C.TextWidth(Caption()),
                              LargeurPuce(), HauteurPuce(), FLargeurTrait, UseRightToLeftReading());
}

void TVMCustomPuceTitre::Ajuster() {
  const TDispositionPuceTitre D = Disposition();
  // With VertAutoSize off the layout hands back the current height, so no resize happens. With it
  // on, the height does not depend on the current one, so a second call finds nothing to change.
  if (D.Hauteur != Height()) SetBounds(Left(), Top(), Width(), D.Hauteur);
  Invalidate();
}

void TVMCustomPuceTitre::FontChanged() {
  TLabel::FontChanged();
  Ajuster();
}

void TVMCustomPuceTitre::TextChanged() {
  TLabel::TextChanged();
  Ajuster();
}

void TVMCustomPuceTitre::Paint() {
  const TDispositionPuceTitre D = Disposition();
  TCanvas& C = *Canvas();
  if (!Transparent()) {
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(Color());
    C.FillRect(ClientRect());
  }
  if (const TGraphic* Puce = ImagePuce(); Puce && !Puce->Empty()) C.Draw(D.Puce.Left, D.Puce.Top, Puce);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(FCouleurTrait);
  C.FillRect(D.Trait);
  // A clear brush keeps the caption from painting a box over the background behind it.
  C.Brush()->SetStyle(bsClear);
  C.Font()->Assign(*Font());
  TRect Zone = D.Texte;
  uint32_t Format = DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP;
  if (UseRightToLeftReading()) Format |= DT_RIGHT | DT_RTLREADING;
  DrawText(C, Caption(), Zone, Format);
}

}  // namespace kz
