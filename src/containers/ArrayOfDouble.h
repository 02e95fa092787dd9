#pragma once
// The arrays of doubles: the values and value lists of the database's Double columns.
//
// Order is tolerant: two values within 1e-9 of one another (an absolute amount) are the same element.
// Tolerant orders are not strict weak orders; the array sorts and searches with its own algorithms.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

// Double (and Single) order of a and b, in extended precision: 0 when |a - b| <= 1e-9, else -1 when a < b,
// else 1. Equal values (infinities included) are 0; a NaN sorts after every number and equals another NaN.
int8_t ComparerReelsAbsolu(long double A, long double B);

class TArrayOfDouble;

struct TMethodesDouble {
  using TElement = double;

  static double Vide() { return 0.0; }
  static void Copier(const double& Valeur, double& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // ComparerReelsAbsolu.
  static int8_t Comparer(const double& Valeur1, const double& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "Double" holding the line "Valeur" with FloatToStr of the value (15 significant
  // digits, the decimal separator of the settings).
  static std::string Tracer(const double& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The 8 little-endian bytes of the double.
  static void Ecrire(const double& Valeur, IFormatter* Formatter, TClassRef Format);
  static double Lire(IFormatter* Formatter, TClassRef Format);
  static TArrayOfDouble* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                      bool AvecRamasseMiettes);
};

class TArrayOfDouble : public TArrayClass<TMethodesDouble> {
  KZ_CLASSE(TArrayOfDouble, TArrayClass<TMethodesDouble>)
 public:
  TArrayOfDouble() = default;
  TArrayOfDouble(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfDouble final : public TPagedArrayClass<TMethodesDouble> {
  KZ_CLASSE(TPagedArrayOfDouble, TPagedArrayClass<TMethodesDouble>)
 public:
  TPagedArrayOfDouble() = default;
  TPagedArrayOfDouble(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfDouble final : public TFixedArrayClass<TMethodesDouble> {
  KZ_CLASSE(TFixedArrayOfDouble, TFixedArrayClass<TMethodesDouble>)
 public:
  TFixedArrayOfDouble() = default;
  TFixedArrayOfDouble(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfDouble(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfDouble: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfDouble();

}  // namespace kz
