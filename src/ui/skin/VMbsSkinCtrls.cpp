/*
 * Paints and drives the skinned controls: above all a push button that can be plain, grouped or
 * the form's default, then a gauge, panels, a slider and a scroll bar. Mouse, key and focus events
 * change a few button flags (FDown, FSurvole, FPresse), Aspect() reduces them to one look, and
 * Paint() composes that look off screen. Free functions hold the geometry: widths, positions and
 * regions. Buttons also act on their siblings: one going down can raise the others of its press
 * group, and one changing width makes its alignment group line up again.
 */
#include "ui/skin/VMbsSkinCtrls.h"

#include <algorithm>

#include "platform/gui/ActnList.h"
#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "ui/skin/VMUtilitairesAffichage.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMbsSkinButton)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinGauge)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinPanel)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinPanelEdit)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinSlider)
KZ_IMPLEMENTER_CLASSE(TVMbsSkinScrollBar)

// ---------------------------------------------------------------------------------------------------
// Geometry

int32_t LargeurBoutonCharte(size_t NombreCaracteres, int32_t LargeurTexte) {
  // Ten characters 52 pixels wide give 82; at 40 pixels the sum is 70 and the minimum of 75
  // applies. From 26 characters on, the padding is 60.
  return std::max<int32_t>(75, (NombreCaracteres < 26 ? 30 : 60) + LargeurTexte);
}

// A margin of 0 or more pins the pair to the layout's edge; a negative one centres glyph, spacing
// and text as one block. In a 75 by 26 rectangle with a 16 by 16 glyph on the left, a 30 by 13
// text and spacing 4, Cx is 37 and Hw is 25, so the glyph starts at 12 and the text at 32. With
// margin 3 they start at 3 and 23.
TPlacementBouton PlacerGlypheEtTexte(const TRect& R, TButtonLayout Layout, int32_t Margin, int32_t Spacing,
                                     TSize Glyphe, TSize Texte) {
  const int32_t Cx = (R.Left + R.Right) / 2, Cy = (R.Top + R.Bottom) / 2;
  const int32_t Gw = Glyphe.cx, Gh = Glyphe.cy, Tw = Texte.cx, Th = Texte.cy, S = Spacing, M = Margin;
  const int32_t Hw = (Gw + Tw + S) / 2, Hh = (Th + Gh + S) / 2;
  TPlacementBouton P;
  // Centred on the other axis.
  P.Glyphe = {Cx - Gw / 2, Cy - Gh / 2};
  P.Texte = {Cx - Tw / 2, Cy - Th / 2};
  switch (Layout) {
    case blGlyphLeft:
      P.Glyphe.X = M >= 0 ? R.Left + M : Cx - Hw;
      P.Texte.X = M >= 0 ? R.Left + M + Gw + S : Cx + Hw - Tw;
      break;
    case blGlyphRight:
      if (M >= 0) {
        P.Glyphe.X = R.Right - Gw - M;
        P.Texte.X = P.Glyphe.X - S - Tw;
      } else {
        P.Texte.X = Cx - Hw;
        P.Glyphe.X = Cx + Hw - Gw;
      }
      break;
    case blGlyphTop:
      P.Glyphe.Y = M >= 0 ? R.Top + M : Cy - Hh;
      P.Texte.Y = M >= 0 ? P.Glyphe.Y + Gh + S : Cy + Hh - Th;
      break;
    case blGlyphBottom:
      if (M >= 0) {
        P.Glyphe.Y = R.Bottom - Gh - M;
        P.Texte.Y = P.Glyphe.Y - S - Th;
      } else {
        P.Texte.Y = Cy - Hh;
        P.Glyphe.Y = Cy + Hh - Gh;
      }
      break;
  }
  return P;
}

// The number counts from 1 within the strip. Pressed is tested before hovered and disabled, and a
// strip too short for a state falls through: with two glyphs, a disabled button takes 2 and a
// hovered one takes 1.
int32_t NumeroGlyphe(int32_t NumGlyphs, bool Enfonce, bool Survole, bool Actif) {
  if (Enfonce && NumGlyphs > 2) return 3;
  if (Survole && !Enfonce && NumGlyphs > 3) return 4;
  if (!Actif && NumGlyphs >= 2) return 2;
  return 1;
}

