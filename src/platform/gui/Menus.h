#pragma once
// Menus of the platform: TMenuItem (a command, a separator "-" or a submenu), TMenu and TPopupMenu,
// shown as Qt menus.
//
// An item owns its sub-items: freeing an item frees them and takes it out of its parent. A menu owns
// its root item (Items). Popup(X, Y) makes a Qt menu tree from the items as they are at that moment,
// shows it at the screen point and runs a nested loop until it closes (or the application
// terminates); the item chosen is clicked afterwards, from the loop, as the platform's command message
// was.
//
// Owner-drawn menus (OwnerDraw): every item is measured by MeasureItem (its OnMeasureItem handler) and
// drawn by DrawItem (OnDrawItem), which the application's style asks for each item's size and
// painting; an item without handler is measured and drawn by the style. As on the platform, the
// window is 12 pixels wider than the widest item asks (a check mark's room). The items fill the menu
// window (no margin); a fresh window has a one-pixel frame over its edge (Bordure), which a handler
// may take away. While an item is measured or drawn, FenetreMenuEnDessin gives its window: its place,
// its frame, its region.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Composants.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Regions.h"

class QWidget;

namespace kz {

class TCustomImageList;
class TFenetreMenu;
class TMenu;

// A key with its modifiers: the virtual key in the low byte.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// "Ctrl+C", "Maj+F1", "Suppr"...; empty for 0.
std::string ShortCutToText(TShortCut Raccourci);

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, int32_t& Width, int32_t& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas& ACanvas, const TRect& ARect, bool Selected)>;

class TMenuItem : public TComponent {
  KZ_CLASSE(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* Owner);
  ~TMenuItem() override;
  // Frees the sub-items and leaves the parent item.
  void BeforeDestruction() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Texte) { FCaption = Texte; }
  // A separator: the caption "-".
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool V) { FChecked = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  // The item chosen by a double click on the control that shows the menu: drawn in bold.
  bool Default() const { return FDefault; }
  void SetDefault(bool V) { FDefault = V; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut V) { FShortCut = V; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& V) { FHint = V; }
  // The item's picture (made empty on first use); an empty bitmap is none.
  TBitmap* Bitmap();
  bool HasBitmap() const { return FBitmap && !FBitmap->Empty(); }
  // The picture of the menu's image list, -1 for none.
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t V) { FImageIndex = V; }

  // -- The tree.
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TMenuItem* Items(int32_t Index) const;
  TMenuItem* Parent() const { return FParent; }
  // The index in the parent item, -1 without parent.
  int32_t MenuIndex() const;
  int32_t IndexOf(const TMenuItem* Item) const;
  // The sub-item of that caption (accelerators ignored), null when none.
  TMenuItem* Find(const std::string& Texte) const;
  // Adds an item (taken from its former parent); the menu is told (TMenu::ItemInsere).
  void Add(TMenuItem* Item);
  void Insert(int32_t Index, TMenuItem* Item);
  // Takes a sub-item out without freeing it.
  void Delete(int32_t Index);
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();
  // The menu the item belongs to, null when none.
  TMenu* GetParentMenu() const;

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;

  virtual void Click();
  // The size of an owner-drawn item: Width and Height come in with the style's size, OnMeasureItem
  // may change them.
  virtual void MeasureItem(TCanvas& ACanvas, int32_t& Width, int32_t& Height);
  // Draws an owner-drawn item in ARect (menu window coordinates): OnDrawItem.
  virtual void DrawItem(TCanvas& ACanvas, const TRect& ARect, bool Selected);

 private:
  friend class TMenu;
  void Inserer(int32_t Index, TMenuItem* Item);
  std::string FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  TShortCut FShortCut = 0;
  std::string FHint;
  TPtr<TBitmap> FBitmap;
  int32_t FImageIndex = -1;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
};

class TMenu : public TComponent {
  KZ_CLASSE(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* Owner);
  ~TMenu() override;
  void BeforeDestruction() override;

