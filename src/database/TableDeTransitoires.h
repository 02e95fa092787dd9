#pragma once
// Transient tables: the rows of the transient articles of one article class, outside the persistent
// tables. One table per article class for the whole program, made on first use and kept by
// TGestionnaireTablesTransitoires. Besides the columns of the class, each row has an origin: the
// reference column "ArticleOrigine", which links the row to an article of a persistent table. Writing a
// transient article back, and deleting it, act on that origin.
//
// A transient table that holds no article at an idle pass hands itself to the garbage collector and
// is made again on the next request; a request in between takes it back from the collector.
#include <cstdint>
#include <string>

#include "database/CustomTable.h"
#include "framework/Collectable.h"
#include "framework/ObjetInterfacable.h"
#include "framework/TemplateArrayFormes.h"

namespace kz {

class TArticle;
class TChampReference;
class TFabriqueTransitoires;

class TTableDeTransitoires : public TCustomTable, public ICollectable {
  KZ_CLASSE(TTableDeTransitoires, TCustomTable)
  KZ_INTERFACES(ICollectable)
 public:
  // Base is ignored.
  TTableDeTransitoires(TClassRef ClasseArticle, TBase* Base, int32_t ElementsParPage);
  ~TTableDeTransitoires() override;
  // The columns, the factory, the origin column; then the collectables service.
  void AfterConstruction() override;
  // Leaves the manager and the collectables service, frees the factory (with every transient
  // article) and the origin column.
  void BeforeDestruction() override;

  TChampReference* ArticleOrigine() const { return FArticleOrigine; }
  TFabriqueTransitoires* FabriqueTransitoires() const;

  // --- Overrides

  // A transient table is not copied.
  void CopierTable(TCustomTable*, TBase*, TBase*) override {}
  // The origin of row Indice; -9 and (MaxInt, null) without origin column.
  TypeReferenceArticle ReferenceArticle(int32_t Indice) override;
  // Also gives the new row the null origin.
  bool AllouerLigne(int32_t& Indice) override;
  // Also erases the row's origin.
  bool SupprimerLigne(int32_t Numero) override;
  // Copy, then the row's origin becomes Article's (its origin when transient, itself otherwise).
  bool ModifierEtRattacher(TArticle* Article, int32_t Indice) override;
  // Writes Article into the origin of row Numero - 1 (-10 when linked to nothing); a failure is
  // recorded in the origin's table.
  bool EcrireArticleNumero(int32_t Numero, TArticle* Article) override;
  // Deletes the origin of the article's row; True without origin; -6 when the deletion fails.
  bool SupprimerArticleObjet(TArticle* Article) override;
  std::string TexteErreur() override;
  bool EstTransitoire() const override { return true; }

  // --- Own operations

  // A transient article of this table's class (TFabriqueTransitoires::NouvelArticle).
  TArticle* NouvelArticle(TObject* Source, int32_t Numero);
  // Clears the article's origin and values and hands it back for reuse; the object and its row stay
  // alive.
  void LibererArticle(TArticle* Article);
  // The origin of row Indice becomes (IndiceOrigine, TableOrigine); with Copier, its values too.
  void LierArticleOrigine(int32_t IndiceOrigine, TCustomTable* TableOrigine, int32_t Indice, bool Copier);
  // The table of row Indice's origin, null when linked to nothing.
  TCustomTable* TableOrigine(int32_t Indice);
  // The number of row Indice's origin, MaxInt when linked to nothing.
  int32_t NumeroOrigine(int32_t Indice);
  // Every field of the class back to its empty value in row Indice (the origin is kept).
  void ReinitialiserLigne(int32_t Indice);
  // Every row whose origin is (Indice, Table) gets the null origin.
  void DelierArticlesOrigine(int32_t Indice, TCustomTable* Table);
  // Every row whose origin lies in Table gets the null origin (Table is being freed).
  void DelierTable(TCustomTable* Table);

  // --- ICollectable: an empty table hands itself to the garbage collector. (The table's verification
  // options keep their own overloads.)
  using TCustomTable::AjouterOptions;
  using TCustomTable::GetOptions;
  using TCustomTable::RetirerOptions;
  using TCustomTable::SetOptions;

  TypeOptionsCollecte GetOptions() override;
  void SetOptions(TypeOptionsCollecte Options) override;
  bool GetCollecteActive() override;
  void SetCollecteActive(bool Valeur) override;
  void AjouterOptions(TypeOptionsCollecte Options) override;
  void RetirerOptions(TypeOptionsCollecte Options) override;
  void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) override;

 private:
  TCustomCollectable* Collectable();

  TCustomCollectable* FCollectable = nullptr;
  TChampReference* FArticleOrigine = nullptr;
  bool FEnregistre = false;
};

// One record per article class: the class and its transient table.
struct TypeClasseEtTable {
  TClassRef Classe = nullptr;
  TTableDeTransitoires* Table = nullptr;
};

struct TMethodesClasseEtTable {
  using TElement = TypeClasseEtTable;
  static TypeClasseEtTable Vide() { return TypeClasseEtTable(); }
  static void Copier(const TypeClasseEtTable&, TypeClasseEtTable& Copie, TObject*) { Copie = TypeClasseEtTable(); }
  // 0 for the same class; otherwise by class name, case-insensitively (ASCII).
  static int8_t Comparer(const TypeClasseEtTable& Valeur1, const TypeClasseEtTable& Valeur2, uintptr_t Critere,
                         int32_t Donnee);
  static std::string Tracer(const TypeClasseEtTable&, bool, TCustomTraceur*) { return std::string(); }
  static void Ecrire(const TypeClasseEtTable&, IFormatter*, TClassRef) {}
  static TypeClasseEtTable Lire(IFormatter*, TClassRef) { return TypeClasseEtTable(); }
};

// The set of transient tables, in class-name order. Frees the tables it still holds.
class TArrayOfTableDeTransitoires final : public TArrayClass<TMethodesClasseEtTable> {
  KZ_CLASSE(TArrayOfTableDeTransitoires, TArrayClass<TMethodesClasseEtTable>)
 public:
  TArrayOfTableDeTransitoires();
  ~TArrayOfTableDeTransitoires() override;
  void BeforeDestruction() override;

  using TArrayClass<TMethodesClasseEtTable>::Ajouter;
  using TArrayClass<TMethodesClasseEtTable>::Retirer;
  bool Ajouter(TClassRef Classe, TTableDeTransitoires* Table);
  bool Retirer(TClassRef Classe);
  TTableDeTransitoires* Trouver(TClassRef Classe) const;
};

class TGestionnaireTablesTransitoires : public TClasseFinalisable {
  KZ_CLASSE(TGestionnaireTablesTransitoires, TClasseFinalisable)
 public:
  // The transient table of Classe, made on first use (and taken back from the garbage collector when
  // an idle pass had handed it over).
  static TTableDeTransitoires* TableDesTransitoires(const TClass& Classe);
  // The table of Classe when it exists; null otherwise.
  static TTableDeTransitoires* TableExistante(const TClass& Classe);
  static void Retirer(const TClass& Classe);
  // Frees every transient table.
  static void Finaliser();
};

}  // namespace kz
