#pragma once
// TVMSkinFormArrondie: the rounded form the program's dialog forms derive from. Its colour and border
// take Couleur1 and Couleur6 of its skin's scheme, its title band follows the skin and shows whether
// the form is active.
#include "ui/skin/VMFormArrondie.h"
#include "ui/skin/VMSkinPanelTitre.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinFormArrondie : public TTitreSelonActivation<TEnveloppeSkinnable<TVMCustomFormArrondie>> {
  KZ_CLASSE(TVMSkinFormArrondie, TTitreSelonActivation<TEnveloppeSkinnable<TVMCustomFormArrondie>>)
 public:
  explicit TVMSkinFormArrondie(TComponent* Owner) : TTitreSelonActivation(Owner) {}

  // Called with the skin data as Sender once the form has taken its colours.
  TNotifyEvent OnPostInitSkinData;
  void AppliquerSkin(TVMbsSkinData* SkinData) override;

 protected:
  TVMCustomPanelTitre* CreerPanelTitre() override;
};

}  // namespace kz
