#pragma once
// A 64-bit signed integer, written as 8 bytes.
#include <cstdint>

#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreInt64 {
  using TValeur = int64_t;
  static constexpr const char* Libelle = "Int64";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreInt64 : public TParametreClass<TMethodesParametreInt64> {
  KZ_CLASSE(TParametreInt64, TParametreClass<TMethodesParametreInt64>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreInt64: registers the type name "Int64" and the class by name.
void InitialiserParametreInt64();

}  // namespace kz
