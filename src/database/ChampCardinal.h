#pragma once
// The column of 32-bit unsigned fields ("CARDINAL", "LONGCARD", "UINT32"): unsigned order, empty value
// 0, the text in unsigned decimal.
#include <cstdint>
#include <string>
#include <vector>

#include "database/TemplateChamp.h"
#include "framework/ArrayOfCardinal.h"

namespace kz {

struct TTraitsChampCardinal {
  using TTableau = TArrayOfCardinal;
  static std::vector<std::string> NomsDeType() { return {"CARDINAL", "LONGCARD", "UINT32"}; }
  static std::string EnTexte(const uint32_t& Valeur) { return std::to_string(Valeur); }
  static void VersParametre(TCustomParametre* Parametre, const uint32_t& Valeur);
  static uint32_t DepuisParametre(TCustomParametre* Parametre);
};

class TChampCardinal : public TChampClass<TTraitsChampCardinal> {
  KZ_CLASSE(TChampCardinal, TChampClass<TTraitsChampCardinal>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