// Returns the new left edges of buttons given in left-to-right order; an index out of range or a
// lone button changes nothing. Left-aligned, with lefts 0, 80, 160, widths 75, 100, 75 and Change
// 1, the result is 0, 75, 175. Right-aligned, the last button is the anchor and the result is -15,
// 60, 160.
std::vector<int32_t> RangerGroupeAlignement(const std::vector<TRect>& Boutons, size_t Change, bool ADroite) {
  std::vector<int32_t> Gauches;
  for (const TRect& R : Boutons) Gauches.push_back(R.Left);
  const size_t N = Boutons.size();
  if (N < 2 || Change >= N) return Gauches;
  if (ADroite) {
    // Runs from right to left because each position is taken from the neighbour on the right,
    // which must already be final.
    for (size_t I = N - 1; I-- > 0;)
      if (I <= Change) Gauches[I] = Gauches[I + 1] - Boutons[I].Width();
  } else {
    for (size_t I = 1; I < N; ++I)
      if (I >= Change) Gauches[I] = Gauches[I - 1] + Boutons[I - 1].Width();
  }
  return Gauches;
}

// Forme 0 gives rounded corners, 1 gives stepped corners and any other value a plain rectangle.
// The caller owns the returned handle.
HRGN RegionSkin(int32_t Largeur, int32_t Hauteur, int32_t Forme) {
  const int32_t W = Largeur, H = Hauteur;
  // The extra pixel is needed because CreateRoundRectRgn leaves out the right and bottom edges.
  if (Forme == 0) return CreateRoundRectRgn(0, 0, W + 1, H + 1, 5, 5);
  HRGN Region = CreateRectRgn(0, 0, W, H);
  if (Forme != 1) return Region;
  // The steps are not symmetrical: the left corners lose 2 then 1 pixels over two rows, the right
  // ones 3, 2 and 1 over three rows.
  const TRect Coins[] = {Rect(0, 0, 2, 1),
                         Rect(0, 1, 1, 2),  // top left
                         Rect(0, H - 2, 1, H - 1),
                         Rect(0, H - 1, 2, H),  // bottom left
                         Rect(W - 3, 0, W, 1),
                         Rect(W - 2, 0, W, 2),
                         Rect(W - 1, 0, W, 3),  // top right
                         Rect(W - 1, H - 3, W, H - 2),
                         Rect(W - 2, H - 2, W, H - 1),
                         Rect(W - 3, H - 1, W, H)};  // bottom right
  for (const TRect& C : Coins) {
    HRGN Coin = CreateRectRgn(C.Left, C.Top, C.Right, C.Bottom);
    CombineRgn(Region, Region, Coin, RGN_DIFF);
    // CombineRgn has written its result into Region, so the corner's handle can go at once;
    // keeping it would leak a GDI object per corner.
    DeleteObject(Coin);
  }
  return Region;
}

HRGN RegionSkin(const TControl* Controle, int32_t Forme) {
  return RegionSkin(Controle->Width(), Controle->Height(), Forme);
}

// ---------------------------------------------------------------------------------------------------
// The skinned button

namespace {

// The looks' rectangles in the element, by Aspect().
const char* const NomsAspects[] = {"Normal", "Survol", "Enfonce", "Inactif"};

// The look of the own drawing without skin.
constexpr TColor CadreMarine = 0x800000;
constexpr TColor FondEnfonce = 0xB59385;
constexpr TColor FondSurvol = 0xD2BDB6;

}  // namespace

TVMbsSkinButton::TVMbsSkinButton(TComponent* Owner)
    : TEnveloppeSkin<TControleSkin>(Owner, false), FGlyphe(Create<TBitmap>()) {
  // Clicks are the button's own (mouse, keys); the layer's click on release is not wanted.
  SetControlStyle(csCaptureMouse | csSetCaption | csOpaque);
  SetNomElement("button");
  SetTabStop(true);
  SetParentFont(false);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  Font()->SetStyle({});
  Font()->SetColor(clBlack);
  TVMbsSkinButton::SetBounds(Left(), Top(), 75, 26);
  VMSkinInformations()->SetSurChangementSkin([this](TVMbsSkinData*) { Invalidate(); });
}

TVMbsSkinButton::~TVMbsSkinButton() = default;

void TVMbsSkinButton::SetUseSkinSize(bool V) {
  FUseSkinSize = V;
  Invalidate();
}

