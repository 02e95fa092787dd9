/*
 * Builds a skinned list from an inner string list whose own bars are switched off, two side panels
 * carrying scroll bars, counters and tool buttons, and a band of sort cursors. Inner list events
 * enter through Brancher, which refreshes layout and bars where needed and then calls the owner's
 * handlers. The bars drive the list through Defiler and SuivreCurseur, and SynchroniserPosition
 * brings the list's position back to them. Sort requests run from a dropped cursor or a band click
 * through PlacerCurseur to AnnoncerTri. The parts exist only from AfterConstruction on, so several
 * methods test their pointers first.
 */
#include "ui/skin/VMSkinListe.h"

#include <algorithm>

#include "framework/Traces.h"
#include "platform/gui/Forms.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/Saisies.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMAscenseurListe)
KZ_IMPLEMENTER_CLASSE(TVMAscenseurHListe)
KZ_IMPLEMENTER_CLASSE(TVMAscenseurVListe)
KZ_IMPLEMENTER_CLASSE(TCurseurTri)
KZ_IMPLEMENTER_CLASSE(TVMSkinListe)

namespace {

constexpr int32_t LargeurExtraction = 50;
constexpr int32_t LargeurSelection = 20;
// Counts in both the cursor's width and the x of its number, so Redessiner and Paint have to keep
// using the same value.
constexpr int32_t EcartLibelleCurseur = 3;

// A column's extents in the inner list's grid order.
std::vector<int32_t> Largeurs(const TZelCustomList& L) {
  std::vector<int32_t> V;
  for (int32_t I = 0; I < L.ColCount(); ++I) V.push_back(L.ColWidths(I));
  return V;
}

std::vector<int32_t> Hauteurs(const TZelCustomList& L) {
  std::vector<int32_t> V;
  for (int32_t I = 0; I < L.RowCount(); ++I) V.push_back(L.RowHeights(I));
  return V;
}

// Either line option is enough for the line width to count, and the result then applies to fixed
// and body columns alike; with both options off the columns touch and the width is 0.
int32_t LigneVerticale(const TZelCustomList& L) {
  return (L.Options() & (goFixedVertLine | goVertLine)) ? L.ListLineWidth() : 0;
}

int32_t LigneHorizontale(const TZelCustomList& L) {
  return (L.Options() & (goFixedHorzLine | goHorzLine)) ? L.ListLineWidth() : 0;
}

// The tool buttons are 15 pixels square.
constexpr int32_t CoteOutil = 15;

// The picture of a level button: the lightest for tag 0, the darkest for tag 4; tag 5 is the button
// without cumulation.
const char* ImageNiveau(int32_t Tag) {
  static const char* const Images[] = {"CumulLight", "CumulClair",  "CumulMoyen",
                                       "CumulFonce", "CumulSombre", "CumulSans"};
  // A tag outside the table takes the nearest end instead of reading past it: -1 gives CumulLight,
  // 9 gives CumulSans.
  return Images[std::clamp(Tag, 0, 5)];
}

// A picture of the program's resources (drawn in JeuCouleursSkin on magenta) in the scheme of
// SkinData; as drawn without skin data.
TPtr<TBitmap> ImageSkinnee(const char* Nom, TVMbsSkinData* SkinData) {
  TPtr<TBitmap> Image(ChargerGraphiqueRessource<TBitmap>(Nom));
  if (SkinData) SkinData->ChangerCouleurs(TCollectionBitmaps(Image.get()), JeuCouleursSkin(), false, nullptr);
  // Magenta is declared transparent after the recolouring, which works on the pixels of the whole
  // picture.
  Image->SetTransparentColor(clFuchsia);
  Image->SetTransparent(true);
  return Image;
}

// A tool button's strip: its picture centred in the five looks of the flat button (normal, disabled,
// pressed, down, hot) on magenta; pressed and down sit on a darker square, hot on a lighter one, both
// framed, in the shades of the picture's scheme, so that one recolouring moves them together.
TPtr<TBitmap> BandeOutil(const TBitmap& Image, const TJeuxCouleurs& J) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(5 * CoteOutil, CoteOutil);
  TCanvas& C = *B->Canvas();
  C.Brush()->SetColor(clFuchsia);
  C.FillRect(Rect(0, 0, 5 * CoteOutil, CoteOutil));
  // Centres the picture in its square by integer division: a picture 9 pixels wide starts at (15 -
  // 9) / 2 = 3. The same offsets serve all five squares.
  const int32_t X0 = (CoteOutil - Image.Width()) / 2, Y0 = (CoteOutil - Image.Height()) / 2;
  for (int32_t K = 0; K < 5; ++K) {
    const TRect R = Rect(K * CoteOutil, 0, (K + 1) * CoteOutil, CoteOutil);
    // Squares 0 and 1, normal and disabled, keep the magenta ground and so show no frame; squares
    // 2 to 4 get a filled ground and a border before the picture goes on top.
    if (K >= 2) {
      C.Brush()->SetColor(K == 4 ? J.Couleur1 : J.Couleur3);
      C.FillRect(R);
      C.Brush()->SetColor(K == 4 ? J.Couleur5 : J.Couleur7);
      C.FrameRect(R);
    }
    // The pressed picture moves one pixel right and down, so the button seems to sink; the down
    // look in square 3 keeps the centred place.
    const int32_t D = K == 2 ? 1 : 0;
    C.Draw(R.Left + X0 + D, Y0 + D, &Image);
  }
  // The disabled look: the picture in light greys.
  for (int32_t Y = 0; Y < CoteOutil; ++Y) {
    // Skips the first square of the row: the loop below works on strip columns 15 to 29, the
    // disabled look. The pointer steps one 32-bit pixel at a time.
    uint32_t* Ligne = B->ScanLine(Y) + CoteOutil;
    for (int32_t X = 0; X < CoteOutil; ++X) {
      const uint32_t P = Ligne[X];
      // Magenta pixels stay as they are, or the ground of the disabled square would turn grey and
      // no longer be transparent.
      if ((P & 0xFFFFFFu) == 0xFF00FFu) continue;
      // The weights 30, 59 and 11 add up to 100, so the sum runs from 0 to 25500 and its 200th
      // from 0 to 127. Black becomes 128 and white 255, which keeps the whole picture in the light
      // half of the greys.
      const uint32_t G = 128 + (((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11) / 200;
      Ligne[X] = (P & 0xFF000000u) | (G << 16) | (G << 8) | G;
    }
  }
  // The pixels were written directly through ScanLine, past the canvas, so the bitmap has to be
  // told that its content changed.
  B->Changed();
  return B;
}

// Gives the button its picture's strip in the scheme of SkinData.
void DessinerBoutonOutil(TVMFlatBoutonImage& Bouton, const char* Nom, TVMbsSkinData* SkinData) {
  // The picture is loaded without skin data on purpose: picture, grounds and frames are all still
  // in the base scheme when the strip is recoloured below. Recolouring the picture first would put
  // it through the change twice.
  TPtr<TBitmap> Bande = BandeOutil(*ImageSkinnee(Nom, nullptr), JeuCouleursSkin());
  if (SkinData) SkinData->ChangerCouleurs(TCollectionBitmaps(Bande.get()), JeuCouleursSkin(), false, nullptr);
  Bouton.SetImage(Bande.get());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Counters

TInfosLibelle::TInfosLibelle(TLabel* Libelle, std::function<void()> Redisposer)
    : FLibelle(Libelle), FRedisposer(std::move(Redisposer)) {}

const std::string& TInfosLibelle::Caption() const { return FLibelle->Caption(); }

void TInfosLibelle::SetCaption(const std::string& Valeur) {
  // An unchanged text returns before any measuring or new layout, so a counter refreshed with the
  // same number costs nothing.
  if (Valeur == FLibelle->Caption()) return;
  FLibelle->SetCaption(Valeur);
  if (FAutosize) {
    FLibelle->SetWidth(LargeurTexte(Valeur) + 10);
    FRedisposer();
  }
}

int32_t TInfosLibelle::Width() const { return FLibelle->Width(); }

void TInfosLibelle::SetWidth(int32_t Valeur) {
  // With automatic sizing on, the text decides the width and a width set from outside is ignored.
  if (FAutosize) return;
  FLibelle->SetWidth(Valeur);
  FRedisposer();
}

bool TInfosLibelle::Visible() const { return FLibelle->Visible(); }

void TInfosLibelle::SetVisible(bool Valeur) {
  FLibelle->SetVisible(Valeur);
  // The new layout is asked for even though the label's size is unchanged: a shown counter takes
  // room from the bar and can by itself keep the horizontal panel visible.
  FRedisposer();
}

void TInfosLibelle::SetAutosize(bool Valeur) {
  FAutosize = Valeur;
  if (Valeur) {
    FLibelle->SetWidth(LargeurTexte(FLibelle->Caption()));
    FRedisposer();
  }
}

TFont* TInfosLibelle::Font() const { return FLibelle->Font(); }

int32_t TInfosLibelle::LargeurTexte(const std::string& Texte) const {
  TCanvas& C = *FLibelle->Canvas();
  // The label's canvas may hold another font, so the label's own is assigned before measuring;
  // otherwise the width would not match the text as drawn.
  C.Font()->Assign(*FLibelle->Font());
  return C.TextWidth(Texte);
}

// ---------------------------------------------------------------------------------------------------
// Side panels

TVMAscenseurListe::TVMAscenseurListe(TComponent* Owner, TVMSkinListe* Liste, TScrollBarKind Genre)
    : TCustomPanel(Owner), FListe(Liste), FBarre(Create<TVMbsSkinScrollBar>(this)) {
  SetBevelOuter(bvNone);
  SetCaption("");
  FBarre->SetKind(Genre);
  FBarre->SetTabStop(false);
  FBarre->SetParent(this);
  // The thumb moves the list between the bar's press and release; an arrow or a page click asks the
  // list as its own bar would.
  FBarre->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int32_t, int32_t) {
    // The flag opens SuivreCurseur to the bar's changes and closes SynchroniserPosition, so that
    // the list cannot pull the thumb away while the user holds it.
    if (Button == mbLeft) FGlisse = true;
  };
  FBarre->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    // The flag has to fall before the call below, which returns at once while it is set. The thumb
    // then settles on the position the list really reached, since a drag can stop between two
    // cells.
    FGlisse = false;
    SynchroniserPosition();
  };
  FBarre->OnChange = [this](TObject*) { SuivreCurseur(); };
  FBarre->OnPageUp = [this](TObject*) { Defiler(SB_PAGEUP); };
  FBarre->OnPageDown = [this](TObject*) { Defiler(SB_PAGEDOWN); };
  FBarre->OnUpButtonClick = [this](TObject*) { Defiler(SB_LINEDOWN); };
  FBarre->OnDownButtonClick = [this](TObject*) { Defiler(SB_LINEUP); };
}

// Says whether the panel deserves room at all. EvaluerPanneaux turns the answer into visibility;
// the derived panels add their counters and buttons to it.
bool TVMAscenseurListe::Utile() const { return FBarre->Visible(); }

void TVMAscenseurListe::Resize() {
  TCustomPanel::Resize();
  Disposer();
}

void TVMAscenseurListe::Disposer() { FBarre->SetBounds(0, 0, std::max(0, Width()), std::max(0, Height())); }

void TVMAscenseurListe::ActualiserPlage() {
  const TZelStringList& L = *FListe->Liste();
  const bool H = FBarre->Kind() == sbHorizontal;
  if (H && L.ColCount() == 1) {
    // A one-column list scrolls by pixels within its column.
    FPlage = PlageBarre(Largeurs(L), 0, 0, L.ClientWidth());
  } else {
    // The scrolling unit is a whole column or row here, so fixed cells and line width enter the
    // calculation. The one-column case above passes 0 for both and measures against the client
    // width.
    FPlage = H ? PlageBarre(Largeurs(L), L.FixedCols(), LigneVerticale(L), L.Width())
               : PlageBarre(Hauteurs(L), L.FixedRows(), LigneHorizontale(L), L.Height());
  }
  // The skinned bar's last position is Max - Page + 1.
  FBarre->SetMinValue(FPlage.Min);
  FBarre->SetMaxValue(FPlage.Max);
  FBarre->SetPageSize(FPlage.Page);
  FBarre->SetLargeChange(FPlage.Page);
  // The position is set only after the whole range, because SynchroniserPosition limits it by
  // FPlage. During a drag that call leaves the position alone and only the range changes.
  FBarre->SetEnabled(FPlage.Actif);
  SynchroniserPosition();
}

void TVMAscenseurListe::SynchroniserPosition() {
  // While the thumb is held the user leads and the list follows. Scroll events caused by
  // SuivreCurseur come back here and must not move the thumb.
  if (FGlisse) return;
  const TZelStringList& L = *FListe->Liste();
  int32_t P;
  if (FBarre->Kind() == sbHorizontal)
    P = L.ColCount() == 1 ? L.DecalagePixels() + 1
                          : PositionBarre(Largeurs(L), L.FixedCols(), LigneVerticale(L), L.LeftCol());
  else
    P = PositionBarre(Hauteurs(L), L.FixedRows(), LigneHorizontale(L), L.TopRow());
  // Keeps the position between Min and the last one the bar can show: with Max 100 and Page 20
  // that is 81. The inner max covers a page larger than the range, where the upper bound would
  // otherwise fall below the lower one and break the clamp. For a one-column list a pixel offset
  // of 0 is position 1.
  FPosition = std::clamp(P, FPlage.Min, std::max(FPlage.Min, FPlage.Max - FPlage.Page + 1));
  FBarre->SetValue(FPosition);
}

void TVMAscenseurListe::SuivreCurseur() {
  // The bar's change event also follows values set by the program, and those must not scroll the
  // list; only a held thumb may.
  if (!FGlisse) return;
  TZelStringList& L = *FListe->Liste();
  const int32_t Position = FBarre->Value();
  // Repeated events for the same position stop here, so a slow drag does not set the same column
  // or row again and again.
  if (Position == FPosition) return;
  FPosition = Position;
  // A one-column list has no other column to go to, so it is scrolled by pixels; taking 1 from the
  // position undoes the 1 added in SynchroniserPosition. In the other cases the position is turned
  // back into a column or row through the same extents and range that built the bar.
  if (FBarre->Kind() == sbHorizontal && L.ColCount() == 1)
    L.Defiler(sbHorizontal, SB_THUMBTRACK, Position - 1);
  else if (FBarre->Kind() == sbHorizontal)
    L.SetLeftCol(CelluleDepuisPositionBarre(Largeurs(L), L.FixedCols(), LigneVerticale(L), Position, FPlage));
  else
    L.SetTopRow(CelluleDepuisPositionBarre(Hauteurs(L), L.FixedRows(), LigneHorizontale(L), Position, FPlage));
}

void TVMAscenseurListe::Defiler(uint16_t Code) {
  // A press on the bar sets this flag too. It has to be cleared first, or the SynchroniserPosition
  // at the end would return without doing anything.
  FGlisse = false;
  TZelStringList& L = *FListe->Liste();
  const bool UneColonne = FBarre->Kind() == sbHorizontal && L.ColCount() == 1;
  // A negative result means there is nowhere to go for this code, and the list is then not asked
  // to scroll. Otherwise the list receives the target position, except with one column, where it
  // receives the current position and works from the code.
  const int32_t P = PositionMessageBarre(Code, FPosition, FPlage);
  if (P >= 0) L.Defiler(FBarre->Kind(), Code, UneColonne ? FPosition : P);
  // The bar shows where the list went (the click moved it on its own).
  SynchroniserPosition();
}

TVMAscenseurHListe::TVMAscenseurHListe(TComponent* Owner, TVMSkinListe* Liste)
    : TVMAscenseurListe(Owner, Liste, sbHorizontal),
      FExtraction(Create<TLabel>(this)),
      FSelection(Create<TLabel>(this)) {
  for (TLabel* L : {FExtraction, FSelection}) {
    // Automatic sizing is off because Disposer and TInfosLibelle set the bounds, and the labels
    // are opaque so that the colours given in AppliquerSkin show behind the numbers.
    L->SetAutoSize(false);
    L->SetAlignment(taCenter);
    L->SetLayout(tlCenter);
    L->SetTransparent(false);
    L->SetParent(this);
  }
  FExtraction->SetWidth(LargeurExtraction);
  FSelection->SetWidth(LargeurSelection);
}

bool TVMAscenseurHListe::Utile() const {
  // A visible counter keeps the panel even when its bar is hidden.
  return TVMAscenseurListe::Utile() || FExtraction->Visible() || FSelection->Visible();
}

void TVMAscenseurHListe::Disposer() {
  // Lays out from left to right: the selection counter, the extraction counter, then the bar in
  // what remains. With widths 20 and 50, the second label starts at 22, x ends at 73, and the bar
  // begins at 72 with a width of Width() - 73. A hidden label takes no room, and with both hidden
  // the bar starts at 0.
  const int32_t a = std::max(0, Height() - 2);
  int32_t x = 1;
  if (FSelection->Visible()) {
    FSelection->SetBounds(1, 1, FSelection->Width(), a);
    x = FSelection->Width() + 2;
  }
  if (FExtraction->Visible()) {
    FExtraction->SetBounds(x, 1, FExtraction->Width(), a);
    x += FExtraction->Width() + 1;
  }
  FBarre->SetBounds(x - 1, 0, std::max(0, Width() - x), std::max(0, Height() - 1));
}

// The vertical panel: its tool buttons above the bar.

TVMFlatBoutonImage* TVMAscenseurVListe::BoutonNiveau(int32_t Tag) const {
  // Null for a tag out of range as well as for a level without a button, so callers have one case
  // to test.
  return Tag >= 0 && Tag <= TagSansCumul ? FNiveaux[Tag] : nullptr;
}

bool TVMAscenseurVListe::Utile() const {
  // A button counts only if it exists and shows; the one without cumulation, for instance, may
  // exist while hidden.
  const auto Visible = [](const TVMFlatBoutonImage* B) { return B && B->Visible(); };
  return TVMAscenseurListe::Utile() || Visible(FCle) || Visible(FDeploiement) || Visible(FStat) ||
         FListe->NombreNiveaux() > 0;
}

void TVMAscenseurVListe::Disposer() {
  // The buttons are squares as wide as the panel less one pixel on each side, stacked from the
  // top. With a = 16 a key button sits at 1 and the next at 21; if that is the last one, y becomes
  // 41 and the bar starts at 40 and fills the rest.
  const int32_t a = std::max(0, Width() - 2);
  int32_t y = 1;
  // What does not show goes out of view.
  const auto Placer = [&](TVMFlatBoutonImage* B, int32_t Ecart, bool Remplacer) {
    if (!B) return;
    if (!B->Visible()) {
      B->SetBounds(-100, -100, a, a);
      return;
    }
    B->SetBounds(1, y, a, a);
    // The first button sets y afresh from its own height, the others add to it; that is why the
    // key button has to be placed before the rest.
    y = Remplacer ? B->Height() + Ecart : y + B->Height() + Ecart;
  };
  Placer(FCle, 5, true);
  Placer(FDeploiement, 4, false);
  Placer(FStat, 4, false);
  bool Niveaux = false;
  // Runs from the highest tag down, so the button without cumulation comes first and the captions,
  // which are the number of levels less the tag, read 1, 2, 3 downwards.
  for (int32_t Tag = TagSansCumul; Tag >= 0; --Tag) {
    Niveaux = Niveaux || (FNiveaux[Tag] && FNiveaux[Tag]->Visible());
    Placer(FNiveaux[Tag], 1, false);
  }
  // Sets the level buttons apart from the bar, but only if at least one of them shows.
  if (Niveaux) y += 3;
  FBarre->SetBounds(0, y - 1, std::max(0, Width() - 1), std::max(0, Height() - y));
}

void TVMAscenseurVListe::Redessiner(TVMbsSkinData* SkinData) {
  static const char* const Images[] = {"ClefPourListe", "DeployerPourListe", "BtnListeVide"};
  // The two arrays go together index by index; a new tool button needs an entry in both and a
  // larger loop bound. Buttons that were not asked for are null and skipped.
  TVMFlatBoutonImage* const Outils[] = {FCle, FDeploiement, FStat};
  for (size_t I = 0; I < 3; ++I)
    if (Outils[I]) DessinerBoutonOutil(*Outils[I], Images[I], SkinData);
  for (int32_t Tag = 0; Tag <= TagSansCumul; ++Tag)
    if (FNiveaux[Tag]) DessinerBoutonOutil(*FNiveaux[Tag], ImageNiveau(Tag), SkinData);
}

// ---------------------------------------------------------------------------------------------------
// Sort cursors

TCurseurTri::TCurseurTri(TComponent* Owner, TVMSkinListe* Liste, int32_t Numero)
    : TCustomControl(Owner), FListe(Liste), FNumero(Numero) {
  SetControlStyle(csCaptureMouse | csDoubleClicks);
  SetParentColor(true);
  // The drawing asks the list for its skin data, so the list's skin part has to exist before a
  // cursor is made; AfterConstruction creates it first.
  Redessiner(Liste->VMSkinInformations()->GetVMSkinData());
}

void TCurseurTri::Redessiner(TVMbsSkinData* SkinData) {
  FImage = ImageSkinnee("TriCurseur", SkinData);
  // Left is kept while the size follows the picture: a picture 11 pixels wide gives a cursor of 11
  // + 3 + 6 = 20. The extra room on the right is for the number.
  TCustomControl::SetBounds(Left(), 1, FImage->Width() + EcartLibelleCurseur + 6, FImage->Height());
  Invalidate();
}

void TCurseurTri::Paint() {
  TCanvas& C = *Canvas();
  C.Brush()->SetColor(Color());
  C.FillRect(ClientRect());
  C.Draw(0, 0, FImage.get());
  C.Font()->Assign(*Font());
  C.Font()->SetSize(6);
  C.SetBkMode(TRANSPARENT);
  C.TextOut(FImage->Width() + EcartLibelleCurseur - 2, -1, std::to_string(FNumero));
}

int32_t TCurseurTri::GaucheRetenue(int32_t Gauche) const {
  // Keeps the whole cursor inside the band: with a band of 200 and a cursor of 20 the result lies
  // between 0 and 180. In a band narrower than the cursor it is 0.
  return std::clamp(Gauche, 0, std::max(0, FListe->FBandeTri->ClientWidth() - Width()));
}

void TCurseurTri::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TracerEntree("@TriMouseDown", 1);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // An entry open elsewhere ends, and the press goes no further.
  if (Button == mbLeft && !TerminerSaisieEnCours(false)) {
    // Keeps the distance from the mouse to the picture's centre, so that the cursor does not jump
    // when taken. With a picture 11 wide and a press at 2 this is 3; in MouseMove an unmoved mouse
    // then gives Left() + 2 + 3 - 5, the place where it was.
    FPrise = FImage->Width() / 2 - X;
    BringToFront();
    // The screen cursor is global, so the current one is remembered here and put back in MouseUp;
    // in between the carried cursor stands for the mouse pointer.
    FCurseurEcran = Screen()->Cursor();
    Screen()->SetCursor(crNone);
    FGlisse = true;
  }
  TracerSortie("@TriMouseDown", 1);
}

