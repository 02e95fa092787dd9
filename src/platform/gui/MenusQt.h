#pragma once
// For the GUI layer's own sources: the Qt menu that shows a TPopupMenu, and what the application's
// style asks of it (platform/gui/StyleQt.cpp).
#include <QMenu>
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

}  // namespace kz
