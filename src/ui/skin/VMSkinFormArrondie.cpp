#include "ui/skin/VMSkinFormArrondie.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinFormArrondie)

TVMCustomPanelTitre* TVMSkinFormArrondie::CreerPanelTitre() {
  OnPostInitSkinData = nullptr;
  return Create<TVMSkinPanelTitreDlg>(this);
}

void TVMSkinFormArrondie::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

void TVMSkinFormArrondie::MontrerActive(bool Active) {
  if (auto* Bande = dynamic_cast<TVMSkinPanelTitreDlg*>(PanelTitre())) Bande->SetActive(Active);
  Invalidate();
}

void TVMSkinFormArrondie::Activate() {
  TEnveloppeSkinnable::Activate();
  MontrerActive(true);
}

void TVMSkinFormArrondie::Deactivate() {
  TEnveloppeSkinnable::Deactivate();
  MontrerActive(false);
}

void TVMSkinFormArrondie::ApplicationActivee(bool Active) {
  TEnveloppeSkinnable::ApplicationActivee(Active);
  MontrerActive(Active && Screen()->ActiveForm() == this);
}

}  // namespace kz
