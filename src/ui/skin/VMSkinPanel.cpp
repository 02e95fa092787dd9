#include "ui/skin/VMSkinPanel.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomSkinPanel)
KZ_IMPLEMENTER_CLASSE(TVMSkinPanel)

TVMCustomSkinPanel::TVMCustomSkinPanel(TComponent* Owner)
    : TCustomPanel(Owner),
      FSkin(Create<TVMCustomSkinnable>(this)),
      FActivation(Create<TVMTransmetteurActivation>(this)) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
}

// The delegates go before the panel.
TVMCustomSkinPanel::~TVMCustomSkinPanel() {
  FActivation.reset();
  FSkin.reset();
}

void* TVMCustomSkinPanel::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  if (void* I = InterfaceDeleguee<ITransmetteurActivation>(IID, FActivation.get())) return I;
  return TCustomPanel::GetInterface(IID);
}

void TVMCustomSkinPanel::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  SetColor(SkinData->SkinJeuxCouleurs().Couleur1);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

void TVMCustomSkinPanel::SetParent(TWinControl* Parent) {
  TCustomPanel::SetParent(Parent);
  if (FSkin) FSkin->VerifierSkinData();
}

void TVMCustomSkinPanel::SetEnabled(bool Valeur) {
  TCustomPanel::SetEnabled(Valeur);
  if (FGestionActivation) FActivation->TransmettreActivation(Valeur);
}

void TVMCustomSkinPanel::Resize() {
  if (OnPreResize) OnPreResize(this);
  TCustomPanel::Resize();
  if (OnPostResize) OnPostResize(this);
}

void TVMCustomSkinPanel::Paint() {
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TCustomPanel::Paint();
  if (OnPaint) OnPaint(this);
}

}  // namespace kz
