#pragma once
// TVMSkinMemo: a memo without frame or scroll bars of its own, bordered by a thin rounded line, that
// drives an external skinned scroll bar, scrolls one line per wheel notch and offers a skinned editing
// menu. It answers IArrondi and ISkinnable by delegation.
#include <cstdint>

#include "platform/gui/Regions.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMSkinMenu.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

class TVMbsSkinScrollBar;

// The range the memo gives its scroll bar.
struct TAscenseurMemo {
  bool Visible = false;
  int32_t Min = 0, Max = 0, Page = 0, Position = 0;
  friend bool operator==(const TAscenseurMemo&, const TAscenseurMemo&) = default;
};
// P lines fit in the client height (HauteurClient div the height of a line, 1 when that height is 0):
// with fewer than NbLignes, the bar shows from 0 to NbLignes, a page of P + 1 and the first visible
// line as its position; otherwise it is hidden with an empty range.
TAscenseurMemo CalculerAscenseurMemo(int32_t HauteurClient, int32_t HauteurLigne, int32_t NbLignes,
                                     int32_t PremiereVisible);

// The rounded border: radius 2 on the four corners, not taken from the parent, one pixel in the
// default scheme's Couleur4. The scroll bar is not owned; the memo forgets it when it is freed.
class TVMSkinMemo : public TCustomMemo {
  KZ_CLASSE(TVMSkinMemo, TCustomMemo)
 public:
  explicit TVMSkinMemo(TComponent* Owner);
  ~TVMSkinMemo() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomArrondi* Arrondi() const { return FArrondi.get(); }
  TVMCustomSkinnable* VMSkinInformations() const { return FSkin.get(); }
  TVMbsSkinScrollBar* VScrollBar() const { return FBarre; }
  // The bar's range and position go to 0, its changes scroll the memo, then it is brought up to date.
  void SetVScrollBar(TVMbsSkinScrollBar* Barre);
  // The bar shows the lines and the first visible one when they do not all fit (CalculerAscenseurMemo
  // with the height of "Wq"); it is hidden while the memo is.
  void MettreAJourAscenseur();

  // The context menu as it would pop up now (the previous one freed); owned by the memo.
  TVMSkinPopupMenu* CreerMenuContextuel();
  TVMSkinPopupMenu* MenuContextuel() const { return FMenu; }
  // Called with the context menu as sender before it pops up.
  TNotifyEvent OnPopup;

  void SetParent(TWinControl* Parent) override;
  void Resize() override;
  // One line per notch: down when the delta is zero or negative, up otherwise.
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

 protected:
  void Change() override;
  void Defilement() override;
  void VisibleChanged() override;
  void DessinerCadre(TCanvas& Canevas) override;
  int32_t LargeurCadre() const override { return 1; }
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  TPtr<TVMCustomArrondi> FArrondi;
  TPtr<TVMCustomSkinnable> FSkin;
  TVMbsSkinScrollBar* FBarre = nullptr;
  TVMSkinPopupMenu* FMenu = nullptr;
  HRGN FRegionFenetre = nullptr;  // given to the window, which owns it
  TCanvas FMesure;                // measures a line in the memo's font
  bool FMiseAJour = false;        // the bar is being set: its changes are the memo's own
};

}  // namespace kz
