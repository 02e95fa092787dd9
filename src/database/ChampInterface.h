#pragma once
// The column of interface-typed fields: one counted reference per filled row, released when the row
// is emptied or the column freed ("IInterface"; the text of every row is "IInterface").
#include <cstdint>
#include <string>
#include <vector>

#include "database/TemplateChamp.h"
#include "framework/ArrayOfInterface.h"

namespace kz {

struct TTraitsChampInterface {
  using TTableau = TArrayOfIInterface;
  static std::vector<std::string> NomsDeType() { return {"IInterface"}; }
  static std::string EnTexte(const TInterfaceCompte&) { return "IInterface"; }
  static void VersParametre(TCustomParametre* Parametre, const TInterfaceCompte& Valeur);
  static TInterfaceCompte DepuisParametre(TCustomParametre* Parametre);
};

class TChampInterface : public TChampClass<TTraitsChampInterface> {
  KZ_CLASSE(TChampInterface, TChampClass<TTraitsChampInterface>)
 public:
  using TChampClass::TChampClass;
};

}  // namespace kz
