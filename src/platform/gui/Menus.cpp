/*
 * Turns a tree of TMenuItem into Qt menus and brings the user's choice back as a click on the
 * item. TMenuQt and TBarreMenuQt are built from the menu's root item, each action carrying a
 * pointer to its item. A pop-up runs a nested event loop until it closes; the bar stays in its
 * form, fills a drop-down when it opens and tells the form when menu use begins and ends. Either
 * way the click is posted to the application's loop. For owner-drawn menus, an icon key leads from
 * a style option back to the item, whose handlers measure and paint it.
 */
#include "platform/gui/Menus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/gui/Bulles.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/MenusQt.h"
#include "platform/gui/PontQt.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TMenuItem)
KZ_IMPLEMENTER_CLASSE(TMenu)
KZ_IMPLEMENTER_CLASSE(TPopupMenu)
KZ_IMPLEMENTER_CLASSE(TMainMenu)

namespace {

// The menu whose item is being measured or drawn, null outside those calls. TMenuQt sets it around
// the item's handlers and then puts the former value back, so nested calls unwind correctly.
TFenetreMenu* GFenetreEnDessin = nullptr;

std::string NomTouche(uint16_t Touche) {
  switch (Touche) {
    case VK_BACK:
      return "RetArr";
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Entrée";
    case VK_ESCAPE:
      return "Echap";
    case VK_SPACE:
      return "Espace";
    case VK_PRIOR:
      return "PgPréc";
    case VK_NEXT:
      return "PgSuiv";
    case VK_END:
      return "Fin";
    case VK_HOME:
      return "Origine";
    case VK_LEFT:
      return "Gauche";
    case VK_UP:
      return "Haut";
    case VK_RIGHT:
      return "Droite";
    case VK_DOWN:
      return "Bas";
    case VK_INSERT:
      return "Inser";
    case VK_DELETE:
      return "Suppr";
    default:
      break;
  }
  // Digits and capital letters have their ASCII code as key code, so the code is the name.
  if ((Touche >= '0' && Touche <= '9') || (Touche >= 'A' && Touche <= 'Z'))
    return std::string(1, static_cast<char>(Touche));
  if (Touche >= VK_F1 && Touche < VK_F1 + 24) return std::string("F").append(std::to_string(Touche - VK_F1 + 1));
  return {};
}

// As the platform's command message: the item is clicked from the loop, once its menu is gone; an
// item freed meanwhile is not.
void PosterClic(TMenuItem* Item) {
  // The item is held by a weak reference because the posted function runs later, when a handler
  // may already have freed it. A null Item, as when a menu closes without a choice, posts nothing.
  TApplication* A = Application();
  if (!Item || !A) return;
  auto Choisi = std::make_shared<TReferenceFaible<TMenuItem>>(Item);
  A->Boucle().Poster([Choisi] {
    if (TMenuItem* I = Choisi->get())
      ExecuterSousDistribution(I, [I] {
        if (TApplication* App = Application()) App->Bulles().MessageApplication(WM_COMMAND);
        I->Click();
      });
  });
}

}  // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // The key must fit in the low byte, as the bits above it hold the modifiers; a larger code gives
  // 0, no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut R = Key;
  if (Shift & ssShift) R |= scShift;
  if (Shift & ssCtrl) R |= scCtrl;
  if (Shift & ssAlt) R |= scAlt;
  return R;
}

// The key's name decides: without one the text is empty, even when modifiers are set. The
// modifiers come in a fixed order, so 'S' with Shift and Ctrl reads "Maj+Ctrl+S".
std::string ShortCutToText(TShortCut Raccourci) {
  const std::string Nom = NomTouche(Raccourci & 0xFF);
  if (Nom.empty()) return {};
  std::string R;
  if (Raccourci & scShift) R += "Maj+";
  if (Raccourci & scCtrl) R += "Ctrl+";
  if (Raccourci & scAlt) R += "Alt+";
  return R + Nom;
}

TFenetreMenu* FenetreMenuEnDessin() { return GFenetreEnDessin; }

