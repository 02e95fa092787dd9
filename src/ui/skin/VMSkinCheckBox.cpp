#include "ui/skin/VMSkinCheckBox.h"

#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinCheckBox)

TVMSkinCheckBox::TVMSkinCheckBox(TComponent* Owner) : TVMCustomCheckBox(Owner), FSkin(Create<TVMCustomSkinnable>(this)) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

TVMSkinCheckBox::~TVMSkinCheckBox() { FSkin.reset(); }

void* TVMSkinCheckBox::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMCustomCheckBox::GetInterface(IID);
}

void TVMSkinCheckBox::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  if (!ParentColor()) SetColor(J.Couleur1);
  SetCouleurCoche(J.Couleur6);
  SetCouleurAppui(J.Couleur4);
  if (FSkin->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(1));
}

void TVMSkinCheckBox::SetParent(TWinControl* Parent) {
  TVMCustomCheckBox::SetParent(Parent);
  if (FSkin) FSkin->VerifierSkinData();
}

void TVMSkinCheckBox::Paint() {
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TVMCustomCheckBox::Paint();
}

}  // namespace kz
