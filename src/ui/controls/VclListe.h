#pragma once
// The program's grid list: TZelCustomList, TZelDrawList (raises the drawing events) and TZelStringList
// (named columns). Columns and rows, fixed at the left and top (and columns fixed at the right), with
// their widths and heights, a current cell with its anchor, a top-left cell, sizing and moving of
// columns and rows, and cells drawn by the owner: the list stores no cell data.
//
// On top of the platform's grid it has a creation row (the last fixed row), a selection of whole data
// rows held as a sorted set (data row n is grid row n + FixedRows - 1), a data-access protocol around
// painting (the owner puts its own record cursor on the rows as they are drawn: SurSauverPointeurs,
// SurAccederAuPremier, SurAvancer, SurRestaurerPointeurs), colours a skinned owner sets, pixel
// scrolling of a one-column list, and the user's interaction: every change is first asked of the owner
// through a request event (True when unassigned) and then announced through a notification.
//
// Keys: the arrows, PageUp/PageDown, Home/End select one row (with Ctrl they move the view); Delete
// asks to remove the selection; letters, digits, Space and Backspace run an incremental search through
// SurParseur (the text is cleared after a second without a search key). Mouse: a click selects a row
// (Shift extends, Ctrl or AvecToggle toggles), a press held 400 ms (or moved 5 pixels) starts a
// removal drag whose red ghost removes the rows when dropped outside the list, Ctrl+Alt a move drag;
// a press on the creation row creates a row, a double-click modifies one, each by walking the columns'
// edit callbacks, which open in-place entries (Saisies.h) in a nested run of the event loop: the list
// is held by a weak reference meanwhile, and a list freed during an entry is never touched again.
//
// Errors of use raise EInvalidListOperation with the platform's French texts.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Domaine.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/ShortString.h"
#include "ui/controls/GeometrieListe.h"
#include "ui/controls/ListeCha.h"
#include "ui/controls/Saisies.h"

