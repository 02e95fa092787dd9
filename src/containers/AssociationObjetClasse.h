#pragma once
// TAssociationObjetClasse: objects (unique keys, by address) to classes (by address); TObject is the
// absent value, so Valeur of an absent key is TObject. Owns nothing and keeps no value order. Its only
// user reads it.
#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationObjetClasse final : public TTemplateAssoc<TAssociationObjetClasse, TObject*, const TClass*> {
  KZ_CLASSE(TAssociationObjetClasse, TObjetInterfacable)
 public:
  TAssociationObjetClasse() : TTemplateAssoc(&TObject::StaticClass(), true, false, false) {}

  static int ComparerClefs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  static int ComparerValeurs(const TClass* A, const TClass* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(const TClass* A, const TClass* B) { return A == B; }
};

}  // namespace kz
