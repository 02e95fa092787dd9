#pragma once
// The translation dictionary: every text the program shows is looked up here by key
// (ChaineTraduite("EslPrincipalConfirmerQuitter")), and every resource string by its identifier and
// module (ChaineParIdRessource, the lookup hook of LoadResString, platform/os/Ressources.h).
//
// The dictionary is one table of TTraduction records built from two sources:
// - the "CHAINES" resource of the language module: translation keys and their texts;
// - the "DRC" text of each program module: the resource strings' names and identifiers, with the
//   French text the program holds. A name that CHAINES translates gets the identifier and the module
//   and keeps its translated text; any other name becomes a record of its own with the DRC text.
// Source formats: localisation/SourcesTraduction.h.
//
// It is a singleton with a use count, built by the module's initialisation (InitialiserModuleTraduction)
// and rebuilt by a language change (localisation/ChangementDeLangue.h), to which it subscribes: it
// accepts a module whose CHAINES holds at least one translation.
//
// Thread rules: every access to the singleton, its use count and its tables runs under the global
// lock (recursive), so lookups may come from any thread: they touch only the dictionary's own tables
// and records, never the database's per-program transient tables or views. Building the dictionary
// and changing the language write the tables through the database, and run on the main thread (the
// module initialisation and the start-up language change). Texts are returned as copies, converted
// while the lock is held, so a language change never leaves a caller with a freed text.
#include <cstdint>
#include <string>

#include "database/Article.h"
#include "database/Table.h"
#include "framework/ChaineUnicode.h"
#include "framework/ObjetInterfacable.h"
#include "framework/ProprietePubliee.h"
#include "localisation/ChangementDeLangue.h"
#include "localisation/EntiteHtml.h"
#include "localisation/FragmentSgml.h"
#include "localisation/Rapporteur.h"
#include "platform/os/Ressources.h"

namespace kz {

// One translation. Fields, in order: Cle (string: a translation key or a resource-string name, in
// Windows-1252), IdRessource (Integer: the resource-string identifier from a DRC text, 0 when none),
// Module (Cardinal: the module whose DRC gave the identifier, 0 when none), ChaineUnicode (the text;
// owned by the table) and NoeudTexteSgml (owned by the table; the loaders never fill it).
class TTraduction : public TArticle {
  KZ_CLASSE(TTraduction, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  static constexpr int32_t ChampCle = 0;
  static constexpr int32_t ChampIdRessource = 1;
  static constexpr int32_t ChampModule = 2;
  static constexpr int32_t ChampChaineUnicode = 3;
  static constexpr int32_t ChampNoeudTexteSgml = 4;

  using TArticle::TArticle;

  std::string Cle() const { return GetChampString(ChampCle); }
  int32_t IdRessource() const { return GetChampInteger(ChampIdRessource); }
  THandleModule Module() const { return GetChampCardinal(ChampModule); }
  TChaineUnicode* ChaineUnicode() const { return static_cast<TChaineUnicode*>(GetChampObject(ChampChaineUnicode)); }
  TNoeudTexteSgml* NoeudTexteSgml() const { return static_cast<TNoeudTexteSgml*>(GetChampObject(ChampNoeudTexteSgml)); }
};

// The table of translations: pages of 1024, "Index0", then "IDX_TraductionParCle" (Cle, no rule) and
// "IDX_TraductionParIdRessource" (IdRessource then Module, unique when not null: records without
// identifier and module may repeat). Freeing the table frees the text objects of every record.
// Loading and lookups take no lock: the dictionary's lock covers them.
class TTableTraductions : public TTable {
  KZ_CLASSE(TTableTraductions, TTable)
 public:
  static constexpr int32_t ElementsParPage = 1024;
  static constexpr int32_t IndexParCle = 1;
  static constexpr int32_t IndexParIdRessource = 2;

  TTableTraductions();
  // The table, then the search model (a private row, reused by every lookup).
  void AfterConstruction() override;
  // Frees the text objects of every record and the search model, then the table.
  void BeforeDestruction() override;
  void CreerIndexTable() override;

  // Adds a record for each element of a CHAINES resource (AnalyserChaines): the key, the decoded
  // UTF-8 text, no identifier, no module.
  void ChargerChaines(const std::string& Ressource, const TRapporteur& Rapporteur);
  // Merges a DRC text for Module. Each "#define NAME ID": a record whose key is NAME gets ID and
  // Module and keeps its text; otherwise (reported as "    Chaîne de ressource inconnue NAME" when
  // Rapporter and a reporter listens) a new record NAME with the DRC text (empty when the string
  // table has no line for NAME after the previous one read), ID and Module. A record the unique index
  // refuses (an identifier already given in that module) is dropped. Raises EConvertError for an
  // identifier that is not a five-digit number.
  void ChargerDrc(const std::string& Texte, THandleModule Module, bool Rapporter, const TRapporteur& Rapporteur);

  // The text of the first record of that key (keys compared as the string columns compare them:
  // without regard to case), or null. The object belongs to the table.
  TChaineUnicode* ChaineParCle(const std::string& Cle);
  // The text of the record with that identifier and module, or null. Identifier 0 with module 0
  // finds a record that came from CHAINES alone, when there is one.
  TChaineUnicode* ChaineParId(int32_t Id, THandleModule Module);

 private:
  // The number of the first record of the key in index NumeroIndex, MaxInt when none. The model
  // holds the key.
  uint32_t Rechercher(int32_t NumeroIndex);
  TChaineUnicode* ChaineDeNumero(uint32_t Numero);
  // Adds one record; the text object is freed when the table refuses the record.
  void Ajouter(const std::string& Cle, int32_t Id, THandleModule Module, TChaineUnicode* Chaine);

