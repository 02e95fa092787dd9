#pragma once
// The column of "Real" fields: numeric order with the relative tolerance of real arrays; empty value 0.0; the text
// in general format, 15 significant digits, the locale's decimal separator.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfReal.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampReal {
  using TTableau = TArrayOfReal;
  static std::vector<std::string> NomsDeType() { return {"Real"}; }
  static std::string EnTexte(const double& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const double& Valeur);
  static double DepuisParametre(TCustomParametre* Parametre);
};

class TChampReal : public TChampClass<TTraitsChampReal> {
  KZ_CLASSE(TChampReal, TChampClass<TTraitsChampReal>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
