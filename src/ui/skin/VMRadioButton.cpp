/*
 * Draws a radio button and keeps its group consistent, on top of the check-box base. There is no
 * group object: the siblings are scanned through the parent whenever they are needed, so controls
 * added or removed later need no bookkeeping. Checking goes through Changement, which unchecks the
 * others, while CocheChangee recomputes the tab stops from the state of the whole group.
 */
#include "ui/skin/VMRadioButton.h"

#include <algorithm>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomRadioButton)
KZ_IMPLEMENTER_CLASSE(TVMRadioButton)

TVMCustomRadioButton::TVMCustomRadioButton(TComponent* Owner) : TVMCustomCBRB(Owner) {}

void TVMCustomRadioButton::Changement() {
  // Being unchecked must stop here, or a button losing its check would clear its siblings in turn.
  if (!Checked()) return;
  SetTabStop(true);
  if (TWinControl* P = Parent())
    for (int32_t I = 0; I < P->ControlCount(); ++I) {
      auto* Autre = dynamic_cast<TVMCustomRadioButton*>(P->Controls(I));
      if (!Autre || Autre == this || Autre->FGroupeIndex != FGroupeIndex) continue;
      Autre->SetCheckedSansEvenement(false);
      Autre->SetTabStop(false);
    }
  // The handler comes last, so it sees the siblings already unchecked.
  if (OnClick) OnClick(this);
}

void TVMCustomRadioButton::Basculer() {
  if (!Checked()) SetChecked(true);
  Invalidate();
}

std::vector<TVMCustomRadioButton*> TVMCustomRadioButton::Groupe() const {
  std::vector<TVMCustomRadioButton*> G;
  if (TWinControl* P = Parent())
    for (int32_t I = 0; I < P->ControlCount(); ++I)
      if (auto* R = dynamic_cast<TVMCustomRadioButton*>(P->Controls(I)); R && R->FGroupeIndex == FGroupeIndex)
        G.push_back(R);
  // The stable sort keeps buttons with equal tab orders in the parent's own order. Without a
  // parent the list is empty and does not even hold this button.
  std::stable_sort(G.begin(), G.end(), [](const TVMCustomRadioButton* A, const TVMCustomRadioButton* B) {
    return A->TabOrder() < B->TabOrder();
  });
  return G;
}

void TVMCustomRadioButton::CocheChangee() {
  const std::vector<TVMCustomRadioButton*> G = Groupe();
  if (G.empty()) return;
  const bool UnCoche = std::any_of(G.begin(), G.end(), [](const TVMCustomRadioButton* R) { return R->Checked(); });
  for (TVMCustomRadioButton* R : G) R->SetTabStop(UnCoche ? R->Checked() : R == G.front());
}

void TVMCustomRadioButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TVMCustomCBRB::KeyDown(Key, Shift);
  const bool Suivant = Key == VK_RIGHT || Key == VK_DOWN;
  if ((!Suivant && Key != VK_LEFT && Key != VK_UP) || (Shift & ssAlt)) return;
  // The arrow is consumed even if no other button can take the focus.
  Key = 0;
  const std::vector<TVMCustomRadioButton*> G = Groupe();
  const auto N = static_cast<int32_t>(G.size());
  const auto Ici = static_cast<int32_t>(std::find(G.begin(), G.end(), this) - G.begin());
  for (int32_t Pas = 1; Pas < N; ++Pas) {
    // Adding N - Pas steps backwards without a negative remainder: in a group of 4, Left from
    // index 0 gives (0 + 3) % 4 = 3, the last button. Pas stops before N, so the search never
    // comes back to this button, and an empty group never reaches the division.
    TVMCustomRadioButton* R = G[static_cast<size_t>((Ici + (Suivant ? Pas : N - Pas)) % N)];
    if (!R->CanFocus()) continue;
    R->SetFocus();
    R->Click();
    return;
  }
}

void TVMCustomRadioButton::Redimensionner() {
  // Paint measures the text with the same allowance of 11 + 12 pixels; change both together, or
  // the lines would break differently from the size computed here.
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
    // The dot is inset by (11 - 5) / 2 = 3 pixels, which leaves the same margin on each side.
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
