/*
 * Implements article objects as views on table rows, together with the factories that make, list
 * and free them. An article reaches its values through FTable and FIndice, so detaching or
 * re-pointing a view changes its own fields and no stored data. Persistent views are listed by row
 * and made on demand; transient articles take a row of their class's transient table after
 * construction and go to a reuse list when handed back. A registry of live objects by handle tells
 * a TVueArticle whether its article still exists. A collection empties both lists of a factory and
 * frees their articles, so raw pointers to them must not be kept across it.
 */
#include "database/Article.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "database/ChampCardinal.h"
#include "database/ChampInteger.h"
#include "database/ChampObject.h"
#include "database/ChampString.h"
#include "database/FiltreArticle.h"
#include "database/ListeChampsPublies.h"
#include "database/Referentiel.h"
#include "database/Table.h"
#include "database/TableDeTransitoires.h"
#include "database/TraiterArticle.h"
#include "framework/Resultat.h"
#include "framework/ServiceCollectables.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArticle)
KZ_IMPLEMENTER_CLASSE(TArrayOfArticle)
KZ_IMPLEMENTER_CLASSE(TFabriqueArticles)
KZ_IMPLEMENTER_CLASSE(TFabriqueTransitoires)
KZ_IMPLEMENTER_CLASSE(TArticleEtReference)

namespace {
// The serial number of the last article made.
int32_t GCompteurArticles = 0;

// The live article objects by Handle: what lets a TVueArticle tell a freed view from a live one.
std::unordered_map<int32_t, TArticle*>& ArticlesVivants() {
  static std::unordered_map<int32_t, TArticle*> Vivants;
  return Vivants;
}

// The outer error says which operation failed; the child error carries the reason.
TErreur* NouvelleErreur(const std::string& Message, const std::string& TexteEnfant) {
  TErreur* Erreur = Create<TErreur>(Message);
  Erreur->AjouterResultat(Create<TErreur>(TexteEnfant));
  return Erreur;
}

// The cast is unchecked: the caller must already know that Table belongs to a transient article or
// to a transient factory.
TTableDeTransitoires* Transitoires(TCustomTable* Table) { return static_cast<TTableDeTransitoires*>(Table); }

// The articles whose deletability is being tested (by the reference they stand for).
std::set<std::pair<const TCustomTable*, uint32_t>>& TestsEnCours() {
  // The key is the referenced row and not the object, so two article objects standing for the same
  // row count as one test.
  static std::set<std::pair<const TCustomTable*, uint32_t>> EnCours;
  return EnCours;
}
}  // namespace

// --- TArticle

TArticle::TArticle(TCustomTable* Table, TypeGenreArticle Genre, int32_t Numero, TFabriqueArticles* Fabrique)
    : FHandle(++GCompteurArticles), FGenre(Genre) {
  (void)Fabrique;
  // Numero counts from 1 and FIndice from 0: article 5 is row 4. A transient article keeps a null
  // table and row MaxInt until AfterConstruction.
  if (Genre != GA_Transitoire) {
    FTable = Table;
    FIndice = Numero - 1;
  }
  ArticlesVivants()[FHandle] = this;
}

TArticle::~TArticle() {
  // Erasing an absent handle does nothing, so this may follow the same erase in BeforeDestruction.
  ArticlesVivants().erase(FHandle);
  FreeAndNil(FVerifiable);
  FreeAndNil(FTracable);
}

void TArticle::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  if (FGenre != GA_Transitoire) return;
  // The transient table is the most derived class's, known only once the object is built.
  TTableDeTransitoires* Table = TableDesTransitoires(ClassType());
  FTable = Table;
  int32_t Indice = MaxInt;
  // When no row can be allocated the article keeps MaxInt, which the other methods test as "no
  // row".
  FIndice = Table->AllouerLigne(Indice) ? Indice : MaxInt;
}

