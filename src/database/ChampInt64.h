#pragma once
// The column of 64-bit signed fields ("Int64"): signed order, empty value 0, the text in signed decimal.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfInt64.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampInt64 {
  using TTableau = TArrayOfInt64;
  static std::vector<std::string> NomsDeType() { return {"Int64"}; }
  static std::string EnTexte(const int64_t& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const int64_t& Valeur);
  static int64_t DepuisParametre(TCustomParametre* Parametre);
};

class TChampInt64 : public TChampClass<TTraitsChampInt64> {
  KZ_CLASSE(TChampInt64, TChampClass<TTraitsChampInt64>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
