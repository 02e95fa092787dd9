/*
 * Builds and shows the skinned context menu of edit controls. A popup request first goes to the
 * inherited handler; if that leaves it unhandled, the menu is rebuilt from the edit's present
 * state and opened. The two menu functions are free functions, so other edit classes can use them
 * with a menu pointer of their own.
 */
#include "ui/skin/VMbsSkinBoxCtrls.h"

#include "platform/gui/Clipbrd.h"
#include "ui/controls/TexteTraduit.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMbsSkinEdit)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinPasswordEdit)

TVMbsSkinEdit::TVMbsSkinEdit(TComponent* Owner) : TEnveloppeSkin<TSaisieSkin>(Owner, true) { SetHeight(17); }

TVMbsSkinEdit::~TVMbsSkinEdit() = default;

void TVMbsSkinEdit::DoExit() {
  // The text shows from its start again (the platform sent Home).
  SetSelStart(0);
  inherited::DoExit();
}

TVMSkinPopupMenu* CreerMenuEdition(TCustomEdit& Edit, TVMSkinPopupMenu*& Menu) {
  // The old menu dies here, so a pointer kept from an earlier call must not be used again.
  if (Menu) Menu->Free();
  Menu = Create<TVMSkinPopupMenu>(&Edit);
  TVMSkinPopupMenu* M = Menu;
  TCustomEdit* E = &Edit;
  // Selection and read-only state are read once, while building. The items do not follow later
  // changes, which is why each popup builds a new menu.
  const int32_t Selection = E->SelLength();
  const bool Modifiable = !E->ReadOnly();
  // An item without an operation becomes a separator, through the caption "-".
  auto Ajouter = [M](const char* Cle, const char* Texte, bool Actif, std::function<void()> Operation) {
    auto* Item = Create<TMenuItem>(M);
    Item->SetCaption(Operation ? TexteTraduit(Cle, Texte) : "-");
    Item->SetEnabled(Actif);
    // The operations hold a bare pointer to the edit; this works because the edit owns the menu.
    if (Operation) Item->OnClick = [Operation = std::move(Operation)](TObject*) { Operation(); };
    M->Items()->Add(Item);
  };
  Ajouter("VMbsSkinBoxCtrls_RS_Annuler", "Annuler", E->CanUndo(), [E] { E->Undo(); });
  Ajouter("", "", true, nullptr);
  Ajouter("VMbsSkinBoxCtrls_RS_Couper", "Couper", Selection > 0 && Modifiable, [E] { E->CutToClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Copier", "Copier", Selection > 0, [E] { E->CopyToClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Coller", "Coller", Clipboard()->HasFormat(CF_TEXT) && Modifiable,
          [E] { E->PasteFromClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Supprimer", "Supprimer", Selection > 0 && Modifiable, [E] { E->ClearSelection(); });
  Ajouter("", "", true, nullptr);
  // Greyed once the selection is as long as the text, which also covers an empty text (0 against
  // 0).
  Ajouter("VMbsSkinBoxCtrls_RS_SelectionnerTout", "Sélectionner tout",
          Selection != static_cast<int32_t>(E->Text().size()), [E] { E->SelectAll(); });
  return M;
}

void AfficherMenuEdition(TCustomEdit& Edit, TVMSkinPopupMenu& Menu, TPoint MousePos) {
  // From the keyboard, the menu opens at the edit's middle.
  const TPoint P = MousePos.X < 0 ? Point(Edit.Width() / 2, Edit.Height() / 2) : MousePos;
  const TPoint Ecran = Edit.ClientToScreen(P);
  Menu.Popup(Ecran.X, Ecran.Y);
}

TVMSkinPopupMenu* TVMbsSkinEdit::CreerMenuContextuel() { return CreerMenuEdition(*this, FMenu); }

void TVMbsSkinEdit::DoContextPopup(TPoint MousePos, bool& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // Marked as handled before the menu opens, so the caller does not look for another one.
  Handled = true;
  AfficherMenuEdition(*this, *CreerMenuContextuel(), MousePos);
}

TVMbsSkinPasswordEdit::TVMbsSkinPasswordEdit(TComponent* Owner) : TVMbsSkinEdit(Owner) { SetPasswordChar('*'); }

}  // namespace kz
