#pragma once
// The column of 32-bit signed fields ("INTEGER", "Int32", "TypeNumeroArticle"; not "LongInt"): signed order,
// empty value 0, the text in signed decimal.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfInteger.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampInteger {
  using TTableau = TArrayOfInteger;
  static std::vector<std::string> NomsDeType() { return {"INTEGER", "Int32", "TypeNumeroArticle"}; }
  static std::string EnTexte(const int32_t& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const int32_t& Valeur);
  static int32_t DepuisParametre(TCustomParametre* Parametre);
};

class TChampInteger : public TChampClass<TTraitsChampInteger> {
  KZ_CLASSE(TChampInteger, TChampClass<TTraitsChampInteger>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
