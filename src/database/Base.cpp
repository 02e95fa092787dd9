/*
 * Implements a base as a name, a kind and a key into the referential. Creating, copying, listing
 * and removing tables all pass through TReferentiel with this base as the filter, so no table list
 * is kept in sync here. Work on each table is done by small visitors passed to TraiterTables,
 * which serves default articles, XML output and detailed tracing. Tearing down removes the tables
 * before the trace helper is freed.
 */
#include "database/Base.h"

#include "database/Article.h"
#include "database/Referentiel.h"
#include "database/Table.h"
#include "framework/TraiterInstance.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TBase)
KZ_IMPLEMENTER_CLASSE(TSaveTableToXMLNode)

// Hands every table of a base to TTable::CreerArticlesParDefaut; never stops the walk.
class TCreerArticlesParDefaut : public TCustomTraiterInstance {
  KZ_CLASSE(TCreerArticlesParDefaut, TCustomTraiterInstance)
 public:
  using TCustomTraiterInstance::TCustomTraiterInstance;
  bool TraiterInstance(TObject* Instance) override {
    if (auto* Table = dynamic_cast<TTable*>(Instance)) Table->CreerArticlesParDefaut();
    return false;
  }
};
KZ_IMPLEMENTER_CLASSE(TCreerArticlesParDefaut)

TBase::TBase(const std::string& Nom, uint8_t Genre) : FGenre(Genre), FNom(Nom) {}

TBase::~TBase() {
  // FEtat records whether the teardown has run, so the tables are removed once whether or not
  // BeforeDestruction was called before the destructor.
  if (FEtat != EI_Detruite) TBase::BeforeDestruction();
  FreeAndNil(FTracable);
}

void TBase::BeforeDestruction() {
  // Set before the tables go, so Etat() already answers EI_Detruite while they are being removed.
  FEtat = EI_Detruite;
  TReferentiel::SupprimerTables(this);
  TObjetInterfacable::BeforeDestruction();
}

const TClass& TBase::ClasseTable() { return TTable::StaticClass(); }

TTable* TBase::CreerTable(TClassRef ClasseArticle) { return Create<TTable>(ClasseArticle, this, true, 1024); }

void TBase::Serialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->EcrireChaine(FNom);
  // One raw byte, whatever its value (the kind is not a Boolean).
  Formatter->EcrireTampon(&FGenre, 1);
}

void TBase::Deserialiser(IFormatter* Formatter, TClassRef Format) {
  (void)Format;
  Formatter->LireChaine(FNom);
  Formatter->LireTampon(&FGenre, 1);
  // Tested after both reads, so on truncated data the exception leaves FNom and FGenre already
  // overwritten.
  if (Formatter->GetLectureIncomplete()) throw EReadError("Lecture au-delà de la fin des données");
}

void TBase::Assigner(TBase* Source, bool SansTables) {
  FNom = Source->FNom;
  FGenre = Source->FGenre;
  // With SansTables the tables already here stay as they are; state and trace helper are not
  // copied in either case.
  if (!SansTables) TReferentiel::CopierTables(Source, this);
}

void TBase::CreerArticlesParDefaut() {
  TPtr<TCreerArticlesParDefaut> Visiteur(Create<TCreerArticlesParDefaut>(false));
  TraiterTables(Visiteur.get());
}

bool TBase::TraiterTables(TCustomTraiterInstance* Visiteur) { return TReferentiel::TraiterTables(Visiteur, this); }

TObjectList* TBase::Tables(TClassRef ClasseArticle) { return TReferentiel::Tables(ClasseArticle, this); }

TTable* TBase::TableDeClasse(TClassRef ClasseArticle) {
  TPtr<TObjectList> Liste(Tables(ClasseArticle));
  // Two subclass tables give a count of 2 and so null, as does an empty list; the list is freed on
  // return, the table is not.
  return Liste->Count() == 1 ? dynamic_cast<TTable*>(Liste->Items(0)) : nullptr;
}

int32_t TBase::NombreTables() {
  TPtr<TObjectList> Liste(Tables(&TArticle::StaticClass()));
  return Liste->Count();
}

void TBase::ExporterXML(IXMLNode* Noeud, uint8_t Mode, IXMLNode*& NoeudCree) {
  if (Mode == ModeXMLReferentiel) {
    TReferentiel::ExporterXML(Noeud, PartieXMLReferentiel, this);
    NoeudCree = Noeud;
    return;
  }
  NoeudCree = Noeud->AddChild("base");
  NoeudCree->SetAttribute("classe", ClassName());
  TPtr<TSaveTableToXMLNode> Visiteur(Create<TSaveTableToXMLNode>(NoeudCree, Mode));
  TraiterTables(Visiteur.get());
}

bool TSaveTableToXMLNode::TraiterInstance(TObject* Instance) {
  if (auto* Table = dynamic_cast<TCustomTable*>(Instance)) {
    IXMLNode* Cree = nullptr;
    // Each table gets the same parent node, so their elements become siblings; the node handed
    // back in Cree is not used.
    Table->ExporterXML(FNoeud, FMode, Cree);
  }
  return false;
}

TCustomTracable* TBase::Tracable() {
  // Made on first use, so even reading the trace flag allocates it; the destructor frees it.
  if (!FTracable) FTracable = Create<TCustomTracable>(this);
  return FTracable;
}

bool TBase::GetTraceActive() { return Tracable()->GetTraceActive(); }
void TBase::SetTraceActive(bool Valeur) { Tracable()->SetTraceActive(Valeur); }

std::string TBase::Tracer(bool Detail, TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Detail) return TracerFin();
  TPtr<TTracerInstance> Visiteur(Create<TTracerInstance>(true, false, Traceur));
  Visiteur->RetirerDuRamasseMiettes();
  TraiterTables(Visiteur.get());
  return std::string();
}

std::string TBase::TracerFin() {
  if (!GetTraceActive()) return std::string();
  return Format("%s contenant %d tables(s)", {ClassName(), NombreTables()});
}

}  // namespace kz
