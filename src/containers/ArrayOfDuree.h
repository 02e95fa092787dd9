#pragma once
// The arrays of stored durations (TypeDureeStockee): the values and value lists of the database's
// duration column.
//
// Slots hold whole records; the record's interface reference is counted (taken by the slot that
// receives it, released by the slot that is emptied or overwritten). The empty value is the zero
// duration with no reference. Order and equality are ComparerDureesStockees: durations within 1e-12 of
// the smaller magnitude (never less than 1e-12 days) are the same element, and a NaN equals every
// duration. Criterion and comparison datum are not used. An element is written as the 8 little-endian
// bytes of its duration in days; the reference does not travel and a duration read has none.
#include <cstdint>
#include <string>

#include "framework/DureeStockee.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfDuree;

struct TMethodesTypeDureeStockee {
  using TElement = TypeDureeStockee;

  static TypeDureeStockee Vide() { return TypeDureeStockee(); }
  // A record copy: the reference is counted once more.
  static void Copier(const TypeDureeStockee& Valeur, TypeDureeStockee& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const TypeDureeStockee& Valeur1, const TypeDureeStockee& Valeur2, uintptr_t Critere,
                         int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return ComparerDureesStockees(Valeur1, Valeur2);
  }
  // Block "Element" labelled "TypeDureeStockee" holding the line "Valeur" with ElementEnChaine.
  static std::string Tracer(const TypeDureeStockee& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The debugging text of the duration ("1.5 soit 1 jour 12 heures"), also the text of a duration
  // column's value.
  static std::string ElementEnChaine(const TypeDureeStockee& Valeur);
  static void Ecrire(const TypeDureeStockee& Valeur, IFormatter* Formatter, TClassRef Format);
  static TypeDureeStockee Lire(IFormatter* Formatter, TClassRef Format);
  static TArrayOfDuree* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                     bool AvecRamasseMiettes);
};

class TArrayOfDuree : public TArrayClass<TMethodesTypeDureeStockee> {
  KZ_CLASSE(TArrayOfDuree, TArrayClass<TMethodesTypeDureeStockee>)
 public:
  TArrayOfDuree() = default;
  TArrayOfDuree(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfDuree final : public TPagedArrayClass<TMethodesTypeDureeStockee> {
  KZ_CLASSE(TPagedArrayOfDuree, TPagedArrayClass<TMethodesTypeDureeStockee>)
 public:
  TPagedArrayOfDuree() = default;
  TPagedArrayOfDuree(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfDuree final : public TFixedArrayClass<TMethodesTypeDureeStockee> {
  KZ_CLASSE(TFixedArrayOfDuree, TFixedArrayClass<TMethodesTypeDureeStockee>)
 public:
  TFixedArrayOfDuree() = default;
  TFixedArrayOfDuree(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfDuree(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfDuree: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfDuree();

}  // namespace kz
