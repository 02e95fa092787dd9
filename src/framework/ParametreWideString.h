#pragma once
// A wide string, written as its Int32 count of UTF-16 units and the units; traced converted to
// Windows-1252.
#include <string>

#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreWideString {
  using TValeur = std::u16string;
  static constexpr const char* Libelle = "WideString";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreWideString : public TParametreClass<TMethodesParametreWideString> {
  KZ_CLASSE(TParametreWideString, TParametreClass<TMethodesParametreWideString>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreWideString: registers the type name "WideString" and the class by name.
void InitialiserParametreWideString();

}  // namespace kz
