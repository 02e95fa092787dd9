#include "ui/controls/GeometrieListe.h"

#include <algorithm>
#include <optional>

namespace kz {

namespace {

int32_t Etendue(std::span<const int32_t> Etendues, int32_t Index) {
  return Index >= 0 && static_cast<size_t>(Index) < Etendues.size() ? Etendues[static_cast<size_t>(Index)] : 0;
}

// One axis as the rectangle of a block sees it.
struct TAxe {
  std::span<const int32_t> Etendues;
  int32_t Ligne = 0;
  int32_t Fixes = 0;    // fixed cells at the start
  int32_t Premier = 0;  // first scrollable cell shown
  int32_t Fin = 0;      // end (exclusive) of the scrollable cells
  int32_t Depart = 0;   // where the first scrollable cell shown starts
  int32_t Limite = 0;   // the client extent: nothing starts at or beyond it
  int32_t DerniereEntiere = 0;
  int32_t DepartFinales = 0;  // where the cells after Fin start (the right-fixed columns)
};

// Where a cell starts, or nothing when it is scrolled away or starts beyond the client area.
std::optional<int32_t> Debut(const TAxe& A, int32_t Cellule) {
  int32_t P = 0;
  if (Cellule < A.Fixes) {
    for (int32_t I = 0; I < Cellule; ++I) P += Etendue(A.Etendues, I) + A.Ligne;
  } else if (Cellule < A.Premier) {
    return std::nullopt;
  } else if (Cellule < A.Fin) {
    P = A.Depart;
    for (int32_t I = A.Premier; I < Cellule; ++I) P += Etendue(A.Etendues, I) + A.Ligne;
  } else {
    P = A.DepartFinales;
    for (int32_t I = A.Fin; I < Cellule; ++I) P += Etendue(A.Etendues, I) + A.Ligne;
  }
  if (P >= A.Limite) return std::nullopt;
  return P;
}

// The block's extent in one axis; false when nothing of it shows.
bool Intervalle(const TAxe& A, int32_t De, int32_t A_, int32_t& Min, int32_t& Max) {
  if (De >= A.Fixes && De < A.Premier) {
    if (A_ < A.Premier) return false;
    De = A.Premier;
  }
  if (A_ >= A.Premier && A_ < A.Fin && A_ > A.DerniereEntiere) {
    // The cell cut by the edge is the last one that shows.
    A_ = std::min(A.DerniereEntiere + 1, A.Fin - 1);
    if (!Debut(A, A_)) A_ = std::max(De, A_ - 1);
  }
  const std::optional<int32_t> Gauche = Debut(A, De);
  if (!Gauche) return false;
  const std::optional<int32_t> GaucheFin = Debut(A, A_);
  Min = *Gauche;
  Max = GaucheFin ? *GaucheFin + Etendue(A.Etendues, A_) : Min + Etendue(A.Etendues, De);
  Max = std::min(Max, A.Limite);
  return Max > Min;
}

}  // namespace

void CalculerGeometrie(const TDescriptionListe& D, TGeometrieListe& G) {
  G = TGeometrieListe{};
  G.LigneVerticale = D.LignesVerticales ? D.ListLineWidth : 0;
  G.LigneHorizontale = D.LignesHorizontales ? D.ListLineWidth : 0;
  for (int32_t I = 0; I < D.FixedCols; ++I) G.LargeurFixe += Etendue(D.ColWidths, I) + G.LigneVerticale;
  for (int32_t I = 0; I < D.FixedRows; ++I) G.HauteurFixe += Etendue(D.RowHeights, I) + G.LigneHorizontale;
  G.LargeurClient = D.ClientWidth;
  G.HauteurClient = D.ClientHeight;

  // The scrollable area ends where the right-fixed columns begin: each is taken off while it fits.
  int32_t Limite = D.Width + (D.Skinnee ? G.LigneVerticale : 0) - (D.BordureSimple ? 4 : 0) - D.LargeurBarreVerticale;
  for (int32_t I = PremiereColonneFixeDroite(D); I < D.ColCount; ++I) {
    const int32_t E = Etendue(D.ColWidths, I) + G.LigneVerticale;
    if (E >= Limite) break;
    Limite -= E;
  }
  G.LimiteDroite = Limite;

  int32_t Bord = G.LargeurFixe;
  G.DerniereColonne = D.LeftCol;
  G.BordDerniereColonne = G.LargeurFixe;
  for (int32_t I = D.LeftCol; I < PremiereColonneFixeDroite(D); ++I) {
    Bord += Etendue(D.ColWidths, I) + G.LigneVerticale;
    if (Bord > Limite) {
      Bord = D.ClientWidth;
      break;
    }
    G.DerniereColonne = I;
    G.BordDerniereColonne = Bord;
  }
  G.LimiteHorizontale = Bord;

  Bord = G.HauteurFixe;
  G.DerniereLigne = D.TopRow;
  G.BordDerniereLigne = G.HauteurFixe;
  for (int32_t I = D.TopRow; I < D.RowCount; ++I) {
    Bord += Etendue(D.RowHeights, I) + G.LigneHorizontale;
    if (Bord > D.ClientHeight + G.LigneHorizontale) {
      Bord = D.ClientHeight;
      break;
    }
    G.DerniereLigne = I;
    G.BordDerniereLigne = Bord;
  }
  G.LimiteVerticale = Bord;
}

bool CelluleSousPoint(const TDescriptionListe& D, int32_t X, int32_t Y, const TGeometrieListe& G, TListCoord& Cellule) {
  Cellule = {-1, -1};
  if (X < 0 || Y < 0 || X >= G.LargeurClient || Y >= G.HauteurClient) return false;
  // The first cell of [Debut, Fin) whose end (its line included) lies beyond N, counting from Bord.
  const auto Chercher = [](std::span<const int32_t> Etendues, int32_t Ligne, int32_t N, int32_t Bord, int32_t De,
                           int32_t Fin) {
    for (int32_t I = De; I < Fin; ++I) {
      Bord += Etendue(Etendues, I) + Ligne;
      if (N < Bord) return I;
    }
    return -1;
  };
  int32_t Col;
  if (X < G.LargeurFixe)
    Col = Chercher(D.ColWidths, G.LigneVerticale, X, 0, 0, D.FixedCols);
  else if (X >= G.LimiteDroite)
    Col = Chercher(D.ColWidths, G.LigneVerticale, X, G.LimiteDroite, PremiereColonneFixeDroite(D), D.ColCount);
  else
    Col = Chercher(D.ColWidths, G.LigneVerticale, X, G.LargeurFixe, D.LeftCol, PremiereColonneFixeDroite(D));
  const int32_t Row = Y < G.HauteurFixe
                          ? Chercher(D.RowHeights, G.LigneHorizontale, Y, 0, 0, D.FixedRows)
                          : Chercher(D.RowHeights, G.LigneHorizontale, Y, G.HauteurFixe, D.TopRow, D.RowCount);
  if (Col < 0 || Row < 0) return false;
  Cellule = {Col, Row};
  return true;
}

TRect RectangleBloc(const TDescriptionListe& D, const TGeometrieListe& G, int32_t ColGauche, int32_t LigneHaut,
                    int32_t ColDroite, int32_t LigneBas) {
  if (ColGauche > ColDroite || LigneHaut > LigneBas || ColGauche < 0 || LigneHaut < 0 || ColDroite >= D.ColCount ||
      LigneBas >= D.RowCount)
    return {};
  TAxe H;
  H.Etendues = D.ColWidths;
  H.Ligne = G.LigneVerticale;
  H.Fixes = D.FixedCols;
  H.Premier = D.LeftCol;
  H.Fin = PremiereColonneFixeDroite(D);
  H.Depart = G.LargeurFixe - D.DecalagePixels;
  H.Limite = G.LargeurClient;
  H.DerniereEntiere = G.DerniereColonne;
  H.DepartFinales = G.LimiteDroite;
  TAxe V;
  V.Etendues = D.RowHeights;
  V.Ligne = G.LigneHorizontale;
  V.Fixes = D.FixedRows;
  V.Premier = D.TopRow;
  V.Fin = D.RowCount;
  V.Depart = G.HauteurFixe;
  V.Limite = G.HauteurClient;
  V.DerniereEntiere = G.DerniereLigne;
  V.DepartFinales = G.HauteurClient;
  TRect R;
  if (!Intervalle(H, ColGauche, ColDroite, R.Left, R.Right)) return {};
  if (!Intervalle(V, LigneHaut, LigneBas, R.Top, R.Bottom)) return {};
  return R;
}

TListCoord HautGaucheMaximal(const TDescriptionListe& D) {
  TGeometrieListe G;
  CalculerGeometrie(D, G);
  // From the last cell back, as many cells as fit between the fixed part and the edge.
  const auto Maximal = [](std::span<const int32_t> Etendues, int32_t Ligne, int32_t Fixes, int32_t Dernier,
                          int32_t BordFixe, int32_t Limite) {
    int32_t Resultat = std::max(Dernier, Fixes);
    int32_t Bord = Limite + Ligne;
    for (int32_t I = Dernier; I >= Fixes; --I) {
      Bord -= Etendue(Etendues, I) + Ligne;
      if (Bord < BordFixe) break;
      if (Etendue(Etendues, I) > 0) Resultat = I;
    }
    return Resultat;
  };
  const int32_t LimiteH = G.LimiteDroite - (D.Skinnee ? G.LigneVerticale : 0);
  return {Maximal(D.ColWidths, G.LigneVerticale, D.FixedCols, PremiereColonneFixeDroite(D) - 1, G.LargeurFixe, LimiteH),
          Maximal(D.RowHeights, G.LigneHorizontale, D.FixedRows, D.RowCount - 1, G.HauteurFixe, D.ClientHeight)};
}

int32_t PositionDefilement(int32_t Courant, int32_t Premier, int32_t Dernier) {
  if (Dernier <= Premier) return 0;
  return std::clamp(MulDiv(Courant - Premier, 32767, Dernier - Premier), -32767, 32767);
}

int32_t CelluleDepuisPosition(int32_t Position, int32_t Premier, int32_t Dernier) {
  if (Dernier <= Premier) return Premier;
  return std::clamp(Premier + MulDiv(Position, Dernier - Premier, 32767), Premier, Dernier);
}

}  // namespace kz
