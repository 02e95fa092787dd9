/*
 * Implements the stored table of one article class: it copies article values into columns by row
 * and keeps every index of the table in step with them. Writes go through EcrireArticle, which
 * finds the changed fields, tests for duplicates, fills the columns, indexes the row and undoes
 * the write when an index refuses it. Deletions go through SupprimerArticleObjet, which first
 * applies the rules of the referencing articles found through the referential. Rows are zero-based
 * inside (Indice) and one-based for callers (Numero), and MaxInt stands for no row. Index 0 gives
 * the order used by verification, traces and data export. Failures leave a negative code in
 * FDerniereErreur, which TexteErreur turns into text.
 */
#include "database/Table.h"

#include <algorithm>
#include <set>
#include <utility>

#include "database/ArrayOfChamp.h"
#include "database/Article.h"
#include "database/ChampReference.h"
#include "database/CustomChamp.h"
#include "database/FiltreArticle.h"
#include "database/Referentiel.h"
#include "database/TableDeTransitoires.h"
#include "framework/CustomArray.h"
#include "framework/Resultat.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTable)
KZ_IMPLEMENTER_CLASSE(TSaveArticleToXMLNode)

namespace {
// Upper limit on the fields compared and copied by a write; NombreChampsCopies applies it.
constexpr int32_t NombreChampsEcrits = 256;

// The articles whose deletion is running: a reference loop through subclasses must not delete one
// twice, nor recurse without end.
std::set<std::pair<const TTable*, int32_t>>& SuppressionsEnCours() {
  // One set serves all the tables, so the key pairs the table with the row: row 4 of two tables
  // makes two distinct entries.
  static std::set<std::pair<const TTable*, int32_t>> EnCours;
  return EnCours;
}
}  // namespace

TTable::TTable(TClassRef ClasseArticle, TBase* Base, bool AvecIndexParDefaut, int32_t ElementsParPage)
    : TCustomTable(ClasseArticle, Base, ElementsParPage), FAvecIndexParDefaut(AvecIndexParDefaut) {
  FFabrique = Create<TFabriqueArticles>(this);
  FIndexes = Create<TArrayOfIndex>(32, true, false, false);
  // With duplicates off, Ajouter can answer a negative number, which AjouterIndexObjet reads as a
  // refusal.
  FIndexes->SetAvecDoublons(false);
}

TTable::~TTable() {
  // A table whose construction failed is deleted without BeforeDestruction.
  if (FEtat != EI_Detruite) TTable::BeforeDestruction();
}

// The order fixes the slots: Index0 is added first and takes slot 0, on which DoublonRefuse,
// Verifier and the exports rely. The indexes of the table, then those of the article class,
// follow. The count is taken last, so that ExporterXML can tell these indexes from those added
// later.
void TTable::AfterConstruction() {
  TCustomTable::AfterConstruction();
  if (!FAvecIndexParDefaut) return;
  // A table without its indexes would answer its look-ups wrongly: it is not made.
  AjouterIndex("Index0", {}, ruiSansRegle).Valeur();
  CreerIndexTable();
  MetaclasseArticle(*FClasseArticle).CreerIndex(this);
  FNombreIndexConstruction = NombreIndex();
}

// The state is set first because the destructor tests it to avoid running this twice. The base
// class part runs last, since the steps before it still use FClasseArticle.
void TTable::BeforeDestruction() {
  FEtat = EI_Detruite;
  FreeAndNil(FArticlesAVerifier);
  FreeAndNil(FFabrique);
  if (FIndexes) {
    for (int32_t i = 0; i < FIndexes->GetNombreTotalElements(); ++i) {
      TIndex* Index = FIndexes->GetElementIndice(i);
      // The slot is emptied before its index is freed, so the list never holds a pointer to a
      // freed index.
      FIndexes->SetElementIndice(nullptr, i);
      kz::Free(Index);
    }
    FreeAndNil(FIndexes);
  }
  // Transient rows linked to this table would point at freed memory.
  if (FClasseArticle)
    if (TTableDeTransitoires* Transitoires = TGestionnaireTablesTransitoires::TableExistante(*FClasseArticle))
      Transitoires->DelierTable(this);
  TCustomTable::BeforeDestruction();
}

