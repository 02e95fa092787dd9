#pragma once
// The arrays of date-times (days since 1899-12-30, local time): the values and value lists of the
// database's date-time columns.
//
// Order is the exact order of the doubles, without tolerance: two date-times are the same element only
// when their doubles are equal. A NaN, which no date is, sorts after every other value and equals
// another NaN, so that the order stays consistent. Criterion and comparison datum are not used. An
// element is written as the 8 little-endian bytes of its double.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"
#include "platform/rtl/DateTime.h"

namespace kz {

class TArrayOfTDateTime;

struct TMethodesTDateTime {
  using TElement = TDateTime;

  static TDateTime Vide() { return 0.0; }
  static void Copier(const TDateTime& Valeur, TDateTime& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const TDateTime& Valeur1, const TDateTime& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "TDateTime" holding the line "Valeur" with DateTimeToStr of the value
  // (the short date, then the long time unless it is midnight). EConvertError for a value that is no
  // date.
  static std::string Tracer(const TDateTime& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TDateTime& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireDouble(Valeur);
  }
  static TDateTime Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    double Valeur = 0.0;
    Formatter->LireDouble(Valeur);
    return Valeur;
  }
  static TArrayOfTDateTime* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                         bool AvecRamasseMiettes);
};

class TArrayOfTDateTime : public TArrayClass<TMethodesTDateTime> {
  KZ_CLASSE(TArrayOfTDateTime, TArrayClass<TMethodesTDateTime>)
 public:
  TArrayOfTDateTime() = default;
  TArrayOfTDateTime(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfTDateTime final : public TPagedArrayClass<TMethodesTDateTime> {
  KZ_CLASSE(TPagedArrayOfTDateTime, TPagedArrayClass<TMethodesTDateTime>)
 public:
  TPagedArrayOfTDateTime() = default;
  TPagedArrayOfTDateTime(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfTDateTime final : public TFixedArrayClass<TMethodesTDateTime> {
  KZ_CLASSE(TFixedArrayOfTDateTime, TFixedArrayClass<TMethodesTDateTime>)
 public:
  TFixedArrayOfTDateTime() = default;
  TFixedArrayOfTDateTime(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfTDateTime(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfTDateTime: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfTDateTime();

}  // namespace kz
