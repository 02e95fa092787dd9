#pragma once
// TVMSkinPopupMenu: the system's popup menu in the colours of the skin data of the control it pops up
// for (its PopupComponent, else its owner, or their skinned parents); a control without skin data
// leaves the menu its own colours.
#include "ui/skin/VMPopupMenu.h"

namespace kz {

class TVMbsSkinData;

class TVMSkinPopupMenu : public TVMPopupMenu {
  KZ_CLASSE(TVMSkinPopupMenu, TVMPopupMenu)
 public:
  explicit TVMSkinPopupMenu(TComponent* Owner) : TVMPopupMenu(Owner) {}

  // Hooks every item again, takes the scheme's colours, then pops up.
  void Popup(int32_t X, int32_t Y) override;
  // The colours of a scheme: with Degrade, Couleur1 a little less saturated and darker to Couleur4 a
  // little more and lighter, else Couleur4; a 10-pixel bar, the selection in Couleur6 framed in
  // Couleur4, separators in Couleur6.
  void AppliquerCouleurs(const TVMbsSkinData& SkinData);
};

}  // namespace kz
