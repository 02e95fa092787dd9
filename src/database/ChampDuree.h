#pragma once
// The column of stored-duration fields ("TypeDureeStockee"): the duration order with its tolerance; empty value
// zero days without attached interface; the text is the debugging text of a duration.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/ArrayOfDuree.h"
#include "database/TemplateChamp.h"

namespace kz {

struct TTraitsChampDuree {
  using TTableau = TArrayOfDuree;
  static std::vector<std::string> NomsDeType() { return {"TypeDureeStockee"}; }
  static std::string EnTexte(const TypeDureeStockee& Valeur);
  static void VersParametre(TCustomParametre* Parametre, const TypeDureeStockee& Valeur);
  static TypeDureeStockee DepuisParametre(TCustomParametre* Parametre);
};

class TChampDuree : public TChampClass<TTraitsChampDuree> {
  KZ_CLASSE(TChampDuree, TChampClass<TTraitsChampDuree>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