// Keeps a separator only between two shown items. The first pass drops leading and repeated ones,
// the second the trailing one. For separator, A, separator, hidden B, separator, C, separator, the
// first pass keeps A, the second separator, C and the last separator; the second pass then removes
// that last one. The answer has one entry per element, in the same order.
std::vector<bool> ReduireSeparateurs(const std::vector<TElementMenuVu>& Elements) {
  std::vector<bool> Affiches(Elements.size(), false);
  bool ApresElement = false;  // a shown item other than a separator since the last shown separator
  for (size_t I = 0; I < Elements.size(); ++I) {
    if (!Elements[I].Visible) continue;
    if (!Elements[I].Separateur) {
      Affiches[I] = true;
      ApresElement = true;
    } else if (ApresElement) {
      Affiches[I] = true;
      ApresElement = false;
    }
  }
  // Separators that no item follows.
  for (size_t I = Elements.size(); I-- > 0;) {
    if (!Affiches[I]) continue;
    if (!Elements[I].Separateur) break;
    Affiches[I] = false;
  }
  return Affiches;
}

std::vector<bool> SousElementsAffiches(const TMenuItem* Item) {
  std::vector<TElementMenuVu> Elements;
  for (int32_t I = 0; I < Item->Count(); ++I) Elements.push_back({Item->Items(I)->Visible(), Item->Items(I)->IsLine()});
  return ReduireSeparateurs(Elements);
}

// ---------------------------------------------------------------------------------------------------
// Items

TMenuItem::TMenuItem(TComponent* Owner) : TComponent(Owner) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::BeforeDestruction() {
  CommencerDestruction();
  // An open menu shows this item: it closes first.
  if (auto* P = dynamic_cast<TPopupMenu*>(GetParentMenu())) P->Fermer();
  while (!FItems.empty()) FItems.back()->Free();
  // Detaching from the parent is also what ends the loops that free FItems.back() until the list
  // is empty, in Clear and in the parent's own BeforeDestruction.
  if (FParent) FParent->Remove(this);
  TComponent::BeforeDestruction();
}

// Made on first use, so a mere call gives the item a bitmap; TMenuQt::Remplir therefore asks
// HasBitmap first.
TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap.reset(Create<TBitmap>());
  return FBitmap.get();
}

TMenuItem* TMenuItem::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Indice de menu hors limites");
  return FItems[static_cast<size_t>(Index)];
}

int32_t TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

int32_t TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int32_t>(It - FItems.begin());
}

