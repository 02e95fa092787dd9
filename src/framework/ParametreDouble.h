#pragma once
// A Double, written as 8 bytes; traced in general format (15 digits, decimal comma).
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreDouble {
  using TValeur = double;
  static constexpr const char* Libelle = "Double";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreDouble : public TParametreClass<TMethodesParametreDouble> {
  KZ_CLASSE(TParametreDouble, TParametreClass<TMethodesParametreDouble>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreDouble: registers the type name "Double" and the class by name.
void InitialiserParametreDouble();

}  // namespace kz
