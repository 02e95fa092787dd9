/*
 * Colours a rounded form from its skin and creates its title band.
 */
#include "ui/skin/VMSkinFormArrondie.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinFormArrondie)

TVMCustomPanelTitre* TVMSkinFormArrondie::CreerPanelTitre() {
  // Creating the band clears the event, so a handler must be set after this call.
  OnPostInitSkinData = nullptr;
  return Create<TVMSkinPanelTitreDlg>(this);
}

void TVMSkinFormArrondie::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

}  // namespace kz