int32_t TTable::NombreIndex() const { return FIndexes ? FIndexes->GetNombreElements() : 0; }

// Answers null for a number outside the slots, and also once the index list is gone. A slot may
// itself be empty, which is why the loops of this class test each result.
TIndex* TTable::GetIndex(int32_t NumeroIndex) const {
  if (!FIndexes || NumeroIndex < 0 || NumeroIndex >= FIndexes->GetNombreTotalElements()) return nullptr;
  return FIndexes->GetElementIndice(NumeroIndex);
}

// Indice is both input and output: MaxInt asks for a new row and receives its index, any other
// value names the row to modify. The article must be attached to a source table, from which the
// values are read. Codes: -1 for an unusable article or row, -2 for a duplicate, -3 when an index
// refuses the row. After a refusal of a new article, Indice is MaxInt again.
bool TTable::EcrireArticle(TArticle* Article, int32_t& Indice) {
  if (!Article || !Article->Table() || Article->Indice() == MaxInt) {
    FDerniereErreur = -1;
    return false;
  }
  const bool Nouveau = Indice == MaxInt;
  // A modification writes into a row that holds an article: anything else would occupy a free row
  // in the columns behind the table's back.
  if (!Nouveau && !ArticleExiste(Indice)) {
    FDerniereErreur = -1;
    return false;
  }
  const TypeEnsembleChamps Changes = ChampsChanges(*Article, Indice, Nouveau);
  // Nothing differs, so the write succeeds without events or index work. A new article of a class
  // without fields also ends here, with Indice still MaxInt, which AjouterArticle tests for.
  if (Changes.none()) return true;
  // Duplicates are looked for before a row is allocated or an index touched, so this refusal has
  // nothing to undo.
  if (DoublonRefuse(Article, Changes)) {
    FDerniereErreur = -2;
    return false;
  }

  // The previous values of a modification that an index with a rule may refuse, to put them back.
  std::vector<TPtr<TCustomArray>> Anciennes;
  if (Nouveau) {
    if (!AllouerLigne(Indice)) return false;
  } else {
    if (RegleConcernee(Changes)) Anciennes = ValeursActuelles(Indice, Changes);
    // The indexes are given the row but not its old values, so they must let it go before
    // CopierValeurs overwrites the columns.
    for (int32_t n = 0; n < FIndexes->GetNombreTotalElements(); ++n)
      if (TIndex* Index = GetIndex(n)) Index->DesindexerArticle(Indice, Changes, false);
  }

  Declencher(EvtAvantEcritureArticle, Article);
  CopierValeurs(*Article, Indice, Changes);
  const bool Indexe = IndexerLigne(Indice, Changes, Nouveau);
  if (!Indexe) {
    FDerniereErreur = -3;
    DefaireEcriture(Indice, Changes, Nouveau, Anciennes);
  }
  Declencher(EvtApresEcritureArticle, Article);
  return Indexe;
}

// With 300 fields, only fields 0 to 255 take part in a write; with 12, all of them do.
int32_t TTable::NombreChampsCopies() const { return std::min(NombreChamps(), NombreChampsEcrits); }

// Fields are matched by position, so the source table must have the same field order as this one.
// A new row has nothing to compare with and gets every bit: 12 fields give bits 0 to 11.
TypeEnsembleChamps TTable::ChampsChanges(TArticle& Article, int32_t Indice, bool Nouveau) {
  TCustomTable* Source = Article.Table();
  TypeEnsembleChamps Changes;
  for (int32_t i = 0; i < NombreChampsCopies(); ++i)
    if (Nouveau || GetChamp(i)->Comparer(Source->GetChamp(i), Article.Indice(), Indice, 0, 0) != 0)
      Changes.set(static_cast<size_t>(i));
  return Changes;
}

bool TTable::DoublonRefuse(TArticle* Article, const TypeEnsembleChamps& Changes) {
  // The search starts at 1 because slot 0 normally holds Index0, made with ruiSansRegle.
  for (int32_t n = 1; n < FIndexes->GetNombreTotalElements(); ++n)
    if (TIndex* Index = GetIndex(n); Index && Index->ExisteDoublon(Article, Changes)) return true;
  return false;
}

