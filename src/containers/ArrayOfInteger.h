#pragma once
// The arrays of signed 32-bit numbers: the sorted set of up-to-date rows of a derived column, the values
// of integer columns. Signed order (-1 before 0); criterion and comparison datum are not used. An
// element is written as its 4 little-endian bytes.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfInteger;

struct TMethodesInteger {
  using TElement = int32_t;

  static int32_t Vide() { return 0; }
  static void Copier(const int32_t& Valeur, int32_t& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const int32_t& Valeur1, const int32_t& Valeur2, uintptr_t Critere, int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
  }
  // Block "Element" labelled "INTEGER" holding the line "Valeur" in decimal.
  static std::string Tracer(const int32_t& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const int32_t& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireInteger(Valeur);
  }
  static int32_t Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    int32_t Valeur = 0;
    Formatter->LireInteger(Valeur);
    return Valeur;
  }
  static TArrayOfInteger* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                       bool AvecRamasseMiettes);
};

class TArrayOfInteger : public TArrayClass<TMethodesInteger> {
  KZ_CLASSE(TArrayOfInteger, TArrayClass<TMethodesInteger>)
 public:
  TArrayOfInteger() = default;
  TArrayOfInteger(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfInteger final : public TPagedArrayClass<TMethodesInteger> {
  KZ_CLASSE(TPagedArrayOfInteger, TPagedArrayClass<TMethodesInteger>)
 public:
  TPagedArrayOfInteger() = default;
  TPagedArrayOfInteger(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfInteger final : public TFixedArrayClass<TMethodesInteger> {
  KZ_CLASSE(TFixedArrayOfInteger, TFixedArrayClass<TMethodesInteger>)
 public:
  TFixedArrayOfInteger() = default;
  TFixedArrayOfInteger(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfInteger(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfInteger: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfInteger();

}  // namespace kz
