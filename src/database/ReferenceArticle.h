#pragma once
// Article references: the value a reference column stores and a transient row's link to its origin,
// the array of them, and the list of articles that look-ups hand out.
//
// A reference is (row, table). The null reference is (MaxInt, no table); EstReferenceNulle also
// counts a reference with a row of MaxInt or without a table as null, so the all-zero reference that
// an invalid article gives is null too, although it is not equal to the constant.
#include <cstdint>
#include <string>

#include "database/TypesDatabase.h"
#include "framework/ArrayOfInterface.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {

class TCustomTable;
class TArticle;
class TCustomTraiterArticle;
class TCustomFiltreArticle;

struct TypeReferenceArticle {
  // No use in the system; copied with the record, never compared or written.
  TInterfaceCompte Reserve;
  // 0-based row; MaxInt: no article.
  uint32_t IndiceArticle = MaxInt;
  // Null: no article.
  TCustomTable* Table = nullptr;

  TypeReferenceArticle() = default;
  TypeReferenceArticle(uint32_t Indice, TCustomTable* T) : IndiceArticle(Indice), Table(T) {}
};

// (MaxInt, null): the empty value of reference columns and arrays.
inline TypeReferenceArticle ReferenceArticleNulle() { return TypeReferenceArticle(); }
// True when the row is MaxInt or there is no table.
inline bool EstReferenceNulle(const TypeReferenceArticle& Reference) {
  return Reference.IndiceArticle == static_cast<uint32_t>(MaxInt) || Reference.Table == nullptr;
}
// Same table and same row.
inline bool ReferencesEgales(const TypeReferenceArticle& A, const TypeReferenceArticle& B) {
  return A.Table == B.Table && A.IndiceArticle == B.IndiceArticle;
}

class TArrayOfReferenceArticle;

// The criterion that compares references by field N of the articles they name (an index key's or an
// array's criterion); criterion 0 compares the references themselves.
constexpr uintptr_t CritereChampReference(int32_t NumeroChamp) { return static_cast<uintptr_t>(NumeroChamp) + 1; }

struct TMethodesReferenceArticle {
  using TElement = TypeReferenceArticle;

  static TypeReferenceArticle Vide() { return ReferenceArticleNulle(); }
  // The row is copied; the table becomes, when the context is a column copy into another base, that
  // base's table of the same article class (null when it has none or several). Reserve is not copied.
  static void Copier(const TypeReferenceArticle& Valeur, TypeReferenceArticle& Copie, TObject* Contexte);
  // Without criterion: by table (as an unsigned address), then by row. With CritereChampReference(N):
  // field N of the first referenced article against field N of the second, through column N's
  // comparison (negative when the first is lower); a null reference, or one into a freed table, sorts
  // before any other, and a table without field N before one that has it. The datum is not used.
  static int8_t Comparer(const TypeReferenceArticle& Valeur1, const TypeReferenceArticle& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  // Nothing for a null reference; with Detail the referenced row's trace; otherwise a block "classe"
  // "TMethodesReferenceArticle" with the lines "IndiceArticle" and "Table".
  static std::string Tracer(const TypeReferenceArticle& Valeur, bool Detail, TCustomTraceur* Traceur);
  // The referenced row as its table renders it (values joined by " | ").
  static std::string EnTexte(const TypeReferenceArticle& Valeur);
  // A reference array travels without its references.
  static void Ecrire(const TypeReferenceArticle&, IFormatter*, TClassRef) {}
  static TypeReferenceArticle Lire(IFormatter*, TClassRef) { return ReferenceArticleNulle(); }
  static TArrayOfReferenceArticle* CreerTableau(int32_t ElementsParPage, bool Dynamique, bool LibererElements,
                                                bool AvecRamasseMiettes);
};

class TArrayOfReferenceArticle : public TArrayClass<TMethodesReferenceArticle> {
  KZ_CLASSE(TArrayOfReferenceArticle, TArrayClass<TMethodesReferenceArticle>)
 public:
  TArrayOfReferenceArticle() = default;
  TArrayOfReferenceArticle(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

// A list of article references, unsorted, duplicates allowed unless the caller switches them off.
// Look-ups hand out lists registered with the garbage collector: the caller frees a list it keeps
// past the current turn, or takes it back from the collector.
class TListeArticles : public TArrayOfReferenceArticle {
  KZ_CLASSE(TListeArticles, TArrayOfReferenceArticle)
 public:
  TListeArticles() = default;
  TListeArticles(bool AvecRamasseMiettes, int32_t ElementsParPage, bool Dynamique)
      : TArrayOfReferenceArticle(ElementsParPage, Dynamique, false, AvecRamasseMiettes) {}
  // A copy of Source from rank 0 (pages of 32, dynamic).
  static TListeArticles* CreateCopie(TListeArticles* Source, bool AvecRamasseMiettes);
  ~TListeArticles() override;

  void BeforeDestruction() override;

  // Ranks Debut, Debut + 1 ... of Source into ranks 0, 1 ...; empty when Debut is not below its count.
  void Copier(TListeArticles* Source, int32_t Debut);
  void AjouterReference(uint32_t Indice, TCustomTable* Table) { Ajouter(TypeReferenceArticle(Indice, Table)); }
  // Adds the article's reference when the article is valid.
  void AjouterArticle(TArticle* Article);
  // Removes the first equal reference.
  void RetirerReference(uint32_t Indice, TCustomTable* Table) { Retirer(TypeReferenceArticle(Indice, Table)); }
  // Hands the articles to the visitor from rank Debut on, setting its PositionListe and reference
  // before each step. An entry whose table is not a live TTable, or whose row holds no article (before
  // or after its step: the visitor may delete it), leaves the list. Stops at the first step that
  // answers True, which is the answer; False at the end of the list.
  bool Traiter(TCustomTraiterArticle* Visiteur, int32_t Debut);

  TypeEtatInstance Etat() const { return FEtat; }

 private:
  TypeEtatInstance FEtat = EI_Valide;
};

}  // namespace kz
