#pragma once
// VclHint: the cell hint of the screens' lists. Called from a skinned list's mouse-move event, it
// shows the full text of the cell under the pointer as the list's hint when the text does not fit in
// the cell (or always, for the columns asked), once per cell: moving within a cell does not show it
// again.
//
// Main thread only.
#include <bitset>
#include <cstdint>
#include <functional>

#include "ui/skin/VMSkinListe.h"

namespace kz {

// Sets the inner list's hint text for its cell (Colonne, Ligne: displayed column and data row, from 1).
using TRemplirHintCellule = std::function<void(TZelStringList* Liste, int32_t Colonne, int32_t Ligne)>;
// The displayed columns (0 to 103) whose hint shows even when the text fits.
using TColonnesHintToujours = std::bitset<104>;

// The cell whose hint is shown (displayed column and data row, from 1); 0 when none.
int32_t DerniereColonneHint();
int32_t DerniereLigneHint();
// Forgets the cell (the module's start).
void OublierHintCellule();

// X, Y: the pointer in the inner list's coordinates, as the mouse-move event gives them. Answers the
// data row of the cell whose hint is shown, or 0 when none is.
int32_t AfficherHintCellule(TVMSkinListe* Liste, int32_t X, int32_t Y, const TRemplirHintCellule& RemplirHint,
                            const TColonnesHintToujours& Toujours);

}  // namespace kz
