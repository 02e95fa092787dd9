#pragma once
// The referential: the schema registry of the object database, one node per article class in a tree
// that mirrors the class hierarchy from TArticle down. A node caches the published fields its class
// adds, records per base the table of its class (or that the base has tables further down), and lists
// the reference columns whose target is its class. Tables register and unregister themselves here;
// bases find, count, copy and free their tables through it.
//
// Built here: declaration of classes, registration of tables and bases, the walks over a base's
// tables, the field lists, the reference-column lists. The verification of the tree, its XML export
// and the search of referencing articles belong to the modules of references and verification.
//
// TReferentiel is class-level only. The tree lives from first use to program end (finalisation).
#include <cstdint>
#include <string>
#include <vector>

#include "database/ReferenceArticle.h"
#include "framework/ObjetInterfacable.h"
#include "framework/TemplateArrayFormes.h"
#include "platform/rtl/Classes.h"

namespace kz {

class TBase;
class TCustomTable;
class TCustomChamp;
class TArrayOfChamp;
class TListeChampsPublies;
class TCustomTraiterInstance;

// One pair per base at a node: (base, its table of the node's class), or (base, null) when the base
// only has tables of subclasses. A null base stands for tables made without base.
struct TypeBaseEtTable {
  TBase* Base = nullptr;
  TCustomTable* Table = nullptr;
};

struct TMethodesBaseEtTable {
  using TElement = TypeBaseEtTable;
  static TypeBaseEtTable Vide() { return TypeBaseEtTable(); }
  static void Copier(const TypeBaseEtTable& Valeur, TypeBaseEtTable& Copie, TObject*) { Copie = Valeur; }
  // The bases alone, as unsigned addresses.
  static int8_t Comparer(const TypeBaseEtTable& Valeur1, const TypeBaseEtTable& Valeur2, uintptr_t, int32_t);
  // Block "Element" "TypeBaseEtTable" with the lines "Base" and "Table".
  static std::string Tracer(const TypeBaseEtTable& Valeur, bool Detail, TCustomTraceur* Traceur);
  static void Ecrire(const TypeBaseEtTable&, IFormatter*, TClassRef) {}
  static TypeBaseEtTable Lire(IFormatter*, TClassRef) { return TypeBaseEtTable(); }
};

class TArrayOfBaseEtTable final : public TArrayClass<TMethodesBaseEtTable> {
  KZ_CLASSE(TArrayOfBaseEtTable, TArrayClass<TMethodesBaseEtTable>)
 public:
  TArrayOfBaseEtTable() = default;
  TArrayOfBaseEtTable(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

class TNoeudReferentiel : public TObjetInterfacable {
  KZ_CLASSE(TNoeudReferentiel, TObjetInterfacable)
 public:
  explicit TNoeudReferentiel(TClassRef ClasseArticle);
  ~TNoeudReferentiel() override;
  void BeforeDestruction() override;

  TClassRef ClasseArticle() const { return FClasseArticle; }
  TNoeudReferentiel* Parent() const { return FParent; }
  int32_t NombreFils() const { return static_cast<int32_t>(FFils.size()); }
  TNoeudReferentiel* Fils(int32_t Rang) const { return FFils[static_cast<size_t>(Rang)]; }
  int32_t Niveau() const { return FNiveau; }
  int32_t Position() const { return FPosition; }
  // "0" for the root, else the parent's address, "." and the position: 0.1.0.
  std::string Adresse() const;
  const TListeChampsPublies* ChampsPropres() const { return FChampsPropres; }
  const TArrayOfBaseEtTable* BasesEtTables() const { return FBasesEtTables; }
  // Null until the first reference column.
  const TArrayOfChamp* ChampsReference() const { return FChampsReference; }

  // The node of Classe below this one (this node for its own class); null when a link is missing.
  TNoeudReferentiel* TrouverNoeud(TClassRef Classe);
  // The direct child of class Classe, or null.
  TNoeudReferentiel* FilsDeClasse(TClassRef Classe) const;
  // Appends the child (owned) and numbers the children again.
  void AjouterFils(TNoeudReferentiel* Fils);
  // Every field of the class, inherited first; a new list holding the nodes' descriptions (not owned).
  TListeChampsPublies* ChampsPublies() const;
  int32_t NombreChampsPublies() const;

  bool AjouterTable(TCustomTable* Table);
  bool RetirerTable(TCustomTable* Table);
  void AjouterBase(TBase* Base);
  void RetirerBase(TBase* Base);
  // The pair of Base, when the node holds one.
  bool PaireDe(TBase* Base, TypeBaseEtTable& Paire) const;
  void AjouterChampReference(TCustomChamp* Champ);
  void RetirerChampReference(TCustomChamp* Champ);

  // Every table of Base at or below this node, in referential order, until the visitor answers True.
  bool TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base);
  int32_t NombreTables(TBase* Base);
  // Copies the tables of BaseSource at or below this node into BaseDestination.
  void CopierTables(TBase* BaseSource, TBase* BaseDestination);

 private:
  friend class TReferentiel;
  void Numeroter();

  TClassRef FClasseArticle;
  TNoeudReferentiel* FParent = nullptr;
  std::vector<TNoeudReferentiel*> FFils;  // owned
  TListeChampsPublies* FChampsPropres = nullptr;
  TArrayOfBaseEtTable* FBasesEtTables = nullptr;
  TArrayOfChamp* FChampsReference = nullptr;
  int32_t FNiveau = 0;
  int32_t FPosition = 0;
  bool FEnDestruction = false;
};

class TReferentielManager : public TClasseFinalisable {
  KZ_CLASSE(TReferentielManager, TClasseFinalisable)
 public:
  static bool Existe();
  // The root (class TArticle), made on first use.
  static TNoeudReferentiel* Racine();
  // Frees the tree.
  static void Finaliser();
  // Whether Classe is being declared (its referenced classes are declared first).
  static bool EnDeclaration(TClassRef Classe);
};

class TReferentiel : public TClasseNonInstanciable {
  KZ_CLASSE(TReferentiel, TClasseNonInstanciable)
 public:
  // Finds or makes the node of the class (its parent classes and the classes its reference fields
  // point at first). Raises EDatabase for a class that references itself, directly or not.
  static bool DeclarerClasse(TClassRef Classe);
  // The node of the class, null when undeclared.
  static TNoeudReferentiel* Noeud(TClassRef Classe);
  static bool AjouterTable(TCustomTable* Table);
  static bool RetirerTable(TCustomTable* Table);
  static void AjouterChampReference(TCustomChamp* Champ, TClassRef ClasseCible);
  static void RetirerChampReference(TCustomChamp* Champ, TClassRef ClasseCible);
  // A new list (owned by the caller, not owning its descriptions) of every field of the class,
  // inherited ones first; empty for an undeclared class.
  static TListeChampsPublies* ChampsPublies(TClassRef Classe);
  // Every table of Base, in referential order, until the visitor answers True.
  static bool TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base);
  // A new non-owning list: the table of Classe in Base, or those of its nearest subclasses.
  static TObjectList* Tables(TClassRef Classe, TBase* Base);
  static int32_t NombreTables(TBase* Base);
  // Frees every table of Base.
  static bool SupprimerTables(TBase* Base);
  // Frees the destination's tables, then copies the source's into it.
  static void CopierTables(TBase* BaseSource, TBase* BaseDestination);
};

}  // namespace kz
