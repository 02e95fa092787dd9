#pragma once
// A Boolean, written as one byte (0 or 1).
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreBooleen {
  using TValeur = bool;
  static constexpr const char* Libelle = "BOOLEAN";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreBooleen : public TParametreClass<TMethodesParametreBooleen> {
  KZ_CLASSE(TParametreBooleen, TParametreClass<TMethodesParametreBooleen>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreBooleen: registers the type name "BOOLEAN" and the class by name.
void InitialiserParametreBooleen();

}  // namespace kz
