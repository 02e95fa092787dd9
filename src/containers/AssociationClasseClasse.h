#pragma once
// TAssociationClasseClasse: classes (unique keys, by address) to classes (by address); TObject is the
// absent value, so associating TObject removes the key and Valeur of an absent key is TObject. Owns
// nothing and keeps no value order.
#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationClasseClasse final : public TTemplateAssoc<TAssociationClasseClasse, const TClass*, const TClass*> {
  KZ_CLASSE(TAssociationClasseClasse, TObjetInterfacable)
 public:
  TAssociationClasseClasse() : TTemplateAssoc(&TObject::StaticClass(), true, false, false) {}

  static int ComparerClefs(const TClass* A, const TClass* B) { return ComparerAdresses(A, B); }
  static int ComparerValeurs(const TClass* A, const TClass* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(const TClass* A, const TClass* B) { return A == B; }
};

}  // namespace kz