void TCurseurTri::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TracerEntree("@TriMouseMove", 1);
  TCustomControl::MouseMove(Shift, X, Y);
  if (FGlisse) {
    // The centre follows the mouse, within the band; at either end the list scrolls that way.
    const int32_t Voulue = Left() + X + FPrise - FImage->Width() / 2;
    const int32_t Gauche = GaucheRetenue(Voulue);
    SetLeft(Gauche);
    // Scrolling takes one step for each mouse move at an end of the band, and only if the
    // horizontal bar is in use. The scroll lays the list out again, but ReplacerCurseurs passes
    // over the cursor that is carried.
    TVMAscenseurHListe* H = FListe->FAscenseurH;
    if (H && H->Barre()->Visible() && H->Visible()) {
      if (Gauche == 0 && Voulue <= 0)
        H->Defiler(SB_LINEUP);
      else if (Gauche == GaucheRetenue(INT32_MAX) && Voulue >= Gauche)
        H->Defiler(SB_LINEDOWN);
    }
  }
  TracerSortie("@TriMouseMove", 1);
}

void TCurseurTri::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TracerEntree("@TriMouseUp", 1);
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && FGlisse) {
    // The carrying has to end before the cursor is placed, because ReplacerCurseurs leaves a
    // carried cursor where it is.
    FGlisse = false;
    Screen()->SetCursor(FCurseurEcran);
    // The column is chosen by the picture's centre, limited to the band as in MouseMove, and not
    // by the mouse, which may be well outside.
    const int32_t Centre = GaucheRetenue(Left() + X + FPrise - FImage->Width() / 2) + FImage->Width() / 2;
    TTypeNomColonne Nom;
    FListe->FListe->NomColonne(FListe->ColonneSousXBande(Centre), Nom);
    // Tells AnnoncerTri that the user did this: a drop on the cursor's own column then reverses
    // the sort. The flag is cleared again below because PlacerCurseur can return without
    // announcing.
    FListe->FPlacementUtilisateur = true;
    FListe->PlacerCurseurParNom(*this, Nom, true);
    FListe->FPlacementUtilisateur = false;
  }
  TracerSortie("@TriMouseUp", 1);
}

