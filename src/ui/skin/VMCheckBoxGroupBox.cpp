/*
 * Stands a check box child in the band above a group box's client area and forwards caption,
 * state, tag and click handler to it. The band's extra height and the check box's place are worked
 * out together in PlacerCheckBox, which runs at the end of construction, on a resize or font
 * change of the box, and when the check box itself is resized. The base class learns the extra
 * height through SupplementTitre.
 */
#include "ui/skin/VMCheckBoxGroupBox.h"

#include <algorithm>

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomCheckBoxGroupBox)

TPoint PositionCaseTitre(int32_t B, int32_t Bordure, int32_t T, int32_t LargeurClient, int32_t LargeurCase,
                         bool DroiteAGauche) {
  // The band lies above the client origin, so Y is negative. With B 0, Bordure 1, T 16,
  // LargeurClient 200 and LargeurCase 80, the result is {-1, -16} left to right and {121, -16}
  // right to left.
  const int32_t X = DroiteAGauche ? Bordure + LargeurClient + B - LargeurCase : -Bordure - B;
  return {X, -B - T};
}

TVMCustomCheckBoxGroupBox::TVMCustomCheckBoxGroupBox(TComponent* Owner) : TVMCustomGroupBox(Owner) {
  FCheckBox = Create<TVMCustomCheckBox>(this);
  FCheckBox->FreeNotification(this);
  FCheckBox->SetTabStop(false);
  FCheckBox->SetCaption(Name());
  FCheckBox->SetTransparent(false);
  FCheckBox->SetParentFont(true);
  FCheckBox->SetParentColor(true);
  FCheckBox->SetParent(this);
  FCheckBox->OnResize = [this](TObject*) { PlacerCheckBox(); };
  PlacerCheckBox();
}

const std::string& TVMCustomCheckBoxGroupBox::Caption() const {
  static const std::string Vide;
  return FCheckBox ? FCheckBox->Caption() : Vide;
}

void TVMCustomCheckBoxGroupBox::SetCaption(const std::string& Texte) {
  if (FCheckBox) FCheckBox->SetCaption(Texte);
}

bool TVMCustomCheckBoxGroupBox::CBChecked() const { return FCheckBox && FCheckBox->Checked(); }

void TVMCustomCheckBoxGroupBox::SetCBChecked(bool V) {
  if (FCheckBox) FCheckBox->SetChecked(V);
}

TCheckBoxState TVMCustomCheckBoxGroupBox::CBState() const { return FCheckBox ? FCheckBox->State() : cbUnchecked; }

void TVMCustomCheckBoxGroupBox::SetCBState(TCheckBoxState V) {
  if (FCheckBox) FCheckBox->SetState(V);
}

bool TVMCustomCheckBoxGroupBox::CBAllowGrayed() const { return FCheckBox && FCheckBox->AllowGrayed(); }

void TVMCustomCheckBoxGroupBox::SetCBAllowGrayed(bool V) {
  if (FCheckBox) FCheckBox->SetAllowGrayed(V);
}

void TVMCustomCheckBoxGroupBox::SetOnCBClick(TNotifyEvent Evenement) {
  if (FCheckBox) FCheckBox->OnClick = std::move(Evenement);
}

void TVMCustomCheckBoxGroupBox::SetTag(intptr_t V) {
  TVMCustomGroupBox::SetTag(V);
  if (FCheckBox) FCheckBox->SetTag(V);
}

void TVMCustomCheckBoxGroupBox::Notification(TComponent* Composant, TOperation Operation) {
  TVMCustomGroupBox::Notification(Composant, Operation);
  // Once the child is gone, the getters answer an empty caption, false or cbUnchecked.
  if (Operation == opRemove && Composant == FCheckBox) FCheckBox = nullptr;
}

int32_t TVMCustomCheckBoxGroupBox::SupplementTitre() const { return FSupplement; }

void TVMCustomCheckBoxGroupBox::PlacerCheckBox() {
  // Moving or resizing the child can fire its OnResize and come back here; the flag cuts that
  // loop.
  if (!FCheckBox || FEnPlacement) return;
  FEnPlacement = true;
  FCheckBox->SetBiDiMode(BiDiMode());
  const int32_t Supplement = std::max(0, FCheckBox->Height() - HauteurTitre());
  if (Supplement != FSupplement) {
    // Stored before ActualiserNonClient, so that SupplementTitre already answers the new value. A
    // check box 17 high over a title of 13 gives 4; one of 11 gives 0.
    FSupplement = Supplement;
    ActualiserNonClient();
  }
  const TPoint P =
      PositionCaseTitre(BorderWidth(), static_cast<int32_t>(Arrondi()->GetLargeurBordure()),
                        HauteurTitre() + FSupplement, ClientWidth(), FCheckBox->Width(), UseRightToLeftReading());
  FCheckBox->SetBounds(P.X, P.Y, FCheckBox->Width(), FCheckBox->Height());
  FEnPlacement = false;
}

void TVMCustomCheckBoxGroupBox::Resize() {
  TVMCustomGroupBox::Resize();
  PlacerCheckBox();
}

void TVMCustomCheckBoxGroupBox::FontChanged() {
  TVMCustomGroupBox::FontChanged();
  PlacerCheckBox();
}

}  // namespace kz
