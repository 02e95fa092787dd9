/*
 * Decides at each mouse move whether a cell's hint is shown, cancelled or left alone, by comparing
 * the cell with the last one shown, remembered for all lists together.
 */
#include "controller/screens/VclHint.h"

#include "platform/gui/Forms.h"

namespace kz {

namespace {

int32_t GDerniereColonne = 0;
int32_t GDerniereLigne = 0;

void Annuler(TZelStringList* Liste) {
  Liste->SetHint("");
  if (Application()) Application()->CancelHint();
}

}  // namespace

int32_t DerniereColonneHint() { return GDerniereColonne; }
int32_t DerniereLigneHint() { return GDerniereLigne; }

void OublierHintCellule() { GDerniereColonne = GDerniereLigne = 0; }

int32_t AfficherHintCellule(TVMSkinListe* Liste, int32_t X, int32_t Y, const TRemplirHintCellule& RemplirHint,
                            const TColonnesHintToujours& Toujours) {
  if (!Liste) return 0;
  TZelStringList* L = Liste->Liste();
  const TListCoord Cellule = L->MouseCoord(X, Y);
  // With one fixed row, grid row 1 gives Ligne 1 and the heading gives 0, which cancels the hint.
  const int32_t Ligne = Cellule.Y - L->FixedRows() + 1, Colonne = Cellule.X + 1;
  if (!L->ShowHint() || Cellule.X < 0 || Cellule.Y < 0 || Ligne <= 0) {
    Annuler(L);
    OublierHintCellule();
    return 0;
  }
  if (Colonne == GDerniereColonne && Ligne == GDerniereLigne) return Ligne;
  // Filled before the width test, which measures this very text.
  if (RemplirHint) RemplirHint(L, Colonne, Ligne);
  const bool Montrer =
      Colonne - 1 < static_cast<int32_t>(Toujours.size()) && Toujours.test(static_cast<std::size_t>(Colonne - 1));
  if (!Montrer) {
    const TRect R = L->RectangleCellule(Cellule.X, Cellule.Y);
    // The canvas must carry the list's font for the measure to match. In a cell 100 wide, a text
    // of 96 fits and one of 97 shows its hint.
    L->Canvas()->Font()->Assign(*L->Font());
    if (L->Canvas()->TextWidth(L->Hint()) <= R.Right - R.Left - 4) {
      Annuler(L);
      OublierHintCellule();
      return 0;
    }
  }
  if (Application()) Application()->ActivateHint(L->ClientToScreen({X, Y}));
  GDerniereColonne = Colonne;
  GDerniereLigne = Ligne;
  return Ligne;
}

}  // namespace kz
