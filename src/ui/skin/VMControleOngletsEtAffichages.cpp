/*
 * Draws a strip of tabs for a work group's collection and places one button per visible display of
 * the current tab inside that tab. A change of page, of the collection or of the enabled state
 * drops the old buttons and builds new ones hidden, which are then shown from left to right,
 * either at once or one per timer tick. During that placement a flag shared by the strips is
 * raised, and it must come down however the placement ends. The highlight of the pressed button is
 * painted in two halves, one by the tab and one by the strip, so their coordinates have to agree.
 */
#include "ui/skin/VMControleOngletsEtAffichages.h"

#include <algorithm>
#include <array>

#include "platform/gui/Regions.h"
#include "ui/skin/Affichage.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/DispositionOnglets.h"
#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/Onglet.h"
#include "ui/skin/Onglets.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMFlatBoutonImageOptim)
KZ_IMPLEMENTER_CLASSE(TGraphicOnglet)
KZ_IMPLEMENTER_CLASSE(TVMControleOngletsEtAffichages)

namespace {

// The strip's Paint uses a literal 15 for the top of the pressed button's column, so both values
// must change together.
constexpr int32_t HauteurBandes = 15;
constexpr uint32_t DelaiBouton = 10;  // ms between two display buttons

// A band of the strip's bottom, its top-right corner rounded.
void DessinerBande(TCanvas& C, int32_t Gauche, int32_t Haut, int32_t Droite, int32_t Bas, TColor Couleur) {
  // The rectangle stops 10 px short of the right edge and a 20 px wide ellipse fills the corner.
  // The ellipse reaches 10 px below the band so that only its upper part rounds the edge; the
  // intersection with the band's rectangle cuts off the rest.
  HRGN R = CreateRectRgn(Gauche, Haut, std::max(Gauche, Droite - 10), Bas);
  HRGN E = CreateEllipticRgn(Droite - 20, Haut, Droite, Bas + 10);
  CombineRgn(R, R, E, RGN_OR);
  DeleteObject(E);
  HRGN Coupe = CreateRectRgn(Gauche, Haut, Droite, Bas);
  CombineRgn(R, R, Coupe, RGN_AND);
  DeleteObject(Coupe);
  TBrush Brosse;
  Brosse.SetColor(Couleur);
  FillRgn(C, R, Brosse);
  DeleteObject(R);
}

// The pointer under a display button.
void DessinerPointe(TCanvas& C, const TRect& Bouton, int32_t Bas, TColor Couleur) {
  // A triangle pointing down to the button's middle. For a button from 100 to 120 its corners are
  // at x 101, 118 and 110, the last one 9 px lower.
  const std::array<TPoint, 3> P = {TPoint{Bouton.Left + 1, Bas - 10}, TPoint{Bouton.Left + 18, Bas - 10},
                                   TPoint{(Bouton.Left + Bouton.Right) / 2, Bas - 1}};
  C.Brush()->SetColor(Couleur);
  C.Pen()->SetColor(Couleur);
  C.Polygon(P);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The work group's tabs

TGraphicOnglet::TGraphicOnglet(TVMControleCollectionAffichage* AControle, TObjetAffichage* AObjet)
    : TGraphicTab(AControle, AObjet) {}

// The cast is unchecked: this tab must only be created for a strip of this class, as the strip's
// ClasseOnglet does.
TVMControleOngletsEtAffichages* TGraphicOnglet::ControleOnglets() const {
  return static_cast<TVMControleOngletsEtAffichages*>(Controle());
}

TOnglet* TGraphicOnglet::Onglet() const { return dynamic_cast<TOnglet*>(ObjetAffiche()); }

// Hidden displays do not count, which matches ConstruireBoutons, and an object that is not a
// TOnglet has none.
int32_t TGraphicOnglet::NombreAffichages() const {
  const TOnglet* O = Onglet();
  return O ? O->Affichages()->NombreVisibles() : 0;
}

// Decides between the two looks of a tab: wide with real buttons, or narrow with small squares. A
// current tab in a disabled strip takes the second.
bool TGraphicOnglet::CourantActif() const { return EstCourant() && Enabled() && Controle()->Enabled(); }

// The width without the buttons. PlacerBoutons starts the buttons after it and DansRegion ends the
// clickable part there, so it must bypass the override below.
int32_t TGraphicOnglet::LargeurBase(int32_t Mode) const { return TGraphicTab::LargeurPourMode(Mode); }

int32_t TGraphicOnglet::LargeurPourMode(int32_t Mode) const {
  return LargeurOngletAvecAffichages(LargeurBase(Mode), static_cast<int32_t>(Controle()->MargeTexte()),
                                     static_cast<int32_t>(Controle()->RayonCourbure()), NombreAffichages(),
                                     CourantActif());
}

// Only the top right corner is round: a rectangle without the last R columns, a circle of diameter
// 2R in the corner, then a rectangle that squares off the right side below the curve. The caller
// deletes the result.
HRGN TGraphicOnglet::CreerRegion() const {
  const int32_t R = static_cast<int32_t>(Controle()->RayonCourbure()), W = Width(), H = Height();
  HRGN Region = CreateRectRgn(0, 0, std::max(0, W - R), H);
  HRGN Ellipse = CreateEllipticRgn(W - 2 * R, 0, W, 2 * R);
  CombineRgn(Region, Region, Ellipse, RGN_OR);
  DeleteObject(Ellipse);
  if (R < H) {
    HRGN Bas = CreateRectRgn(W - R, R, W, H);
    CombineRgn(Region, Region, Bas, RGN_OR);
    DeleteObject(Bas);
  }
  return Region;
}

TColor TGraphicOnglet::CouleurSurvol() const { return Controle()->CouleurNonSelectionne(); }

// With displays, the bottom 7 px are kept for the squares and the text is centred in what remains.
// For a tab 21 high and text 13 high, y is 2 on the active current tab, 1 on another tab with
// displays, and 4 on a tab without any.
TPoint TGraphicOnglet::PositionTexte() const {
  TCanvas Mesure;
  Mesure.Font()->Assign(*Controle()->Font());
  const int32_t H = Mesure.TextHeight("Ag");
  const int32_t X = static_cast<int32_t>(Controle()->MargeTexte());
  if (NombreAffichages() > 0) return {X, (Height() - 7 - H) / 2 + (CourantActif() ? 2 : 1)};
  return {X, (Height() - H) / 2};
}

TPoint TGraphicOnglet::PositionMenu() const {
  TPoint P = TGraphicTab::PositionMenu();
  P.Y += 5;
  return P;
}

// Covers exactly the 5 px gap that PositionMenu leaves below the tab, so that the mouse can cross
// it to the menu. Change both together.
bool TGraphicOnglet::DansZoneMenu(TPoint P) const {
  return P.X >= 0 && P.X < Width() && P.Y >= Height() && P.Y < Height() + 5;
}

// On the active current tab, the part right of the caption belongs to the display buttons and does
// not count as the tab.
bool TGraphicOnglet::DansRegion(TPoint P, bool EnCoordonneesClient) const {
  if (!EnCoordonneesClient) P = ScreenToClient(P);
  if (CourantActif() && P.X >= LargeurBase(Controle()->ModeTexte())) return false;
  return TGraphicTab::DansRegion(P, true);
}

void TGraphicOnglet::Paint() {
  TGraphicTab::Paint();
  TVMControleOngletsEtAffichages* C = ControleOnglets();
  const TGroupeDeTravail* G = C->GroupeDeTravail();
  if (!G) return;
  const TJeuxCouleurs& J = G->JeuxCouleurs();
  TCanvas& Canevas = *Canvas();
  const int32_t H = Height(), N = NombreAffichages(), M = static_cast<int32_t>(C->MargeTexte());
  if (CourantActif()) {
    // Until the pressed button has been placed there is no column to draw.
    if (C->OngletJusteActive()) return;
    if (!ObjetAffiche()->Actif()) {
      Canevas.Brush()->SetColor(J.Couleur6);
      Canevas.FillRect(Rect(0, 0, 2, H));
    }
    for (TVMFlatBoutonImageOptim* B : C->BoutonsAffichages())
      if (B->EstEnfonce() && B->Visible()) {
        // Buttons are children of the strip, so the tab's own position is subtracted. The column
        // runs down to the tab's bottom, and the strip's Paint continues it with the same 4 px on
        // each side.
        Canevas.Brush()->SetColor(J.Couleur1);
        Canevas.FillRect(Rect(B->Left() - Left() - 4, B->Top() - Top() - 2, B->Left() - Left() + B->Width() + 4, H));
      }
    return;
  }
  Canevas.Brush()->SetColor(Enabled() && C->Enabled() ? J.Couleur6 : J.Couleur2);
  // One 5 px square per visible display, every 7 px: with a margin of 6 they start at x 8, 15 and
  // 22.
  for (int32_t I = 0; I < N; ++I) Canevas.FillRect(Bounds(M + 2 + 7 * I, H - 7, 5, 5));
  // The separator, but on the first visible tab and right after the enabled current tab.
  const TObjetAffichage* Precedent = nullptr;
  // Walks back over hidden objects, so the separator depends on the nearest visible neighbour and
  // not on the previous rank.
  if (const TCollectionAffichage* Col = ObjetAffiche()->Collection())
    for (int32_t I = ObjetAffiche()->Rang() - 1; I >= 0 && !Precedent; --I)
      if (Col->Objet(I)->Visible()) Precedent = Col->Objet(I);
  const bool ApresCourant = Precedent && Precedent->EstCourant() && C->Enabled() && Precedent->Actif();
  if (Precedent && !ApresCourant) {
    Canevas.Brush()->SetColor(J.Couleur6);
    Canevas.FillRect(Rect(0, 0, 2, H));
  }
}

// ---------------------------------------------------------------------------------------------------
// The strip

TVMControleOngletsEtAffichages::TVMControleOngletsEtAffichages(TComponent* Owner)
    : TVMControleCollectionAffichage(Owner), FMinuterie(Create<TTimer>(this)) {
  ClasseOnglet = [](TVMControleCollectionAffichage* C, TObjetAffichage* O) -> TGraphicTab* {
    return Create<TGraphicOnglet>(C, O);
  };
  FMinuterie->SetEnabled(false);
  FMinuterie->SetInterval(DelaiBouton);
  FMinuterie->SetOnTimer([this](TObject*) { PlacerBouton(); });
  // No overlap, a text margin of 6 and a radius of 5, set without a layout since there are no tabs
  // yet.
  DefinirGeometrie(0, 6, 5);
  TVMControleOngletsEtAffichages::SetHauteurOnglet(21);
  TVMControleOngletsEtAffichages::InitialiserCouleursPolices();
}

TVMControleOngletsEtAffichages::~TVMControleOngletsEtAffichages() = default;

// The placement must end first: it lowers the shared flag, which would otherwise leave the other
// strips refusing clicks.
void TVMControleOngletsEtAffichages::BeforeDestruction() {
  CommencerDestruction();
  FinDisposition();
  ViderBoutons();
  TVMControleCollectionAffichage::BeforeDestruction();
}

void TVMControleOngletsEtAffichages::InitialiserCouleursPolices() {
  Font()->SetColor(clBlack);
  PoliceCourant()->SetColor(clWhite);
  PolicePassive()->SetColor(0x808080);
  PoliceSurvol()->SetColor(clBlack);
}

TColor TVMControleOngletsEtAffichages::Couleur(int Numero) const {
  return FGroupe ? FGroupe->JeuxCouleurs().Couleur(Numero) : 0;
}

// The base call sets the height afresh, so the bands' 15 px do not pile up over repeated calls: 21
// gives 24, then 39.
void TVMControleOngletsEtAffichages::SetHauteurOnglet(uint32_t V) {
  TVMControleCollectionAffichage::SetHauteurOnglet(V);
  TCustomPanel::SetBounds(Left(), Top(), Width(), Height() + HauteurBandes);
}

// The colours are set before the collection is bound, because binding builds the tabs. Null, or an
// owner that is not a work group, leaves no group, and both Paint methods then skip their own
// drawing.
void TVMControleOngletsEtAffichages::SetOnglets(TOnglets* Onglets) {
  FGroupe = Onglets ? dynamic_cast<TGroupeDeTravail*>(Onglets->Proprietaire()) : nullptr;
  if (FGroupe) {
    PolicePassive()->SetColor(Couleur(2));
    SetColor(Couleur(4));
    SetCouleurNonSelectionne(Color());
  }
  SetCollection(Onglets);
}

TGraphicOnglet* TVMControleOngletsEtAffichages::OngletCourant() const {
  return CollectionAffichee() ? dynamic_cast<TGraphicOnglet*>(OngletDe(CollectionAffichee()->Courant())) : nullptr;
}

// The list is emptied and the hover pointer cleared before the first button is freed, so nothing
// run by a destructor can reach a dead button through them.
void TVMControleOngletsEtAffichages::ViderBoutons() {
  FBoutonSurvole = nullptr;
  std::vector<TVMFlatBoutonImageOptim*> Boutons;
  Boutons.swap(FBoutons);
  for (TVMFlatBoutonImageOptim* B : Boutons) B->Free();
}

void TVMControleOngletsEtAffichages::ViderOnglets() {
  FinDisposition();
  ViderBoutons();
  TVMControleCollectionAffichage::ViderOnglets();
}

// The buttons lie over the current tab and must come back in front once the tabs have been
// reordered.
void TVMControleOngletsEtAffichages::OrdonnerOnglets() {
  TVMControleCollectionAffichage::OrdonnerOnglets();
  for (TVMFlatBoutonImageOptim* B : FBoutons) B->BringToFront();
}

void TVMControleOngletsEtAffichages::PageActivee(TGraphicTab* Onglet, bool Parametre) {
  TVMControleCollectionAffichage::PageActivee(Onglet, Parametre);
  for (TVMFlatBoutonImageOptim* B : FBoutons) B->Hide();
  // Holds back the highlight in both Paint methods while the new buttons are not in place;
  // PlacerBouton clears it on reaching the pressed one.
  FOngletJusteActive = true;
  Invalidate();
  if (const TOnglet* O = dynamic_cast<TOnglet*>(Onglet->ObjetAffiche()))
    if (TObjetAffichage* A = O->Affichages()->Courant(); A && OnAffichageActivate) OnAffichageActivate(this, A);
  ConstruireBoutons(Parametre);
}

void TVMControleOngletsEtAffichages::AfficherBoutonsAffichages() { ConstruireBoutons(true); }

void TVMControleOngletsEtAffichages::MettreAJourOnglets(bool SelectionSeule) {
  TVMControleCollectionAffichage::MettreAJourOnglets(SelectionSeule);
  ConstruireBoutons(true);
}

// The buttons are rebuilt because PlacerBoutons leaves them hidden on a disabled strip and shows
// them on an enabled one.
void TVMControleOngletsEtAffichages::SetEnabled(bool Valeur) {
  TVMControleCollectionAffichage::SetEnabled(Valeur);
  ConstruireBoutons(true);
}

// Ends any placement before freeing the buttons it walks through. Without a current tab holding a
// TOnglet, the strip is left with no buttons.
void TVMControleOngletsEtAffichages::ConstruireBoutons(bool SansDelai) {
  FinDisposition();
  ViderBoutons();
  TGraphicOnglet* T = OngletCourant();
  const TOnglet* O = T ? T->Onglet() : nullptr;
  if (!O) return;
  TAffichages* A = O->Affichages();
  for (int32_t I = 0; I < A->Nombre(); ++I) {
    TAffichage* D = A->Affichage(I);
    if (!D || !D->Visible()) continue;
    auto* B = Create<TVMFlatBoutonImageOptim>(this);
    B->SetTransparent(D->Transparent());
    B->SetTransparentColor(D->CouleurTransparente());
    if (D->Image() && !D->Image()->Empty()) B->SetImage(D->Image());
    B->SetHint(D->Description());
    B->SetShowHint(!D->Description().empty());
    B->SetGroupIndex(1);
    // The index counts hidden displays too, as CliquerBouton looks the display up by it: with the
    // second of three hidden, the tags are 0 and 2.
    B->SetTag(I);
    B->Hide();
    B->SetParent(this);
    B->SetDown(D->EstCourant());
    B->SetTop(T->Top() + (T->Height() + 5 - B->Height()) / 2);
    B->OnClick = [this, B](TObject*) { CliquerBouton(B); };
    B->OnMouseEnter = [this, B](TObject*) {
      // A pressed button already has its pointer drawn by Paint.
      if (B->EstEnfonce()) return;
      FBoutonSurvole = B;
      Invalidate();
    };
    B->OnMouseLeave = [this, B](TObject*) {
      // The next button may have been entered before this one is left; its hover must survive.
      if (FBoutonSurvole == B) FBoutonSurvole = nullptr;
      Invalidate();
    };
    FBoutons.push_back(B);
  }
  PlacerBoutons(SansDelai);
}

// Nothing is placed on a disabled strip or tab, and the buttons stay hidden. The immediate path
// loops on PlacerBouton, which ends the placement itself after the last button, or on its first
// call when there are none.
void TVMControleOngletsEtAffichages::PlacerBoutons(bool SansDelai) {
  TGraphicOnglet* T = OngletCourant();
  if (DispositionEnCours() || !Enabled() || !T || !T->Enabled()) return;
  // A tab at 40 with a base width of 60 puts its first button at 110; if that button is 16 wide,
  // the second goes to 136.
  FXDisposition = T->Left() + T->LargeurBase(ModeTexte()) + 10;
  FIndexDisposition = 0;
  DefinirDispositionBoutonsEnCours(true);
  if (SansDelai) {
    while (DispositionEnCours()) PlacerBouton();
  } else {
    FMinuterie->SetEnabled(true);
  }
}

void TVMControleOngletsEtAffichages::PlacerBouton() {
  if (FIndexDisposition < 0 || FIndexDisposition >= static_cast<int32_t>(FBoutons.size())) {
    FinDisposition();
    return;
  }
  TVMFlatBoutonImageOptim* B = FBoutons[static_cast<size_t>(FIndexDisposition++)];
  const TGraphicOnglet* T = OngletCourant();
  B->SetLeft(FXDisposition);
  B->SetEnabled(T && T->Enabled());
  B->Show();
  FXDisposition += B->Width() + 10;
  B->Invalidate();
  if (B->EstEnfonce()) {
    FOngletJusteActive = false;
    Invalidate();
  }
  if (FIndexDisposition >= static_cast<int32_t>(FBoutons.size())) FinDisposition();
}

void TVMControleOngletsEtAffichages::FinDisposition() {
  FMinuterie->SetEnabled(false);
  // The flag is shared, so a strip lowers it only if its own placement raised it. This also makes
  // repeated calls harmless.
  if (FIndexDisposition >= 0) DefinirDispositionBoutonsEnCours(false);
  FIndexDisposition = -1;
}

void TVMControleOngletsEtAffichages::CliquerBouton(TVMFlatBoutonImageOptim* Bouton) {
  const TGraphicOnglet* T = OngletCourant();
  const TOnglet* O = T ? T->Onglet() : nullptr;
  if (!O) return;
  // A button pressed while the others are still being placed does nothing: the press went down in the
  // group, so the current display's button goes down again, as after a refusal.
  TAffichage* D =
      DispositionBoutonsEnCours() ? nullptr : O->Affichages()->Affichage(static_cast<int32_t>(Bouton->Tag()));
  if (D && D->Activer(false, true)) {
    if (OnAffichageActivate) OnAffichageActivate(this, D);
  } else {
    // Finds the current display's button through its tag, since positions in FBoutons skip hidden
    // displays.
    for (TVMFlatBoutonImageOptim* B : FBoutons)
      if (O->Affichages()->Affichage(static_cast<int32_t>(B->Tag())) == O->Affichages()->Courant()) B->SetDown(true);
  }
  Invalidate();
}

void TVMControleOngletsEtAffichages::Paint() {
  TVMControleCollectionAffichage::Paint();
  if (!FGroupe) return;
  TCanvas& C = *Canvas();
  const int32_t W = Width(), H = Height();
  // The second band covers the lower 10 px of the first, leaving a 5 px edge of the first colour
  // above it.
  DessinerBande(C, 8, H - HauteurBandes, W - 8, H, Couleur(6));
  DessinerBande(C, 8, H - 10, W - 8, H, Couleur(1));
  if (FOngletJusteActive) return;
  for (TVMFlatBoutonImageOptim* B : FBoutons)
    if (B->EstEnfonce() && B->Visible()) {
      C.Brush()->SetColor(Couleur(1));
      // Cuts through that edge to join the tab's column to the lower band. The pointer comes after
      // it because the column overlaps the pointer's upper half.
      C.FillRect(Rect(B->Left() - 4, H - 15, B->Left() + B->Width() + 4, H - 5));
      DessinerPointe(C, B->BoundsRect(), H, Couleur(6));
    }
  if (FBoutonSurvole) DessinerPointe(C, FBoutonSurvole->BoundsRect(), H, Couleur(6));
}

}  // namespace kz