// True when an index with a uniqueness rule covers at least one changed field. If fields 2 and 5
// change and such an index covers 5 and 7, the answer is true and the old values are saved.
bool TTable::RegleConcernee(const TypeEnsembleChamps& Changes) {
  for (int32_t n = 0; n < FIndexes->GetNombreTotalElements(); ++n) {
    TIndex* Index = GetIndex(n);
    if (Index && Index->RegleUnicite() != ruiSansRegle && (Changes & Index->ChampsConcernes()).any()) return true;
  }
  return false;
}

// The result is indexed by field number. Unchanged fields and fields reached through an access
// path keep a null entry, which DefaireEcriture skips; each saved value sits at position 0 of its
// own array.
std::vector<TPtr<TCustomArray>> TTable::ValeursActuelles(int32_t Indice, const TypeEnsembleChamps& Changes) {
  std::vector<TPtr<TCustomArray>> Valeurs(static_cast<size_t>(NombreChampsCopies()));
  for (int32_t i = 0; i < NombreChampsCopies(); ++i) {
    if (!Changes.test(static_cast<size_t>(i)) || GetChamp(i)->AvecInfosAcces()) continue;
    Valeurs[i].reset(GetChamp(i)->CreerTableauValeurs(0));
    GetChamp(i)->CopierVersTableau(Indice, Valeurs[i].get(), 0);
  }
  return Valeurs;
}

void TTable::CopierValeurs(TArticle& Article, int32_t Indice, const TypeEnsembleChamps& Changes) {
  TCustomTable* Source = Article.Table();
  for (int32_t i = 0; i < NombreChampsCopies(); ++i) {
    if (!Changes.test(static_cast<size_t>(i))) continue;
    TCustomChamp* Champ = GetChamp(i);
    // A field with an access path is not stored in this table, so there is no column value to
    // write.
    if (Champ->AvecInfosAcces()) continue;
    // The column is told before and after each copy, so the pair must stay around CopierValeur.
    Champ->AvantModification(Indice, false);
    Champ->CopierValeur(Source->GetChamp(i), Article.Indice(), Indice);
    Champ->ApresModification(Indice);
  }
}

// Offers the row to the indexes in slot order. If index 2 refuses, indexes 0 and 1 release the row
// and the loop ends; the columns are left for DefaireEcriture to restore.
bool TTable::IndexerLigne(int32_t Indice, const TypeEnsembleChamps& Changes, bool Nouveau) {
  for (int32_t n = 0; n < FIndexes->GetNombreTotalElements(); ++n) {
    TIndex* Index = GetIndex(n);
    if (!Index || Index->IndexerArticle(Indice, Changes, Nouveau, false)) continue;
    // Refused: the indexes that took the row let it go again.
    for (int32_t m = 0; m < n; ++m)
      if (TIndex* Precedent = GetIndex(m)) Precedent->DesindexerArticle(Indice, Changes, Nouveau);
    return false;
  }
  return true;
}

void TTable::DefaireEcriture(int32_t& Indice, const TypeEnsembleChamps& Changes, bool Nouveau,
                             const std::vector<TPtr<TCustomArray>>& Anciennes) {
  // The write is undone rather than left half-done: a new article's row is freed, a modified row gets
  // its previous values back and its place in every index.
  if (Nouveau) {
    // Every column is notified here, beyond the changed ones, because the whole row goes away.
    for (int32_t i = 0; i < NombreChamps(); ++i) GetChamp(i)->AvantModification(Indice, true);
    TCustomTable::SupprimerLigne(Indice + 1);
    // Resetting the caller's variable keeps it from naming the freed row.
    Indice = MaxInt;
    return;
  }
  // The values come back before the indexes are asked again, since they file the row from what the
  // columns hold.
  for (std::size_t i = 0; i < Anciennes.size(); ++i)
    if (Anciennes[i]) GetChamp(static_cast<int32_t>(i))->CopierDepuisTableau(Indice, Anciennes[i].get(), 0);
  for (int32_t n = 0; n < FIndexes->GetNombreTotalElements(); ++n)
    if (TIndex* Index = GetIndex(n)) Index->IndexerArticle(Indice, Changes, false, false);
}

