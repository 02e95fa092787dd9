#pragma once
// TVMSkinPanelArrondi: the rounded panel around the tab strips, coloured by the skin: Couleur1 of the
// current scheme inside, Couleur6 for its border (enabled or not). Skin data is found along its
// parents when it has none yet.
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinPanelArrondi : public TVMCustomPanelArrondi {
  KZ_CLASSE(TVMSkinPanelArrondi, TVMCustomPanelArrondi)
 public:
  explicit TVMSkinPanelArrondi(TComponent* Owner);
  ~TVMSkinPanelArrondi() override;

  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  void* GetInterface(const TGUID& IID) override;
  void SetParent(TWinControl* Parent) override;
  void Paint() override;

 private:
  void AppliquerSkin(TVMbsSkinData* SkinData);
  TPtr<TVMCustomSkinnable> FSkin;
};

}  // namespace kz
