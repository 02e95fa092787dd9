#pragma once
// The progress wait form's layout rule.
#include <cstdint>

#include "platform/gui/Types.h"

namespace kz {

// What the form shows.
struct TPartiesFichePatience {
  bool PanneauBouton = false;  // the button's panel (with an interruption or a trace)
  bool PanneauJauge = false;
  bool PanneauTrace = false;
  int32_t LargeurTexte = 0;  // the message in its panel's font
  int32_t BordureConteneur = 10;
};
// The client size: 45 for the button's panel, 44 for the gauge's, 300 for the trace, 51 for the
// message and the borders; as wide as the message needs, at least 590 with a trace, else 250. The
// button's panel counts whenever it shows, whether the button is enabled or not, so a trace shown
// without an interruption keeps its 300 pixels.
TSize TailleFichePatience(const TPartiesFichePatience& P);

}  // namespace kz