void TVMbsSkinButton::SetDown(bool V) {
  if (V == FDown) return;
  FDown = V;
  Invalidate();
  // Only a grouped button going down, with FAllowAllUp off, raises its siblings. The nested
  // SetDown(false) calls stop at this same test, so the loop does not recurse further.
  if (!FDown || FGroupIndex == 0 || FAllowAllUp || !Parent()) return;
  for (int32_t I = 0; I < Parent()->ControlCount(); ++I) {
    auto* B = dynamic_cast<TVMbsSkinButton*>(Parent()->Controls(I));
    if (B && B != this && B->FGroupIndex == FGroupIndex && B->FDown) B->SetDown(false);
  }
}

void TVMbsSkinButton::SetGroupIndex(int32_t V) {
  FGroupIndex = V;
  // A grouped button gives up focus and its tab stop. Going back to group 0 does not restore them;
  // SetCanFocused(true) does.
  if (V != 0) SetCanFocused(false);
  Invalidate();
}

void TVMbsSkinButton::SetCanFocused(bool V) {
  FCanFocused = V;
  SetTabStop(V);
}

// No glyph is represented by a 0 by 0 bitmap, not by a null pointer: the drawing code reads
// FGlyphe without testing it.
void TVMbsSkinButton::SetGlyph(const TBitmap* Image) {
  FGlypheAction.GlyphePropre();
  if (Image)
    FGlyphe->Assign(Image);
  else
    FGlyphe->SetSize(0, 0);
  Invalidate();
}

void TVMbsSkinButton::SetNumGlyphs(int32_t V) {
  // The lower bound matters most: DessinerContenu divides the strip's width by this count.
  FNumGlyphs = std::clamp(V, 1, 4);
  Invalidate();
}

void TVMbsSkinButton::SetMargin(int32_t V) {
  // -1 asks for a centred block in PlacerGlypheEtTexte; anything lower is ignored.
  if (V < -1) return;
  FMargin = V;
  Invalidate();
}

void TVMbsSkinButton::SetSpacing(int32_t V) {
  FSpacing = V;
  Invalidate();
}

void TVMbsSkinButton::SetLayout(TButtonLayout V) {
  FLayout = V;
  Invalidate();
}

void TVMbsSkinButton::SetDefault(bool V) {
  FDefault = V;
  // FDefault is the lasting choice, FDefautActif says whether the button answers Enter now.
  // CMFocusChanged works the second out again from the first.
  FDefautActif = V;
  // Which button answers Enter depends on the focus: the form tells them all again.
  if (FCanFocused)
    if (TCustomForm* F = GetParentForm(this)) F->CMFocusChanged(F->ActiveControl());
  Invalidate();
}

void TVMbsSkinButton::SetCharteGraphique(bool V) {
  FCharteGraphique = V;
  AppliquerCharte();
}

std::vector<TVMbsSkinButton*> TVMbsSkinButton::GroupeAlignementTrie() const {
  std::vector<TVMbsSkinButton*> Groupe;
  // Index -1 means no alignment group. Members are buttons of the same parent, sorted by left edge
  // as RangerGroupeAlignement expects; buttons with equal edges keep their child order.
  if (!Parent() || FGroupeAlignementIndex == -1) return Groupe;
  for (int32_t I = 0; I < Parent()->ControlCount(); ++I) {
    auto* B = dynamic_cast<TVMbsSkinButton*>(Parent()->Controls(I));
    if (B && B->FGroupeAlignementIndex == FGroupeAlignementIndex) Groupe.push_back(B);
  }
  std::stable_sort(Groupe.begin(), Groupe.end(),
                   [](const TVMbsSkinButton* A, const TVMbsSkinButton* B) { return A->Left() < B->Left(); });
  return Groupe;
}

void TVMbsSkinButton::SetGroupeAlignement(TAlignment V) {
  // Set here first, because the group list is empty without a parent or with index -1.
  FGroupeAlignement = V;
  for (TVMbsSkinButton* B : GroupeAlignementTrie()) B->FGroupeAlignement = V;
}

void TVMbsSkinButton::SetGroupeAlignementIndex(int32_t V) {
  FGroupeAlignementIndex = V;
  if (V != -1) RangerGroupe();
}

