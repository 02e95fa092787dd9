#pragma once
// The column of fields whose type is a class that is not an article class: plain object references,
// never freed by the column ("TOBJECT"; the text of every row is "objet").
#include <cstdint>
#include <string>
#include <vector>

#include "database/TemplateChamp.h"
#include "framework/ArrayOfObject.h"

namespace kz {

struct TTraitsChampObject {
  using TTableau = TArrayOfTObject;
  static std::vector<std::string> NomsDeType() { return {"TOBJECT"}; }
  static std::string EnTexte(TObject* const&) { return "objet"; }
  static void VersParametre(TCustomParametre* Parametre, TObject* const& Valeur);
  static TObject* DepuisParametre(TCustomParametre* Parametre);
};

class TChampObject : public TChampClass<TTraitsChampObject> {
  KZ_CLASSE(TChampObject, TChampClass<TTraitsChampObject>)
 public:
  using TChampClass::TChampClass;
  // An object that the column would own is taken back from the garbage collector first (only for an
  // owning value array, which no stored column has).
  void SetValeur(int32_t Indice, TObject* const& Valeur) override;
};

}  // namespace kz