void TArticle::BeforeDestruction() {
  // The row must go before Invalider, which overwrites FIndice with MaxInt and so loses the row to
  // delete.
  if (FGenre == GA_Transitoire && FTable && FIndice != MaxInt) FTable->SupprimerLigne(FIndice + 1);
  Invalider();
  FTable = nullptr;
  // From here on a TVueArticle on this handle answers null, before the object itself is gone.
  ArticlesVivants().erase(FHandle);
  TObjetInterfacable::BeforeDestruction();
}

TListeChampsPublies* TArticle::ListeChampsPublies(const TClass& Classe) {
  return Create<TListeChampsPublies>(&Classe, nullptr);
}

TTableDeTransitoires* TArticle::TableDesTransitoires(const TClass& Classe) {
  return TGestionnaireTablesTransitoires::TableDesTransitoires(Classe);
}

TArticle* TArticle::ArticleVivant(int32_t Handle) {
  auto Trouve = ArticlesVivants().find(Handle);
  return Trouve == ArticlesVivants().end() ? nullptr : Trouve->second;
}

bool TArticle::EstValide() const {
  // A detached view keeps the state EI_Valide and is invalid through its null table. A view also
  // asks the table about its row, because the row can lose its article while the object's own
  // state is unchanged.
  return FEtat == EI_Valide && FTable && (FGenre == GA_Transitoire || FTable->ArticleExiste(FIndice));
}

TypeReferenceArticle TArticle::LireReference() const {
  // A transient article that got no row still passes EstValide, hence the separate test of the
  // row.
  if (!EstValide() || FIndice == MaxInt) return TypeReferenceArticle(0, nullptr);
  if (FGenre == GA_Transitoire) return Transitoires(FTable)->ReferenceArticle(FIndice);
  return TypeReferenceArticle(static_cast<uint32_t>(FIndice), FTable);
}

void TArticle::Invalider() {
  FEtat = EI_Detruite;
  FIndice = MaxInt;
}

void TArticle::Rattacher(TCustomTable* Table, int32_t Numero, bool Copier) {
  if (FGenre == GA_Transitoire) {
    // The link is recorded in the transient table against this article's row, so FTable and
    // FIndice keep designating the private copy.
    if (FTable) Transitoires(FTable)->LierArticleOrigine(Numero - 1, Table, FIndice, Copier);
    return;
  }
  FIndice = Numero - 1;
  FTable = Table;
}

void TArticle::Detacher() {
  // Row MaxInt with a null table stands for "no origin".
  if (FGenre == GA_Transitoire && FTable) Transitoires(FTable)->LierArticleOrigine(MaxInt, nullptr, FIndice, false);
}

void TArticle::DetacherDeLaTable() {
  FTable = nullptr;
  FIndice = MaxInt;
}

void TArticle::ReinitialiserValeurs() {
  if (FGenre == GA_Transitoire && FTable) Transitoires(FTable)->ReinitialiserLigne(FIndice);
}

bool TArticle::Assigner(TArticle* Source) {
  if (!EstValide() || !Source || !Source->EstValide()) return false;
  if (Source == this) return true;
  // Two views on one row already show the same values, so there is nothing to write or re-point.
  if (FGenre != GA_Transitoire && Source->FGenre != GA_Transitoire && FTable == Source->FTable &&
      FIndice == Source->FIndice)
    return true;
  switch (FGenre) {
    // Only the alias itself changes: the row it designated before keeps its values.
    case GA_Alias:
      FTable = Source->FTable;
      FIndice = Source->FIndice;
      return true;
    case GA_Persistant:
    case GA_Transitoire:
      return FTable->ModifierArticle(Source, FIndice);
    default:
      return true;
  }
}

bool TArticle::AssignerEtRattacher(TArticle* Source) {
  if (!EstValide() || !Source || !Source->EstValide()) return false;
  if (Source == this) return true;
  if (FGenre != GA_Transitoire && Source->FGenre != GA_Transitoire && FTable == Source->FTable &&
      FIndice == Source->FIndice)
    return true;
  switch (FGenre) {
    case GA_Persistant:
      return FTable->ModifierArticle(Source, FIndice);
    case GA_Transitoire:
      // This is the one case that differs from Assigner: the transient table takes the values and
      // also records the origin.
      return FTable->ModifierEtRattacher(Source, FIndice);
    case GA_Alias:
      FTable = Source->FTable;
      FIndice = Source->FIndice;
      return true;
    default:
      return true;
  }
}

