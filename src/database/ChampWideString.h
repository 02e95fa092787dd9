#pragma once
// The column of UTF-16 text fields ("WideString"): the user's locale order, case ignored; empty value the empty
// text; the text converted to the system's 8-bit code page.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfWideString.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampWideString {
  using TTableau = TArrayOfWideString;
  static std::vector<std::string> NomsDeType() { return {"WideString"}; }
  static std::string EnTexte(const std::u16string& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const std::u16string& Valeur);
  static std::u16string DepuisParametre(TCustomParametre* Parametre);
};

class TChampWideString : public TChampClass<TTraitsChampWideString> {
  KZ_CLASSE(TChampWideString, TChampClass<TTraitsChampWideString>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