void TCurseurTri::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TracerEntree("@TriMouseDblClick", 1);
  TCustomControl::DoubleClicSouris(Button, Shift, X, Y);
  // Only this cursor is marked as changed. The forced announcement with equal old and new columns
  // is not taken for a repetition, so it asks for a sort and not for a reversal.
  FListe->FTrisChanges = TriChange(FNumero);
  FListe->AnnoncerTri(*this, true, FColonne, FColonne);
  TracerSortie("@TriMouseDblClick", 1);
}

// ---------------------------------------------------------------------------------------------------
// The skinned list

TVMSkinListe::TVMSkinListe(TComponent* Owner) : TVMPanelArrondi(Owner) {
  SetCaption("");
  Arrondi()->SetCoinsArrondis(Coin(akBasDroit));
  Arrondi()->SetRayonCourbure(8);
}

TZelStringList* TVMSkinListe::CreerListe(TComponent* Owner) { return Create<TZelStringList>(Owner); }

// The parts are made once the whole object exists: the inner list comes from the virtual CreerListe.
void TVMSkinListe::AfterConstruction() {
  TVMPanelArrondi::AfterConstruction();
  // The skin part comes before everything else because the sort cursors and the menu read its data
  // while they are being made.
  FSkin.reset(Create<TVMCustomSkinnable>(this));
  FSkin->SetSurChangementSkin([this](TVMbsSkinData* S) { AppliquerSkin(S); });
  FBandeTri = Create<TPanel>(this);
  FBandeTri->SetBevelOuter(bvNone);
  FBandeTri->SetCaption("");
  FBandeTri->SetParent(this);
  FBandeTri->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t) {
    BandeTriMouseUp(Button, X);
  };
  FListe = CreerListe(this);
  FListe->SetScrollBars(ssNone);
  FListe->SetParent(this);
  FListe->SetListeSkinnee(true);
  FListe->SetCreateBitmap(cbNone);
  FAscenseurV = Create<TVMAscenseurVListe>(this, this);
  FAscenseurV->SetParent(this);
  FAscenseurH = Create<TVMAscenseurHListe>(this, this);
  FAscenseurH->SetParent(this);
  // Shared by both counters: the panel is laid out for the new label width, then EvaluerPanneaux
  // decides whether the panel is still needed and lays out the whole list.
  const auto Redisposer = [this] {
    if (FAscenseurH) FAscenseurH->Disposer();
    EvaluerPanneaux();
  };
  FExtraction = std::make_unique<TInfosLibelle>(FAscenseurH->Extraction(), Redisposer);
  FSelection = std::make_unique<TInfosLibelle>(FAscenseurH->Selection(), Redisposer);
  // Asking for two cursors creates both of them and the sort menu; going back to 0 hides them.
  // Later changes of the number find the objects ready.
  SetNombreTris(2);
  SetNombreTris(0);
  SetBounds(0, 0, FListe->ColCount() * FListe->DefaultColWidth(), FListe->RowCount() * FListe->DefaultRowHeight());
  FListe->SetParentColor(false);
  FListe->SetParentFont(true);
  FListe->SetTabStop(false);
  FListe->SetBorderStyle(bsNone);
  Brancher();
  // Without skin data the base scheme applies until a skin arrives. That path leaves the creation
  // colour alone, which is why it is set separately below.
  AppliquerSkin(nullptr);
  FListe->SetCreateColor(clWhite);
  SetScrollBars(ssBoth);
  // Has to follow the creation of the parts above, as it walks the child controls present at the
  // time of the call.
  RelayerGlissements(*this);
}

