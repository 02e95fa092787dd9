/*
 * Keeps articles that live outside the stored tables, in one table per article class, where a
 * hidden reference column links a row to the stored row it stands for. Writing by number and
 * deleting an article follow that link and act on the origin table, whereas ModifierEtRattacher
 * writes the transient row itself. A program-wide set, sorted by class, hands out the tables and
 * creates them on first request. A table left without articles goes to the garbage collector at a
 * collection pass, and the next request for its class takes it back. AfterConstruction must run
 * before rows are used, since it makes the factory and the link column.
 */
#include "database/TableDeTransitoires.h"

#include "database/Article.h"
#include "database/ChampReference.h"
#include "database/CustomChamp.h"
#include "database/Index.h"
#include "framework/ArrayOfCardinal.h"
#include "framework/RamasseMiettes.h"
#include "framework/ServiceCollectables.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TTableDeTransitoires)
KZ_IMPLEMENTER_CLASSE(TArrayOfTableDeTransitoires)
KZ_IMPLEMENTER_CLASSE(TGestionnaireTablesTransitoires)

namespace {
// The program-wide set of transient tables; null until first use.
TArrayOfTableDeTransitoires* GTables = nullptr;
}  // namespace

// --- TTableDeTransitoires

TTableDeTransitoires::TTableDeTransitoires(TClassRef ClasseArticle, TBase* Base, int32_t ElementsParPage)
    : TCustomTable(ClasseArticle, nullptr, ElementsParPage) {
  (void)Base;
}

TTableDeTransitoires::~TTableDeTransitoires() {
  // FEnregistre still true means BeforeDestruction has not run, so the teardown is done here.
  // BeforeDestruction clears the flag first, which keeps it from running twice.
  if (FEnregistre) TTableDeTransitoires::BeforeDestruction();
  FreeAndNil(FCollectable);
}

void TTableDeTransitoires::AfterConstruction() {
  TCustomTable::AfterConstruction();
  FFabrique = Create<TFabriqueTransitoires>(this);
  // Held apart from the article's own columns, so AllouerLigne and SupprimerLigne have to keep its
  // rows in step with theirs.
  FArticleOrigine = Create<TChampReference>("ArticleOrigine", this, FClasseArticle, FElementsParPage, true,
                                            RSR_ValeurParDefaut, true);
  // An article class without fields gives no first column; the link column then takes that place.
  if (!FPremierChamp) FPremierChamp = FArticleOrigine;
  TSingletonCollectables::AjouterInterface(static_cast<ICollectable*>(this));
  FEnregistre = true;
}

void TTableDeTransitoires::BeforeDestruction() {
  FEnregistre = false;
  // The entry is dropped when it designates this very table: another table registered for the same
  // class keeps its place. When the set itself is freeing the table, the entry is already gone and
  // nothing happens here.
  if (FClasseArticle && TGestionnaireTablesTransitoires::TableExistante(*FClasseArticle) == this)
    TGestionnaireTablesTransitoires::Retirer(*FClasseArticle);
  // The transient articles free their rows: the columns are still there.
  FreeAndNil(FFabrique);
  TSingletonCollectables::RetirerInterface(static_cast<ICollectable*>(this));
  // The borrowed pointer is cleared before its column is freed, or the inherited teardown would be
  // left with a dangling first column.
  if (FPremierChamp == FArticleOrigine) FPremierChamp = nullptr;
  FreeAndNil(FArticleOrigine);
  TCustomTable::BeforeDestruction();
}

TFabriqueTransitoires* TTableDeTransitoires::FabriqueTransitoires() const {
  return static_cast<TFabriqueTransitoires*>(FFabrique);
}

TypeReferenceArticle TTableDeTransitoires::ReferenceArticle(int32_t Indice) {
  if (!FArticleOrigine) {
    FDerniereErreur = -9;
    return ReferenceArticleNulle();
  }
  return FArticleOrigine->GetReference(Indice);
}

bool TTableDeTransitoires::AllouerLigne(int32_t& Indice) {
  if (!TCustomTable::AllouerLigne(Indice)) return false;
  // The origin column is not among the columns: it gets its row here.
  if (FArticleOrigine) FArticleOrigine->AjouterLigne(Indice);
  return true;
}

