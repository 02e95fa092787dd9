/*
 * Draws the skinned controls and turns mouse and key input into values. When the skin has the
 * element, its picture and the parts needed, painting composes those parts on a magenta layer and
 * lays it on the control; otherwise plain system colours are used. Gauge, slider and scroll bar
 * share one range, and their value changes pass through SetValue, which clamps, repaints and
 * reports. The slider stores its thumb width, which must be refreshed before positions are
 * converted. The scroll bar paints, finds the part under the mouse and drags from a single
 * geometry function, so the three agree.
 */
#include "platform/gui/ControlesSkin.h"

#include <algorithm>

#include "platform/gui/DrawText.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TControleSkinPlage)
KZ_IMPLEMENTER_CLASSE(TJaugeSkin)
KZ_IMPLEMENTER_CLASSE(TPanneauSkin)
KZ_IMPLEMENTER_CLASSE(TGlissiereSkin)
KZ_IMPLEMENTER_CLASSE(TSaisieSkin)
KZ_IMPLEMENTER_CLASSE(TAscenseurSkin)

namespace {

// The element's part Slot brought to Zone of a layer the control's size (laid on the control through
// its magenta afterwards). Answers false when the element lacks the part or the picture.
bool PoserPartie(TBitmap& Calque, TBitmap* Image, const TElementSkin& E, const char* Slot, const TRect& Zone) {
  if (!Image || !E.ARectangle(Slot)) return false;
  DessinerPartieSkin(Calque, Zone, *Image, E.Rectangle(Slot), E);
  return true;
}

// A bitmap of the control's size, magenta, transparent through magenta.
// A disabled control's look: every painted pixel of the layer turns to a washed-out grey (its grey
// level halved towards white), what shows through stays.
void Griser(TBitmap& Dessus) {
  constexpr uint32_t Transparent = 0xFF00FF;  // clFuchsia as a pixel
  for (uint32_t& P : Dessus.Pixels()) {
    // Magenta pixels must keep their exact colour, or the empty areas of the layer would turn into
    // opaque grey.
    if ((P & 0xFFFFFF) == Transparent) continue;
    const uint32_t R = (P >> 16) & 0xFF, V = (P >> 8) & 0xFF, B = P & 0xFF;
    // The weights add up to 32, so dividing by 64 halves the grey level and 128 lifts it into
    // 128..255. Pure red gives 128 + 255 * 11 / 64 = 171, and white stays 255. Equal channels can
    // never make magenta, so no greyed pixel becomes transparent.
    const uint32_t Gris = 128 + (R * 11 + V * 16 + B * 5) / 64;
    P = (P & 0xFF000000u) | (Gris << 16) | (Gris << 8) | Gris;
  }
  Dessus.Changed();
}

// Makes a new layer for one painting. It is filled with magenta before any part is placed, so
// whatever the parts leave uncovered lets the background through.
TPtr<TBitmap> Calque(int32_t L, int32_t H) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(L, H);
  B->Canvas()->Brush()->SetColor(clFuchsia);
  B->Canvas()->FillRect(Rect(0, 0, L, H));
  B->SetTransparentMode(tmFixed);
  B->SetTransparentColor(clFuchsia);
  B->SetTransparent(true);
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Range

TControleSkinPlage::TControleSkinPlage(TComponent* Owner) : TControleSkin(Owner) {}

// Raising the minimum above the maximum pulls the maximum up with it, because the clamp in
// SetValue needs FMin <= FMax. The value is then clamped again, which can fire OnChange: with
// 0..100 and a value of 20, a minimum of 150 gives 150..150 and a value of 150.
void TControleSkinPlage::SetMinValue(int32_t V) {
  FMin = V;
  FMax = std::max(FMax, FMin);
  SetValue(FValeur);
  Invalidate();
}

void TControleSkinPlage::SetMaxValue(int32_t V) {
  // A maximum below the minimum is replaced by the minimum, which leaves a range of one value.
  FMax = std::max(V, FMin);
  SetValue(FValeur);
  Invalidate();
}

void TControleSkinPlage::SetValue(int32_t V) {
  V = std::clamp(V, FMin, FMax);
  // A value that stays the same after clamping neither repaints nor fires OnChange. FValeur is
  // stored before the event, so a handler reads the new value and can set it again without
  // looping.
  if (V == FValeur) return;
  FValeur = V;
  Invalidate();
  if (OnChange) OnChange(this);
}

// Scales Valeur's place in the range to a length, rounded down: a length of 200 with value 1 in
// 0..3 gives 66. An empty range or length gives 0, which also avoids dividing by zero. The product
// is made in 64 bits because length times range can exceed 32.
int32_t TControleSkinPlage::Proportion(int32_t Longueur, int32_t Min, int32_t Max, int32_t Valeur) {
  if (Max <= Min || Longueur <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(Longueur) * (std::clamp(Valeur, Min, Max) - Min) / (Max - Min));
}

// ---------------------------------------------------------------------------------------------------
// Gauge

TJaugeSkin::TJaugeSkin(TComponent* Owner) : TControleSkinPlage(Owner) {
  SetNomElement("gauge");
  TJaugeSkin::SetBounds(Left(), Top(), 100, 17);
}

// Null when there is no element, which sends Paint to its plain drawing.
TBitmap* TJaugeSkin::ImageSkin() {
  const TElementSkin* E = Element();
  return E ? SkinData()->ImageElement(E->Image) : nullptr;
}

void TJaugeSkin::SetProgressText(const std::string& V) {
  FTexte = V;
  Invalidate();
}

void TJaugeSkin::SetShowProgressText(bool V) {
  FMontrerTexte = V;
  Invalidate();
}

void TJaugeSkin::SetShowPercent(bool V) {
  FMontrerPourcentage = V;
  Invalidate();
}

std::string TJaugeSkin::TexteAffiche() const {
  std::string T = FMontrerTexte ? FTexte : std::string();
  if (FMontrerPourcentage) {
    if (!T.empty()) T += ' ';
    T += std::to_string(Proportion(100, MinValue(), MaxValue(), Value())) + "%";
  }
  return T;
}

void TJaugeSkin::DessinerTexte(TCanvas& C) {
  const std::string T = TexteAffiche();
  if (T.empty()) return;
  C.Font()->Assign(*Font());
  // The clear brush keeps the bar visible behind the letters; it is made solid again for whatever
  // is drawn next.
  C.Brush()->SetStyle(bsClear);
  TRect R = ClientRect();
  DrawText(C, T, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  C.Brush()->SetStyle(bsSolid);
}

void TJaugeSkin::Paint() {
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const int32_t Barre = Proportion(L, MinValue(), MaxValue(), Value());
  const TElementSkin* E = Element();
  TBitmap* Image = ImageSkin();
  if (E && Image && E->ARectangle("Piste")) {
    // The parent's look goes down before the layer, since it shows wherever the layer stays
    // magenta.
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    PoserPartie(*Dessus, Image, *E, "Piste", Rect(0, 0, L, H));
    if (Barre > 0) PoserPartie(*Dessus, Image, *E, "Barre", Rect(0, 0, Barre, H));
    C.Draw(0, 0, Dessus.get());
  } else {
    C.Brush()->SetColor(clBtnShadow);
    C.FrameRect(ClientRect());
    C.Brush()->SetColor(clWindow);
    C.FillRect(Rect(1, 1, L - 1, H - 1));
    C.Brush()->SetColor(clHighlight);
    // The fill stays inside the one-pixel frame: at full value a width of 100 gives a bar of 100,
    // cut to end at 99. Bars of 2 pixels or less are left out.
    if (Barre > 2) C.FillRect(Rect(1, 1, std::min(Barre, L - 1), H - 1));
  }
  DessinerTexte(C);
}

// ---------------------------------------------------------------------------------------------------
// Panel

TPanneauSkin::TPanneauSkin(TComponent* Owner) : TControleSkin(Owner) {
  // Lets other controls be placed inside the panel.
  SetControlStyle(ControlStyle() | csAcceptsControls);
  SetNomElement("panel");
  TPanneauSkin::SetBounds(Left(), Top(), 100, 17);
}

void TPanneauSkin::Paint() {
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  if (E && Image && E->ARectangle("Cadre")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    PoserPartie(*Dessus, Image, *E, "Cadre", Rect(0, 0, L, H));
    C.Draw(0, 0, Dessus.get());
  } else {
    C.Brush()->SetColor(Color());
    C.FillRect(ClientRect());
    C.Brush()->SetColor(clBtnShadow);
    C.FrameRect(ClientRect());
  }
  if (Caption().empty()) return;
  C.Font()->Assign(*Font());
  // The caption is written without a background box, and the previous mode is put back afterwards.
  const int32_t Mode = C.SetBkMode(TRANSPARENT);
  TRect R = ClientRect();
  DrawText(C, Caption(), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C.SetBkMode(Mode);
}

// ---------------------------------------------------------------------------------------------------
// Slider

TGlissiereSkin::TGlissiereSkin(TComponent* Owner) : TControleSkinPlage(Owner) {
  SetNomElement("slider");
  SetTabStop(true);
  TGlissiereSkin::SetBounds(Left(), Top(), 100, 17);
}

// Without a thumb part in the skin, the width stored last stays in use.
int32_t TGlissiereSkin::LargeurCurseur() {
  const TElementSkin* E = Element();
  return E && E->ARectangle("Curseur") ? E->Rectangle("Curseur").Width() : FLargeurCurseur;
}

// The thumb travels over the width less its own, so at the maximum it ends on the right edge:
// width 100, thumb 10 and value 50 in 0..100 give 45. It reads the stored thumb width, so Paint
// and MouseDown refresh that first.
int32_t TGlissiereSkin::PositionCurseur(int32_t Valeur) const {
  return Proportion(std::max(0, Width() - FLargeurCurseur), MinValue(), MaxValue(), Valeur);
}

int32_t TGlissiereSkin::ValeurEn(int32_t X) const {
  // At least 1, so a control no wider than its thumb does not divide by zero below.
  const int32_t Course = std::max(1, Width() - FLargeurCurseur);
  // Half the thumb is taken off so that its centre comes under the mouse. With width 100, thumb 10
  // and range 0..100, X = 50 gives an offset of 45 and (45 * 100 + 45) / 90 = 50.
  const int64_t Decalage = std::clamp(X - FLargeurCurseur / 2, 0, Course);
  // Rounded to the nearest value.
  return MinValue() + static_cast<int32_t>((Decalage * (MaxValue() - MinValue()) + Course / 2) / Course);
}

void TGlissiereSkin::Paint() {
  // Must come before PositionCurseur, which works from this stored width.
  FLargeurCurseur = LargeurCurseur();
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const int32_t X = PositionCurseur(Value());
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  if (E && Image && E->ARectangle("Piste") && E->ARectangle("Curseur")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    const int32_t Marge = E->Entier("MargePiste", 0);
    const TRect Piste = E->Rectangle("Piste");
    // The track keeps its own height and is centred: a part 5 high in a control 17 high covers
    // rows 6 to 10.
    const int32_t Haut = (H - Piste.Height()) / 2;
    PoserPartie(*Dessus, Image, *E, "Piste", Rect(Marge, Haut, L - Marge, Haut + Piste.Height()));
    // The hover look needs an enabled control and a skin that has the part; otherwise the plain
    // thumb is used.
    const char* Curseur = FSurvol && Enabled() && E->ARectangle("CurseurSurvol") ? "CurseurSurvol" : "Curseur";
    const TRect Pouce = E->Rectangle(Curseur);
    const int32_t HautPouce = (H - Pouce.Height()) / 2;
    PoserPartie(*Dessus, Image, *E, Curseur, Bounds(X, HautPouce, Pouce.Width(), Pouce.Height()));
    // Greying comes once all parts are on the layer and before it is drawn, so the parent's
    // background keeps its colours.
    if (!Enabled()) Griser(*Dessus);
    C.Draw(0, 0, Dessus.get());
    PeindreFocus(C);
    return;
  }
  C.Brush()->SetColor(Color());
  C.FillRect(ClientRect());
  C.Brush()->SetColor(Enabled() ? clBtnShadow : clBtnFace);
  C.FillRect(Rect(3, H / 2 - 1, L - 3, H / 2 + 1));
  C.Brush()->SetColor(FSurvol && Enabled() ? clHighlight : clBtnFace);
  C.FillRect(Bounds(X, 0, FLargeurCurseur, H));
  C.Brush()->SetColor(Enabled() ? clBtnShadow : clGrayText);
  C.FrameRect(Bounds(X, 0, FLargeurCurseur, H));
  PeindreFocus(C);
}

void TGlissiereSkin::PeindreFocus(TCanvas& C) {
  if (!Focused()) return;
  C.Pen()->SetColor(clBlack);
  C.DrawFocusRect(ClientRect());
}

// The focus rectangle is painted only while focused, so entering and leaving both need a repaint.
void TGlissiereSkin::DoEnter() {
  TControleSkinPlage::DoEnter();
  Invalidate();
}

void TGlissiereSkin::DoExit() {
  TControleSkinPlage::DoExit();
  Invalidate();
}

void TGlissiereSkin::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    // The skin may have changed since the last painting, and ValeurEn depends on this width.
    FLargeurCurseur = LargeurCurseur();
    FGlisse = true;
    // A press anywhere brings the thumb to the mouse at once; FGlisse then makes MouseMove follow
    // it until the left button is released.
    SetValue(ValeurEn(X));
  }
  TControleSkin::MouseDown(Button, Shift, X, Y);
}

void TGlissiereSkin::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FGlisse) SetValue(ValeurEn(X));
  // Taken after the drag has moved the value, so hovering is judged against the thumb's new place.
  const int32_t P = PositionCurseur(Value());
  const bool Survol = X >= P && X < P + FLargeurCurseur;
  if (Survol != FSurvol) {
    FSurvol = Survol;
    Invalidate();
  }
  TControleSkin::MouseMove(Shift, X, Y);
}

