#pragma once
// What remains of the period-choice module: its window reference (nothing in this program makes the
// window) and its palette of ten colours, set at module start.
#include <array>

#include "platform/gui/Forms.h"

namespace kz {

extern TCustomForm* FenetreChoixPeriode;
extern std::array<TColor, 10> PaletteChoixPeriode;

// True when the period-choice window exists and is visible.
bool FenetreChoixPeriodeVisible();

void InitialiserModuleVCLChoixPeriode();

}  // namespace kz
