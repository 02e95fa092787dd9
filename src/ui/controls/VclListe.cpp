// The grid list's model, geometry, painting and scrolling. The user's interaction is in
// VclListeInteraction.cpp, the named columns in VclListeColonnes.cpp.
#include "ui/controls/VclListe.h"

#include <algorithm>

#include "platform/gui/DrawText.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/GraphicPanel.h"
#include "ui/controls/Ressources.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMFrame.h"
#include "ui/controls/VclFanto.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TListTimer)
KZ_IMPLEMENTER_CLASSE(TZelCustomList)
KZ_IMPLEMENTER_CLASSE(TZelDrawList)

namespace {

const char* const TexteIndiceHorsLimites = "Indice de grille hors limites";
const char* const TexteColonnesFixes = "Le nombre de colonnes fixes doit être inférieur au nombre de colonnes";
const char* const TexteLignesFixes = "Le nombre de lignes fixes doit être inférieur au nombre de lignes";
const char* const TexteGrilleTropGrande = "Grille trop grande pour l'opération";

// The width of the platform's scroll bars.
constexpr int32_t LargeurBarreSysteme = 17;
// The largest column or row count ChangerNombres accepts; it refuses a larger one before it
// changes a field.
constexpr int32_t MaxEtendues = 0x7FFFFFD;

// The owners' chain up to a form or a frame.
TComponent* ChercherProprietaireFiche(TComponent* Owner) {
  // The search starts with the direct owner itself and gives null when the chain ends without a
  // form or a frame.
  for (TComponent* C = Owner; C; C = C->Owner())
    if (dynamic_cast<TCustomForm*>(C) || dynamic_cast<TVMCustomFrame*>(C)) return C;
  return nullptr;
}

// Each list remembers its owner form or frame; ProprietaireFicheListe answers it.
std::vector<std::pair<const TZelCustomList*, TComponent*>>& Proprietaires() {
  // Built at the first call, so it is ready whichever list is constructed first. The entries hold
  // plain pointers, and the list's destructor must take its own out.
  static std::vector<std::pair<const TZelCustomList*, TComponent*>> Liste;
  return Liste;
}

}  // namespace