void TGlissiereSkin::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Enabled is not tested here, so a slider disabled during a drag still lets go.
  if (Button == mbLeft) FGlisse = false;
  TControleSkin::MouseUp(Button, Shift, X, Y);
}

void TGlissiereSkin::MouseLeave() {
  if (!FSurvol) return;
  FSurvol = false;
  Invalidate();
}

void TGlissiereSkin::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The inherited handling comes first and receives Key by reference, so a key it changes is
  // judged by its new value below. SetValue keeps the steps within the range.
  TControleSkin::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_DOWN:
      SetValue(Value() - 1);
      break;
    case VK_RIGHT:
    case VK_UP:
      SetValue(Value() + 1);
      break;
    case VK_HOME:
      SetValue(MinValue());
      break;
    case VK_END:
      SetValue(MaxValue());
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Edit

TSaisieSkin::TSaisieSkin(TComponent* Owner) : TCustomEdit(Owner), FLien(this, [this] { ChangementSkin(); }) {
  // This class descends from the edit control rather than from TControleSkin, so FLien holds its
  // tie to the skin, with ChangementSkin as the callback.
  FLien.SetNomElement("edit");
}

TSaisieSkin::~TSaisieSkin() = default;

void TSaisieSkin::Notification(TComponent* Composant, TOperation Operation) {
  TCustomEdit::Notification(Composant, Operation);
  // The link object is not a component in this control's place, so it learns of components coming
  // and going only by this forwarding.
  FLien.Notification(Composant, Operation);
}

