#pragma once
// The published parameter of a TypeIdent value, registered under the type name "TypeIdent": written
// after the parameter's own data as 4 little-endian bytes, traced as a "Parametre" block labelled
// "Ident" holding "Valeur" in unsigned decimal.
#include <string>

#include "framework/TemplateParametre.h"
#include "network/netbase/Ident.h"

namespace kz {

struct TMethodesParametreIdent {
  using TValeur = TypeIdent;
  static constexpr const char* Libelle = "Ident";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreIdent : public TParametreClass<TMethodesParametreIdent> {
  KZ_CLASSE(TParametreIdent, TParametreClass<TMethodesParametreIdent>)
 public:
  using TParametreClass::TParametreClass;
};

}  // namespace kz