void TVMbsSkinButton::RangerGroupe() {
  if (FRangement) return;
  const std::vector<TVMbsSkinButton*> Groupe = GroupeAlignementTrie();
  const auto Ici = std::find(Groupe.begin(), Groupe.end(), this);
  if (Ici == Groupe.end()) return;
  std::vector<TRect> Limites;
  for (const TVMbsSkinButton* B : Groupe) Limites.push_back(B->BoundsRect());
  const std::vector<int32_t> Gauches =
      RangerGroupeAlignement(Limites, static_cast<size_t>(Ici - Groupe.begin()), FGroupeAlignement == taRightJustify);
  for (size_t I = 0; I < Groupe.size(); ++I) {
    TVMbsSkinButton* B = Groupe[I];
    const bool Garde = B->FRangement;
    // While a button is being moved its flag makes any RangerGroupe call on it return at once, so
    // moving one does not start another arrangement. The previous value is put back for the button
    // that may already be inside one.
    B->FRangement = true;
    B->SetLeft(Gauches[I]);
    B->FRangement = Garde;
  }
}

void TVMbsSkinButton::AppliquerCharte() {
  if (!FCharteGraphique) return;
  const int32_t Largeur = LargeurBoutonCharte(Caption().size(), TVMRetaillageObjet::LargeurTexte(*Font(), Caption()));
  // An unchanged width ends here, so the neighbours are not arranged again for nothing.
  if (Largeur == Width()) return;
  // A right-aligned button keeps its right edge, a left-aligned one its left edge.
  const int32_t Gauche = FGroupeAlignement == taRightJustify ? Left() + Width() - Largeur : Left();
  // A right-aligned button at 100, 75 wide and growing to 90, moves to 85 and still ends at 175.
  SetBounds(Gauche, Top(), Largeur, Height());
  RangerGroupe();
}

void TVMbsSkinButton::TextChanged() {
  AppliquerCharte();
  Invalidate();
}

void TVMbsSkinButton::FontChanged() {
  AppliquerCharte();
  Invalidate();
}

void TVMbsSkinButton::EnabledChanged() {
  // Otherwise a button disabled under the mouse could come back with the hover look when enabled
  // again.
  if (!Enabled()) FSurvole = false;
  Invalidate();
}

void TVMbsSkinButton::ChangementSkin() {
  // An element of fixed size imposes it.
  if (const TElementSkin* E = Element(); E && E->ModeTaille == mtsTailleFixe && E->ARectangle("Normal")) {
    const TRect R = E->Rectangle("Normal");
    SetBounds(Left(), Top(), R.Width(), R.Height());
  }
  inherited::ChangementSkin();
}

// Being down and looking down differ for a plain button. It looks pressed while hovered, or when
// focused without a mouse press, as with the space bar. Once a mouse press loses the hover it
// looks raised, although FDown stays set until the release.
bool TVMbsSkinButton::AspectEnfonce() const {
  return FDown && (FGroupIndex != 0 || FSurvole || (Focused() && !FPresse));
}

