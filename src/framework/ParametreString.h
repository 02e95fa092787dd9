#pragma once
// A string of Windows-1252 bytes, written as its Int32 length and its bytes.
#include <string>

#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreString {
  using TValeur = std::string;
  static constexpr const char* Libelle = "STRING";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreString : public TParametreClass<TMethodesParametreString> {
  KZ_CLASSE(TParametreString, TParametreClass<TMethodesParametreString>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreString: registers the type name "STRING" and the class by name.
void InitialiserParametreString();

}  // namespace kz
