#pragma once
// The column of 4-byte floating-point fields ("Single"): numeric order, closer than 1e-9 equal; empty value 0.0;
// the text of the value widened, so the digits of the stored value show (0.1 gives 0,100000001490116).
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfSingle.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampSingle {
  using TTableau = TArrayOfSingle;
  static std::vector<std::string> NomsDeType() { return {"Single"}; }
  static std::string EnTexte(const float& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const float& Valeur);
  static float DepuisParametre(TCustomParametre* Parametre);
};

class TChampSingle : public TChampClass<TTraitsChampSingle> {
  KZ_CLASSE(TChampSingle, TChampClass<TTraitsChampSingle>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
