/*
 * Colours a radio button from the skin scheme, leaving the background alone when it follows the
 * parent's and the font alone when the skin font switch is off.
 */
#include "ui/skin/VMSkinRadioButton.h"

#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinRadioButton)

void TVMSkinRadioButton::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  if (!ParentColor()) SetColor(J.Couleur1);
  SetCouleurCoche(J.Couleur6);
  if (VMSkinInformations()->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(0));
}

void TVMSkinRadioButton::Paint() {
  SkinDepuisParent();
  TEnveloppeSkinnable::Paint();
}

}  // namespace kz