namespace kz {

KZ_EXCEPTION(EInvalidListOperation, Exception)

// The platform grid's options (its published twelve).
using TListOptions = uint16_t;
constexpr TListOptions goFixedVertLine = 1 << 0;
constexpr TListOptions goFixedHorzLine = 1 << 1;
constexpr TListOptions goVertLine = 1 << 2;
constexpr TListOptions goHorzLine = 1 << 3;
constexpr TListOptions goRangeSelect = 1 << 4;
constexpr TListOptions goDrawFocusSelected = 1 << 5;
constexpr TListOptions goRowSizing = 1 << 6;
constexpr TListOptions goColSizing = 1 << 7;
constexpr TListOptions goRowMoving = 1 << 8;
constexpr TListOptions goColMoving = 1 << 9;
constexpr TListOptions goEditing = 1 << 10;
constexpr TListOptions goThumbTracking = 1 << 11;

using TZelOptions = uint8_t;
constexpr TZelOptions AvecMultiSelec = 1 << 0;
constexpr TZelOptions AvecCreation = 1 << 1;
constexpr TZelOptions AvecSuppression = 1 << 2;
constexpr TZelOptions AvecModification = 1 << 3;
constexpr TZelOptions SansSelection = 1 << 4;
constexpr TZelOptions AvecToggle = 1 << 5;
constexpr TZelOptions AvecDeplacement = 1 << 6;

using TListZelDrawState = uint8_t;
constexpr TListZelDrawState gdSelected = 1 << 0;
constexpr TListZelDrawState gdFixed = 1 << 1;

enum TCreateBitmap : uint8_t { cbNone, cbIndicators, cbPlus, cbCustom };
enum TListState : uint8_t { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

// A block of cells (columns Left..Right, rows Top..Bottom).
struct TListRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend constexpr bool operator==(const TListRect&, const TListRect&) = default;
};

// What the user is doing with the list.
constexpr uint8_t ModeListeAucun = 0;
constexpr uint8_t ModeListeCreation = 2;
constexpr uint8_t ModeListeSuppression = 4;
constexpr uint8_t ModeListeModification = 8;
constexpr uint8_t ModeListeDeplacement = 64;

// The drag timer's intervals and the distance that fires it at once.
constexpr uint32_t DelaiGlissementSuppression = 400;
constexpr uint32_t DelaiGlissementDeplacement = 10;
constexpr int32_t SeuilGlissement = 5;
// The incremental search's window and length.
constexpr uint32_t DelaiRecherche = 1000;
constexpr size_t LongueurMaxRecherche = 20;

class TZelCustomList;
class TZelStringList;
class TFantome;

using TTypeNomColonne = ShortString<30>;
using TypeNomColonne = TTypeNomColonne;

using TZelDrawCellEvent =
    std::function<void(TObject* Sender, int32_t Col, int32_t Row, TRect& Rect, TListZelDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int32_t Col, int32_t Row, bool& CanSelect)>;
using TMovedEvent = std::function<void(TObject* Sender, int32_t FromIndex, int32_t ToIndex)>;
using TCountEvent = std::function<void(TObject* Sender, int32_t Nombre)>;
using TSelectEvent = std::function<void(TObject* Sender)>;
using TTopLeftEvent = std::function<void(TObject* Sender, const TListCoord& OldTopLeft, const TListCoord& NewTopLeft)>;
using TSizeEvent = std::function<void(TObject* Sender, int32_t Numero)>;
using TRequeteEvent = std::function<bool(TObject* Sender, TListCoord Cellule)>;
using TCreationEvent = std::function<bool(TObject* Sender)>;
using TColEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow)>;
using TDeplacementEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TChaineEvent = std::function<std::string(TObject* Sender, int32_t ACol, int32_t ARow)>;
using TColorEvent = std::function<void(TObject* Sender, TColor& CouleurFond, TColor& CouleurForme)>;
using TParseurEvent = std::function<int32_t(TObject* Sender, const std::string& Chaine)>;
using THintEvent = std::function<std::string(TObject* Sender, int32_t ACol, int32_t ARow)>;
using TZelContinuerEditionProc = std::function<void(TZelCustomList* Sender, TListCoord Cellule,
                                                    TypeToucheDeValidation ToucheFinale, TListCoord& OffsetSuivant)>;
using TZelTerminerEditionProc = std::function<void(TZelCustomList* Sender)>;
using TZelTerminerCreationProc = std::function<bool(TZelCustomList* Sender)>;

// A named column's callbacks: drawing a title, creation or data cell, and editing a cell (an in-place
// entry that writes the record; Continuer False stops the sequence).
using TDessinerCelluleListe =
    std::function<void(TZelStringList* Liste, int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect)>;
using TEditerCelluleListe = std::function<void(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer,
                                               TypeToucheDeValidation& ToucheFinale)>;

// The drag timer: where the button went down (screen) and the cell under it.
class TListTimer : public TTimer {
  KZ_CLASSE(TListTimer, TTimer)
 public:
  explicit TListTimer(TComponent* Owner) : TTimer(Owner) {}
  TPoint PointEcran;
  TListCoord Cellule;
};

// The continuation while a row is created and nobody decides: Enter goes to the next rank of the edit
// sequence, anything else stops.
void ContinuerEditionParDefaut(TZelCustomList* Sender, TListCoord Cellule, TypeToucheDeValidation ToucheFinale,
                               TListCoord& OffsetSuivant);
// While a row is modified: Enter, Down, PageDown go down; Shift+Tab, Home, Left go left; Up, PageUp go
// up; Tab, End, Right go right; anything else stops.
void ContinuerModificationParDefaut(TZelCustomList* Sender, TListCoord Cellule, TypeToucheDeValidation ToucheFinale,
                                    TListCoord& OffsetSuivant);

// Set while a column's edit callback runs, whatever list it belongs to: the lists then take no press
// of their own.
bool EditionColonneListeEnCours();

