/*
 * Draws and drives a check box without the native control: the base class handles input, focus,
 * measuring and the label, while the check box supplies the state cycle, the size and the square.
 * Mouse and keyboard activation meet in Click, which calls Basculer; that sets the new state
 * through SetState, and Changement then raises OnClick. Changes of caption, font, wrapping or
 * automatic sizing go through Retailler to Resize, which calls Redimensionner when AutoSize is on.
 * Flags keep sizing and painting from re-entering themselves.
 */
#include "ui/skin/VMCheckBox.h"

#include <algorithm>

#include "platform/gui/DrawText.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomCBRB)
KZ_IMPLEMENTER_CLASSE(TVMCustomCheckBox)
KZ_IMPLEMENTER_CLASSE(TVMCheckBox)

TSize TailleCaseACocher(int32_t Marque, int32_t Espace, int32_t LargeurTexte, int32_t HauteurTexte,
                        bool SansTexteReduit) {
  return {LargeurTexte + Marque + Espace - (SansTexteReduit ? 12 : 0), std::max(Marque, HauteurTexte + 2) + 4};
}

// ---------------------------------------------------------------------------------------------------
// TVMCustomCBRB

TVMCustomCBRB::TVMCustomCBRB(TComponent* Owner)
    : TCustomControl(Owner),
      FCouleurCoche(JeuCouleursDefaut().Couleur6),
      FCouleurCadre(JeuCouleursDefaut().Couleur4),
      FCouleurInactive(JeuCouleursDefaut().Couleur4),
      FCouleurAppui(JeuCouleursDefaut().Couleur4) {
  SetControlStyle(ControlStyle() & ~csDoubleClicks);
  SetColor(JeuCouleursDefaut().Couleur1);
  SetParentColor(true);
  TCustomControl::SetBounds(0, 0, 93, 17);
  SetTabStop(true);
  DonnerPoliceControles(*this);
}

// Retailler and the automatic sizing wait for this point, because they reach Redimensionner, whose
// override cannot be called while the base constructor runs.
void TVMCustomCBRB::AfterConstruction() {
  TCustomControl::AfterConstruction();
  FEnConstruction = false;
}

// A grayed box lets an equal value through, so that SetChecked(false) can still turn it into a
// plain unchecked one. Assigning from code raises the change event too; SetCheckedSansEvenement is
// the silent way.
void TVMCustomCBRB::SetChecked(bool V) {
  if (V == FChecked && FEtat != cbGrayed) return;
  SetCheckedSansEvenement(V);
  Changement();
}

void TVMCustomCBRB::SetCheckedSansEvenement(bool V) {
  FChecked = V;
  FEtat = V ? cbChecked : cbUnchecked;
  Invalidate();
  CocheChangee();
}

void TVMCustomCBRB::SetAutoSize(bool V) {
  if (V == FAutoSize) return;
  FAutoSize = V;
  Retailler();
}

void TVMCustomCBRB::SetWordWrap(bool V) {
  if (V == FWordWrap) return;
  FWordWrap = V;
  Retailler();
}

void TVMCustomCBRB::SetTransparent(bool V) {
  FTransparent = V;
  Invalidate();
}

void TVMCustomCBRB::SetCouleurCoche(TColor V) {
  FCouleurCoche = V;
  Invalidate();
}

void TVMCustomCBRB::SetCouleurCadre(TColor V) {
  FCouleurCadre = V;
  Invalidate();
}

void TVMCustomCBRB::SetCouleurFond(TColor V) {
  FCouleurFond = V;
  Invalidate();
}

void TVMCustomCBRB::SetCouleurInactive(TColor V) {
  FCouleurInactive = V;
  Invalidate();
}

void TVMCustomCBRB::SetCouleurAppui(TColor V) {
  FCouleurAppui = V;
  Invalidate();
}

// OnClick is not raised here but by Changement once the state has changed, so a disabled box,
// which Basculer ignores, raises nothing.
void TVMCustomCBRB::Click() { Basculer(); }

int32_t TVMCustomCBRB::HauteurW() {
  Canvas()->Font()->Assign(*Font());
  return Canvas()->TextHeight("W");
}

// HauteurW must run first: it also gives the canvas the control's font, which the measures below
// depend on. With wrapping, the width returned is the one offered, not the text's own, and the
// height is at least one line, even for an empty caption.
TSize TVMCustomCBRB::TailleTexte(int32_t LargeurDisponible) {
  const int32_t T = HauteurW();
  if (!FWordWrap) return {Canvas()->TextWidth(Caption()), T};
  TRect R = Rect(0, 0, std::max(0, LargeurDisponible), 0);
  DrawText(*Canvas(), Caption(), R, DT_CALCRECT | DT_WORDBREAK);
  return {LargeurDisponible, std::max(T, R.Height())};
}

