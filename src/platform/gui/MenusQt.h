#pragma once
// For the GUI layer's own sources: the Qt menu that shows a TPopupMenu, and what the application's
// style asks of it (platform/gui/StyleQt.cpp).
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <map>

#include "platform/gui/Menus.h"

namespace kz {

// The room the platform adds to the width an owner-drawn item asks for (a check mark's, less one).
constexpr int32_t LargeurCocheMenu = 12;

class TMenuQt final : public QMenu, public TFenetreMenu {
 public:
  TMenuQt(TMenu* Menu, QWidget* Parent);

  TMenu* Menu() const { return FMenu; }
  // Items measured and drawn by their own handlers.
  bool ProprietaireDessine() const { return FMenu->OwnerDraw(); }
  // The item an option stands for (found by the key its action carries), null when none.
  TMenuItem* ItemDeOption(const QStyleOptionMenuItem& Option) const;
  TMenuItem* ItemDeAction(const QAction* Action) const;
  // Makes the actions of Item's visible sub-items (and submenus).
  void Remplir(TMenuItem* Item);
  // Takes every action and submenu away.
  void Vider();

  // What the style asks.
  QSize TailleElement(TMenuItem* Item, const QStyleOptionMenuItem& Option) const;
  void DessinerElement(TMenuItem* Item, const QStyleOptionMenuItem& Option, QPainter& Peintre);

  // TFenetreMenu
  TRect BoundsRect() const override;
  TRect RectMoniteur() const override;
  bool Bordure() const override { return FBordure; }
  void RetirerBordure() override;
  void Deplacer(int32_t X, int32_t Y) override;
  void DefinirRegion(HRGN Region) override;
  HRGN Region() const override;

 protected:
  void paintEvent(QPaintEvent* E) override;

 private:
  TMenu* FMenu;
  std::map<qint64, TMenuItem*> FItems;  // icon key of each action -> its item
  bool FBordure = true;
  bool FAvecRegion = false;
};

// The bar of a TMainMenu: one action per top-level item, a drop-down (TMenuQt, filled when it opens)
// for an item with sub-items.
class TBarreMenuQt final : public QMenuBar {
 public:
  TBarreMenuQt(TMainMenu* Menu, QWidget* Parent);
  // A loop still running ends with the bar.
  ~TBarreMenuQt() override;

  TMainMenu* Menu() const { return FMenu; }
  bool ProprietaireDessine() const { return FMenu->OwnerDraw(); }
  TMenuItem* ItemDeOption(const QStyleOptionMenuItem& Option) const;
  void Remplir();
  QSize TailleElement(TMenuItem* Item) const;
  void DessinerElement(TMenuItem* Item, const QStyleOptionMenuItem& Option, QPainter& Peintre);
  // The drop-down open, null when none.
  TMenuQt* Ouvert() const;
  // The bar is taken away: its drop-downs close and a running loop ends at once, while its menu and
  // its form are still there.
  void Fermer();

 private:
  // The menu loop: it starts when a drop-down opens and ends once none is open (checked after the
  // events of the moment, so that going from one drop-down to the next keeps it running); the form
  // hears WM_ENTERMENULOOP and WM_EXITMENULOOP.
  void DropDownOuvert();
  void DropDownFerme();
  void DireBoucle(bool Entree);
  TMainMenu* FMenu;
  uintptr_t FFiche = 0;  // the handle of the form the bar lies on
  bool FDansBoucle = false;
  std::map<qint64, TMenuItem*> FItems;
};

// The key the style finds an owner-drawn item by: a fresh icon on its action.
void MarquerAction(QAction* Action, TMenuItem* Item, std::map<qint64, TMenuItem*>& Items);

}  // namespace kz
