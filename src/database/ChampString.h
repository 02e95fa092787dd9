#pragma once
// The column of 8-bit text fields ("STRING"): the user's locale order, case ignored; empty value the empty text;
// the text itself.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfString.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampString {
  using TTableau = TArrayOfString;
  static std::vector<std::string> NomsDeType() { return {"STRING"}; }
  static std::string EnTexte(const std::string& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const std::string& Valeur);
  static std::string DepuisParametre(TCustomParametre* Parametre);
};

class TChampString : public TChampClass<TTraitsChampString> {
  KZ_CLASSE(TChampString, TChampClass<TTraitsChampString>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
