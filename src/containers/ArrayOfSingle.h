#pragma once
// The arrays of singles (32-bit floating point): the values and value lists of the database's Single
// columns.
//
// Order is that of the doubles (ComparerReelsAbsolu) on the values widened. An element travels as a
// double: widened exactly on writing, rounded to the nearest single on reading, so a stored value comes
// back unchanged.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfSingle;

struct TMethodesSingle {
  using TElement = float;

  static float Vide() { return 0.0f; }
  static void Copier(const float& Valeur, float& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // ComparerReelsAbsolu of the values widened.
  static int8_t Comparer(const float& Valeur1, const float& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "Single" holding the line "Valeur" with FloatToStr of the value (15 significant
  // digits, the decimal separator of the settings).
  static std::string Tracer(const float& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The value widened exactly to a double, 8 little-endian bytes. Reading rounds to the nearest single;
  // a double beyond the range of singles rounds to the largest single or to an infinity, as IEEE rounding does.
  static void Ecrire(const float& Valeur, IFormatter* Formatter, TClassRef Format);
  static float Lire(IFormatter* Formatter, TClassRef Format);
  static TArrayOfSingle* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                      bool AvecRamasseMiettes);
};

class TArrayOfSingle : public TArrayClass<TMethodesSingle> {
  KZ_CLASSE(TArrayOfSingle, TArrayClass<TMethodesSingle>)
 public:
  TArrayOfSingle() = default;
  TArrayOfSingle(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfSingle final : public TPagedArrayClass<TMethodesSingle> {
  KZ_CLASSE(TPagedArrayOfSingle, TPagedArrayClass<TMethodesSingle>)
 public:
  TPagedArrayOfSingle() = default;
  TPagedArrayOfSingle(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfSingle final : public TFixedArrayClass<TMethodesSingle> {
  KZ_CLASSE(TFixedArrayOfSingle, TFixedArrayClass<TMethodesSingle>)
 public:
  TFixedArrayOfSingle() = default;
  TFixedArrayOfSingle(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfSingle(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfSingle: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfSingle();

}  // namespace kz