// A drag over any part of the skinned list is a drag over the skinned list, in its coordinates; a part
// of it dragged is the skinned list dragged, and its end is the skinned list's.
void TVMSkinListe::RelayerGlissements(TWinControl& Parent) {
  // Climbs from the dragged object through its parents: whatever lies inside this list is reported
  // as the list itself, while a foreign source, or null, comes back unchanged.
  const auto Source = [this](TObject* S) -> TObject* {
    for (auto* C = dynamic_cast<TControl*>(S); C; C = C->Parent())
      if (C == this) return this;
    return S;
  };
  for (int32_t I = 0; I < Parent.ControlCount(); ++I) {
    TControl* Enfant = Parent.Controls(I);
    // Goes through screen coordinates, so it holds for a child at any depth.
    const auto Ici = [this, Enfant](int32_t X, int32_t Y) { return ScreenToClient(Enfant->ClientToScreen({X, Y})); };
    Enfant->OnDragOver = [this, Source, Ici](TObject*, TObject* S, int32_t X, int32_t Y, TDragState Etat,
                                             bool& Accepte) {
      const TPoint P = Ici(X, Y);
      DragOver(Source(S), P.X, P.Y, Etat, Accepte);
    };
    Enfant->OnDragDrop = [this, Source, Ici](TObject*, TObject* S, int32_t X, int32_t Y) {
      const TPoint P = Ici(X, Y);
      DragDrop(Source(S), P.X, P.Y);
    };
    // The end comes in the target's coordinates.
    Enfant->OnEndDrag = [this](TObject*, TObject* Cible, int32_t X, int32_t Y) { DoEndDrag(Cible, X, Y); };
    // Deeper children also report straight to this list, not to their parent, so one drag event is
    // not passed on level by level.
    if (auto* W = dynamic_cast<TWinControl*>(Enfant)) RelayerGlissements(*W);
  }
}

void TVMSkinListe::BeforeDestruction() {
  CommencerDestruction();
  // The counters hold pointers to labels owned by the horizontal panel, so they go while that
  // panel still exists. AfficherInfos tests both for null.
  FExtraction.reset();
  FSelection.reset();
  TVMPanelArrondi::BeforeDestruction();
}

void* TVMSkinListe::GetInterface(const TGUID& IID) {
  // The skin interface is answered by the FSkin part, the others by the base class.
  if (void* I = InterfaceDeleguee<ISkinnable>(IID, FSkin.get())) return I;
  return TVMPanelArrondi::GetInterface(IID);
}

