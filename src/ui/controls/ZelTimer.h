#pragma once
// The program's timer: the platform timer with one integer of its own, 0 at creation.
#include <cstdint>

#include "platform/gui/ExtCtrls.h"

namespace kz {

class TZelTimer : public TTimer {
  KZ_CLASSE(TZelTimer, TTimer)
 public:
  explicit TZelTimer(TComponent* Owner) : TTimer(Owner) {}
  int32_t Valeur() const { return FValeur; }
  void SetValeur(int32_t V) { FValeur = V; }

 private:
  int32_t FValeur = 0;
};

}  // namespace kz