  // The root item: its sub-items are the menu's.
  TMenuItem* Items() const { return FItems.get(); }
  bool OwnerDraw() const { return FOwnerDraw; }
  virtual void SetOwnerDraw(bool V) { FOwnerDraw = V; }
  // The pictures of the items' ImageIndex (not owned; null: none).
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Images) { FImages = Images; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode V) { FBiDiMode = V; }
  // The colour of the menu windows' background where no item lies (clNone: the style's).
  TColor CouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor V) { FCouleurFond = V; }

  // An item was inserted somewhere in the menu's tree (and its own sub-items with it).
  virtual void ItemInsere(TMenuItem* Item) { (void)Item; }

 private:
  TPtr<TMenuItem> FItems;
  bool FOwnerDraw = false;
  TCustomImageList* FImages = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TColor FCouleurFond = clNone;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
  KZ_CLASSE(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* Owner);
  ~TPopupMenu() override;

  // Shows the menu at (X, Y) on the screen and returns once it is closed; see above.
  virtual void Popup(int32_t X, int32_t Y);
  // Closes the menu while it is shown (nothing otherwise).
  void Fermer();
  bool Ouvert() const;

  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool V) { FAutoPopup = V; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment V) { FAlignment = V; }
  // The control that asked for the menu (set by the control before Popup), null when none.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* C) { FPopupComponent = C; }
  // The screen point of the last Popup.
  TPoint PopupPoint() const { return FPopupPoint; }

  // Called at the start of Popup.
  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup();

 private:
  struct TQt;
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TPoint FPopupPoint;
  std::unique_ptr<TQt> FQt;
};

// A form's menu bar (TCustomForm::SetMenu): the menu's items are the bar's, their sub-items the
// drop-downs, which are made anew from the items each time one opens. With OwnerDraw the bar's items
// and the drop-downs' are measured and drawn by their handlers (MeasureItem, DrawItem), as in a popup
// menu; the bar's own spacing and margins are then nil. A chosen item is clicked once its drop-down
// is gone, from the loop, as a popup menu's.
class TMainMenu : public TMenu {
  KZ_CLASSE(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* Owner);
  ~TMainMenu() override;
  // Takes the bar away from its form.
  void BeforeDestruction() override;

  // The colour of the bar where no item lies (clNone: the style's).
  TColor CouleurBarre() const { return FCouleurBarre; }
  void SetCouleurBarre(TColor V);
  // Makes the bar's items again from the menu's top-level items (their captions, visibility...);
  // done by itself when a top-level item is inserted.
  void MettreAJour();
  void ItemInsere(TMenuItem* Item) override;
  // The bar's height on its form, 0 when it is on none.
  int32_t HauteurBarre() const;

  // For the GUI layer: the bar is shown across the top of Parent's client area (Largeur wide when
  // Parent is no control's window; null: taken away).
  void PlacerBarre(QWidget* Parent, int32_t Largeur);
  // The drop-down of a top-level item opened from the bar, null when none is open.
  TFenetreMenu* MenuDeroulantOuvert() const;

 private:
  struct TQt;
  TColor FCouleurBarre = clNone;
  std::unique_ptr<TQt> FQt;
};

// The program's menu animation: drop-downs that slide or fade in as they open (Qt's menu effect). Off
// without an application.
bool AnimationMenus();
void SetAnimationMenus(bool Active);

// Which items of a menu show, as the platform's automatic line reduction decides: a visible item
// shows, except a separator with no shown item before it, right after another shown separator, or
// with no item but separators after it (the separators of hidden groups go with them).
struct TElementMenuVu {
  bool Visible = true;
  bool Separateur = false;
};
std::vector<bool> ReduireSeparateurs(const std::vector<TElementMenuVu>& Elements);
// The same for the sub-items of Item, in their order.
std::vector<bool> SousElementsAffiches(const TMenuItem* Item);

// The window of a menu while one of its items is measured or drawn.
class TFenetreMenu {
 public:
  // The window's place on the screen.
  virtual TRect BoundsRect() const = 0;
  // The screen rectangle of the monitor that shows the window.
  virtual TRect RectMoniteur() const = 0;
  // The one-pixel frame a fresh window has; RetirerBordure takes it away.
  virtual bool Bordure() const = 0;
  virtual void RetirerBordure() = 0;
  virtual void Deplacer(int32_t X, int32_t Y) = 0;
  // Gives the window its shape (null: the whole rectangle again) and takes the region, as SetWindowRgn.
  virtual void DefinirRegion(HRGN Region) = 0;
  // A copy of the window's shape, null when it has none. The caller frees it.
  virtual HRGN Region() const = 0;

 protected:
  ~TFenetreMenu() = default;
};

// The window of the item being measured or drawn, null outside.
TFenetreMenu* FenetreMenuEnDessin();

}  // namespace kz