// Every event of the inner list reaches the skinned list's, the skinned list as sender.
void TVMSkinListe::Brancher() {
  TZelStringList& L = *FListe;
  L.OnClick = [this](TObject*) {
    if (OnClick) OnClick(this);
  };
  L.OnDblClick = [this](TObject*) {
    if (OnDblClick) OnDblClick(this);
  };
  L.OnColumnMoved = [this](TObject*, int32_t De, int32_t Vers) {
    // The layout runs first, so the sort cursors already stand over their moved columns when the
    // owner's handler is called. The width, height and scroll events below keep the same order.
    Disposer();
    if (OnColumnMoved) OnColumnMoved(this, De, Vers);
  };
  L.OnRowMoved = [this](TObject*, int32_t De, int32_t Vers) {
    if (OnRowMoved) OnRowMoved(this, De, Vers);
  };
  L.OnColWidthsChanged = [this](TObject*) {
    Disposer();
    if (FAscenseurH) FAscenseurH->ActualiserPlage();
    if (OnColWidthsChanged) OnColWidthsChanged(this);
  };
  L.SurTailleColonneChangee = [this](TObject*, int32_t Numero) {
    Disposer();
    if (FAscenseurH) FAscenseurH->ActualiserPlage();
    if (SurTailleColonneChangee) SurTailleColonneChangee(this, Numero);
  };
  L.OnRowHeightsChanged = [this](TObject*) {
    Disposer();
    if (FAscenseurV) FAscenseurV->ActualiserPlage();
    if (OnRowHeightsChanged) OnRowHeightsChanged(this);
  };
  L.OnRowCountChanged = [this](TObject*, int32_t N) {
    if (FAscenseurV) FAscenseurV->ActualiserPlage();
    if (OnRowCountChanged) OnRowCountChanged(this, N);
  };
  L.OnTopLeftChanged = [this](TObject*) {
    FListe->Invalidate();
    Disposer();
    if (FAscenseurH) FAscenseurH->SynchroniserPosition();
    if (FAscenseurV) FAscenseurV->SynchroniserPosition();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
  };
  // Reports the pixel scrolling of a one-column list, where the left column stays the same; only
  // the horizontal bar has to follow.
  L.SurDecalageChange = [this](TObject*) {
    if (FAscenseurH) FAscenseurH->SynchroniserPosition();
  };
  L.OnPreTopLeftChanged = [this](TObject*, const TListCoord& A, const TListCoord& N) {
    if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, A, N);
  };
  L.OnDrawCell = [this](TObject*, int32_t Col, int32_t Row, TRect& R, TListZelDrawState Etat) {
    if (OnDrawCell) OnDrawCell(this, Col, Row, R, Etat);
  };
  L.OnSelectCell = [this](TObject*, int32_t Col, int32_t Row, bool& Permis) {
    if (OnSelectCell) OnSelectCell(this, Col, Row, Permis);
  };
  L.OnZelHint = [this](TObject*, int32_t Col, int32_t Row) {
    return OnZelHint ? OnZelHint(this, Col, Row) : std::string();
  };
  L.OnKeyDown = [this](TObject*, uint16_t& Cle, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Cle, Shift);
  };
  L.OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    if (OnMouseDown) OnMouseDown(this, B, S, X, Y);
  };
  L.OnMouseUp = [this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    if (OnMouseUp) OnMouseUp(this, B, S, X, Y);
  };
  L.OnMouseMove = [this](TObject*, TShiftState S, int32_t X, int32_t Y) {
    HintCellule(X, Y);
    if (OnMouseMove) OnMouseMove(this, S, X, Y);
  };
  L.OnMouseEnter = [this](TObject*) {
    if (OnMouseEnter) OnMouseEnter(this);
    if (Application()) Application()->CancelHint();
  };
  L.OnMouseLeave = [this](TObject*) {
    if (OnMouseLeave) OnMouseLeave(this);
  };
  // Makes the handlers for permission questions. The member pointer is read at each call, so a
  // handler assigned after construction is used, and without one the answer is yes.
  const auto Requete = [this](TRequeteEvent TVMSkinListe::*Evenement) {
    return [this, Evenement](TObject*, TListCoord C) { return !(this->*Evenement) || (this->*Evenement)(this, C); };
  };
  L.SurRequeteCreation = Requete(&TVMSkinListe::SurRequeteCreation);
  L.SurRequeteDeplacement = Requete(&TVMSkinListe::SurRequeteDeplacement);
  L.SurRequeteModification = Requete(&TVMSkinListe::SurRequeteModification);
  L.SurRequeteSelection = Requete(&TVMSkinListe::SurRequeteSelection);
  L.SurRequeteSuppression = Requete(&TVMSkinListe::SurRequeteSuppression);
  // Here a missing handler means no, the reverse of the permission questions above: the list is
  // told that nobody moved the data.
  L.SurAccederAuPremier = [this](TObject*, TListCoord C) {
    return SurAccederAuPremier && SurAccederAuPremier(this, C);
  };
  L.SurAvancer = [this](TObject*, TListCoord C) { return SurAvancer && SurAvancer(this, C); };
  const auto Notification = [this](TSelectEvent TVMSkinListe::*Evenement) {
    return [this, Evenement](TObject*) {
      if (this->*Evenement) (this->*Evenement)(this);
    };
  };
  L.SurSauverPointeurs = Notification(&TVMSkinListe::SurSauverPointeurs);
  L.SurRestaurerPointeurs = Notification(&TVMSkinListe::SurRestaurerPointeurs);
  L.SurSelection = Notification(&TVMSkinListe::SurSelection);
  L.SurSuppression = Notification(&TVMSkinListe::SurSuppression);
  L.SurAfficherInfos = [this](TObject*) { AfficherInfos(); };
  L.SurCreation = [this](TObject*) { return SurCreation && SurCreation(this); };
  L.SurModification = [this](TObject*, int32_t Col, int32_t Row) {
    if (SurModification) SurModification(this, Col, Row);
  };
  L.SurDeplacement = [this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
    if (SurDeplacement) SurDeplacement(this, B, S, X, Y);
  };
  L.SurParseur = [this](TObject*, const std::string& T) { return SurParseur ? SurParseur(this, T) : -1; };
  L.SurAccederInfoFantome = [this](TObject*, int32_t Col, int32_t Row) {
    return SurAccederInfoFantome ? SurAccederInfoFantome(this, Col, Row) : std::string();
  };
  L.SurAccederCouleursFantome = [this](TObject*, TColor& Fond, TColor& Forme) {
    if (SurAccederCouleursFantome) {
      SurAccederCouleursFantome(this, Fond, Forme);
      return;
    }
    // The selection's colour inside the list; outside, red for a removal, green for a move.
    Fond = PtInRect(FListe->ClientRect(), FListe->DernierePositionSouris())
               ? FListe->CouleurSelection()
               : (FListe->Mode() == ModeListeSuppression ? clRed : clGreen);
    Forme = clWhite;
  };
  // This handler and the two after it pass on the inner list as sender, unlike the rest. Without
  // an owner's handler the default depends on the mode, since creating and modifying go on
  // differently from one cell to the next.
  L.SurContinuerEdition = [this](TZelCustomList* Sender, TListCoord C, TypeToucheDeValidation T, TListCoord& Suite) {
    if (SurContinuerEdition)
      SurContinuerEdition(Sender, C, T, Suite);
    else if (Sender->Mode() == ModeListeCreation)
      ContinuerEditionParDefaut(Sender, C, T, Suite);
    else
      ContinuerModificationParDefaut(Sender, C, T, Suite);
  };
  L.SurTerminerEdition = [this](TZelCustomList* Sender) {
    if (SurTerminerEdition) SurTerminerEdition(Sender);
  };
  L.SurTerminerCreation = [this](TZelCustomList* Sender) {
    return !SurTerminerCreation || SurTerminerCreation(Sender);
  };
}

void TVMSkinListe::AfficherInfos() {
  // An automatic counter is refreshed only while it shows. The extraction figure leaves out the
  // fixed rows: 12 rows with 1 fixed give 11. The owner's handler runs last and can still replace
  // both texts.
  if (FExtraction && FExtraction->Visible() && FExtraction->Automatique)
    FExtraction->SetCaption(std::to_string(FListe->RowCount() - FListe->FixedRows()));
  if (FSelection && FSelection->Visible() && FSelection->Automatique)
    FSelection->SetCaption(std::to_string(FListe->NombreLignesSelectionnees()));
  if (SurAfficherInfos) SurAfficherInfos(this);
}

// -- Counts and columns.

void TVMSkinListe::SetColCount(int32_t V) {
  FListe->SetColCount(V);
  if (FAscenseurH) FAscenseurH->ActualiserPlage();
}

void TVMSkinListe::SetFixedCols(int32_t V) {
  FListe->SetFixedCols(V);
  if (FAscenseurH) FAscenseurH->ActualiserPlage();
}

void TVMSkinListe::SetFixedRows(int32_t V) {
  FListe->SetFixedRows(V);
  if (FAscenseurV) FAscenseurV->ActualiserPlage();
}

int32_t TVMSkinListe::AjouterColonne(const TTypeNomColonne& Nom, int32_t Largeur, TDessinerCelluleListe DessinerTitre,
                                     TDessinerCelluleListe DessinerCreation, TDessinerCelluleListe DessinerCellule,
                                     TEditerCelluleListe Editer, const std::string& Libelle) {
  const int32_t N = FListe->AjouterColonne(Nom, Largeur, std::move(DessinerTitre), std::move(DessinerCreation),
                                           std::move(DessinerCellule), std::move(Editer), Libelle);
  FAscenseurH->ActualiserPlage();
  return N;
}

void TVMSkinListe::SupprimerColonnes() {
  FListe->SupprimerColonnes();
  FAscenseurH->ActualiserPlage();
}

void TVMSkinListe::SetNombreLignes(int32_t NbLignes, int32_t Mode, int32_t LigneHaut) {
  FListe->SetNombreLignes(NbLignes, Mode, LigneHaut);
  FAscenseurV->ActualiserPlage();
}

void TVMSkinListe::SetLargeurColonne(int32_t Colonne, int32_t Largeur) { FListe->SetColWidths(Colonne, Largeur); }

void TVMSkinListe::SetLargeurColonneNommee(const TTypeNomColonne& Nom, int32_t Largeur) {
  FListe->SetLargeurColonneNommee(Nom, Largeur);
}

int32_t TVMSkinListe::LargeurTotaleColonnes() const {
  // The namespace is written out because the plain name would find this member function and not
  // the free one that does the sum.
  return kz::LargeurTotaleColonnes(Largeurs(*FListe), LigneVerticale(*FListe), FAscenseurV->Visible(),
                                   FListe->BorderStyle() == bsSingle);
}

int32_t TVMSkinListe::LargeurPourRemplir(int32_t Colonne) const {
  // Gives the width at which this column makes the total equal to the list's width: with a width
  // of 400, a total of 350 and a column of 80, the result is 130. With columns already too wide it
  // shrinks and can become negative, so callers have to check it.
  return Width() + FListe->LargeurColonneNumero(Colonne) - LargeurTotaleColonnes();
}

int32_t TVMSkinListe::LargeurPourRemplirColonneNommee(const TTypeNomColonne& Nom) const {
  const int32_t N = FListe->NumeroColonneNommee(Nom);
  return N < 0 ? 0 : LargeurPourRemplir(N);
}

// -- Layout.

TScrollStyle TVMSkinListe::ScrollBars() const {
  // Nothing is stored: the style is read back from the bars. The panels' visibility would not do,
  // as a counter or button can keep a panel open without its bar.
  const bool V = FAscenseurV->Barre()->Visible(), H = FAscenseurH->Barre()->Visible();
  return V && H ? ssBoth : V ? ssVertical : H ? ssHorizontal : ssNone;
}

void TVMSkinListe::SetScrollBars(TScrollStyle Valeur) {
  FAscenseurV->Barre()->SetVisible(Valeur == ssVertical || Valeur == ssBoth);
  FAscenseurH->Barre()->SetVisible(Valeur == ssHorizontal || Valeur == ssBoth);
  EvaluerPanneaux();
}