TErreur* TArticle::Creer(TCustomTable* Table) {
  auto* Cible = dynamic_cast<TTable*>(Table);
  // AjouterArticle answers MaxInt when it refuses, and the table's own text then becomes the child
  // error. A Table that is null or not a TTable fails the cast and gets the fixed text.
  if (Cible && Cible->AjouterArticle(this) != static_cast<uint32_t>(MaxInt)) return nullptr;
  return NouvelleErreur(Format("%s.Creer : Impossible de créer l'article", {ClassName()}),
                        Cible ? Cible->TexteErreur() : std::string("CustomTable : Article inexistant"));
}

TErreur* TArticle::Modifier(TArticle* Source) {
  if (Source && !Assigner(Source))
    return Create<TErreur>(std::string("TArticle.Modifier : Impossible d'assigner l'article"));
  // For the other kinds the assignment above was the whole operation. A transient article has so
  // far changed its private row only, which still has to be written to its origin. With a null
  // Source, the values it already holds are written.
  if (FGenre != GA_Transitoire) return nullptr;
  TTableDeTransitoires* Table = Transitoires(FTable);
  if (Table && Table->EcrireArticleNumero(FIndice + 1, this)) return nullptr;
  // A write-back that the origin's table refused leaves its reason there (a duplicate, -2): the
  // child error carries the reason of the table that refused.
  std::string Texte = "CustomTable : Article inexistant";
  if (Table) {
    TCustomTable* Origine = Table->TableOrigine(FIndice);
    Texte = Origine ? Origine->TexteErreur() : Table->TexteErreur();
  }
  return NouvelleErreur(Format("%s.Modifier : Impossible de modifier l'article", {ClassName()}), Texte);
}

TErreur* TArticle::EstSupprimable() {
  const TypeReferenceArticle Reference = LireReference();
  // An article without a reference, such as an invalid one, has no stored row to protect and
  // counts as deletable.
  if (EstReferenceNulle(Reference)) return nullptr;
  const std::pair<const TCustomTable*, uint32_t> Cle(Reference.Table, Reference.IndiceArticle);
  // Example: A and B point at each other by rule 0. Testing A tests B, which asks about A again;
  // that inner call finds A's key and answers null, so A does not block B, and the outer call on A
  // decides.
  if (TestsEnCours().count(Cle)) return nullptr;
  TestsEnCours().insert(Cle);
  // The key is removed on each way out, exceptions included. A key left behind would make later
  // tests of this article answer null without looking at its referencers.
  const TALaSortie Fin([Cle] { TestsEnCours().erase(Cle); });

  TPtr<TFiltreSuppressionReferencant> Filtre(Create<TFiltreSuppressionReferencant>());
  TPtr<TListeArticles> Referencant(TReferentiel::ArticlesReferencantReference(Reference, Filtre.get(), true, nullptr));
  // The TPtr frees this list, so it must leave the garbage collector, which would otherwise hold
  // it as well.
  Referencant->RetirerDuRamasseMiettes();
  TPtr<TTesterSuppressionImpossible> Testeur(Create<TTesterSuppressionImpossible>());
  const bool Bloque = Referencant->Traiter(Testeur.get(), 0);
  // There are two separate grounds for refusal: the filter has met a forbidding reference, or the
  // visitor has stopped on a referencer that cannot be deleted. Only the second brings a child
  // error.
  if (!Filtre->Interdit() && !Bloque) return nullptr;
  TErreur* Erreur = Create<TErreur>(Format("Suppression article Impossible : %s", {ClassName()}));
  if (Testeur->Resultat()) Erreur->AjouterResultat(Testeur->Resultat());
  return Erreur;
}

TListeArticles* TArticle::ArticlesSupprimables(TListeArticles* Articles) {
  TPtr<TListerArticleSupprimable> Visiteur(Create<TListerArticleSupprimable>());
  if (Articles) Articles->Traiter(Visiteur.get(), 0);
  // The visitor is freed on return, so the caller receives a copy of its list.
  return TListeArticles::CreateCopie(Visiteur->Articles(), true);
}

