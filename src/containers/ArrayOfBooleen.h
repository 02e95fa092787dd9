#pragma once
// The arrays of Boolean values: the values and value lists of the database's Boolean columns.
//
// An element is the one byte a Boolean is (0 False, 1 True), held as a byte so that a stream's other
// byte values survive: such a byte is kept as read, is written back unchanged, counts as True in the
// trace and sorts after True. Order is that of the unsigned bytes (False before True); criterion and
// comparison datum are not used.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfBooleen;

struct TMethodesBooleen {
  // A Boolean as its byte; true and false convert to 1 and 0.
  using TElement = uint8_t;

  static uint8_t Vide() { return 0; }
  static void Copier(const uint8_t& Valeur, uint8_t& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(const uint8_t& Valeur1, const uint8_t& Valeur2, uintptr_t Critere, int32_t Donnee) {
    (void)Critere;
    (void)Donnee;
    return Valeur1 < Valeur2 ? -1 : Valeur1 > Valeur2 ? 1 : 0;
  }
  // Block "Element" labelled "Booleen" holding the line "Valeur" with "True" or "False".
  static std::string Tracer(const uint8_t& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The byte as held, 1 byte.
  static void Ecrire(const uint8_t& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireByte(Valeur);
  }
  static uint8_t Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    uint8_t Valeur = 0;
    Formatter->LireByte(Valeur);
    return Valeur;
  }
  static TArrayOfBooleen* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                       bool AvecRamasseMiettes);
};

class TArrayOfBooleen : public TArrayClass<TMethodesBooleen> {
  KZ_CLASSE(TArrayOfBooleen, TArrayClass<TMethodesBooleen>)
 public:
  TArrayOfBooleen() = default;
  TArrayOfBooleen(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfBooleen final : public TPagedArrayClass<TMethodesBooleen> {
  KZ_CLASSE(TPagedArrayOfBooleen, TPagedArrayClass<TMethodesBooleen>)
 public:
  TPagedArrayOfBooleen() = default;
  TPagedArrayOfBooleen(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfBooleen final : public TFixedArrayClass<TMethodesBooleen> {
  KZ_CLASSE(TFixedArrayOfBooleen, TFixedArrayClass<TMethodesBooleen>)
 public:
  TFixedArrayOfBooleen() = default;
  TFixedArrayOfBooleen(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfBooleen(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfBooleen: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfBooleen();

}  // namespace kz
