#pragma once
// The typed parameter of an interface value ("INTERFACE"): one counted reference, released with the
// parameter. The interface itself never travels: read back, the value is null.
#include <string>

#include "framework/ArrayOfInterface.h"
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreInterface {
  using TValeur = TInterfaceCompte;
  static constexpr const char* Libelle = "Interface";
  static void Ecrire(const TValeur&, IFormatter*, TClassRef) {}
  static void Lire(TValeur& Valeur, IFormatter*, TClassRef) { Valeur = TInterfaceCompte(); }
  static std::string Tracer(const TValeur&, TCustomTraceur*) { return std::string(); }
};

class TParametreInterface : public TParametreClass<TMethodesParametreInterface> {
  KZ_CLASSE(TParametreInterface, TParametreClass<TMethodesParametreInterface>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreInterface: registers the type name "INTERFACE" and the class by name.
void InitialiserParametreInterface();

}  // namespace kz
