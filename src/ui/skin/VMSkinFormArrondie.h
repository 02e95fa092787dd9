#pragma once
// TVMSkinFormArrondie: the rounded form the program's dialog forms derive from. Its colour and border
// take Couleur1 and Couleur6 of its skin's scheme, its title band follows the skin and shows whether
// the form is active.
#include "ui/skin/VMFormArrondie.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinFormArrondie : public TVMCustomFormArrondie {
  KZ_CLASSE(TVMSkinFormArrondie, TVMCustomFormArrondie)
 public:
  explicit TVMSkinFormArrondie(TComponent* Owner);
  ~TVMSkinFormArrondie() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  // Called with the skin data as Sender once the form has taken its colours.
  TNotifyEvent OnPostInitSkinData;
  virtual void AppliquerSkin(TVMbsSkinData* SkinData);

  void Activate() override;
  void Deactivate() override;
  void ApplicationActivee(bool Active) override;

 protected:
  void InitialiserForme() override;
  TVMCustomPanelTitre* CreerPanelTitre() override;

 private:
  void MontrerActive(bool Active);
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
