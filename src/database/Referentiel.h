#pragma once
// The referential: the schema registry of the object database, one node per article class in a tree
// that mirrors the class hierarchy from TArticle down. A node caches the published fields its class
// adds, records per base the table of its class (or that the base has tables further down), and lists
// the reference columns whose target is its class. Tables register and unregister themselves here;
// bases find, count, copy and free their tables through it.
//
// Each node has an address: the positions from the root down, "0.1.0". The tree is verified by the
// verification service (TVerifierReferentiel, registered for the root): parent classes, base pairs,
// the order of the branches against the references between classes, and the access paths. Every
// structural change (a child added or removed, a reference column added or removed) switches the
// verification on again; a pass switches it off.
//
// A class that references itself, directly or through other classes, is refused at declaration.
//
// TReferentiel is class-level only. The tree lives from first use to program end (finalisation).
#include <cstdint>
#include <string>
#include <vector>

#include "database/NoeudXML.h"
#include "database/ReferenceArticle.h"
#include "framework/Arbre.h"
#include "framework/ObjetInterfacable.h"
#include "framework/TemplateArrayFormes.h"
#include "framework/Verification.h"
#include "platform/rtl/Classes.h"

namespace kz {

class TBase;
class TCustomTable;
class TCustomChamp;
class TArrayOfChamp;
class TListeChampsPublies;
class TCustomTraiterInstance;
class TCustomFiltreArticle;
class TArrayOfClasses;
class TInfosAcces;
class TArticle;
class TVerifierReferentiel;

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

// A node of the referential: one article class. It owns its child nodes (the tree's own ownership)
// and the descriptions of the fields its class adds. It answers IVerifiable through its verifier.
class TNoeudReferentiel : public TArbre {
  KZ_CLASSE(TNoeudReferentiel, TArbre)
 public:
  explicit TNoeudReferentiel(TClassRef ClasseArticle);
  ~TNoeudReferentiel() override;
  void BeforeDestruction() override;
  // IVerifiable through the verifier (made on first request, not while the node is being freed).
  void* GetInterface(const TGUID& Guid) override;

  TClassRef ClasseArticle() const { return FClasseArticle; }
  TNoeudReferentiel* Parent() const { return static_cast<TNoeudReferentiel*>(GetParent()); }
  TNoeudReferentiel* Fils(int32_t Rang) const { return static_cast<TNoeudReferentiel*>(GetFils(Rang)); }
  int32_t Niveau() const { return FNiveau; }
  int32_t Position() const { return FPosition; }
  // "0" for the root, else the parent's address, "." and the position: 0.1.0.
  std::string Adresse() const;
  const TListeChampsPublies* ChampsPropres() const { return FChampsPropres; }
  // The classes (other than TBase) of the bases that registered a table here.
  const TArrayOfClasses* ClassesBases() const { return FClassesBases; }
  const TArrayOfBaseEtTable* BasesEtTables() const { return FBasesEtTables; }
  // Null until the first reference column.
  const TArrayOfChamp* ChampsReference() const { return FChampsReference; }
  TVerifierReferentiel* Verifieur();

  // The node of Classe below this one (this node for its own class); null when a link is missing.
  TNoeudReferentiel* TrouverNoeud(TClassRef Classe);
  // The direct child of class Classe, or null.
  TNoeudReferentiel* FilsDeClasse(TClassRef Classe) const;
  // The tree's addition, then the children numbered again and the verification switched on.
  int32_t AjouterFils(TArbre* Fils) override;
  // The tree's removal; the former parent's children numbered again; the verification switched on
  // (unless this node is being freed).
  bool RetirerFils(TArbre* Fils) override;
  // 0 when this node is Autre or one lies on the other's line of descent; otherwise 1 when this node's
  // branch comes first among the branches where they part, -1 when it comes after.
  int32_t Comparer(TNoeudReferentiel* Autre);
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

  // The nodes in pre-order (this one, then each child's subtree) until the visitor answers True. With
  // AvecBase, a node that does not hold Base is skipped with its subtree.
  bool TraiterNoeuds(TCustomTraiterInstance* Visiteur, TBase* Base, bool AvecBase);
  // Every table of Base at or below this node, in referential order, until the visitor answers True.
  bool TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base);
  int32_t NombreTables(TBase* Base);
  // Copies the tables of BaseSource at or below this node into BaseDestination.
  void CopierTables(TBase* BaseSource, TBase* BaseDestination);
  // The articles whose reference columns registered here (then at each ancestor) hold Reference and
  // that Filtre accepts: a new garbage-collected list, with or without duplicates. A column is skipped
  // when it belongs to the transient table of this node's class and Filtre ignores transients, or when
  // Base is given (AvecBase) and the column's table is not of it.
  TListeArticles* ArticlesReferencant(const TypeReferenceArticle& Reference, TCustomFiltreArticle* Filtre,
                                      bool AvecDoublons, TBase* Base, bool AvecBase);
  // An element "noeud" ("classe") holding one "champ" ("nom", "type" upper-cased) per own field, then
  // the children's elements; nothing when AvecBase and the node does not hold Base.
  void ExporterXML(IXMLNode* Parent, TBase* Base, bool AvecBase);