  TTable* FTableModele = nullptr;
  TArticle* FModele = nullptr;
};

class TDictionnaire : public TObjetInterfacable, public INotifiableChangementDeLangue {
  KZ_CLASSE(TDictionnaire, TObjetInterfacable)
  KZ_INTERFACES(INotifiableChangementDeLangue)
 public:
  // Rapporteur receives the loaders' warnings (the program sets none).
  explicit TDictionnaire(TRapporteur Rapporteur = {});
  ~TDictionnaire() override;
  // Builds the dictionary, under the global lock: registers the column classes it needs, makes the
  // entity table and the table, loads the CHAINES of the module holding the program's resources
  // (the language module once one is installed), then the DRC texts (LireDrcProgramme, then
  // LireDrcModule for every module of the program's list), and subscribes to language changes.
  void AfterConstruction() override;
  // Unsubscribes, then frees the tables and the entity table.
  void BeforeDestruction() override;

  TTableTraductions* Traductions() const { return FTraductions; }
  TTableTraductions* TraductionsEnAttente() const { return FTraductionsEnAttente; }
  THandleModule ModuleRessources() const { return FModuleRessources; }
  THandleModule ModuleEnAttente() const { return FModuleEnAttente; }
  TEntitesHtml* Entites() const { return FEntites; }

  // Under the global lock. The object belongs to the dictionary and lives until the next language
  // change: use it under the lock, or use ChaineTraduite, which copies.
  TChaineUnicode* ChaineParCle(const std::string& Cle);
  TChaineUnicode* ChaineParId(int32_t Id, THandleModule Module);

  // A table built from Module's CHAINES and the DRC texts, kept pending (an earlier pending one is
  // freed): True when the CHAINES gave at least one translation; False leaves everything as it was.
  bool PreparerChangementDeLangue(THandleModule Module) override;
  // The pending table replaces the current one (nothing happens when none is pending).
  void ValiderChangementDeLangue(THandleModule Module) override;

 private:
  // CHAINES of Module into Table; then, when they gave at least one record or Toujours, the DRC
  // texts. False when the CHAINES gave nothing.
  bool ChargerTable(TTableTraductions* Table, THandleModule Module, bool Toujours);

  TRapporteur FRapporteur;
  TTableTraductions* FTraductions = nullptr;
  TTableTraductions* FTraductionsEnAttente = nullptr;
  THandleModule FModuleRessources = 0;
  THandleModule FModuleEnAttente = 0;
  TEntitesHtml* FEntites = nullptr;
  bool FAbonne = false;
};

// --- Lookups. A key or identifier that the dictionary does not hold gives the empty text. Code pages
// as TChaineUnicode knows them (0 = the system's ANSI code page, Windows-1252; 65001 UTF-8; 20127
// US-ASCII); another code page raises EConvertError for a text that is not empty.

void ChaineTraduite(const std::string& Cle, uint32_t PageDeCode, std::string& Texte);
// In code page 0.
void ChaineTraduiteParDefaut(const std::string& Cle, std::string& Texte);
void ChaineParIdRessource(int32_t Id, THandleModule Module, uint32_t PageDeCode, std::string& Texte);
// In code page 0.
void ChaineRessource(int32_t Id, THandleModule Module, std::string& Texte);
// The text of Cle, or TexteFrancais (the text the program holds) when the dictionary has no text for
// it: what every shown text goes through.
std::string ChaineTraduiteOuFrancais(const std::string& Cle, const std::string& TexteFrancais);
// True when the dictionary gives a text both to the program's first resource string (65535 of the
// program's module) and to identifier 0 of module 0, which only a translation of the language module
// has: False when no language module with translations could be loaded.
bool ModuleDeLangueCharge();

// --- The singleton, under the global lock.

// The dictionary, built on first use; adds one to the use count. Null while the calling thread is
// building it (a lookup made by the construction itself finds nothing).
TDictionnaire* AcquerirDictionnaire();
// Takes one from the use count; frees the dictionary when the count reaches 0 after
// FinaliserDictionnaire.
void LibererDictionnaire();
// Frees the dictionary now when nobody uses it, or at the last LibererDictionnaire; until the
// module's next initialisation each lookup then builds and frees a dictionary of its own.
void FinaliserDictionnaire();
// The dictionary when one exists (none is built), and the use count.
TDictionnaire* DictionnaireExistant();
int32_t CompteurDictionnaire();

// --- The global lock: a recursive mutex made on first use, and its state word (bits 0 to 19: the
// threads inside or waiting; bit 30: the mutex exists).
void EntrerVerrouGlobal();
void QuitterVerrouGlobal();
uint32_t EtatVerrouGlobal();

class TVerrouGlobal {
 public:
  TVerrouGlobal() { EntrerVerrouGlobal(); }
  ~TVerrouGlobal() { QuitterVerrouGlobal(); }
  TVerrouGlobal(const TVerrouGlobal&) = delete;
  TVerrouGlobal& operator=(const TVerrouGlobal&) = delete;
};

// --- The module "Traduction".

// Announces the module, builds the dictionary (ChaineRessource(0, 0)) and makes LoadResString ask it.
// A new initialisation after a finalisation starts a new life: the dictionary is kept again.
void InitialiserModuleTraduction();
// Announces the end, gives resource strings back their French texts and finalises the dictionary.
void FinaliserModuleTraduction();

}  // namespace kz