TErreur* TArticle::Verifier(TOptionsVerification* Options) {
  (void)Options;
  return nullptr;
}

void TArticle::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  NoeudCree = Noeud->AddChild("article");
  const bool Valide = EstValide() && FIndice != MaxInt;
  int32_t Numero = MaxInt;
  // A view on row 4 is exported as number 5. A transient article gives its origin's number, since
  // its private row means nothing outside the transient table.
  if (Valide) Numero = FGenre == GA_Transitoire ? Transitoires(FTable)->NumeroOrigine(FIndice) : FIndice + 1;
  NoeudCree->SetAttribute("numero", std::to_string(Numero));
  if (!Valide) return;
  for (int32_t i = 0; i < FTable->NombreChamps(); ++i) {
    TCustomChamp* Champ = FTable->GetChamp(i);
    IXMLNode* Element = nullptr;
    Champ->ExporterXML(NoeudCree, Mode, Element);
    // The text is read from this article's own row, so a transient article exports its private
    // values, which may differ from those of the origin whose number it carries.
    Element->SetText(Champ->ValeurEnTexte(FIndice));
  }
}

TCustomVerifiable* TArticle::Verifiable() {
  // The getters come through here too, so merely reading an option creates the delegate. The
  // destructor frees it.
  if (!FVerifiable) FVerifiable = Create<TCustomVerifiable>(true, nullptr);
  return FVerifiable;
}

void TArticle::DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) {
  Verifiable()->DesactiverVerification(Options, Erreur);
}
TypeOptionsVerification TArticle::GetOptions(TypeGenreVerification Genre) { return Verifiable()->GetOptions(Genre); }
void TArticle::SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->SetOptions(Genre, Options);
}
bool TArticle::GetVerificationActive() { return Verifiable()->GetVerificationActive(); }
void TArticle::SetVerificationActive(bool Valeur) { Verifiable()->SetVerificationActive(Valeur); }
void TArticle::AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->AjouterOptions(Genre, Options);
}
void TArticle::RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->RetirerOptions(Genre, Options);
}

// Reading the switch creates no delegate; without one, tracing is on.
bool TArticle::GetTraceActive() { return FTracable ? FTracable->GetTraceActive() : true; }

void TArticle::SetTraceActive(bool Valeur) {
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  FTracable->SetTraceActive(Valeur);
}

TErreur* TArticle::Supprimer() {
  TCustomTable* Table = FTable;
  if (Table && Table->SupprimerArticleObjet(this)) {
    // A transient article keeps its table and row, because what was deleted is its origin and not
    // its private copy.
    if (FGenre != GA_Transitoire) DetacherDeLaTable();
    return nullptr;
  }
  return NouvelleErreur(Format("%s.Supprimer : Impossible de supprimer l'article", {ClassName()}),
                        Table ? Table->TexteErreur() : std::string("CustomTable : Article inexistant"));
}

TCustomChamp* TArticle::ColonneBrute(int32_t NumeroChamp) const {
  // A detached article stops here with an exception instead of going through a null table.
  if (!FTable) throw EDatabase(Format("%s : article sans table", {ClassName()}));
  return FTable->GetChamp(NumeroChamp);
}

void TArticle::ColonneIncorrecte() { throw EInvalidCast("Transtypage de classe incorrect"); }

