/*
 * Paints a panel in its scheme's background colour and raises the panel's events around the
 * inherited work. The base wrapper calls AppliquerSkin when skin data is set or when Paint finds
 * some among the parents.
 */
#include "ui/skin/VMSkinPanel.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomSkinPanel)
KZ_IMPLEMENTER_CLASSE(TVMSkinPanel)

TVMCustomSkinPanel::TVMCustomSkinPanel(TComponent* Owner)
    : TEnveloppeSkinnable(Owner), FActivation(Create<TVMTransmetteurActivation>(this)) {}

void* TVMCustomSkinPanel::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ITransmetteurActivation>(IID, FActivation.get())) return I;
  return TEnveloppeSkinnable::GetInterface(IID);
}

void TVMCustomSkinPanel::AppliquerSkin(TVMbsSkinData* SkinData) {
  SetColor(SkinData->SkinJeuxCouleurs().Couleur1);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

void TVMCustomSkinPanel::SetEnabled(bool Valeur) {
  TEnveloppeSkinnable::SetEnabled(Valeur);
  // The panel's own state changes first; the relay then runs even when Valeur equals the previous
  // state.
  if (FGestionActivation) FActivation->TransmettreActivation(Valeur);
}

void TVMCustomSkinPanel::Resize() {
  if (OnPreResize) OnPreResize(this);
  TEnveloppeSkinnable::Resize();
  if (OnPostResize) OnPostResize(this);
}

void TVMCustomSkinPanel::Paint() {
  // Must precede the inherited painting, so that the colour found is already used by this one.
  SkinDepuisParent();
  TEnveloppeSkinnable::Paint();
  if (OnPaint) OnPaint(this);
}

}  // namespace kz