void TVMSkinListe::EvaluerPanneaux() {
  if (!FAscenseurH || !FAscenseurV) return;
  // Visibility has to be settled before Disposer, which shares out the space according to the
  // panels that show.
  FAscenseurH->SetVisible(FAscenseurH->Utile());
  FAscenseurV->SetVisible(FAscenseurV->Utile());
  // The rounded corner stays only while both panels frame it.
  Arrondi()->SetCoinsArrondis(FAscenseurH->Visible() && FAscenseurV->Visible() ? Coin(akBasDroit) : 0);
  Disposer();
}

void TVMSkinListe::Disposer() {
  // The base class can ask for a layout before the parts exist, and changes to children can do so
  // during destruction; both end here.
  if (!FListe || !FAscenseurH || !FAscenseurV || Destroying()) return;
  const TDispositionSkinListe D =
      DisposerSkinListe(Width(), Height(), FAscenseurV->Visible(), FAscenseurH->Visible(), FBandeTri->Visible());
  const auto Placer = [](TControl* C, const TRect& R) { C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); };
  Placer(FBandeTri, D.BandeTri);
  Placer(FAscenseurV, D.PanneauVertical);
  Placer(FAscenseurH, D.PanneauHorizontal);
  Placer(FListe, D.Liste);
  // The panels are laid out even if their bounds stayed the same, since a button or counter may
  // have come or gone. The cursors come last because they are placed by the geometry of the list
  // just resized.
  FAscenseurH->Disposer();
  FAscenseurV->Disposer();
  ReplacerCurseurs();
}

void TVMSkinListe::Resize() {
  TVMPanelArrondi::Resize();
  Disposer();
  if (FAscenseurH) FAscenseurH->ActualiserPlage();
  if (FAscenseurV) FAscenseurV->ActualiserPlage();
}

void TVMSkinListe::Invalidate() {
  TVMPanelArrondi::Invalidate();
  // Can be called before the parts are made or while they are being freed, hence this test and the
  // null tests below.
  if (Destroying()) return;
  if (FBandeTri) FBandeTri->Invalidate();
  for (TCurseurTri* C : FCurseurs)
    if (C) C->Invalidate();
  if (FListe) FListe->Invalidate();
}

void TVMSkinListe::Paint() {
  // The search among the parents waits until the first paint, when the list has its place in a
  // form, and comes before the base class paints so that the frame already has the skin's colours.
  if (!FSkin->HasSkinData()) FSkin->InitialiserDepuisParent();
  TVMPanelArrondi::Paint();
}

// -- Tool buttons.

TVMFlatBoutonImage* TVMSkinListe::NouveauBouton(const char* Image, int32_t Tag, TNotifyEvent Clic) {
  auto* B = Create<TVMFlatBoutonImage>(FAscenseurV);
  B->SetTag(Tag);
  B->SetShowHint(true);
  B->OnClick = std::move(Clic);
  B->Font()->SetName("Arial");
  B->Font()->SetSize(8);
  B->Font()->SetStyle(Styles({fsBold}));
  B->Font()->SetColor(clBlack);
  // A button made after the skin was applied missed that recolouring, so it takes the current data
  // here; later changes reach it through Redessiner.
  DessinerBoutonOutil(*B, Image, FSkin->GetVMSkinData());
  B->SetParent(FAscenseurV);
  return B;
}

namespace {

void Liberer(TVMFlatBoutonImage*& Bouton) {
  TVMFlatBoutonImage* B = Bouton;
  // The field is cleared before the button is freed, so a layout set off by the removal finds null
  // and not a button half destroyed.
  Bouton = nullptr;
  if (B) B->Free();
}

}  // namespace

TVMFlatBoutonImage* TVMSkinListe::ChangerBoutonOutil(TVMFlatBoutonImage*& Bouton, bool Valeur, const char* Image,
                                                     int32_t Groupe, TNotifyEvent TVMSkinListe::*Evenement) {
  // Asking for the present state changes nothing and keeps the existing button, with its down
  // state. The result is the button, or null when there is none.
  if (Valeur == (Bouton != nullptr)) return Bouton;
  if (Valeur) {
    Bouton = NouveauBouton(Image, 0, [this, Evenement](TObject*) {
      if (this->*Evenement) (this->*Evenement)(this);
    });
    // A toggle: down at one click, up at the next.
    if (Groupe != 0) {
      Bouton->SetGroupIndex(Groupe);
      Bouton->SetAllowAllUp(true);
    }
  } else {
    Liberer(Bouton);
  }
  // Adding or removing a button can decide whether the vertical panel shows, so the panels are
  // judged again and not merely laid out.
  EvaluerPanneaux();
  return Bouton;
}

namespace {

bool Enfonce(const TVMFlatBoutonImage* Bouton) { return Bouton && Bouton->EstEnfonce(); }

void Enfoncer(TVMFlatBoutonImage* Bouton, bool Valeur) {
  if (Bouton) Bouton->SetDown(Valeur);
}

}  // namespace

void TVMSkinListe::SetAvecBoutonCle(bool Valeur) {
  ChangerBoutonOutil(FAscenseurV->FCle, Valeur, "ClefPourListe", 0, &TVMSkinListe::OnBoutonCleClick);
}

void TVMSkinListe::SetAvecBoutonDeploiement(bool Valeur) {
  // Group 2 here, 3 for the statistics button and 1 for the levels: buttons sharing a group
  // release each other, so these toggles need numbers of their own.
  ChangerBoutonOutil(FAscenseurV->FDeploiement, Valeur, "DeployerPourListe", 2,
                     &TVMSkinListe::OnBoutonDeploiementClick);
}

// The button itself holds the state. Without the button the answer is false, and setting the state
// does nothing.
bool TVMSkinListe::EstDeployee() const { return Enfonce(FAscenseurV->FDeploiement); }

void TVMSkinListe::SetEstDeployee(bool Valeur) { Enfoncer(FAscenseurV->FDeploiement, Valeur); }

void TVMSkinListe::SetAvecBoutonStat(bool Valeur) {
  if (TVMFlatBoutonImage* B =
          ChangerBoutonOutil(FAscenseurV->FStat, Valeur, "BtnListeVide", 3, &TVMSkinListe::OnBoutonStatClick)) {
    // Replaces the size 8 given by NouveauBouton. This also runs when the button was there
    // already, with the same outcome.
    B->Font()->SetSize(9);
    B->SetCaption("%");
  }
}

bool TVMSkinListe::EstStatistique() const { return Enfonce(FAscenseurV->FStat); }

void TVMSkinListe::SetEstStatistique(bool Valeur) { Enfoncer(FAscenseurV->FStat, Valeur); }

// The level buttons latch together (group 1): the current level's stays down.
void TVMSkinListe::SetNombreNiveaux(int32_t Valeur) {
  if (Valeur < 0 || Valeur > 5) return;
  TVMFlatBoutonImage** Niveaux = FAscenseurV->FNiveaux;
  // The level buttons are rebuilt because their captions depend on the total. The one without
  // cumulation survives unless no level is left.
  for (int32_t Tag = 0; Tag < TVMAscenseurVListe::TagSansCumul; ++Tag) Liberer(Niveaux[Tag]);
  FNombreNiveaux = Valeur;
  for (int32_t Tag = 0; Tag < Valeur; ++Tag) {
    Niveaux[Tag] = NouveauBouton(ImageNiveau(Tag), Tag, [this, Tag](TObject*) { ClicNiveau(Tag); });
    Niveaux[Tag]->SetGroupIndex(1);
    // Tag and level run in opposite directions: with 3 levels, tag 0 shows 3 and tag 2 shows 1.
    Niveaux[Tag]->SetCaption(std::to_string(Valeur - Tag));
  }
  if (Valeur == 0) Liberer(Niveaux[TVMAscenseurVListe::TagSansCumul]);
  // Starts on level 1 if there are any levels, on 0 if there are none.
  FNiveauCourant = Valeur < 2 ? Valeur : 1;
  // Sets the same value again for its effects: the button without cumulation is made or hidden for
  // the new number, the current level is latched and the panels are laid out.
  SetAvecBoutonSansCumul(FAvecBoutonSansCumul);
}

void TVMSkinListe::SetAvecBoutonSansCumul(bool Valeur) {
  FAvecBoutonSansCumul = Valeur;
  TVMFlatBoutonImage*& B = FAscenseurV->FNiveaux[TVMAscenseurVListe::TagSansCumul];
  if (Valeur && FNombreNiveaux > 0 && !B) {
    B = NouveauBouton(ImageNiveau(TVMAscenseurVListe::TagSansCumul), TVMAscenseurVListe::TagSansCumul,
                      [this](TObject*) { ClicNiveau(TVMAscenseurVListe::TagSansCumul); });
    B->SetGroupIndex(1);
  }
  if (B) B->SetVisible(Valeur && FNombreNiveaux > 0);
  MontrerNiveauCourant();
  EvaluerPanneaux();
}

