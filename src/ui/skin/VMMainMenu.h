#pragma once
// TVMMainMenu: the main window's menu bar, every item drawn by the system: the bar's items flat in
// the menu colour, the drop-downs as the system's popup menus (side bar, gradient or plain background,
// filled and framed selection, separators beside the bar, centred title items, ticks and pictures),
// in windows that a flat menu rounds but for their top-left corner.
//
// Items are measured and drawn by the menu itself: its handlers are hooked onto every item inserted
// (and onto sub-items met while measuring) that has no draw handler of its own.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Menus.h"
#include "ui/skin/VMPopupMenu.h"

namespace kz {

// Told true when a menu loop starts, false when it ends.
using TNotifyLoopEvent = std::function<void(bool Entree)>;

class TVMMainMenu : public TMainMenu, public TReglagesMenu {
  KZ_CLASSE(TVMMainMenu, TMainMenu)
 public:
  explicit TVMMainMenu(TComponent* Owner);
  ~TVMMainMenu() override;
  // Made with a form as owner, the menu is not yet the form's: the form takes it when it is ready.
  void AfterConstruction() override;

  // Always owner-drawn: the setter does nothing.
  void SetOwnerDraw(bool V) override { (void)V; }

  TNotifyLoopEvent NotifyEnterLoop;

  // What the main window binds to NotifyEnterLoop when nothing else is: when a menu loop starts
  // (Entree), the program's menu animation is read and kept, and switched off when it was on; when
  // the loop ends, a kept "on" is put back.
  void DesactiverAnimationMenus(bool Entree);

  void ItemInsere(TMenuItem* Item) override;
  // Hooks the menu's handlers onto Item and its sub-items that have no draw handler.
  void AccrocherDessin(TMenuItem* Item);

  // The handlers.
  void MesurerElement(TObject* Sender, TCanvas& Canevas, int32_t& Largeur, int32_t& Hauteur);
  void DessinerElement(TObject* Sender, TCanvas& Canevas, const TRect& Rect, bool Choisi);
  // An item of the bar (its parent is the menu's root), as opposed to a drop-down's.
  bool ElementDeBarre(const TMenuItem* Item) const { return Item->Parent() == Items(); }

 protected:
  // The bar's background is Color, the drop-downs' EndGradientColor with a gradient, else Color.
  void ReglagesFondChanges() override;

 private:
  TApparenceMenu Apparence() const;
  bool FAnimationSauvee = false;  // the menu animation was on when the loop started
  void DessinerElementBarre(TMenuItem* Item, TCanvas& C, const TRect& R, bool Choisi);
};

}  // namespace kz
