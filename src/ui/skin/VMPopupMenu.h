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
  TRect Contenu;       // the item without the first item's top band
  TRect Barre;         // the side bar
  TRect Fond;          // the rest, right of the bar
  int32_t XTexte = 0;  // where the text starts (left to right) or ends (right to left)
  int32_t XImage = 0;  // the tick's and picture's left edge
  friend bool operator==(const TDispositionElementMenu&, const TDispositionElementMenu&) = default;
};
// R is the item's rectangle, B the bar's width; the first item's content starts 4 pixels lower.
TDispositionElementMenu DisposerElementMenu(const TRect& R, int32_t B, bool Premier, bool DroiteAGauche);

// A title item: no click handler, not a separator, no sub-items.
bool EstTitreMenu(const TMenuItem* Item);

// What the system's owner-drawn menus draw a drop-down item with.
struct TApparenceMenu {
  int32_t BarWidth = 20;
  TColor BarColor = clBtnFace;
  TColor Color = 0;
  TColor EndGradientColor = 0;
  TColor SeparatorColor = 0;
  TColor CheckedColor = 0;
  TColor SelectedBorderColor = clHighlight;
  TColor SelectedColor = clHighlight;
  TColor SelectedFontColor = clWhite;
  TColor FontColor = 0;
  bool Degrade = true;
  bool UseSystemFont = true;
  std::string FontName = "Arial";
  int32_t FontSize = 9;
  const TFont* FontMenuTitre = nullptr;  // REQUIRES: set
  TCustomImageList* Images = nullptr;    // the pictures of ImageIndex, null: none
  bool DroiteAGauche = false;
  // Optional: the text shown, and the colour and added style of an item not selected.
  TypeFunctionQueryText Texte;
  TypeFunctionQueryColor CouleurNonChoisi;
  TypeFunctionQueryFontStyle StyleNonChoisi;
};
// The font of an item: the title font for a title, else the system's menu font or the one named.
void PoliceElementMenu(const TMenuItem* Item, const TApparenceMenu& A, TFont& Police);
// Draws a drop-down item in Rect: the first visible item of a gradient menu paints the gradient over
// its rectangle first; the last visible item extends 7 pixels lower; with Degrade the item is drawn
// aside and copied in one go. Side bar (or selection), text, shortcut, tick and picture, separators
// as a line beside the bar, title items centred without "&".
void DessinerElementDeroulant(TMenuItem* Item, TCanvas& Canevas, const TRect& Rect, bool Choisi,
                              const TApparenceMenu& A);
// A flat menu window: its frame goes and, with Rayon > 0, it is rounded but for its top-left corner.
void FormerFenetreMenu(TFenetreMenu& Fenetre, int32_t Rayon);

// The published settings of the system's owner-drawn menus (the popup menu and the menu bar); each
// menu sets its own defaults. Colour and gradient changes are told to ReglagesFondChanges.
class TReglagesMenu {
 public:
  TReglagesMenu();
  virtual ~TReglagesMenu();
  TReglagesMenu(const TReglagesMenu&) = delete;
  TReglagesMenu& operator=(const TReglagesMenu&) = delete;

