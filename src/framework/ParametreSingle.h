#pragma once
// A Single, widened to a Double when written (8 bytes) and rounded to the nearest Single when
// read.
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreSingle {
  using TValeur = float;
  static constexpr const char* Libelle = "Single";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreSingle : public TParametreClass<TMethodesParametreSingle> {
  KZ_CLASSE(TParametreSingle, TParametreClass<TMethodesParametreSingle>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreSingle: registers the type name "Single" and the class by name.
void InitialiserParametreSingle();

}  // namespace kz
