/*
 * Holds what columns of every value type share: name, field number, table, optional access path,
 * tracing and the registry that maps type names to column classes. For a derived column,
 * FValeursAJour records the rows already computed: ValeurDeriveeAJour tells whether a row can be
 * reused, ArticlesAtteints follows the path for it, and ValeurDeriveeCalculee marks it done.
 * Column classes must be registered before ClasseSelonNomDeType can find them.
 */
#include "database/CustomChamp.h"

#include "containers/ArrayOfInteger.h"
#include "database/CustomTable.h"
#include "database/InfosAcces.h"
#include "database/NomTypeEtClasseChamp.h"
#include "database/Referentiel.h"
#include "database/TemplateChamp.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCustomChamp)
KZ_IMPLEMENTER_CLASSE(TParametreAssignation)
KZ_IMPLEMENTER_CLASSE(TParametreAssignationChamp)

namespace {
// The registry of column classes, made by the first registration, freed by the module's finalisation.
TArrayOfTypeNomTypeEtClasseChamp* GRegistre = nullptr;
}  // namespace

TCustomChamp::TCustomChamp(const std::string& Nom, TCustomTable* Table, const std::vector<int32_t>& Parametres,
                           bool LibererValeurs)
    : FNom(Nom), FTable(Table) {
  (void)Parametres;
  (void)LibererValeurs;
  // The number is the count of columns the table already has, so the third column gets 2. The
  // access path is looked up by this number, hence columns must be created in the order of the
  // class's fields.
  FNumeroChamp = Table ? Table->NombreChamps() : 0;
  if (Table && Table->ClasseArticle())
    if (TInfosAcces* Chemin = TReferentiel::InfosAcces(Table->ClasseArticle(), FNumeroChamp))
      FInfosAcces = Create<TInfosAccesPourChamp>(Chemin);
  // Columns of transient tables announce nothing that anybody listens to: they take no identifier.
  FEventId = Table && Table->EstTransitoire() ? -2 : TObjetAbonnant::NouvelEventId();
  FValeursAJour = Create<TArrayOfInteger>(32, true, false, false);
  // Kept sorted and without duplicates, the list acts as a set of row numbers: marking a row
  // computed twice leaves one entry.
  FValeursAJour->SetAvecDoublons(false);
  FValeursAJour->SetToujoursTrie(true);
}

TCustomChamp::~TCustomChamp() {
  FreeAndNil(FInfosAcces);
  FreeAndNil(FValeursAJour);
  FreeAndNil(FTracable);
}

bool TCustomChamp::ValeursARecalculer() const { return FInfosAcces && FInfosAcces->Perime(); }

// A row needs computing when its number is missing from the list, or when there is no list at all.
bool TCustomChamp::ValeurARecalculer(int32_t Indice) const {
  return !FValeursAJour || !FValeursAJour->Contient(Indice);
}

bool TCustomChamp::ValeurDeriveeAJour(int32_t Indice) {
  // An outdated path invalidates every row at once: with rows 3 and 7 listed, asking for row 3
  // empties the list and returns false. The column must have a path, as FInfosAcces is not tested
  // here.
  if (FInfosAcces->Perime()) FValeursAJour->Vider();
  return !ValeurARecalculer(Indice);
}

TListeArticles* TCustomChamp::ArticlesAtteints(int32_t Indice) {
  return FInfosAcces->ArticlesAtteints(FTable->ReferenceArticle(Indice));
}

int32_t TCustomChamp::NumeroChampFinal() const { return FInfosAcces->NumeroChampFinal(); }

void TCustomChamp::ValeurDeriveeCalculee(int32_t Indice, TListeArticles* Articles) {
  FValeursAJour->Ajouter(Indice);
  // A list still in the garbage collector was just a means to the value and is freed now; one
  // taken out of it, as TChampObject does when the list itself is the value, is left alone.
  if (Articles && Articles->EstDansRamasseMiettes()) Articles->Free();
}

void TCustomChamp::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  NoeudCree = Noeud->AddChild("champ");
  NoeudCree->SetAttribute("nom", FNom);
  // The type is left out in ModeXMLDonnees, so a reader of such a node must learn the column's
  // type elsewhere.
  if (Mode != ModeXMLDonnees) NoeudCree->SetAttribute("type", NomDeType());
}

