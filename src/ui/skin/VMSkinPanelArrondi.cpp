#include "ui/skin/VMSkinPanelArrondi.h"

#include "ui/skin/VMbsSkinData.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinPanelArrondi)

TVMSkinPanelArrondi::TVMSkinPanelArrondi(TComponent* Owner)
    : TVMCustomPanelArrondi(Owner), FSkin(Create<TVMCustomSkinnable>(this)) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

// The delegate goes before the panel.
TVMSkinPanelArrondi::~TVMSkinPanelArrondi() { FSkin.reset(); }

void* TVMSkinPanelArrondi::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMCustomPanelArrondi::GetInterface(IID);
}

void TVMSkinPanelArrondi::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(J.Couleur6);
  Invalidate();
}

void TVMSkinPanelArrondi::SetParent(TWinControl* Parent) {
  TVMCustomPanelArrondi::SetParent(Parent);
  if (FSkin) FSkin->VerifierSkinData();
}

void TVMSkinPanelArrondi::Paint() {
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TVMCustomPanelArrondi::Paint();
}

}  // namespace kz
