#pragma once
// The progress wait form's layout rule, and the description of a system service.
#include <cstdint>
#include <string>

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

// Sets the description of the system service Service (the name of its unit) in its unit's file; the
// service manager reads it at its next reload. False, without error, when there is no such unit or
// its file could not be changed.
bool ModifierDescriptionService(const std::string& Service, const std::string& Description);

}  // namespace kz