  int32_t MenuItemHeight() const { return FMenuItemHeight; }
  void SetMenuItemHeight(int32_t V) { FMenuItemHeight = V; }
  int32_t SeparatorHeight() const { return FSeparatorHeight; }
  void SetSeparatorHeight(int32_t V) { FSeparatorHeight = V; }
  int32_t BarWidth() const { return FApparence.BarWidth; }
  void SetBarWidth(int32_t V) { FApparence.BarWidth = V; }
  TColor BarColor() const { return FApparence.BarColor; }
  void SetBarColor(TColor V) { FApparence.BarColor = V; }
  TColor Color() const { return FApparence.Color; }
  void SetColor(TColor V);
  TColor EndGradientColor() const { return FApparence.EndGradientColor; }
  void SetEndGradientColor(TColor V);
  bool Degrade() const { return FApparence.Degrade; }
  void SetDegrade(bool V);
  TColor SeparatorColor() const { return FApparence.SeparatorColor; }
  void SetSeparatorColor(TColor V) { FApparence.SeparatorColor = V; }
  TColor CheckedColor() const { return FApparence.CheckedColor; }
  void SetCheckedColor(TColor V) { FApparence.CheckedColor = V; }
  TColor SelectedBorderColor() const { return FApparence.SelectedBorderColor; }
  void SetSelectedBorderColor(TColor V) { FApparence.SelectedBorderColor = V; }
  TColor SelectedColor() const { return FApparence.SelectedColor; }
  void SetSelectedColor(TColor V) { FApparence.SelectedColor = V; }
  TColor SelectedFontColor() const { return FApparence.SelectedFontColor; }
  void SetSelectedFontColor(TColor V) { FApparence.SelectedFontColor = V; }
  TColor FontColor() const { return FApparence.FontColor; }
  void SetFontColor(TColor V) { FApparence.FontColor = V; }
  // Kept; no border is drawn.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor V) { FBorderColor = V; }
  bool FlatMenu() const { return FFlatMenu; }
  void SetFlatMenu(bool V) { FFlatMenu = V; }
  const std::string& FontName() const { return FApparence.FontName; }
  void SetFontName(const std::string& V) { FApparence.FontName = V; }
  int32_t FontSize() const { return FApparence.FontSize; }
  void SetFontSize(int32_t V) { FApparence.FontSize = V; }
  uint8_t FontCharset() const { return FFontCharset; }
  void SetFontCharset(uint8_t V) { FFontCharset = V; }
  bool UseSystemFont() const { return FApparence.UseSystemFont; }
  void SetUseSystemFont(bool V) { FApparence.UseSystemFont = V; }
  int32_t RayonCourbure() const { return FRayonCourbure; }
  void SetRayonCourbure(int32_t V) { FRayonCourbure = V; }
  // Arial 8 bold at first.
  TFont* FontMenuTitre() { return FFontMenuTitre.get(); }

 protected:
  virtual void ReglagesFondChanges() {}
  // The drawing settings with the title font; the caller adds the images and the hooks.
  TApparenceMenu ApparenceDeBase() const;
  TApparenceMenu FApparence;
  int32_t FMenuItemHeight = 21;
  int32_t FSeparatorHeight = 21;
  TColor FBorderColor = 0;
  bool FFlatMenu = true;
  uint8_t FFontCharset = 1;
  int32_t FRayonCourbure = 8;

 private:
  TPtr<TFont> FFontMenuTitre;
};

class TVMPopupMenu : public TPopupMenu, public TReglagesMenu {
  KZ_CLASSE(TVMPopupMenu, TPopupMenu)
 public:
  explicit TVMPopupMenu(TComponent* Owner);
  ~TVMPopupMenu() override;

  // Always owner-drawn: the setter does nothing.
  void SetOwnerDraw(bool V) override { (void)V; }

  bool PositionnementLikeBarMenu() const { return FPositionnementLikeBarMenu; }
  void SetPositionnementLikeBarMenu(bool V) { FPositionnementLikeBarMenu = V; }
  // Only [maNone] is accepted.
  TMenuAnimation MenuAnimation() const { return AnimationAucune; }
  void SetMenuAnimation(TMenuAnimation V) { (void)V; }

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
  TApparenceMenu Apparence() const;
  void AjusterFenetre(TFenetreMenu& Fenetre);

  bool FPositionnementLikeBarMenu = false;
  bool FVientDOuvrir = false;
};

// The tick of checked items (module start and end), null outside.
TCustomImageList* ImagesCocheMenu();
void InitialiserModuleVMPopupMenu();
void FinaliserModuleVMPopupMenu();

}  // namespace kz