bool TTableDeTransitoires::SupprimerLigne(int32_t Numero) {
  if (!TCustomTable::SupprimerLigne(Numero)) return false;
  // A freed row keeps no link: its origin leaves the reverse index, so that nothing finds the free
  // row again (and a table without field sees the row as free).
  if (FArticleOrigine) {
    // Numero counts from 1 and rows from 0: number 5 is row 4.
    FArticleOrigine->AvantModification(Numero - 1, true);
    FArticleOrigine->SupprimerLigne(Numero - 1);
  }
  return true;
}

// Overwrites an existing row, then gives it the same origin as Article. A refused write leaves the
// old link in place and reports -7, whatever code the write had set.
bool TTableDeTransitoires::ModifierEtRattacher(TArticle* Article, int32_t Indice) {
  if (!ArticleExiste(Indice)) {
    FDerniereErreur = -1;
    return false;
  }
  if (!EcrireArticle(Article, Indice)) {
    FDerniereErreur = -7;
    return false;
  }
  if (FArticleOrigine) {
    const TypeReferenceArticle Origine = Article->LireReference();
    FArticleOrigine->Affecter(Origine.IndiceArticle, Origine.Table, Indice);
  }
  return true;
}

// Writes to the stored article behind the row; the transient row keeps its values. With number 3,
// the link is read in row 2; if it designates row 7, the origin table is asked to write number 8.
// When that table refuses, False comes back but the reason is in its own error code, not in this
// table's.
bool TTableDeTransitoires::EcrireArticleNumero(int32_t Numero, TArticle* Article) {
  if (!FArticleOrigine) {
    FDerniereErreur = -9;
    return false;
  }
  const TypeReferenceArticle Origine = FArticleOrigine->GetReference(Numero - 1);
  if (!Origine.Table) {
    FDerniereErreur = -10;
    return false;
  }
  return Origine.Table->EcrireArticleNumero(static_cast<int32_t>(Origine.IndiceArticle + 1), Article);
}

bool TTableDeTransitoires::SupprimerArticleObjet(TArticle* Article) {
  if (!FArticleOrigine) return false;
  const int32_t Indice = Article->Indice();
  const TypeReferenceArticle Origine = FArticleOrigine->GetReference(Indice);
  // Without an origin there is nothing stored to delete, which counts as success.
  if (EstReferenceNulle(Origine)) return true;
  // The link is cut after the origin table has agreed; on a refusal it stays, so the article still
  // knows its origin.
  const bool Resultat = Origine.Table->SupprimerArticle(static_cast<int32_t>(Origine.IndiceArticle + 1));
  if (Resultat)
    FArticleOrigine->Affecter(MaxInt, nullptr, Indice);
  else
    FDerniereErreur = -6;
  return Resultat;
}

std::string TTableDeTransitoires::TexteErreur() {
  switch (FDerniereErreur) {
    case -10:
      return "TableDeTransitoires : Pas d'article original";
    case -9:
      return "TableDeTransitoires : Pas de champ original";
    default:
      return TCustomTable::TexteErreur();
  }
}

TArticle* TTableDeTransitoires::NouvelArticle(TObject* Source, int32_t Numero) {
  return FabriqueTransitoires()->NouvelArticle(Source, Numero);
}

// The link and the values are cleared while the article still gives its table and row, before the
// factory takes it back. An article of another table goes to the factory with its row untouched.
void TTableDeTransitoires::LibererArticle(TArticle* Article) {
  if (!Article) return;
  if (FArticleOrigine && Article->Table() == this) FArticleOrigine->Affecter(MaxInt, nullptr, Article->Indice());
  // A handed-back article stands for nothing: its references must neither block a deletion nor be
  // re-pointed by one until it is handed out again.
  if (Article->Table() == this) ReinitialiserLigne(Article->Indice());
  FabriqueTransitoires()->LibererArticle(Article);
}

// Both indices are rows counted from 0. The new link replaces the previous one, and Copier also
// brings over the origin's values; with a null TableOrigine nothing is copied.
void TTableDeTransitoires::LierArticleOrigine(int32_t IndiceOrigine, TCustomTable* TableOrigine, int32_t Indice,
                                              bool Copier) {
  if (!FArticleOrigine) {
    FDerniereErreur = -9;
    return;
  }
  FArticleOrigine->Affecter(static_cast<uint32_t>(IndiceOrigine), TableOrigine, Indice);
  if (Copier && TableOrigine) CopierArticle(TableOrigine, IndiceOrigine, Indice);
}

