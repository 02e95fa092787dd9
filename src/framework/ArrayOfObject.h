#pragma once
// The arrays of object references: the published-property lists, the referential's lists, the values
// of object columns, the network layer's object declarations.
//
// Order and equality are TCustomComparable::ComparerInstances with the array's CritereComparaison: two
// objects that both answer IComparable by the first one's Comparer, any other pair by address (as full
// unsigned addresses). An element is written as an object (EcrireObjet) and read back with LireObjet.
//
// Only TArrayOfTObject frees its elements, and only when created with LibererElements; the paged and
// fixed classes, and the contiguous shape class TArrayClass<TMethodesTObject> itself, never do.
// An array read from a stream does not own the objects it read: its reader frees them.
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfTObject;

struct TMethodesTObject {
  using TElement = TObject*;

  static TObject* Vide() { return nullptr; }
  // The same reference; the context is not used.
  static void Copier(TObject* const& Valeur, TObject*& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  static int8_t Comparer(TObject* const& Valeur1, TObject* const& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "TObject" holding the object's own trace when it answers ITracable.
  static std::string Tracer(TObject* const& Valeur, bool Detail, TCustomTraceur* Traceur);
  // An element that cannot be serialised is written as null, so that the stream stays readable.
  static void Ecrire(TObject* const& Valeur, IFormatter* Formatter, TClassRef Format);
  static TObject* Lire(IFormatter* Formatter, TClassRef Format);
  // An object read belongs to the array that read it: out of the collector, freed with the array.
  static void PrendreLu(TObject*& Element);
  static void LibererLu(TObject*& Element);
  static TArrayOfTObject* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                       bool AvecRamasseMiettes);
};

class TArrayOfTObject : public TArrayClass<TMethodesTObject> {
  KZ_CLASSE(TArrayOfTObject, TArrayClass<TMethodesTObject>)
 public:
  TArrayOfTObject() = default;
  TArrayOfTObject(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}

  // Frees the object and clears the reference.
  void LibererElement(TObject*& Element) override { FreeAndNil(Element); }
};

class TPagedArrayOfTObject final : public TPagedArrayClass<TMethodesTObject> {
  KZ_CLASSE(TPagedArrayOfTObject, TPagedArrayClass<TMethodesTObject>)
 public:
  TPagedArrayOfTObject() = default;
  TPagedArrayOfTObject(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfTObject final : public TFixedArrayClass<TMethodesTObject> {
  KZ_CLASSE(TFixedArrayOfTObject, TFixedArrayClass<TMethodesTObject>)
 public:
  TFixedArrayOfTObject() = default;
  TFixedArrayOfTObject(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfTObject(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfObject: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfObject();

}  // namespace kz