// The result indexes NomsAspects, so the two must keep the same order. Disabled wins over pressed,
// and pressed over hovered.
int32_t TVMbsSkinButton::Aspect() const {
  if (!Enabled()) return 3;
  if (AspectEnfonce()) return 2;
  return FSurvole ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// Painting

void TVMbsSkinButton::DessinerContenu(TCanvas& C, const TRect& Contenu, bool Enfonce, const TFont& Police,
                                      TColor CouleurTexte, TRect* Occupe) {
  const int32_t Numero = NumeroGlyphe(FNumGlyphs, Enfonce, Aspect() == 1, Enabled());
  // The glyph bitmap is a horizontal strip of FNumGlyphs equal parts; an empty one gives a zero
  // size, which skips the drawing below.
  const TSize Glyphe = FGlyphe->Empty() ? TSize{} : TSize{FGlyphe->Width() / FNumGlyphs, FGlyphe->Height()};
  C.Font()->Assign(Police);
  C.Font()->SetColor(CouleurTexte);
  const TSize Texte = Caption().empty() ? TSize{} : C.TextExtent(Caption());
  TPlacementBouton P = PlacerGlypheEtTexte(Contenu, FLayout, FMargin, FSpacing, Glyphe, Texte);
  if (Enfonce) {
    P.Glyphe = {P.Glyphe.X + 1, P.Glyphe.Y + 1};
    P.Texte = {P.Texte.X + 1, P.Texte.Y + 1};
  }
  TRect Boite{};
  // Grows the box around what is drawn. Empty rectangles are left out, and the first real one
  // replaces the initial box, which would otherwise pull the union to the origin.
  auto Ajouter = [&Boite](const TRect& R) {
    if (R.Vide()) return;
    Boite = Boite.Vide() ? R
                         : Rect(std::min(Boite.Left, R.Left), std::min(Boite.Top, R.Top),
                                std::max(Boite.Right, R.Right), std::max(Boite.Bottom, R.Bottom));
  };
  if (!Caption().empty()) {
    // One pixel more on each side gives the letters room; as the text is centred in it, it still
    // starts at P.Texte.X.
    TRect R = Bounds(P.Texte.X - 1, P.Texte.Y, Texte.cx + 2, Texte.cy);
    Ajouter(R);
    const int32_t Mode = C.SetBkMode(TRANSPARENT);
    DrawText(C, Caption(), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    C.SetBkMode(Mode);
  }
  if (Glyphe.cx > 0 && Glyphe.cy > 0) {
    // The glyph's part, its bottom-left pixel transparent.
    TPtr<TBitmap> Partie(Create<TBitmap>());
    Partie->SetSize(Glyphe.cx, Glyphe.cy);
    // In a strip 64 pixels wide with four glyphs, number 3 starts at column 32.
    const int32_t X0 = (Numero - 1) * Glyphe.cx;
    for (int32_t Y = 0; Y < Glyphe.cy; ++Y) std::copy_n(FGlyphe->ScanLine(Y) + X0, Glyphe.cx, Partie->ScanLine(Y));
    Partie->Changed();
    Partie->SetTransparent(true);
    C.Draw(P.Glyphe.X, P.Glyphe.Y, Partie.get());
    Ajouter(Bounds(P.Glyphe.X, P.Glyphe.Y, Glyphe.cx, Glyphe.cy));
  }
  if (Occupe) *Occupe = Boite;
}

void TVMbsSkinButton::DessinerImageParDefaut(TCanvas& C) {
  const bool Enfonce = AspectEnfonce();
  TRect R = ClientRect();
  C.Brush()->SetColor(Enfonce || FSurvole || Focused() ? CadreMarine : clBtnShadow);
  C.FrameRect(R);
  InflateRect(R, -1, -1);
  C.Brush()->SetColor(Enfonce ? FondEnfonce : FSurvole || Focused() ? FondSurvol : clBtnFace);
  C.FillRect(R);
  // No box is asked for: here the focus shows in the frame and fill colours, not in a dotted
  // rectangle.
  DessinerContenu(C, R, Enfonce, *Font(), Enabled() ? Font()->Color() : clBtnShadow, nullptr);
}

void TVMbsSkinButton::Paint() {
  inherited::Paint();
  TCanvas& C = *Canvas();
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  // Without an element, its picture or a "Normal" rectangle there is nothing to copy from, so the
  // button draws itself.
  if (!E || !Image || !E->ARectangle("Normal")) {
    DessinerImageParDefaut(C);
    return;
  }
  const int32_t L = Width(), H = Height();
  int32_t A = Aspect();
  // Without a disabled picture, the normal one carries the disabled text.
  if (A == 3 && !E->ARectangle("Inactif")) A = 0;
  const TRect Source = E->Rectangle(NomsAspects[A]);
  // The parent's background first, then the look laid over it through its magenta.
  TPtr<TBitmap> Tampon(Create<TBitmap>());
  Tampon->SetSize(L, H);
  PeindreParentSous(this, *Tampon->Canvas(), false);
  // From here on this bitmap hides the method Aspect(), so the look has to be read from A. Pixels
  // still fuchsia at the end let the parent's background through.
  TPtr<TBitmap> Aspect(Create<TBitmap>());
  Aspect->SetSize(L, H);
  Aspect->Canvas()->Brush()->SetColor(clFuchsia);
  Aspect->Canvas()->FillRect(Rect(0, 0, L, H));
  const bool TailleFixe = E->ModeTaille == mtsTailleFixe;
  DessinerPartieSkin(*Aspect, Rect(0, 0, L, H), *Image, Source, *E);
  // The content rectangle grows with the button.
  TRect Contenu =
      E->ARectangle("Client") ? E->Rectangle("Client") : Rect(4, 4, Source.Width() - 4, Source.Height() - 4);
  if (!TailleFixe) {
    // A 40 by 20 source without a "Client" rectangle gives (4,4,36,16); on a 75 by 26 button it
    // becomes (4,4,71,22), keeping the same borders.
    Contenu.Right += L - Source.Width();
    Contenu.Bottom += H - Source.Height();
  }
  TFont Police;
  Police.Assign(*Font());
  // The skin's font needs three agreements: the element carries one, the skin data allows it and
  // this control accepts it. Otherwise the button's own font stays.
  if (E->AvecPolice && SkinData()->UtiliserPolicesSkin() && VMSkinInformations()->GetUseSkinFont()) {
    Police.SetName(E->Police.Nom);
    Police.SetHeight(E->Police.Hauteur);
    Police.SetStyle(E->Police.Style);
  }
  TColor Couleur = static_cast<TColor>(E->Couleur("Texte", clBlack));
  if (!Enabled()) {
    // The colour set exists only in TVMbsSkinData; with another skin data class the disabled text
    // takes the system's shadow colour.
    auto* S = dynamic_cast<TVMbsSkinData*>(SkinData());
    Couleur = S ? S->SkinJeuxCouleurs().Couleur4 : clBtnShadow;
  } else if (A == 2 || A == 1) {
    Couleur = static_cast<TColor>(E->Couleur(A == 2 ? "TexteEnfonce" : "TexteSurvol", Couleur));
    // Bold is set before DessinerContenu measures the caption, so the wider text is still placed
    // correctly.
    Police.SetStyle(static_cast<TFontStyles>(Police.Style() | Styles({fsBold})));
  }
  TRect Occupe;
  DessinerContenu(*Aspect->Canvas(), Contenu, A == 2, Police, Couleur, &Occupe);
  Aspect->SetTransparentMode(tmFixed);
  Aspect->SetTransparentColor(clFuchsia);
  Aspect->SetTransparent(true);
  Tampon->Canvas()->Draw(0, 0, Aspect.get());
  if (Focused() && FCanFocused && !Occupe.Vide()) {
    // The focus frame follows the caption and glyph box, not the button's edge, with a margin that
    // depends on the look; it is then clipped to the button.
    const int32_t Marge = A == 2 ? 5 : A == 1 ? 3 : 1;
    InflateRect(Occupe, Marge, Marge);
    TRect Cadre = IntersectRect(Occupe, Rect(0, 0, L, H));
    Tampon->Canvas()->Pen()->SetColor(clWhite);
    Tampon->Canvas()->DrawFocusRect(Cadre);
  }
  // Background, look and focus frame reach the screen in one copy, which avoids flicker.
  C.Draw(0, 0, Tampon.get());
}

// ---------------------------------------------------------------------------------------------------
// Mouse, keys, focus

bool TVMbsSkinButton::PrendreFocus() {
  if (Focused()) return true;
  if (FFocusEnCours || !CanFocus()) return false;
  // SetFocus can run other controls' handlers; the flag refuses a nested request until it returns.
  // The result is read from Focused() because the focus may not have arrived.
  FFocusEnCours = true;
  SetFocus();
  FFocusEnCours = false;
  return Focused();
}

void TVMbsSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    // An unfocused focusable button first takes the focus; when it cannot, the press is dropped.
    if (FCanFocused && FFocusAuClic && !PrendreFocus()) return;
    FPresse = true;
    if (!FDown) {
      FSurvole = true;
      SetDown(true);
      // A grouped button clicks on the press itself. FEnfonceAuClic stays false so that the
      // release of this same press does not raise it; only a press that finds it already down sets
      // the flag. A plain button waits for MouseUp to click.
      FEnfonceAuClic = false;
      if (FGroupIndex != 0) Click();
    } else if (FGroupIndex != 0) {
      FEnfonceAuClic = true;
    }
  }
  TControleSkin::MouseDown(Button, Shift, X, Y);
}