// The article factory and the index list are rebuilt for this table instead of being kept. The
// indexes are copied through a context that carries both bases and both tables. A source that is
// not a TTable leaves the index list empty.
void TTable::CopierTable(TCustomTable* TableSource, TBase* BaseSource, TBase* BaseDestination) {
  TCustomTable::CopierTable(TableSource, BaseSource, BaseDestination);
  FBase = BaseDestination;
  auto* Source = dynamic_cast<TTable*>(TableSource);
  FreeAndNil(FFabrique);
  FFabrique = Create<TFabriqueArticles>(this);
  FreeAndNil(FIndexes);
  FIndexes = Create<TArrayOfIndex>(32, true, false, false);
  if (Source) {
    FIndexes->Assign(Source->FIndexes,
                     detail::NouveauContexteCopieIndex(BaseSource, BaseDestination, TableSource, this));
    FNombreIndexConstruction = Source->FNombreIndexConstruction;
  }
}

bool TTable::EcrireArticleNumero(int32_t Numero, TArticle* Article) {
  const bool Resultat = TCustomTable::EcrireArticleNumero(Numero, Article);
  // Once a verification list exists, a written row joins it so that the next pass checks it.
  // Numero 5 is recorded as row 4.
  if (Resultat && FArticlesAVerifier) FArticlesAVerifier->AjouterReference(static_cast<uint32_t>(Numero - 1), this);
  return Resultat;
}

bool TTable::SupprimerArticleObjet(TArticle* Article) {
  const int32_t Indice = Article && Article->Table() == this ? Article->Indice() : MaxInt;
  if (!ArticleExiste(Indice)) {
    FDerniereErreur = -1;
    return false;
  }
  const std::pair<const TTable*, int32_t> Cle(this, Indice);
  // The deletion of this row is already running further up the call stack and will finish there,
  // so the nested call reports success.
  if (SuppressionsEnCours().count(Cle)) return true;
  if (Article->EstSupprimable()) {
    FDerniereErreur = -6;
    return false;
  }
  SuppressionsEnCours().insert(Cle);
  // The key is erased on every way out, including the refusals below and exceptions; a key left
  // behind would make later deletions of that row return at once.
  const TALaSortie Fin([Cle] { SuppressionsEnCours().erase(Cle); });

  Declencher(EvtAvantSuppressionArticle, Article);
  // The on-delete rules: the filter re-points the rule-2 rows while they are found and lists the
  // rule-0 ones, which are then deleted through their own tables.
  if (ArticleExiste(Indice)) {
    TPtr<TFiltreDestructionReferencant> Filtre(Create<TFiltreDestructionReferencant>());
    TPtr<TListeArticles> Referencant(
        TReferentiel::ArticlesReferencantReference(ReferenceArticle(Indice), Filtre.get(), true, nullptr));
    // The list arrives garbage-collected, but TPtr frees it here, so it must leave the collector
    // first or it would have two owners.
    Referencant->RetirerDuRamasseMiettes();
    TPtr<TTraiterDestruction> Destruction(Create<TTraiterDestruction>());
    // True means the visitor stopped the walk, and the article is then kept with code -6. The null
    // base given above makes the search cover the referencing tables of all bases.
    if (Referencant->Traiter(Destruction.get(), 0)) {
      FDerniereErreur = -6;
      return false;
    }
  }
  // A handler of the event may have deleted the article already.
  if (!ArticleExiste(Indice)) {
    FDerniereErreur = -6;
    return false;
  }
  // Columns, indexes, the verification list and transient rows all let go while the row still
  // exists. The row itself is removed after them, and its cached view only once that removal
  // succeeded.
  for (int32_t i = 0; i < NombreChamps(); ++i) GetChamp(i)->AvantModification(Indice, true);
  const int32_t NombreSlots = FIndexes->GetNombreTotalElements();
  for (int32_t n = 0; n < NombreSlots; ++n)
    if (TIndex* Index = GetIndex(n)) Index->DesindexerArticle(Indice, TypeEnsembleChamps(), true);
  if (FArticlesAVerifier) FArticlesAVerifier->RetirerReference(static_cast<uint32_t>(Indice), this);
  // No transient row can point at the article when its class has no transient table yet.
  if (TTableDeTransitoires* Transitoires = TGestionnaireTablesTransitoires::TableExistante(*FClasseArticle))
    Transitoires->DelierArticlesOrigine(Indice, this);
  const bool Resultat = TCustomTable::SupprimerLigne(Indice + 1);
  if (Resultat) FFabrique->LibererVue(Indice);
  // The handler receives null because the article no longer exists.
  Declencher(EvtApresSuppressionArticle, nullptr);
  if (!Resultat) FDerniereErreur = -6;
  return Resultat;
}