int32_t TSaisieSkin::LargeurCadre() const {
  const TElementSkin* E = FLien.Element();
  // The skin's margin is held to 0..2 pixels, so a margin of 5 counts as 2. DessinerCadre keeps a
  // border of this same width.
  return E && E->ARectangle("Cadre") ? std::clamp(E->Entier("MargeGauche", 2), 0, 2) : TCustomEdit::LargeurCadre();
}

void TSaisieSkin::AppliquerCouleurs() {
  const TElementSkin* E = Element();
  if (!E) return;
  const bool Actif = Focused();
  // The focused background falls back to the normal one, and that to the window colour, when the
  // skin does not define it.
  SetColor(static_cast<TColor>(E->Couleur(Actif ? "FondActif" : "Fond", E->Couleur("Fond", clWindow))));
  Font()->SetColor(static_cast<TColor>(E->Couleur("Texte", clWindowText)));
}

void TSaisieSkin::ChangementSkin() {
  // Colours are set first, so that they are in place when the widget is set up again.
  AppliquerCouleurs();
  // The text's margins follow the frame's width.
  if (HandleAllocated()) AppliquerAuWidget();
  Invalidate();
}

void TSaisieSkin::DoEnter() {
  TCustomEdit::DoEnter();
  AppliquerCouleurs();
  Invalidate();
}

