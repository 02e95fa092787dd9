/*
 * Fills, measures and draws the items of an owner-drawn popup menu. Each item inserted gets
 * measuring and drawing handlers bound to its menu; measuring an item also hooks its children, so
 * submenus are covered level by level. At drawing time the menu first adjusts its window where its
 * settings ask for it, then passes the item to DessinerElementDeroulant with a fresh
 * TApparenceMenu, which bundles the settings, the images and the custom hooks. That drawing code
 * depends only on the item, the canvas and this bundle, so other menus can use it. The tick
 * picture is shared by all the menus and exists between the module's initialisation and its
 * finalisation.
 */
#include "ui/skin/VMPopupMenu.h"

#include <algorithm>

#include "platform/gui/DrawText.h"
#include "platform/gui/Regions.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/skin/MenuUtilitaires.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMPopupMenu)

namespace {

// Null outside the module's lifetime, so the drawing tests it before use.
TImageList* GCoche = nullptr;

// The first item's band above its content, and the room the last visible item's drawing takes below.
constexpr int32_t BandePremier = 4;
// MesurerElement does not count these pixels in the item's height: DessinerElementDeroulant adds
// them to the rectangle and Dessiner takes them off again for the text and pictures.
constexpr int32_t DebordDernier = 7;

// No bidirectional system here: the right-to-left drawing is never asked for.
constexpr bool SystemeBidirectionnel = false;

// Drops each ampersand, doubled ones included: "A && B" becomes "A  B". Titles need it because
// they are drawn with DT_NOPREFIX, which would show the ampersands.
std::string SansEsperluettes(const std::string& Texte) {
  std::string R;
  for (char C : Texte)
    if (C != '&') R += C;
  return R;
}

}  // namespace

TCustomImageList* ImagesCocheMenu() { return GCoche; }

void InitialiserModuleVMPopupMenu() {
  // A second call keeps the existing list instead of leaking it.
  if (GCoche) return;
  TPtr<TBitmap> Coche(ChargerGraphiqueRessource<TBitmap>("COCHEMENU"));
  GCoche = Create<TImageList>(13, 13);
  GCoche->AddMasked(Coche.get(), clWhite);
}

void FinaliserModuleVMPopupMenu() {
  if (GCoche) GCoche->Free();
  // Back to null, so that a later initialisation builds the list again.
  GCoche = nullptr;
}

// Example, left to right, with R = (0, 0, 200, 28), B = 20 and the first item: the content starts
// at 4, the bar spans 0 to 20, the rest 20 to 200, the picture is at 4 and the text at 24. Right
// to left, the bar spans 180 to 200 and XTexte, 180, is the text's right edge instead of its left
// one.
TDispositionElementMenu DisposerElementMenu(const TRect& R, int32_t B, bool Premier, bool DroiteAGauche) {
  TDispositionElementMenu D;
  D.Contenu = R;
  if (Premier) D.Contenu.Top += BandePremier;
  D.Barre = D.Contenu;
  D.Fond = D.Contenu;
  if (DroiteAGauche) {
    D.Barre.Left = D.Contenu.Right - B;
    D.Fond.Right = D.Barre.Left;
    D.XTexte = D.Contenu.Right - B;
    D.XImage = D.Contenu.Right - 20;
  } else {
    D.Barre.Right = D.Contenu.Left + B;
    D.Fond.Left = D.Barre.Right;
    D.XTexte = D.Contenu.Left + B + 4;
    D.XImage = D.Contenu.Left + 4;
  }
  return D;
}

// A title is recognised by what it lacks: a click handler, a separator's role and children. Giving
// an item a handler is therefore enough to change its font and let it be highlighted.
bool EstTitreMenu(const TMenuItem* Item) { return !Item->OnClick && !Item->IsLine() && Item->Count() == 0; }

// ---------------------------------------------------------------------------------------------------

TReglagesMenu::TReglagesMenu() : FFontMenuTitre(Create<TFont>()) {
  FFontMenuTitre->SetName("Arial");
  FFontMenuTitre->SetSize(8);
  FFontMenuTitre->SetColor(clBlack);
  FFontMenuTitre->SetStyle(Styles({fsBold}));
}

TReglagesMenu::~TReglagesMenu() = default;

void TReglagesMenu::SetColor(TColor V) {
  FApparence.Color = V;
  ReglagesFondChanges();
}

void TReglagesMenu::SetEndGradientColor(TColor V) {
  FApparence.EndGradientColor = V;
  ReglagesFondChanges();
}

void TReglagesMenu::SetDegrade(bool V) {
  FApparence.Degrade = V;
  ReglagesFondChanges();
}

TApparenceMenu TReglagesMenu::ApparenceDeBase() const {
  TApparenceMenu A = FApparence;
  // The font is lent, not copied: the result must not outlive these settings.
  A.FontMenuTitre = FFontMenuTitre.get();
  return A;
}

