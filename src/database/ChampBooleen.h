#pragma once
// The column of Boolean fields ("BOOLEAN"): False before True, empty value False, the text "True" or "False".
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfBooleen.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampBooleen {
  using TTableau = TArrayOfBooleen;
  static std::vector<std::string> NomsDeType() { return {"BOOLEAN"}; }
  static std::string EnTexte(const uint8_t& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const uint8_t& Valeur);
  static uint8_t DepuisParametre(TCustomParametre* Parametre);
};

class TChampBooleen : public TChampClass<TTraitsChampBooleen> {
  KZ_CLASSE(TChampBooleen, TChampClass<TTraitsChampBooleen>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