TCustomTable* TTableDeTransitoires::TableOrigine(int32_t Indice) {
  if (!FArticleOrigine) return nullptr;
  const TypeReferenceArticle Origine = FArticleOrigine->GetReference(Indice);
  return EstReferenceNulle(Origine) ? nullptr : Origine.Table;
}

// Answers a number counted from 1: origin row 0 gives 1. MaxInt means no origin, and -9 is set
// when the link column itself is absent.
int32_t TTableDeTransitoires::NumeroOrigine(int32_t Indice) {
  if (!FArticleOrigine) {
    FDerniereErreur = -9;
    return MaxInt;
  }
  const TypeReferenceArticle Origine = FArticleOrigine->GetReference(Indice);
  return EstReferenceNulle(Origine) ? MaxInt : static_cast<int32_t>(Origine.IndiceArticle + 1);
}

// MaxInt stands for no row. The link is not among these columns and survives, so a caller that
// wants it gone must clear it too, as LibererArticle does.
void TTableDeTransitoires::ReinitialiserLigne(int32_t Indice) {
  if (Indice == MaxInt) return;
  for (int32_t i = 0; i < NombreChamps(); ++i) GetChamp(i)->ReinitialiserValeur(Indice);
}

// Indice is a row of Table, the origin, not of this table. Several transient rows may share that
// origin, and all of them lose their link.
void TTableDeTransitoires::DelierArticlesOrigine(int32_t Indice, TCustomTable* Table) {
  const TypeReferenceArticle Reference(static_cast<uint32_t>(Indice), Table);
  if (!FArticleOrigine || EstReferenceNulle(Reference)) return;
  FArticleOrigine->EffacerReferences(Reference);
}

void TTableDeTransitoires::DelierTable(TCustomTable* Table) {
  if (!FArticleOrigine || !Table) return;
  // Free rows can lie between used ones, so the scan covers both. With 5 articles and 3 free rows
  // it visits rows 0 to 7; stopping at 5 would miss an article in row 6.
  const int32_t Allouees = NombreArticles() + (LignesLibres() ? LignesLibres()->GetNombreElements() : 0);
  for (int32_t r = 0; r < Allouees; ++r)
    if (FArticleOrigine->GetReference(r).Table == Table) FArticleOrigine->Affecter(MaxInt, nullptr, r);
}

TCustomCollectable* TTableDeTransitoires::Collectable() {
  // Made on first use; the option methods below all go through it, and the destructor frees it.
  if (!FCollectable) FCollectable = Create<TCustomCollectable>(false, static_cast<ICollectable*>(this));
  return FCollectable;
}

TypeOptionsCollecte TTableDeTransitoires::GetOptions() { return Collectable()->GetOptions(); }
void TTableDeTransitoires::SetOptions(TypeOptionsCollecte Options) { Collectable()->SetOptions(Options); }
bool TTableDeTransitoires::GetCollecteActive() { return Collectable()->GetCollecteActive(); }
void TTableDeTransitoires::SetCollecteActive(bool Valeur) { Collectable()->SetCollecteActive(Valeur); }
void TTableDeTransitoires::AjouterOptions(TypeOptionsCollecte Options) { Collectable()->AjouterOptions(Options); }
void TTableDeTransitoires::RetirerOptions(TypeOptionsCollecte Options) { Collectable()->RetirerOptions(Options); }

void TTableDeTransitoires::Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) {
  (void)Options;
  (void)Chaine;
  // The table is handed over rather than freed on the spot, which leaves TableDesTransitoires a
  // chance to reclaim it. A table that still has articles is left alone.
  if (FNombreArticles == 0) TSingletonRamasseMiettes::AjouterObjet(this);
}

// --- TArrayOfTableDeTransitoires