void TSaisieSkin::DoExit() {
  TCustomEdit::DoExit();
  AppliquerCouleurs();
  Invalidate();
}

void TSaisieSkin::DessinerCadre(TCanvas& Canevas) {
  Paint();
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  const char* Slot = Focused() && E && E->ARectangle("CadreActif") ? "CadreActif" : "Cadre";
  // A null element also leaves Image null, so E is not reached here without an element.
  if (!Image || !E->ARectangle(Slot)) {
    TCustomEdit::DessinerCadre(Canevas);
    return;
  }
  // The frame alone: the part brought to the size, its middle left out so that the text shows.
  const int32_t L = Width(), H = Height(), M = LargeurCadre();
  TPtr<TBitmap> Dessus = Calque(L, H);
  PoserPartie(*Dessus, Image, *E, Slot, Rect(0, 0, L, H));
  // Painting the middle magenta makes it transparent again. With a size of 100 by 20 and M = 2,
  // columns 2 to 97 of rows 2 to 17 are opened and a two-pixel border remains.
  Dessus->Canvas()->Brush()->SetColor(clFuchsia);
  Dessus->Canvas()->FillRect(Rect(M, M, L - M, H - M));
  Canevas.Draw(0, 0, Dessus.get());
}

// ---------------------------------------------------------------------------------------------------
// Scroll bar

