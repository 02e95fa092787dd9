/*
 * Ties the general dialog box to a skin. Construire lets the base build the box, then hooks
 * Recolorer to skin changes, and Recolorer passes the scheme's colours to the box and its border
 * and the skin itself to the title band.
 */
#include "ui/skin/VMSkinBoiteDeDialogue.h"

#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomSkinBoiteDeDialogue)
KZ_IMPLEMENTER_CLASSE(TVMSkinBoiteDeDialogue)

TVMCustomSkinBoiteDeDialogue::TVMCustomSkinBoiteDeDialogue(TComponent* Owner, TVMBDBoutons Boutons,
                                                           const std::string& Caption, const TClass* ClasseFrame,
                                                           TVMbsSkinData* SkinData)
    : TTitreSelonActivation(Owner, Boutons, Caption, ClasseFrame, nullptr, SkinData) {}

void TVMCustomSkinBoiteDeDialogue::Construire(TVMBDBoutons Boutons, const std::string& Caption,
                                              const TClass* ClasseFrame, const TGraphic* Image,
                                              TVMbsSkinData* SkinData) {
  TVMBoiteDeDialogueGenerale::Construire(Boutons, Caption, ClasseFrame, Image, SkinData);
  // The hook is set after the base has finished, and a skin given at construction is applied by
  // hand just below. Without a skin the box keeps the base's colours.
  VMSkinInformations()->SetSurChangementSkin([this](TVMbsSkinData* S) { Recolorer(S); });
  if (SkinData) Recolorer(SkinData);
}

TVMCustomPanelTitre* TVMCustomSkinBoiteDeDialogue::CreerPanelTitre() {
  // Recolorer looks for this very type; a band of an unrelated type would not be handed the skin.
  auto* Bande = Create<TVMSkinPanelTitreDlg>(this);
  ReglerPanelTitre(Bande);
  return Bande;
}

void TVMCustomSkinBoiteDeDialogue::Recolorer(TVMbsSkinData* SkinData) {
  if (!SkinData) return;
  const TJeuxCouleurs& J = SkinData->SkinJeuxCouleurs();
  SetColor(J.Couleur1);
  // Both states get the same colour, so activation does not show on the border.
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(J.Couleur6);
  if (auto* Bande = dynamic_cast<TVMSkinPanelTitreDlg*>(PanelTitre()))
    Bande->VMSkinInformations()->SetVMSkinData(SkinData);
  DisposerBoutons();
}

}  // namespace kz
