/*
 * Keeps the articles of one class column by column: a row index picks the same slot in each
 * column, and the shared state is the column array, the stack of freed rows and the article count.
 * AfterConstruction fills the columns from the published fields, or CopierTable fills a bare table
 * from another one. AllouerLigne then opens a row, EcrireArticle and CopierArticle fill its stored
 * columns, and SupprimerLigne gives it back for reuse. Failures come back as a false result plus
 * an error code that TexteErreur turns into text. A set of live table addresses lets holders of
 * old pointers test them before use.
 */
#include "database/CustomTable.h"

#include <unordered_set>

#include "database/ArrayOfChamp.h"
#include "database/Article.h"
#include "database/ChampInterface.h"
#include "database/ChampObject.h"
#include "database/ChampPublie.h"
#include "database/ChampReference.h"
#include "database/CustomChamp.h"
#include "database/ListeChampsPublies.h"
#include "database/Referentiel.h"
#include "framework/ArrayOfCardinal.h"
#include "framework/Resultat.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomTable)

TypeEventId EvtAvantEcritureArticle = 0;
TypeEventId EvtApresEcritureArticle = 0;
TypeEventId EvtAvantSuppressionArticle = 0;
TypeEventId EvtApresSuppressionArticle = 0;

// The four identifiers hold 0 until this runs, so it must come before anything raises or listens
// to these events.
void InitialiserEvenementsTables() {
  EvtAvantEcritureArticle = TObjetAbonnant::NouvelEventId();
  EvtApresEcritureArticle = TObjetAbonnant::NouvelEventId();
  EvtAvantSuppressionArticle = TObjetAbonnant::NouvelEventId();
  EvtApresSuppressionArticle = TObjetAbonnant::NouvelEventId();
}

namespace {
// The tables that exist now.
std::unordered_set<const TObject*>& TablesVivantes() {
  // A function-local static exists from its first use, so a table may be made at any point of
  // program start. It holds TObject addresses, which is why each insertion, removal and lookup
  // goes through the same base pointer.
  static std::unordered_set<const TObject*> Tables;
  return Tables;
}
}  // namespace

// The arrays stay null here; CopierTable makes them.
TCustomTable::TCustomTable() { TablesVivantes().insert(static_cast<const TObject*>(this)); }

TCustomTable::TCustomTable(TClassRef ClasseArticle, TBase* Base, int32_t ElementsParPage)
    : FClasseArticle(ClasseArticle), FBase(Base), FElementsParPage(ElementsParPage) {
  TablesVivantes().insert(static_cast<const TObject*>(this));
  CreerTableaux();
}

// After BeforeDestruction the first two steps find nothing left to do: erasing an absent address
// has no effect and LibererColonnes leaves null pointers behind it. The two delegates are freed
// only here.
TCustomTable::~TCustomTable() {
  TablesVivantes().erase(static_cast<const TObject*>(this));
  LibererColonnes();
  FreeAndNil(FTracable);
  FreeAndNil(FVerifiable);
}

bool TCustomTable::EstVivante(const TObject* Table) { return Table && TablesVivantes().count(Table) != 0; }

// The null tests make a second call harmless: CopierTable can call this on a table whose
// constructor already made the arrays.
void TCustomTable::CreerTableaux() {
  if (!FChamps) FChamps = Create<TArrayOfChamp>(32, true, false, false);
  if (!FLignesLibres) FLignesLibres = Create<TArrayOfCardinal>(32, true, false, false);
}

