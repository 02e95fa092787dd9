#pragma once
// The column-class registry's record and array: type names (upper-cased) to column classes, kept
// sorted by name (ASCII letters folded to upper case, nothing else), each name once.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

struct TypeNomTypeEtClasseChamp {
  std::string Nom;
  TClassRef Classe = nullptr;
};

// Byte comparison after folding a..z to upper case: -1, 0 or 1.
int8_t ComparerNomsChamp(const std::string& A, const std::string& B);

struct TMethodesNomTypeEtClasseChamp {
  using TElement = TypeNomTypeEtClasseChamp;
  static TypeNomTypeEtClasseChamp Vide() { return TypeNomTypeEtClasseChamp(); }
  static void Copier(const TypeNomTypeEtClasseChamp& Valeur, TypeNomTypeEtClasseChamp& Copie, TObject*) {
    Copie = Valeur;
  }
  // By Nom; the criterion and the datum are not used.
  static int8_t Comparer(const TypeNomTypeEtClasseChamp& Valeur1, const TypeNomTypeEtClasseChamp& Valeur2, uintptr_t,
                         int32_t) {
    return ComparerNomsChamp(Valeur1.Nom, Valeur2.Nom);
  }
  // Block "Element" "TypeNomTypeEtClasseChamp" with the lines "Nom" and "Classe".
  static std::string Tracer(const TypeNomTypeEtClasseChamp& Valeur, bool Detail, TCustomTraceur* Traceur);
  // Nom, then the class name (both strings); read back through the class-name registry.
  static void Ecrire(const TypeNomTypeEtClasseChamp& Valeur, IFormatter* Formatter, TClassRef Format);
  static TypeNomTypeEtClasseChamp Lire(IFormatter* Formatter, TClassRef Format);
};

class TArrayOfTypeNomTypeEtClasseChamp final : public TArrayClass<TMethodesNomTypeEtClasseChamp> {
  KZ_CLASSE(TArrayOfTypeNomTypeEtClasseChamp, TArrayClass<TMethodesNomTypeEtClasseChamp>)
 public:
  TArrayOfTypeNomTypeEtClasseChamp() = default;
  TArrayOfTypeNomTypeEtClasseChamp(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                   bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

}  // namespace kz
