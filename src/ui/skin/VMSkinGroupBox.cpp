/*
 * Colours the frame and caption font from the skin data, and looks for that data among the parents
 * before each non-client paint, so the frame is drawn skinned.
 */
#include "ui/skin/VMSkinGroupBox.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinGroupBox)

void TVMSkinGroupBox::AppliquerSkin(TVMbsSkinData* SkinData) {
  Arrondi()->GetCouleurBordure()->SetCouleurActive(SkinData->SkinJeuxCouleurs().Couleur4);
  if (VMSkinInformations()->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(4));
  Invalidate();
}

void TVMSkinGroupBox::WMNCPaint(TCanvas& Canevas) {
  SkinDepuisParent();
  TEnveloppeSkinnable::WMNCPaint(Canevas);
}

}  // namespace kz
