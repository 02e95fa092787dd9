#pragma once
// The column of fields whose type is a class that is not an article class: plain object references,
// never freed by the column ("TOBJECT"; the text of every row is "objet"). A derived object column owns
// its values: the list of the articles its path reaches, or an array of one value per reached article.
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
  TChampObject() = default;
  // A derived column's value array frees the objects it drops.
  TChampObject(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
               bool LibererValeurs);
  // An object that the column would own is taken back from the garbage collector first (only for an
  // owning value array, which no stored column has).
  void SetValeur(int32_t Indice, TObject* const& Valeur) override;
  // Null for an empty list. When field NumeroChamp of the first article's table is a reference column,
  // the list itself (taken out of the garbage collector); otherwise a new array of that column's type
  // holding field NumeroChamp of each article, in list order.
  TObject* ValeurSelonChemin(TListeArticles* Articles, int32_t NumeroChamp) override;
};

}  // namespace kz