uint32_t TArticle::GetChampCardinal(int32_t NumeroChamp) const { return GetValeurChamp<TChampCardinal>(NumeroChamp); }
void TArticle::SetChampCardinal(int32_t NumeroChamp, uint32_t Valeur) {
  SetValeurChamp<TChampCardinal>(NumeroChamp, Valeur);
}
int32_t TArticle::GetChampInteger(int32_t NumeroChamp) const { return GetValeurChamp<TChampInteger>(NumeroChamp); }
void TArticle::SetChampInteger(int32_t NumeroChamp, int32_t Valeur) {
  SetValeurChamp<TChampInteger>(NumeroChamp, Valeur);
}
std::string TArticle::GetChampString(int32_t NumeroChamp) const { return GetValeurChamp<TChampString>(NumeroChamp); }
void TArticle::SetChampString(int32_t NumeroChamp, const std::string& Valeur) {
  SetValeurChamp<TChampString>(NumeroChamp, Valeur);
}
TObject* TArticle::GetChampObject(int32_t NumeroChamp) const { return GetValeurChamp<TChampObject>(NumeroChamp); }
void TArticle::SetChampObject(int32_t NumeroChamp, TObject* Valeur) {
  SetValeurChamp<TChampObject>(NumeroChamp, Valeur);
}

std::string TArticle::Tracer(bool Detail, TCustomTraceur* Traceur) {
  // The article's switch and its table's must both be on; an article without a table gives no
  // text.
  if (!GetTraceActive() || !FTable || !FTable->GetTraceActive()) return std::string();
  if (Detail) return FTable->TracerLigne(FIndice, Traceur);
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->OuvrirBloc("classe", ClassName());
  // The level is raised for the nested content and lowered before the block closes, so the writer
  // is left at the level it came with.
  Traceur->SetNiveau(Traceur->Niveau() + 1);
  Texte += TracerContenu(Traceur);
  Texte += TracerDetail(Detail, Traceur);
  Traceur->SetNiveau(Traceur->Niveau() - 1);
  Texte += Traceur->FermerBloc("classe");
  return Texte;
}

// Unlike Tracer, this ignores the table's own trace switch.
std::string TArticle::TracerFin() { return GetTraceActive() && FTable ? FTable->TexteLigne(FIndice) : std::string(); }

TArticle* TArticle::CreerAbstrait(const TClass* Classe) {
  // Also reached for a class that is not abstract but lacks the four-argument constructor, as
  // TMetaclasseDe::Creer decides.
  throw EAbstractError(Format("Impossible de créer un article de la classe abstraite %s",
                              {Classe ? Classe->ClassName() : std::string("?")}));
}

// --- TMethodesArticle

int8_t TMethodesArticle::Comparer(TArticle* const& Valeur1, TArticle* const& Valeur2, uintptr_t Critere,
                                  int32_t Donnee) {
  (void)Donnee;
  // This also settles two nulls, so the next line has at most one null to place, and it goes
  // first.
  if (Valeur1 == Valeur2) return 0;
  if (!Valeur1 || !Valeur2) return Valeur1 ? 1 : -1;
  // Two different objects have different handles, so no equal case is needed: handles 3 and 7 give
  // -1.
  if (Critere == 1) return Valeur1->Handle() < Valeur2->Handle() ? -1 : 1;
  if (Critere != 0) return 0;
  if (&Valeur1->ClassType() != &Valeur2->ClassType()) {
    const int C = UpperCase(Valeur1->ClassName()).compare(UpperCase(Valeur2->ClassName()));
    return C < 0 ? -1 : C > 0 ? 1 : 0;
  }
  // Without both tables the values cannot be compared, and the two articles count as equal.
  if (!Valeur1->Table() || !Valeur2->Table()) return 0;
  return Valeur1->Table()->ComparerArticles(Valeur1->Indice(), Valeur2);
}

std::string TMethodesArticle::Tracer(TArticle* const& Valeur, bool Detail, TCustomTraceur* Traceur) {
  return Valeur ? Valeur->Tracer(Detail, Traceur) : std::string();
}

// --- TFabriqueArticles

TFabriqueArticles::TFabriqueArticles(TCustomTable* Table)
    : TCustomCollectable(false, nullptr),
      FTable(Table),
      FVues(Create<TArrayOfArticle>(32, true, false, false)),
      FVuesLiberees(Create<TArrayOfArticle>(32, true, false, false)) {
  TSingletonCollectables::AjouterInterface(static_cast<ICollectable*>(this));
}

TFabriqueArticles::~TFabriqueArticles() {
  // The lists were created without ownership of their elements, so only the containers are freed
  // here; BeforeDestruction has already dealt with the articles.
  FreeAndNil(FVues);
  FreeAndNil(FVuesLiberees);
}