int8_t TMethodesClasseEtTable::Comparer(const TypeClasseEtTable& Valeur1, const TypeClasseEtTable& Valeur2,
                                        uintptr_t Critere, int32_t Donnee) {
  (void)Critere;
  (void)Donnee;
  // The class alone decides and Table is not compared, so Trouver and Retirer can search with an
  // element that carries just the class.
  if (Valeur1.Classe == Valeur2.Classe) return 0;
  // A null class counts as an empty name and sorts before the named ones.
  const std::string A = Valeur1.Classe ? UpperCase(Valeur1.Classe->ClassName()) : std::string();
  const std::string B = Valeur2.Classe ? UpperCase(Valeur2.Classe->ClassName()) : std::string();
  const int C = A.compare(B);
  // Two classes of the same name (in any case) are still two classes: their addresses decide.
  if (C == 0) return reinterpret_cast<uintptr_t>(Valeur1.Classe) < reinterpret_cast<uintptr_t>(Valeur2.Classe) ? -1 : 1;
  return C < 0 ? -1 : 1;
}

TArrayOfTableDeTransitoires::TArrayOfTableDeTransitoires() : TArrayClass(32, true, false, false) {
  // Sorted and without duplicates: a class has at most one table in the set.
  TArrayOfTableDeTransitoires::SetAvecDoublons(false);
  TArrayOfTableDeTransitoires::SetToujoursTrie(true);
}

TArrayOfTableDeTransitoires::~TArrayOfTableDeTransitoires() = default;

void TArrayOfTableDeTransitoires::BeforeDestruction() {
  while (GetNombreElements() > 0) {
    TTableDeTransitoires* Table = GetElement(0).Table;
    // The entry goes before the table is freed, so the set never holds a freed table. Withdrawing
    // it from the collector as well prevents a second release.
    Effacer(0, false);
    TSingletonRamasseMiettes::RetirerObjet(Table);
    kz::Free(Table);
  }
  TArrayClass::BeforeDestruction();
}

bool TArrayOfTableDeTransitoires::Ajouter(TClassRef Classe, TTableDeTransitoires* Table) {
  TypeClasseEtTable Element;
  Element.Classe = Classe;
  Element.Table = Table;
  return TArrayClass::Ajouter(Element) >= 0;
}

bool TArrayOfTableDeTransitoires::Retirer(TClassRef Classe) {
  TypeClasseEtTable Element;
  Element.Classe = Classe;
  return TArrayClass::Retirer(Element);
}

TTableDeTransitoires* TArrayOfTableDeTransitoires::Trouver(TClassRef Classe) const {
  TypeClasseEtTable Element;
  Element.Classe = Classe;
  int32_t Rang = -1;
  if (!Rechercher(Element, Rang, -1)) return nullptr;
  return GetElement(Rang).Table;
}

// --- TGestionnaireTablesTransitoires

TTableDeTransitoires* TGestionnaireTablesTransitoires::TableDesTransitoires(const TClass& Classe) {
  if (!GTables) {
    GTables = Create<TArrayOfTableDeTransitoires>();
    // Registered along with the set's creation, not at each request. A request made after
    // Finaliser would build a new set and register again.
    TClasseFinalisable::Enregistrer<TGestionnaireTablesTransitoires>();
  }
  TTableDeTransitoires* Table = GTables->Trouver(&Classe);
  if (Table) {
    // An idle pass found it empty and handed it to the collector; it is in use again.
    TSingletonRamasseMiettes::RetirerObjet(Table);
    return Table;
  }
  Table = Create<TTableDeTransitoires>(&Classe, nullptr, 1024);
  GTables->Ajouter(&Classe, Table);
  return Table;
}

// Creates nothing and does not withdraw the table from the collector, so a table being destroyed
// can look itself up here without side effects.
TTableDeTransitoires* TGestionnaireTablesTransitoires::TableExistante(const TClass& Classe) {
  return GTables ? GTables->Trouver(&Classe) : nullptr;
}

void TGestionnaireTablesTransitoires::Retirer(const TClass& Classe) {
  if (GTables) GTables->Retirer(&Classe);
}

void TGestionnaireTablesTransitoires::Finaliser() {
  if (!GTables) return;
  TArrayOfTableDeTransitoires* Tables = GTables;
  // Cleared before the tables are freed: their teardown then finds no set, and cannot alter the
  // one being emptied by this loop.
  GTables = nullptr;
  while (Tables->GetNombreElements() > 0) {
    TTableDeTransitoires* Table = Tables->GetElement(0).Table;
    Tables->Effacer(0, false);
    TSingletonRamasseMiettes::RetirerObjet(Table);
    kz::Free(Table);
  }
  // The set is empty by now, so its own BeforeDestruction has no table left to free.
  kz::Free(Tables);
}

}  // namespace kz