void TVMCustomCBRB::PeindreFond(TCanvas& C) {
  if (FTransparent) {
    TVMDessinerObjet::DessinerFondParent(C, this, true);
    return;
  }
  C.Brush()->SetColor(Color());
  C.Brush()->SetStyle(bsSolid);
  C.FillRect(ClientRect());
}

// FAppui only changes the colour inside the square; the toggle itself is left to Click.
void TVMCustomCBRB::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FAppui = true;
    if (CanFocus()) SetFocus();
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVMCustomCBRB::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FAppui = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TVMCustomCBRB::KeyUp(uint16_t& Key, TShiftState Shift) {
  // The inherited handler receives Key by reference and runs first, so the test below sees
  // whatever value it leaves.
  TCustomControl::KeyUp(Key, Shift);
  if ((Key == VK_SPACE || Key == VK_RETURN) && AccepteClavier() && Focused() && Enabled()) {
    Invalidate();
    Click();
  }
}

bool TVMCustomCBRB::DialogChar(char Caractere, TShiftState Shift) {
  if (!IsAccel(Caractere, Caption())) return TCustomControl::DialogChar(Caractere, Shift);
  // A disabled box reports its accelerator as not handled.
  if (!Enabled()) return false;
  if (CanFocus()) SetFocus();
  Click();
  return true;
}

void TVMCustomCBRB::DoEnter() {
  TCustomControl::DoEnter();
  if (!Destroying()) Invalidate();
}

void TVMCustomCBRB::DoExit() {
  TCustomControl::DoExit();
  if (!Destroying()) Invalidate();
}

void TVMCustomCBRB::Resize() {
  if (FAutoSize && !FEnRetaillage && !FEnConstruction && !Destroying()) {
    // Redimensionner calls SetBounds, which can bring control back here; the flag stops that
    // nested call from sizing again.
    FEnRetaillage = true;
    Redimensionner();
    FEnRetaillage = false;
  }
  TCustomControl::Resize();
  Invalidate();
}

void TVMCustomCBRB::PeindreFocus(TCanvas& C, int32_t HauteurCase, int32_t HauteurTexte, int32_t Contenu,
                                 bool DroiteAGauche, int32_t Rallonge) {
  if (!EstFocusVisible()) return;
  const int32_t W = Width(), H = Height();
  // The same height formula as TailleCaseACocher, centred in the control and then shrunk by 2 at
  // each end. With H = 30 and E = 19 the rectangle runs from 7 to 22; a control lower than E uses
  // 1 to H - 1.
  const int32_t E = std::max(HauteurCase, HauteurTexte + 2) + 4;
  const int32_t Haut = H < E ? 1 : (H - E) / 2 + 2;
  const int32_t Bas = H < E ? H - 1 : (H + E) / 2 - 2;
  C.Pen()->SetColor(Font()->Color());
  C.DrawFocusRect(DroiteAGauche ? Rect(W - std::min(W, Contenu) + 5, Haut, W, Bas)
                                : Rect(0, Haut, std::min(Contenu, W) - 5 + Rallonge, Bas));
}

void TVMCustomCBRB::PeindreLibelle(TCanvas& C, int32_t HauteurTexte, int32_t Gauche, int32_t Droite,
                                   TColor CouleurDesactive, bool DroiteAGauche) {
  // A clear brush lets the text be drawn over the background already painted.
  C.Brush()->SetStyle(bsClear);
  C.Font()->Assign(*Font());
  if (!Enabled()) C.Font()->SetColor(CouleurDesactive);
  // Text as tall as the client area or taller starts at 1, so its first line stays visible and the
  // excess is lost at the bottom.
  const int32_t Haut = HauteurTexte < ClientHeight() ? (ClientHeight() - HauteurTexte) / 2 : 1;
  TRect Zone = Rect(Gauche, Haut, Droite, Height() - 1);
  uint32_t Format = WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  if (DroiteAGauche) Format |= DT_RIGHT | DT_RTLREADING;
  DrawText(C, Caption(), Zone, Format);
}

// Resize is called even when AutoSize is off, as it also repaints the control.
void TVMCustomCBRB::Retailler() {
  if (FEnConstruction || Destroying()) return;
  Resize();
}

void TVMCustomCBRB::FontChanged() {
  TCustomControl::FontChanged();
  Retailler();
}

void TVMCustomCBRB::TextChanged() {
  TCustomControl::TextChanged();
  Retailler();
}

// ---------------------------------------------------------------------------------------------------
// TVMCustomCheckBox

TVMCustomCheckBox::TVMCustomCheckBox(TComponent* Owner) : TVMCustomCBRB(Owner) {}

// Both the state and the checked flag are set before Changement, so an OnClick handler reads
// consistent values. Unlike SetChecked, this raises the event even when V is the current state.
void TVMCustomCheckBox::SetState(TCheckBoxState V) {
  if (Destroying()) return;
  ChangerEtat(V);
  ChangerCoche(V == cbChecked);
  Invalidate();
  Changement();
}

