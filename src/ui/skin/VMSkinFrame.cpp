#include "ui/skin/VMSkinFrame.h"

#include "ui/skin/VMArrondi.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinFrame)

TVMSkinFrame::TVMSkinFrame(TComponent* Owner) : TVMSkinFrame(Owner, nullptr) {}

TVMSkinFrame::TVMSkinFrame(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMFrame(Owner), FSkin(Create<TVMCustomSkinnable>(this)), FSkinDataInitiale(SkinData) {
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
  SetName("");
}

TVMSkinFrame::~TVMSkinFrame() { FSkin.reset(); }

void TVMSkinFrame::AfterConstruction() {
  TVMFrame::AfterConstruction();  // the content, built by the descendant
  if (&ClassType() != &TVMSkinFrame::StaticClass() && OnLoaded) OnLoaded();
  if (FSkinDataInitiale) FSkin->SetVMSkinData(FSkinDataInitiale);
  FConstruit = true;
  if (OnCreate) OnCreate();
}

void TVMSkinFrame::BeforeDestruction() {
  if (OnDestroy) OnDestroy();
  TVMFrame::BeforeDestruction();
}

void* TVMSkinFrame::GetInterface(const TGUID& IID) {
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMFrame::GetInterface(IID);
}

bool TVMSkinFrame::InitialiserDepuisRessource() {
  if (&ClassType() == &TVMSkinFrame::StaticClass()) return false;
  return TVMFrame::InitialiserDepuisRessource();
}

void TVMSkinFrame::AppliquerSkin(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  SetColor(SkinData->SkinJeuxCouleurs().Couleur1);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

void TVMSkinFrame::SetParent(TWinControl* Parent) {
  TVMFrame::SetParent(Parent);
  if (FSkin && FConstruit) FSkin->VerifierSkinData();
}

void TVMSkinFrame::VisibleChanged() {
  TVMFrame::VisibleChanged();
  if (OnShowingChanged) OnShowingChanged();
}

}  // namespace kz
