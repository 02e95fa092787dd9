#pragma once
// The clock of the process: the wall time (TDateTime, local) and a monotonic millisecond counter
// (the GetTickCount of timeouts and flood windows). Every reading of the time in the system goes
// through HorlogeCourante(), so tests replace it with THorlogeFactice and control time exactly.
//
// Thread rules: IHorloge implementations may be read from any thread (the system clock has no
// state; the fake clock locks). The current clock is switched with DefinirHorlogeCourante only
// while no other thread reads the time: at start-up, or in a test before it starts anything; the
// caller keeps the clock it installs alive until it has put the previous one back.
#include <cstdint>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Verrous.h"

namespace kz {

class IHorloge {
 public:
  virtual ~IHorloge() = default;
  // The local date and time, to the millisecond.
  virtual TDateTime Maintenant() const = 0;
  // Milliseconds from an arbitrary origin; never goes backwards, not moved by changes of the wall
  // time.
  virtual int64_t MillisecondesMonotones() const = 0;
};

// The operating system's clocks (CLOCK_REALTIME in local time, CLOCK_MONOTONIC).
IHorloge& HorlogeSysteme();

// A clock that moves only when told to.
class THorlogeFactice : public IHorloge {
 public:
  // Starts at Depart (2000-01-01 00:00 by default) with the monotonic counter at MonotoneDepart.
  explicit THorlogeFactice(TDateTime Depart = 36526.0, int64_t MonotoneDepart = 0);
  THorlogeFactice(const THorlogeFactice&) = delete;
  THorlogeFactice& operator=(const THorlogeFactice&) = delete;

  TDateTime Maintenant() const override;
  int64_t MillisecondesMonotones() const override;

  // Moves both clocks forward. REQUIRES: Millisecondes >= 0 (EInvalidOperation otherwise).
  void Avancer(int64_t Millisecondes);
  // Sets the wall time, as a change of the system's date would; the monotonic counter stays.
  void Definir(TDateTime Valeur);

 private:
  mutable TVerrou FVerrou;
  TDateTime FBase KZ_GARDE_PAR(FVerrou);
  int64_t FEcouleDepuisBase KZ_GARDE_PAR(FVerrou) = 0;
  int64_t FMonotone KZ_GARDE_PAR(FVerrou);
};

// The clock that Now(), Date(), Time() and the timers read; the system clock unless replaced.
IHorloge& HorlogeCourante();
// Installs Horloge (nullptr: the system clock) and returns the clock it replaces, never nullptr.
IHorloge* DefinirHorlogeCourante(IHorloge* Horloge);

}  // namespace kz
