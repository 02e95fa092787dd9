#pragma once
// Indexes: the rows of one table ordered by a list of key fields, with an optional uniqueness rule.
// An index holds row numbers only; every comparison reads the values from the table's columns.
//
// Insertion is lazy: a row that needs no uniqueness test is noted in the pending list and sorted in
// (by binary insertion) before the next look-up. Equal keys are ordered by ascending row. "Index0",
// without key field, therefore orders rows by row number. A row is at any time in the sorted list, in
// the pending list, or in neither when the rule refused it; never in both.
//
// Only field numbers 0 to 255 take part in change detection (ChampsConcernes and the 256-bit change
// sets of the writes); a key field numbered 256 or more still orders the rows.
//
// A row that the rule refuses while the pending list is drained stays pending; the drain goes on with
// the other rows, and look-ups never read past the sorted rows.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "database/CustomChamp.h"
#include "database/NoeudXML.h"
#include "database/ReferenceArticle.h"
#include "database/TypesDatabase.h"
#include "framework/CustomParametre.h"
#include "framework/TemplateArrayFormes.h"
#include "framework/Tracable.h"

namespace kz {

class TArticle;
class TCustomChamp;
class TCustomTable;
class TTableauIndices;
class TBase;

// A set of field numbers 0 .. 255.
using TypeEnsembleChamps = std::bitset<256>;

// One key field given as a record (AjouterIndexEnregistrements).
struct TypeChampIndex {
  int32_t NumeroChamp = 0;
  uint8_t Sens = 0;  // 0 ascending, 1 descending; other values count as ascending
  uintptr_t Critere = 0;
};

class TIndex : public TCustomTracable, public IXMLExportable {
  KZ_CLASSE(TIndex, TCustomTracable)
  KZ_INTERFACES(IXMLExportable)
 public:
  struct TChampCle {
    TCustomChamp* Champ = nullptr;
    int32_t NumeroChamp = 0;
    uint8_t Sens = 0;
    uintptr_t Critere = 0;
  };

  // The blank index that Assigner fills (a table copy).
  TIndex();
  // Key fields as a flat list, three values per field: number, Sens, Critere (whole triples only).
  // The table's existing articles go to the pending list, sorted in at once under a rule.
  // REQUIRES: Table is a TTable (or null, for the reference index).
  TIndex(const std::string& Nom, TCustomTable* Table, const std::vector<int64_t>& Champs, TypeRegleUnicite Regle);
  // The same with the key fields as records.
  static TIndex* CreateEnregistrements(const std::string& Nom, TCustomTable* Table,
                                       const std::vector<TypeChampIndex>& Champs, TypeRegleUnicite Regle);
  ~TIndex() override;

  const std::string& Nom() const { return FNom; }
  TCustomTable* Table() const { return FTable; }
  TypeEtatInstance Etat() const { return FEtat; }
  TypeRegleUnicite RegleUnicite() const { return FRegleUnicite; }
  const TypeEnsembleChamps& ChampsConcernes() const { return FChampsConcernes; }
  int32_t NombreChamps() const { return static_cast<int32_t>(FChamps.size()); }
  const std::vector<TChampCle>& Champs() const { return FChamps; }
  int32_t NombreTries() const;
  int32_t NombreATrier() const;
  const TTableauIndices* Tries() const { return FTries; }
  const TTableauIndices* ATrier() const { return FATrier; }

  // Appends a key field on column NumeroChamp of the table; the number joins ChampsConcernes when at
  // most 255. Raises EListError when the index has a table and that table has no such column.
  void AjouterChamp(int32_t NumeroChamp, uint8_t Sens, uintptr_t Critere);
  // After a write of row Indice (Force False) or during a drain (Force True). False when the rule
  // refuses the row (it then stays where it was).
  bool IndexerArticle(int32_t Indice, const TypeEnsembleChamps& Champs, bool Nouveau, bool Force);
  // Before a modification (Suppression False: the row goes back to pending) or a deletion (True).
  void DesindexerArticle(int32_t Indice, const TypeEnsembleChamps& Champs, bool Suppression);
  // Sorts the pending rows in; True when none is left pending.
  bool Trier();
  // The rule would refuse a write of Article's values (read from its own table and row) that changes
  // Champs. The row the article stands for is never its own duplicate.
  bool ExisteDoublon(TArticle* Article, const TypeEnsembleChamps& Champs);
  // 0: a row with an equal key exists, Position is the first one; 1: none, Position is where the key
  // would go; 2: none, the key sorts after every row (Position MaxInt). Sets Modele's PositionIndex.
  uint8_t RechercherArticle(TArticle* Modele, int32_t& Position, bool& Trouve);
  // The row's position in the sorted list (1-based), or count + 1 when absent.
  int32_t PositionArticle(int32_t Indice);
  // The row at Position; MaxInt when Position is 0 or beyond the sorted rows.
  int32_t NumeroArticle(int32_t Position);
  // A new list (garbage-collected) of (row, table) for every sorted row, in index order.
  TListeArticles* ListeArticles();
  // For a reference index: search of a reference stored in the key column.
  uint8_t RechercherReference(const TypeReferenceArticle& Reference, int32_t& Position, bool& Trouve);
  // For a reference index: a new list (garbage-collected, pages of 32) of the rows holding Reference
  // that Filtre accepts (null: every row), in index order. The rows are found first, then each is
  // handed to the filter (SetReference, then Accepter with the key column): a filter may change the
  // rows it is shown without disturbing the search.
  TListeArticles* ArticlesReferencant(const TypeReferenceArticle& Reference, TCustomFiltreArticle* Filtre);