void TVMSkinListe::SetNiveauCourant(int32_t Valeur) {
  const TVMFlatBoutonImage* SansCumul = FAscenseurV->FNiveaux[TVMAscenseurVListe::TagSansCumul];
  if (Valeur < 0 || Valeur > FNombreNiveaux || Valeur == FNiveauCourant) return;
  // Level 0 stands for no cumulation and can be chosen only while its button shows.
  if (Valeur == 0 && !(SansCumul && SansCumul->Visible())) return;
  FNiveauCourant = Valeur;
  MontrerNiveauCourant();
}

void TVMSkinListe::MontrerNiveauCourant() {
  // Finds the button from the level: with 3 levels, level 1 is tag 2. Level 0 matches no numbered
  // tag and leaves only the button without cumulation down.
  for (int32_t Tag = 0; Tag <= TVMAscenseurVListe::TagSansCumul; ++Tag)
    if (TVMFlatBoutonImage* B = FAscenseurV->FNiveaux[Tag])
      B->SetDown(Tag == TVMAscenseurVListe::TagSansCumul ? FNiveauCourant == 0
                                                         : FNiveauCourant == FNombreNiveaux - Tag);
}

void TVMSkinListe::ClicNiveau(int32_t Tag) {
  // A click on the current level changes nothing here, since SetNiveauCourant returns early, yet
  // the owner's handler below is still called.
  SetNiveauCourant(Tag == TVMAscenseurVListe::TagSansCumul ? 0 : FNombreNiveaux - Tag);
  // The button pressed went down with its group: the current level's shows again.
  MontrerNiveauCourant();
  if (OnBoutonNiveauClick) OnBoutonNiveauClick(this);
}

// -- The skin.

void TVMSkinListe::AppliquerSkin(TVMbsSkinData* SkinData) {
  const TJeuxCouleurs& J = SkinData ? SkinData->SkinJeuxCouleurs() : JeuCouleursSkin();
  SetColor(J.Couleur4);
  FListe->SetFixedColor(J.Couleur1);
  FListe->SetCouleurTexteFixe(J.Couleur6);
  FListe->SetColor(clWhite);
  FListe->SetCouleurSelection(clHighlight);
  FListe->SetCouleurFondHorsCellules(J.Couleur1);
  FListe->SetCouleurLignesCorps(J.Couleur4);
  FListe->SetCouleurLignesFixes(J.Couleur4);
  if (SkinData) {
    FListe->SetCreateColor(CouleurFondCreation());
    FListe->SetCouleurTexteCreation(CouleurTexteCreation());
  }
  FAscenseurV->SetColor(J.Couleur4);
  FAscenseurH->SetColor(J.Couleur4);
  FAscenseurH->Extraction()->SetColor(J.Couleur6);
  FAscenseurH->Extraction()->Font()->SetColor(clWhite);
  FAscenseurH->Selection()->SetColor(clGray);
  FAscenseurH->Selection()->Font()->SetColor(clWhite);
  FBandeTri->SetColor(J.Couleur1);
  if (FMenuTri) {
    FMenuTri->SetColor(J.Couleur4);
    FMenuTri->SetBarColor(J.Couleur4);
    FMenuTri->SetSelectedColor(J.Couleur6);
    FMenuTri->SetSelectedBorderColor(J.Couleur4);
  }
  // The pictures go to the skin's scheme together.
  FAscenseurV->Redessiner(SkinData);
  for (TCurseurTri* C : FCurseurs)
    if (C) C->Redessiner(SkinData);
  // The recolouring sets the cursors' bounds again from their pictures, so they are centred on
  // their columns once more.
  ReplacerCurseurs();
  Invalidate();
}

TColor TVMSkinListe::CouleurCreationListe(TZelStringList* Liste) {
  auto* S = Liste ? dynamic_cast<TVMSkinListe*>(Liste->Owner()) : nullptr;
  // The owner may be a skinned list without this being its inner list, so both directions are
  // checked. A list that is not skinned gets white, a skinned one without skin data grey.
  if (!S || S->Liste() != Liste) return clWhite;
  TVMbsSkinData* D = S->FSkin->GetVMSkinData();
  return D ? D->SkinJeuxCouleurs().Couleur2 : clGray;
}

// -- The cell hint: a cell whose text does not fit shows it whole.

void TVMSkinListe::OublierHint() {
  FListe->SetHint("");
  if (Application()) Application()->CancelHint();
  // Zero matches no cell, as columns and lines are counted from 1, so the next mouse move is
  // examined afresh.
  FHintColonne = FHintLigne = 0;
}

void TVMSkinListe::HintCellule(int32_t X, int32_t Y) {
  const TListCoord C = FListe->MouseCoord(X, Y);
  const int32_t Position = C.X + 1, Ligne = C.Y - FListe->FixedRows() + 1;
  if (!FListe->ShowHint() || C.X < 0 || Ligne < 1) {
    OublierHint();
    return;
  }
  // Moving within the cell whose hint already shows must not look up the text or start the hint
  // again.
  if (static_cast<uint32_t>(Position) == FHintColonne && static_cast<uint32_t>(Ligne) == FHintLigne) return;
  TTypeNomColonne Nom;
  FListe->NomColonneAffichee(Position, Nom);
  int32_t Sup = 0;
  std::string Texte;
  if (SurAccederHint)
    Texte = SurAccederHint(this, static_cast<uint32_t>(Position), static_cast<uint32_t>(Ligne), Nom, Sup);
  FListe->SetHint(Texte);
  // A yes from the owner shows the hint even if the text fits. Otherwise the column less 4 pixels
  // is compared with the text plus the extra width Sup: in a column of 80, a text of 70 fits, but
  // with Sup at 10 it does not, as 76 is less than 80.
  if (!SurAutoriserHint || !SurAutoriserHint(this, static_cast<uint32_t>(Ligne), Nom)) {
    FListe->Canvas()->Font()->Assign(*FListe->Font());
    if (FListe->LargeurColonneNommee(Nom) - 4 >= FListe->Canvas()->TextWidth(Texte) + Sup) {
      OublierHint();
      return;
    }
  }
  if (Application()) Application()->ActivateHint(FListe->ClientToScreen({X, Y}));
  FHintColonne = static_cast<uint32_t>(Position);
  FHintLigne = static_cast<uint32_t>(Ligne);
}

// -- Sort cursors.

void TVMSkinListe::SetNombreTris(int32_t Valeur) {
  Valeur = std::clamp(Valeur, 0, 2);
  if (Valeur == FNombreTris) return;
  FNombreTris = Valeur;
  for (int32_t N = 1; N <= 2; ++N) {
    TCurseurTri*& C = FCurseurs[N - 1];
    // A cursor is made the first time it is needed and afterwards only hidden, so it keeps its
    // column when the number goes down and up again.
    if (N <= Valeur && !C) {
      C = Create<TCurseurTri>(FBandeTri, this, N);
      C->SetParent(FBandeTri);
    }
    if (C) C->SetVisible(N <= Valeur);
  }
  // The layout takes the band's visibility into account, so it has to follow this line.
  FBandeTri->SetVisible(Valeur > 0);
  Disposer();
  ConstruireMenuTri();
}

TCurseurTri* TVMSkinListe::CurseurTri(int32_t Numero) const {
  return Numero == 1 || Numero == 2 ? FCurseurs[Numero - 1] : nullptr;
}

void TVMSkinListe::ConstruireMenuTri() {
  if (!FMenuTri) {
    if (FNombreTris < 2) return;
    FMenuTri = Create<TVMPopupMenu>(this);
    FMenuTri->SetAutoPopup(false);
    FMenuTri->SetDegrade(false);
    FMenuTri->SetBarWidth(10);
    TVMbsSkinData* D = FSkin->GetVMSkinData();
    // The menu may be made after the skin was applied, so it takes its colours here; afterwards
    // AppliquerSkin keeps them current.
    const TJeuxCouleurs& J = D ? D->SkinJeuxCouleurs() : JeuCouleursSkin();
    FMenuTri->SetColor(J.Couleur4);
    FMenuTri->SetBarColor(J.Couleur4);
    FMenuTri->SetSelectedColor(J.Couleur6);
    FMenuTri->SetSelectedBorderColor(J.Couleur4);
  }
  // The captions name the column each cursor stands on, so the entries are rebuilt whenever a
  // cursor changes column. A cursor without a column shows "Trier".
  FMenuTri->Items()->Clear();
  for (int32_t N = 1; N <= FNombreTris; ++N) {
    auto* Item = Create<TMenuItem>(FMenuTri);
    TTypeNomColonne Nom;
    NomColonneTri(N, Nom);
    Item->SetCaption(Nom.Vue().empty() ? std::string("Trier") : Nom.Chaine());
    Item->SetTag(N);
    Item->OnClick = [this, N](TObject*) {
      if (TCurseurTri* C = CurseurTri(N)) {
        FPlacementUtilisateur = true;
        PlacerCurseurParNom(*C, FColonneCliquee, true);
        FPlacementUtilisateur = false;
      }
    };
    FMenuTri->Items()->Add(Item);
  }
}