// Looks among the direct children only, comparing captions without their accelerator marks:
// "&Fichier" matches "Fichier", and "&&" counts as one plain "&". A lone "&" at the end is kept.
// Case matters, and the first match wins.
TMenuItem* TMenuItem::Find(const std::string& Texte) const {
  auto SansAccelerateur = [](const std::string& S) {
    std::string R;
    for (size_t I = 0; I < S.size(); ++I) {
      if (S[I] == '&' && I + 1 < S.size()) ++I;
      R += S[I];
    }
    return R;
  };
  const std::string Cherche = SansAccelerateur(Texte);
  for (TMenuItem* I : FItems)
    if (SansAccelerateur(I->FCaption) == Cherche) return I;
  return nullptr;
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int32_t Index, TMenuItem* Item) {
  if (!Item) return;
  if (Index < 0 || Index > Count()) throw EListError("Indice de menu hors limites");
  // Climbs from this item to the root, this item included. A cycle would make the climb in
  // GetParentMenu endless.
  for (const TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EInvalidOperation("Un élément de menu ne peut pas se contenir");
  if (Item->FParent) Item->FParent->Remove(Item);
  Inserer(Index, Item);
}

// Does no checking of its own: Insert has validated the index and the item. The parent is set
// before the menu is told, because TMainMenu::ItemInsere reads it. A tree not attached to a menu
// tells nobody.
void TMenuItem::Inserer(int32_t Index, TMenuItem* Item) {
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  if (TMenu* M = GetParentMenu()) M->ItemInsere(Item);
}

// Detaches the item without freeing it, unlike Clear, which frees the children. Items throws on a
// bad index before the list is touched.
void TMenuItem::Delete(int32_t Index) {
  TMenuItem* Item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int32_t I = IndexOf(Item);
  if (I >= 0) Delete(I);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

// Climbs to the root, the item that TMenu's constructor links to its menu; null for a tree that
// belongs to no menu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* Racine = this;
  while (Racine->FParent) Racine = Racine->FParent;
  return Racine->FMenu;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas& ACanvas, int32_t& Width, int32_t& Height) {
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawItem(TCanvas& ACanvas, const TRect& ARect, bool Selected) {
  if (OnDrawItem) OnDrawItem(this, ACanvas, ARect, Selected);
}

// ---------------------------------------------------------------------------------------------------
// Menus

TMenu::TMenu(TComponent* Owner) : TComponent(Owner), FItems(Create<TMenuItem>(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() = default;

void TMenu::BeforeDestruction() {
  CommencerDestruction();
  TComponent::BeforeDestruction();
  // The root goes here rather than in the destructor, while this object still has its full type:
  // an item being destroyed looks up its menu and casts it to TPopupMenu.
  FItems.reset();
}

// ---------------------------------------------------------------------------------------------------
// The Qt menu

TMenuQt::TMenuQt(TMenu* Menu, QWidget* Parent) : QMenu(Parent), FMenu(Menu) {
  // ReduireSeparateurs already decides which separators show, so Qt must not collapse them by its
  // own rule.
  setSeparatorsCollapsible(false);
  if (TScreen* S = Screen()) setFont(PoliceQt(*S->MenuFont()));
  if (Menu->CouleurFond() != clNone) {
    QPalette P = palette();
    P.setColor(QPalette::Window, CouleurQt(Menu->CouleurFond()));
    setPalette(P);
  }
}

// Makes one action per item, hidden ones included, and recurses into items with children. Having
// children is tested first, so such an item becomes a submenu whatever else it is. The submenus
// are Qt children of this menu, which is how Vider finds them.
void TMenuQt::Remplir(TMenuItem* Item) {
  const std::vector<bool> Affiches = SousElementsAffiches(Item);
  for (int32_t I = 0; I < Item->Count(); ++I) {
    TMenuItem* Sous = Item->Items(I);
    QAction* A = nullptr;
    if (Sous->Count() > 0) {
      auto* Sousmenu = new TMenuQt(FMenu, this);
      Sousmenu->setTitle(TexteQt(Sous->Caption()));
      Sousmenu->Remplir(Sous);
      A = addMenu(Sousmenu);
    } else if (Sous->IsLine()) {
      A = addSeparator();
    } else {
      A = addAction(TexteQt(Sous->Caption()));
      if (Sous->Checked()) {
        A->setCheckable(true);
        A->setChecked(true);
      }
      if (Sous->Default()) setDefaultAction(A);
    }
    A->setEnabled(Sous->Enabled());
    A->setVisible(Affiches[static_cast<size_t>(I)]);
    // Both cases use the action's icon: an owner-drawn menu needs it as the key to the item, so
    // the item's bitmap is not set there and its drawing is left to the handler.
    if (ProprietaireDessine()) {
      MarquerAction(A, Sous, FItems);
    } else if (Sous->HasBitmap()) {
      A->setIcon(QIcon(QPixmap::fromImage(Sous->Bitmap()->Image())));
    }
    A->setData(QVariant::fromValue(Sous));
  }
}

void MarquerAction(QAction* Action, TMenuItem* Item, std::map<qint64, TMenuItem*>& Items) {
  // The style finds the item of an option by its icon, whose key is unique.
  QPixmap Cle(1, 1);
  // Transparent, so that the icon shows nothing where a style paints it; it serves only as a key.
  Cle.fill(Qt::transparent);
  const QIcon Icone(Cle);
  Action->setIcon(Icone);
  Items[Icone.cacheKey()] = Item;
}

// Empties the menu for a new Remplir. The submenus are deleted later, from the event loop, and the
// key map is cleared with the actions so that no old key leads to an item.
void TMenuQt::Vider() {
  for (TMenuQt* Sous : findChildren<TMenuQt*>(Qt::FindDirectChildrenOnly)) Sous->deleteLater();
  clear();
  FItems.clear();
}

TMenuItem* TMenuQt::ItemDeOption(const QStyleOptionMenuItem& Option) const {
  const auto It = FItems.find(Option.icon.cacheKey());
  return It == FItems.end() ? nullptr : It->second;
}

// Reads the action's own data rather than FItems, which holds the owner-drawn items of this menu
// alone. It therefore also works for an action of a submenu, which Popup relies on.
TMenuItem* TMenuQt::ItemDeAction(const QAction* Action) const {
  if (!Action) return nullptr;
  return Action->data().value<TMenuItem*>();
}

QSize TMenuQt::TailleElement(TMenuItem* Item, const QStyleOptionMenuItem& Option) const {
  TCanvas Canevas;
  if (TScreen* S = Screen()) Canevas.Font()->Assign(*S->MenuFont());
  if (Item->Default()) Canevas.Font()->SetStyle(Styles({fsBold}));
  // The style's own size of a plain item, for a handler that changes only one side.
  int32_t Largeur = Canevas.TextWidth(Item->Caption()) + 40;
  int32_t Hauteur = Item->IsLine() ? 9 : Canevas.TextHeight("Ag") + 6;
  (void)Option;
  // The handler may ask FenetreMenuEnDessin which menu it is measuring for. The former value comes
  // back when the scope ends, on an exception too.
  TFenetreMenu* const Avant = std::exchange(GFenetreEnDessin, const_cast<TMenuQt*>(this));
  const TALaSortie Fin([Avant] { GFenetreEnDessin = Avant; });
  Item->MeasureItem(Canevas, Largeur, Hauteur);
  // The check mark's width is added after the handler, to whatever width it chose: a handler that
  // sets 100 gets 100 + LargeurCocheMenu. Negative sizes count as 0.
  return QSize(std::max(0, Largeur) + LargeurCocheMenu, std::max(0, Hauteur));
}

void TMenuQt::DessinerElement(TMenuItem* Item, const QStyleOptionMenuItem& Option, QPainter& Peintre) {
  TCanvas Canevas;
  if (TScreen* S = Screen()) Canevas.Font()->Assign(*S->MenuFont());
  if (Item->Default()) Canevas.Font()->SetStyle(Styles({fsBold}));
  const bool Choisi = (Option.state & QStyle::State_Selected) != 0;
  Canevas.Brush()->SetColor(Choisi ? clHighlight : clMenu);
  Canevas.Font()->SetColor(Choisi ? clHighlightText : clMenuText);
  Canevas.LierPeintre(&Peintre);
  TFenetreMenu* const Avant = std::exchange(GFenetreEnDessin, this);
  // Declared after Canevas, so it runs before Canevas is destroyed: the canvas lets go of the
  // borrowed painter while it still exists.
  const TALaSortie Fin([&Canevas, Avant] {
    Canevas.LierPeintre(nullptr);
    GFenetreEnDessin = Avant;
  });
  Item->DrawItem(Canevas, RectDepuisQt(Option.rect), Choisi);
}

void TMenuQt::paintEvent(QPaintEvent* E) {
  QMenu::paintEvent(E);
  if (!ProprietaireDessine() || !FBordure) return;
  QPainter P(this);
  P.setPen(CouleurQt(clBtnShadow));
  P.setBrush(Qt::NoBrush);
  // An outline drawn with a one-pixel pen reaches one pixel past its rectangle's width and height;
  // for a menu 100 wide, a rectangle of 99 covers columns 0 to 99.
  P.drawRect(rect().adjusted(0, 0, -1, -1));
}

TRect TMenuQt::BoundsRect() const { return RectDepuisQt(geometry()); }

TRect TMenuQt::RectMoniteur() const {
  const QScreen* E = screen();
  if (!E) E = QGuiApplication::primaryScreen();
  return E ? RectDepuisQt(E->geometry()) : TRect{};
}

void TMenuQt::RetirerBordure() {
  if (!FBordure) return;
  FBordure = false;
  update();
}

void TMenuQt::Deplacer(int32_t X, int32_t Y) { move(X, Y); }

// Takes ownership of Region: its rectangles are copied into the widget's mask and the handle is
// deleted, so the caller must not use it again. Null removes the mask.
void TMenuQt::DefinirRegion(HRGN Region) {
  if (Region) {
    setMask(RegionDepuisRectangles(RectanglesRegion(Region)));
    DeleteObject(Region);
    FAvecRegion = true;
  } else {
    clearMask();
    FAvecRegion = false;
  }
}

// Answers a new region that the caller must delete, or null when none was set. It starts from an
// empty region and joins the mask's rectangles one by one. Right and bottom edges are exclusive,
// hence x + width.
HRGN TMenuQt::Region() const {
  if (!FAvecRegion) return nullptr;
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  for (const QRect& Q : mask()) {
    HRGN Morceau = CreateRectRgn(Q.x(), Q.y(), Q.x() + Q.width(), Q.y() + Q.height());
    CombineRgn(R, R, Morceau, RGN_OR);
    DeleteObject(Morceau);
  }
  return R;
}

// ---------------------------------------------------------------------------------------------------
// Popup menus

struct TPopupMenu::TQt {
  // Becomes null by itself when Qt deletes the menu, so Ouvert and Fermer do not meet a stale
  // pointer.
  QPointer<TMenuQt> Menu;
};

TPopupMenu::TPopupMenu(TComponent* Owner) : TMenu(Owner), FQt(std::make_unique<TQt>()) {}

TPopupMenu::~TPopupMenu() { Fermer(); }

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

bool TPopupMenu::Ouvert() const { return FQt->Menu && FQt->Menu->isVisible(); }

void TPopupMenu::Fermer() {
  if (!FQt->Menu) return;
  TMenuQt* M = FQt->Menu;
  // Forgotten before it is hidden, so whatever runs during the hiding already finds this menu
  // closed. The deletion waits for the event loop, since Popup may still be watching the widget.
  FQt->Menu = nullptr;
  M->hide();
  M->deleteLater();
}

// Returns once the menu has closed, after running the event loop meanwhile. OnPopup is called
// before the Qt menu is built, so items it adds or changes are shown.
void TPopupMenu::Popup(int32_t X, int32_t Y) {
  TApplication* A = Application();
  if (!A) throw EInvalidOperation("Aucune application pour le menu");
  Fermer();
  FPopupPoint = {X, Y};
  DoPopup();
  auto* Racine = new TMenuQt(this, nullptr);
  FQt->Menu = Racine;
  Racine->Remplir(Items());
  // The item chosen, forgotten if it goes meanwhile.
  auto Choisi = std::make_shared<TReferenceFaible<TMenuItem>>();
  // The root menu also signals actions chosen in its submenus, so one connection is enough.
  QObject::connect(Racine, &QMenu::triggered, Racine,
                   [Racine, Choisi](QAction* Action) { Choisi->Assigner(Racine->ItemDeAction(Action)); });
  QPoint Position(X, Y);
  // X is the left edge, the right edge or the middle according to the alignment: for a menu 120
  // wide at X = 300, it starts at 300, 180 or 240.
  if (FAlignment != paLeft) {
    const int L = Racine->sizeHint().width();
    Position.rx() -= FAlignment == paRight ? L : L / 2;
  }
  Racine->popup(Position);
  const QPointer<TMenuQt> Garde(Racine);
  A->Boucle().ExecuterJusqua([&] { return !Garde || !Garde->isVisible() || A->Terminated(); });
  // A handler run by the loop may have opened this menu anew; the newer Qt menu is then left
  // alone.
  if (Garde == FQt->Menu) Fermer();
  PosterClic(Choisi->get());
}

// ---------------------------------------------------------------------------------------------------
// The menu bar

TBarreMenuQt::TBarreMenuQt(TMainMenu* Menu, QWidget* Parent) : QMenuBar(Parent), FMenu(Menu) {
  // The form is kept as a handle and looked up at each use, so DireBoucle simply does nothing once
  // the form is gone.
  if (TWinControl* Fiche = ControleDuWidget(Parent)) FFiche = Fiche->Handle();
  // The bar stays a widget inside the form, which PlacerBarre positions and the owner drawing
  // paints.
  setNativeMenuBar(false);
  if (TScreen* S = Screen()) setFont(PoliceQt(*S->MenuFont()));
  QObject::connect(this, &QMenuBar::triggered, this,
                   [](QAction* Action) { PosterClic(Action->data().value<TMenuItem*>()); });
}

// Rebuilds the first level only. A drop-down is created empty and filled when it opens, so later
// changes to its items need no rebuild.
void TBarreMenuQt::Remplir() {
  for (TMenuQt* M : findChildren<TMenuQt*>(Qt::FindDirectChildrenOnly)) M->deleteLater();
  clear();
  FItems.clear();
  TMenuItem* Racine = FMenu->Items();
  for (int32_t I = 0; I < Racine->Count(); ++I) {
    TMenuItem* Item = Racine->Items(I);
    QAction* A = nullptr;
    if (Item->Count() > 0) {
      auto* Deroulant = new TMenuQt(FMenu, this);
      Deroulant->setTitle(TexteQt(Item->Caption()));
      // Made from the items as they are when it opens.
      QObject::connect(Deroulant, &QMenu::aboutToShow, Deroulant, [this, Deroulant, Item] {
        // Comes before the filling, so that changes the form makes to the items on
        // WM_ENTERMENULOOP are in the menu shown.
        DropDownOuvert();
        Deroulant->Vider();
        Deroulant->Remplir(Item);
      });
      QObject::connect(Deroulant, &QMenu::aboutToHide, this, [this] { DropDownFerme(); });
      A = addMenu(Deroulant);
    } else {
      A = addAction(TexteQt(Item->Caption()));
    }
    A->setEnabled(Item->Enabled());
    A->setVisible(Item->Visible());
    A->setData(QVariant::fromValue(Item));
    if (ProprietaireDessine()) MarquerAction(A, Item, FItems);
  }
  // Across the form as placed: only the height follows the items.
  resize(width(), sizeHint().height());
}

TMenuItem* TBarreMenuQt::ItemDeOption(const QStyleOptionMenuItem& Option) const {
  const auto It = FItems.find(Option.icon.cacheKey());
  return It == FItems.end() ? nullptr : It->second;
}

// Works as TMenuQt::TailleElement does, with a margin of 12 instead of 40 and without setting
// GFenetreEnDessin, since the bar is no drop-down window.
QSize TBarreMenuQt::TailleElement(TMenuItem* Item) const {
  TCanvas Canevas;
  if (TScreen* S = Screen()) Canevas.Font()->Assign(*S->MenuFont());
  int32_t Largeur = Canevas.TextWidth(Item->Caption()) + 12;
  int32_t Hauteur = Canevas.TextHeight("Ag") + 6;
  Item->MeasureItem(Canevas, Largeur, Hauteur);
  return QSize(std::max(0, Largeur) + LargeurCocheMenu, std::max(0, Hauteur));
}

void TBarreMenuQt::DessinerElement(TMenuItem* Item, const QStyleOptionMenuItem& Option, QPainter& Peintre) {
  TCanvas Canevas;
  if (TScreen* S = Screen()) Canevas.Font()->Assign(*S->MenuFont());
  const bool Choisi = (Option.state & (QStyle::State_Selected | QStyle::State_Sunken)) != 0;
  Canevas.Brush()->SetColor(Choisi ? clHighlight : clMenu);
  Canevas.Font()->SetColor(Choisi ? clHighlightText : clMenuText);
  Canevas.LierPeintre(&Peintre);
  const TALaSortie Fin([&Canevas] { Canevas.LierPeintre(nullptr); });
  Item->DrawItem(Canevas, RectDepuisQt(Option.rect), Choisi);
}

TBarreMenuQt::~TBarreMenuQt() {
  // The drop-downs go after this part of the bar: their closing is no longer the bar's to hear.
  for (TMenuQt* M : findChildren<TMenuQt*>(Qt::FindDirectChildrenOnly)) QObject::disconnect(M, nullptr, this, nullptr);
  // Matches the entry message already sent: the timer DropDownFerme may have started dies with the
  // bar.
  if (FDansBoucle) DireBoucle(false);
}

// Hiding a drop-down schedules the check in DropDownFerme. FDansBoucle is cleared here first, so
// that check finds nothing to do and the form gets a single exit message.
void TBarreMenuQt::Fermer() {
  for (TMenuQt* M : findChildren<TMenuQt*>(Qt::FindDirectChildrenOnly)) M->hide();
  if (!FDansBoucle) return;
  FDansBoucle = false;
  DireBoucle(false);
}

void TBarreMenuQt::DropDownOuvert() {
  // Moving from one drop-down to the next stays within the same menu loop, so the form hears of
  // one entry.
  if (FDansBoucle) return;
  FDansBoucle = true;
  DireBoucle(true);
}

// Waits for the next turn of the loop, because one drop-down may hide just before its neighbour
// opens. If another is visible by then, the menu loop goes on and the form is told nothing.
void TBarreMenuQt::DropDownFerme() {
  QTimer::singleShot(0, this, [this] {
    if (!FDansBoucle || Ouvert()) return;
    FDansBoucle = false;
    DireBoucle(false);
  });
}

void TBarreMenuQt::DireBoucle(bool Entree) {
  TWinControl* Fiche = FindControl(FFiche);
  if (!Fiche) return;
  ExecuterSousDistribution(Fiche,
                           [Fiche, Entree] { Fiche->Perform(Entree ? WM_ENTERMENULOOP : WM_EXITMENULOOP, 0, 0); });
}

TMenuQt* TBarreMenuQt::Ouvert() const {
  for (TMenuQt* M : findChildren<TMenuQt*>(Qt::FindDirectChildrenOnly))
    if (M->isVisible()) return M;
  return nullptr;
}

struct TMainMenu::TQt {
  // The bar is a Qt child of the form's widget and can be deleted with it; this pointer then
  // becomes null.
  QPointer<TBarreMenuQt> Barre;
};

TMainMenu::TMainMenu(TComponent* Owner) : TMenu(Owner), FQt(std::make_unique<TQt>()) {}

TMainMenu::~TMainMenu() = default;

void TMainMenu::BeforeDestruction() {
  // The bar reads this menu's items, so it goes before they are freed.
  PlacerBarre(nullptr, 0);
  TMenu::BeforeDestruction();
}

void TMainMenu::SetCouleurBarre(TColor V) {
  FCouleurBarre = V;
  if (FQt->Barre) FQt->Barre->update();
}

void TMainMenu::MettreAJour() {
  if (FQt->Barre) FQt->Barre->Remplir();
}

// Only an item placed directly under the root changes the bar itself; an existing drop-down reads
// its items when it opens.
void TMainMenu::ItemInsere(TMenuItem* Item) {
  if (Item->Parent() == Items()) MettreAJour();
}

int32_t TMainMenu::HauteurBarre() const { return FQt->Barre ? FQt->Barre->height() : 0; }

// Creates, moves or removes the bar. A null Parent removes it, a different Parent makes a new one
// there, and the same Parent only adjusts its place and size, so it can be called at each resize.
void TMainMenu::PlacerBarre(QWidget* Parent, int32_t Largeur) {
  if (!Parent) {
    if (FQt->Barre) {
      TBarreMenuQt* B = FQt->Barre;
      // Cleared first, because Fermer may send the form WM_EXITMENULOOP, and code handling it must
      // already find no bar.
      FQt->Barre = nullptr;
      B->Fermer();
      B->hide();
      B->deleteLater();
    }
    return;
  }
  if (FQt->Barre && FQt->Barre->parentWidget() != Parent) PlacerBarre(nullptr, 0);
  if (!FQt->Barre) {
    FQt->Barre = new TBarreMenuQt(this, Parent);
    FQt->Barre->Remplir();
    FQt->Barre->show();
  }
  // At the top of the client area: inside the form's non-client bands, when it has some.
  TRect Zone = Bounds(0, 0, Largeur, 0);
  // A parent that is a known control gives its own client zone, which replaces Largeur; Largeur
  // counts only without one.
  if (const TWinControl* C = ControleDuWidget(Parent)) Zone = C->ZoneClient();
  FQt->Barre->setGeometry(Zone.Left, Zone.Top, Zone.Width(), FQt->Barre->sizeHint().height());
  FQt->Barre->raise();
}

bool AnimationMenus() { return QApplication::isEffectEnabled(Qt::UI_AnimateMenu); }

// Acts on the whole application, through Qt's own setting, and not on one menu.
void SetAnimationMenus(bool Active) { QApplication::setEffectEnabled(Qt::UI_AnimateMenu, Active); }

TFenetreMenu* TMainMenu::MenuDeroulantOuvert() const { return FQt->Barre ? FQt->Barre->Ouvert() : nullptr; }

}  // namespace kz
