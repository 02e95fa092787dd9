/*
 * Passes the skin scheme's colours on to a group box, its border and its check box, looking for
 * the skin data whenever the non-client area is painted.
 */
#include "ui/skin/VMSkinCheckBoxGroupBox.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinCheckBoxGroupBox)

void TVMSkinCheckBoxGroupBox::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  // The group box may have no check box; its other colours are set all the same.
  if (TVMCustomCheckBox* Case = CheckBox()) {
    Case->SetCouleurCoche(J.Couleur6);
    Case->SetCouleurAppui(J.Couleur4);
  }
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur4);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(J.Couleur4);
  if (VMSkinInformations()->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(1));
  Invalidate();
}

void TVMSkinCheckBoxGroupBox::WMNCPaint(TCanvas& Canevas) {
  SkinDepuisParent();
  TEnveloppeSkinnable::WMNCPaint(Canevas);
}

}  // namespace kz