namespace {

// A rectangle given along the bar (Debut..Fin) and across it (0..Epaisseur), in the control's axes.
TRect Le(bool Vertical, int32_t Debut, int32_t Fin, int32_t Epaisseur) {
  return Vertical ? Rect(0, Debut, Epaisseur, Fin) : Rect(Debut, 0, Fin, Epaisseur);
}

}  // namespace

TGeometrieAscenseur GeometrieAscenseur(int32_t Largeur, int32_t Hauteur, bool Vertical, int32_t Min, int32_t Max,
                                       int32_t Position, int32_t PageSize) {
  const int32_t Longueur = std::max(0, Vertical ? Hauteur : Largeur);
  const int32_t Epaisseur = std::max(0, Vertical ? Largeur : Hauteur);
  // The arrows are square until the bar is shorter than two of them; then they share it. A
  // vertical bar 17 wide and 20 high gets two arrows of 10 and no track.
  const int32_t Fleche = std::min(Epaisseur, Longueur / 2);
  TGeometrieAscenseur G;
  G.Haut = Le(Vertical, 0, Fleche, Epaisseur);
  G.Bas = Le(Vertical, Longueur - Fleche, Longueur, Epaisseur);
  G.Piste = Le(Vertical, Fleche, Longueur - Fleche, Epaisseur);
  const int32_t Piste = Longueur - 2 * Fleche;
  const int64_t Etendue = static_cast<int64_t>(Max) - Min;
  // With nothing to scroll, or a track shorter than the smallest thumb, no thumb is placed. This
  // also guarantees 8 <= Piste for the clamp below.
  if (Etendue <= 0 || Piste < 8) return G;
  // The thumb takes the page's share of the track. A horizontal bar of 121 by 17 over 0..99 with a
  // page of 25 has a track of 87 and a thumb of 87 * 25 / 100 = 21. Without a page, the thumb is
  // as long as the bar is thick.
  int32_t Curseur =
      PageSize > 0 ? static_cast<int32_t>(Piste * std::min<int64_t>(PageSize, Etendue + 1) / (Etendue + 1)) : Epaisseur;
  Curseur = std::clamp(Curseur, 8, Piste);
  // The last page begins at Max - PageSize + 1, so the thumb reaches its end there. In the same
  // example the travel is 99 - 24 = 75, and position 30 gives an offset of 66 * 30 / 75 = 26, a
  // thumb starting at 43. A page covering the whole range leaves it at the start.
  const int64_t Course = Etendue - std::max(0, PageSize - 1);
  const int64_t Decalage =
      Course <= 0 ? 0 : (Piste - Curseur) * (std::clamp<int64_t>(Position, Min, Min + Course) - Min) / Course;
  const int32_t Debut = Fleche + static_cast<int32_t>(Decalage);
  G.Curseur = Le(Vertical, Debut, Debut + Curseur, Epaisseur);
  return G;
}

TAscenseurSkin::TAscenseurSkin(TComponent* Owner) : TControleSkinPlage(Owner) {
  SetNomElement("hscrollbar");
  TAscenseurSkin::SetBounds(Left(), Top(), 121, 17);
}