// Turns each published field into a column, in list order, so that a field's rank is also its
// column number. An exception part way leaves the table unregistered, since registration is the
// last step.
void TCustomTable::AfterConstruction() {
  TObjetAbonnant::AfterConstruction();
  // A bare table (a base copy) is filled by CopierTable instead.
  if (!FClasseArticle || FChamps->GetNombreElements() > 0) return;
  if (!FClasseArticle->InheritsFrom(&TArticle::StaticClass()))
    throw EDatabase(Format("TCustomTable.Create : %s n'est pas une classe d'article", {FClasseArticle->ClassName()}));
  TReferentiel::DeclarerClasse(FClasseArticle);
  TPtr<TListeChampsPublies> Liste(TReferentiel::ChampsPublies(FClasseArticle));
  const std::vector<int32_t> Parametres{FElementsParPage};
  for (int32_t i = 0; i < Liste->GetNombreElements(); ++i) {
    auto* Description = static_cast<TChampPublie*>(Liste->GetElement(i));
    TCustomChamp* Champ = nullptr;
    // The article test must come before the plain tkClass test, which would otherwise also take
    // article classes and store them as ordinary objects instead of references.
    if (Description->TypeDonnee() == tkClass && Description->ClasseDeLaPropriete() &&
        Description->ClasseDeLaPropriete()->InheritsFrom(&TArticle::StaticClass())) {
      Champ = Create<TChampReference>(Description->Libelle(), this, Description->ClasseDeLaPropriete(),
                                      FElementsParPage, Description->ReferenceNulle(),
                                      Description->RegleSuppressionReference(), Description->ReferenceIndexee());
    } else if (Description->TypeDonnee() == tkClass) {
      Champ = Create<TChampObject>(Description->Libelle(), this, Parametres, false);
    } else if (Description->TypeDonnee() == tkInterface) {
      Champ = Create<TChampInterface>(Description->Libelle(), this, Parametres, false);
    } else {
      const TClass* Classe = TCustomChamp::ClasseSelonNomDeType(Description->NomDuType());
      // The original followed a null class here; a declaration error is reported instead.
      if (!Classe)
        throw EDatabase(Format("TCustomTable.Create : aucune classe de champ pour le type %s du champ %s.%s",
                               {Description->NomDuType(), FClasseArticle->ClassName(), Description->Libelle()}));
      Champ = MetaclasseChamp(*Classe).Creer(Description->Libelle(), this, Parametres, false);
    }
    // The append must directly follow the creation: a column takes the current column count as its
    // field number. The third field, made while two columns exist, gets number 2, and a delayed
    // append would give two columns the same number.
    FChamps->Ajouter(Champ);
    if (!FPremierChamp) FPremierChamp = Champ;
  }
  TReferentiel::AjouterTable(this);
}

void TCustomTable::BeforeDestruction() {
  // From now on the table is no longer one to use: the columns that go with it may be asked about it.
  TablesVivantes().erase(static_cast<const TObject*>(this));
  TReferentiel::RetirerTable(this);
  // The columns go while the object is still of its most derived class, before the destructors
  // start to run.
  LibererColonnes();
  TObjetAbonnant::BeforeDestruction();
}

void TCustomTable::LibererColonnes() {
  if (FChamps) {
    for (int32_t i = 0; i < FChamps->GetNombreTotalElements(); ++i) {
      TCustomChamp* Champ = FChamps->GetElementIndice(i);
      // The slot is emptied before the column is freed, so GetChamp gives null rather than a dying
      // column if the table is asked for it meanwhile.
      FChamps->SetElementIndice(nullptr, i);
      kz::Free(Champ);
    }
    FreeAndNil(FChamps);
  }
  FPremierChamp = nullptr;
  FreeAndNil(FLignesLibres);
}

TCustomChamp* TCustomTable::GetChamp(int32_t NumeroChamp) const {
  if (!FChamps || NumeroChamp < 0 || NumeroChamp >= FChamps->GetNombreTotalElements()) return nullptr;
  return FChamps->GetElementIndice(NumeroChamp);
}

// Gives 0 once the column array is freed, which turns the loops over the columns into no-ops.
int32_t TCustomTable::NombreChamps() const { return FChamps ? FChamps->GetNombreElements() : 0; }

// The first column answers for the whole row, which holds because AllouerLigne and SupprimerLigne
// act on all columns together. A change that opens or frees a row in some columns only would break
// this test. Negative rows and MaxInt are refused before the column is asked.
bool TCustomTable::ArticleExiste(int32_t Indice) const {
  return FPremierChamp && Indice >= 0 && Indice != MaxInt && !FPremierChamp->EstLibre(Indice);
}

bool TCustomTable::CopierArticle(TCustomTable* TableSource, int32_t IndiceSource, int32_t Indice) {
  for (int32_t i = 0; i < NombreChamps(); ++i) {
    TCustomChamp* Champ = GetChamp(i);
    // A derived column computes its value from the articles its path reaches, so nothing is copied
    // into it.
    if (Champ->AvecInfosAcces()) continue;
    Champ->CopierValeur(TableSource->GetChamp(i), IndiceSource, Indice);
  }
  return true;
}

// Indice is a reference so that an override may change the row; this version leaves it as it is.
bool TCustomTable::EcrireArticle(TArticle* Article, int32_t& Indice) {
  return CopierArticle(Article->Table(), Article->Indice(), Indice);
}

