/*
 * Builds a skinned frame in a fixed order: the content, OnLoaded, the skin data given at creation,
 * then OnCreate. A parent set before the end of that sequence starts no search for skin data.
 */
#include "ui/skin/VMSkinFrame.h"

#include "ui/skin/VMArrondi.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinFrame)

TVMSkinFrame::TVMSkinFrame(TComponent* Owner) : TVMSkinFrame(Owner, nullptr) {}

TVMSkinFrame::TVMSkinFrame(TComponent* Owner, TVMbsSkinData* SkinData)
    : TEnveloppeSkinnable(Owner), FSkinDataInitiale(SkinData) {
  SetName("");
}

void TVMSkinFrame::AfterConstruction() {
  TVMFrame::AfterConstruction();  // the content, built by the descendant
  // OnLoaded is for descendants: TVMSkinFrame itself has no content, and its
  // InitialiserDepuisRessource returns false.
  if (&ClassType() != &TVMSkinFrame::StaticClass() && OnLoaded) OnLoaded();
  if (FSkinDataInitiale) VMSkinInformations()->SetVMSkinData(FSkinDataInitiale);
  FConstruit = true;
  if (OnCreate) OnCreate();
}

void TVMSkinFrame::BeforeDestruction() {
  if (OnDestroy) OnDestroy();
  TVMFrame::BeforeDestruction();
}

bool TVMSkinFrame::InitialiserDepuisRessource() {
  if (&ClassType() == &TVMSkinFrame::StaticClass()) return false;
  return TVMFrame::InitialiserDepuisRessource();
}

void TVMSkinFrame::AppliquerSkin(TVMbsSkinData* SkinData) {
  SetColor(SkinData->SkinJeuxCouleurs().Couleur1);
  if (OnPostInitSkinData) OnPostInitSkinData(SkinData);
}

void TVMSkinFrame::SetParent(TWinControl* Parent) {
  TVMFrame::SetParent(Parent);  // not the wrapper's, which looks at once
  // FConstruit is set only after the content exists, so the search cannot apply a skin to a
  // half-built frame.
  if (FConstruit) VMSkinInformations()->VerifierSkinData();
}

void TVMSkinFrame::VisibleChanged() {
  TVMFrame::VisibleChanged();
  if (OnShowingChanged) OnShowingChanged();
}

}  // namespace kz