bool TTable::SupprimerArticle(int32_t Numero) {
  TArticle* Article = GetArticle(Numero, false);
  if (!Article) {
    FDerniereErreur = -1;
    return false;
  }
  return SupprimerArticleObjet(Article);
}

// Codes -1 and -6, also set in this class, take their text from the base class.
std::string TTable::TexteErreur() {
  switch (FDerniereErreur) {
    case -2:
      return "Table : Création d'un doublon";
    case -3:
      return "Table : Erreur sur indexation";
    case -4:
      return "Table : Index non existant";
    case -5:
      return "Table : Echec dans le tri des articles selon index";
    default:
      return TCustomTable::TexteErreur();
  }
}

std::string TTable::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  return TCustomTable::TracerContenu(Traceur) +
         Traceur->EcrireValeur("Nombre Articles", std::to_string(FNombreArticles));
}

// The first pass takes every article in the order of index 0. After a partial pass the list is
// kept but emptied, and later writes and additions refill it, so the next pass sees only those
// rows. After a global pass it is freed, so the next one starts again from all articles. Null
// options give kind -1, which leaves the list as it is.
TErreur* TTable::Verifier(TOptionsVerification* Options) {
  if (!FArticlesAVerifier) {
    FArticlesAVerifier = ListeArticlesSelonIndex(0);
    if (FArticlesAVerifier)
      FArticlesAVerifier->RetirerDuRamasseMiettes();
    else
      FArticlesAVerifier = Create<TListeArticles>(false, 32, true);
  }
  TErreur* Resultat = nullptr;
  {
    TPtr<TVerifierArticle> Visiteur(Create<TVerifierArticle>(Options, nullptr));
    FArticlesAVerifier->Traiter(Visiteur.get(), 0);
    Resultat = Visiteur->Resultat();
  }
  const int32_t Genre = Options ? Options->Genre : -1;
  if (Genre == OV_Globale) {
    FreeAndNil(FArticlesAVerifier);
  } else if (Genre == OV_Partielle) {
    // Sorted and without duplicates, the list holds a row once however many times it is written
    // between two passes.
    FArticlesAVerifier->Vider();
    FArticlesAVerifier->SetToujoursTrie(true);
    FArticlesAVerifier->SetAvecDoublons(false);
  }
  return Resultat;
}

std::string TTable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte =
      Traceur->OuvrirBloc("table", "TTable (" + (FClasseArticle ? FClasseArticle->ClassName() : std::string()) + ")");
  // The level is raised for the articles only and must be lowered before the block is closed, or
  // the closing line and later traces would be shifted.
  Traceur->SetNiveau(Traceur->Niveau() + 1);
  TPtr<TTracerArticle> Visiteur(Create<TTracerArticle>(Traceur, Detail, false));
  TraiterArticlesSelonIndex(0, Visiteur.get());
  Texte += Visiteur->Texte();
  Traceur->SetNiveau(Traceur->Niveau() - 1);
  Texte += Traceur->FermerBloc("table");
  return Texte;
}