void TVMSkinListe::NomColonneTri(int32_t Numero, TTypeNomColonne& Nom) const {
  // Emptied first, so that a missing cursor leaves an empty name and not the caller's old one.
  Nom = TTypeNomColonne();
  if (const TCurseurTri* C = CurseurTri(Numero)) FListe->NomColonne(C->FColonne, Nom);
}

void TVMSkinListe::PlacerCurseurTri(int32_t Numero, const TTypeNomColonne& Nom) {
  if (Numero < 1 || Numero > 2) return;
  TCurseurTri*& C = FCurseurs[Numero - 1];
  // A cursor beyond the current number is still made, but hidden, so its column can be set before
  // the number of sorts is raised.
  if (!C) {
    C = Create<TCurseurTri>(FBandeTri, this, Numero);
    C->SetParent(FBandeTri);
    C->SetVisible(Numero <= FNombreTris);
  }
  PlacerCurseurParNom(*C, Nom, false);
}

// The band and the inner list share their left edge: a band x is a list x.
int32_t TVMSkinListe::ColonneSousXBande(int32_t X) const {
  TGeometrieListe G;
  FListe->CalculerGeometrie(G);
  TListCoord C;
  // The x is brought into the list's client area, so a point past an end counts as the nearest
  // edge. The cell found is counted from 0 and the displayed position from 1, hence the 1 added
  // below; -1 means no column there.
  FListe->CelluleSousPoint(std::clamp(X, 0, std::max(0, G.LargeurClient - 1)), 0, G, C);
  return C.X < 0 ? -1 : FListe->NumeroColonneAffichee(C.X + 1);
}

int32_t TVMSkinListe::GaucheColonneBande(int32_t Numero) const {
  for (int32_t P = 1; P <= FListe->ColCount(); ++P)
    if (FListe->NumeroColonneAffichee(P) == Numero) {
      const TRect R = FListe->RectangleCellule(P - 1, 0);
      // A column scrolled out of view or not displayed gives a position far to the left, which
      // takes the cursor out of the band without hiding it.
      return R.Vide() ? -10000 : R.Left;
    }
  return -10000;
}

void TVMSkinListe::PlacerCurseurParNom(TCurseurTri& Curseur, const TTypeNomColonne& Nom, bool Utilisateur) {
  // Old marks go only if the cursor already had a column. When two cursors get their first columns
  // one after the other, the marks add up, and the announcement that follows the second tells of
  // both.
  if (Curseur.FColonne > 0) FTrisChanges = 0;
  PlacerCurseur(Curseur, FListe->NumeroColonneNommee(Nom), Utilisateur);
}

void TVMSkinListe::PlacerCurseur(TCurseurTri& Curseur, int32_t Numero, bool Utilisateur) {
  // An unknown name ends here, and the cursor keeps its place.
  if (Numero < 1 || Numero > FListe->NombreColonnesNommees()) return;
  const auto Acceptable = [&](int32_t N) { return N >= 1 && N != Curseur.FAEviter && FListe->EstColonneAffichee(N); };
  if (!Acceptable(Numero)) {
    // The nearest acceptable column before it in the user's order, else after it.
    const int32_t Depart = FListe->PositionDansOrdre(Numero);
    int32_t Trouvee = 0;
    for (int32_t P = Depart - 1; P >= 1 && !Trouvee; --P)
      if (Acceptable(FListe->NumeroColonneDansOrdre(P))) Trouvee = FListe->NumeroColonneDansOrdre(P);
    for (int32_t P = Depart + 1; P <= FListe->ColCount() && !Trouvee; ++P)
      if (Acceptable(FListe->NumeroColonneDansOrdre(P))) Trouvee = FListe->NumeroColonneDansOrdre(P);
    if (!Trouvee) return;
    Numero = Trouvee;
  }
  const int32_t Largeur = FListe->LargeurColonneNumero(Numero);
  // Centres the picture on the column: a left edge of 100, a width of 60 and a picture of 10 give
  // 125.
  Curseur.SetLeft(GaucheColonneBande(Numero) + (Largeur - Curseur.FImage->Width()) / 2);
  const int32_t Ancienne = Curseur.FColonne;
  // Set before the menu and the announcement, as both read the cursor's column.
  Curseur.FColonne = Numero;
  ConstruireMenuTri();
  // The placing again after each layout ends here, or every resize and scroll would start a sort.
  // A user's drop on the same column goes on, to reverse the sort.
  if (!Utilisateur && Numero == Ancienne) return;
  FTrisChanges |= TriChange(Curseur.FNumero);
  AnnoncerTri(Curseur, false, Numero, Ancienne);
}

void TVMSkinListe::AnnoncerTri(TCurseurTri& Curseur, bool Force, int32_t Nouvelle, int32_t Ancienne) {
  // A cursor that is not in use may be given a column, but it announces nothing.
  if (FNombreTris == 0 || (Curseur.FNumero == 2 && FNombreTris == 1)) return;
  const bool Repetition = !Force && Nouvelle == Ancienne;
  bool Du;
  if (FNombreTris == 2) {
    TCurseurTri* Autre = CurseurTri(3 - Curseur.FNumero);
    if (Autre && Autre->FColonne == Nouvelle && !Repetition) {
      // Dropped on the other cursor's column: the other takes this one's old column, and its
      // announcement tells of both.
      Autre->FAEviter = Nouvelle;
      // With cursor 1 on A and 2 on B, dropping 1 on B sends 2 to A. The nested call adds the
      // second mark to the first and makes the one announcement. FAEviter keeps the other cursor
      // off the contested column if its new one is not displayed.
      PlacerCurseur(*Autre, Ancienne, FPlacementUtilisateur);
      Autre->FAEviter = 0;
      return;
    }
    // With two sorts nothing is announced until both cursors have a column, so setting them up one
    // by one leads to a single sort.
    Du = Curseur.FColonne > 0 && Autre && Autre->FColonne > 0;
  } else {
    Du = Curseur.FColonne > 0;
  }
  if (!Du && !Repetition) return;
  const TypeTrisChanges Changes = FTrisChanges;
  if (Repetition && FPlacementUtilisateur) {
    if (SurInverserTri) SurInverserTri(this, Changes);
  } else if (SurTrierColonnes) {
    SurTrierColonnes(this, Changes);
  }
  FPlacementUtilisateur = false;
  Invalidate();
  // A new order may have moved the selected line elsewhere, so it is shown again after the
  // handler.
  FListe->MontrerSelection();
}

void TVMSkinListe::ReplacerCurseurs() {
  TCurseurTri* Un = FCurseurs[0];
  TCurseurTri* Deux = FCurseurs[1];
  if (FNombreTris == 2 && Un && Deux) {
    // If a column is no longer displayed, its cursor looks for a neighbour; each avoids the
    // other's column so that both do not land on the same one.
    Un->FAEviter = Deux->FColonne;
    Deux->FAEviter = Un->FColonne;
  }
  // A cursor being carried stays under the mouse.
  for (TCurseurTri* C : FCurseurs)
    if (C && C->FColonne > 0 && !C->FGlisse) PlacerCurseur(*C, C->FColonne, false);
  // Cleared once the placing is done: left in place, it would divert a later drop on the other
  // cursor's column instead of exchanging the two.
  for (TCurseurTri* C : FCurseurs)
    if (C) C->FAEviter = 0;
}

void TVMSkinListe::BandeTriMouseUp(TMouseButton Button, int32_t X) {
  if (Button != mbLeft || FNombreTris == 0) return;
  const int32_t Numero = ColonneSousXBande(X);
  // Kept in a field because, with two cursors, the choice comes later from the menu, whose entries
  // place their cursor on this column.
  FListe->NomColonne(Numero, FColonneCliquee);
  if (FNombreTris == 1) {
    // With a single cursor there is nothing to choose, so the click moves it directly, and a click
    // over its own column reverses the sort just as a drop does.
    FPlacementUtilisateur = true;
    PlacerCurseurParNom(*FCurseurs[0], FColonneCliquee, true);
    FPlacementUtilisateur = false;
  } else if (FMenuTri) {
    ConstruireMenuTri();
    const TPoint P = FBandeTri->ClientToScreen({X, 0});
    FMenuTri->Popup(P.X, P.Y);
  }
}

}  // namespace kz