TVMPopupMenu::TVMPopupMenu(TComponent* Owner) : TPopupMenu(Owner) {
  TPopupMenu::SetOwnerDraw(true);
  FApparence.BarWidth = 20;
  FApparence.BarColor = clBtnFace;
  FApparence.Color = 0x008000;
  FApparence.EndGradientColor = 0;
  FApparence.SeparatorColor = 0xFF0000;
  FApparence.CheckedColor = 0;
  FApparence.SelectedBorderColor = 0xFF00FF;
  FApparence.SelectedColor = 0x0000FF;
  FApparence.SelectedFontColor = 0xFFFFFF;
  FApparence.FontColor = 0;
  FBorderColor = 0x00FFFF;
}

TVMPopupMenu::~TVMPopupMenu() = default;

// The handlers capture this menu, so they must not run once it is destroyed.
void TVMPopupMenu::AccrocherDessin(TMenuItem* Item) {
  TMenuUtilitaires::AccrocherDessin(
      Item, [this](TObject* S, TCanvas& C, int32_t& L, int32_t& H) { MesurerElement(S, C, L, H); },
      [this](TObject* S, TCanvas& C, const TRect& R, bool Choisi) { DessinerElement(S, C, R, Choisi); });
}

void TVMPopupMenu::ItemInsere(TMenuItem* Item) { AccrocherDessin(Item); }

void TVMPopupMenu::Popup(int32_t X, int32_t Y) {
  // Runs before the colours are read, so the handler may still change them for this opening.
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  SetCouleurFond(Degrade() ? EndGradientColor() : Color());
  FVientDOuvrir = true;
  {
    // Resets the background colour when the block ends, even by an exception, and before
    // OnPopupClosed runs.
    const TALaSortie Fond([this] { SetCouleurFond(clNone); });
    TPopupMenu::Popup(X, Y);
  }
  if (OnPopupClosed) OnPopupClosed(this);
}

TApparenceMenu TVMPopupMenu::Apparence() const {
  TApparenceMenu A = ApparenceDeBase();
  A.Images = Images();
  A.DroiteAGauche = BiDiMode() != bdLeftToRight && SystemeBidirectionnel;
  A.Texte = OnCustomText;
  A.CouleurNonChoisi = OnCustomFontColorNonSelected;
  A.StyleNonChoisi = OnCustomStyleColorNonSelected;
  return A;
}

// The item's font goes on the canvas before the widths are taken. A caption of 100 pixels and a
// shortcut of 40 with a bar of 20 give 100 + 40 + 20 + 20 = 180.
void TVMPopupMenu::MesurerElement(TObject* Sender, TCanvas& Canevas, int32_t& Largeur, int32_t& Hauteur) {
  auto* Item = static_cast<TMenuItem*>(Sender);
  Hauteur = Item->IsLine() ? FSeparatorHeight : FMenuItemHeight;
  if (Item->MenuIndex() == 0) Hauteur += BandePremier;
  PoliceElementMenu(Item, Apparence(), *Canevas.Font());
  const std::string Raccourci = ShortCutToText(Item->ShortCut());
  Largeur =
      Canevas.TextWidth(Item->Caption()) + (Raccourci.empty() ? 0 : Canevas.TextWidth(Raccourci)) + BarWidth() + 20;
  // Hooks the children while their parent is measured; a child that already has a drawing handler
  // keeps it.
  for (int32_t I = 0; I < Item->Count(); ++I)
    if (!Item->Items(I)->OnDrawItem) AccrocherDessin(Item->Items(I));
}

void TVMPopupMenu::DessinerElement(TObject* Sender, TCanvas& Canevas, const TRect& Rect, bool Choisi) {
  auto* Item = static_cast<TMenuItem*>(Sender);
  if (TFenetreMenu* F = FenetreMenuEnDessin(); F && (FFlatMenu || FPositionnementLikeBarMenu)) AjusterFenetre(*F);
  DessinerElementDeroulant(Item, Canevas, Rect, Choisi, Apparence());
}

