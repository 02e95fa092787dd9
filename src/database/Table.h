#pragma once
// The table that articles are actually stored in: a TCustomTable with its indexes (the first being the
// default index "Index0", which orders rows by number), the uniqueness checks made before every write,
// the re-indexing after it, the deletion protocol, the four events, the view factory and the
// look-ups by index.
//
// Write protocol (EcrireArticle): change set, uniqueness (every index from number 1), row allocation or
// removal from the indexes, EvtAvantEcritureArticle, the values, re-indexing, EvtApresEcritureArticle.
// A write that an index refuses while re-indexing is undone: a new article's row is freed, a modified
// row gets its previous values back; the events are still raised and the result is -3.
//
// Deletion protocol (SupprimerArticleObjet): the article must exist and be deletable (its EstSupprimable:
// no rule-1 referencer, and every rule-0 referencer deletable in turn); then EvtAvantSuppressionArticle,
// the on-delete rules (rule-2 referencers re-pointed, rule-0 referencers deleted through their own
// tables, recursively), the row's removal from the columns' hooks and the indexes, the transient
// links, the row, EvtApresSuppressionArticle. When a rule-0 deletion fails part-way (a handler of the
// events changed the references between the test and the deletion), the deletion stops with -6: the
// article stays whole, the referencers already deleted stay deleted (each through the full protocol,
// so no reference is left pointing at a freed row), and the rule-2 rows already re-pointed stay so.
// An article met again while its own deletion runs (references that loop through subclasses) is not
// deleted twice: the inner request answers True and the outer deletion finishes it.
//
// Subclasses that add indexes of their own override CreerIndexTable (run right after "Index0") or
// add them in AfterConstruction after the inherited one, so that "Index0" keeps number 0.
#include <cstdint>
#include <string>
#include <vector>

#include "database/CustomTable.h"
#include "database/Index.h"
#include "database/TraiterArticle.h"
#include "platform/rtl/Echec.h"

namespace kz {

class TTable : public TCustomTable {
  KZ_CLASSE(TTable, TCustomTable)
 public:
  // The bare table a base copy fills with CopierTable.
  TTable() = default;
  // The article class's indexes are added by AfterConstruction when AvecIndexParDefaut.
  TTable(TClassRef ClasseArticle, TBase* Base, bool AvecIndexParDefaut, int32_t ElementsParPage);
  ~TTable() override;

  // The columns, then the default-index step ("Index0", CreerIndexTable, the class's CreerIndex).
  void AfterConstruction() override;
  // Frees the views, the indexes and the list of articles to check, then the columns.
  void BeforeDestruction() override;

  // The articles still to check at the next partial verification (null: every article).
  const TListeArticles* ArticlesAVerifier() const { return FArticlesAVerifier; }

  TypeEtatInstance Etat() const { return FEtat; }
  int32_t NombreIndexConstruction() const { return FNombreIndexConstruction; }
  int32_t NombreIndex() const;
  // The index of that number, or null.
  TIndex* GetIndex(int32_t NumeroIndex) const;

  // --- Overrides

  bool EcrireArticle(TArticle* Article, int32_t& Indice) override;
  void CopierTable(TCustomTable* TableSource, TBase* BaseSource, TBase* BaseDestination) override;
  bool EcrireArticleNumero(int32_t Numero, TArticle* Article) override;
  bool SupprimerArticleObjet(TArticle* Article) override;
  bool SupprimerArticle(int32_t Numero) override;
  std::string TexteErreur() override;
  bool EstTransitoire() const override { return false; }
  // Every article (or, after a partial run, those added or written since) through a TVerifierArticle;
  // the chain it built. OV_Globale then checks every article again next time; OV_Partielle keeps a
  // sorted list, without duplicates, of the articles added or written from then on.
  TErreur* Verifier(TOptionsVerification* Options) override;
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  // A block "table" "TTable (<classe>)" holding every article's Tracer(Detail) in "Index0" order.
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // The element "table"; in mode 1 the indexes of the construction after "Index0", in mode 2 every
  // article in "Index0" order.
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;
  // The TracerFin texts of every article in "Index0" order, separated by CR LF.
  std::string TracerFin() override;

  // --- Own virtual operations

  // Nothing here: subclasses add their indexes.
  virtual void CreerIndexTable() {}
  // The article class's default articles.
  virtual void CreerArticlesParDefaut();
  // Transitoire: a new transient article holding a copy of article Numero, linked to it. Otherwise the
  // factory's view of the row (the same object until the next idle pass); null with -1 when the row
  // holds no article.
  virtual TArticle* GetArticle(int32_t Numero, bool Transitoire);
  // The article at Position in index NumeroIndex (-4 without such index, -1 when no article there);
  // its PositionIndex is set to Position.
  virtual TArticle* GetArticleSelonIndex(int32_t NumeroIndex, int32_t Position, bool Transitoire);

