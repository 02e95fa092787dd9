#pragma once
// The program-wide registry that turns a class name back into a class. The object stream re-creates
// objects through it. Names are compared byte by byte (case-sensitive).
#include <string>
#include <vector>

#include "framework/ObjetInterfacable.h"
#include "framework/TemplateAssoc.h"

namespace kz {

// String keys compared as unsigned bytes, the shorter first; class values compared by address.
class TAssociationStringClass final : public TTemplateAssoc<TAssociationStringClass, std::string, const TClass*> {
  KZ_CLASSE(TAssociationStringClass, TObjetInterfacable)
 public:
  TAssociationStringClass() : TAssociationStringClass(false, false) {}
  TAssociationStringClass(bool LibererValeurs, bool Bidirectionnelle)
      : TTemplateAssoc(nullptr, true, LibererValeurs, Bidirectionnelle) {}

  static int ComparerClefs(const std::string& A, const std::string& B) {
    const int c = A.compare(B);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  static int ComparerValeurs(const TClass* A, const TClass* B) { return ComparerAdresses(A, B); }
  static bool ValeursEgales(const TClass* A, const TClass* B) { return A == B; }
};

class TGestionnaireNomsDeClasse : public TClasseFinalisable {
  KZ_CLASSE(TGestionnaireNomsDeClasse, TClasseFinalisable)
 public:
  // Associates the class's name with it. A different class under a name already present replaces it.
  static void EnregistrerClasse(const TClass& Classe);
  template <class T>
  static void Enregistrer() {
    EnregistrerClasse(T::StaticClass());
  }
  // The class registered under exactly Nom, or null. Obligatoire has no effect: nothing is raised.
  static const TClass* TrouverClasse(const std::string& Nom, bool Obligatoire = true);
  // Every registered class, in name order.
  static std::vector<const TClass*> ClassesEnregistrees();
  // Frees the registry; a later registration creates a new, empty one.
  static void Finaliser();
};

}  // namespace kz