// The target keeps its own FBase, factory and last error; only the class, page size, columns, free
// rows and count come from the source.
void TCustomTable::CopierTable(TCustomTable* TableSource, TBase* BaseSource, TBase* BaseDestination) {
  CreerTableaux();
  FClasseArticle = TableSource->FClasseArticle;
  FElementsParPage = TableSource->FElementsParPage;
  FChamps->Assign(TableSource->FChamps,
                  detail::NouveauContexteCopieChamp(BaseSource, BaseDestination, TableSource, this));
  FLignesLibres->Assign(TableSource->FLignesLibres,
                        detail::NouveauContexteCopieChamp(BaseSource, BaseDestination, TableSource, this));
  FNombreArticles = TableSource->FNombreArticles;
  // Taken from this table's own array: the source's pointer would name a column that the source
  // owns and frees.
  FPremierChamp = FChamps->GetNombreElements() > 0 ? FChamps->GetElement(0) : nullptr;
}

TypeReferenceArticle TCustomTable::ReferenceArticle(int32_t Indice) {
  return TypeReferenceArticle(static_cast<uint32_t>(Indice), this);
}

// Without free rows the occupied rows are 0 to FNombreArticles - 1, so the count is also the next
// new row. With rows 0, 1 and 2 in use, freeing row 1 leaves a count of 2 and the list [1]; the
// next call reuses row 1 and brings the count to 3, and the one after opens row 3.
bool TCustomTable::AllouerLigne(int32_t& Indice) {
  const int32_t Libres = FLignesLibres->GetNombreElements();
  Indice = Libres > 0 ? static_cast<int32_t>(FLignesLibres->GetElement(Libres - 1)) : FNombreArticles;
  // Tested before anything changes, so a full table keeps its free list, columns and count intact.
  if (Indice == MaxInt) {
    FDerniereErreur = -8;
    return false;
  }
  if (Libres > 0) FLignesLibres->Effacer(Libres - 1, false);
  for (int32_t i = 0; i < NombreChamps(); ++i) GetChamp(i)->AjouterLigne(Indice);
  ++FNombreArticles;
  return true;
}

// Numero is 1-based: number 3 frees row 2, and number 0 becomes row -1, which ArticleExiste
// refuses. That test also stops a second deletion of the same row, which would put it in the free
// list twice and later hand it to two articles.
bool TCustomTable::SupprimerLigne(int32_t Numero) {
  const int32_t Indice = Numero - 1;
  if (!ArticleExiste(Indice)) {
    FDerniereErreur = -1;
    return false;
  }
  for (int32_t i = 0; i < NombreChamps(); ++i) GetChamp(i)->SupprimerLigne(Indice);
  FLignesLibres->Ajouter(static_cast<uint32_t>(Indice));
  --FNombreArticles;
  return true;
}

// Indice is a local copy here, so a row changed by an EcrireArticle override does not reach the
// caller.
bool TCustomTable::ModifierArticle(TArticle* Article, int32_t Indice) {
  if (!ArticleExiste(Indice)) {
    FDerniereErreur = -1;
    return false;
  }
  const bool Resultat = EcrireArticle(Article, Indice);
  if (!Resultat) FDerniereErreur = -7;
  return Resultat;
}

bool TCustomTable::ModifierEtRattacher(TArticle* Article, int32_t Indice) { return ModifierArticle(Article, Indice); }

bool TCustomTable::EcrireArticleNumero(int32_t Numero, TArticle* Article) {
  // A named variable is needed because EcrireArticle takes the row by reference.
  int32_t Indice = Numero - 1;
  return EcrireArticle(Article, Indice);
}

// Only the article's row is used, not its table, so the article must belong to this table. Adding
// 1 turns the row into the number that SupprimerLigne expects.
bool TCustomTable::SupprimerArticleObjet(TArticle* Article) { return SupprimerLigne(Article->Indice() + 1); }

bool TCustomTable::SupprimerArticle(int32_t Numero) { return SupprimerLigne(Numero); }

std::string TCustomTable::TexteErreur() {
  switch (FDerniereErreur) {
    case -1:
      return "CustomTable : Article inexistant";
    case -6:
      return "CustomTable : Suppression article impossible";
    case -7:
      return "CustomTable : Assignation impossible";
    case -8:
      return "CustomTable : Table pleine";
    // Also covers 0, the code of a table that has not failed yet.
    default:
      return std::string();
  }
}

TErreur* TCustomTable::Verifier(TOptionsVerification* Options) {
  (void)Options;
  return nullptr;
}

void TCustomTable::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  (void)Mode;
  NoeudCree = Noeud->AddChild("table");
  NoeudCree->SetAttribute("classe", FClasseArticle ? FClasseArticle->ClassName() : std::string());
}