void TVMbsSkinButton::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The platform reports the second press of a quick pair as a double click; handled as a press,
  // it still gives its own click.
  MouseDown(Button, Shift | ssDouble, X, Y);
}

void TVMbsSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A release counts only after a press on this button that was not cancelled by DoExit.
  if (Button == mbLeft && FPresse) {
    FPresse = false;
    const bool Dedans = PtInRect(ClientRect(), Point(X, Y));
    if (FGroupIndex == 0) {
      // Raised before the click, so the click handler finds the button up. Releasing outside
      // raises it without a click.
      SetDown(false);
      if (Dedans) Click();
    } else if (FDown && FAllowAllUp && FEnfonceAuClic && Dedans) {
      SetDown(false);
      Click();
    }
    Invalidate();
  }
  TControleSkin::MouseUp(Button, Shift, X, Y);
}

void TVMbsSkinButton::MouseEnter() {
  if (FDown && FGroupIndex != 0) return;
  FSurvole = Enabled();
  Invalidate();
}

void TVMbsSkinButton::MouseLeave() {
  if (FDown && FGroupIndex != 0) return;
  FSurvole = false;
  Invalidate();
}

void TVMbsSkinButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The inherited handler runs first and receives Key by reference, so a handler that clears it
  // stops the button's own response.
  TControleSkin::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  // Space only presses; the click comes in KeyUp. Repeated key messages do nothing more, as
  // SetDown ignores an unchanged value. Enter clicks at once.
  if (Key == VK_SPACE) SetDown(true);
  if (Key == VK_RETURN) Click();
}

