/*
 * Colours two kinds of title band and sets their fonts from skin data. Each setter stores the new
 * state, then ReappliquerSkin runs the subclass's AppliquerSkin, which reads that state to choose
 * colours and font. Without skin data the state is only stored, and takes effect when skin data
 * arrives.
 */
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMSkinPanelTitreBase)
KZ_IMPLEMENTER_CLASSE(TVMSkinPanelTitre)
KZ_IMPLEMENTER_CLASSE(TVMSkinPanelTitreDlg)

void CopierPoliceSkin(TFont& Police, const TFont& Skin) {
  if (Police.Name() != Skin.Name()) Police.SetName(Skin.Name());
  Police.SetHeight(Skin.Height());
  Police.SetColor(Skin.Color());
  Police.SetStyle(Skin.Style());
}

// ---------------------------------------------------------------------------------------------------

TVMSkinPanelTitreBase::TVMSkinPanelTitreBase(TComponent* Owner) : TEnveloppeSkinnable(Owner) {
  Arrondi()->SetParentRayonCourbure(false);
  Arrondi()->SetParentCoinsArrondis(false);
}

void TVMSkinPanelTitreBase::ReappliquerSkin() {
  // Called directly because SetVMSkinData ignores skin data that has not changed, and here only
  // the band's own state did.
  if (TVMbsSkinData* S = VMSkinInformations()->GetVMSkinData()) AppliquerSkin(S);
}

// ---------------------------------------------------------------------------------------------------

void TVMSkinPanelTitre::SetTypeTitre(EnumTypeTitre V) {
  // Stored before the skin is applied again, since AppliquerSkin chooses its branch from this
  // field.
  FTypeTitre = V;
  ReappliquerSkin();
}

void TVMSkinPanelTitre::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  if (FTypeTitre == TT_Principal) {
    SetColor(J.Couleur6);
    SetCouleurDebutDegrade(J.Couleur6);
    SetCouleurFinDegrade(J.Couleur4);
    CopierPoliceSkin(*Font(), *SkinData->Police(3));
  } else {
    SetColor(J.Couleur4);
    SetCouleurDebutDegrade(J.Couleur4);
    // Both ends are the same colour, so the secondary title stays flat even with its gradient on.
    SetCouleurFinDegrade(J.Couleur4);
    CopierPoliceSkin(*Font(), *SkinData->Police(5));
  }
}

// ---------------------------------------------------------------------------------------------------

TVMSkinPanelTitreDlg::TVMSkinPanelTitreDlg(TComponent* Owner) : TVMSkinPanelTitreBase(Owner) { SetDegrade(false); }

void TVMSkinPanelTitreDlg::SetActive(bool V) {
  FActive = V;
  ReappliquerSkin();
}

void TVMSkinPanelTitreDlg::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  TFont& Police = *Font();
  if (FActive) {
    SetColor(J.Couleur6);
    CopierPoliceSkin(Police, *SkinData->Police(3));
  } else {
    SetColor(J.Couleur4);
    const TFont& Skin = *SkinData->Police(6);
    if (Police.Name() != Skin.Name()) Police.SetName(Skin.Name());
    Police.SetHeight(Skin.Height());
    if (Police.Color() != Skin.Color()) Police.SetColor(J.Couleur1);
    Police.SetStyle(Skin.Style());
  }
  // Read back from Color() so that both ends follow whichever branch ran; this has to stay after
  // the choice above.
  SetCouleurDebutDegrade(Color());
  SetCouleurFinDegrade(Color());
}

}  // namespace kz
