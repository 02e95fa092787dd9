// The grid list and the user: the selection, the keys, the mouse, the editing sequences and the
// drags with their ghost.
//
// Every event of the owner may run a nested loop (a message box, an in-place entry) during which the
// list can be freed: the paths that raise one hold a weak reference to the list and stop touching it
// once it is gone.
#include <algorithm>
#include <cstdlib>

#include "platform/gui/Forms.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Horloge.h"
#include "ui/controls/VclFanto.h"
#include "ui/controls/VclListe.h"

namespace kz {

namespace {

// Set for the whole process while an EditerCellule callback runs. RequeteSelection and MouseDown
// test it beside the list's own FEditionEnCours, so an entry open in one list also holds back the
// others.
bool GEditionColonne = false;

using TGarde = TReferenceFaible<TZelCustomList>;

// Letters (accented ones of Windows-1252 included) and digits.
bool LettreOuChiffre(char Caractere) {
  // The cast matters where char is signed: an accented letter would be negative and fail the
  // comparisons below.
  const auto C = static_cast<uint8_t>(Caractere);
  if ((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')) return true;
  if (C == 0x8A || C == 0x8C || C == 0x8E || C == 0x9A || C == 0x9C || C == 0x9E || C == 0x9F) return true;
  // 0xD7 and 0xF7 are the multiplication and division signs, the two codes of this range that are
  // not letters.
  return C >= 0xC0 && C != 0xD7 && C != 0xF7;
}

}  // namespace

bool EditionColonneListeEnCours() { return GEditionColonne; }

// Lifts the block for the lifetime of the object and puts back the value it found, not simply
// true. Nested objects must therefore end in the reverse order of their creation, as locals do.
TEditionColonneSuspendue::TEditionColonneSuspendue() : FAvant(GEditionColonne) { GEditionColonne = false; }

TEditionColonneSuspendue::~TEditionColonneSuspendue() { GEditionColonne = FAvant; }

void ContinuerEditionParDefaut(TZelCustomList*, TListCoord, TypeToucheDeValidation ToucheFinale,
                               TListCoord& OffsetSuivant) {
  // X counts columns and Y rows: after a creation, Return goes one column to the right and the
  // other keys give no move.
  OffsetSuivant = ToucheFinale == tvRetour ? TListCoord{1, 0} : TListCoord{0, 0};
}

void ContinuerModificationParDefaut(TZelCustomList*, TListCoord, TypeToucheDeValidation ToucheFinale,
                                    TListCoord& OffsetSuivant) {
  // Return goes down a row here, unlike in a creation, and each other key moves one cell in its
  // own direction. A page key gives one row, not a page, and a key not listed stays on the cell.
  switch (ToucheFinale) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      OffsetSuivant = {0, 1};
      break;
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      OffsetSuivant = {-1, 0};
      break;
    case tvFlecheHaut:
    case tvPageHaut:
      OffsetSuivant = {0, -1};
      break;
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      OffsetSuivant = {1, 0};
      break;
    default:
      OffsetSuivant = {0, 0};
      break;
  }
}

// ---------------------------------------------------------------------------------------------------
// Requests and the selection

namespace {
bool EstCelluleFixe(const TZelCustomList& L, TListCoord C) {
  // With 6 columns of which 1 is fixed on the right, column 5 is fixed and column 4 is not. The
  // bottom of the grid is not tested: a row past the end does not count as fixed.
  return C.X < L.FixedCols() || C.X >= L.ColCount() - L.RightFixedCols() || C.Y < L.FixedRows();
}
}  // namespace

bool TZelCustomList::RequeteCreation(TListCoord Cellule) {
  if (!EstLigneCreation(Cellule.Y)) return false;
  // With no handler the answer is yes. The handler may free the list, so callers check their weak
  // reference before they touch a member again; this holds for the five requests.
  return !SurRequeteCreation || SurRequeteCreation(this, Cellule);
}

bool TZelCustomList::RequeteModification(TListCoord Cellule) {
  if (!(FZelOptions & AvecModification)) return false;
  return !SurRequeteModification || SurRequeteModification(this, Cellule);
}

bool TZelCustomList::RequeteSuppression(TListCoord Cellule) {
  if (!(FZelOptions & AvecSuppression) || EstCelluleFixe(*this, Cellule)) return false;
  return !SurRequeteSuppression || SurRequeteSuppression(this, Cellule);
}

bool TZelCustomList::RequeteDeplacement(TListCoord Cellule) {
  if (!(FZelOptions & AvecDeplacement) || EstCelluleFixe(*this, Cellule)) return false;
  return !SurRequeteDeplacement || SurRequeteDeplacement(this, Cellule);
}

bool TZelCustomList::RequeteSelection(TListCoord Cellule) {
  if ((FZelOptions & SansSelection) || EstCelluleFixe(*this, Cellule)) return false;
  // Asking has an effect here: an entry in progress is ended and the selection refused, so the
  // click or key that closes an entry does not also change the selected row.
  if (FEditionEnCours || GEditionColonne) {
    TerminerSaisieEnCours(false);
    return false;
  }
  return !SurRequeteSelection || SurRequeteSelection(this, Cellule);
}

void TZelCustomList::AnnoncerSelection() {
  // The first handler may free the list, and the second event is read from a member, hence the
  // test between the two.
  const TGarde Moi(this);
  if (SurSelection) SurSelection(this);
  if (Moi && SurAfficherInfos) SurAfficherInfos(this);
}

// Replaces the selection without asking or announcing anything. Callers pass rows already accepted
// by RequeteSelection where a request applies, then call AnnoncerSelection themselves.
void TZelCustomList::ChangerSelection(const std::vector<uint32_t>& Nouvelle) {
  ViderDomaine(FSelection);
  for (uint32_t L : Nouvelle) AjouterAuDomaine(L, FSelection);
  Invalidate();
}

namespace {
// The scrollable column a request names for a row: the current one when scrollable, else the first.
int32_t ColonneRequete(const TZelCustomList& L) {
  const int32_t C = L.Col();
  return C >= L.FixedCols() && C < L.ColCount() - L.RightFixedCols() ? C : L.FixedCols();
}
}  // namespace

// Ligne counts data rows from 1 while the cells count grid rows from 0. With 2 fixed rows, data
// row 1 is grid row 1 + 2 - 1 = 2. The selection holds data rows, and the current cell and the
// geometry use grid rows.
void TZelCustomList::SelectionnerLigneSeule(int32_t Ligne) {
  const TGarde Moi(this);
  if (!RequeteSelection({ColonneRequete(*this), Ligne + FFixedRows - 1}) || !Moi) return;
  ChangerSelection({static_cast<uint32_t>(Ligne)});
  AnnoncerSelection();
}

void TZelCustomList::Basculer(int32_t Ligne) {
  const TGarde Moi(this);
  FMode = ModeListeAucun;
  // Taking a row out needs no agreement from the owner; adding one does. A refusal leaves the
  // selection as it was and announces nothing.
  if (EstLigneSelectionnee(Ligne)) {
    RetirerDuDomaine(static_cast<uint32_t>(Ligne), FSelection);
  } else {
    if (!RequeteSelection({ColonneRequete(*this), Ligne + FFixedRows - 1}) || !Moi) return;
    SelectionnerLigne(Ligne);
  }
  Invalidate();
  AnnoncerSelection();
}

// Stretches the selection to Ligne from its opposite end. With rows 3 to 5 selected, row 8 gives 3
// to 8 and row 1 gives 1 to 5. It does nothing on an empty selection or on a row already selected.
void TZelCustomList::Etendre(int32_t Ligne) {
  if (FSelection.Nombre == 0 || EstLigneSelectionnee(Ligne)) return;
  const auto Premiere = static_cast<int32_t>(FSelection[1]);
  const auto Derniere = static_cast<int32_t>(FSelection[FSelection.Nombre]);
  int32_t De, A;
  if (Ligne > Derniere) {
    De = Premiere;
    A = Ligne;
  } else {
    De = Ligne;
    A = Derniere;
  }
  const TGarde Moi(this);
  std::vector<uint32_t> Nouvelle;
  for (int32_t L = De; L <= A; ++L) {
    // Rows already selected are asked again along with the new ones, so a refusal leaves a hole in
    // the range. The result is built aside and installed in one go, which keeps the old selection
    // in place during the requests.
    if (RequeteSelection({ColonneRequete(*this), L + FFixedRows - 1})) Nouvelle.push_back(static_cast<uint32_t>(L));
    if (!Moi) return;
  }
  ChangerSelection(Nouvelle);
  AnnoncerSelection();
}

// ---------------------------------------------------------------------------------------------------
// Keys

void TZelCustomList::RendreVisible(int32_t Ligne) {
  TGeometrieListe G;
  CalculerGeometrie(G);
  // Ligne is a grid row here. A row out of view becomes the top one, which can be too far down
  // near the end of the list; both callers run LimiterHautGauche afterwards.
  if (Ligne >= FFixedRows && (Ligne < FHautGauche.Y || Ligne > G.DerniereLigne)) MoveTopLeft(FHautGauche.X, Ligne);
}

// Without Ctrl the keys move the selected row, and with Ctrl they move the current cell or scroll
// the view. Both ways then meet in one clamp and one FocusCell at the end.
void TZelCustomList::KeyDown(uint16_t& Key, TShiftState Shift) {
  FShift = Shift;
  const TGarde Moi(this);
  TCustomControl::KeyDown(Key, Shift);
  // The inherited handling may have consumed the key by setting it to 0, or freed the list.
  if (!Moi || Key == 0) return;
  const int32_t PremiereDonnee = FFixedRows, Derniere = FRowCount - 1;
  TListCoord Cible = FCourant;
  bool Deplacement = false;
  if (!(Shift & ssCtrl)) {
    const bool Vide = FSelection.Nombre == 0;
    // Movement starts from the first selected row, turned into a grid row, or from the current
    // cell when nothing is selected.
    const int32_t Base = Vide ? FCourant.Y : static_cast<int32_t>(FSelection[1]) + FFixedRows - 1;
    int32_t Ligne = Base;
    switch (Key) {
      case VK_PRIOR:
        // Page Up and Page Down step by the number of visible rows and stop at the first or last
        // data row. With 10 visible rows and 1 fixed row, Page Up from row 6 gives max(1, -4) = 1.
        Ligne = std::max(PremiereDonnee, Base - VisibleRowCount());
        Deplacement = true;
        break;
      case VK_NEXT:
        Ligne = std::min(Derniere, Base + VisibleRowCount());
        Deplacement = true;
        break;
      case VK_HOME:
        Ligne = PremiereDonnee;
        Deplacement = true;
        break;
      case VK_END:
        Ligne = Derniere;
        Deplacement = true;
        break;
      case VK_UP:
        if (Base > PremiereDonnee) Ligne = Base - 1;
        Deplacement = true;
        break;
      case VK_DOWN:
        // With nothing selected, Down selects the current row itself instead of skipping it,
        // because Ligne keeps the value of Base.
        if (!Vide && Base < Derniere) Ligne = Base + 1;
        Deplacement = true;
        break;
      case VK_DELETE:
        if (!Vide) {
          SupprimerSelection();
          if (!Moi) return;
        }
        break;
      case VK_ESCAPE:
        // Escape during a creation announces the selection again, so that the owner can refresh
        // what it shows. The mode itself is not changed here.
        if (FMode == ModeListeCreation && (FZelOptions & (AvecCreation | AvecModification))) {
          AnnoncerSelection();
          if (!Moi) return;
        }
        break;
      default:
        break;
    }
    // A list with fixed rows only has Derniere below PremiereDonnee, and std::clamp must not be
    // given such reversed bounds.
    if (Deplacement && Derniere >= PremiereDonnee) {
      Ligne = std::clamp(Ligne, PremiereDonnee, Derniere);
      // The owner may refuse the row. It is still scrolled into view and kept as the target below,
      // so the view follows the key even when the selection does not.
      SelectionnerLigneSeule(Ligne - FFixedRows + 1);
      if (!Moi) return;
      // Moving by key ends the incremental search; the next letter typed starts a new text.
      FRecherche.clear();
      RendreVisible(Ligne);
      Cible.Y = Ligne;
    } else {
      Deplacement = false;
    }
  } else {
    TGeometrieListe G;
    CalculerGeometrie(G);
    switch (Key) {
      case VK_PRIOR:
        Cible.Y = FHautGauche.Y;
        Deplacement = true;
        break;
      case VK_NEXT:
        Cible.Y = G.DerniereLigne;
        Deplacement = true;
        break;
      case VK_HOME:
        Cible = {FFixedCols, FFixedRows};
        Deplacement = true;
        break;
      case VK_END:
        Cible = {FColCount - FRightFixedCols - 1, FRowCount - 1};
        Deplacement = true;
        break;
      case VK_UP:
        // Ctrl with Up or Down scrolls by one row and leaves both the selection and the current
        // cell alone.
        if (FHautGauche.Y > FFixedRows) MoveTopLeft(FHautGauche.X, FHautGauche.Y - 1);
        break;
      case VK_DOWN:
        MoveTopLeft(FHautGauche.X, std::min(FHautGauche.Y + 1, FRowCount - 1));
        break;
      default:
        break;
    }
    // The lower bound covers an empty grid, where Ctrl+End would compute row 0 - 1 = -1.
    if (Deplacement) AllerA({std::max(Cible.X, 0), std::max(Cible.Y, 0)});
  }
  LimiterHautGauche();
  Cible.X = std::clamp(Cible.X, 0, std::max(0, FColCount - 1));
  Cible.Y = std::clamp(Cible.Y, 0, std::max(0, FRowCount - 1));
  const bool Edition = FZelOptions & (AvecCreation | AvecModification);
  // In a list that allows creation or modification, a change of row alone does not move the
  // current cell: the arrows drive only the selection. A change of column still moves it.
  if (Deplacement && FColCount > 0 && (Cible.X != FCourant.X || (Cible.Y != FCourant.Y && !Edition))) {
    if (FocusCell(Cible.X, Cible.Y, true)) {
      Click();
      if (!Moi) return;
    }
  }
  if (CanFocus() && !Focused()) SetFocus();
}

void TZelCustomList::SupprimerSelection() {
  // Each selected row is asked once; the rows refused leave the selection, and the removal is
  // announced once for what remains.
  const TGarde Moi(this);
  FSuppressionClavier = true;
  // Runs on each way out, the early returns included. Moi is declared before Fin, so it is still
  // alive when this tests it.
  const TALaSortie Fin([&] {
    if (Moi) FSuppressionClavier = false;
  });
  std::vector<uint32_t> Acceptees;
  const std::size_t Nombre = FSelection.Nombre > 0 ? static_cast<std::size_t>(FSelection.Nombre) : 0;
  // A copy, since a request handler may change the selection during the loop. Valeurs starts at
  // index 0, whereas FSelection[1] is the first row.
  std::vector<uint32_t> Lignes(FSelection.Valeurs, FSelection.Valeurs + Nombre);
  for (uint32_t L : Lignes) {
    const bool Accord = RequeteSuppression({FFixedCols, static_cast<int32_t>(L) + FFixedRows - 1});
    if (!Moi) return;
    if (Accord) Acceptees.push_back(L);
  }
  // SurSuppression receives only the list, so the selection must be cut down to the accepted rows
  // before it is raised. If each row was accepted, the selection has not changed and is not
  // announced again.
  if (Acceptees.size() != Lignes.size()) {
    ChangerSelection(Acceptees);
    AnnoncerSelection();
    if (!Moi) return;
  }
  if (!Acceptees.empty() && SurSuppression) SurSuppression(this);
}

void TZelCustomList::KeyPress(char& Key) {
  const TGarde Moi(this);
  TCustomControl::KeyPress(Key);
  if (!Moi) return;
  // Return is swallowed in lists that allow creation or modification, and so never reaches the
  // search.
  if (Key == '\r' && (FZelOptions & (AvecCreation | AvecModification))) {
    Key = 0;
    return;
  }
  // Rechercher calls SurParseur without testing it, so this condition is its precondition.
  // Backspace and space pass too: one shortens the text, the other is part of it.
  if (SurParseur && (LettreOuChiffre(Key) || Key == '\b' || Key == ' ')) Rechercher(Key);
}

// Incremental search: characters typed close together build up one text, and the owner's
// SurParseur turns that text into a data row. A negative answer means no match and leaves
// everything in place.
void TZelCustomList::Rechercher(char Caractere) {
  const int64_t Maintenant = HorlogeCourante().MillisecondesMonotones();
  // The delay runs from the previous key, not from the first one, and a monotonic clock keeps it
  // right when the system time is changed. FRechercheCommencee covers the first key, when no
  // instant has been noted.
  if (!FRechercheCommencee || Maintenant - FInstantRecherche > static_cast<int64_t>(DelaiRecherche)) FRecherche.clear();
  FRechercheCommencee = true;
  FInstantRecherche = Maintenant;
  if (Caractere == '\b') {
    if (!FRecherche.empty()) FRecherche.pop_back();
  } else if (FRecherche.size() < LongueurMaxRecherche) {
    FRecherche += Caractere;
  }
  // Once the text is full, further characters are dropped, yet the owner is still asked again with
  // the same text.
  const TGarde Moi(this);
  const int32_t Trouvee = SurParseur(this, FRecherche);
  if (!Moi || Trouvee < 0 || FRowCount <= FFixedRows) return;
  // The answer is a data row counted from 1. With 10 grid rows and 1 fixed row, an answer of 15
  // becomes 9. The test above ensures at least one data row, so the bounds are in order.
  const int32_t Ligne = std::clamp(Trouvee, 1, FRowCount - FFixedRows);
  // The row is already the first selected: selecting it again would reduce a multiple selection
  // and announce it for nothing.
  if (FSelection.Nombre > 0 && static_cast<int32_t>(FSelection[1]) == Ligne) return;
  SelectionnerLigneSeule(Ligne);
  if (!Moi) return;
  const int32_t Grille = Ligne + FFixedRows - 1;
  RendreVisible(Grille);
  LimiterHautGauche();
  // Same rule as in KeyDown: the current cell follows the row only in lists without creation or
  // modification.
  if (!(FZelOptions & (AvecCreation | AvecModification)) && Grille != FCourant.Y && FocusCell(FCourant.X, Grille, true))
    Click();
}

// ---------------------------------------------------------------------------------------------------
// Mouse

void TZelCustomList::DoubleClicSouris(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The double-click notification comes from MouseDown, once the modification is over.
  MouseDown(Button, Shift | ssDouble, X, Y);
}

// Looks for the column whose right-hand line lies under the mouse, within the fixed rows only.
// Colonne is written only when the answer is true.
bool TZelCustomList::SurBordColonne(int32_t X, int32_t Y, int32_t& Colonne) const {
  TGeometrieListe G;
  CalculerGeometrie(G);
  if (Y < 0 || Y >= G.HauteurFixe) return false;
  const int32_t Zone = std::max(G.LigneVerticale, 7);
  // The walk starts at the first scrolled column, placed just after the fixed ones. A single
  // column is shifted left by FDecalage.
  int32_t Bord = G.LargeurFixe - (FColCount == 1 ? FDecalage : 0);
  for (int32_t I = FHautGauche.X; I < FColCount - FRightFixedCols && Bord < G.LargeurClient; ++I) {
    Bord += FColWidths[static_cast<size_t>(I)];
    // The zone as wide as the line, widened to 7 pixels around its middle.
    const int32_t Milieu = Bord + G.LigneVerticale / 2;
    const int32_t Debut = G.LigneVerticale >= 7 ? Bord : Milieu - Zone / 2;
    if (X >= Debut && X < Debut + Zone) {
      Colonne = I;
      return true;
    }
    Bord += G.LigneVerticale;
  }
  return false;
}

// Sorts a click by priority: an open entry, the title hint, the focus, then the column edges, a
// double click, the fixed cells and at last the data cells. The inherited handling and DblClick
// come after that sorting, and many early returns skip them.
void TZelCustomList::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FShift = Shift;
  FDernierePosition = {X, Y};
  const TGarde Moi(this);
  // An entry open over the list ends (validated) and the click goes no further.
  if (ChampSaisieOuvert()) {
    TerminerSaisieEnCours(false);
    return;
  }
  // During an entry the click only brings the focus back; selection and drags wait until it is
  // over.
  if (SaisieEnCours() || FEditionEnCours || GEditionColonne) {
    if (CanFocus()) SetFocus();
    return;
  }
  if (Button == mbLeft && FBulleTitre) return;
  FRecherche.clear();
  if (CanFocus()) SetFocus();
  // The focus can be refused, for example by a control that will not let go of it. The click is
  // then dropped and the capture given back, or the list would go on receiving the mouse.
  if (!Focused()) {
    SetMouseCapture(false);
    return;
  }
  TGeometrieListe G;
  CalculerGeometrie(G);
  TListCoord Cellule;
  const bool Dans = CelluleSousPoint(X, Y, G, Cellule);
  bool DoubleTraite = false;
  if (Button == mbRight) {
    // The hint exists for the title rows. The creation row has none, unless it is also row 0.
    if (FShowZelHint && AvecColonnesNommees() && Dans && Cellule.Y < FFixedRows &&
        (!EstLigneCreation(Cellule.Y) || Cellule.Y == 0)) {
      const std::string Texte = TexteBulleTitre(Cellule.X, Cellule.Y);
      if (!Moi) return;
      if (!Texte.empty()) AfficherBulleTitre(Cellule, Texte);
    }
  } else if (Button == mbLeft) {
    int32_t Bord = 0;
    // Tested before the cells because the edge zone overlaps those on both sides of the line.
    if ((FOptions & goColSizing) && SurBordColonne(X, Y, Bord)) {
      FEtat = gsColSizing;
      FIndexEtat = Bord;
      // The column's left edge is noted once; MouseUp subtracts it from the release point to get
      // the new width.
      FDecalageEtat = RectangleCellule(Bord, 0).Left;
      FPositionEtat = X;
      FTraitVisible = true;
      Invalidate();
    } else if (!Dans || Cellule.Y > G.DerniereLigne) {
      // Outside the cells: nothing.
    } else if ((Shift & ssDouble) && !(Shift & (ssShift | ssCtrl | ssAlt)) && Cellule.Y >= FFixedRows &&
               (FZelOptions & AvecModification) && FEditable) {
      const int32_t Ligne = Cellule.Y - FFixedRows + 1;
      // The row is selected first, and Modifier then asks its own request. A refused selection
      // does not prevent the modification from being asked.
      if (!EstLigneSelectionnee(Ligne)) SelectionnerLigneSeule(Ligne);
      if (!Moi) return;
      Modifier(Cellule);
      if (!Moi) return;
      // Modifier raises DblClick itself, whether it was accepted or refused, so the end of this
      // method must not raise it a second time.
      DoubleTraite = true;
    } else if (EstCelluleFixe(*this, Cellule)) {
      // The creation row lies among the fixed rows, so it is tested before the drags of rows and
      // columns that also start there.
      if (EstLigneCreation(Cellule.Y) && (FZelOptions & AvecCreation) && FEditable) {
        Creer(Cellule);
        if (!Moi) return;
      } else if (Cellule.X < FFixedCols && Cellule.Y >= FFixedRows && (FOptions & goRowMoving)) {
        FEtat = gsRowMoving;
        // The destination starts equal to the origin: a press released without moving leaves them
        // equal, and MouseUp then moves nothing.
        FIndexEtat = FDestinationEtat = Cellule.Y;
        FTraitVisible = true;
        Invalidate();
      } else if (Cellule.Y < FFixedRows && Cellule.X >= FFixedCols && Cellule.X < FColCount - FRightFixedCols &&
                 (FOptions & goColMoving)) {
        FEtat = gsColMoving;
        FIndexEtat = FDestinationEtat = Cellule.X;
        FTraitVisible = true;
        Invalidate();
      }
    } else {
      FMode = ModeListeAucun;
      // A click on data leaves the editing mode that a creation may have left on, and goes back to
      // selecting.
      FOptions = static_cast<TListOptions>((FOptions & ~goEditing) | goRangeSelect);
      const int32_t Ligne = Cellule.Y - FFixedRows + 1;
      // Both keys together must be tested before Ctrl alone, which would otherwise toggle the row.
      // This drag leaves the selection unchanged.
      if ((Shift & ssCtrl) && (Shift & ssAlt)) {
        if (FZelOptions & AvecDeplacement)
          PreparerGlissement(ModeListeDeplacement, DelaiGlissementDeplacement, Cellule);
      } else if ((Shift & ssShift) && (FZelOptions & AvecMultiSelec)) {
        Etendre(Ligne);
      } else if (((Shift & ssCtrl) || (FZelOptions & AvecToggle)) &&
                 ((FZelOptions & AvecMultiSelec) || EstLigneSelectionnee(Ligne))) {
        // Without multiple selection, a toggle can only take out the selected row; on another row,
        // the click falls through to the single selection below.
        Basculer(Ligne);
      } else {
        SelectionnerLigneSeule(Ligne);
        // The selection just made may have freed the list, hence Moi before the members. The drag
        // is only prepared: the owner's agreement to a removal is asked when it really starts, in
        // MinuterieEchue.
        if (Moi && FEditable && (FZelOptions & AvecSuppression))
          PreparerGlissement(ModeListeSuppression, DelaiGlissementSuppression, Cellule);
      }
      if (!Moi) return;
      FocusCell(Cellule.X, Cellule.Y, true);
      Click();
      if (!Moi) return;
    }
  }
  if (!FBulleTitre && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only double clicks that did not go through Modifier are announced here.
  if (Moi && (Shift & ssDouble) && Button == mbLeft && !DoubleTraite) DblClick();
}

void TZelCustomList::CurseurSurBords(int32_t X, int32_t Y) {
  int32_t Colonne = 0;
  AfficherCurseur((FOptions & goColSizing) && SurBordColonne(X, Y, Colonne) ? crHSplit : crDefault);
}

void TZelCustomList::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  FShift = Shift;
  FDernierePosition = {X, Y};
  const TGarde Moi(this);
  if (FEtat == gsColSizing) {
    FPositionEtat = X;
    Invalidate();
  } else if (FEtat == gsColMoving || FEtat == gsRowMoving) {
    TGeometrieListe G;
    CalculerGeometrie(G);
    TListCoord C;
    // The position is brought back inside the client area, so a drag that leaves the list still
    // names a cell at its edge.
    kz::CelluleSousPoint(Description(), std::clamp(X, 0, std::max(0, G.LargeurClient - 1)),
                         std::clamp(Y, 0, std::max(0, G.HauteurClient - 1)), G, C);
    // Over a fixed column or row the destination keeps its last valid value, so nothing can be
    // dropped among the fixed cells.
    if (FEtat == gsColMoving && C.X >= FFixedCols && C.X < FColCount - FRightFixedCols) FDestinationEtat = C.X;
    if (FEtat == gsRowMoving && C.Y >= FFixedRows) FDestinationEtat = C.Y;
    Invalidate();
  } else if (FMinuterie) {
    const TPoint P = ClientToScreen({X, Y});
    // Moving further than SeuilGlissement on either axis starts the drag at once, without waiting
    // for the delay. Screen coordinates are compared with the point noted at the press.
    if (std::abs(P.X - FMinuterie->PointEcran.X) > SeuilGlissement ||
        std::abs(P.Y - FMinuterie->PointEcran.Y) > SeuilGlissement) {
      MinuterieEchue();
      if (!Moi) return;
    }
  } else if (FFantomeEnCours) {
    PlacerFantome({X, Y});
    if (!Moi) return;
  } else if (FBulleTitre) {
    BulleTitreSouris(X, Y);
    if (!Moi) return;
  } else {
    CurseurSurBords(X, Y);
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TZelCustomList::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FShift = Shift;
  const TGarde Moi(this);
  if (FEtat == gsColSizing) {
    FEtat = gsNormal;
    FTraitVisible = false;
    const int32_t Largeur = X - FDecalageEtat;
    // A release at or left of the column's own edge would give a width of zero or less; the old
    // width is kept. With the edge at 120, a release at 200 gives 80.
    if (Largeur > 1) SetColWidths(FIndexEtat, Largeur);
    Invalidate();
  } else if (FEtat == gsColMoving || FEtat == gsRowMoving) {
    const TListState Etat = FEtat;
    // Back to normal before the move is announced: a handler that runs a nested loop must not find
    // a drag still in progress.
    FEtat = gsNormal;
    FTraitVisible = false;
    Invalidate();
    if (FDestinationEtat != FIndexEtat) {
      if (Etat == gsColMoving)
        MoveColumn(FIndexEtat, FDestinationEtat);
      else
        MoveRow(FIndexEtat, FDestinationEtat);
      if (!Moi) return;
    }
  } else if (FMinuterie) {
    // Released before the timer fired: nothing was dragged.
    LibererMinuterie();
    FMode = ModeListeAucun;
  } else if (FFantomeEnCours) {
    // The mode is copied and the drag fully closed before the owner's events. After SurDeplacement
    // the next test stops at this local copy, so a list freed by that event is not touched.
    const uint8_t Mode = FModeGlissement;
    FFantomeEnCours = false;
    kz::DetruireFantome();
    RestaurerBulles();
    FMode = ModeListeAucun;
    if (Mode == ModeListeDeplacement && SurDeplacement) SurDeplacement(this, Button, Shift, X, Y);
    // A removal counts only when the mouse is released outside the list. The rows concerned are
    // the selection, since the event carries nothing else.
    if (Mode == ModeListeSuppression && !PtInRect(Rect(0, 0, Width(), Height()), {X, Y}) && SurSuppression)
      SurSuppression(this);
    if (!Moi) return;
  }
  if (Button == mbRight && FBulleTitre) FinirBulleTitre();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TZelCustomList::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TZelCustomList::MouseLeave() {
  if (FFantomeEnCours || FBulleTitre) {
    kz::DetruireFantome();
    FFantomeEnCours = false;
    // Of the two, only the title hint takes the capture itself, in AfficherBulleTitre, so only it
    // gives it back here.
    if (FBulleTitre) SetMouseCapture(false);
    FBulleTitre = false;
    RestaurerBulles();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TZelCustomList::DoExit() {
  // The flags tie the visible ghost to this list's own drag or hint. One RestaurerBulles answers
  // the one SuspendreBulles made when it appeared.
  if (TFantome* F = Fantome(); F && F->Visible() && (FFantomeEnCours || FBulleTitre)) {
    kz::DetruireFantome();
    FFantomeEnCours = false;
    FBulleTitre = false;
    RestaurerBulles();
  }
  TCustomControl::DoExit();
}

bool TZelCustomList::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  // One row per message, whatever the size of WheelDelta. The answer is true even at the end of
  // the list, so the wheel is not passed on from there.
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const TListCoord Max = HautGaucheMaximal(Description());
  if (WheelDelta < 0) {
    if (FHautGauche.Y < Max.Y) MoveTopLeft(FHautGauche.X, FHautGauche.Y + 1);
  } else if (WheelDelta > 0) {
    if (FHautGauche.Y > FFixedRows) MoveTopLeft(FHautGauche.X, FHautGauche.Y - 1);
  }
  return true;
}

void TZelCustomList::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled || !FPopupMenu || !FPopupMenu->AutoPopup()) return;
  // Claimed even when no menu is shown: a right click off the selected rows opens nothing at all.
  Handled = true;
  // A position of (-1, -1) means that the menu was asked from the keyboard. It then opens at the
  // list's top left corner, whatever the selection.
  const bool Clavier = MousePos.X == -1 && MousePos.Y == -1;
  bool Montrer = Clavier;
  if (!Clavier) {
    const TListCoord C = MouseCoord(MousePos.X, MousePos.Y);
    Montrer = C.Y >= FFixedRows && EstLigneSelectionnee(C.Y - FFixedRows + 1);
  }
  if (!Montrer) return;
  const TPoint P = ClientToScreen(Clavier ? TPoint{0, 0} : MousePos);
  FPopupMenu->Popup(P.X, P.Y);
}

// -- Moving columns and rows.

namespace {
// Moves one extent from a place to another, the others closing up behind it.
void DeplacerEtendue(std::vector<int32_t>& Etendues, int32_t De, int32_t Vers) {
  // Vers is the final place in both directions because the insertion follows the removal. Moving 0
  // to 2 in {10, 20, 30, 40} leaves {20, 30, 40}, then gives {20, 30, 10, 40}.
  const int32_t E = Etendues[static_cast<size_t>(De)];
  Etendues.erase(Etendues.begin() + De);
  Etendues.insert(Etendues.begin() + Vers, E);
}
}  // namespace

void TZelCustomList::MoveColumn(int32_t FromIndex, int32_t ToIndex) {
  // Both indices are checked before the widths are touched. Only the width moves here; ColumnMoved
  // then repaints and tells the owner. MoveRow works in the same way with the heights.
  VerifierIndice(FromIndex, FColCount);
  VerifierIndice(ToIndex, FColCount);
  DeplacerEtendue(FColWidths, FromIndex, ToIndex);
  ColumnMoved(FromIndex, ToIndex);
}

void TZelCustomList::MoveRow(int32_t FromIndex, int32_t ToIndex) {
  VerifierIndice(FromIndex, FRowCount);
  VerifierIndice(ToIndex, FRowCount);
  DeplacerEtendue(FRowHeights, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
}

void TZelCustomList::ColumnMoved(int32_t FromIndex, int32_t ToIndex) {
  Invalidate();
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TZelCustomList::RowMoved(int32_t FromIndex, int32_t ToIndex) {
  Invalidate();
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// The line that follows the mouse while a column is sized (dotted, one pixel) or a column or row is
// moved (five pixels at the target's edge).
void TZelCustomList::DessinerTrait() {
  if (!FTraitVisible) return;
  TCanvas& C = *Canvas();
  if (FEtat == gsColSizing) {
    C.Pen()->SetColor(clBlack);
    C.Pen()->SetWidth(1);
    C.Pen()->SetStyle(psDot);
    C.MoveTo(FPositionEtat, 0);
    C.LineTo(FPositionEtat, ClientHeight());
    // The pen goes back to solid, so that later drawing on this canvas is not dotted.
    C.Pen()->SetStyle(psSolid);
    return;
  }
  C.Brush()->SetColor(clBlack);
  if (FEtat == gsColMoving) {
    const TRect R = RectangleCellule(FDestinationEtat, 0);
    // A column moved to the right lands after its target, so the line is at the target's right
    // edge; moved to the left, it lands before it. Rows follow the same rule with bottom and top.
    const int32_t X = FDestinationEtat > FIndexEtat ? R.Right : R.Left;
    C.FillRect(Rect(X - 2, 0, X + 3, ClientHeight()));
  } else if (FEtat == gsRowMoving) {
    const TRect R = RectangleCellule(0, FDestinationEtat);
    const int32_t Y = FDestinationEtat > FIndexEtat ? R.Bottom : R.Top;
    C.FillRect(Rect(0, Y - 2, ClientWidth(), Y + 3));
  }
}

// ---------------------------------------------------------------------------------------------------
// Hints and ghosts

void TZelCustomList::SuspendreBulles() {
  // Suspensions are counted, and only the first saves ShowHint: a second one would save the false
  // set by the first and the hints would never come back. Each call needs its own RestaurerBulles.
  if (FSuspensionBulles++ > 0) return;
  FShowHintSauve = ShowHint();
  SetShowHint(false);
  if (Application()) Application()->CancelHint();
}

void TZelCustomList::RestaurerBulles() {
  // A call without a matching suspension does nothing, and only the last of several nested ones
  // gives the hints back.
  if (FSuspensionBulles == 0 || --FSuspensionBulles > 0) return;
  SetShowHint(FShowHintSauve);
}

// No text at this level. An empty text tells MouseDown and BulleTitreSouris to show no hint for
// the cell.
std::string TZelCustomList::TexteBulleTitre(int32_t, int32_t) { return {}; }

void TZelCustomList::PreparerGlissement(uint8_t Mode, uint32_t Delai, TListCoord Cellule) {
  // A timer left from an earlier press is put aside first, so only one drag is ever pending.
  LibererMinuterie();
  FMode = Mode;
  FModeGlissement = Mode;
  FMinuterie = Create<TListTimer>(this);
  // Kept in screen coordinates, because MouseMove compares with it and MinuterieEchue places the
  // ghost from it.
  FMinuterie->PointEcran = ClientToScreen(FDernierePosition);
  FMinuterie->Cellule = Cellule;
  FMinuterie->SetInterval(Delai);
  FMinuterie->SetOnTimer([this](TObject*) { MinuterieEchue(); });
}

void TZelCustomList::LibererMinuterie() {
  // A timer is never freed inside its own call: the one that fired goes at the next occasion.
  if (FMinuterieEchue) {
    FMinuterieEchue->Free();
    FMinuterieEchue = nullptr;
  }
  if (FMinuterie) {
    // Stopped and kept in FMinuterieEchue until the next call frees it. FMinuterie becomes null at
    // once, which tells the other methods that no drag is pending.
    FMinuterie->SetEnabled(false);
    FMinuterieEchue = FMinuterie;
    FMinuterie = nullptr;
  }
}

void TZelCustomList::MinuterieEchue() {
  // Reached from the timer or from a MouseMove past the threshold. Whichever comes first clears
  // FMinuterie, so the other finds nothing to do.
  if (!FMinuterie) return;
  // Copied before LibererMinuterie clears the pointer.
  const TListCoord Cellule = FMinuterie->Cellule;
  const TPoint Point = FMinuterie->PointEcran;
  LibererMinuterie();
  const uint8_t Mode = FModeGlissement;
  const TGarde Moi(this);
  // The owner is asked only when the drag really starts, so a plain click never raises the
  // request. A refusal ends the drag before the ghost or the suspended hints exist.
  const bool Accord = Mode == ModeListeSuppression ? RequeteSuppression(Cellule) : RequeteDeplacement(Cellule);
  if (!Moi) return;
  if (!Accord) {
    FMode = ModeListeAucun;
    return;
  }
  SuspendreBulles();
  FFantomeEnCours = true;
  FCelluleFantome = Cellule;
  TFantome* F = TFantome::CreerFantomeGlissement(this, Mode == ModeListeSuppression);
  std::string Texte = SurAccederInfoFantome ? SurAccederInfoFantome(this, Cellule.X, Cellule.Y) : std::string();
  if (!Moi) return;
  if (Texte.empty()) Texte = std::string(12, ' ');
  F->SetCaption(Texte);
  PlacerFantome(ScreenToClient(Point));
  // Placing the ghost may call the owner, who may have destroyed it; it is looked up again instead
  // of using F.
  if (TFantome* G = Fantome()) G->Show();
}

void TZelCustomList::PlacerFantome(TPoint Souris) {
  TFantome* F = Fantome();
  if (!F) return;
  const TPoint Ecran = ClientToScreen(Souris);
  if (FShowZelLigne && SurAccederInfoFantome) {
    // The ghost follows the rows: it tells what lies under the mouse.
    TListCoord C = MouseCoord(Souris.X, Souris.Y);
    // The owner is asked for a text only when the mouse enters another cell, not at each move.
    if (C.X >= 0 && !(C == FCelluleFantome)) {
      FCelluleFantome = C;
      F->Hide();
      const TGarde Moi(this);
      std::string Texte = SurAccederInfoFantome(this, C.X, C.Y);
      // The callback may have freed the list or the ghost, so both are checked and F is read again
      // before use.
      if (!Moi || !(F = Fantome())) return;
      F->SetCaption(Texte.empty() ? std::string(12, ' ') : Texte);
      F->Show();
    }
    F->PlacerSuivantLignes(Ecran, Souris, Width(), Height());
    return;
  }
  TColor Fond, Forme = clWhite;
  // The colour tells what a release would do: navy over the list, then red for a removal or green
  // for a move once outside. The owner may change both colours afterwards.
  if (PtInRect(ClientRect(), Souris))
    Fond = clNavy;
  else
    Fond = FModeGlissement == ModeListeSuppression ? clRed : clGreen;
  if (SurAccederCouleursFantome) SurAccederCouleursFantome(this, Fond, Forme);
  F->SetColor(Fond);
  F->Font()->SetColor(Forme);
  F->Placer(Ecran, false);
}

void TZelCustomList::AfficherBulleTitre(TListCoord Cellule, const std::string& Texte) {
  SuspendreBulles();
  TFantome* F = TFantome::CreerBulleTitre(this);
  // The caption comes before the placing, since PointBulleTitre measures the ghost's text and
  // height.
  F->SetCaption(Texte);
  FTexteBulleTitre = Texte;
  FCelluleFantome = Cellule;
  F->Placer(PointBulleTitre(Cellule, *F), true);
  // With the capture, moves outside the list still arrive here, and BulleTitreSouris can close the
  // hint.
  SetMouseCapture(true);
  F->Show();
  FBulleTitre = true;
}

TPoint TZelCustomList::PointBulleTitre(TListCoord Cellule, TFantome& F) {
  const TRect R = RectangleCellule(Cellule.X, Cellule.Y);
  if (FSkinnee) {
    // Centred above the cell: the tail, at the bottom, points into it.
    const int32_t Largeur = F.LargeurTexte() + 26;
    // For a cell from 100 to 200 and a text 74 wide, the bubble is 74 + 26 = 100 wide and starts
    // at 150 - 50 = 100.
    return ClientToScreen({(R.Left + R.Right) / 2 - Largeur / 2, R.Top - F.Height()});
  }
  // Without a skin the hint covers the cell below the title, provided the list is tall enough for
  // one row under the fixed ones. Otherwise, or if that cell has an empty rectangle, it covers the
  // title itself.
  if (ClientHeight() >= (FFixedRows + 1) * FDefaultRowHeight && Cellule.Y + 1 < FRowCount) {
    const TRect Dessous = RectangleCellule(Cellule.X, Cellule.Y + 1);
    if (!Dessous.Vide()) return ClientToScreen({Dessous.Left, Dessous.Top});
  }
  return ClientToScreen({R.Left, R.Top});
}

void TZelCustomList::BulleTitreSouris(int32_t X, int32_t Y) {
  TFantome* F = Fantome();
  TGeometrieListe G;
  CalculerGeometrie(G);
  TListCoord C;
  const bool Dans = CelluleSousPoint(X, Y, G, C);
  std::string Texte;
  if (Dans && C.Y < FFixedRows && (!EstLigneCreation(C.Y) || C.Y == 0)) {
    const TGarde Moi(this);
    Texte = TexteBulleTitre(C.X, C.Y);
    if (!Moi) return;
  }
  if (!Texte.empty() && F) {
    // The cursor is saved once on entering the titles; saving at each move would record the hint's
    // own cursor.
    if (!FCurseurBulle) {
      FCurseurSauve = Cursor();
      FCurseurBulle = true;
      SetCursor(CurseurBulleTitre());
    }
    // The hint is placed again only for a new text or after being hidden, so moving within one
    // title does not disturb it.
    if (Texte != FTexteBulleTitre || !F->Visible()) {
      FTexteBulleTitre = Texte;
      F->SetCaption(Texte);
      F->Placer(PointBulleTitre(C, *F), true);
      F->Show();
      SetMouseCapture(true);
    }
    return;
  }
  // Off the titles but still in the list, the ghost is only hidden and FBulleTitre stays true, so
  // coming back to a title shows it again. Outside the client area it is destroyed and the hints
  // restored.
  if (F) {
    F->Hide();
    F->SetCaption("");
  }
  FTexteBulleTitre.clear();
  SetMouseCapture(false);
  if (!PtInRect(ClientRect(), {X, Y})) {
    kz::DetruireFantome();
    RestaurerBulles();
    FBulleTitre = false;
  }
  if (FCurseurBulle) {
    FCurseurBulle = false;
    SetCursor(FCurseurSauve);
  }
}

// Undoes what AfficherBulleTitre and BulleTitreSouris set up: the capture, the ghost, the
// suspended hints, the text and the cursor. MouseUp calls it only while FBulleTitre is true.
void TZelCustomList::FinirBulleTitre() {
  SetMouseCapture(false);
  kz::DetruireFantome();
  RestaurerBulles();
  FBulleTitre = false;
  FTexteBulleTitre.clear();
  if (FCurseurBulle) {
    FCurseurBulle = false;
    SetCursor(FCurseurSauve);
  }
}

// ---------------------------------------------------------------------------------------------------
// Creating and modifying rows

void TZelCustomList::CommencerModeEdition(uint8_t Mode) {
  FMode = Mode;
  // goEditing and goRangeSelect replace each other, here and in FinirModeEdition, so the two are
  // not on together after either call.
  FOptions = static_cast<TListOptions>((FOptions & ~goRangeSelect) | goEditing);
}

void TZelCustomList::FinirModeEdition() {
  FMode = ModeListeAucun;
  FOptions = static_cast<TListOptions>((FOptions & ~goEditing) | goRangeSelect);
}

// Runs one cell's editing callback with the list marked as editing. A false answer means that the
// list was freed meanwhile, and the caller must then return without touching it.
bool TZelCustomList::EditerCellule(const TEditerCelluleListe& Editer, TListCoord Cellule, bool& Continuer,
                                   TypeToucheDeValidation& ToucheFinale) {
  const TGarde Moi(this);
  FEditionEnCours = true;
  GEditionColonne = true;
  FCelluleEditee = Cellule;
  // Painted at once, because the callback may hold control for a long time and the cell must
  // already show as edited.
  Repaint();
  const TALaSortie Fin([&] {
    // The global flag is cleared even when the list is gone, or the other lists would go on
    // refusing selections. The members come only after the test.
    GEditionColonne = false;
    if (!Moi) return;
    FEditionEnCours = false;
    FCelluleEditee = {-1, -1};
    // Painted white meanwhile: it shows what the callback left (a toggle's new state) at once.
    InvaliderCellule(Cellule.X, Cellule.Y);
  });
  // A copy: the column holding the callback goes with the list if the owner frees it meanwhile.
  const TEditerCelluleListe Appel = Editer;
  Appel(static_cast<TZelStringList*>(this), Cellule.X, Cellule.Y, Continuer, ToucheFinale);
  return static_cast<bool>(Moi);
}

void TZelCustomList::Creer(TListCoord Cellule) {
  const TGarde Moi(this);
  if (!RequeteCreation(Cellule)) {
    // A refused creation still counts as an ordinary click for the owner.
    if (Moi) Click();
    return;
  }
  if (!Moi) return;
  if (AvecColonnesNommees()) {
    CreerParSequence(Cellule);
    return;
  }
  ChangerSelection({});
  AnnoncerSelection();
  if (!Moi) return;
  // The editing mode stays on after this returns, unlike in Modifier. A later click on a data cell
  // switches it off in MouseDown.
  CommencerModeEdition(ModeListeCreation);
  FocusCell(Cellule.X, Cellule.Y, true);
  Click();
}

// Empty at this level: Creer comes here when AvecColonnesNommees() is true, and then neither
// clears the selection nor raises Click itself.
void TZelCustomList::CreerParSequence(TListCoord) {}

void TZelCustomList::Modifier(TListCoord Cellule) {
  const TGarde Moi(this);
  if (!RequeteModification(Cellule)) {
    // The double click is announced on refusal too, as MouseDown relies on this method to raise
    // it.
    if (Moi) DblClick();
    return;
  }
  if (!Moi) return;
  // The owner is told before the editing mode starts, and may free the list there.
  if (SurModification) SurModification(this, Cellule.X, Cellule.Y);
  if (!Moi) return;
  CommencerModeEdition(ModeListeModification);
  if (AvecColonnesNommees()) {
    ModifierParColonnes(Cellule);
    if (!Moi) return;
  } else {
    const int32_t Ligne = Cellule.Y - FFixedRows + 1;
    // Set directly, without RequeteSelection or an announcement: the modification request has
    // already been granted for this cell.
    ChangerSelection({static_cast<uint32_t>(Ligne)});
    FocusCell(Cellule.X, Cellule.Y, true);
  }
  // The mode is closed before DblClick, so the owner's handler finds the list at rest.
  FinirModeEdition();
  DblClick();
}

void TZelCustomList::ModifierParColonnes(TListCoord) {}

}  // namespace kz
