#pragma once
// A stored duration, written as the Double of its days and read back as the duration of that
// value (the interface reference is not carried); traced with the debugging duration text.
#include "framework/DureeStockee.h"
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreDuree {
  using TValeur = TypeDureeStockee;
  static constexpr const char* Libelle = "Duree";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreDuree : public TParametreClass<TMethodesParametreDuree> {
  KZ_CLASSE(TParametreDuree, TParametreClass<TMethodesParametreDuree>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreDuree: registers the type name "TypeDureeStockee" and the class by name.
void InitialiserParametreDuree();

}  // namespace kz
