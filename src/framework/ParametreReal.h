#pragma once
// A Real (a Double), written as 8 bytes; traced in general format.
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreReal {
  using TValeur = double;
  static constexpr const char* Libelle = "Real";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreReal : public TParametreClass<TMethodesParametreReal> {
  KZ_CLASSE(TParametreReal, TParametreClass<TMethodesParametreReal>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreReal: registers the type name "Real" and the class by name.
void InitialiserParametreReal();

}  // namespace kz
