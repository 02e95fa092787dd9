/*
 * Gives a rounded panel its fill and border from the skin scheme, fetching the parents' skin data
 * before painting when it has none.
 */
#include "ui/skin/VMSkinPanelArrondi.h"

#include "ui/skin/VMbsSkinData.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinPanelArrondi)

void TVMSkinPanelArrondi::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(J.Couleur6);
  Invalidate();
}

void TVMSkinPanelArrondi::Paint() {
  SkinDepuisParent();
  TEnveloppeSkinnable::Paint();
}

}  // namespace kz
