#pragma once
// TVMPopupMenu: the system's owner-drawn popup menu. Every item is measured and drawn by the menu
// itself: a side bar, a gradient (or plain) background, the selected item filled and framed, ticks
// and pictures, separators as a line beside the bar, and title items (no click handler, not "-", no
// sub-items) centred in bold. The menu window is flat, rounded but for its top-left corner.
//
// The handlers are hooked onto every item inserted in the menu (and its sub-items), and again onto
// sub-items met while measuring.
//
// The module's start draws the tick of checked items (13 x 13, masked on white) into an image list
// the module keeps; its end frees it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"

namespace kz {

using TypeFunctionQueryText = std::function<std::string(TMenuItem* Item)>;
using TypeFunctionQueryColor = std::function<TColor(TMenuItem* Item)>;
using TypeFunctionQueryFontStyle = std::function<TFontStyles(TMenuItem* Item)>;

enum TMenuAnimationKind : uint8_t { maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone };
using TMenuAnimation = uint8_t;  // bit n for kind n
constexpr TMenuAnimation AnimationAucune = 1u << maNone;

// Where the parts of an item go (DisposerElementMenu).
struct TDispositionElementMenu {
  TRect Contenu;    // the item without the first item's top band
  TRect Barre;      // the side bar
  TRect Fond;       // the rest, right of the bar
  int32_t XTexte = 0;         // where the text starts (left to right) or ends (right to left)
  int32_t XImage = 0;         // the tick's and picture's left edge
  friend bool operator==(const TDispositionElementMenu&, const TDispositionElementMenu&) = default;
};
// R is the item's rectangle, B the bar's width; the first item's content starts 4 pixels lower.
TDispositionElementMenu DisposerElementMenu(const TRect& R, int32_t B, bool Premier, bool DroiteAGauche);

// A title item: no click handler, not a separator, no sub-items.
bool EstTitreMenu(const TMenuItem* Item);

class TVMPopupMenu : public TPopupMenu {
  KZ_CLASSE(TVMPopupMenu, TPopupMenu)
 public:
  explicit TVMPopupMenu(TComponent* Owner);
  ~TVMPopupMenu() override;

  // Always owner-drawn: the setter does nothing.
  void SetOwnerDraw(bool V) override { (void)V; }

  int32_t MenuItemHeight() const { return FMenuItemHeight; }
  void SetMenuItemHeight(int32_t V) { FMenuItemHeight = V; }
  int32_t SeparatorHeight() const { return FSeparatorHeight; }
  void SetSeparatorHeight(int32_t V) { FSeparatorHeight = V; }
  int32_t BarWidth() const { return FBarWidth; }
  void SetBarWidth(int32_t V) { FBarWidth = V; }
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor V) { FBarColor = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  TColor EndGradientColor() const { return FEndGradientColor; }
  void SetEndGradientColor(TColor V) { FEndGradientColor = V; }
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor V) { FSeparatorColor = V; }
  TColor CheckedColor() const { return FCheckedColor; }
  void SetCheckedColor(TColor V) { FCheckedColor = V; }
  TColor SelectedBorderColor() const { return FSelectedBorderColor; }
  void SetSelectedBorderColor(TColor V) { FSelectedBorderColor = V; }
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor V) { FSelectedColor = V; }
  TColor SelectedFontColor() const { return FSelectedFontColor; }
  void SetSelectedFontColor(TColor V) { FSelectedFontColor = V; }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor V) { FFontColor = V; }
  // Kept; no border is drawn.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor V) { FBorderColor = V; }
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool V) { FFlatMenu = V; }
  const std::string& FontName() const { return FFontName; }
  void SetFontName(const std::string& V) { FFontName = V; }
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t V) { FFontSize = V; }
  uint8_t FontCharset() const { return FFontCharset; }
  void SetFontCharset(uint8_t V) { FFontCharset = V; }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool V) { FUseSystemFont = V; }
  int32_t RayonCourbure() const { return FRayonCourbure; }
  void SetRayonCourbure(int32_t V) { FRayonCourbure = V; }
  bool Degrade() const { return FDegrade; }
  void SetDegrade(bool V) { FDegrade = V; }
  bool PositionnementLikeBarMenu() const { return FPositionnementLikeBarMenu; }
  void SetPositionnementLikeBarMenu(bool V) { FPositionnementLikeBarMenu = V; }
  // Only [maNone] is accepted.
  TMenuAnimation MenuAnimation() const { return AnimationAucune; }
  void SetMenuAnimation(TMenuAnimation V) { (void)V; }
  TFont* FontMenuTitre() { return FFontMenuTitre.get(); }

  TNotifyEvent OnInitBeforePopup;
  TNotifyEvent OnPopupClosed;
  TypeFunctionQueryText OnCustomText;
  TypeFunctionQueryColor OnCustomFontColorNonSelected;
  TypeFunctionQueryFontStyle OnCustomStyleColorNonSelected;

  // OnInitBeforePopup, the menu windows' background, the popup, OnPopupClosed.
  void Popup(int32_t X, int32_t Y) override;
  void ItemInsere(TMenuItem* Item) override;
  // Hooks the menu's handlers onto Item and its sub-items.
  void AccrocherDessin(TMenuItem* Item);

  // The handlers.
  void MesurerElement(TObject* Sender, TCanvas& Canevas, int32_t& Largeur, int32_t& Hauteur);
  void DessinerElement(TObject* Sender, TCanvas& Canevas, const TRect& Rect, bool Choisi);

 private:
  void PoliceElement(TMenuItem* Item, TFont& Police);
  void AjusterFenetre(TFenetreMenu& Fenetre);
  void Dessiner(TMenuItem* Item, TCanvas& Canevas, const TRect& R, bool Choisi);

  int32_t FMenuItemHeight = 21;
  int32_t FSeparatorHeight = 21;
  int32_t FBarWidth = 20;
  TColor FBarColor = clBtnFace;
  TColor FColor = 0x008000;
  TColor FEndGradientColor = 0;
  TColor FSeparatorColor = 0xFF0000;
  TColor FCheckedColor = 0;
  TColor FSelectedBorderColor = 0xFF00FF;
  TColor FSelectedColor = 0x0000FF;
  TColor FSelectedFontColor = 0xFFFFFF;
  TColor FFontColor = 0;
  TColor FBorderColor = 0x00FFFF;
  bool FFlatMenu = true;
  std::string FFontName = "Arial";
  int32_t FFontSize = 9;
  uint8_t FFontCharset = 1;
  bool FUseSystemFont = true;
  int32_t FRayonCourbure = 8;
  bool FDegrade = true;
  bool FPositionnementLikeBarMenu = false;
  bool FVientDOuvrir = false;
  TPtr<TFont> FFontMenuTitre;
};

// The tick of checked items (module start and end), null outside.
TCustomImageList* ImagesCocheMenu();
void InitialiserModuleVMPopupMenu();
void FinaliserModuleVMPopupMenu();

}  // namespace kz