void TVMbsSkinButton::KeyUp(uint16_t& Key, TShiftState Shift) {
  TControleSkin::KeyUp(Key, Shift);
  // FDown must be set: a space released here after DoExit raised the button, or pressed elsewhere,
  // gives no click.
  if (!FCanFocused || Key != VK_SPACE || !FDown) return;
  SetDown(false);
  Click();
}

bool TVMbsSkinButton::DialogKey(uint16_t Key, TShiftState Shift) {
  // Only a button that is there to be seen and used (visible and enabled up to its form).
  if (!CanFocus()) return false;
  // Enter depends on the current default state, Escape on FCancel and on no Shift, Ctrl or Alt
  // being held. Returning true tells the caller that the key is used up.
  if (Key == VK_RETURN && FDefautActif) {
    Click();
    return true;
  }
  if (Key == VK_ESCAPE && FCancel && FCanFocused && !(Shift & (ssShift | ssCtrl | ssAlt))) {
    Click();
    return true;
  }
  return false;
}

bool TVMbsSkinButton::DialogChar(char Caractere, TShiftState) {
  if (!IsAccel(Caractere, Caption()) || !CanFocus()) return false;
  // The focus moves before the click, so the control being left has its exit handled first.
  SetFocus();
  Click();
  return true;
}

void TVMbsSkinButton::CMFocusChanged(TWinControl* Focalise) {
  const bool Avant = FDefautActif;
  // The focused button answers Enter itself. If another skinned button has the focus this one
  // gives way, and with any other control, such as an edit, the FDefault button answers again.
  if (Focalise == this)
    FDefautActif = true;
  else
    FDefautActif = dynamic_cast<TVMbsSkinButton*>(Focalise) ? false : FDefault;
  if (Avant != FDefautActif) Invalidate();
}

void TVMbsSkinButton::DoExit() {
  // Losing the focus cancels a plain button's press without a click, while a grouped one keeps its
  // state. Clearing FPresse makes the later mouse release do nothing.
  if (FGroupIndex == 0) SetDown(false);
  FPresse = false;
  Invalidate();
  TControleSkin::DoExit();
}

void TVMbsSkinButton::Click() {
  // The modal result is set before the inherited click, so a click handler can still change it.
  // Buttons that take no focus, grouped ones included, leave it alone.
  if (FCanFocused)
    if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
  TControleSkin::Click();
}

