/*
 * Gives a check box the colours and font of the skin scheme, looking for the skin data again at
 * each paint.
 */
#include "ui/skin/VMSkinCheckBox.h"

#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinCheckBox)

void TVMSkinCheckBox::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  if (!ParentColor()) SetColor(J.Couleur1);
  SetCouleurCoche(J.Couleur6);
  SetCouleurAppui(J.Couleur4);
  if (VMSkinInformations()->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(1));
}

void TVMSkinCheckBox::Paint() {
  // The look-up comes before the drawing, which uses the colours it sets.
  SkinDepuisParent();
  TEnveloppeSkinnable::Paint();
}

}  // namespace kz