TComponent* ProprietaireFicheListe(TObject* Liste) {
  // A null pointer or an object of another class fails the cast and gets null, just like a list
  // whose owners include no form or frame.
  auto* L = dynamic_cast<TZelCustomList*>(Liste);
  if (!L) return nullptr;
  for (const auto& [Cle, Fiche] : Proprietaires())
    if (Cle == L) return Fiche;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Construction

TZelCustomList::TZelCustomList(TComponent* Owner) : TCustomControl(Owner) {
  SetControlStyle(csCaptureMouse | csOpaque | csDoubleClicks);
  FColCount = 5;
  FRowCount = 5;
  FFixedCols = 1;
  FFixedRows = 1;
  FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goThumbTracking;
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // The counts must be set before this call, which sizes the width and height arrays from them.
  InitialiserEtendues();
  TCustomControl::SetBounds(0, 0, FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
  ChargerCurseurs();
  InitialiserDomaine(FSelection);
  // The current cell, the anchor and the view's corner all start at the first cell past the fixed
  // ones, here (1, 1).
  FCourant = FAncre = FHautGauche = {FFixedCols, FFixedRows};
  // The owner chain is walked once, here. A later change of owner is not followed.
  Proprietaires().emplace_back(this, ChercherProprietaireFiche(Owner));
}

TZelCustomList::~TZelCustomList() {
  auto& P = Proprietaires();
  // A stale entry would be dangerous to leave: a new list built at the same address would find it
  // first and be given the old list's form.
  P.erase(std::remove_if(P.begin(), P.end(), [this](const auto& E) { return E.first == this; }), P.end());
}

void TZelCustomList::BeforeDestruction() {
  CommencerDestruction();
  LibererMinuterie();
  // The ghost is shared by the lists of the program, so this one destroys it only when its own
  // flags say that it put it up.
  if (FFantomeEnCours || FBulleTitre) kz::DetruireFantome();
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = nullptr;
  LibererCurseurs();
  TCustomControl::BeforeDestruction();
}

void TZelCustomList::Notification(TComponent* Composant, TOperation Operation) {
  TCustomControl::Notification(Composant, Operation);
  // The menu can be freed before the list. Dropping the pointer here keeps BeforeDestruction and
  // SetPopupMenu from calling into a freed object.
  if (Operation == opRemove && Composant == FPopupMenu) FPopupMenu = nullptr;
}

void TZelCustomList::SetPopupMenu(TPopupMenu* Menu) {
  if (Menu == FPopupMenu) return;
  // The old menu must forget this list before the new one is registered, or its destruction would
  // still be notified here.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Menu;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// True while this list is being destroyed or once the application has been told to end. A null
// Application() counts as still running.
bool TZelCustomList::EnFin() const { return Destroying() || (Application() && Application()->Terminated()); }

// ---------------------------------------------------------------------------------------------------
// Counts and extents

void TZelCustomList::InitialiserEtendues() {
  // Restores the default size everywhere and leaves exactly one entry per column and per row,
  // which the unchecked accesses of the painting code depend on.
  FColWidths.assign(static_cast<size_t>(std::max(0, FColCount)), FDefaultColWidth);
  FRowHeights.assign(static_cast<size_t>(std::max(0, FRowCount)), FDefaultRowHeight);
}

void TZelCustomList::VerifierIndice(int32_t Index, int32_t Nombre) const {
  // Valid indexes run from 0 to Nombre - 1, so with a count of 0 no index passes.
  if (Index < 0 || Index >= Nombre) throw EInvalidListOperation(TexteIndiceHorsLimites);
}

int32_t TZelCustomList::ColWidths(int32_t Index) const {
  VerifierIndice(Index, FColCount);
  return FColWidths[static_cast<size_t>(Index)];
}

int32_t TZelCustomList::RowHeights(int32_t Index) const {
  VerifierIndice(Index, FRowCount);
  return FRowHeights[static_cast<size_t>(Index)];
}

void TZelCustomList::SetColWidths(int32_t Index, int32_t Valeur) {
  VerifierIndice(Index, FColCount);
  // The minimum is applied before the comparison. With a minimum of 10, asking for 4 on a column
  // already 10 wide changes nothing and raises no event.
  Valeur = std::max(Valeur, FDefaultMinColWidth);
  if (FColWidths[static_cast<size_t>(Index)] == Valeur) return;
  FColWidths[static_cast<size_t>(Index)] = Valeur;
  ColWidthsChanged();
}

void TZelCustomList::SetRowHeights(int32_t Index, int32_t Valeur) {
  VerifierIndice(Index, FRowCount);
  if (FRowHeights[static_cast<size_t>(Index)] == Valeur) return;
  FRowHeights[static_cast<size_t>(Index)] = Valeur;
  RowHeightsChanged();
}

void TZelCustomList::ColWidthsChanged() {
  // Bars and view are brought up to date before the event, so that a handler reads the new layout.
  // RowHeightsChanged keeps the same order.
  MettreAJourDefilement();
  InvaliderGrille();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TZelCustomList::RowHeightsChanged() {
  MettreAJourDefilement();
  InvaliderGrille();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

void TZelCustomList::SetDefaultColWidth(int32_t Valeur) {
  FDefaultColWidth = std::max(Valeur, FDefaultMinColWidth);
  // Widths set one by one are lost here: the new default goes to the existing columns as well as
  // to those added later.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  ColWidthsChanged();
}

void TZelCustomList::SetDefaultRowHeight(int32_t Valeur) {
  FDefaultRowHeight = Valeur;
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  RowHeightsChanged();
}

void TZelCustomList::SetDefaultMinColWidth(int32_t Valeur) {
  if (Valeur == FDefaultMinColWidth) return;
  FDefaultMinColWidth = Valeur;
  FDefaultColWidth = std::max(FDefaultColWidth, Valeur);
  // Raising the minimum widens what is too narrow, and lowering it changes no column. Going from
  // 20 to 40 turns widths of 30 and 60 into 40 and 60.
  for (int32_t& L : FColWidths) L = std::max(L, Valeur);
  ColWidthsChanged();
}

void TZelCustomList::ChangerNombres(int32_t NouvellesColonnes, int32_t NouvellesLignes) {
  // Checked before the fields are touched, so a refused size leaves the grid as it was.
  if (static_cast<int64_t>(NouvellesColonnes) > MaxEtendues || static_cast<int64_t>(NouvellesLignes) > MaxEtendues)
    throw EInvalidListOperation(TexteGrilleTropGrande);
  const int32_t AnciennesColonnes = FColCount, AnciennesLignes = FRowCount;
  const int32_t AnciensFixesColonnes = FFixedCols, AnciensFixesDroite = FRightFixedCols,
                AnciensFixesLignes = FFixedRows;
  // Fits the arrays, the current cell, the anchor and the view to whatever counts the fields hold.
  // It serves both the change itself and its undoing, which is why it reads the fields and not the
  // parameters.
  const auto Appliquer = [this] {
    FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
    FRowHeights.resize(static_cast<size_t>(FRowCount), FDefaultRowHeight);
    TListCoord C = FCourant;
    if (C.Y >= FRowCount) C.Y = FRowCount - 1;
    if (C.X >= FColCount) C.X = FColCount - 1;
    // The move goes through FocusCell, so SelectCell, and with it a user's handler, runs in the
    // middle of the change and may throw.
    if (C.X >= 0 && C.Y >= 0 && !(C == FCourant)) FocusCell(C.X, C.Y, true);
    if (!(FAncre == FCourant) && (FAncre.X >= FColCount || FAncre.Y >= FRowCount)) FAncre = FCourant;
    // Keeps the view's corner on a scrollable column. With 5 columns, 1 fixed on the left and 1 on
    // the right, the scrollable ones are 1 to 3, and a corner at 4 goes back to 3.
    if (FHautGauche.X >= std::max(FFixedCols, FColCount - FRightFixedCols))
      FHautGauche.X = std::max(FFixedCols, FColCount - FRightFixedCols - 1);
    if (FHautGauche.Y >= FRowCount) FHautGauche.Y = std::max(FFixedRows, FRowCount - 1);
    MettreAJourDefilement();
    InvaliderGrille();
  };
  FColCount = NouvellesColonnes;
  FRowCount = NouvellesLignes;
  // When the fixed columns no longer fit, those on the right are given up and the left ones take
  // the whole width, so the two groups never add up to more than the count.
  if (FColCount < FFixedCols + FRightFixedCols) {
    FFixedCols = FColCount;
    FRightFixedCols = 0;
  }
  if (FFixedRows > FRowCount) FFixedRows = FRowCount;
  // Runs on the way out unless cancelled below: if Appliquer throws, the old counts come back and
  // the rest is fitted to them again. Columns or rows already cut off return at the default size,
  // since their own was dropped by the resize.
  TALaSortie Restaurer([&] {
    FColCount = AnciennesColonnes;
    FRowCount = AnciennesLignes;
    FFixedCols = AnciensFixesColonnes;
    FRightFixedCols = AnciensFixesDroite;
    FFixedRows = AnciensFixesLignes;
    Appliquer();
  });
  Appliquer();
  // Reached only when the change went through; from here on the new counts stay.
  Restaurer.Annuler();
}

void TZelCustomList::SetColCount(int32_t Valeur) {
  if (Valeur == 0) {
    FFixedCols = 0;
    FRightFixedCols = 0;
  } else {
    // A negative count becomes 1, while 0 is accepted as a grid without columns. At least one
    // scrollable column is kept: with 2 fixed on the left and 1 on the right, a count of 3 drops
    // the right one, and a count of 2 also brings the left ones down to 1.
    if (Valeur < 0) Valeur = 1;
    if (Valeur <= FFixedCols) FFixedCols = Valeur - 1;
    if (FRightFixedCols + FFixedCols >= Valeur) FRightFixedCols = 0;
  }
  if (Valeur != FColCount) ChangerNombres(Valeur, FRowCount);
  InvaliderGrille();
}

void TZelCustomList::SetRowCount(int32_t Valeur) {
  // A grid has at least one row. The fixed rows may take up the whole count, which is how a list
  // with a header and no data looks: one row, one of them fixed.
  if (Valeur < 1) Valeur = 1;
  if (Valeur < FFixedRows) FFixedRows = Valeur;
  if (Valeur != FRowCount) ChangerNombres(FColCount, Valeur);
  // The event is raised even when the count has not changed, so handlers must put up with repeated
  // calls.
  if (OnRowCountChanged) OnRowCountChanged(this, FRowCount);
}

void TZelCustomList::ReinitialiserPositions() {
  // The fields are set directly, without FocusCell, so SelectCell is not asked and cannot refuse.
  FCourant = FAncre = FHautGauche = {FFixedCols, FFixedRows};
  FDecalage = 0;
  MettreAJourDefilement();
  InvaliderGrille();
}

void TZelCustomList::SetFixedCols(int32_t Valeur) {
  if (Valeur < 0) throw EInvalidListOperation(TexteIndiceHorsLimites);
  // At least one scrollable column must remain: with 5 columns and 1 fixed on the right, 3 is
  // accepted and 4 throws.
  if (Valeur + FRightFixedCols >= FColCount) throw EInvalidListOperation(TexteColonnesFixes);
  FFixedCols = Valeur;
  FColWidths.resize(static_cast<size_t>(FColCount), FDefaultColWidth);
  ReinitialiserPositions();
}

void TZelCustomList::SetRightFixedCols(int32_t Valeur) {
  if (Valeur < 0) throw EInvalidListOperation(TexteIndiceHorsLimites);
  // Looser than SetFixedCols: the two fixed groups may cover the columns completely. With 5
  // columns and 1 fixed on the left, 4 is accepted.
  if (FColCount < Valeur + FFixedCols) throw EInvalidListOperation(TexteColonnesFixes);
  FRightFixedCols = Valeur;
  ReinitialiserPositions();
}

void TZelCustomList::SetFixedRows(int32_t Valeur) {
  if (Valeur < 0) throw EInvalidListOperation(TexteIndiceHorsLimites);
  // As many fixed rows as rows is allowed. The current row is then FRowCount, one past the last,
  // so code that indexes with it must check it first.
  if (Valeur > FRowCount) throw EInvalidListOperation(TexteLignesFixes);
  FFixedRows = Valeur;
  ReinitialiserPositions();
}

// ---------------------------------------------------------------------------------------------------
// Current cell and view

TListRect TZelCustomList::Selection() const {
  // The block between the anchor and the current cell, put in order because the anchor may lie on
  // either side. It is separate from FSelection, which holds the numbers of the selected data
  // rows.
  return {std::min(FAncre.X, FCourant.X), std::min(FAncre.Y, FCourant.Y), std::max(FAncre.X, FCourant.X),
          std::max(FAncre.Y, FCourant.Y)};
}

bool TZelCustomList::SelectCell(int32_t, int32_t) { return true; }

bool TZelCustomList::FocusCell(int32_t ACol, int32_t ARow, bool MoveAnchor) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    throw EInvalidListOperation(TexteIndiceHorsLimites);
  // A refusal leaves the current cell and the anchor untouched. An index outside the grid throws
  // instead of returning false.
  if (!SelectCell(ACol, ARow)) return false;
  InvaliderCellule(FCourant.X, FCourant.Y);
  FCourant = {ACol, ARow};
  // Without goRangeSelect the anchor follows the current cell whatever the caller asks, so
  // Selection() stays a single cell.
  if (MoveAnchor || !(FOptions & goRangeSelect)) FAncre = FCourant;
  InvaliderCellule(FCourant.X, FCourant.Y);
  return true;
}

void TZelCustomList::SetCol(int32_t Valeur) {
  if (Valeur != FCourant.X) FocusCell(Valeur, FCourant.Y, true);
}

void TZelCustomList::SetRow(int32_t Valeur) {
  if (Valeur != FCourant.Y) FocusCell(FCourant.X, Valeur, true);
}

void TZelCustomList::SetLeftCol(int32_t Valeur) {
  if (Valeur != FHautGauche.X) MoveTopLeft(Valeur, FHautGauche.Y);
}

void TZelCustomList::SetTopRow(int32_t Valeur) {
  if (Valeur != FHautGauche.Y) MoveTopLeft(FHautGauche.X, Valeur);
}

void TZelCustomList::MoveTopLeft(int32_t ALeft, int32_t ATop) {
  // An unchanged position ends here without events, which also stops a handler that sets the same
  // position again from looping. The new position is not limited: the callers must pass one that
  // makes sense.
  if (ALeft == FHautGauche.X && ATop == FHautGauche.Y) return;
  const TListCoord Ancien = FHautGauche, Nouveau{ALeft, ATop};
  // Raised while FHautGauche still holds the old corner; OnTopLeftChanged comes last, once the
  // bars match the new one.
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, Ancien, Nouveau);
  FHautGauche = Nouveau;
  Invalidate();
  MettreAJourBarres();
  TopLeftChanged();
}

void TZelCustomList::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TZelCustomList::LimiterHautGauche() {
  const TListCoord Max = HautGaucheMaximal(Description());
  // The view can only be pulled back here, not pushed forward. The inner max covers a grid that
  // fits entirely, where the corner must still not enter the fixed cells.
  const int32_t X = std::min(FHautGauche.X, std::max(Max.X, FFixedCols));
  const int32_t Y = std::min(FHautGauche.Y, std::max(Max.Y, FFixedRows));
  MoveTopLeft(X, Y);
}

void TZelCustomList::AllerA(TListCoord Cellule) {
  // The answer is ignored: the view goes to the cell even when SelectCell refuses to make it
  // current.
  FocusCell(Cellule.X, Cellule.Y, true);
  // Into view as the platform's grid brings a cell: only scrollable cells move the view.
  TGeometrieListe G;
  CalculerGeometrie(G);
  TListCoord Haut = FHautGauche;
  const bool Colonne = Cellule.X >= FFixedCols && Cellule.X < FColCount - FRightFixedCols;
  const bool Ligne = Cellule.Y >= FFixedRows;
  TDescriptionListe D = Description();
  if (Colonne && (Cellule.X < FHautGauche.X || Cellule.X > G.DerniereColonne)) {
    // The grid is described as if it ended at the target, so the furthest corner for that shorter
    // grid is the one that shows the target at the far edge. If ten equal rows fit and row 25 is
    // wanted from above, the view starts at row 16.
    D.ColCount = Cellule.X + 1 + FRightFixedCols;
    Haut.X = Cellule.X < FHautGauche.X ? Cellule.X : HautGaucheMaximal(D).X;
  }
  if (Ligne && (Cellule.Y < FHautGauche.Y || Cellule.Y > G.DerniereLigne)) {
    // The column step may have shortened the description, so the row step starts from a fresh one.
    D = Description();
    D.RowCount = Cellule.Y + 1;
    Haut.Y = Cellule.Y < FHautGauche.Y ? Cellule.Y : HautGaucheMaximal(D).Y;
  }
  // Both axes move in a single call, so the handlers hear of one change at most.
  MoveTopLeft(Haut.X, Haut.Y);
}

int32_t TZelCustomList::VisibleColCount() const {
  TGeometrieListe G;
  CalculerGeometrie(G);
  // Both ends are counted, hence the + 1. The max gives 0 when no scrollable column is in view.
  return std::max(0, G.DerniereColonne - FHautGauche.X + 1);
}

int32_t TZelCustomList::VisibleRowCount() const {
  TGeometrieListe G;
  CalculerGeometrie(G);
  return std::max(0, G.DerniereLigne - FHautGauche.Y + 1);
}

TListCoord TZelCustomList::MouseCoord(int32_t X, int32_t Y) const {
  TGeometrieListe G;
  CalculerGeometrie(G);
  TListCoord C;
  CelluleSousPoint(X, Y, G, C);
  return C;
}

// ---------------------------------------------------------------------------------------------------
// Options and look

void TZelCustomList::SetOptions(TListOptions Valeur) {
  if (Valeur == FOptions) return;
  FOptions = Valeur;
  MettreAJourDefilement();
  Invalidate();
}

void TZelCustomList::SetZelOptions(TZelOptions Valeur) {
  // No selection at all wins over multiple selection when both are asked for.
  if (Valeur & SansSelection) Valeur &= static_cast<TZelOptions>(~AvecMultiSelec);
  const bool Creation = (Valeur & AvecCreation) && !(FZelOptions & AvecCreation);
  FZelOptions = Valeur;
  // The creation row is the last fixed row, so a grid without fixed rows is given one. This also
  // takes the current cell and the view back to the start, and it happens only when the option
  // goes from off to on.
  if (Creation && FFixedRows == 0) SetFixedRows(1);
  Invalidate();
}

void TZelCustomList::SetListLineWidth(int32_t Valeur) {
  FListLineWidth = Valeur;
  MettreAJourDefilement();
  Invalidate();
}

void TZelCustomList::SetScrollBars(TScrollStyle Valeur) {
  if (Valeur == FScrollBars) return;
  FScrollBars = Valeur;
  MettreAJourDefilement();
  Invalidate();
}

void TZelCustomList::SetBorderStyle(TBorderStyle Valeur) {
  Valeur = Valeur == bsSingle ? bsSingle : bsNone;
  if (Valeur == FBorderStyle) return;
  FBorderStyle = Valeur;
  // The edges change first, because the scrolling update that follows measures the client area
  // they leave.
  BordsNonClientChanges();
  MettreAJourDefilement();
}

void TZelCustomList::SetCtl3D(bool Valeur) {
  if (Valeur == FCtl3D) return;
  FCtl3D = Valeur;
  BordsNonClientChanges();
  MettreAJourDefilement();
}

void TZelCustomList::SetFixedColor(TColor Valeur) {
  FFixedColor = Valeur;
  Invalidate();
}

void TZelCustomList::SetCreateColor(TColor Valeur) {
  FCreateColor = Valeur;
  Invalidate();
}

void TZelCustomList::SetCreateBitmap(TCreateBitmap Valeur) {
  FCreateBitmap = Valeur;
  // DessinerImagesCreation and LargeurImageCreation read this bitmap. It is created empty, takes
  // no room until it is filled, and is kept when another style is chosen.
  if (Valeur == cbCustom && !FImageCreationPerso) FImageCreationPerso = std::make_unique<TBitmap>();
  Invalidate();
}

void TZelCustomList::SetLibelleCreationCourt(const std::string& Valeur) {
  FLibelleCreationCourt = Valeur;
  Invalidate();
}

void TZelCustomList::SetLibelleCreationLong(const std::string& Valeur) {
  FLibelleCreationLong = Valeur;
  Invalidate();
}

void TZelCustomList::SetDefaulTZelDrawing(bool Valeur) {
  FDefaulTZelDrawing = Valeur;
  Invalidate();
}

// -- The skinned owner's colours.

void TZelCustomList::SetListeSkinnee(bool Valeur) {
  FSkinnee = Valeur;
  MettreAJourDefilement();
  Invalidate();
}

TColor TZelCustomList::CouleurSelection() const { return FSkinnee ? FCouleurSelection : clHighlight; }
TColor TZelCustomList::CouleurFondHorsCellules() const { return FSkinnee ? FCouleurFondHorsCellules : Color(); }
TColor TZelCustomList::CouleurLignesCorps() const {
  // Silver lines would vanish on a silver background, so gray is used there, even on a skinned
  // list.
  if (Color() == clSilver) return clGray;
  return FSkinnee ? FCouleurLignesCorps : clSilver;
}
TColor TZelCustomList::CouleurLignesFixes() const { return FSkinnee ? FCouleurLignesFixes : clBlack; }
TColor TZelCustomList::CouleurTexteFixe() const { return FSkinnee ? FCouleurTexteFixe : Font()->Color(); }
TColor TZelCustomList::CouleurTexteCreation() const { return FSkinnee ? FCouleurTexteCreation : Font()->Color(); }

namespace {
void Changer(bool Skinnee, TColor& Champ, TColor Valeur, TZelCustomList& Liste) {
  // On a list that is not skinned the value is dropped, not kept for later: SetListeSkinnee(true)
  // has to come before the colours.
  if (!Skinnee || Champ == Valeur) return;
  Champ = Valeur;
  Liste.Invalidate();
}
}  // namespace

void TZelCustomList::SetCouleurSelection(TColor V) { Changer(FSkinnee, FCouleurSelection, V, *this); }
void TZelCustomList::SetCouleurFondHorsCellules(TColor V) { Changer(FSkinnee, FCouleurFondHorsCellules, V, *this); }
void TZelCustomList::SetCouleurLignesCorps(TColor V) { Changer(FSkinnee, FCouleurLignesCorps, V, *this); }
void TZelCustomList::SetCouleurLignesFixes(TColor V) { Changer(FSkinnee, FCouleurLignesFixes, V, *this); }
void TZelCustomList::SetCouleurTexteFixe(TColor V) { Changer(FSkinnee, FCouleurTexteFixe, V, *this); }
void TZelCustomList::SetCouleurTexteCreation(TColor V) { Changer(FSkinnee, FCouleurTexteCreation, V, *this); }

// ---------------------------------------------------------------------------------------------------
// Rows and the selection

void TZelCustomList::SetNombreLignes(int32_t NbLignes, int32_t Mode, int32_t LigneHaut) {
  // NbLignes counts data rows, so the fixed rows are added to it.
  SetRowCount(std::max(0, NbLignes) + FFixedRows);
  if (LigneHaut > 0) {
    // LigneHaut counts data rows from 1. With 1 fixed row and 10 data rows, 4 gives grid row 4,
    // and 50 is cut to grid row 10, the last.
    const int32_t Haut = std::min(LigneHaut + FFixedRows - 1, FRowCount - 1);
    // Without data rows the last row is a fixed one, and the view must not start there.
    if (Haut >= FFixedRows) SetTopRow(Haut);
  }
  LimiterHautGauche();
  if (Mode == 2) MontrerSelection();
}

void TZelCustomList::MontrerSelection() {
  if (FSelection.Nombre == 0 || !FSelection.Valeurs) return;
  TGeometrieListe G;
  CalculerGeometrie(G);
  for (int32_t I = 1; I <= FSelection.Nombre; ++I) {
    // One selected row in view is enough to leave the view alone. Ranks and data row numbers start
    // at 1, and the sum is done in 64 bits because the stored numbers are unsigned 32-bit values.
    const int64_t Ligne = static_cast<int64_t>(FSelection[I]) + FFixedRows - 1;
    if (Ligne >= FHautGauche.Y && Ligne <= G.DerniereLigne) return;
  }
  const int32_t Premiere = static_cast<int32_t>(FSelection[1]) + FFixedRows - 1;
  if (Premiere < FFixedRows || Premiere >= FRowCount) return;
  TDescriptionListe D = Description();
  D.RowCount = Premiere + 1;
  // A first selected row above the view goes to its top; one below it is brought to the bottom, by
  // the same shortened description as in AllerA.
  const int32_t Haut = Premiere < FHautGauche.Y ? Premiere : HautGaucheMaximal(D).Y;
  MoveTopLeft(FHautGauche.X, Haut);
}

uint32_t TZelCustomList::LigneSelectionnee(int32_t Rang) const {
  // Ranks start at 1, and a rank outside the selection gives 0.
  if (!FSelection.Valeurs || Rang < 1 || Rang > FSelection.Nombre) return 0;
  return FSelection[Rang];
}

bool TZelCustomList::SelectionnerLigne(int32_t Ligne) {
  // A negative number would turn into a huge one in the unsigned cast, so it is refused before
  // that.
  if (Ligne < 0) return false;
  return AjouterAuDomaine(static_cast<uint32_t>(Ligne), FSelection);
}

bool TZelCustomList::EstLigneSelectionnee(int32_t Ligne) const {
  return Ligne >= 0 && EstDansDomaine(FSelection, static_cast<uint32_t>(Ligne));
}

void TZelCustomList::ViderSelection() { ViderDomaine(FSelection); }

// ---------------------------------------------------------------------------------------------------
// Geometry

TDescriptionListe TZelCustomList::Description() const {
  // Gathers the state that the free geometry functions need. Painting, hit testing and scrolling
  // all start from it, so a new field that affects the layout must be copied here too.
  TDescriptionListe D;
  D.ColCount = FColCount;
  D.RowCount = FRowCount;
  D.FixedCols = FFixedCols;
  D.FixedRows = FFixedRows;
  D.RightFixedCols = FRightFixedCols;
  D.ColWidths = FColWidths;
  D.RowHeights = FRowHeights;
  D.LeftCol = FHautGauche.X;
  D.TopRow = FHautGauche.Y;
  // The pixel offset means something for a single column only; with several, the view moves by
  // whole columns.
  D.DecalagePixels = FColCount == 1 ? FDecalage : 0;
  D.ListLineWidth = FListLineWidth;
  D.LignesVerticales = FOptions & (goFixedVertLine | goVertLine);
  D.LignesHorizontales = FOptions & (goFixedHorzLine | goHorzLine);
  D.Width = Width();
  D.ClientWidth = ClientWidth();
  D.ClientHeight = ClientHeight();
  D.Skinnee = FSkinnee;
  D.BordureSimple = FBorderStyle == bsSingle;
  D.LargeurBarreVerticale = FBarreVVisible ? LargeurBarreSysteme : 0;
  return D;
}

void TZelCustomList::CalculerGeometrie(TGeometrieListe& Geometrie) const {
  kz::CalculerGeometrie(Description(), Geometrie);
}

bool TZelCustomList::CelluleSousPoint(int32_t X, int32_t Y, const TGeometrieListe& Geometrie,
                                      TListCoord& Cellule) const {
  return kz::CelluleSousPoint(Description(), X, Y, Geometrie, Cellule);
}

TRect TZelCustomList::RectangleBloc(int32_t ColGauche, int32_t LigneHaut, int32_t ColDroite, int32_t LigneBas) const {
  TGeometrieListe G;
  CalculerGeometrie(G);
  return kz::RectangleBloc(Description(), G, ColGauche, LigneHaut, ColDroite, LigneBas);
}

TRect TZelCustomList::RectangleCellule(int32_t Col, int32_t Row) const { return RectangleBloc(Col, Row, Col, Row); }

// The arguments are ignored and the whole control is repainted, whatever cell or row is named.
void TZelCustomList::InvaliderCellule(int32_t, int32_t) { Invalidate(); }
void TZelCustomList::InvaliderLigne(int32_t) { Invalidate(); }

void TZelCustomList::InvaliderGrille() {
  // A ghost placed on the old geometry would point at the wrong cells.
  if (FFantomeEnCours || FBulleTitre) {
    kz::DetruireFantome();
    FFantomeEnCours = false;
    FBulleTitre = false;
    RestaurerBulles();
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// The window: border and scroll bars

uint32_t TZelCustomList::WMGetDlgCode() const {
  // Asks a dialog to leave the arrow keys to the list. With goEditing the typed characters and the
  // other keys are wanted too.
  uint32_t Code = DLGC_WANTARROWS;
  if (FOptions & goEditing) Code |= DLGC_WANTCHARS | DLGC_WANTALLKEYS;
  return Code;
}

TRect TZelCustomList::BordsNonClient() const {
  const int32_t B = FBorderStyle == bsSingle ? (FCtl3D ? 2 : 1) : 0;
  // The bars lie outside the client area and widen the right and bottom edges. A 3D border with a
  // vertical bar gives (2, 2, 19, 2).
  return Rect(B, B, B + (FBarreVVisible ? LargeurBarreSysteme : 0), B + (FBarreHVisible ? LargeurBarreSysteme : 0));
}

void TZelCustomList::PaintNonClient() {
  TCanvas& C = *Canvas();
  TRect R = Rect(0, 0, Width(), Height());
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) {
      // Frame3D shrinks R by the ring it draws, so the second ring falls inside the first, and
      // together they fill the 2 pixels BordsNonClient reserves.
      Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
      Frame3D(C, R, cl3DDkShadow, cl3DLight, 1);
    } else {
      Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
    }
  }
  // With both bars shown, neither covers the square where they meet, so it is filled here.
  if (FBarreHVisible && FBarreVVisible) {
    C.Brush()->SetColor(clBtnFace);
    C.FillRect(Rect(R.Right - LargeurBarreSysteme, R.Bottom - LargeurBarreSysteme, R.Right, R.Bottom));
  }
}

void TZelCustomList::PlacerBarres() {
  const TRect Client = ClientRect();
  if (FBarreV) {
    // Client.Right is the first pixel past the client area, so the bar sits in the margin
    // BordsNonClient keeps for it. Both bars stay null until first needed.
    FBarreV->SetBounds(Client.Right, 0, LargeurBarreSysteme, Client.Bottom);
    FBarreV->SetVisible(FBarreVVisible);
  }
  if (FBarreH) {
    FBarreH->SetBounds(0, Client.Bottom, Client.Right, LargeurBarreSysteme);
    FBarreH->SetVisible(FBarreHVisible);
  }
}

void TZelCustomList::MettreAJourDefilement() {
  // The steps below can change sizes, margins and the view, and some of those paths lead back
  // here; the flag makes the inner call do nothing. It is cleared on the way out, also after an
  // exception.
  if (FMiseAJourBarres) return;
  FMiseAJourBarres = true;
  const TALaSortie Fin([this] { FMiseAJourBarres = false; });
  bool H = false, V = false;
  if (FScrollBars != ssNone) {
    // Whether an axis must scroll with the bars given: the bars take room from the client area.
    const TRect B0 = BordsNonClient();
    const int32_t Bord = B0.Left;
    const auto Besoin = [&](bool AvecH, bool AvecV, bool Horizontal) {
      TDescriptionListe D = Description();
      D.ClientWidth = std::max(0, Width() - 2 * Bord - (AvecV ? LargeurBarreSysteme : 0));
      D.ClientHeight = std::max(0, Height() - 2 * Bord - (AvecH ? LargeurBarreSysteme : 0));
      D.LargeurBarreVerticale = AvecV ? LargeurBarreSysteme : 0;
      // A single column scrolls by pixels, so its width is compared directly with the room
      // available.
      if (Horizontal && FColCount == 1) return FColWidths[0] > D.ClientWidth;
      const TListCoord Max = HautGaucheMaximal(D);
      return Horizontal ? Max.X > FFixedCols : Max.Y > FFixedRows;
    };
    const bool PermisH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool PermisV = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // Each bar narrows the room for the other, so the order counts. With 190 pixels of columns in
    // a borderless width of 200, no horizontal bar is needed at first; if the rows then call for a
    // vertical bar, 183 pixels remain and the horizontal one is needed after all.
    H = PermisH && Besoin(false, false, true);
    V = PermisV && Besoin(H, false, false);
    if (V && PermisH) H = Besoin(H, true, true);
    if (H && PermisV && !V) V = Besoin(true, false, false);
  }
  if (H != FBarreHVisible || V != FBarreVVisible) {
    FBarreHVisible = H;
    FBarreVVisible = V;
    // A bar is created the first time it is needed and afterwards merely hidden, with this list as
    // its owner.
    if ((H && !FBarreH) || (V && !FBarreV)) {
      const auto Creer = [this](TScrollBarKind Genre) {
        auto* B = Create<TScrollBar>(this);
        B->SetKind(Genre);
        B->SetTabStop(false);
        B->SetMax(32767);
        B->OnScroll = [this, Genre](TObject*, TScrollCode Code, int32_t& Position) {
          // The cast relies on TScrollCode having the same values as the SB_ codes that Defiler
          // tests. The end of a scroll is not passed on.
          if (Code != scEndScroll) Defiler(Genre, static_cast<uint16_t>(Code), Position);
          // The view moves by whole cells and may stop at a limit, so the bar is given back the
          // position computed from the view and not the one the mouse asked for.
          Position = Genre == sbHorizontal ? FBarreH->Position() : FBarreV->Position();
        };
        B->SetParent(this);
        return B;
      };
      if (H && !FBarreH) FBarreH = Creer(sbHorizontal);
      if (V && !FBarreV) FBarreV = Creer(sbVertical);
    }
    BordsNonClientChanges();
  }
  PlacerBarres();
  // The view never shows blank space after the last column or row.
  const TListCoord Max = HautGaucheMaximal(Description());
  if (FHautGauche.X > std::max(Max.X, FFixedCols) || FHautGauche.Y > std::max(Max.Y, FFixedRows))
    MoveTopLeft(std::min(FHautGauche.X, std::max(Max.X, FFixedCols)),
                std::min(FHautGauche.Y, std::max(Max.Y, FFixedRows)));
  // Passing the present offset through the limits again shortens it when the column has shrunk or
  // the window has grown.
  if (FColCount == 1) ModifierDecalage(FDecalage);
  MettreAJourBarres();
}

void TZelCustomList::MettreAJourBarres() {
  const TListCoord Max = HautGaucheMaximal(Description());
  if (FBarreH && FBarreHVisible) {
    if (FColCount == 1) {
      // For a single column the bar counts in pixels, from 0 to the part of the column that does
      // not fit.
      const int32_t Etendue = std::max(0, FColWidths[0] - ClientWidth());
      FBarreH->SetParams(std::min(FDecalage, Etendue), 0, Etendue);
      FBarreH->SetLargeChange(std::max(1, ClientWidth()));
      FBarreH->SetSmallChange(std::max(1, Canvas()->TextWidth("0")));
    } else {
      // With several columns the bar runs from 0 to 32767 whatever their number, and Defiler turns
      // a thumb position back into a cell.
      FBarreH->SetParams(PositionDefilement(FHautGauche.X, FFixedCols, Max.X), 0, 32767);
      FBarreH->SetLargeChange(std::max(1, MulDiv(VisibleColCount(), 32767, std::max(1, Max.X - FFixedCols + 1))));
    }
  }
  if (FBarreV && FBarreVVisible) {
    FBarreV->SetParams(std::max(0, PositionDefilement(FHautGauche.Y, FFixedRows, Max.Y)), 0, 32767);
    // The thumb stands for the share of the rows in view. With 10 visible rows and 91 possible top
    // rows, the page is 10 * 32767 / 91, which is 3601.
    FBarreV->SetLargeChange(std::max(1, MulDiv(VisibleRowCount(), 32767, std::max(1, Max.Y - FFixedRows + 1))));
  }
}

void TZelCustomList::Resize() {
  MettreAJourDefilement();
  TCustomControl::Resize();
}

void TZelCustomList::ModifierDecalage(int32_t Nouveau) {
  const int32_t Max = FColCount == 1 ? std::max(0, FColWidths[0] - ClientWidth()) : 0;
  // With several columns Max is 0, so an offset left over from a single-column layout goes back to
  // 0.
  Nouveau = std::clamp(Nouveau, 0, Max);
  if (Nouveau == FDecalage) return;
  FDecalage = Nouveau;
  Invalidate();
  MettreAJourBarres();
  if (SurDecalageChange) SurDecalageChange(this);
}

void TZelCustomList::WndProc(TMessage& Message) {
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
    const auto Code = static_cast<uint16_t>(Message.WParam & 0xFFFF);
    // The message carries the code in the low word and the position in the high one; 16 bits are
    // enough for the bars' range of 32767.
    const auto Position = static_cast<int32_t>((Message.WParam >> 16) & 0xFFFF);
    Defiler(Message.Msg == WM_HSCROLL ? sbHorizontal : sbVertical, Code, Position);
    return;
  }
  TCustomControl::WndProc(Message);
}

void TZelCustomList::Defiler(TScrollBarKind Barre, uint16_t Code, int32_t Position) {
  // Nothing scrolls while a cell or a column list is being edited, so the cell stays where it is
  // under its editor.
  if (FEditionEnCours || EditionColonneListeEnCours()) return;
  if (CanFocus() && TabStop() && !(FZelOptions & AvecModification)) SetFocus();
  // Without goThumbTracking the moves of the thumb are ignored, and just the position where it is
  // released counts.
  const bool Suivi = (FOptions & goThumbTracking) || Code == SB_THUMBPOSITION;
  if (Barre == sbHorizontal && FColCount == 1) {
    const int32_t Etendue = std::max(0, FColWidths[0] - ClientWidth());
    int32_t D = FDecalage;
    switch (Code) {
      case SB_LINEUP:
        D -= Canvas()->TextWidth("0");
        break;
      case SB_LINEDOWN:
        D += Canvas()->TextWidth("0");
        break;
      case SB_PAGEUP:
        D -= ClientWidth();
        break;
      case SB_PAGEDOWN:
        D += ClientWidth();
        break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK:
        if (Suivi) D = Position;
        break;
      case SB_TOP:
        D = 0;
        break;
      case SB_BOTTOM:
        D = Etendue;
        break;
      default:
        break;
    }
    ModifierDecalage(D);
    return;
  }
  const TDescriptionListe D = Description();
  const TListCoord Max = HautGaucheMaximal(D);
  TGeometrieListe G;
  kz::CalculerGeometrie(D, G);
  const bool Horizontal = Barre == sbHorizontal;
  const int32_t Premier = Horizontal ? FFixedCols : FFixedRows;
  const int32_t Dernier = std::max(Premier, Horizontal ? Max.X : Max.Y);
  const int32_t Courant = Horizontal ? FHautGauche.X : FHautGauche.Y;
  int32_t N = Courant;
  switch (Code) {
    case SB_LINEUP:
      --N;
      break;
    case SB_LINEDOWN:
      ++N;
      break;
    case SB_PAGEUP: {
      // As many cells as would fit ending at the current one.
      TDescriptionListe Avant = D;
      (Horizontal ? Avant.ColCount : Avant.RowCount) = Courant + 1 + (Horizontal ? FRightFixedCols : 0);
      const TListCoord M = HautGaucheMaximal(Avant);
      // The current top cell becomes the last one in view. With ten rows fitting and row 20 on
      // top, M.Y is 11 and N goes from 20 to 11. The minimum of 1 still moves the view when a
      // single cell fills it.
      N -= std::max(1, Courant - (Horizontal ? M.X : M.Y));
      break;
    }
    case SB_PAGEDOWN:
      // The mirror of the page up: the last cell in view becomes the first, so from rows 11 to 20
      // the view goes to 20.
      N += std::max(1, (Horizontal ? G.DerniereColonne : G.DerniereLigne) - Courant);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (Suivi) N = CelluleDepuisPosition(Position, Premier, Dernier);
      break;
    case SB_TOP:
      N = Premier;
      break;
    case SB_BOTTOM:
      N = Dernier;
      break;
    default:
      break;
  }
  N = std::clamp(N, Premier, Dernier);
  if (N == Courant) {
    // The view has not moved, but the thumb may have been dragged part of the way to the next
    // cell; this puts it back.
    MettreAJourBarres();
    return;
  }
  if (Horizontal)
    MoveTopLeft(N, FHautGauche.Y);
  else
    MoveTopLeft(FHautGauche.X, N);
}

// ---------------------------------------------------------------------------------------------------
// Painting

void TZelCustomList::DrawCell(int32_t, int32_t, TListZelDrawState, TRect&) {}

void TZelDrawList::DrawCell(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect) {
  if (OnDrawCell) OnDrawCell(this, Col, Row, Rect, State);
}

bool TZelDrawList::SelectCell(int32_t Col, int32_t Row) {
  // Without a handler the cell is accepted; a handler has to clear Permis to refuse it.
  bool Permis = true;
  if (OnSelectCell) OnSelectCell(this, Col, Row, Permis);
  return Permis;
}

bool TZelCustomList::EstLigneCreation(int32_t Row) const {
  // With 2 fixed rows the creation row is row 1, just above the data.
  return (FZelOptions & AvecCreation) && FFixedRows > 0 && Row == FFixedRows - 1;
}

void TZelCustomList::DessinerLignes(const TGeometrieListe& G, bool Fixe, int32_t Col, int32_t ColFin, int32_t Row,
                                    int32_t RowFin, const TRect& Zone) {
  if (Zone.Vide()) return;
  TCanvas& C = *Canvas();
  const TColor Allumee = Fixe ? CouleurLignesFixes() : CouleurLignesCorps();
  // When the line option is off, the gap between cells still exists, so it is filled with the
  // background colour and not left unpainted.
  const TColor Eteinte = Fixe ? FFixedColor : Color();
  const bool Verticales = FOptions & (Fixe ? goFixedVertLine : goVertLine);
  const bool Horizontales = FOptions & (Fixe ? goFixedHorzLine : goHorzLine);
  // Each cell's line comes right after it, across the whole region.
  if (G.LigneVerticale) {
    C.Brush()->SetColor(Verticales ? Allumee : Eteinte);
    int32_t X = Zone.Left;
    for (int32_t I = Col; I < ColFin && X < Zone.Right + G.LigneVerticale; ++I) {
      X += FColWidths[static_cast<size_t>(I)];
      C.FillRect(Rect(X, Zone.Top, X + G.LigneVerticale, Zone.Bottom));
      X += G.LigneVerticale;
    }
  }
  if (G.LigneHorizontale) {
    C.Brush()->SetColor(Horizontales ? Allumee : Eteinte);
    int32_t Y = Zone.Top;
    for (int32_t I = Row; I < RowFin && Y < Zone.Bottom + G.LigneHorizontale; ++I) {
      Y += FRowHeights[static_cast<size_t>(I)];
      C.FillRect(Rect(Zone.Left, Y, Zone.Right, Y + G.LigneHorizontale));
      Y += G.LigneHorizontale;
    }
  }
}

void TZelCustomList::DessinerCellules(const TGeometrieListe& G, int32_t Col, int32_t Row, int32_t ColFin,
                                      int32_t RowFin, const TRect& Zone, int32_t DepartX, TColor Couleur,
                                      TListZelDrawState Etat) {
  TCanvas& C = *Canvas();
  bool Premiere = true;
  const bool Corps = !(Etat & gdFixed);
  int32_t Y = Zone.Top;
  for (int32_t R = Row; R < RowFin && Y < Zone.Bottom; ++R) {
    const int32_t Bas = Y + FRowHeights[static_cast<size_t>(R)];
    // With no fixed rows the whole grid is data.
    const bool Donnee = R >= FFixedRows || FFixedRows == 0;
    // Data rows are numbered from 1, as in FSelection: with 1 fixed row, grid row 1 is data row 1.
    const int32_t LigneDonnee = R - FFixedRows + 1;
    // The owner puts its record cursor on the rows as they come.
    if (Donnee) {
      if (Premiere) {
        // The owner's position is saved at the first data row of this region and restored after
        // its last. In between it moves forward one row at a time, so the rows must be visited in
        // order without skipping one, and a cell's drawing must not move it.
        if (SurSauverPointeurs) SurSauverPointeurs(this);
        if (SurAccederAuPremier) SurAccederAuPremier(this, {Col, R});
        Premiere = false;
      } else if (SurAvancer) {
        SurAvancer(this, {Col, R});
      }
    }
    const bool Creation = EstLigneCreation(R);
    int32_t X = DepartX;
    for (int32_t K = Col; K < ColFin && X < Zone.Right; ++K) {
      const int32_t Droite = X + FColWidths[static_cast<size_t>(K)];
      TRect Cellule = Rect(X, Y, Droite, Bas);
      // A column of zero width is not drawn, though the room for its line is still counted below.
      if (Droite > X) {
        TListZelDrawState Etat2 = Etat;
        // Fixed cells beside a selected row also get gdSelected, for the drawing handler's use;
        // the highlight colour itself goes to body cells alone.
        if (Donnee && !(FZelOptions & SansSelection) && EstLigneSelectionnee(LigneDonnee)) Etat2 |= gdSelected;
        if (FDefaulTZelDrawing) {
          C.Font()->Assign(*Font());
          C.Font()->SetColor((Donnee || (Creation && K >= FFixedCols)) ? Font()->Color() : CouleurTexteFixe());
          if ((Etat2 & gdSelected) && Corps) {
            C.Brush()->SetColor(CouleurSelection());
            C.Font()->SetColor(clHighlightText);
          } else if (Creation) {
            C.Brush()->SetColor(FCreateColor);
            C.Font()->SetColor(CouleurTexteCreation());
          } else {
            C.Brush()->SetColor(Couleur);
          }
          C.FillRect(Cellule);
        }
        // Cellule is passed by reference and may come back altered, so the steps after it use X,
        // Y, Droite and Bas.
        DrawCell(K, R, Etat2, Cellule);
        if (FDefaulTZelDrawing && FCtl3D && (Etat2 & gdFixed) && !Creation) {
          C.Brush()->SetColor(clBtnHighlight);
          C.FillRect(Rect(X, Y, Droite, Y + 1));
          if ((FOptions & goFixedVertLine) || K == Col) C.FillRect(Rect(X, Y, X + 1, Bas));
        }
        // Painted last, so that nothing drawn for the cell shows around its editor.
        if (FCelluleEditee == TListCoord{K, R}) {
          C.Brush()->SetColor(clWhite);
          C.FillRect(Rect(X, Y, Droite, Bas));
        }
      }
      X = Droite + G.LigneVerticale;
    }
    Y = Bas + G.LigneHorizontale;
  }
  if (!Premiere && SurRestaurerPointeurs) SurRestaurerPointeurs(this);
}

void TZelCustomList::Paint() {
  // This handler comes first because it may change the list; the geometry is computed afterwards.
  if (SurAfficherInfos) SurAfficherInfos(this);
  TGeometrieListe G;
  CalculerGeometrie(G);
  const int32_t Decalage = FColCount == 1 ? FDecalage : 0;
  const int32_t FinCorps = FColCount - FRightFixedCols;
  const int32_t XCorps = G.LargeurFixe - Decalage;
  // The right fixed columns are drawn only if the scrolled ones reach their edge. The body then
  // stops at that edge and does not run under them.
  const bool Droite = FRightFixedCols > 0 && G.LimiteHorizontale >= G.LimiteDroite;
  const int32_t FinCorpsX = std::min(G.LimiteHorizontale, Droite ? G.LimiteDroite : G.LimiteHorizontale);
  // Lines, region by region, then the cells in the same order.
  const int32_t Haut = FHautGauche.Y, Gauche = FHautGauche.X;
  DessinerLignes(G, true, 0, FFixedCols, 0, FFixedRows, Rect(0, 0, G.LargeurFixe, G.HauteurFixe));
  DessinerLignes(G, true, Gauche, FinCorps, 0, FFixedRows, Rect(XCorps, 0, FinCorpsX, G.HauteurFixe));
  DessinerLignes(G, true, 0, FFixedCols, Haut, FRowCount, Rect(0, G.HauteurFixe, G.LargeurFixe, G.LimiteVerticale));
  DessinerLignes(G, false, Gauche, FinCorps, Haut, FRowCount,
                 Rect(XCorps, G.HauteurFixe, FinCorpsX, G.LimiteVerticale));
  if (Droite) {
    DessinerLignes(G, true, FinCorps, FColCount, 0, FFixedRows,
                   Rect(G.LimiteDroite, 0, G.LimiteHorizontale, G.HauteurFixe));
    DessinerLignes(G, true, FinCorps, FColCount, Haut, FRowCount,
                   Rect(G.LimiteDroite, G.HauteurFixe, G.LimiteHorizontale, G.LimiteVerticale));
  }
  DessinerCellules(G, 0, 0, FFixedCols, FFixedRows, Rect(0, 0, G.LargeurFixe, G.HauteurFixe), 0, FFixedColor, gdFixed);
  DessinerCellules(G, FHautGauche.X, 0, FinCorps, FFixedRows, Rect(XCorps, 0, FinCorpsX, G.HauteurFixe), XCorps,
                   FFixedColor, gdFixed);
  DessinerCellules(G, 0, FHautGauche.Y, FFixedCols, FRowCount, Rect(0, G.HauteurFixe, G.LargeurFixe, G.LimiteVerticale),
                   0, FFixedColor, gdFixed);
  DessinerCellules(G, FHautGauche.X, FHautGauche.Y, FinCorps, FRowCount,
                   Rect(XCorps, G.HauteurFixe, FinCorpsX, G.LimiteVerticale), XCorps, Color(), 0);
  if (Droite) {
    DessinerCellules(G, FinCorps, 0, FColCount, FFixedRows, Rect(G.LimiteDroite, 0, G.LimiteHorizontale, G.HauteurFixe),
                     G.LimiteDroite, FFixedColor, gdFixed);
    DessinerCellules(G, FinCorps, FHautGauche.Y, FColCount, FRowCount,
                     Rect(G.LimiteDroite, G.HauteurFixe, G.LimiteHorizontale, G.LimiteVerticale), G.LimiteDroite,
                     FFixedColor, gdFixed);
  }
  // What no cell covers.
  TCanvas& C = *Canvas();
  // The list is declared opaque, so the strips to the right of the columns and below the rows have
  // to be filled here.
  C.Brush()->SetColor(CouleurFondHorsCellules());
  const int32_t FinX = FRightFixedCols > 0 && !Droite ? G.LimiteDroite : G.LimiteHorizontale;
  if (FinX < G.LargeurClient) C.FillRect(Rect(FinX, 0, G.LargeurClient, G.LimiteVerticale));
  if (G.LimiteVerticale < G.HauteurClient) C.FillRect(Rect(0, G.LimiteVerticale, G.LargeurClient, G.HauteurClient));
  // The text runs across several cells of the creation row, so it must come after them or their
  // backgrounds would cover it.
  if (FSkinnee && (FZelOptions & AvecCreation) && FMode != ModeListeCreation) DessinerLibellesCreation(G);
  DessinerTrait();
}

void TZelCustomList::DessinerLibellesCreation(const TGeometrieListe& G) {
  if (FLibelleCreationCourt.empty() && FLibelleCreationLong.empty()) return;
  if (FFixedRows < 1) return;
  const TRect Ligne = RectangleBloc(0, FFixedRows - 1, std::max(0, FColCount - 1), FFixedRows - 1);
  if (Ligne.Vide()) return;
  const int32_t Derniere = FColCount - FRightFixedCols - 1;
  const bool DerniereVisible = Derniere >= FHautGauche.X && Derniere <= G.DerniereColonne;
  // The text stops before the line of the last scrollable column when that column is in view, and
  // at the client edge otherwise.
  TRect R = Rect(0, Ligne.Top, (DerniereVisible ? G.BordDerniereColonne - G.LigneVerticale : G.LargeurClient) - 1,
                 Ligne.Bottom);
  // Leaves room on both sides for the pictures DessinerImagesCreation puts in this row.
  R.Left += LargeurImageCreation(false);
  R.Right -= LargeurImageCreation(true);
  TCanvas& C = *Canvas();
  C.Font()->Assign(*Font());
  const TFontStyles Style = C.Font()->Style();
  // Bold is set before the measurement below, since it makes the text wider. The former style is
  // put back at the end because the canvas is shared.
  C.Font()->SetStyle(Style | Styles({fsBold}));
  C.Font()->SetColor(CouleurTexteCreation());
  C.Brush()->SetColor(FCreateColor);
  const std::string Long = "< " + FLibelleCreationLong + " >";
  // The long label is used only if it is strictly narrower than the room left. The short one is
  // not measured and may be cut.
  const std::string Texte = C.TextWidth(Long) < R.Width() ? Long : "< " + FLibelleCreationCourt + " >";
  DessinerTexteCellule(C, R, 3, 2, Texte, DT_LEFT);
  C.Font()->SetStyle(Style);
}

int32_t TZelCustomList::LargeurImageCreation(bool Droite) {
  switch (FCreateBitmap) {
    case cbIndicators:
      // The 2 extra pixels leave one on either side of the picture, which is drawn 1 pixel from
      // the cell's edge. Just the indicators have a picture on the right.
      return ImagesIndicateurs(Droite)->Width() + 2;
    case cbPlus:
      return Droite ? 0 : ImagePlus()->Width() + 2;
    case cbCustom:
      return Droite || !FImageCreationPerso || FImageCreationPerso->Empty() ? 0 : FImageCreationPerso->Width() + 2;
    default:
      return 0;
  }
}

TBitmap* TZelCustomList::ImagesIndicateurs(bool Droite) {
  std::unique_ptr<TBitmap>& Image = Droite ? FImageDroite : FImageGauche;
  // Loaded at the first use and kept by the list, so callers must not free what they receive.
  // Silver is the colour that lets the background through.
  if (!Image) {
    Image.reset(ChargerGraphiqueRessource<TBitmap>(Droite ? "CREATIONDROITE" : "CREATIONGAUCHE"));
    Image->SetTransparentColor(clSilver);
    Image->SetTransparent(true);
  }
  return Image.get();
}

TBitmap* TZelCustomList::ImagePlus() {
  if (!FImagePlus) {
    FImagePlus.reset(ChargerGraphiqueRessource<TBitmap>("CREATIONPLUS"));
    FImagePlus->SetTransparentColor(clSilver);
    FImagePlus->SetTransparent(true);
  }
  return FImagePlus.get();
}

void TZelCustomList::DessinerImagesCreation(int32_t Col, const TRect& Rect) {
  TCanvas& C = *Canvas();
  const auto Centre = [&](TGraphic* Image, int32_t X) {
    // A missing or empty picture is skipped, which covers a custom bitmap nobody has filled. The
    // others are centred on the row's height.
    if (Image && !Image->Empty()) C.Draw(X, Rect.Top + (Rect.Height() - Image->Height()) / 2, Image);
  };
  if (Col == 0) {
    if (FCreateBitmap == cbIndicators)
      Centre(ImagesIndicateurs(false), Rect.Left + 1);
    else if (FCreateBitmap == cbPlus)
      Centre(ImagePlus(), Rect.Left + 1);
    else if (FCreateBitmap == cbCustom)
      Centre(FImageCreationPerso.get(), Rect.Left + 1);
  }
  // Not an else: when the first column is also the last scrollable one, it gets both indicators.
  if (Col == FColCount - FRightFixedCols - 1 && FCreateBitmap == cbIndicators) {
    TBitmap* Image = ImagesIndicateurs(true);
    Centre(Image, Rect.Right - Image->Width() - 1);
  }
}

}  // namespace kz
