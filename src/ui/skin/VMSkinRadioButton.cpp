#include "ui/skin/VMSkinRadioButton.h"

#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinRadioButton)

TVMSkinRadioButton::TVMSkinRadioButton(TComponent* Owner) : TVMCustomRadioButton(Owner), FSkin(Create<TVMCustomSkinnable>(this)) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

TVMSkinRadioButton::~TVMSkinRadioButton() { FSkin.reset(); }

void* TVMSkinRadioButton::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMCustomRadioButton::GetInterface(IID);
}

void TVMSkinRadioButton::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  if (!ParentColor()) SetColor(J.Couleur1);
  SetCouleurCoche(J.Couleur6);
  if (FSkin->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(0));
}

void TVMSkinRadioButton::SetParent(TWinControl* Parent) {
  TVMCustomRadioButton::SetParent(Parent);
  if (FSkin) FSkin->VerifierSkinData();
}

void TVMSkinRadioButton::Paint() {
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TVMCustomRadioButton::Paint();
}

}  // namespace kz
