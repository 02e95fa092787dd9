#pragma once
// An object reference, never owned. It is written as an object with the format class in force (an
// object that cannot be serialised is written as null, so that the stream stays readable); the
// object read is handed to the calling thread's garbage collector, which frees it unless someone
// takes it back. Its trace is the object's own, with detail.
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreObject {
  using TValeur = TObject*;
  static constexpr const char* Libelle = "TObject";
  static void Ecrire(const TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static void Lire(TValeur& Valeur, IFormatter* Formatter, TClassRef Format);
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreObject : public TParametreClass<TMethodesParametreObject> {
  KZ_CLASSE(TParametreObject, TParametreClass<TMethodesParametreObject>)
 public:
  using TParametreClass::TParametreClass;
};

// Module ParametreObject: registers the type name "TObject" and the class by name.
void InitialiserParametreObject();

}  // namespace kz
