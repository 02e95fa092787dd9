#include "ui/skin/VMSkinFormArrondie.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinFormArrondie)

TVMSkinFormArrondie::TVMSkinFormArrondie(TComponent* Owner) : TVMCustomFormArrondie(Owner) {}

TVMSkinFormArrondie::~TVMSkinFormArrondie() { FSkin.reset(); }

void* TVMSkinFormArrondie::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMCustomFormArrondie::GetInterface(IID);
}

void TVMSkinFormArrondie::InitialiserForme() {
  TVMCustomFormArrondie::InitialiserForme();
  FSkin.reset(Create<TVMCustomSkinnable>(this));
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

TVMCustomPanelTitre* TVMSkinFormArrondie::CreerPanelTitre() {
  OnPostInitSkinData = nullptr;
  return Create<TVMSkinPanelTitreDlg>(this);
}

void TVMSkinFormArrondie::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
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
  TVMCustomFormArrondie::Activate();
  MontrerActive(true);
}

void TVMSkinFormArrondie::Deactivate() {
  TVMCustomFormArrondie::Deactivate();
  MontrerActive(false);
}

void TVMSkinFormArrondie::ApplicationActivee(bool Active) {
  TVMCustomFormArrondie::ApplicationActivee(Active);
  MontrerActive(Active && Screen()->ActiveForm() == this);
}

}  // namespace kz
