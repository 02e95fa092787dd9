#pragma once
// The skinned edits of the screens: TVMbsSkinEdit and the password edit TVMbsSkinPasswordEdit, 17
// pixels high, framed by the skin's "edit" element. Leaving one shows its text from the start; its
// context menu is a skinned popup menu of the edit's operations ("Annuler", "Couper", "Copier",
// "Coller", "Supprimer", "Sélectionner tout"), each enabled when it can do something.
#include <cstdint>

#include "ui/skin/VMSkinMenu.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

// The skinned popup menu of an edit's operations (a memo's too), each item enabled when it can do
// something now. The previous menu (Menu) is freed and the new one, owned by the edit, takes its place.
TVMSkinPopupMenu* CreerMenuEdition(TCustomEdit& Edit, TVMSkinPopupMenu*& Menu);
// Pops Menu up at MousePos of the edit, or at its middle when asked from the keyboard (negative
// coordinates).
void AfficherMenuEdition(TCustomEdit& Edit, TVMSkinPopupMenu& Menu, TPoint MousePos);

class TVMbsSkinEdit : public TEnveloppeSkin<TSaisieSkin> {
  KZ_CLASSE(TVMbsSkinEdit, TEnveloppeSkin<TSaisieSkin>)
 public:
  explicit TVMbsSkinEdit(TComponent* Owner);
  ~TVMbsSkinEdit() override;

  // The context menu as it would pop up now (the previous one freed); owned by the edit.
  TVMSkinPopupMenu* CreerMenuContextuel();
  TVMSkinPopupMenu* MenuContextuel() const { return FMenu; }

  void DoExit() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

 private:
  TVMSkinPopupMenu* FMenu = nullptr;
};

// Shows a star for each character; its text is never copied.
class TVMbsSkinPasswordEdit : public TVMbsSkinEdit {
  KZ_CLASSE(TVMbsSkinPasswordEdit, TVMbsSkinEdit)
 public:
  explicit TVMbsSkinPasswordEdit(TComponent* Owner);
};

}  // namespace kz
