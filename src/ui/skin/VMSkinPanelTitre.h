#pragma once
// The skinned title bands: TVMSkinPanelTitre (a screen's title: TT_Principal dark with a gradient,
// TT_Secondaire flat and light) and TVMSkinPanelTitreDlg (a dialog's title, dark while the dialog is
// active and light when not). Both take their colours and font from the skin data they are given or
// find among their parents (ISkinnable); their radius and corners are their own.
#include <cstdint>

#include "platform/gui/Forms.h"
#include "ui/skin/VMPanelTitre.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

enum EnumTypeTitre : uint8_t { TT_Principal, TT_Secondaire };

// Copies a skin font onto a title's: the name when it differs, the size, the colour and the style.
void CopierPoliceSkin(TFont& Police, const TFont& Skin);

// What both skinned title bands share: the skinnable plumbing, radius and corners of their own.
class TVMSkinPanelTitreBase : public TEnveloppeSkinnable<TVMCustomPanelTitre> {
  KZ_CLASSE(TVMSkinPanelTitreBase, TEnveloppeSkinnable<TVMCustomPanelTitre>)
 public:
  explicit TVMSkinPanelTitreBase(TComponent* Owner);

 protected:
  // AppliquerSkin again when the band has skin data.
  void ReappliquerSkin();
};

class TVMSkinPanelTitre : public TVMSkinPanelTitreBase {
  KZ_CLASSE(TVMSkinPanelTitre, TVMSkinPanelTitreBase)
 public:
  explicit TVMSkinPanelTitre(TComponent* Owner) : TVMSkinPanelTitreBase(Owner) {}

  EnumTypeTitre TypeTitre() const { return FTypeTitre; }
  void SetTypeTitre(EnumTypeTitre V);
  // TT_Principal: Couleur6, gradient to Couleur4, skin font 3; TT_Secondaire: Couleur4 throughout,
  // skin font 5.
  void AppliquerSkin(TVMbsSkinData* SkinData) override;

 private:
  EnumTypeTitre FTypeTitre = TT_Principal;
};

class TVMSkinPanelTitreDlg : public TVMSkinPanelTitreBase {
  KZ_CLASSE(TVMSkinPanelTitreDlg, TVMSkinPanelTitreBase)
 public:
  explicit TVMSkinPanelTitreDlg(TComponent* Owner);

  bool Active() const { return FActive; }
  void SetActive(bool V);
  // Active: Couleur6 and skin font 3; inactive: Couleur4 and skin font 6's name, size and style, the
  // text in Couleur1 (unless its colour is skin font 6's). The gradient ends take the band's colour.
  void AppliquerSkin(TVMbsSkinData* SkinData) override;

 private:
  bool FActive = true;
};

// A window (Base: a form with PanelTitre) whose TVMSkinPanelTitreDlg title band shows whether it is
// the active window: dark while it is, light while another window or another program is.
template <class Base>
class TTitreSelonActivation : public Base {
 public:
  using Base::Base;
  void Activate() override {
    Base::Activate();
    MontrerActive(true);
  }
  void Deactivate() override {
    Base::Deactivate();
    MontrerActive(false);
  }
  void ApplicationActivee(bool Active) override {
    Base::ApplicationActivee(Active);
    MontrerActive(Active && Screen()->ActiveForm() == this);
  }

 private:
  void MontrerActive(bool Active) {
    if (auto* Bande = dynamic_cast<TVMSkinPanelTitreDlg*>(this->PanelTitre())) Bande->SetActive(Active);
    this->Invalidate();
  }
};

}  // namespace kz
