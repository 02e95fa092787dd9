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

TVMSkinPopupMenu* TVMbsSkinEdit::CreerMenuContextuel() {
  if (FMenu) FMenu->Free();
  FMenu = Create<TVMSkinPopupMenu>(this);
  const int32_t Selection = SelLength();
  const bool Modifiable = !ReadOnly();
  auto Ajouter = [this](const char* Cle, const char* Texte, bool Actif, std::function<void()> Operation) {
    auto* Item = Create<TMenuItem>(FMenu);
    Item->SetCaption(Operation ? TexteTraduit(Cle, Texte) : "-");
    Item->SetEnabled(Actif);
    if (Operation) Item->OnClick = [Operation = std::move(Operation)](TObject*) { Operation(); };
    FMenu->Items()->Add(Item);
  };
  Ajouter("VMbsSkinBoxCtrls_RS_Annuler", "Annuler", CanUndo(), [this] { Undo(); });
  Ajouter("", "", true, nullptr);
  Ajouter("VMbsSkinBoxCtrls_RS_Couper", "Couper", Selection > 0 && Modifiable, [this] { CutToClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Copier", "Copier", Selection > 0, [this] { CopyToClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Coller", "Coller", Clipboard()->HasFormat(CF_TEXT) && Modifiable,
          [this] { PasteFromClipboard(); });
  Ajouter("VMbsSkinBoxCtrls_RS_Supprimer", "Supprimer", Selection > 0 && Modifiable, [this] { ClearSelection(); });
  Ajouter("", "", true, nullptr);
  Ajouter("VMbsSkinBoxCtrls_RS_SelectionnerTout", "Sélectionner tout",
          Selection != static_cast<int32_t>(Text().size()), [this] { SelectAll(); });
  return FMenu;
}

void TVMbsSkinEdit::DoContextPopup(TPoint MousePos, bool& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  Handled = true;
  // From the keyboard, the menu opens at the edit's middle.
  const TPoint P = MousePos.X < 0 ? Point(Width() / 2, Height() / 2) : MousePos;
  const TPoint Ecran = ClientToScreen(P);
  CreerMenuContextuel()->Popup(Ecran.X, Ecran.Y);
}

TVMbsSkinPasswordEdit::TVMbsSkinPasswordEdit(TComponent* Owner) : TVMbsSkinEdit(Owner) { SetPasswordChar('*'); }

}  // namespace kz