void TAscenseurSkin::SetKind(TScrollBarKind V) {
  if (V == FGenre) return;
  FGenre = V;
  SetNomElement(V == sbVertical ? "vscrollbar" : "hscrollbar");
  // Height and width change places so the bar keeps its proportions when turned: 121 by 17 becomes
  // 17 by 121.
  SetBounds(Left(), Top(), Height(), Width());
}

void TAscenseurSkin::SetPageSize(int32_t V) {
  // A negative page counts as 0, which means a thumb of fixed length.
  FPage = std::max(0, V);
  Invalidate();
}

TGeometrieAscenseur TAscenseurSkin::Geometrie() const {
  return GeometrieAscenseur(Width(), Height(), FGenre == sbVertical, MinValue(), MaxValue(), Value(), FPage);
}

TAscenseurSkin::TPartie TAscenseurSkin::PartieEn(int32_t X, int32_t Y) const {
  const TGeometrieAscenseur G = Geometrie();
  const TPoint P = Point(X, Y);
  if (PtInRect(G.Haut, P)) return paHaut;
  if (PtInRect(G.Bas, P)) return paBas;
  // The thumb lies on the track, so it must be tested first.
  if (PtInRect(G.Curseur, P)) return paCurseur;
  if (PtInRect(G.Piste, P)) return paPiste;
  return paAucune;
}

void TAscenseurSkin::DessinerPiste(TBitmap& Dessus, TBitmap& Image, const TElementSkin& E, const TRect& Zone) {
  PoserPartie(Dessus, &Image, E, "Piste", Zone);
}

void TAscenseurSkin::Paint() {
  TCanvas& C = *Canvas();
  const int32_t L = Width(), H = Height();
  const TGeometrieAscenseur G = Geometrie();
  const bool Actif = Enabled();
  // The look of a part: held, hot or plain.
  auto Aspect = [&](TPartie P, const char* Nom) {
    const std::string N = Nom;
    if (!Actif) return N;
    // A held part takes the suffix "Enfonce", as in "HautEnfonce". The hover suffix applies only
    // while nothing is held, so dragging across an arrow does not light it up.
    return N + (FTenue == P ? "Enfonce" : FSurvol == P && FTenue == paAucune ? "Survol" : "");
  };
  const TElementSkin* E = Element();
  TBitmap* Image = E ? SkinData()->ImageElement(E->Image) : nullptr;
  if (E && Image && E->ARectangle("Piste") && E->ARectangle("Curseur")) {
    PeindreParentSous(this, C, false);
    TPtr<TBitmap> Dessus = Calque(L, H);
    DessinerPiste(*Dessus, *Image, *E, G.Piste);
    PoserPartie(*Dessus, Image, *E, Aspect(paHaut, "Haut").c_str(), G.Haut);
    PoserPartie(*Dessus, Image, *E, Aspect(paBas, "Bas").c_str(), G.Bas);
    // A disabled bar shows no thumb, nor does one whose geometry placed none.
    if (Actif && !G.Curseur.Vide()) PoserPartie(*Dessus, Image, *E, Aspect(paCurseur, "Curseur").c_str(), G.Curseur);
    C.Draw(0, 0, Dessus.get());
    return;
  }
  C.Brush()->SetColor(clBtnHighlight);
  C.FillRect(Rect(0, 0, L, H));
  C.Brush()->SetColor(clBtnShadow);
  C.FrameRect(Rect(0, 0, L, H));
  for (const TRect& R : {G.Haut, G.Bas, G.Curseur}) {
    if (R.Vide() || (&R == &G.Curseur && !Actif)) continue;
    C.Brush()->SetColor(clBtnFace);
    C.FillRect(R);
    C.Brush()->SetColor(clBtnShadow);
    C.FrameRect(R);
  }
  // Each arrow's head, pointing away from the track.
  const bool Vertical = FGenre == sbVertical;
  for (const TRect* R : {&G.Haut, &G.Bas}) {
    if (R->Width() < 7 || R->Height() < 7) continue;
    const int32_t Cx = (R->Left + R->Right) / 2, Cy = (R->Top + R->Bottom) / 2;
    // The sign turns the head towards the bar's start or end. For a vertical bar's first arrow of
    // 17 by 17, the centre is (8, 8), the tip (8, 6) and the base runs from (5, 9) to (11, 9).
    const int32_t S = R == &G.Haut ? -1 : 1;
    const TPoint Pointe[3] = {Vertical ? Point(Cx, Cy + 2 * S) : Point(Cx + 2 * S, Cy),
                              Vertical ? Point(Cx - 3, Cy - S) : Point(Cx - S, Cy - 3),
                              Vertical ? Point(Cx + 3, Cy - S) : Point(Cx - S, Cy + 3)};
    C.Brush()->SetColor(Actif ? clBtnText : clBtnShadow);
    C.Pen()->SetColor(Actif ? clBtnText : clBtnShadow);
    C.Polygon(Pointe);
  }
}