void TFabriqueArticles::BeforeDestruction() {
  // Leaving the service comes first, so that no collection reaches a factory that is being
  // emptied.
  TSingletonCollectables::RetirerInterface(static_cast<ICollectable*>(this));
  FTable = nullptr;
  // Transient articles freed here still delete their rows through their own FTable, so the table
  // must still be able to do that at this point.
  LibererTout(false);
  TCustomCollectable::BeforeDestruction();
}

TArticle* TFabriqueArticles::CreerArticle(int32_t Indice) {
  if (!FTable->ArticleExiste(Indice)) {
    FTable->SetDerniereErreur(-1);
    return nullptr;
  }
  return MetaclasseArticle(*FTable->ClasseArticle()).Creer(FTable, GA_Persistant, Indice + 1, this);
}

TArticle* TFabriqueArticles::ArticleDeLigne(int32_t Indice) {
  if (Indice < 0 || Indice == MaxInt) {
    FTable->SetDerniereErreur(-1);
    return nullptr;
  }
  TArticle* Ancien = FVues->IndiceVide(Indice) ? nullptr : FVues->GetElementIndice(Indice);
  // As long as the view is valid, repeated calls for a row give the same object.
  if (Ancien && Ancien->EstValide()) return Ancien;
  TArticle* Article = CreerArticle(Indice);
  // When the row holds no article the slot is left as it was: an old invalid view stays listed and
  // is freed by the next collection.
  if (!Article) return nullptr;
  // A view that is no longer valid is kept until the next collection, not overwritten and lost.
  if (Ancien) {
    // The old view may have been invalid only because its row was empty. Now that the row holds an
    // article, EstValide would answer true for it again unless its state is changed.
    Ancien->Invalider();
    FVuesLiberees->Ajouter(Ancien);
  }
  FVues->SetElementIndice(Article, Indice);
  return Article;
}

void TFabriqueArticles::LibererVue(int32_t Indice) {
  if (Indice < 0 || FVues->IndiceVide(Indice)) return;
  TArticle* Article = FVues->GetElementIndice(Indice);
  FVues->Effacer(Indice, true);
  Article->Invalider();
  // The view is not freed at once, because a caller may still hold the raw pointer during this
  // turn of the main loop.
  FVuesLiberees->Ajouter(Article);
}

void TFabriqueArticles::LibererArticle(TArticle* Article, bool Avertir) {
  if (!Article) return;
  // A transient article is not detached, since its destruction needs its table and row to give the
  // row back.
  if (Article->Genre() == GA_Transitoire) {
    if (Avertir)
      EcrireFormat(TraceurParDefaut(), "Attention : Collecter d'une instance valide : Class = %s; Handle = %d",
                   {Article->ClassName(), Article->Handle()});
  } else {
    // Its row is not its own: it must not touch it when freed.
    Article->DetacherDeLaTable();
  }
  Article->Free();
}

void TFabriqueArticles::LibererTout(bool Avertir) {
  for (TArrayOfArticle* Tableau : {FVues, FVuesLiberees}) {
    if (!Tableau) continue;
    // The pointers are copied out and the list emptied before the first article is freed, so the
    // list does not hold freed articles while destructors run.
    std::vector<TArticle*> Articles;
    for (int32_t r = 0; r < Tableau->GetNombreElements(); ++r) Articles.push_back(Tableau->GetElement(r));
    Tableau->Vider();
    for (TArticle* Article : Articles) LibererArticle(Article, Avertir);
  }
}

void TFabriqueArticles::Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) {
  (void)Options;
  (void)Chaine;
  // Both lists are emptied whatever the options, and no error is added to the chain.
  LibererTout(true);
}

// --- TFabriqueTransitoires

TFabriqueTransitoires::TFabriqueTransitoires(TCustomTable* Table) : TFabriqueArticles(Table) {
  // The base class uses FVues as slots indexed by row; here both lists become sets sorted by
  // handle. A handle is fixed for the life of the article, whereas an order by values would be
  // upset by each write to a listed article.
  for (TArrayOfArticle* Tableau : {FVues, FVuesLiberees}) {
    Tableau->SetCritereComparaison(1);
    Tableau->SetToujoursTrie(true);
    Tableau->SetAvecDoublons(false);
  }
}

