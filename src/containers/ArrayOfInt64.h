#pragma once
// The arrays of signed 64-bit numbers: the values and value lists of the database's 64-bit columns.
// Signed order; criterion and comparison datum are not used. An element is written as its 8
// little-endian bytes.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfInt64;

struct TMethodesInt64 {
  using TElement = int64_t;

  static int64_t Vide() { return 0; }
  static void Copier(const int64_t& Valeur, int64_t& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const int64_t& Valeur1, const int64_t& Valeur2, uintptr_t Critere, int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
  }
  // Block "Element" labelled "INT64" holding the line "Valeur" in decimal.
  static std::string Tracer(const int64_t& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const int64_t& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireInt64(Valeur);
  }
  static int64_t Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    int64_t Valeur = 0;
    Formatter->LireInt64(Valeur);
    return Valeur;
  }
  static TArrayOfInt64* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                     bool AvecRamasseMiettes);
};

class TArrayOfInt64 : public TArrayClass<TMethodesInt64> {
  KZ_CLASSE(TArrayOfInt64, TArrayClass<TMethodesInt64>)
 public:
  TArrayOfInt64() = default;
  TArrayOfInt64(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfInt64 final : public TPagedArrayClass<TMethodesInt64> {
  KZ_CLASSE(TPagedArrayOfInt64, TPagedArrayClass<TMethodesInt64>)
 public:
  TPagedArrayOfInt64() = default;
  TPagedArrayOfInt64(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfInt64 final : public TFixedArrayClass<TMethodesInt64> {
  KZ_CLASSE(TFixedArrayOfInt64, TFixedArrayClass<TMethodesInt64>)
 public:
  TFixedArrayOfInt64() = default;
  TFixedArrayOfInt64(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfInt64(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfInt64: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfInt64();

}  // namespace kz
