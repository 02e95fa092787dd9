#pragma once
// TVMCustomSkinPanel / TVMSkinPanel: a panel that takes its colour from the skin data it is given or
// finds among its parents (ISkinnable) and may pass its Enabled state to its children
// (ITransmetteurActivation, when GestionActivation).
#include "platform/gui/ExtCtrls.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinnable.h"
#include "ui/skin/VMTransmetteurActivation.h"

namespace kz {

class TVMCustomSkinPanel : public TEnveloppeSkinnable<TCustomPanel> {
  KZ_CLASSE(TVMCustomSkinPanel, TEnveloppeSkinnable<TCustomPanel>)
 public:
  explicit TVMCustomSkinPanel(TComponent* Owner);
  void* GetInterface(const TGUID& IID) override;

  bool GestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool V) { FGestionActivation = V; }
  TNotifyEvent GetSurActivation() const { return FActivation->GetSurActivation(); }
  void SetSurActivation(TNotifyEvent E) { FActivation->SetSurActivation(std::move(E)); }

  // Called with the new skin data as Sender, after the panel took its colours.
  TNotifyEvent OnPostInitSkinData;
  TNotifyEvent OnPaint;
  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;

  // The panel's colour from the scheme (Couleur1), then OnPostInitSkinData.
  void AppliquerSkin(TVMbsSkinData* SkinData) override;

  void SetEnabled(bool Valeur) override;
  void Resize() override;
  // Without skin data, the parents' is taken first; then the panel, then OnPaint.
  void Paint() override;

 private:
  TPtr<TVMTransmetteurActivation> FActivation;
  bool FGestionActivation = false;
};

class TVMSkinPanel : public TVMCustomSkinPanel {
  KZ_CLASSE(TVMSkinPanel, TVMCustomSkinPanel)
 public:
  explicit TVMSkinPanel(TComponent* Owner) : TVMCustomSkinPanel(Owner) {}
};

}  // namespace kz
