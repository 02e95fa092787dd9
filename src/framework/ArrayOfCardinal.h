#pragma once
// The arrays of unsigned 32-bit numbers: a table's free rows, the values of cardinal columns, the
// numbers carried by network orders. Numbers sort in unsigned order (4294967295 after 0); criterion
// and comparison datum are not used. An element is written as its 4 little-endian bytes.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfCardinal;

// The element class of the cardinal arrays, also used by other modules to trace a number as an array
// element does.
struct TMethodesCardinal {
  using TElement = uint32_t;

  static uint32_t Vide() { return 0; }
  static void Copier(const uint32_t& Valeur, uint32_t& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const uint32_t& Valeur1, const uint32_t& Valeur2, uintptr_t Critere, int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
  }
  // Block "Element" labelled "CARDINAL" holding the line "Valeur" in unsigned decimal. A null Traceur
  // stands for the default writer.
  static std::string Tracer(const uint32_t& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const uint32_t& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireCardinal(Valeur);
  }
  static uint32_t Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    uint32_t Valeur = 0;
    Formatter->LireCardinal(Valeur);
    return Valeur;
  }
  static TArrayOfCardinal* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                        bool AvecRamasseMiettes);
};

class TArrayOfCardinal : public TArrayClass<TMethodesCardinal> {
  KZ_CLASSE(TArrayOfCardinal, TArrayClass<TMethodesCardinal>)
 public:
  TArrayOfCardinal() = default;
  TArrayOfCardinal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfCardinal final : public TPagedArrayClass<TMethodesCardinal> {
  KZ_CLASSE(TPagedArrayOfCardinal, TPagedArrayClass<TMethodesCardinal>)
 public:
  TPagedArrayOfCardinal() = default;
  TPagedArrayOfCardinal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfCardinal final : public TFixedArrayClass<TMethodesCardinal> {
  KZ_CLASSE(TFixedArrayOfCardinal, TFixedArrayClass<TMethodesCardinal>)
 public:
  TFixedArrayOfCardinal() = default;
  TFixedArrayOfCardinal(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfCardinal(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfCardinal: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfCardinal();

}  // namespace kz
