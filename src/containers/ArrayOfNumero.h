#pragma once
// TArrayOfNumero: the cardinal array under a name of its own, which network orders carry as an object
// parameter. It has every behaviour of TArrayOfCardinal; only its class name, which travels in the
// stream, differs. It is made through the class-name registry, when a stream names it.
#include <cstdint>

#include "framework/ArrayOfCardinal.h"

namespace kz {

class TArrayOfNumero : public TArrayOfCardinal {
  KZ_CLASSE(TArrayOfNumero, TArrayOfCardinal)
 public:
  TArrayOfNumero() = default;
  TArrayOfNumero(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayOfCardinal(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfNumero: announces itself, then registers the class by name.
void InitialiserArrayOfNumero();

}  // namespace kz
