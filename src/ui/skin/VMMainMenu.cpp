/*
 * Sets up an owner-drawn main menu and supplies the handlers that measure and draw its items.
 * Items get these handlers on insertion, or when their parent is measured, and both handlers
 * rebuild the appearance from the current settings on each call, so a changed colour shows at the
 * next drawing. Drawing then splits on whether the item belongs to the bar or to a drop-down. The
 * bar is painted here, while drop-down items go to the shared popup drawing code.
 */
#include "ui/skin/VMMainMenu.h"

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "ui/skin/MenuUtilitaires.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMMainMenu)

namespace {

// The first item of a drop-down carries a band above its content.
constexpr int32_t BandePremier = 4;

}  // namespace

TVMMainMenu::TVMMainMenu(TComponent* Owner) : TMainMenu(Owner) {
  // The base setter is named explicitly because this class's own override ignores its argument.
  TMainMenu::SetOwnerDraw(true);
  FSeparatorHeight = 10;
  FApparence.BarWidth = 26;
  FApparence.BarColor = clBtnFace;
  FApparence.Color = clWhite;
  FApparence.EndGradientColor = 0;
  FApparence.SeparatorColor = 0x808080;
  FApparence.CheckedColor = 0;
  FApparence.SelectedBorderColor = clHighlight;
  FApparence.SelectedColor = clHighlight;
  FApparence.SelectedFontColor = clWhite;
  FApparence.FontColor = clWhite;
  FBorderColor = 0;
  FFlatMenu = false;
  // Comes last because the bar and drop-down backgrounds are derived from the settings made above.
  TVMMainMenu::ReglagesFondChanges();
}

TVMMainMenu::~TVMMainMenu() = default;

void TVMMainMenu::AfterConstruction() {
  TMainMenu::AfterConstruction();
  // Detaches only when the form's current menu is this one; another menu on the form stays in
  // place.
  if (auto* F = dynamic_cast<TCustomForm*>(Owner()); F && F->Menu() == this) F->SetMenu(nullptr);
}

void TVMMainMenu::DesactiverAnimationMenus(bool Entree) {
  if (Entree) {
    FAnimationSauvee = AnimationMenus();
    if (FAnimationSauvee) SetAnimationMenus(false);
  } else if (FAnimationSauvee) {
    // Clearing the flag makes a second end, or an end without a start, do nothing.
    FAnimationSauvee = false;
    SetAnimationMenus(true);
  }
}

void TVMMainMenu::ReglagesFondChanges() {
  SetCouleurBarre(Color());
  SetCouleurFond(Degrade() ? EndGradientColor() : Color());
}

void TVMMainMenu::AccrocherDessin(TMenuItem* Item) {
  if (!Item) return;
  // The draw handler alone decides: an item that has one keeps its own measuring too, while an
  // item without one has any measure handler replaced. Sub-items are visited in both cases.
  if (!Item->OnDrawItem) {
    Item->OnMeasureItem = [this](TObject* S, TCanvas& C, int32_t& L, int32_t& H) { MesurerElement(S, C, L, H); };
    Item->OnDrawItem = [this](TObject* S, TCanvas& C, const TRect& R, bool Choisi) {
      DessinerElement(S, C, R, Choisi);
    };
  }
  for (int32_t I = 0; I < Item->Count(); ++I) AccrocherDessin(Item->Items(I));
}

void TVMMainMenu::ItemInsere(TMenuItem* Item) {
  AccrocherDessin(Item);
  TMainMenu::ItemInsere(Item);
}

TApparenceMenu TVMMainMenu::Apparence() const {
  TApparenceMenu A = ApparenceDeBase();
  A.Images = Images();
  return A;
}

void TVMMainMenu::MesurerElement(TObject* Sender, TCanvas& Canevas, int32_t& Largeur, int32_t& Hauteur) {
  auto* Item = static_cast<TMenuItem*>(Sender);
  const TApparenceMenu A = Apparence();
  // The font must be set before any TextWidth call, since the widths below depend on it.
  PoliceElementMenu(Item, A, *Canevas.Font());
  if (ElementDeBarre(Item)) {
    Hauteur = MenuItemHeight();
    Largeur = Canevas.TextWidth(Item->Caption());
  } else {
    // A separator in first position gets no band: only ordinary items add the 4 pixels when their
    // index is 0.
    Hauteur = Item->IsLine() ? SeparatorHeight() : MenuItemHeight() + (Item->MenuIndex() == 0 ? BandePremier : 0);
    const std::string Raccourci = ShortCutToText(Item->ShortCut());
    // With a caption of 80, a shortcut of 50 and a side bar of 26, the width is 80 + 50 + 26 + 40
    // = 196; without a shortcut it is 146.
    Largeur =
        Canevas.TextWidth(Item->Caption()) + (Raccourci.empty() ? 0 : Canevas.TextWidth(Raccourci)) + BarWidth() + 40;
  }
  for (int32_t I = 0; I < Item->Count(); ++I)
    if (!Item->Items(I)->OnDrawItem) AccrocherDessin(Item->Items(I));
}

void TVMMainMenu::DessinerElement(TObject* Sender, TCanvas& Canevas, const TRect& Rect, bool Choisi) {
  auto* Item = static_cast<TMenuItem*>(Sender);
  if (ElementDeBarre(Item)) {
    DessinerElementBarre(Item, Canevas, Rect, Choisi);
    return;
  }
  if (TFenetreMenu* F = FenetreMenuEnDessin(); F && FlatMenu() && F->Bordure()) FormerFenetreMenu(*F, RayonCourbure());
  DessinerElementDeroulant(Item, Canevas, Rect, Choisi, Apparence());
}

void TVMMainMenu::DessinerElementBarre(TMenuItem* Item, TCanvas& C, const TRect& R, bool Choisi) {
  const TApparenceMenu A = Apparence();
  // A disabled item under the cursor takes the plain background, not the selection.
  if (Choisi && Item->Enabled()) {
    TMenuUtilitaires::Remplir(C, R, A.SelectedColor);
    TMenuUtilitaires::Encadrer(C, R, A.SelectedBorderColor);
  } else {
    TMenuUtilitaires::Remplir(C, R, A.Color);
  }
  PoliceElementMenu(Item, A, *C.Font());
  // Set after PoliceElementMenu so that this choice wins; disabled is tested first, so grey
  // prevails over the selection colour.
  C.Font()->SetColor(!Item->Enabled() ? 0x808080 : Choisi ? A.SelectedFontColor : A.FontColor);
  if (Item->Default()) C.Font()->SetStyle(C.Font()->Style() | Styles({fsBold}));
  // Transparent mode keeps the fill visible behind the letters; the former mode is put back after
  // the text is drawn.
  const int32_t Ancien = C.SetBkMode(TRANSPARENT);
  C.Brush()->SetStyle(bsClear);
  TRect T = R;
  DrawText(C, Item->Caption(), T, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.SetBkMode(Ancien);
}

}  // namespace kz