// Called at each item drawn, so it must settle: the border is removed only while there is one, and
// the position is corrected once per Popup, FVientDOuvrir being cleared at the first pass.
void TVMPopupMenu::AjusterFenetre(TFenetreMenu& F) {
  bool Change = false;
  if (FFlatMenu && F.Bordure()) {
    F.RetirerBordure();
    Change = true;
  }
  if (FVientDOuvrir && FPositionnementLikeBarMenu) {
    FVientDOuvrir = false;
    const TRect Moniteur = F.RectMoniteur();
    const TRect B = F.BoundsRect();
    const TPoint P = PopupPoint();
    // With the monitor's right edge at 1920, a menu 150 wide opened at 1850 would reach 2000, so
    // it moves to 1770.
    if (Alignment() == paLeft && P.X + B.Width() > Moniteur.Right) {
      F.Deplacer(Moniteur.Right - B.Width(), P.Y);
      Change = true;
    } else if (Alignment() == paRight && P.X - B.Width() < Moniteur.Left) {
      F.Deplacer(Moniteur.Left, P.Y);
      Change = true;
    }
  }
  // The region is rebuilt only after a change, from the size the window has by then.
  if (!Change) return;
  if (FFlatMenu && FRayonCourbure > 0)
    FormerFenetreMenu(F, FRayonCourbure);
  else if (FPositionnementLikeBarMenu)
    F.DefinirRegion(CreateRectRgn(0, 0, F.BoundsRect().Width(), F.BoundsRect().Height()));
}

// ---------------------------------------------------------------------------------------------------
// The drawing the system's owner-drawn menus share

void FormerFenetreMenu(TFenetreMenu& F, int32_t Rayon) {
  // The border goes first, because the region below is built from the window's size. A radius of
  // zero or less leaves the region as it is.
  if (F.Bordure()) F.RetirerBordure();
  if (Rayon <= 0) return;
  const int32_t L = F.BoundsRect().Width(), H = F.BoundsRect().Height();
  // Rounded, but for the top-left corner, which the menu hangs from.
  HRGN R = CreateRoundRectRgn(0, 0, L + 1, H + 1, 2 * Rayon, 2 * Rayon);
  // The rounding takes an ellipse's full width, hence 2 * Rayon above; a square of side Rayon then
  // covers exactly the top-left arc.
  HRGN Coin = CreateRectRgn(0, 0, Rayon, Rayon);
  CombineRgn(R, R, Coin, RGN_OR);
  DeleteObject(Coin);
  // R is handed over and not deleted here, unlike Coin, whose area was already merged into it.
  F.DefinirRegion(R);
}

// A title takes its whole font, colour included, since Dessiner sets no colour for it. With
// FontName, only the name and size change, and the canvas keeps its colour and style.
void PoliceElementMenu(const TMenuItem* Item, const TApparenceMenu& A, TFont& Police) {
  if (EstTitreMenu(Item)) {
    Police.Assign(*A.FontMenuTitre);
  } else if (A.UseSystemFont) {
    TMenuUtilitaires::PoliceSysteme(Police);
  } else {
    Police.SetName(A.FontName);
    Police.SetSize(A.FontSize);
  }
}

