#pragma once
// The array of class references: the referential's sets of classes and the network formatter's
// program-wide set of classes. Contiguous shape only, and no class-level CreerTableau: it is made with
// its constructor.
//
// Order and equality are those of the class names, byte by byte with only the ASCII letters folded to
// capitals (so "_" sorts after every letter and "TAb" equals "TAB"); criterion and datum are not used.
// Two classes of the same name are the same element. A slot emptied by ViderIndice holds TObject; a new
// slot holds null. An element is written as its class name; reading it back requires a class registered
// under exactly that name (EReadError otherwise).
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

struct TMethodesTClass {
  using TElement = const TClass*;

  static const TClass* Vide() { return &TObject::StaticClass(); }
  static void Copier(const TClass* const& Valeur, const TClass*& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // ComparerNomsClasses of the two classes.
  static int8_t Comparer(const TClass* const& Valeur1, const TClass* const& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "TClass" holding the line "Classe" with the class name.
  static std::string Tracer(const TClass* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The class name as a string; a null class as the empty name, which no class is registered under.
  static void Ecrire(const TClass* const& Valeur, IFormatter* Formatter, TClassRef Format);
  // The class registered under exactly the name read. A short read or a name that no module
  // registered raises EReadError, so that no slot ever reads back as null.
  static const TClass* Lire(IFormatter* Formatter, TClassRef Format);
};

// The class names compared byte by byte, 'a'..'z' counted as 'A'..'Z' and every other byte as itself
// (unsigned); a name that begins the other sorts first. -1, 0 or 1. A null class counts as the empty
// name, so it sorts first and equals only another null.
int8_t ComparerNomsClasses(const TClass* Classe1, const TClass* Classe2);

class TArrayOfClasses : public TArrayClass<TMethodesTClass> {
  KZ_CLASSE(TArrayOfClasses, TArrayClass<TMethodesTClass>)
 public:
  TArrayOfClasses() = default;
  TArrayOfClasses(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfClasses: registers the class by name, so that the object stream can re-create it.
void InitialiserArrayOfClasses();

}  // namespace kz
