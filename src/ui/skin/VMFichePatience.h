#pragma once
// The wait screen's rules: its options, how its values move and when its gauge is refreshed, and its
// size and layout from the parts it shows.
#include <cstdint>
#include <string>

#include "platform/gui/Types.h"

namespace kz {

enum TVMPatienceOption : uint8_t {
  VMPOAvecInterruption,        // the "&Interrompre" button is shown
  VMPOInfinie,                 // the endless gauge instead of the progress gauge
  VMPOPourcentageProgression,  // the progress gauge shows a percentage
  VMPOChiffreProgression,      // the progress gauge shows its progress text
  VMPOAfficherRestant,         // the progress text is ValeurMax - Valeur (unless counting down)
  VMPODecroissant,             // progress counts down
  VMPOInfoSecondaire,          // the secondary line is shown
  VMPOActualisationSurTimer,   // the gauge is refreshed at most every 500 ms
};
using TVMPatienceOptions = uint8_t;  // bit n for option n
constexpr TVMPatienceOptions OptionPatience(TVMPatienceOption O) { return static_cast<TVMPatienceOptions>(1u << O); }
constexpr bool AOptionPatience(TVMPatienceOptions Options, TVMPatienceOption O) { return (Options >> O) & 1u; }

// The values of a wait screen and the refresh of its progress gauge.
class TProgressionPatience {
 public:
  static constexpr int64_t DelaiActualisation = 500;  // ms, with VMPOActualisationSurTimer

  TVMPatienceOptions Options = OptionPatience(VMPOInfinie);
  uint32_t Valeur = 0;
  uint32_t ValeurMin = 0;
  uint32_t ValeurMax = 100;

  // Each answers whether the gauge is to be refreshed now (Maintenant: the monotonic ms), and then
  // counts that refresh. Valeur := V, refreshed when due.
  bool SetValeur(uint32_t V, int64_t Maintenant);
  // ValeurMin := V and, unless counting down, Valeur := V; always refreshed.
  bool SetValeurMin(uint32_t V, int64_t Maintenant);
  // ValeurMax := V and, counting down, Valeur := V; always refreshed.
  bool SetValeurMax(uint32_t V, int64_t Maintenant);
  // Counting down, Valeur - min(Valeur, Pas), else Valeur + Pas; then kept within ValeurMin ..
  // ValeurMax; refreshed when due.
  bool Progresser(uint32_t Pas, int64_t Maintenant);
  // Valeur in decimal, or ValeurMax - Valeur with VMPOAfficherRestant without VMPODecroissant.
  std::string TexteProgression() const;

 private:
  bool Actualiser(bool Force, int64_t Maintenant);
  bool FDejaActualise = false;
  int64_t FDerniereActualisation = 0;
};

// What a wait screen shows, measured.
struct TPartiesPatience {
  TSize Texte;                      // the main text
  TSize Info;                       // the secondary line
  bool InfoVisible = false;
  int32_t HauteurJaugeInfinie = 0;  // 0: not shown
  int32_t HauteurJauge = 0;         // the progress gauge, 0: not shown
  TSize Patienter;                  // "Veuillez patienter"
  TSize Bouton;                     // "&Interrompre"
  bool BoutonVisible = false;
};
// The client size: the logo is a square as high as the client area, the stack of lines at its right.
TSize TaillePatience(const TPartiesPatience& P);
struct TDispositionPatience {
  TRect Logo, Texte, Info, JaugeInfinie, Jauge, Patienter, Bouton;  // empty when not shown
};
TDispositionPatience DisposerPatience(const TPartiesPatience& P, TSize Client);

}  // namespace kz