namespace {

// R is the item's rectangle with what it draws below it (Debord pixels for the last item); the text and
// the pictures stay in the item's own row.
void Dessiner(TMenuItem* Item, TCanvas& C, const TRect& R, int32_t Debord, bool Choisi, const TApparenceMenu& A) {
  const bool DroiteAGauche = A.DroiteAGauche;
  TCustomImageList* const Images = A.Images;
  const bool ImageListe = Images && Item->ImageIndex() >= 0 && Item->ImageIndex() < Images->Count();
  // The bar widens for large pictures: a list 24 wide gives 26 instead of 20, while one 16 wide
  // leaves 20.
  const int32_t B = std::max(A.BarWidth, ImageListe ? Images->Width() + 2 : 0);
  const bool Premier = Item->MenuIndex() == 0;
  const bool Titre = EstTitreMenu(Item);
  // Covers the band above the first item too, which D.Contenu leaves out; the backgrounds below
  // are painted over it.
  if (Premier && A.Degrade) TVMDessinerObjet::Degrade(C, R, {A.Color, A.EndGradientColor}, true);
  const TDispositionElementMenu D = DisposerElementMenu(R, B, Premier, DroiteAGauche);
  // Backgrounds fill D.Contenu down to the extra pixels; Rangee leaves them out, so the last
  // item's text stays centred in its own row.
  TRect Rangee = D.Contenu;
  Rangee.Bottom -= Debord;

  // Background: the selection, or the bar and the rest.
  if (!Item->IsLine() && Choisi && Item->Enabled() && !Titre) {
    TMenuUtilitaires::Remplir(C, D.Contenu, A.SelectedColor);
    TMenuUtilitaires::Encadrer(C, D.Contenu, A.SelectedBorderColor);
  } else {
    TMenuUtilitaires::Remplir(C, D.Barre, A.BarColor);
    if (A.Degrade)
      TVMDessinerObjet::Degrade(C, D.Fond, {A.Color, A.EndGradientColor}, true);
    else
      TMenuUtilitaires::Remplir(C, D.Fond, A.Color);
  }
  if (Item->IsLine()) {
    TMenuUtilitaires::Separateur(C, Rangee, !DroiteAGauche, B, A.SeparatorColor);
    return;
  }

  // Text.
  PoliceElementMenu(Item, A, *C.Font());
  std::string Texte = A.Texte ? A.Texte(Item) : Item->Caption();
  const int32_t Ancien = C.SetBkMode(TRANSPARENT);
  C.Brush()->SetStyle(bsClear);
  if (Titre) {
    Texte = SansEsperluettes(Texte);
    TRect T = Rangee;
    DrawText(C, Texte, T, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  } else {
    // Disabled wins over selected: such an item stays grey under the pointer.
    if (!Item->Enabled())
      C.Font()->SetColor(0x808080);
    else if (Choisi)
      C.Font()->SetColor(A.SelectedFontColor);
    else
      C.Font()->SetColor(A.CouleurNonChoisi ? A.CouleurNonChoisi(Item) : A.FontColor);
    // This hook also applies to the selected item, and when set it replaces the bold of the
    // default item.
    if (A.StyleNonChoisi)
      C.Font()->SetStyle(C.Font()->Style() | A.StyleNonChoisi(Item));
    else if (Item->Default())
      C.Font()->SetStyle(C.Font()->Style() | Styles({fsBold}));
    TRect T = Rangee;
    if (DroiteAGauche)
      T.Right = D.XTexte;
    else
      T.Left = D.XTexte;
    // No DT_NOPREFIX here, so an ampersand marks the access key.
    DrawText(C, Texte, T, (DroiteAGauche ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
    const std::string Raccourci = ShortCutToText(Item->ShortCut());
    if (!Raccourci.empty()) {
      const int32_t L = C.TextWidth(Raccourci);
      TRect S = Rangee;
      // Keeps 16 pixels free at the edge: a shortcut 40 wide in a content ending at 200 spans 144
      // to 184.
      S.Left = DroiteAGauche ? D.Contenu.Left + 16 : D.Contenu.Right - L - 16;
      S.Right = S.Left + L;
      DrawText(C, Raccourci, S, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  C.SetBkMode(Ancien);

  // Tick and picture.
  const int32_t X = D.XImage, Haut = Rangee.Top, Bas = Rangee.Bottom;
  const bool Bitmap = Item->HasBitmap();
  // The checked look depends on the picture: a filled background behind the item's own bitmap, a
  // framed 19 x 19 square behind a list image, or the shared tick when there is neither. It comes
  // first so that the picture lands on top.
  if (Item->Checked()) {
    if (Bitmap) {
      TMenuUtilitaires::Remplir(C, Rect(X - 2, Haut + 1, X + Item->Bitmap()->Width() + 2, Bas - 1), A.CheckedColor);
    } else if (ImageListe) {
      TMenuUtilitaires::Remplir(C, Rect(X - 2, Haut + 1, X + 17, Haut + 20), A.CheckedColor);
      TMenuUtilitaires::Encadrer(C, Rect(X - 2, Haut + 1, X + 17, Haut + 20), clBlack);
    } else if (GCoche && GCoche->Count() > 0) {
      GCoche->Draw(C, X, Haut + 3, 0, Item->Enabled());
    }
  }
  if (Bitmap) {
    TBitmap* Image = Item->Bitmap();
    const int32_t Y = Haut + (Bas - Haut - Image->Height()) / 2;
    if (Item->Enabled()) {
      C.Draw(X, Y, Image);
    } else {
      // A temporary list serves only to draw the bitmap in its disabled look.
      TImageList Grise(Image->Width(), Image->Height());
      Grise.AddMasked(Image, Image->TransparentColor());
      Grise.Draw(C, X, Y, 0, false);
    }
  } else if (ImageListe) {
    Images->Draw(C, X, Haut + 3, Item->ImageIndex(), Item->Enabled());
  }
}

}  // namespace

void DessinerElementDeroulant(TMenuItem* Item, TCanvas& Canevas, const TRect& Rect, bool Choisi,
                              const TApparenceMenu& A) {
  const TMenuItem* Parent = Item->Parent();
  TRect R = Rect;
  // An item without a parent gets no extra room.
  const int32_t Debord = Parent && Item->MenuIndex() == TMenuUtilitaires::DernierVisible(Parent) ? DebordDernier : 0;
  R.Bottom += Debord;
  if (!A.Degrade) {
    Dessiner(Item, Canevas, R, Debord, Choisi, A);
    return;
  }
  // Drawn aside, then copied in one go.
  TPtr<TBitmap> Tampon(Create<TBitmap>());
  Tampon->SetSize(R.Width(), R.Height());
  TCanvas& C = *Tampon->Canvas();
  // The buffer starts with the target's font, because PoliceElementMenu may set only part of it.
  C.Font()->Assign(*Canevas.Font());
  // Same size as R but with its origin at 0, 0; the copy below puts it back in place.
  Dessiner(Item, C, Bounds(0, 0, R.Width(), R.Height()), Debord, Choisi, A);
  Canevas.Draw(R.Left, R.Top, Tampon.get());
}

}  // namespace kz
