#pragma once
// A 32-bit signed integer, written as 4 bytes.
#include <cstdint>

#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreInteger {
  using TValeur = int32_t;
  static constexpr const char* Libelle = "INTEGER";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreInteger : public TParametreClass<TMethodesParametreInteger> {
  KZ_CLASSE(TParametreInteger, TParametreClass<TMethodesParametreInteger>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreInteger: registers the type names "INTEGER", "LongInt" and the class by name.
void InitialiserParametreInteger();

}  // namespace kz