void TTable::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  TCustomTable::ExporterXML(Noeud, Mode, NoeudCree);
  if (Mode == ModeXMLSchema) {
    // Index 0 is left out, as are indexes added after construction: with FNombreIndexConstruction
    // at 3, indexes 1 and 2 are written.
    for (int32_t n = 1; n < FNombreIndexConstruction; ++n) {
      IXMLNode* Cree = nullptr;
      if (TIndex* Index = GetIndex(n)) Index->ExporterXML(NoeudCree, Mode, Cree);
    }
  } else if (Mode == ModeXMLDonnees) {
    // The indexes added after construction write nothing in this mode: only the articles follow.
    TPtr<TSaveArticleToXMLNode> Visiteur(Create<TSaveArticleToXMLNode>(NoeudCree, Mode));
    TraiterArticlesSelonIndex(0, Visiteur.get());
  }
}

std::string TTable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  // The qualified call bypasses TTable::TracerFin, so the short trace does not list every row.
  return Detail ? TCustomTable::Tracer(Detail, Traceur) : TCustomTable::TracerFin();
}

// One line of text per row, in the order of index 0 and joined by line breaks; empty when the
// table has no index 0.
std::string TTable::TracerFin() {
  if (!GetTraceActive()) return std::string();
  TIndex* Index0 = GetIndex(0);
  if (!Index0) return std::string();
  TPtr<TListeArticles> Liste(Index0->ListeArticles());
  Liste->RetirerDuRamasseMiettes();
  std::string Texte;
  for (int32_t r = 0; r < Liste->GetNombreElements(); ++r) {
    if (r > 0) Texte += "\r\n";
    Texte += TexteLigne(static_cast<int32_t>(Liste->GetElement(r).IndiceArticle));
  }
  return Texte;
}

void TTable::CreerArticlesParDefaut() { MetaclasseArticle(*FClasseArticle).CreerArticlesParDefaut(this); }

// A transient request makes a new article in the transient table of the class, linked to this row;
// otherwise the factory answers with its view of the row.
TArticle* TTable::GetArticle(int32_t Numero, bool Transitoire) {
  if (!ArticleExiste(Numero - 1)) {
    FDerniereErreur = -1;
    return nullptr;
  }
  if (Transitoire) return TArticle::TableDesTransitoires(*FClasseArticle)->NouvelArticle(this, Numero);
  return FFabrique->ArticleDeLigne(Numero - 1);
}

TArticle* TTable::GetArticleSelonIndex(int32_t NumeroIndex, int32_t Position, bool Transitoire) {
  TIndex* Index = GetIndex(NumeroIndex);
  if (!Index) {
    FDerniereErreur = -4;
    return nullptr;
  }
  // Despite its name, NumeroArticle gives a zero-based row, hence the + 1 for GetArticle. The
  // position is kept on the article.
  const int32_t Indice = Index->NumeroArticle(Position);
  if (Indice == MaxInt) {
    FDerniereErreur = -1;
    return nullptr;
  }
  TArticle* Article = GetArticle(Indice + 1, Transitoire);
  if (Article) Article->SetPositionIndex(Position);
  return Article;
}

// Takes ownership of Index: on refusal it is freed here, so the caller must not use it again. The
// name is read first because the message needs it after the release.
TOuEchec<int32_t> TTable::AjouterIndexObjet(TIndex* Index) {
  const int32_t Numero = FIndexes->Ajouter(Index);
  if (Numero < 0) {
    const std::string Nom = Index->Nom();
    kz::Free(Index);
    return TEchec{CE_Refuse, "La table a déjà un index " + Nom};
  }
  return Numero;
}

TOuEchec<int32_t> TTable::AjouterIndex(const std::string& Nom, const std::vector<int64_t>& Champs,
                                       TypeRegleUnicite Regle) {
  // Names are compared without regard to case, before the index is built: "nom" is refused when
  // "NOM" exists.
  for (int32_t n = 0; n < FIndexes->GetNombreTotalElements(); ++n)
    if (TIndex* Index = GetIndex(n); Index && UpperCase(Index->Nom()) == UpperCase(Nom))
      return TEchec{CE_Refuse, "La table a déjà un index " + Index->Nom()};
  TIndex* Index = nullptr;
  try {
    Index = Create<TIndex>(Nom, this, Champs, Regle);
  } catch (const std::exception& E) {
    return TEchec{CE_Exception, E.what()};
  }
  return AjouterIndexObjet(Index);
}

