#pragma once
// The abstract table of the object database: the articles of one article class stored column by column
// (one TCustomChamp per published field), rows allocated and freed by the table, freed rows reused last
// in, first out, and a last-error code with a fixed text for every failure.
//
// Numbering: outside the table an article is known by its number (1-based), inside by its row
// (0-based). MaxInt stands for "no article"; a row equal to MaxInt means that the table is full.
//
// Construction is two-phase (docs/design.md): make tables with Create<...>(...). The columns are made,
// and the table registered in the referential, by AfterConstruction, so that the columns see the most
// derived table (EstTransitoire). A field whose declared type has no column class makes the
// construction raise EDatabase; Create<> then frees the half-built table.
//
// Operations report failure by their result and DerniereErreur (which success leaves unchanged); they
// raise nothing of their own. Main thread only.
#include <cstdint>
#include <string>

#include "database/NoeudXML.h"
#include "database/ReferenceArticle.h"
#include "database/TypesDatabase.h"
#include "framework/ObjetEvent.h"
#include "framework/Tracable.h"
#include "framework/Verification.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

class TArticle;
class TBase;
class TCustomChamp;
class TArrayOfChamp;
class TArrayOfCardinal;
class TFabriqueArticles;
class TErreur;

// Raised by the database where the system has no answer of its own (a field type without column class).
KZ_EXCEPTION(EDatabase, Exception)

// The four events of the tables, allocated by the module's initialisation in this order. TTable raises
// them on itself (Declencher): before and after the values of an article are written (data: the
// source article), before the deletion of an article (data: the article) and after it (data: null).
extern TypeEventId EvtAvantEcritureArticle;
extern TypeEventId EvtApresEcritureArticle;
extern TypeEventId EvtAvantSuppressionArticle;
extern TypeEventId EvtApresSuppressionArticle;
// Allocates the four identifiers (module CustomTable).
void InitialiserEvenementsTables();

class TCustomTable : public TObjetAbonnant, public IXMLExportable, public ITracable, public IVerifiable {
  KZ_CLASSE(TCustomTable, TObjetAbonnant)
  KZ_INTERFACES(IXMLExportable, ITracable, IVerifiable)
 public:
  // The bare table that CopierTable fills (a base copy).
  TCustomTable();
  // ClasseArticle: a class derived from TArticle. Base may be null.
  TCustomTable(TClassRef ClasseArticle, TBase* Base, int32_t ElementsParPage);
  ~TCustomTable() override;

  // Makes the columns and registers the table in the referential (nothing for a bare table).
  void AfterConstruction() override;
  // Leaves the referential, frees the columns and the free-row list.
  void BeforeDestruction() override;

  // --- Properties

  TClassRef ClasseArticle() const { return FClasseArticle; }
  TBase* Base() const { return FBase; }
  int32_t NombreArticles() const { return FNombreArticles; }
  TCustomChamp* PremierChamp() const { return FPremierChamp; }
  TFabriqueArticles* Fabrique() const { return FFabrique; }
  int32_t DerniereErreur() const { return FDerniereErreur; }
  void SetDerniereErreur(int32_t Code) { FDerniereErreur = Code; }
  // The column of field NumeroChamp (0-based, inherited fields first); null outside the columns.
  TCustomChamp* GetChamp(int32_t NumeroChamp) const;
  int32_t NombreChamps() const;
  // Row Indice holds an article: the first column exists and the row is not free in it.
  bool ArticleExiste(int32_t Indice) const;
  // The freed rows not yet reused, in the order they were freed.
  const TArrayOfCardinal* LignesLibres() const { return FLignesLibres; }
  // Whether Table is a table that exists now (made and not yet freed). References and lists may
  // outlive a table they name: they are checked here before the table is used.
  // Nothing is read through the pointer before it is found alive (not even its type).
  static bool EstVivante(const TObject* Table);

  // --- Virtual operations