TArticle* TFabriqueTransitoires::NouvelArticle(TObject* Source, int32_t Numero) {
  TArticle* Article = nullptr;
  const int32_t Liberes = FVuesLiberees->GetNombreElements();
  if (Liberes > 0) {
    // The last element has the highest handle: with 3, 7 and 9 handed back, 9 is reused and 3 and
    // 7 remain.
    Article = FVuesLiberees->GetElement(Liberes - 1);
    FVuesLiberees->Effacer(Liberes - 1, false);
  } else {
    // The constructor ignores the table and Numero for a transient article; the link to the origin
    // is made below, for new and reused articles alike.
    Article = MetaclasseArticle(*FTable->ClasseArticle()).Creer(nullptr, GA_Transitoire, Numero, this);
  }
  if (Numero != MaxInt) {
    if (auto* Table = dynamic_cast<TCustomTable*>(Source))
      Transitoires(FTable)->LierArticleOrigine(Numero - 1, Table, Article->Indice(), true);
  } else if (!Source) {
    // A reused article still holds the values of its last use, so its row has to be emptied.
    Article->ReinitialiserValeurs();
  } else if (auto* Modele = dynamic_cast<TArticle*>(Source)) {
    Article->AssignerEtRattacher(Modele);
  }
  // LibererArticle takes back only articles listed here.
  FVues->Ajouter(Article);
  return Article;
}

void TFabriqueTransitoires::LibererArticle(TArticle* Article) {
  // An article that is not in FVues is left alone, so handing one back twice does not offer it
  // twice for reuse.
  if (FVues->Retirer(Article)) FVuesLiberees->Ajouter(Article);
}

// --- TArticleEtReference

TArticleEtReference::~TArticleEtReference() = default;

void TArticleEtReference::BeforeDestruction() {
  TArticle* Article = FArticle.Article();
  // A collection may already have freed the article, in which case the handle gives null and there
  // is nothing to hand back.
  if (Article && Article->EstValide()) Transitoires(Article->Table())->LibererArticle(Article);
  FArticle = TVueArticle();
  TObjetTemporaire::BeforeDestruction();
}

void TArticleEtReference::SetReference(const TypeReferenceArticle& Reference) {
  // The article held is not touched here; the next GetArticle notices that its origin differs and
  // re-links it.
  if (!ReferencesEgales(Reference, FReference)) FReference = Reference;
}

TArticle* TArticleEtReference::GetArticle() {
  if (!FReference.Table) return nullptr;
  // Looked up at each call from the class of the referenced table, since a transient table serves
  // one article class and may have been freed since the last call.
  TTableDeTransitoires* Table = TArticle::TableDesTransitoires(*FReference.Table->ClasseArticle());
  TArticle* Article = FArticle.Article();
  if (Article && Article->EstValide() && Article->Table() != Table) {
    // A reference into another class: the article of the former class goes back to its table.
    Transitoires(Article->Table())->LibererArticle(Article);
    Article = nullptr;
  }
  if (Article && Article->EstValide()) {
    // Moving the reference from row 4 to row 9 of one table re-links the same object and
    // overwrites its values, so a pointer returned earlier now shows row 9. When the origin
    // already matches, nothing is copied, and the article keeps its values even if the origin has
    // changed since.
    if (!ReferencesEgales(Article->LireReference(), FReference))
      Table->LierArticleOrigine(static_cast<int32_t>(FReference.IndiceArticle), FReference.Table, Article->Indice(),
                                true);
    return Article;
  }
  // Reached on the first call, after a change of class, or once a collection has freed the former
  // article. NouvelArticle expects a number counted from 1, so row 9 is passed as 10.
  Article = Table->NouvelArticle(FReference.Table, static_cast<int32_t>(FReference.IndiceArticle + 1));
  FArticle = TVueArticle(Article);
  return Article;
}

}  // namespace kz
