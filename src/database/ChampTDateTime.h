#pragma once
// The column of date-time fields ("TDateTime"): exact numeric order, empty value 0.0; the text is the short date, a
// blank and the long time, the time left out at exactly midnight.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfTDateTime.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampTDateTime {
  using TTableau = TArrayOfTDateTime;
  static std::vector<std::string> NomsDeType() { return {"TDateTime"}; }
  static std::string EnTexte(const TDateTime& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const TDateTime& Valeur);
  static TDateTime DepuisParametre(TCustomParametre* Parametre);
};

class TChampTDateTime : public TChampClass<TTraitsChampTDateTime> {
  KZ_CLASSE(TChampTDateTime, TChampClass<TTraitsChampTDateTime>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
