#pragma once
// TVMSkinFrame: the skinned frame the screens of the main window and the help frame are built on. It
// takes Couleur1 of the skin scheme as its background once it has skin data (given at creation or
// found among its parents) and tells its life: OnCreate at the end of its construction, OnLoaded once
// its content is built, OnShowingChanged when it is shown or hidden, OnDestroy at the start of its
// destruction, OnPostInitSkinData after each skin change. Its Name is cleared at creation, so several
// frames of one class can live in one form.
#include <functional>

#include "ui/controls/VMFrame.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

using TFrameEvent = std::function<void()>;

class TVMSkinFrame : public TEnveloppeSkinnable<TVMFrame> {
  KZ_CLASSE(TVMSkinFrame, TEnveloppeSkinnable<TVMFrame>)
 public:
  explicit TVMSkinFrame(TComponent* Owner);
  TVMSkinFrame(TComponent* Owner, TVMbsSkinData* SkinData);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // A descendant builds its content here; TVMSkinFrame itself has none.
  bool InitialiserDepuisRessource() override;

  void AppliquerSkin(TVMbsSkinData* SkinData) override;

  TFrameEvent OnCreate;
  TFrameEvent OnDestroy;
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  TNotifyEvent OnPostInitSkinData;

  // The parents' skin data is looked for only once the frame is built.
  void SetParent(TWinControl* Parent) override;

 protected:
  void VisibleChanged() override;
  bool PeintFond() const override { return VMSkinInformations()->HasSkinData(); }

 private:
  TVMbsSkinData* FSkinDataInitiale = nullptr;
  bool FConstruit = false;
};

}  // namespace kz