  // Every stored column copies row IndiceSource of TableSource's column of the same field number into
  // row Indice. REQUIRES: TableSource of the same article class.
  virtual bool CopierArticle(TCustomTable* TableSource, int32_t IndiceSource, int32_t Indice);
  // The article's values (read from its own table and row) into row Indice. TTable: the full write.
  virtual bool EcrireArticle(TArticle* Article, int32_t& Indice);
  // Makes this bare table a copy of TableSource: columns with their values, free rows, count.
  virtual void CopierTable(TCustomTable* TableSource, TBase* BaseSource, TBase* BaseDestination);
  // (Indice, this table), unchecked.
  virtual TypeReferenceArticle ReferenceArticle(int32_t Indice);
  // A new row: the most recently freed one, else the next; -8 when that row is MaxInt.
  virtual bool AllouerLigne(int32_t& Indice);
  // Frees row Numero - 1; -1 when it holds no article.
  virtual bool SupprimerLigne(int32_t Numero);
  // Row Indice must hold an article (-1); then EcrireArticle, -7 when it fails.
  virtual bool ModifierArticle(TArticle* Article, int32_t Indice);
  virtual bool ModifierEtRattacher(TArticle* Article, int32_t Indice);
  // EcrireArticle(Article, Numero - 1) without existence test.
  virtual bool EcrireArticleNumero(int32_t Numero, TArticle* Article);
  virtual bool SupprimerArticleObjet(TArticle* Article);
  virtual bool SupprimerArticle(int32_t Numero);
  // The text of DerniereErreur; empty for a code without text.
  virtual std::string TexteErreur();
  virtual bool EstTransitoire() const = 0;
  // Null here; TTable checks its articles.
  virtual TErreur* Verifier(TOptionsVerification* Options) override;
  // A new child element "table" of Noeud with the attribute "classe" (the article class name); the
  // mode is not used here.
  void ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) override;

  // --- Other operations

  // The reference-integrity check of row Indice: null when every reference column accepts its value;
  // otherwise "Erreur de règle d'intégrité du champ référence" holding one error per refused value
  // ("Référence nulle non autorisée pour le champ <classe>.<champ>"), in field order.
  TErreur* VerifierArticle(int32_t Indice);

  // Row Indice against Article, field by field in field order: the first -1 or 1, else 0.
  int8_t ComparerArticles(int32_t Indice, TArticle* Article);
  // The block "classe" (article class name) with one line per column; empty when the trace is off or
  // the row holds no article.
  std::string TracerLigne(int32_t Indice, TCustomTraceur* Traceur);
  // The value texts of the row joined by " | "; empty when the trace is off or the row holds no article.
  std::string TexteLigne(int32_t Indice);

  // --- Trace

  bool GetTraceActive() override;
  void SetTraceActive(bool Valeur) override;
  std::string TracerContenu(TCustomTraceur* Traceur) override;
  std::string TracerDetail(bool Detail, TCustomTraceur* Traceur) override;
  std::string Tracer(bool Detail, TCustomTraceur* Traceur) override;
  // "Table de '<classe>' (<n> élément(s))" when the trace is on.
  std::string TracerFin() override;

  // --- IVerifiable: the options and the switch live in a delegate made on first use.

  void DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) override;
  TypeOptionsVerification GetOptions(TypeGenreVerification Genre) override;
  void SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  bool GetVerificationActive() override;
  void SetVerificationActive(bool Valeur) override;
  void AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;
  void RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) override;

 protected:
  // The arrays of a table: 32 per page, dynamic, not owning, not collected.
  void CreerTableaux();
  // Frees the columns and both arrays.
  void LibererColonnes();

  TClassRef FClasseArticle = nullptr;
  TBase* FBase = nullptr;
  TArrayOfChamp* FChamps = nullptr;
  TCustomChamp* FPremierChamp = nullptr;
  int32_t FNombreArticles = 0;
  TFabriqueArticles* FFabrique = nullptr;
  TArrayOfCardinal* FLignesLibres = nullptr;
  int32_t FDerniereErreur = 0;
  int32_t FElementsParPage = 1024;

 private:
  TCustomTracable* Tracable();
  TCustomVerifiable* Verifiable();
  TCustomTracable* FTracable = nullptr;
  TCustomVerifiable* FVerifiable = nullptr;
};

}  // namespace kz