// A modal screen that a column's edit callback opens, with lists of its own that take presses: while
// it lives the edit callback counts as not running (what it was is put back after).
class TEditionColonneSuspendue {
 public:
  TEditionColonneSuspendue();
  ~TEditionColonneSuspendue();
  TEditionColonneSuspendue(const TEditionColonneSuspendue&) = delete;
  TEditionColonneSuspendue& operator=(const TEditionColonneSuspendue&) = delete;

 private:
  bool FAvant;
};

class TZelCustomList : public TCustomControl {
  KZ_CLASSE(TZelCustomList, TCustomControl)
 public:
  explicit TZelCustomList(TComponent* Owner);
  ~TZelCustomList() override;
  void BeforeDestruction() override;

  // -- Counts and extents. A number outside the counts raises "Indice de grille hors limites".
  int32_t ColCount() const { return FColCount; }
  void SetColCount(int32_t Valeur);
  int32_t RowCount() const { return FRowCount; }
  void SetRowCount(int32_t Valeur);
  int32_t FixedCols() const { return FFixedCols; }
  void SetFixedCols(int32_t Valeur);
  int32_t FixedRows() const { return FFixedRows; }
  void SetFixedRows(int32_t Valeur);
  int32_t RightFixedCols() const { return FRightFixedCols; }
  void SetRightFixedCols(int32_t Valeur);
  int32_t ColWidths(int32_t Index) const;
  void SetColWidths(int32_t Index, int32_t Valeur);  // at least DefaultMinColWidth
  int32_t RowHeights(int32_t Index) const;
  void SetRowHeights(int32_t Index, int32_t Valeur);
  int32_t DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int32_t Valeur);  // resets every column
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int32_t Valeur);  // resets every row
  int32_t DefaultMinColWidth() const { return FDefaultMinColWidth; }
  void SetDefaultMinColWidth(int32_t Valeur);

  // -- The current cell (its anchor follows unless a range is being selected), the top-left cell.
  int32_t Col() const { return FCourant.X; }
  int32_t Row() const { return FCourant.Y; }
  void SetCol(int32_t Valeur);
  void SetRow(int32_t Valeur);
  // Asks SelectCell, then moves the current cell (and the anchor with MoveAnchor); false when refused.
  bool FocusCell(int32_t ACol, int32_t ARow, bool MoveAnchor);
  TListCoord Ancre() const { return FAncre; }
  // The block between the anchor and the current cell.
  TListRect Selection() const;
  int32_t LeftCol() const { return FHautGauche.X; }
  int32_t TopRow() const { return FHautGauche.Y; }
  void SetLeftCol(int32_t Valeur);
  void SetTopRow(int32_t Valeur);
  // Raises OnPreTopLeftChanged, moves the view, raises OnTopLeftChanged.
  void MoveTopLeft(int32_t ALeft, int32_t ATop);
  int32_t VisibleColCount() const;
  int32_t VisibleRowCount() const;
  // The pixels the only column of a one-column list is scrolled by.
  int32_t DecalagePixels() const { return FDecalage; }
  TListCoord MouseCoord(int32_t X, int32_t Y) const;

  // -- Options and look.
  TListOptions Options() const { return FOptions; }
  void SetOptions(TListOptions Valeur);
  TZelOptions ZelOptions() const { return FZelOptions; }
  void SetZelOptions(TZelOptions Valeur);
  int32_t ListLineWidth() const { return FListLineWidth; }
  void SetListLineWidth(int32_t Valeur);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Valeur);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Valeur);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Valeur);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Valeur);
  TColor CreateColor() const { return FCreateColor; }
  void SetCreateColor(TColor Valeur);
  TCreateBitmap CreateBitmap() const { return FCreateBitmap; }
  void SetCreateBitmap(TCreateBitmap Valeur);
  // The picture of cbCustom, owned by the list.
  TBitmap* ImageCreationPerso() { return FImageCreationPerso.get(); }
  const std::string& LibelleCreationCourt() const { return FLibelleCreationCourt; }
  void SetLibelleCreationCourt(const std::string& Valeur);
  const std::string& LibelleCreationLong() const { return FLibelleCreationLong; }
  void SetLibelleCreationLong(const std::string& Valeur);
  bool DefaulTZelDrawing() const { return FDefaulTZelDrawing; }
  void SetDefaulTZelDrawing(bool Valeur);
  bool Editable() const { return FEditable; }
  void SetEditable(bool Valeur) { FEditable = Valeur; }
  bool ShowZelHint() const { return FShowZelHint; }
  void SetShowZelHint(bool Valeur) { FShowZelHint = Valeur; }
  bool ShowZelLigne() const { return FShowZelLigne; }
  void SetShowZelLigne(bool Valeur) { FShowZelLigne = Valeur; }
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Menu);

  // -- Colours of a skinned owner: they count only while the skinned-list flag is set (the setters
  // do nothing otherwise); unset, each answers the plain value.
  bool ListeSkinnee() const { return FSkinnee; }
  void SetListeSkinnee(bool Valeur);
  TColor CouleurSelection() const;
  void SetCouleurSelection(TColor Valeur);
  TColor CouleurFondHorsCellules() const;
  void SetCouleurFondHorsCellules(TColor Valeur);
  TColor CouleurLignesCorps() const;
  void SetCouleurLignesCorps(TColor Valeur);
  TColor CouleurLignesFixes() const;
  void SetCouleurLignesFixes(TColor Valeur);
  TColor CouleurTexteFixe() const;
  void SetCouleurTexteFixe(TColor Valeur);
  TColor CouleurTexteCreation() const;
  void SetCouleurTexteCreation(TColor Valeur);

  // -- Rows and the selection. Data rows are numbered from 1.
  // RowCount := NbLignes + FixedRows (OnRowCountChanged); LigneHaut > 0 makes that data row the top
  // row; Mode 2 then brings the selection into view.
  void SetNombreLignes(int32_t NbLignes, int32_t Mode, int32_t LigneHaut);
  // Scrolls so that the first selected row shows, unless a selected row already does.
  void MontrerSelection();
  int32_t NombreLignesSelectionnees() const { return FSelection.Nombre; }
  // The Rang-th selected data row (1-based rank), 0 when the set has no storage.
  uint32_t LigneSelectionnee(int32_t Rang) const;
  bool SelectionnerLigne(int32_t Ligne);  // true when it was not selected
  bool EstLigneSelectionnee(int32_t Ligne) const;
  void ViderSelection();  // no repaint

  // -- Geometry (GeometrieListe.h) for the current size and view.
  TDescriptionListe Description() const;
  void CalculerGeometrie(TGeometrieListe& Geometrie) const;
  bool CelluleSousPoint(int32_t X, int32_t Y, const TGeometrieListe& Geometrie, TListCoord& Cellule) const;
  TRect RectangleCellule(int32_t Col, int32_t Row) const;
  TRect RectangleBloc(int32_t ColGauche, int32_t LigneHaut, int32_t ColDroite, int32_t LigneBas) const;
  void InvaliderCellule(int32_t Col, int32_t Row);
  void InvaliderLigne(int32_t Row);

  // -- Drawing and selecting a cell, for the descendants.
  virtual void DrawCell(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect);
  virtual bool SelectCell(int32_t Col, int32_t Row);

  // -- What the user is doing.
  uint8_t Mode() const { return FMode; }
  bool EditionEnCours() const { return FEditionEnCours; }
  TListCoord CelluleEditee() const { return FCelluleEditee; }
  bool FantomeEnCours() const { return FFantomeEnCours; }
  bool BulleTitreAffichee() const { return FBulleTitre; }
  TListState EtatListe() const { return FEtat; }
  const std::string& TexteRecherche() const { return FRecherche; }
  TListTimer* MinuterieGlissement() const { return FMinuterie; }
  // Where the mouse last was over the list (client coordinates).
  TPoint DernierePositionSouris() const { return FDernierePosition; }

  // -- Events of the grid.
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TNotifyEvent OnTopLeftChanged;
  TTopLeftEvent OnPreTopLeftChanged;
  TCountEvent OnRowCountChanged;
  TNotifyEvent OnColWidthsChanged;
  TNotifyEvent OnRowHeightsChanged;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  // The one-column list's pixel offset changed (the skinned list moves its bar).
  TNotifyEvent SurDecalageChange;
  // -- Requests (True when unassigned) and notifications.
  TRequeteEvent SurRequeteCreation;
  TRequeteEvent SurRequeteModification;
  TRequeteEvent SurRequeteSuppression;
  TRequeteEvent SurRequeteDeplacement;
  TRequeteEvent SurRequeteSelection;
  TCreationEvent SurCreation;
  TColEvent SurModification;
  TSelectEvent SurSuppression;
  TSelectEvent SurSelection;
  TDeplacementEvent SurDeplacement;
  TSelectEvent SurAfficherInfos;
  TChaineEvent SurAccederInfoFantome;
  TColorEvent SurAccederCouleursFantome;
  TParseurEvent SurParseur;
  TZelContinuerEditionProc SurContinuerEdition;
  TZelTerminerEditionProc SurTerminerEdition;
  TZelTerminerCreationProc SurTerminerCreation;
  THintEvent OnZelHint;
  TSizeEvent SurTailleColonneChangee;
  TSelectEvent SurSauverPointeurs;
  TSelectEvent SurRestaurerPointeurs;
  TRequeteEvent SurAccederAuPremier;
  TRequeteEvent SurAvancer;

  // The gates of the requests, then the owner (True when unassigned).
  bool RequeteCreation(TListCoord Cellule);
  bool RequeteModification(TListCoord Cellule);
  bool RequeteSuppression(TListCoord Cellule);
  bool RequeteDeplacement(TListCoord Cellule);
  bool RequeteSelection(TListCoord Cellule);
  // Makes the data row Ligne the only selected one when SurRequeteSelection agrees (repaint,
  // SurSelection, SurAfficherInfos).
  void SelectionnerLigneSeule(int32_t Ligne);

  // -- What the window system tells the list.
  uint32_t WMGetDlgCode() const override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;
  void Resize() override;
  void Paint() override;
  void PaintNonClient() override;
  TRect BordsNonClient() const override;

  // The scroll messages (SB_ codes) of either axis, as the list's own scroll bars and the skinned
  // list send them.
  void Defiler(TScrollBarKind Barre, uint16_t Code, int32_t Position);

 protected:
  void Notification(TComponent* Composant, TOperation Operation) override;
  // The grid's notifications, raising their events.
  virtual void ColumnMoved(int32_t FromIndex, int32_t ToIndex);
  virtual void RowMoved(int32_t FromIndex, int32_t ToIndex);
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  // Moves a column's (row's) extent from one place to another and tells ColumnMoved (RowMoved).
  void MoveColumn(int32_t FromIndex, int32_t ToIndex);
  void MoveRow(int32_t FromIndex, int32_t ToIndex);

  // -- What TZelStringList adds to the editing sequences and hints.
  // Whether the list has an edit sequence of named columns.
  virtual bool AvecColonnesNommees() const { return false; }
  // Creates rows by walking the edit sequence; answers false when the list has none.
  virtual void CreerParSequence(TListCoord Cellule);
  // Modifies the row from the named column shown at the cell's position.
  virtual void ModifierParColonnes(TListCoord Cellule);
  // The title hint of a title cell, empty when it has none, and the cursor over such a cell.
  virtual std::string TexteBulleTitre(int32_t Col, int32_t Row);
  virtual TCursor CurseurBulleTitre() const { return crDefault; }
  // Runs a column's edit callback on a cell with the edit flags set; false when the list was freed
  // meanwhile (then nothing of it may be touched).
  bool EditerCellule(const TEditerCelluleListe& Editer, TListCoord Cellule, bool& Continuer,
                     TypeToucheDeValidation& ToucheFinale);
  // Makes a cell current and scrolls it into view.
  void AllerA(TListCoord Cellule);
  // Suspends and restores the hints while a ghost or an entry is shown.
  void SuspendreBulles();
  void RestaurerBulles();
  // Raises SurSelection then SurAfficherInfos.
  void AnnoncerSelection();
  // The selection becomes these data rows (repainted, nothing announced).
  void ChangerSelection(const std::vector<uint32_t>& Nouvelle);
  void FinirModeEdition();
  void CommencerModeEdition(uint8_t Mode);

  // Whether a row is the creation row (the last fixed row, with AvecCreation).
  bool EstLigneCreation(int32_t Row) const;
  // The room the creation bitmap takes at the left (or right) of the creation row, 0 without one, and
  // its drawing beside a creation cell.
  int32_t LargeurImageCreation(bool Droite);
  void DessinerImagesCreation(int32_t Col, const TRect& Rect);

  // True while the list is being freed or the application is going.
  bool EnFin() const;

 private:
  void InitialiserEtendues();
  void ChangerNombres(int32_t NouvellesColonnes, int32_t NouvellesLignes);
  void VerifierIndice(int32_t Index, int32_t Nombre) const;
  void ReinitialiserPositions();
  void MettreAJourDefilement();
  void MettreAJourBarres();
  void PlacerBarres();
  void LimiterHautGauche();
  void ModifierDecalage(int32_t Nouveau);
  void DessinerLignes(const TGeometrieListe& G, bool Fixe, int32_t Col, int32_t ColFin, int32_t Row, int32_t RowFin,
                      const TRect& Zone);
  void DessinerCellules(const TGeometrieListe& G, int32_t Col, int32_t Row, int32_t ColFin, int32_t RowFin,
                        const TRect& Zone, int32_t DepartX, TColor Couleur, TListZelDrawState Etat);
  void DessinerLibellesCreation(const TGeometrieListe& G);
  TBitmap* ImagesIndicateurs(bool Droite);
  TBitmap* ImagePlus();
  // Repaints after a change of the geometry (a ghost placed on the old one goes).
  void InvaliderGrille();
  void RendreVisible(int32_t Ligne);
  void Rechercher(char Caractere);
  void Basculer(int32_t Ligne);
  void Etendre(int32_t Ligne);
  void Creer(TListCoord Cellule);
  void Modifier(TListCoord Cellule);
  void SupprimerSelection();
  void PreparerGlissement(uint8_t Mode, uint32_t Delai, TListCoord Cellule);
  TPoint PointBulleTitre(TListCoord Cellule, TFantome& Fantome);
  void MinuterieEchue();
  void LibererMinuterie();
  void PlacerFantome(TPoint Souris);
  void AfficherBulleTitre(TListCoord Cellule, const std::string& Texte);
  void BulleTitreSouris(int32_t X, int32_t Y);
  void FinirBulleTitre();
  bool SurBordColonne(int32_t X, int32_t Y, int32_t& Colonne) const;
  void DessinerTrait();
  void CurseurSurBords(int32_t X, int32_t Y);

  int32_t FColCount = 0;
  int32_t FRowCount = 0;
  int32_t FFixedCols = 0;
  int32_t FFixedRows = 0;
  int32_t FRightFixedCols = 0;
  std::vector<int32_t> FColWidths;
  std::vector<int32_t> FRowHeights;
  int32_t FDefaultColWidth = 64;
  int32_t FDefaultRowHeight = 24;
  int32_t FDefaultMinColWidth = 5;
  TListCoord FCourant;
  TListCoord FAncre;
  TListCoord FHautGauche;
  int32_t FDecalage = 0;
  TListOptions FOptions = 0;
  TZelOptions FZelOptions = AvecMultiSelec;
  int32_t FListLineWidth = 1;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  TColor FFixedColor = clBtnFace;
  TColor FCreateColor = 0xFFFF80;
  TCreateBitmap FCreateBitmap = cbIndicators;
  std::unique_ptr<TBitmap> FImageCreationPerso;
  std::unique_ptr<TBitmap> FImageGauche;  // "CREATIONGAUCHE", made on demand
  std::unique_ptr<TBitmap> FImageDroite;  // "CREATIONDROITE"
  std::unique_ptr<TBitmap> FImagePlus;    // "CREATIONPLUS"
  std::string FLibelleCreationCourt;
  std::string FLibelleCreationLong;
  bool FDefaulTZelDrawing = true;
  bool FEditable = true;
  bool FShowZelHint = false;
  bool FShowZelLigne = false;
  TPopupMenu* FPopupMenu = nullptr;
  TypeDomaine FSelection;
  bool FSkinnee = false;
  TColor FCouleurSelection = clHighlight;
  TColor FCouleurFondHorsCellules = clWindow;
  TColor FCouleurLignesCorps = 0xC0C0C0;
  TColor FCouleurLignesFixes = clBlack;
  TColor FCouleurTexteFixe = clBlack;
  TColor FCouleurTexteCreation = clBlack;
  TScrollBar* FBarreH = nullptr;
  TScrollBar* FBarreV = nullptr;
  bool FBarreHVisible = false;
  bool FBarreVVisible = false;
  bool FMiseAJourBarres = false;

  // Interaction.
  uint8_t FMode = ModeListeAucun;
  bool FEditionEnCours = false;
  TListCoord FCelluleEditee{-1, -1};
  bool FFantomeEnCours = false;
  bool FBulleTitre = false;
  std::string FTexteBulleTitre;
  TCursor FCurseurSauve = crDefault;
  bool FCurseurBulle = false;
  TListTimer* FMinuterie = nullptr;
  TListTimer* FMinuterieEchue = nullptr;  // stopped, freed at the next occasion
  TPoint FDernierePosition;               // the mouse, client coordinates
  TListCoord FCelluleFantome{-1, -1};     // the cell the ghost tells of
  uint8_t FModeGlissement = ModeListeAucun;
  std::string FRecherche;
  int64_t FInstantRecherche = 0;
  bool FRechercheCommencee = false;
  TShiftState FShift = 0;
  bool FShowHintSauve = false;
  int32_t FSuspensionBulles = 0;
  bool FSuppressionClavier = false;
  TListState FEtat = gsNormal;
  int32_t FIndexEtat = 0;        // the column sized, or the column or row moved
  int32_t FPositionEtat = 0;     // where the line stands
  int32_t FDecalageEtat = 0;     // sizing: the column's left edge
  int32_t FDestinationEtat = 0;  // moving: the target
  bool FTraitVisible = false;
};

