#pragma once
// The column of 8-byte floating-point fields ("Double"): numeric order, two values closer than 1e-9 equal; empty
// value 0.0; the text in general format, 15 significant digits, the locale's decimal separator.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfDouble.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampDouble {
  using TTableau = TArrayOfDouble;
  static std::vector<std::string> NomsDeType() { return {"Double"}; }
  static std::string EnTexte(const double& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const double& Valeur);
  static double DepuisParametre(TCustomParametre* Parametre);
};

class TChampDouble : public TChampClass<TTraitsChampDouble> {
  KZ_CLASSE(TChampDouble, TChampClass<TTraitsChampDouble>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