  // --- Indexes and look-ups

  // Key fields as a flat list, three values per field (number, Sens, Critere). The new index number,
  // or why there is none: CE_Refuse when an index of that name (any case) exists, CE_Exception when
  // building it raised (a key on a column the table lacks), with the exception's text. Never raises;
  // the table is then as it was.
  TOuEchec<int32_t> AjouterIndex(const std::string& Nom, const std::vector<int64_t>& Champs, TypeRegleUnicite Regle);
  TOuEchec<int32_t> AjouterIndexEnregistrements(const std::string& Nom, const std::vector<TypeChampIndex>& Champs,
                                                TypeRegleUnicite Regle);
  // Adds the article as a new article: detached from any origin, written, then bound to the new row.
  // Its number, MaxInt on failure.
  uint32_t AjouterArticle(TArticle* Article);
  // Resultat: 0 found (the result is the position of the first equal key), 1 not found (the position
  // where it would go), 2 not found and after every row (MaxInt). -4 without such index.
  int32_t RechercherSelonIndex(TArticle* Modele, int32_t NumeroIndex, uint8_t& Resultat);
  // The number of the article at Position in the index's order; MaxInt (with -1 or -4) when none.
  uint32_t NumeroArticleSelonIndex(int32_t Position, int32_t NumeroIndex);
  // A new garbage-collected list of every article in the index's order; null with -4.
  TListeArticles* ListeArticlesSelonIndex(int32_t NumeroIndex);
  // The visitor over the articles in the index's order until a step answers True (the answer); False
  // when none did or there is no such index.
  bool TraiterArticlesSelonIndex(int32_t NumeroIndex, TCustomTraiterArticle* Visiteur);
  // A new garbage-collected list of the articles whose reference column NumeroChamp holds Reference
  // and that Filtre (null: every row) accepts; empty when that field is no reference column.
  TListeArticles* ArticlesReferencant(const TypeReferenceArticle& Reference, int32_t NumeroChamp,
                                      TCustomFiltreArticle* Filtre);

 protected:
  // Adds an index made elsewhere (freed when refused); the same results as AjouterIndex.
  TOuEchec<int32_t> AjouterIndexObjet(TIndex* Index);

  TListeArticles* FArticlesAVerifier = nullptr;
  TArrayOfIndex* FIndexes = nullptr;
  TypeEtatInstance FEtat = EI_Valide;
  int32_t FNombreIndexConstruction = 0;
  bool FAvecIndexParDefaut = false;

 private:
  // The steps of EcrireArticle (see the top).
  // The columns copied from an article: every column, at most 256.
  int32_t NombreChampsCopies() const;
  // The columns whose value differs from the row's (all of them for a new article).
  TypeEnsembleChamps ChampsChanges(TArticle& Article, int32_t Indice, bool Nouveau);
  // Whether an index from number 1 already holds the changed key for another row.
  bool DoublonRefuse(TArticle* Article, const TypeEnsembleChamps& Changes);
  // Whether an index with a uniqueness rule has a changed column.
  bool RegleConcernee(const TypeEnsembleChamps& Changes);
  // The row's present values of the changed columns (none for columns reached through access paths).
  std::vector<TPtr<TCustomArray>> ValeursActuelles(int32_t Indice, const TypeEnsembleChamps& Changes);
  void CopierValeurs(TArticle& Article, int32_t Indice, const TypeEnsembleChamps& Changes);
  // Puts the row in every index; on a refusal, the indexes that took it let it go and False.
  bool IndexerLigne(int32_t Indice, const TypeEnsembleChamps& Changes, bool Nouveau);
  void DefaireEcriture(int32_t& Indice, const TypeEnsembleChamps& Changes, bool Nouveau,
                       const std::vector<TPtr<TCustomArray>>& Anciennes);
};

// Exports each visited article (its transient article) under a node, in a mode. Made registered with
// the garbage collector.
class TSaveArticleToXMLNode : public TCustomTraiterArticle {
  KZ_CLASSE(TSaveArticleToXMLNode, TCustomTraiterArticle)
 public:
  TSaveArticleToXMLNode() = default;
  TSaveArticleToXMLNode(IXMLNode* Noeud, uint8_t Mode) : FNoeud(Noeud), FMode(Mode) {}
  bool TraiterInstance(TListeArticles* Liste) override;

 private:
  IXMLNode* FNoeud = nullptr;
  uint8_t FMode = 0;
};

}  // namespace kz
