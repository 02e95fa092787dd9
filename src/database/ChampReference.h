#pragma once
// The column of a reference field: each row holds an article reference (row, table), the null
// reference for an empty row. The column may keep a reverse index of its rows by referenced article.
// It registers no type name: tables make it directly for a field whose class is an article class,
// and the transient tables for their origin column "ArticleOrigine".
#include <cstdint>
#include <string>
#include <vector>

#include "database/ReferenceArticle.h"
#include "database/TemplateChamp.h"

namespace kz {

class TIndexReferences;

struct TTraitsChampReference {
  using TTableau = TArrayOfReferenceArticle;
  static void VersParametre(TCustomParametre* Parametre, const TypeReferenceArticle& Valeur);
  static TypeReferenceArticle DepuisParametre(TCustomParametre* Parametre);
  static std::vector<std::string> NomsDeType() { return {}; }
  static std::string EnTexte(const TypeReferenceArticle& Valeur) { return TMethodesReferenceArticle::EnTexte(Valeur); }
};

class TChampReference : public TChampClass<TTraitsChampReference> {
  KZ_CLASSE(TChampReference, TChampClass<TTraitsChampReference>)
 public:
  TChampReference() = default;
  // Registers with the referential under the target class; with ReferenceIndexee, makes its reverse
  // index.
  TChampReference(const std::string& Nom, TCustomTable* Table, TClassRef ClasseCible, int32_t ElementsParPage,
                  bool ReferenceNulle, TypeRegleSuppressionReference Regle, bool ReferenceIndexee);
  ~TChampReference() override;
  void BeforeDestruction() override;

  TClassRef ClasseCible() const { return FClasseCible; }
  bool ReferenceNulle() const { return FReferenceNulle; }
  TypeRegleSuppressionReference RegleSuppressionReference() const { return FRegleSuppressionReference; }
  TIndexReferences* Index() const { return FIndex; }

  bool EstReference() const override { return true; }
  // The target class's name.
  std::string NomDeType() const override;
  // The definition, the values, the options, the reverse index copied; registered in the referential.
  void CopierDefinition(TCustomChamp* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                        TCustomTable* TableDestination) override;
  // Every change of a stored reference keeps the reverse index (the typed write of articles too, and
  // the rows of transient tables, which no write protocol surrounds): the row leaves the index before
  // and comes back after.
  void SetValeur(int32_t Indice, const TypeReferenceArticle& Valeur) override;
  void CopierValeur(TCustomChamp* Source, int32_t IndiceSource, int32_t Indice) override;
  void ReinitialiserValeur(int32_t Indice) override;
  bool SupprimerLigne(int32_t Indice) override;
  // The row leaves the reverse index.
  void AvantModification(int32_t Indice, bool Suppression) override;
  // The row goes into the reverse index; False when the null reference is refused (it then stays out).
  bool ApresModification(int32_t Indice) override;
  TypeReferenceArticle GetReference(int32_t Indice) override { return GetValeur(Indice); }
  // (IndiceArticle, Table) into the row, or the null reference; with the hooks around it.
  void Affecter(uint32_t IndiceArticle, TCustomTable* Table, int32_t Indice);
  // The article's reference (LireReference), or the null reference for a null or invalid article.
  void AffecterArticle(TArticle* Article, int32_t Indice);
  // The null reference is allowed, or the reference has a table.
  bool AccepteReference(const TypeReferenceArticle& Reference);
  // Every row holding Reference gets the null reference; True when one changed.
  bool EffacerReferences(const TypeReferenceArticle& Reference);
  // A new list (garbage-collected) of (row, this table) for every row holding Reference that Filtre
  // accepts (null: every row): in index order with an index, in row order otherwise. The filter is
  // given each row's reference, then asked with this column; it may change the row.
  TListeArticles* ArticlesReferencant(const TypeReferenceArticle& Reference, TCustomFiltreArticle* Filtre = nullptr);

 private:
  TIndexReferences* FIndex = nullptr;
  TClassRef FClasseCible = nullptr;
  bool FReferenceNulle = true;
  TypeRegleSuppressionReference FRegleSuppressionReference = RSR_ValeurParDefaut;
};

}  // namespace kz
