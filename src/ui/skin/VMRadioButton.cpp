#include "ui/skin/VMRadioButton.h"

#include <algorithm>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomRadioButton)
KZ_IMPLEMENTER_CLASSE(TVMRadioButton)

TVMCustomRadioButton::TVMCustomRadioButton(TComponent* Owner) : TVMCustomCBRB(Owner) {}

void TVMCustomRadioButton::Changement() {
  if (!Checked()) return;
  SetTabStop(true);
  if (TWinControl* P = Parent())
    for (int32_t I = 0; I < P->ControlCount(); ++I) {
      auto* Autre = dynamic_cast<TVMCustomRadioButton*>(P->Controls(I));
      if (!Autre || Autre == this || Autre->FGroupeIndex != FGroupeIndex) continue;
      Autre->SetCheckedSansEvenement(false);
      Autre->SetTabStop(false);
    }
  if (OnClick) OnClick(this);
}

void TVMCustomRadioButton::Basculer() {
  if (!Checked()) SetChecked(true);
  Invalidate();
}

void TVMCustomRadioButton::WMSetFocus(TWinControl* Precedent) {
  // Any radio button of the system, the skinned ones included.
  if (dynamic_cast<TVMCustomRadioButton*>(Precedent)) Click();
}

void TVMCustomRadioButton::Redimensionner() {
  const int32_t Disponible = Width() - DiametreCase - 12;
  const TSize Texte = TailleTexte(Disponible);
  const TSize T = TailleCaseACocher(DiametreCase, 12, Texte.cx, Texte.cy, false);
  SetBounds(Left(), Top(), T.cx, T.cy);
}

void TVMCustomRadioButton::Paint() {
  TCanvas& C = *Canvas();
  const int32_t T = HauteurW();
  const int32_t W = Width();
  const TSize Texte = TailleTexte(W - DiametreCase - 12);
  PeindreFond(C);
  const bool DroiteAGauche = UseRightToLeftReading();
  const int32_t Y0 = (T + 6 - DiametreCase) / 2;
  const int32_t X0 = DroiteAGauche ? W - DiametreCase - 1 : 1;
  C.Pen()->SetStyle(psSolid);
  C.Pen()->SetColor(Enabled() ? CouleurCadre() : CouleurInactive());
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(Appui() ? CouleurAppui() : Enabled() ? CouleurFond() : Color());
  C.Ellipse(X0, Y0, X0 + DiametreCase, Y0 + DiametreCase);
  if (Checked()) {
    const int32_t D = (DiametreCase - DiametrePoint) / 2;
    const TColor Point = Enabled() ? CouleurCoche() : CouleurInactive();
    C.Pen()->SetColor(Point);
    C.Brush()->SetColor(Point);
    C.Ellipse(X0 + D, Y0 + D, X0 + D + DiametrePoint, Y0 + D + DiametrePoint);
  }
  PeindreLibelle(C, Texte.cy, DroiteAGauche ? 6 : DiametreCase + 6, DroiteAGauche ? W - DiametreCase - 6 : W,
                 CouleurInactive(), DroiteAGauche);
  PeindreFocus(C, DiametreCase, Texte.cy, TailleCaseACocher(DiametreCase, 12, Texte.cx, Texte.cy, false).cx,
               DroiteAGauche, 0);
}

}  // namespace kz