class TZelDrawList : public TZelCustomList {
  KZ_CLASSE(TZelDrawList, TZelCustomList)
 public:
  explicit TZelDrawList(TComponent* Owner) : TZelCustomList(Owner) {}
  TZelDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  void DrawCell(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect) override;
  bool SelectCell(int32_t Col, int32_t Row) override;
};

// One named column, owned by its list.
struct TColonneNommee {
  int32_t Numero = 0;
  int32_t Largeur = 0;
  TTypeNomColonne Nom;
  bool Active = true;  // set at creation, not used further
  bool Editable = true;
  TDessinerCelluleListe DessinerTitre;
  TDessinerCelluleListe DessinerCreation;
  TDessinerCelluleListe DessinerCellule;
  TEditerCelluleListe Editer;
  ShortString<255> Libelle;
};

class TZelStringList : public TZelDrawList {
  KZ_CLASSE(TZelStringList, TZelDrawList)
 public:
  explicit TZelStringList(TComponent* Owner);
  ~TZelStringList() override;

  // Adds a column (shown last, edited last) and answers its number; an empty or repeated name is told
  // in a message box and the column is made all the same.
  int32_t AjouterColonne(const TTypeNomColonne& Nom, int32_t Largeur, TDessinerCelluleListe DessinerTitre,
                         TDessinerCelluleListe DessinerCreation, TDessinerCelluleListe DessinerCellule,
                         TEditerCelluleListe Editer, const std::string& Libelle);
  void SupprimerColonnes();
  int32_t NombreColonnesNommees() const { return static_cast<int32_t>(FColonnes.size()); }
  // The column (1-based number), null outside the count.
  TColonneNommee* Colonne(int32_t Numero) const;
  int32_t NumeroColonneNommee(const TTypeNomColonne& Nom) const;  // -1 when none
  int32_t NumeroColonneAffichee(int32_t Position) const;          // -1 when none
  void NomColonneAffichee(int32_t Position, TTypeNomColonne& Nom) const;
  int32_t NumeroColonneDansOrdre(int32_t Position) const;
  int32_t PositionDansOrdre(int32_t Numero) const;
  void NomColonne(int32_t Numero, TTypeNomColonne& Nom) const;
  bool EstColonneAffichee(int32_t Numero) const;
  // A number below 1 raises "Indice de grille hors limites"; beyond the named columns, the grid's.
  int32_t LargeurColonneNumero(int32_t Numero) const;
  void SetLargeurColonneNumero(int32_t Numero, int32_t Largeur);
  int32_t LargeurColonneNommee(const TTypeNomColonne& Nom) const;
  void SetLargeurColonneNommee(const TTypeNomColonne& Nom, int32_t Largeur);
  // Rank min(Rang, count) of the edit sequence edits column Colonne; refused (the message
  // "Indice de grille hors limites") while there is no column or for a rank below 1.
  void DefinirOrdreEdition(int32_t Colonne, int32_t Rang);
  int32_t ColonneEnOrdreEdition(int32_t Rang) const;
  void DeplacerDansOrdre(int32_t Numero, int32_t Position);
  void NomColonneSousX(int32_t X, TTypeNomColonne& Nom) const;
  int32_t PositionXColonneNommee(const TTypeNomColonne& Nom) const;
  bool ColonneAvecLibelle(int32_t Position) const;
  void TexteHintTitre(int32_t Col, int32_t Row, std::string& Texte);