  // Mode 1 only: an element "index" ("nom", "unicite" = "sans", "unique" or "saufzero") holding the
  // element of each key column with "sens" ("croissant" or "decroissant") and "mode" (the criterion in
  // decimal). Other modes make nothing (NoeudCree null).
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;

  // Makes this blank index a copy of Source for TableDestination (both lists copied).
  virtual void Assigner(TIndex* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                        TCustomTable* TableDestination);

  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;

 protected:
  // Order of two rows: key fields in order, Sens 1 inverting; 0 when the keys are equal.
  int8_t ComparerCles(int32_t Indice1, int32_t Indice2);
  // Order of the model article's key against a row; 0 when equal.
  int8_t ComparerModele(TArticle* Modele, int32_t Indice);
  int8_t ComparerReference(const TypeReferenceArticle& Reference, int32_t Indice);
  // Every key field of the row (read from the columns of Table) holds its type's empty value.
  bool CleVide(TCustomTable* Table, int32_t Indice);
  // Where the row goes in the sorted list (1 .. count + 1); Rencontre: an equal key was met.
  int32_t Place(int32_t Indice, bool& Rencontre, bool& Present);
  // Sorting in of the pending rows, and the queueing again of everything for a stale derived key.
  void Drainer();

  std::string FNom;
  TCustomTable* FTable = nullptr;
  TypeEtatInstance FEtat = EI_Valide;
  TypeRegleUnicite FRegleUnicite = ruiSansRegle;
  TypeEnsembleChamps FChampsConcernes;
  std::vector<TChampCle> FChamps;
  TTableauIndices* FTries = nullptr;
  TTableauIndices* FATrier = nullptr;
};

// The reverse index of a reference column: its table's rows ordered by the reference they hold.
class TIndexReferences : public TIndex {
  KZ_CLASSE(TIndexReferences, TIndex)
 public:
  TIndexReferences() = default;
  // One key field: the column itself, ascending, criterion null. The table's rows are not queued:
  // the column makes it with its table.
  explicit TIndexReferences(TCustomChamp* Champ);
  // The key column stays the column that owns the copy.
  void Assigner(TIndex* Source, TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                TCustomTable* TableDestination) override;

 private:
  TCustomChamp* FProprietaire = nullptr;
};

// The context of the copy of a table's indexes. Registered with the garbage collector.
class TParametreAssignationIndex : public TParametreAssignation {
  KZ_CLASSE(TParametreAssignationIndex, TParametreAssignation)
 public:
  using TParametreAssignation::TParametreAssignation;
};

namespace detail {
TObject* NouveauContexteCopieIndex(TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                                   TCustomTable* TableDestination);
}  // namespace detail

struct TMethodesIndex {
  using TElement = TIndex*;
  static TIndex* Vide() { return nullptr; }
  // A new index, Assigner'd from the source with the destination table of the copy context (a
  // TParametreAssignationIndex); the same index without context.
  static void Copier(TIndex* const& Valeur, TIndex*& Copie, TObject* Contexte);
  // By name, case-insensitively (ASCII).
  static int8_t Comparer(TIndex* const& Valeur1, TIndex* const& Valeur2, uintptr_t Critere, int32_t Donnee);
  static std::string Tracer(TIndex* const&, bool, TCustomTraceur*) { return std::string(); }
  static void Ecrire(TIndex* const&, IFormatter*, TClassRef) {}
  static TIndex* Lire(IFormatter*, TClassRef) { return nullptr; }
};

// The indexes of a table; the slot of an index is its number. Not owning: the table frees them.
class TArrayOfIndex final : public TArrayClass<TMethodesIndex> {
  KZ_CLASSE(TArrayOfIndex, TArrayClass<TMethodesIndex>)
 public:
  TArrayOfIndex() = default;
  TArrayOfIndex(int32_t ElementsParPage, bool Dynamique, bool LibererElements, bool AvecRamasseMiettes)
      : TArrayClass(ElementsParPage, Dynamique, LibererElements, AvecRamasseMiettes) {}
};

}  // namespace kz
