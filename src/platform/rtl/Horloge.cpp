/*
 * Serves the time from whichever clock one atomic pointer names, or from the system clock while it
 * is null. The fake clock computes its wall time as a base plus elapsed milliseconds. Its
 * monotonic counter is separate, so setting the date leaves running timeouts alone.
 */
#include "platform/rtl/Horloge.h"

#include <atomic>
#include <ctime>

#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

class THorlogeSysteme : public IHorloge {
 public:
  TDateTime Maintenant() const override {
    timespec Instant{};
    clock_gettime(CLOCK_REALTIME, &Instant);
    return DateTimeDepuisTimespec(Instant);
  }
  int64_t MillisecondesMonotones() const override {
    timespec Instant{};
    clock_gettime(CLOCK_MONOTONIC, &Instant);
    // Truncates to whole milliseconds: 2 s and 345999999 ns give 2345.
    return static_cast<int64_t>(Instant.tv_sec) * 1000 + Instant.tv_nsec / 1000000;
  }
};

std::atomic<IHorloge*> Courante{nullptr};

}  // namespace

IHorloge& HorlogeSysteme() {
  static THorlogeSysteme Systeme;
  return Systeme;
}

THorlogeFactice::THorlogeFactice(TDateTime Depart, int64_t MonotoneDepart) : FBase(Depart), FMonotone(MonotoneDepart) {}

TDateTime THorlogeFactice::Maintenant() const {
  const TGardeVerrou Verrou(FVerrou);
  // Elapsed time is kept in whole milliseconds so that many small steps add up exactly.
  return FBase + static_cast<double>(FEcouleDepuisBase) / MillisecondesParJour;
}

int64_t THorlogeFactice::MillisecondesMonotones() const {
  const TGardeVerrou Verrou(FVerrou);
  return FMonotone;
}

void THorlogeFactice::Avancer(int64_t Millisecondes) {
  // Tested before any change, so a refused call leaves both clocks as they were.
  if (Millisecondes < 0) throw EInvalidOperation("Une horloge ne recule pas");
  const TGardeVerrou Verrou(FVerrou);
  FEcouleDepuisBase += Millisecondes;
  FMonotone += Millisecondes;
}

void THorlogeFactice::Definir(TDateTime Valeur) {
  const TGardeVerrou Verrou(FVerrou);
  FBase = Valeur;
  // Otherwise earlier advances would shift the new date: after Avancer(86400000), Definir(36526.0)
  // would read 36527.0.
  FEcouleDepuisBase = 0;
}

IHorloge& HorlogeCourante() {
  // Pairs with the exchange's release, so a reader sees the installed clock fully built.
  IHorloge* Horloge = Courante.load(std::memory_order_acquire);
  return Horloge ? *Horloge : HorlogeSysteme();
}

IHorloge* DefinirHorlogeCourante(IHorloge* Horloge) {
  IHorloge* Precedente = Courante.exchange(Horloge, std::memory_order_acq_rel);
  return Precedente ? Precedente : &HorlogeSysteme();
}

}  // namespace kz