void TVMCustomCheckBox::Changement() {
  if (OnClick) OnClick(this);
}

void TVMCustomCheckBox::Basculer() {
  if (!Enabled()) return;
  switch (Etat()) {
    case cbUnchecked:
      // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; otherwise the grayed
      // step is skipped, though a box already grayed still goes on to checked.
      SetState(AllowGrayed() ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
  Invalidate();
}

void TVMCustomCheckBox::Redimensionner() {
  const bool SansTexte = Caption().empty();
  // The 14 and 12 mirror TailleCaseACocher, so with wrapping the width comes back unchanged and
  // only the height adapts: a width of 93 with a square of 13 offers 66 to the text, and 66 + 13 +
  // 14 is 93 again.
  const TSize Texte = TailleTexte(Width() - LargeurCase - 14 + (SansTexte ? 12 : 0));
  const TSize T = TailleCaseACocher(LargeurCase, 14, Texte.cx, Texte.cy, SansTexte);
  SetBounds(Left(), Top(), T.cx, T.cy);
}

void TVMCustomCheckBox::Paint() {
  // A paint request that arrives during this one is dropped; the flag is cleared on the last line.
  if (FEnDessin) return;
  FEnDessin = true;
  TCanvas& C = *Canvas();
  const bool SansTexte = Caption().empty();
  const int32_t T = HauteurW();
  const int32_t W = Width();
  const TSize Texte = TailleTexte(W - LargeurCase - 14 + (SansTexte ? 12 : 0));
  PeindreFond(C);
  const bool DroiteAGauche = UseRightToLeftReading();
  // T + 6 is the automatic height of a one-line box whose mark is no taller than T + 2, so the
  // square is centred on that height and not on Height().
  const int32_t A = (T + 6 - HauteurCase) / 2;
  const TRect Cadre = DroiteAGauche ? Rect(W - LargeurCase - 1, A, W - 1, A + HauteurCase)
                                    : Rect(1, A, LargeurCase + 1, A + HauteurCase);
  C.Brush()->SetStyle(bsSolid);
  C.Brush()->SetColor(Enabled() ? CouleurCadre() : CouleurInactive());
  C.FrameRect(Cadre);
  const TColor Interieur = Appui() ? CouleurAppui() : Enabled() ? CouleurFond() : Color();
  // A disabled box that is not pressed keeps the background already painted inside its square.
  if (Appui() || Enabled()) {
    C.Brush()->SetColor(Interieur);
    C.FillRect(Rect(Cadre.Left + 1, Cadre.Top + 1, Cadre.Right - 1, Cadre.Bottom - 1));
  }
  if (Etat() != cbUnchecked) {
    const int32_t X = Cadre.Left + (LargeurCase - LargeurCoche) / 2;
    const int32_t Y = A + (HauteurCase - HauteurCoche) / 2;
    const TRect Coche = Bounds(X, Y, LargeurCoche, HauteurCoche);
    const TColor Couleur = Enabled() ? CouleurCoche() : CouleurInactive();
    if (Etat() == cbChecked) {
      C.Brush()->SetColor(Couleur);
      C.FillRect(Coche);
    } else {
      // The grayed mark is composed in a bitmap, first filled with the square's inner colour so
      // that the gaps of the pattern match it, then copied into place.
      TPtr<TBitmap> Trame(Create<TBitmap>());
      Trame->SetSize(LargeurCoche, HauteurCoche);
      Trame->Canvas()->Brush()->SetColor(Interieur);
      Trame->Canvas()->FillRect(Rect(0, 0, LargeurCoche, HauteurCoche));
      TVMDessinerObjet::Trame(*Trame, Rect(0, 0, LargeurCoche, HauteurCoche), Couleur, 1, 3);
      C.Draw(Coche.Left, Coche.Top, Trame.get());
    }
  }
  PeindreLibelle(C, Texte.cy, DroiteAGauche ? 6 : LargeurCase + 6, DroiteAGauche ? W - LargeurCase - 6 : W - 6,
                 DroiteAGauche ? CouleurCadre() : CouleurInactive(), DroiteAGauche);
  // Without a caption, 6 is added to the focus rectangle's right edge. For a square of 13 and
  // unwrapped empty text, the content is 15 wide and the edge falls at 15 - 5 + 6 = 16, past the
  // square's own edge at 14; without the addition it would cut through the square.
  PeindreFocus(C, HauteurCase, Texte.cy, TailleCaseACocher(LargeurCase, 14, Texte.cx, Texte.cy, SansTexte).cx,
               DroiteAGauche, SansTexte ? 6 : 0);
  FEnDessin = false;
}

}  // namespace kz
