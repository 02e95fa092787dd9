#pragma once
// The arrays of 8-bit texts (Windows-1252 bytes): the values and value lists of the database's text
// columns, and the network bases' names of interlocutor types.
//
// Order and equality are the locale collation with case ignored (ComparerTextesLocale with
// COLLATION_IGNORER_CASSE): "ALPHA" and "alpha" are the same element, while accents and every other
// difference that the collation sees still count. Criterion and comparison datum are not used. Each slot
// owns its text; what goes in and comes out are copies. An element is written as a string (Int32
// length, then the bytes).
//
// The iterator walks the elements by rank: GetEnumerator, then MoveNext and GetCurrent until MoveNext
// answers False.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfString;

struct TMethodesString {
  using TElement = std::string;

  static std::string Vide() { return std::string(); }
  static void Copier(const std::string& Valeur, std::string& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // -1, 0 or 1; texts are taken whole, a NUL does not end them.
  static int8_t Comparer(const std::string& Valeur1, const std::string& Valeur2, uintptr_t Critere, int32_t Donnee);
  // Block "Element" labelled "STRING" holding the line "Valeur" with the text.
  static std::string Tracer(const std::string& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const std::string& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireChaine(Valeur);
  }
  static std::string Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    std::string Valeur;
    Formatter->LireChaine(Valeur);
    return Valeur;
  }
  static TArrayOfString* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                      bool AvecRamasseMiettes);
};

// The system's _ARRAY_ITERATOR_: a walk by rank over a text array, which it neither owns nor keeps
// alive; it must not outlive the array. It takes no snapshot: each step reads the array as it then
// stands, so elements added or removed during a walk change what the later steps see.
class TArrayIterator {
 public:
  // Before the first step: position -1.
  explicit TArrayIterator(IArrayInterface<std::string>* Tableau) : FTableau(Tableau) {}
  TArrayIterator(const TArrayIterator&) = delete;
  TArrayIterator& operator=(const TArrayIterator&) = delete;

  // One rank further; True while the rank is below the array's NombreElements, read at every call.
  bool MoveNext() { return ++FPosition < FTableau->GetNombreElements(); }
  // The element at the current rank; the empty text before the first step.
  std::string GetCurrent() const { return FPosition <= -1 ? std::string() : FTableau->GetElement(FPosition); }
  int32_t Position() const { return FPosition; }

 private:
  int32_t FPosition = -1;
  IArrayInterface<std::string>* FTableau;
};

// GetEnumerator of every text array shape (the system gives it to the String instance's
// _CUSTOM_ARRAY_CLASS_): a new iterator over Tableau, which the caller frees after the walk.
std::unique_ptr<TArrayIterator> GetEnumerator(TCustomArrayClass<TMethodesString>* Tableau);

class TArrayOfString : public TArrayClass<TMethodesString> {
  KZ_CLASSE(TArrayOfString, TArrayClass<TMethodesString>)
 public:
  TArrayOfString() = default;
  TArrayOfString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfString final : public TPagedArrayClass<TMethodesString> {
  KZ_CLASSE(TPagedArrayOfString, TPagedArrayClass<TMethodesString>)
 public:
  TPagedArrayOfString() = default;
  TPagedArrayOfString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfString final : public TFixedArrayClass<TMethodesString> {
  KZ_CLASSE(TFixedArrayOfString, TFixedArrayClass<TMethodesString>)
 public:
  TFixedArrayOfString() = default;
  TFixedArrayOfString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfString(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfString: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfString();

}  // namespace kz
