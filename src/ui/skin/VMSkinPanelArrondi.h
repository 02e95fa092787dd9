#pragma once
// TVMSkinPanelArrondi: the rounded panel around the tab strips, coloured by the skin: Couleur1 of the
// current scheme inside, Couleur6 for its border (enabled or not). Skin data is found along its
// parents when it has none yet.
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMSkinPanelArrondi : public TEnveloppeSkinnable<TVMCustomPanelArrondi> {
  KZ_CLASSE(TVMSkinPanelArrondi, TEnveloppeSkinnable<TVMCustomPanelArrondi>)
 public:
  explicit TVMSkinPanelArrondi(TComponent* Owner) : TEnveloppeSkinnable(Owner) {}

  void AppliquerSkin(TVMbsSkinData* SkinData) override;
  void Paint() override;
};

}  // namespace kz