void TAscenseurSkin::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    FTenue = PartieEn(X, Y);
    const TGeometrieAscenseur G = Geometrie();
    const bool Vertical = FGenre == sbVertical;
    // Here Le is the mouse's place along the bar and hides the function of that name. The thumb's
    // start is taken before any value change, so the page direction and its event are chosen from
    // the same place.
    const int32_t Le = Vertical ? Y : X, DebutCurseur = Vertical ? G.Curseur.Top : G.Curseur.Left;
    TNotifyEvent Clic;
    switch (FTenue) {
      case paHaut:
        SetValue(Value() - FPetitPas);
        // Down and up refer to the value: the first arrow lowers it, even on a horizontal bar.
        Clic = OnDownButtonClick;
        break;
      case paBas:
        SetValue(Value() + FPetitPas);
        Clic = OnUpButtonClick;
        break;
      case paPiste:
        SetValue(Value() + (Le < DebutCurseur ? -FGrandPas : FGrandPas));
        Clic = Le < DebutCurseur ? OnPageUp : OnPageDown;
        break;
      case paCurseur:
        // Remembers where along the thumb it was caught, so it does not jump when the drag begins.
        // A thumb starting at 43 and pressed at 50 gives 7.
        FPrise = Le - DebutCurseur;
        break;
      case paAucune:
        break;
    }
    Invalidate();
    // Called after the value has changed, and also when it was already at its limit and did not
    // move.
    if (Clic) Clic(this);
  }
  TControleSkinPlage::MouseDown(Button, Shift, X, Y);
}

void TAscenseurSkin::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FTenue == paCurseur) {
    // The value whose thumb starts where the mouse holds it.
    const bool Vertical = FGenre == sbVertical;
    const TGeometrieAscenseur G = Geometrie();
    const int32_t Fleche = Vertical ? G.Haut.Height() : G.Haut.Width();
    const int32_t Piste = Vertical ? G.Piste.Height() : G.Piste.Width();
    const int32_t Curseur = Vertical ? G.Curseur.Height() : G.Curseur.Width();
    // Must stay the same travel as in GeometrieAscenseur, or the thumb would drift away from the
    // mouse.
    const int64_t Course = static_cast<int64_t>(MaxValue()) - MinValue() - std::max(0, FPage - 1);
    const int32_t Libre = Piste - Curseur;
    if (Libre > 0 && Course > 0) {
      const int64_t Decalage = std::clamp((Vertical ? Y : X) - FPrise - Fleche, 0, Libre);
      // Inverts the geometry, rounded to the nearest value. With arrows of 17, a free length of
      // 66, a travel of 75 and a grip of 7, the mouse at 60 gives an offset of 36 and (36 * 75 +
      // 33) / 66 = 41. The far end gives 75, not the maximum of 99, since the last page starts
      // there.
      SetValue(MinValue() + static_cast<int32_t>((Decalage * Course + Libre / 2) / Libre));
    }
  }
  // Worked out again after the drag, because the thumb may have moved under the mouse.
  const TPartie Survol = PartieEn(X, Y);
  if (Survol != FSurvol) {
    FSurvol = Survol;
    Invalidate();
  }
  TControleSkinPlage::MouseMove(Shift, X, Y);
}

void TAscenseurSkin::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Releasing the left button lets go wherever the mouse is, and even if the bar was disabled
  // meanwhile.
  if (Button == mbLeft && FTenue != paAucune) {
    FTenue = paAucune;
    Invalidate();
  }
  TControleSkinPlage::MouseUp(Button, Shift, X, Y);
}

void TAscenseurSkin::MouseLeave() {
  // Repaints only when some part was marked as hovered; a held part stays held.
  if (FSurvol == paAucune) return;
  FSurvol = paAucune;
  Invalidate();
}

}  // namespace kz