TErreur* TCustomTable::VerifierArticle(int32_t Indice) {
  TErreur* Resultat = nullptr;
  for (int32_t i = 0; i < NombreChamps(); ++i) {
    // The cast gives null for a column that is not a reference column, and the loop passes over
    // it.
    auto* Champ = dynamic_cast<TChampReference*>(GetChamp(i));
    if (!Champ || Champ->AccepteReference(Champ->GetReference(Indice))) continue;
    TErreur::Chainer(Create<TErreur>(Format("Référence nulle non autorisée pour le champ %s.%s",
                                            {FClasseArticle->ClassName(), Champ->Nom()})),
                     Resultat, "Erreur de règle d'intégrité du champ référence");
  }
  return Resultat;
}

int8_t TCustomTable::ComparerArticles(int32_t Indice, TArticle* Article) {
  for (int32_t i = 0; i < NombreChamps(); ++i) {
    const int8_t R = GetChamp(i)->Comparer(Article->Table()->GetChamp(i), Article->Indice(), Indice, 0, 0);
    // Comparer gives -2 for a free row, which is passed over like an equality: results 0, -2, 1
    // give 1, while 0, -2, 0 give 0.
    if (R == -1 || R == 1) return R;
  }
  return 0;
}

std::string TCustomTable::TracerLigne(int32_t Indice, TCustomTraceur* Traceur) {
  if (!GetTraceActive() || !ArticleExiste(Indice)) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = Traceur->OuvrirBloc("classe", FClasseArticle->ClassName());
  // The level is raised only for the column lines and must be lowered again before the block
  // closes, because the writer keeps it for whatever is traced next.
  Traceur->SetNiveau(Traceur->Niveau() + 1);
  for (int32_t i = 0; i < NombreChamps(); ++i)
    Texte += Traceur->EcrireValeur(GetChamp(i)->Nom(), GetChamp(i)->ValeurEnTexte(Indice));
  Traceur->SetNiveau(Traceur->Niveau() - 1);
  Texte += Traceur->FermerBloc("classe");
  return Texte;
}

std::string TCustomTable::TexteLigne(int32_t Indice) {
  if (!GetTraceActive() || !ArticleExiste(Indice)) return std::string();
  std::string Texte;
  for (int32_t i = 0; i < NombreChamps(); ++i) {
    if (i > 0) Texte += " | ";
    Texte += GetChamp(i)->ValeurEnTexte(Indice);
  }
  return Texte;
}

// Made on first use, even by a mere read of the options, and kept until the destructor frees it.
TCustomVerifiable* TCustomTable::Verifiable() {
  if (!FVerifiable) FVerifiable = Create<TCustomVerifiable>(true, nullptr);
  return FVerifiable;
}

void TCustomTable::DesactiverVerification(TOptionsVerification* Options, TErreur* Erreur) {
  Verifiable()->DesactiverVerification(Options, Erreur);
}
TypeOptionsVerification TCustomTable::GetOptions(TypeGenreVerification Genre) {
  return Verifiable()->GetOptions(Genre);
}
void TCustomTable::SetOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->SetOptions(Genre, Options);
}
bool TCustomTable::GetVerificationActive() { return Verifiable()->GetVerificationActive(); }
void TCustomTable::SetVerificationActive(bool Valeur) { Verifiable()->SetVerificationActive(Valeur); }
void TCustomTable::AjouterOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->AjouterOptions(Genre, Options);
}
void TCustomTable::RetirerOptions(TypeGenreVerification Genre, TypeOptionsVerification Options) {
  Verifiable()->RetirerOptions(Genre, Options);
}

// Reading the trace flag is enough to make this delegate, so TracerLigne, TexteLigne and TracerFin
// create it even when the trace is off.
TCustomTracable* TCustomTable::Tracable() {
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

bool TCustomTable::GetTraceActive() { return Tracable()->GetTraceActive(); }
void TCustomTable::SetTraceActive(bool Valeur) { Tracable()->SetTraceActive(Valeur); }

std::string TCustomTable::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  return std::string();
}

std::string TCustomTable::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  (void)Traceur;
  return std::string();
}

std::string TCustomTable::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

std::string TCustomTable::TracerFin() {
  if (!GetTraceActive()) return std::string();
  // The number shown counts the articles present, not the rows ever opened: three rows with one
  // freed show 2. A bare table that has not been filled shows an empty class name.
  return Format("Table de '%s' (%d élément(s))",
                {FClasseArticle ? FClasseArticle->ClassName() : std::string(), FNombreArticles});
}

}  // namespace kz