void TCustomChamp::EnregistrerClasse(const TClass& Classe) {
  if (!GRegistre) {
    // The first registration makes the registry, which avoids depending on the order in which
    // other static objects are set up.
    GRegistre = Create<TArrayOfTypeNomTypeEtClasseChamp>(32, true, false, false);
    GRegistre->SetToujoursTrie(true);
    GRegistre->SetAvecDoublons(false);
  }
  for (const std::string& Nom : MetaclasseChamp(Classe).NomsDeType()) {
    TypeNomTypeEtClasseChamp Entree;
    Entree.Nom = UpperCase(Nom);
    // The registry keeps the address of Classe, so the class object must outlive its entry.
    Entree.Classe = &Classe;
    GRegistre->Ajouter(Entree);
  }
}

const TClass* TCustomChamp::ClasseSelonNomDeType(const std::string& NomType) {
  if (!GRegistre) return nullptr;
  TypeNomTypeEtClasseChamp Cle;
  // Names are upper-cased both here and at registration, so "Real", "REAL" and "real" find the
  // same class. An unknown name gives null.
  Cle.Nom = UpperCase(NomType);
  int32_t Rang = -1;
  if (!GRegistre->Rechercher(Cle, Rang, -1)) return nullptr;
  return GRegistre->GetElement(Rang).Classe;
}

// The pointer is null afterwards: lookups then find nothing, and a later registration starts a new
// registry.
void TCustomChamp::LibererRegistre() { FreeAndNil(GRegistre); }

int32_t TCustomChamp::NombreNomsEnregistres() { return GRegistre ? GRegistre->GetNombreElements() : 0; }

// The first registered name represents the class; one that registers none gets the empty text
// unless it overrides this, as reference columns do.
std::string TCustomChamp::NomDeType() const {
  const std::vector<std::string> Noms = MetaclasseChamp(ClassType()).NomsDeType();
  return Noms.empty() ? std::string() : Noms.front();
}

void TCustomChamp::CopierDefinition(TCustomChamp* Source, TBase* BaseSource, TBase* BaseDestination,
                                    TCustomTable* TableSource, TCustomTable* TableDestination) {
  (void)BaseSource;
  (void)BaseDestination;
  (void)TableSource;
  // The field number is taken from the source, replacing the one counted at construction, and the
  // column moves to the destination table. The access path and the event identifier are not copied
  // here.
  FNom = Source->FNom;
  FNumeroChamp = Source->FNumeroChamp;
  FTable = TableDestination;
}

bool TCustomChamp::ApresModification(int32_t Indice) {
  (void)Indice;
  // By default every change is accepted; reference columns override both hooks to maintain their
  // index.
  return true;
}

void TCustomChamp::AvantModification(int32_t Indice, bool Suppression) {
  (void)Indice;
  (void)Suppression;
}

TypeReferenceArticle TCustomChamp::GetReference(int32_t Indice) {
  (void)Indice;
  return ReferenceArticleNulle();
}

TCustomTracable* TCustomChamp::Tracable() {
  // Made at first use, so even asking whether tracing is active creates the object; the destructor
  // frees it.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

bool TCustomChamp::GetTraceActive() { return Tracable()->GetTraceActive(); }
void TCustomChamp::SetTraceActive(bool Valeur) { Tracable()->SetTraceActive(Valeur); }

std::string TCustomChamp::TracerContenu(TCustomTraceur* Traceur) {
  (void)Traceur;
  // Columns add no content or detail of their own at this level, so Tracer yields what TracerBloc
  // builds around these empty texts.
  return std::string();
}

std::string TCustomChamp::TracerDetail(bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  (void)Traceur;
  return std::string();
}

std::string TCustomChamp::Tracer(bool Detail, TCustomTraceur* Traceur) {
  return TCustomTracable::TracerBloc(*this, ClassName(), Detail, Traceur);
}

// Unlike Tracer, this tests the trace flag first and gives the empty text when it is off.
std::string TCustomChamp::TracerFin() { return GetTraceActive() ? Tracer(false, nullptr) : std::string(); }

TCustomChamp* TCustomChamp::CreerAbstrait(const TClass* Classe) {
  // Throws instead of returning null, so callers need no null test; a null Classe shows as "?" in
  // the message.
  throw EAbstractError(Format("Impossible de créer une colonne de la classe abstraite %s",
                              {Classe ? Classe->ClassName() : std::string("?")}));
}

namespace detail {
void ChampTranstypageIncorrect() { throw EInvalidCast("Transtypage de classe incorrect"); }

TObject* NouveauContexteCopieChamp(TBase* BaseSource, TBase* BaseDestination, TCustomTable* TableSource,
                                   TCustomTable* TableDestination) {
  // The four bases and tables travel as one new object, which the function hands to its caller
  // without keeping a pointer to it.
  return Create<TParametreAssignationChamp>(BaseSource, BaseDestination, TableSource, TableDestination);
}
}  // namespace detail

}  // namespace kz
