#pragma once
// The skinned edits of the screens: TVMbsSkinEdit and the password edit TVMbsSkinPasswordEdit, 17
// pixels high, framed by the skin's "edit" element. Leaving one shows its text from the start; its
// context menu is a skinned popup menu of the edit's operations ("Annuler", "Couper", "Copier",
// "Coller", "Supprimer", "Sélectionner tout"), each enabled when it can do something.
#include <cstdint>

#include "ui/skin/VMSkinMenu.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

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
