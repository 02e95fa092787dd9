#pragma once
// The arrays of UTF-16 texts (WideString): the values and value lists of the database's wide-text
// columns.
//
// Order and equality are the locale collation with case ignored (ComparerTextesLocale with
// COLLATION_IGNORER_CASSE), as for the 8-bit texts. Criterion and comparison datum are not used. Each
// slot owns its text. An element is written as a wide string (Int32 count of UTF-16 units, then the
// units, little-endian).
#include <cstdint>
#include <string>

#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArrayOfWideString;

struct TMethodesWideString {
  using TElement = std::u16string;

  static std::u16string Vide() { return std::u16string(); }
  static void Copier(const std::u16string& Valeur, std::u16string& Copie, TObject* Contexte) {
    (void)Contexte;
    Copie = Valeur;
  }
  // -1, 0 or 1; texts are taken whole, a NUL does not end them.
  static int8_t Comparer(const std::u16string& Valeur1, const std::u16string& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  // Block "Element" labelled "WideString" holding the line "Valeur" with the text in Windows-1252, "?"
  // standing for each character that has no byte there.
  static std::string Tracer(const std::u16string& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const std::u16string& Valeur, IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    Formatter->EcrireChaineUnicode(Valeur);
  }
  static std::u16string Lire(IFormatter* Formatter, TClassRef Format) {
    (void)Format;
    std::u16string Valeur;
    Formatter->LireChaineUnicode(Valeur);
    return Valeur;
  }
  static TArrayOfWideString* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                          bool AvecRamasseMiettes);
};

class TArrayOfWideString : public TArrayClass<TMethodesWideString> {
  KZ_CLASSE(TArrayOfWideString, TArrayClass<TMethodesWideString>)
 public:
  TArrayOfWideString() = default;
  TArrayOfWideString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TPagedArrayOfWideString final : public TPagedArrayClass<TMethodesWideString> {
  KZ_CLASSE(TPagedArrayOfWideString, TPagedArrayClass<TMethodesWideString>)
 public:
  TPagedArrayOfWideString() = default;
  TPagedArrayOfWideString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TPagedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TFixedArrayOfWideString final : public TFixedArrayClass<TMethodesWideString> {
  KZ_CLASSE(TFixedArrayOfWideString, TFixedArrayClass<TMethodesWideString>)
 public:
  TFixedArrayOfWideString() = default;
  TFixedArrayOfWideString(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
  // CreateFixe.
  TFixedArrayOfWideString(int32_t Taille, bool LibererElements, bool AvecRamasseMiettes)
      : TFixedArrayClass(Taille, LibererElements, AvecRamasseMiettes) {}
};

// Module ArrayOfWideString: registers the three classes by name, so that the object stream can re-create them.
void InitialiserArrayOfWideString();

}  // namespace kz