  // The tree's lines, then "Classe", "Adresse" and the traces of ChampsPropres, ClassesBases and
  // BasesEtTables without detail.
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // Always "Classe = <classe>; Adresse = <adresse>; Nombre champs = <n>; Nombre tables = <n>" (own
  // fields, pairs).
  std::string TracerFin() override;

 private:
  friend class TReferentiel;
  // Numbers the children (level + 1, positions in order), and below them.
  void Numeroter();
  // Switches the referential's verification on again.
  static void ActiverVerification();

  TClassRef FClasseArticle;
  TListeChampsPublies* FChampsPropres = nullptr;
  TArrayOfClasses* FClassesBases = nullptr;
  TArrayOfBaseEtTable* FBasesEtTables = nullptr;
  TArrayOfChamp* FChampsReference = nullptr;
  int32_t FNiveau = 0;
  int32_t FPosition = 0;
  bool FEnDestruction = false;
  TVerifierReferentiel* FVerifieur = nullptr;
};

// The verification of the referential: every node from the root (TVerifierNoeud), then the verifier's
// own children, chained under "TVerifierReferentiel.Verifier"; a pass switches the verification off.
// Like every verifiable it takes no part in a run while it is off, when the options are null or the
// run was stopped.
class TVerifierReferentiel : public TCustomVerifiable {
  KZ_CLASSE(TVerifierReferentiel, TCustomVerifiable)
 public:
  explicit TVerifierReferentiel(TNoeudReferentiel* Noeud) : TCustomVerifiable(true, nullptr), FNoeud(Noeud) {}
  TNoeudReferentiel* Noeud() const { return FNoeud; }
  TErreur* Verifier(TOptionsVerification* Options) override;

 private:
  TNoeudReferentiel* FNoeud;
};

// Checks one node: its parent class, its base pairs, the order of the branches against its tables'
// references, its access paths. Errors gather in one chain (the first is its head, the others its
// children). An incorrect access path stops the walk.
class TVerifierNoeud : public TCustomTraiterInstance {
  KZ_CLASSE(TVerifierNoeud, TCustomTraiterInstance)
 public:
  TVerifierNoeud() : TCustomTraiterInstance(true) {}
  TErreur* Erreur() const { return FErreur; }
  bool TraiterInstance(TObject* Instance) override;

 private:
  void Ajouter(const std::string& Message);
  bool VerifierChemins(TNoeudReferentiel* Noeud);

  TErreur* FErreur = nullptr;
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
  // A new non-owning list (the caller frees it with Free): the table of Classe in Base, or those of its
  // nearest subclasses.
  static TObjectList* Tables(TClassRef Classe, TBase* Base);
  static int32_t NombreTables(TBase* Base);
  // Frees every table of Base.
  static bool SupprimerTables(TBase* Base);
  // Frees the destination's tables, then copies the source's into it.
  static void CopierTables(TBase* BaseSource, TBase* BaseDestination);
  // The access path of field NumeroChamp of the class; null for a stored field, an undeclared class or
  // a number outside the fields.
  static TInfosAcces* InfosAcces(TClassRef Classe, int32_t NumeroChamp);
  // The articles (of every table when Base is null) whose reference columns point at Reference, through
  // the node of its table's class and every ancestor: a new garbage-collected list (see
  // TNoeudReferentiel::ArticlesReferencant). Empty when the class has no node.
  static TListeArticles* ArticlesReferencantReference(const TypeReferenceArticle& Reference,
                                                      TCustomFiltreArticle* Filtre, bool AvecDoublons, TBase* Base);
  static TListeArticles* ArticlesReferencant(TArticle* Article, TCustomFiltreArticle* Filtre, bool AvecDoublons,
                                             TBase* Base);
  // Parts (bits PartieXML...): the referential under a new "referentiel" (restricted to Base when one
  // is given); then, for the schema or the data, the base's tables gathered: under "schema" one table
  // without base per class and one base per base class in mode 1; under "data" every table without
  // base then every base in mode 2, in the order the walk met them.
  static void ExporterXML(IXMLNode* Noeud, uint8_t Parties, TBase* Base);
};

// Gathers, over a walk of tables, the bases (and their classes) and the tables without base (and
// their classes), each once, in the order met.
class TGetListesBasesEtTables : public TCustomTraiterInstance {
  KZ_CLASSE(TGetListesBasesEtTables, TCustomTraiterInstance)
 public:
  TGetListesBasesEtTables() : TCustomTraiterInstance(true) {}
  bool TraiterInstance(TObject* Instance) override;

  std::vector<TBase*> Bases;
  std::vector<TCustomTable*> TablesSansBase;
  std::vector<TClassRef> ClassesBases;
  std::vector<TClassRef> ClassesTables;
};

}  // namespace kz
