#include "ui/skin/VMSkinGroupBox.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinGroupBox)

TVMSkinGroupBox::TVMSkinGroupBox(TComponent* Owner) : TVMCustomGroupBox(Owner), FSkin(Create<TVMCustomSkinnable>(this)) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

TVMSkinGroupBox::~TVMSkinGroupBox() { FSkin.reset(); }

void* TVMSkinGroupBox::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMCustomGroupBox::GetInterface(IID);
}

void TVMSkinGroupBox::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  Arrondi()->GetCouleurBordure()->SetCouleurActive(SkinData->SkinJeuxCouleurs().Couleur4);
  if (FSkin->GetUseSkinFont()) CopierPoliceSkin(*Font(), *SkinData->Police(4));
  Invalidate();
}

void TVMSkinGroupBox::SetParent(TWinControl* Parent) {
  TVMCustomGroupBox::SetParent(Parent);
  if (FSkin) FSkin->VerifierSkinData();
}

void TVMSkinGroupBox::WMNCPaint(TCanvas& Canevas) {
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TVMCustomGroupBox::WMNCPaint(Canevas);
}

}  // namespace kz
