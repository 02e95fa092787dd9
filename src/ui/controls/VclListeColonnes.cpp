// The grid list's named columns: their two orders (shown, and the user's complete order), their
// widths, their drawing, and the editing sequences that walk them.
#include <algorithm>

#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/VclListe.h"

namespace kz {

// Describes grid columns as objects that carry a name, a width, drawing handlers and an editor.
// FColonnes owns them, while FAffichage and FOrdre hold nodes pointing to the same objects, one
// for the screen and one for the complete order. Changes made by code are pushed to the grid
// through AppliquerColonnes, and changes made in the grid come back through ColumnMoved and
// ColWidthsChanged. Drawing and both editing sequences then look columns up by shown position or
// by rank. Numbers, positions and ranks start at 1 but grid indexes start at 0, hence the many +1
// and -1.
KZ_IMPLEMENTER_CLASSE(TZelStringList)

namespace {

const char* const TexteIndiceHorsLimites = "Indice de grille hors limites";

using TGarde = TReferenceFaible<TZelCustomList>;

// Walks the list comparing addresses, so it finds the node for this very object, not one with an
// equal name. Null means the column is absent from that list, which is how a hidden column is
// recognised.
template <class T>
TNoeudCha<T>* NoeudDe(const TListeCha<T>& Liste, const T* Donnee) {
  for (TNoeudCha<T>* N = Liste.Premier(); N; N = N->Suivant)
    if (N->Donnee == Donnee) return N;
  return nullptr;
}

// Empty text counts as blank. The cast to unsigned matters: where char is signed, accented bytes
// are negative and would otherwise compare as below a space.
bool Blanc(std::string_view Texte) {
  return std::all_of(Texte.begin(), Texte.end(), [](char C) { return static_cast<uint8_t>(C) <= ' '; });
}

}  // namespace

TZelStringList::TZelStringList(TComponent* Owner) : TZelDrawList(Owner) {}
TZelStringList::~TZelStringList() = default;

// A column's number is its index in FColonnes plus 1, whatever its place on screen. Out-of-range
// numbers give null, so callers can pass on a 0 or -1 from another lookup.
TColonneNommee* TZelStringList::Colonne(int32_t Numero) const {
  if (Numero < 1 || Numero > NombreColonnesNommees()) return nullptr;
  return FColonnes[static_cast<size_t>(Numero - 1)].get();
}

TColonneNommee* TZelStringList::ColonneAffichee(int32_t Position) const {
  if (Position < 1) return nullptr;
  auto* N = FAffichage.NoeudA(Position);
  return N ? N->Donnee : nullptr;
}

int32_t TZelStringList::AjouterColonne(const TTypeNomColonne& Nom, int32_t Largeur, TDessinerCelluleListe DessinerTitre,
                                       TDessinerCelluleListe DessinerCreation, TDessinerCelluleListe DessinerCellule,
                                       TEditerCelluleListe Editer, const std::string& Libelle) {
  if (Nom.Vue().empty())
    AfficherMessage(true, "ATTENTION : impossible de gérer une colonne nommée '' ", "", GM_Alerte, BM_OK);
  else if (NumeroColonneNommee(Nom) >= 0)
    AfficherMessage(true, "ATTENTION : la colonne nommée '" + Nom.Chaine() + "' existe déjà ", "", GM_Alerte, BM_OK);
  auto C = std::make_unique<TColonneNommee>();
  const auto Nombre = static_cast<int32_t>(FColonnes.size()) + 1;
  C->Numero = Nombre;
  C->Largeur = Largeur;
  C->Nom = Nom;
  C->DessinerTitre = std::move(DessinerTitre);
  C->DessinerCreation = std::move(DessinerCreation);
  C->DessinerCellule = std::move(DessinerCellule);
  C->Editer = std::move(Editer);
  C->Libelle = Libelle;
  // The raw pointer is taken before the move empties C. It stays valid when the vector grows,
  // since only the unique_ptr moves, not the column itself.
  TColonneNommee* P = C.get();
  FColonnes.push_back(std::move(C));
  FAffichage.Inserer(TListeCha<TColonneNommee>::CreerNoeud(P), Nombre);
  FOrdre.Inserer(TListeCha<TColonneNommee>::CreerNoeud(P), Nombre);
  if (static_cast<int32_t>(FOrdreEdition.size()) < Nombre) FOrdreEdition.resize(static_cast<size_t>(Nombre));
  // A new column is edited last by default: the third one added puts 3 at rank 3.
  // DefinirOrdreEdition can change this afterwards.
  FOrdreEdition[static_cast<size_t>(Nombre - 1)] = Nombre;
  AppliquerColonnes();
  if (RightFixedCols() != 0) SetRightFixedCols(0);
  return Nombre;
}

void TZelStringList::SupprimerColonnes() {
  // Both lists are emptied before FColonnes because their nodes point to columns that FColonnes
  // destroys.
  FAffichage.Vider();
  FOrdre.Vider();
  FColonnes.clear();
}

void TZelStringList::AppliquerColonnes() {
  // While this flag is set, ColWidthsChanged does not copy grid widths back into the columns.
  // Without it, a notification in the middle of this loop could overwrite widths not yet applied.
  // The exit guard clears it however the method is left.
  FReapplication = true;
  const TALaSortie Fin([this] { FReapplication = false; });
  SetColCount(FAffichage.Nombre());
  int32_t I = 0;
  for (auto* N = FAffichage.Premier(); N; N = N->Suivant, ++I) SetColWidths(I, N->Donnee->Largeur);
}

int32_t TZelStringList::NumeroColonneNommee(const TTypeNomColonne& Nom) const {
  for (const auto& C : FColonnes)
    if (C->Nom.Vue() == Nom.Vue()) return C->Numero;
  return -1;
}

int32_t TZelStringList::NumeroColonneAffichee(int32_t Position) const {
  const TColonneNommee* C = ColonneAffichee(Position);
  return C ? C->Numero : -1;
}

void TZelStringList::NomColonneAffichee(int32_t Position, TTypeNomColonne& Nom) const {
  const TColonneNommee* C = ColonneAffichee(Position);
  Nom = C ? C->Nom : TTypeNomColonne();
}

int32_t TZelStringList::NumeroColonneDansOrdre(int32_t Position) const {
  if (Position < 1) return -1;
  auto* N = FOrdre.NoeudA(Position);
  return N ? N->Donnee->Numero : -1;
}

int32_t TZelStringList::PositionDansOrdre(int32_t Numero) const {
  const TColonneNommee* C = Colonne(Numero);
  return C ? FOrdre.PositionDe(NoeudDe(FOrdre, C)) : 0;
}

void TZelStringList::NomColonne(int32_t Numero, TTypeNomColonne& Nom) const {
  const TColonneNommee* C = Colonne(Numero);
  Nom = C ? C->Nom : TTypeNomColonne();
}

bool TZelStringList::EstColonneAffichee(int32_t Numero) const {
  const TColonneNommee* C = Colonne(Numero);
  return C && NoeudDe(FAffichage, C);
}

// A number beyond the named columns is taken as a plain grid column counted from 1, so it reads
// grid index Numero - 1.
int32_t TZelStringList::LargeurColonneNumero(int32_t Numero) const {
  if (Numero < 1) throw EInvalidListOperation(TexteIndiceHorsLimites);
  if (const TColonneNommee* C = Colonne(Numero)) return C->Largeur;
  return ColWidths(Numero - 1);
}

void TZelStringList::SetLargeurColonneNumero(int32_t Numero, int32_t Largeur) {
  if (Numero < 1) throw EInvalidListOperation(TexteIndiceHorsLimites);
  // The width is stored in the column and the whole layout is reapplied, since a named column's
  // number does not tell its grid index once columns have moved. A hidden column keeps the new
  // width too.
  if (TColonneNommee* C = Colonne(Numero)) {
    if (C->Largeur == Largeur) return;
    C->Largeur = Largeur;
    AppliquerColonnes();
  } else if (Numero - 1 < ColCount()) {
    SetColWidths(Numero - 1, Largeur);
  }
}

int32_t TZelStringList::LargeurColonneNommee(const TTypeNomColonne& Nom) const {
  const int32_t N = NumeroColonneNommee(Nom);
  // An unknown name falls back to the width of the first grid column, or 0 when the grid has none.
  if (N < 0) return ColCount() > 0 ? ColWidths(0) : 0;
  return Colonne(N)->Largeur;
}

void TZelStringList::SetLargeurColonneNommee(const TTypeNomColonne& Nom, int32_t Largeur) {
  const int32_t N = NumeroColonneNommee(Nom);
  if (N >= 0) SetLargeurColonneNumero(N, Largeur);
}

void TZelStringList::DefinirOrdreEdition(int32_t Colonne, int32_t Rang) {
  // Without columns there is no rank to set; the sequence never reads outside its ranks.
  if (FColonnes.empty() || Rang < 1) throw EInvalidListOperation(TexteIndiceHorsLimites);
  // A rank past the end becomes the last one: with 3 columns, rank 9 sets rank 3. The rank is
  // overwritten, not swapped, so putting column 3 first in 1, 2, 3 gives 3, 2, 3 until the other
  // ranks are set.
  const int32_t R = std::min(Rang, NombreColonnesNommees());
  FOrdreEdition[static_cast<size_t>(R - 1)] = Colonne;
}

int32_t TZelStringList::ColonneEnOrdreEdition(int32_t Rang) const {
  // The 0 returned here makes Colonne give null, which ends the creation sequence.
  if (Rang < 1 || Rang > static_cast<int32_t>(FOrdreEdition.size())) return 0;
  return FOrdreEdition[static_cast<size_t>(Rang - 1)];
}

void TZelStringList::ColumnMoved(int32_t FromIndex, int32_t ToIndex) {
  if (FAffichage.Nombre() > 0) {
    auto Noeud = FAffichage.Extraire(FromIndex + 1);
    if (Noeud) {
      TColonneNommee* Deplacee = Noeud->Donnee;
      FAffichage.Inserer(std::move(Noeud), ToIndex + 1);
      // In the complete order, it now comes right after the column shown before it.
      auto Ordre = FOrdre.Retirer(NoeudDe(FOrdre, Deplacee));
      if (Ordre) {
        // Example: the complete order is A, X, B, C with X hidden, and A is dragged after B.
        // Without A, B is at 2, so A goes in at 3, giving X, B, A, C. A column dropped first on
        // screen also becomes first in the complete order.
        int32_t Position = 1;
        if (ToIndex > 0)
          if (const TColonneNommee* Avant = ColonneAffichee(ToIndex))
            Position = FOrdre.PositionDe(NoeudDe(FOrdre, Avant)) + 1;
        FOrdre.Inserer(std::move(Ordre), Position);
      }
    }
  }
  TZelDrawList::ColumnMoved(FromIndex, ToIndex);
}

void TZelStringList::RowMoved(int32_t FromIndex, int32_t ToIndex) { TZelDrawList::RowMoved(FromIndex, ToIndex); }

void TZelStringList::ColWidthsChanged() {
  // Here the user's resizing is copied into the columns, so that the next AppliquerColonnes keeps
  // it. Columns whose width did not change are not announced.
  if (!FReapplication) {
    int32_t I = 0;
    for (auto* N = FAffichage.Premier(); N && I < ColCount(); N = N->Suivant, ++I) {
      TColonneNommee* C = N->Donnee;
      const int32_t L = ColWidths(I);
      if (C->Largeur == L) continue;
      C->Largeur = L;
      if (SurTailleColonneChangee) SurTailleColonneChangee(this, C->Numero);
    }
  }
  TZelDrawList::ColWidthsChanged();
}

void TZelStringList::DeplacerDansOrdre(int32_t Numero, int32_t Position) {
  TColonneNommee* C = Colonne(Numero);
  if (Position == 0 || !C) return;
  const int32_t Ancienne = PositionDansOrdre(Numero);
  if (Ancienne != Position) FOrdre.Inserer(FOrdre.Retirer(NoeudDe(FOrdre, C)), Position);
  if (EstColonneAffichee(Numero)) {
    // The nearest shown column between its new place and its old one gives it its place on screen.
    const int32_t Nouvelle = PositionDansOrdre(Numero);
    const int32_t Pas = Nouvelle < Ancienne ? 1 : -1;
    for (int32_t P = Nouvelle + Pas; Nouvelle != Ancienne && P != Ancienne; P += Pas) {
      const TColonneNommee* Voisine = Colonne(NumeroColonneDansOrdre(P));
      if (!Voisine || !NoeudDe(FAffichage, Voisine)) continue;
      // The place is read before the column is taken out. A column moving right therefore lands
      // just after its neighbour and one moving left just before it: in A, B, C, moving A to B's
      // place 2 gives B, A, C.
      const int32_t Place = FAffichage.PositionDe(NoeudDe(FAffichage, Voisine));
      FAffichage.Inserer(FAffichage.Retirer(NoeudDe(FAffichage, C)), Place);
      break;
    }
  }
  AppliquerColonnes();
}

void TZelStringList::NomColonneSousX(int32_t X, TTypeNomColonne& Nom) const {
  Nom = TTypeNomColonne();
  if (X < 0 || FAffichage.Nombre() == 0) return;
  const bool Bord = BorderStyle() == bsSingle;
  int32_t Position = 1;
  // With a border, the first 2 pixels belong to it and count as the first column.
  if (!Bord || X >= 2) {
    const int32_t Ligne = (Options() & (goFixedVertLine | goVertLine)) ? ListLineWidth() : 0;
    int32_t Somme = Bord ? 2 : 0;
    int32_t I = 0;
    while (I < ColCount() && Somme < X) Somme += ColWidths(I++) + Ligne;
    Position = std::clamp(I, 1, std::max(1, FAffichage.Nombre()));
  }
  NomColonneAffichee(Position, Nom);
}

int32_t TZelStringList::PositionXColonneNommee(const TTypeNomColonne& Nom) const {
  const int32_t Ligne = (Options() & (goFixedVertLine | goVertLine)) ? ListLineWidth() : 0;
  int32_t X = BorderStyle() == bsSingle ? 3 : 1;
  int32_t I = 0;
  // With a border, widths 50 and 60 and 1-pixel lines, the third column starts at 3 + 51 + 61 =
  // 115. A name that is not shown gives the position after the last column.
  for (auto* N = FAffichage.Premier(); N && N->Donnee->Nom.Vue() != Nom.Vue(); N = N->Suivant, ++I)
    X += (I < ColCount() ? ColWidths(I) : N->Donnee->Largeur) + Ligne;
  return X;
}

bool TZelStringList::ColonneAvecLibelle(int32_t Position) const {
  const TColonneNommee* C = ColonneAffichee(Position);
  return C && !Blanc(C->Libelle.Vue());
}

void TZelStringList::TexteHintTitre(int32_t Col, int32_t Row, std::string& Texte) {
  // The handler's text wins here and the column's label only fills in when it is empty.
  // TexteBulleTitre uses the opposite priority.
  Texte = OnZelHint ? OnZelHint(this, Col, Row) : std::string();
  if (Texte.empty())
    if (const TColonneNommee* C = ColonneAffichee(Col + 1); C && !Blanc(C->Libelle.Vue())) Texte = C->Libelle.Chaine();
}

std::string TZelStringList::TexteBulleTitre(int32_t Col, int32_t Row) {
  if (const TColonneNommee* C = ColonneAffichee(Col + 1); C && !Blanc(C->Libelle.Vue())) return C->Libelle.Chaine();
  return OnZelHint ? OnZelHint(this, Col, Row) : std::string();
}

void TZelStringList::DrawCell(int32_t Col, int32_t Row, TListZelDrawState State, TRect& Rect) {
  const TGarde Moi(this);
  const bool Creation = EstLigneCreation(Row);
  if (Col < NombreColonnesNommees())
    if (TColonneNommee* C = ColonneAffichee(Col + 1)) {
      if (Creation) {
        // Drawing gets a narrowed copy, which leaves room for the creation images at the outer
        // edges. Rect stays whole for DessinerImagesCreation and the inherited drawing.
        TRect Texte = Rect;
        if (Col == 0) Texte.Left += LargeurImageCreation(false);
        if (Col == ColCount() - RightFixedCols() - 1 && CreateBitmap() == cbIndicators)
          Texte.Right -= LargeurImageCreation(true);
        if (C->DessinerCreation) C->DessinerCreation(this, Col, Row, State, Texte);
      } else if (Row < FixedRows()) {
        if (C->DessinerTitre) C->DessinerTitre(this, Col, Row, State, Rect);
      } else if (C->DessinerCellule) {
        C->DessinerCellule(this, Col, Row, State, Rect);
      }
    }
  // A drawing handler may have destroyed the control, so no member is touched before this check.
  if (!Moi) return;
  if (Creation) DessinerImagesCreation(Col, Rect);
  TZelDrawList::DrawCell(Col, Row, State, Rect);
}

// ---------------------------------------------------------------------------------------------------
// Editing sequences

void TZelStringList::CreerParSequence(TListCoord) {
  const TGarde Moi(this);
  // Used again after each row, because handlers may have changed the counts since the position was
  // saved. The inner max keeps the bounds valid for clamp when the grid is empty.
  const auto Limiter = [this](TListCoord C) {
    return TListCoord{std::clamp(C.X, 0, std::max(0, ColCount() - 1)), std::clamp(C.Y, 0, std::max(0, RowCount() - 1))};
  };
  const TListCoord Memoire = Limiter({Col(), Row()});
  CommencerModeEdition(ModeListeCreation);
  const int32_t LigneCreation = FixedRows() - 1;
  for (;;) {
    ChangerSelection({});
    AnnoncerSelection();
    if (!Moi) return;
    // One row: the columns of the sequence from rank 1, each edited when it can be.
    bool Edite = false, Arret = false;
    int32_t Rang = 1;
    while (Rang >= 1 && Rang <= NombreColonnesNommees()) {
      TColonneNommee* C = Colonne(ColonneEnOrdreEdition(Rang));
      if (!C) break;
      TListCoord Cellule{FAffichage.PositionDe(NoeudDe(FAffichage, C)) - 1, LigneCreation};
      TypeToucheDeValidation Touche = tvRetour;
      bool Continuer = true;
      // A column that is not editable or has no place on screen is not opened, but the step below
      // is still asked for, with Touche left at tvRetour, so the sequence moves past it.
      if (Cellule.X >= 0 && ColonneEditable(C)) {
        AllerA(Cellule);
        if (!EditerCellule(C->Editer, Cellule, Continuer, Touche)) return;
        Edite = true;
      }
      if (!Continuer) {
        Arret = true;
        break;
      }
      TListCoord Suite{0, 0};
      if (SurContinuerEdition)
        SurContinuerEdition(this, Cellule, Touche, Suite);
      else
        ContinuerEditionParDefaut(this, Cellule, Touche, Suite);
      if (!Moi) return;
      if (Suite.X == 0) {
        Arret = true;
        break;
      }
      // The step is in ranks, not screen columns. With ranks 2, 1, 3, a step of 1 from column 2
      // leads to column 1. Going past either end finishes the row, while a step of 0 stops the
      // whole sequence.
      Rang += Suite.X;
    }
    // A row in which nothing could be edited ends the loop, which would otherwise repeat forever
    // without a SurTerminerCreation handler to stop it.
    if (!Edite || Arret) break;
    const bool Autre = !SurTerminerCreation || SurTerminerCreation(this);
    if (!Moi) return;
    const TListCoord M = Limiter(Memoire);
    AllerA(M);
    if (!Autre) break;
  }
  if (SurTerminerEdition) SurTerminerEdition(this);
  if (!Moi) return;
  FinirModeEdition();
  InvaliderLigne(LigneCreation);
}

void TZelStringList::ModifierParColonnes(TListCoord Cellule) {
  const TGarde Moi(this);
  TColonneNommee* C = ColonneAffichee(Cellule.X + 1);
  if (!ColonneEditable(C)) return;
  for (;;) {
    AllerA(Cellule);
    SuspendreBulles();
    bool Continuer = true;
    TypeToucheDeValidation Touche = tvAucune;
    const bool Vivante = EditerCellule(C->Editer, Cellule, Continuer, Touche);
    if (!Vivante) return;
    RestaurerBulles();
    bool Suivante = false;
    if (Continuer) {
      TListCoord Pas{0, 0};
      if (SurContinuerEdition)
        SurContinuerEdition(this, Cellule, Touche, Pas);
      else
        ContinuerModificationParDefaut(this, Cellule, Touche, Pas);
      if (!Moi) return;
      TListCoord Prochaine{Cellule.X + Pas.X, Cellule.Y + Pas.Y};
      // A zero step, or a target outside the columns or in the fixed rows, ends the editing; there
      // is no wrapping to the next row.
      if (!(Pas == TListCoord{0, 0}) && Prochaine.X >= 0 && Prochaine.X < ColCount() && Prochaine.Y >= FixedRows() &&
          Prochaine.Y < RowCount()) {
        TColonneNommee* Nouvelle = ColonneAffichee(Prochaine.X + 1);
        // From column 1 with a step of 1, if column 2 is not editable, column 3 is tried. Other
        // steps, such as a change of row alone, must land directly on an editable column.
        if (Pas.X == 1 || Pas.X == -1) {
          // Columns that cannot be edited are stepped over in that direction.
          while (Prochaine.X >= 0 && Prochaine.X < ColCount() && !ColonneEditable(Nouvelle)) {
            Prochaine.X += Pas.X;
            Nouvelle = ColonneAffichee(Prochaine.X + 1);
          }
        }
        if (Prochaine.X >= 0 && Prochaine.X < ColCount() && ColonneEditable(Nouvelle)) {
          Suivante = true;
          C = Nouvelle;
          Cellule = Prochaine;
        }
      }
    }
    if (!Suivante) {
      if (SurTerminerEdition) SurTerminerEdition(this);
      return;
    }
    // The selection counts rows from 1 after the fixed ones: with 2 fixed rows, grid row 4 is
    // number 3.
    ChangerSelection({static_cast<uint32_t>(Cellule.Y - FixedRows() + 1)});
    FocusCell(Cellule.X, Cellule.Y, true);
    MontrerSelection();
    AnnoncerSelection();
    if (!Moi) return;
  }
}

}  // namespace kz
