#pragma once
// The typed parameter of an article reference. The reference never travels: read back, the value is
// the null reference. Registered by class name only (no parameter type name).
#include <string>

#include "database/ReferenceArticle.h"
#include "framework/TemplateParametre.h"

namespace kz {

struct TMethodesParametreReferenceArticle {
  using TValeur = TypeReferenceArticle;
  static constexpr const char* Libelle = "TypeReferenceArticle";
  static void Ecrire(const TValeur&, IFormatter*, TClassRef) {}
  static void Lire(TValeur& Valeur, IFormatter*, TClassRef) { Valeur = ReferenceArticleNulle(); }
  // "Table" (the table's trace with detail) and "IndiceArticle", for a non-null reference.
  static std::string Tracer(const TValeur& Valeur, TCustomTraceur* Traceur);
};

class TParametreReferenceArticle : public TParametreClass<TMethodesParametreReferenceArticle> {
  KZ_CLASSE(TParametreReferenceArticle, TParametreClass<TMethodesParametreReferenceArticle>)
 public:
  using TParametreClass::TParametreClass;
};

void InitialiserParametreReferenceArticle();

}  // namespace kz
