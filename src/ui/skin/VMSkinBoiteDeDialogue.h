#pragma once
// TVMCustomSkinBoiteDeDialogue / TVMSkinBoiteDeDialogue: the general skinned box. Its title band
// follows the skin (dark while the box is active, light when not), its colour and border take
// Couleur1 and Couleur6 of the skin's scheme.
#include "ui/skin/VMBoiteDeDialogue.h"
#include "ui/skin/VMSkinPanelTitre.h"

namespace kz {

class TVMCustomSkinBoiteDeDialogue : public TTitreSelonActivation<TVMBoiteDeDialogueGenerale> {
  KZ_CLASSE(TVMCustomSkinBoiteDeDialogue, TTitreSelonActivation<TVMBoiteDeDialogueGenerale>)
 public:
  TVMCustomSkinBoiteDeDialogue(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption,
                               const TClass* ClasseFrame, TVMbsSkinData* SkinData);
  explicit TVMCustomSkinBoiteDeDialogue(TComponent* Owner)
      : TVMCustomSkinBoiteDeDialogue(Owner, 0, "", nullptr, nullptr) {}

 protected:
  void Construire(TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame, const TGraphic* Image,
                  TVMbsSkinData* SkinData) override;
  TVMCustomPanelTitre* CreerPanelTitre() override;

 private:
  void Recolorer(TVMbsSkinData* SkinData);
};

class TVMSkinBoiteDeDialogue : public TVMCustomSkinBoiteDeDialogue {
  KZ_CLASSE(TVMSkinBoiteDeDialogue, TVMCustomSkinBoiteDeDialogue)
 public:
  using TVMCustomSkinBoiteDeDialogue::TVMCustomSkinBoiteDeDialogue;
};

}  // namespace kz