// Flattens each record into three consecutive values, field number, direction, criterion, the form
// AjouterIndex takes; two records give six values.
TOuEchec<int32_t> TTable::AjouterIndexEnregistrements(const std::string& Nom, const std::vector<TypeChampIndex>& Champs,
                                                      TypeRegleUnicite Regle) {
  std::vector<int64_t> Plat;
  Plat.reserve(Champs.size() * 3);
  for (const TypeChampIndex& C : Champs) {
    Plat.push_back(C.NumeroChamp);
    Plat.push_back(C.Sens);
    Plat.push_back(static_cast<int64_t>(C.Critere));
  }
  return AjouterIndex(Nom, Plat, Regle);
}

// The article is detached before the write and attached to its new row afterwards, so a refusal
// leaves it unattached by this method. Returns the one-based number, or MaxInt on failure.
uint32_t TTable::AjouterArticle(TArticle* Article) {
  Article->Detacher();
  int32_t Indice = MaxInt;
  if (!EcrireArticle(Article, Indice) || Indice == MaxInt) return MaxInt;
  if (FArticlesAVerifier) FArticlesAVerifier->AjouterReference(static_cast<uint32_t>(Indice), this);
  Article->Rattacher(this, Indice + 1, false);
  return static_cast<uint32_t>(Indice + 1);
}

// Resultat is 2 and the position MaxInt when the index does not exist; otherwise both come from
// the index search.
int32_t TTable::RechercherSelonIndex(TArticle* Modele, int32_t NumeroIndex, uint8_t& Resultat) {
  Resultat = 2;
  TIndex* Index = GetIndex(NumeroIndex);
  if (!Index) {
    FDerniereErreur = -4;
    return MaxInt;
  }
  int32_t Position = MaxInt;
  bool Trouve = false;
  Resultat = Index->RechercherArticle(Modele, Position, Trouve);
  return Position;
}

uint32_t TTable::NumeroArticleSelonIndex(int32_t Position, int32_t NumeroIndex) {
  if (Position >= MaxInt) {
    FDerniereErreur = -1;
    return MaxInt;
  }
  TIndex* Index = GetIndex(NumeroIndex);
  if (!Index) {
    FDerniereErreur = -4;
    return MaxInt;
  }
  const int32_t Indice = Index->NumeroArticle(Position);
  return Indice == MaxInt ? static_cast<uint32_t>(MaxInt) : static_cast<uint32_t>(Indice + 1);
}

// False when the index does not exist; otherwise the answer is that of the walk. The list is taken
// from the collector because it is freed here.
bool TTable::TraiterArticlesSelonIndex(int32_t NumeroIndex, TCustomTraiterArticle* Visiteur) {
  TPtr<TListeArticles> Liste(ListeArticlesSelonIndex(NumeroIndex));
  if (!Liste) return false;
  Liste->RetirerDuRamasseMiettes();
  return Liste->Traiter(Visiteur, 0);
}

TListeArticles* TTable::ArticlesReferencant(const TypeReferenceArticle& Reference, int32_t NumeroChamp,
                                            TCustomFiltreArticle* Filtre) {
  auto* Champ = dynamic_cast<TChampReference*>(GetChamp(NumeroChamp));
  // A field that is not a reference column gives an empty list instead of null, so callers can
  // walk the result directly.
  if (!Champ) return Create<TListeArticles>(true, 32, true);
  return Champ->ArticlesReferencant(Reference, Filtre);
}

bool TSaveArticleToXMLNode::TraiterInstance(TListeArticles* Liste) {
  (void)Liste;
  if (TArticle* Article = GetArticle()) {
    IXMLNode* Cree = nullptr;
    Article->ExporterXML(FNoeud, FMode, Cree);
  }
  // False keeps the walk going, so that every article is exported.
  return false;
}

// The caller gets a list still managed by the garbage collector and must withdraw it before owning
// it, as Verifier and TraiterArticlesSelonIndex do. Null, with code -4, when the index does not
// exist.
TListeArticles* TTable::ListeArticlesSelonIndex(int32_t NumeroIndex) {
  TIndex* Index = GetIndex(NumeroIndex);
  if (!Index) {
    FDerniereErreur = -4;
    return nullptr;
  }
  return Index->ListeArticles();
}

}  // namespace kz
