#pragma once
// The UDP side of the transport. For now it holds the presence limiter; the UDP communication
// itself joins this module later.
//
// TClassLimitationDemandeDePresence caps how many presence datagrams the controller accepts per
// second and, past the cap, refuses every datagram for a blocking time. Each saturation (the moment a
// block starts) is kept for the security panel and the connection log: the 20 newest, newest first.
//
// Time: the one-second windows and the blocking time are measured on the monotonic clock of
// HorlogeCourante(), so a change of the wall time neither lifts a block early nor keeps one forever;
// a window is a whole second of that clock, never "the second within the minute" (two datagrams one
// minute apart are not in the same window). Saturations are dated with the wall time.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "platform/rtl/System.h"

namespace kz {

class TClassLimitationDemandeDePresence : public TObject {
  KZ_CLASSE(TClassLimitationDemandeDePresence, TObject)
 public:
  static constexpr uint32_t MaximumSaturations = 20;

  // 5 datagrams per second, 10 s of blocking, no saturation.
  TClassLimitationDemandeDePresence();
  ~TClassLimitationDemandeDePresence() override;

  int32_t MaximumParSeconde() const { return FMaximumParSeconde; }
  void SetMaximumParSeconde(int32_t Valeur) { FMaximumParSeconde = Valeur; }
  // In seconds.
  int32_t TempsDeBlocage() const { return FTempsDeBlocage; }
  void SetTempsDeBlocage(int32_t Valeur) { FTempsDeBlocage = Valeur; }
  bool Bloque() const { return FBloque; }

  // Whether one more datagram is accepted now. While blocked: refused as long as no more than the
  // blocking time has passed since the block started, in whole seconds; the first datagram after
  // that lifts the block and is accepted. Otherwise the datagram is counted in its second; the one
  // that takes the count past the maximum (the maximum + 2nd of the second) starts a block and is
  // itself accepted.
  bool Admettre();

  uint32_t NombreSaturations() const;
  // Each saturation's date and time (DateTimeToStr) followed by ";", newest first.
  std::string TexteSaturations() const;
  // The saturation table of the security panel and the connection log; "" when there is none.
  std::string TableSaturationsHtml() const;

 private:
  void AjouterSaturation();

  int32_t FMaximumParSeconde = 5;
  int32_t FTempsDeBlocage = 10;
  int32_t FNombre = 0;
  int64_t FSecondeCourante = -1;  // whole seconds of the monotonic clock; -1 before any datagram
  bool FBloque = false;
  int64_t FDebutBlocage = 0;        // monotonic milliseconds
  uint32_t FSequence = 0;           // orders the saturations by arrival, whatever the wall time does
  uint8_t* FSaturations = nullptr;  // Xi table, see the source
};

}  // namespace kz
