#pragma once
// The arrays of reals (Delphi's Real, a double): the values and value lists of the database's Real
// columns.
//
// Order is tolerant: two values are the same element when they differ by at most 1e-12 of the smaller
// magnitude, and never less than 1e-12. Tolerant orders are not strict weak orders; the array sorts and
// searches with its own algorithms.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

// Real order of a and b, in extended precision: 0 when |a - b| <= max(min(|a|, |b|) x 1e-12, 1e-12),
// else -1 when a < b, else 1. Equal values (infinities included) are 0; a NaN sorts after every number and
// equals another NaN.
int8_t ComparerReelsRelatif(long double A, long double B);

class TArrayOfReal;

struct TMethodesReal {
  using TElement = double;

  static double Vide() { return 0.0; }
  static void Copier(const double& Valeur, double& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // ComparerReelsRelatif.
  static int8_t Comparer(const double& Valeur1, const double& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "Real" holding the line "Valeur" with FloatToStr of the value (15 significant
  // digits, the decimal separator of the settings).
  static std::string Tracer(const double& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The 8 little-endian bytes of the double.
  static void Ecrire(const double& Valeur, IFormatter* Formatter, TClassRef Format);
  static double Lire(IFormatter* Formatter, TClassRef Format);
  static TArrayOfReal* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                    bool AvecRamasseMiettes);
};

class TArrayOfReal : public TArrayClass<TMethodesReal> {
  KZ_CLASSE(TArrayOfReal, TArrayClass<TMethodesReal>)
 public:
  TArrayOfReal() = default;
  TArrayOfReal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfReal final : public TPagedArrayClass<TMethodesReal> {
  KZ_CLASSE(TPagedArrayOfReal, TPagedArrayClass<TMethodesReal>)
 public:
  TPagedArrayOfReal() = default;
  TPagedArrayOfReal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfReal final : public TFixedArrayClass<TMethodesReal> {
  KZ_CLASSE(TFixedArrayOfReal, TFixedArrayClass<TMethodesReal>)
 public:
  TFixedArrayOfReal() = default;
  TFixedArrayOfReal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfReal(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfReal: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfReal();

}  // namespace kz