  TCursor HintCursor() const { return FHintCursor; }
  void SetHintCursor(TCursor Valeur) { FHintCursor = Valeur; }

  void DrawCell(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect) override;

 protected:
  void ColumnMoved(int32_t FromIndex, int32_t ToIndex) override;
  void RowMoved(int32_t FromIndex, int32_t ToIndex) override;
  void ColWidthsChanged() override;
  bool AvecColonnesNommees() const override { return true; }
  void CreerParSequence(TListCoord Cellule) override;
  void ModifierParColonnes(TListCoord Cellule) override;
  std::string TexteBulleTitre(int32_t Col, int32_t Row) override;
  TCursor CurseurBulleTitre() const override { return FHintCursor; }

 private:
  void AppliquerColonnes();
  TColonneNommee* ColonneAffichee(int32_t Position) const;
  bool ColonneEditable(const TColonneNommee* C) const { return C && C->Editer && C->Editable; }

  std::vector<std::unique_ptr<TColonneNommee>> FColonnes;
  std::vector<int32_t> FOrdreEdition;  // rank r (1-based) at index r - 1
  TListeCha<TColonneNommee> FAffichage;
  TListeCha<TColonneNommee> FOrdre;
  TCursor FHintCursor = 2;
  bool FReapplication = false;
};

// The form or frame that owns a grid list (the first owner up the chain that is a form or a frame,
// found at creation); null for anything that is not a grid list.
TComponent* ProprietaireFicheListe(TObject* Liste);

}  // namespace kz
