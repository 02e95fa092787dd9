#pragma once
// A date and time, written as its Double; traced as the short date and the long time (the time
// left out at midnight).
#include "framework/TemplateParametre.h"
#include "platform/rtl/DateTime.h"

namespace kz {

struct TMethodesParametreTDateTime {
  using TValeur = TDateTime;
  static constexpr const char* Libelle = "TDateTime";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreTDateTime : public TParametreClass<TMethodesParametreTDateTime> {
  KZ_CLASSE(TParametreTDateTime, TParametreClass<TMethodesParametreTDateTime>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreTDateTime: registers the type name "TDateTime" and the class by name.
void InitialiserParametreTDateTime();

}  // namespace kz
