#pragma once
// TAssociationStringObject: string keys (unique, compared byte by byte as unsigned bytes, so letter
// case makes two keys different) to objects (compared by address); null is the absent value. With
// LibererValeurs it owns its objects: removing a key (by associating null), Vider and the destruction
// free them, but a value replaced by another is not freed (its caller keeps it). An owning association
// without Bidirectionnelle must never hold one object under two keys, which would free it twice.
#include <string>

#include "framework/TemplateAssoc.h"

namespace kz {

class TAssociationStringObject final : public TTemplateAssoc<TAssociationStringObject, std::string, TObject*> {
  KZ_CLASSE(TAssociationStringObject, TObjetInterfacable)
 public:
  TAssociationStringObject(bool LibererValeurs, bool Bidirectionnelle)
      : TTemplateAssoc(nullptr, true, LibererValeurs, Bidirectionnelle) {}

  static int ComparerClefs(const std::string& A, const std::string& B) {
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  static int ComparerValeurs(TObject* A, TObject* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(TObject* A, TObject* B) { return A == B; }

 protected:
  // Frees the object and clears the reference.
  void LibererValeur(TObject*& Val) override { FreeAndNil(Val); }
};

}  // namespace kz