void TVMbsSkinButton::ActionChange(TAction* Sender) {
  TControleSkin::ActionChange(Sender);
  TPtr<TBitmap> Image(Create<TBitmap>());
  // The tracker decides whether the action's picture replaces the glyph, removes it or leaves it;
  // in the last case nothing has changed and no repaint is asked for.
  switch (FGlypheAction.Suivre(*Sender, FGlyphe->Empty(), *Image)) {
    case TGlypheAction::Garder:
      return;
    case TGlypheAction::Prendre:
      FGlyphe->Assign(Image.get());
      break;
    case TGlypheAction::Retirer:
      FGlyphe->SetSize(0, 0);
      break;
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Gauge, panels, slider

TVMbsSkinGauge::TVMbsSkinGauge(TComponent* Owner) : TEnveloppeSkin<TJaugeSkin>(Owner, true) { SetHeight(17); }

TVMbsSkinGauge::~TVMbsSkinGauge() = default;

void TVMbsSkinGauge::ChangementSkin() {
  // A private copy of the skin picture; the bar's colour in the skin is its dominant colour.
  FImage.reset();
  const TElementSkin* E = Element();
  auto* S = dynamic_cast<TVMbsSkinData*>(SkinData());
  // Without a picture or a "Barre" rectangle FImage stays empty, and SetVMCouleur then only
  // records the colour for the next skin.
  if (TBitmap* Image = E && S ? S->ImageElement(E->Image) : nullptr; Image && E->ARectangle("Barre")) {
    FImage.reset(Create<TBitmap>());
    // Recolouring works on this copy, so other controls using the skin's picture keep its colours.
    FImage->Assign(Image);
    const TRect B = E->Rectangle("Barre");
    TPtr<TBitmap> Barre(Create<TBitmap>());
    Barre->SetSize(B.Width(), B.Height());
    DessinerPartieSkin(*Barre, Rect(0, 0, B.Width(), B.Height()), *FImage, B, *E);
    // Measured on the bar drawn alone, so that the rest of the picture does not weigh in the
    // result.
    FCouleurSkin = TUtilitairesCouleur::CouleurDominante(*Barre);
    if (FVMCouleur != FCouleurSkin) S->ChangerCouleur(FImage.get(), FCouleurSkin, FVMCouleur, false);
  }
  inherited::ChangementSkin();
}

void TVMbsSkinGauge::SetVMCouleur(TColor Valeur) {
  if (Valeur == FVMCouleur) return;
  if (auto* S = dynamic_cast<TVMbsSkinData*>(SkinData()); S && FImage)
    S->ChangerCouleur(FImage.get(), FVMCouleur, Valeur, false);
  // Updated only after the recolouring, which needs the old value as the colour to replace in
  // FImage.
  FVMCouleur = Valeur;
  Invalidate();
}

TVMbsSkinPanel::TVMbsSkinPanel(TComponent* Owner) : TEnveloppeSkin<TPanneauSkin>(Owner, true) { SetHeight(17); }

TVMbsSkinPanelEdit::TVMbsSkinPanelEdit(TComponent* Owner) : TVMbsSkinPanel(Owner) {
  SetParentFont(false);
  Font()->SetName("Arial");
  Font()->SetSize(8);
  Font()->SetStyle(Styles({fsBold}));
  Font()->SetColor(clBlack);
}

// Modes other than 0 and 1 keep the whole client area. For 100 by 17 pixels, mode 0 gives
// (2,2,100,17) and mode 1 gives (2,1,99,17).
void TVMbsSkinPanelEdit::RectangleSaisie(int32_t Mode, TRect& R) const {
  R = ClientRect();
  if (Mode == 0) {
    R.Left += 2;
    R.Top += 2;
  } else if (Mode == 1) {
    R.Left += 2;
    R.Right -= 1;
    R.Top += 1;
  }
}

TVMbsSkinSlider::TVMbsSkinSlider(TComponent* Owner) : TEnveloppeSkin<TGlissiereSkin>(Owner, false) {
  SetHeight(17);
  VMSkinInformations()->SetSurChangementSkin([this](TVMbsSkinData* S) {
    SetIndexElement(-1);
    // With a null S the last colour stays in place.
    if (S) SetColor(S->SkinJeuxCouleurs().Couleur1);
    Invalidate();
  });
}

TVMbsSkinScrollBar::TVMbsSkinScrollBar(TComponent* Owner) : TEnveloppeSkin<TAscenseurSkin>(Owner, true) {}

TRect TVMbsSkinScrollBar::ZonePisteInactive() {
  const TElementSkin* E = Element();
  if (!E) return {};
  // A skin without a picture for the disabled track falls back to the normal one.
  return E->Rectangle(E->ARectangle("PisteInactive") ? "PisteInactive" : "Piste");
}

void TVMbsSkinScrollBar::DessinerPiste(TBitmap& Calque, TBitmap& Image, const TElementSkin& E, const TRect& Zone) {
  if (Enabled()) {
    inherited::DessinerPiste(Calque, Image, E, Zone);
    return;
  }
  // A disabled bar fills the same zone, taking its pixels from the rectangle chosen by
  // ZonePisteInactive.
  DessinerPartieSkin(Calque, Zone, Image, ZonePisteInactive(), E);
}

}  // namespace kz
