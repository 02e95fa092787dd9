#pragma once
// A 32-bit unsigned integer, written as 4 bytes.
#include <cstdint>

#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreCardinal {
  using TValeur = uint32_t;
  static constexpr const char* Libelle = "CARDINAL";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreCardinal : public TParametreClass<TMethodesParametreCardinal> {
  KZ_CLASSE(TParametreCardinal, TParametreClass<TMethodesParametreCardinal>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreCardinal: registers the type names "CARDINAL", "LONGCARD", "UINT32" and the class by name.
void InitialiserParametreCardinal();

}  // namespace kz
