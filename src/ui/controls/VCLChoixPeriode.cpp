/*
 * Holds a window pointer and a ten-colour table at namespace scope; until the module start runs,
 * the pointer is null and the colours are zero.
 */
#include "ui/controls/VCLChoixPeriode.h"

#include "platform/rtl/Modules.h"

namespace kz {

TCustomForm* FenetreChoixPeriode = nullptr;
std::array<TColor, 10> PaletteChoixPeriode{};

bool FenetreChoixPeriodeVisible() { return FenetreChoixPeriode && FenetreChoixPeriode->Visible(); }

void InitialiserModuleVCLChoixPeriode() {
  MessageDebug("Initialisation du module VCLChoixPeriode.");
  FenetreChoixPeriode = nullptr;
  PaletteChoixPeriode = {0x008000, 0x800080, 0x008080, 0x808000, 0x00FF00,
                         0x00FFFF, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x0000FF};
}

}  // namespace kz
