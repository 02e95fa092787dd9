#include "localisation/Traduction.h"

#include <atomic>
#include <mutex>

#include "database/ChampCardinal.h"
#include "database/ChampInteger.h"
#include "database/ChampObject.h"
#include "database/ChampString.h"
#include "database/TableDeTransitoires.h"
#include "localisation/HooksTraduction.h"
#include "localisation/SourcesTraduction.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Modules.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TTraduction, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Cle", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("IdRessource", "Integer", tkInteger, 1),
    ProprieteIndexee<&TArticle::GetChampCardinal, &TArticle::SetChampCardinal>("Module", "Cardinal", tkInteger, 2),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("ChaineUnicode", "TChaineUnicode", tkClass,
                                                                           3)
        .DeClasse(TChaineUnicode::StaticClass()),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("NoeudTexteSgml", "TNoeudTexteSgml", tkClass,
                                                                           4)
        .DeClasse(TNoeudTexteSgml::StaticClass()))
KZ_IMPLEMENTER_CLASSE(TTableTraductions)
KZ_IMPLEMENTER_CLASSE(TDictionnaire)

namespace {

// --- The global lock

constexpr uint32_t BitExiste = 1u << 30;

std::atomic<uint32_t>& EtatVerrou() {
  static std::atomic<uint32_t> Etat{0};
  return Etat;
}

// Made on first use and never destroyed, so that a lookup made while the program ends still finds it.
// (Deleting it when the last user leaves and making it again for the next one would let two leaving
// threads both delete it.)
std::recursive_mutex& Section() {
  static auto* Mutex = new std::recursive_mutex;
  return *Mutex;
}

// --- The singleton

struct TEtatDictionnaire {
  TDictionnaire* Dictionnaire = nullptr;
  int32_t Compteur = 0;
  bool Finalisation = false;
  // Set while the lock's owner builds the dictionary: only that thread can see it.
  bool EnConstruction = false;
};

TEtatDictionnaire& Etat() {
  static TEtatDictionnaire E;
  return E;
}

// One use of the dictionary, given back however the lookup ends.
class TUtilisation {
 public:
  TUtilisation() : FDictionnaire(AcquerirDictionnaire()) {}
  ~TUtilisation() {
    if (FDictionnaire) LibererDictionnaire();
  }
  TUtilisation(const TUtilisation&) = delete;
  TUtilisation& operator=(const TUtilisation&) = delete;
  TDictionnaire* Dictionnaire() const { return FDictionnaire; }

 private:
  TDictionnaire* FDictionnaire;
};

TChampObject* ColonneObjets(TCustomTable* Table, int32_t NumeroChamp) {
  return dynamic_cast<TChampObject*>(Table->GetChamp(NumeroChamp));
}

}  // namespace

void EntrerVerrouGlobal() {
  std::atomic<uint32_t>& E = EtatVerrou();
  E.fetch_add(1);
  std::recursive_mutex& Mutex = Section();
  E.fetch_or(BitExiste);
  Mutex.lock();
}

void QuitterVerrouGlobal() {
  Section().unlock();
  EtatVerrou().fetch_sub(1);
}

uint32_t EtatVerrouGlobal() { return EtatVerrou().load(); }

// --- TTableTraductions

TTableTraductions::TTableTraductions() : TTable(&TTraduction::StaticClass(), nullptr, true, ElementsParPage) {}

void TTableTraductions::AfterConstruction() {
  TTable::AfterConstruction();
  // The model of the lookups: one row of a table of its own, never indexed, so that a lookup neither
  // builds a record nor borrows one from the database's transient tables.
  FTableModele = Create<TTable>(&TTraduction::StaticClass(), nullptr, false, 1);
  int32_t Indice = MaxInt;
  if (!FTableModele->AllouerLigne(Indice)) throw EDatabase("TTableTraductions : modèle de recherche impossible");
  FModele = Create<TTraduction>(FTableModele, GA_Persistant, Indice + 1, nullptr);
}

void TTableTraductions::BeforeDestruction() {
  TChampObject* Chaines = ColonneObjets(this, TTraduction::ChampChaineUnicode);
  TChampObject* Noeuds = ColonneObjets(this, TTraduction::ChampNoeudTexteSgml);
  if (Chaines && Noeuds && LignesLibres()) {
    const int32_t Lignes = NombreArticles() + LignesLibres()->GetNombreElements();
    for (int32_t i = 0; i < Lignes; ++i) {
      if (!ArticleExiste(i)) continue;
      kz::Free(Chaines->GetValeur(i));
      Chaines->SetValeur(i, nullptr);
      kz::Free(Noeuds->GetValeur(i));
      Noeuds->SetValeur(i, nullptr);
    }
  }
  FreeAndNil(FModele);
  FreeAndNil(FTableModele);
  TTable::BeforeDestruction();
}

void TTableTraductions::CreerIndexTable() {
  // The dictionary's look-ups go through these two: without them it is not made.
  AjouterIndexEnregistrements("IDX_TraductionParCle", {{TTraduction::ChampCle, 0, 0}}, ruiSansRegle).Valeur();
  AjouterIndexEnregistrements("IDX_TraductionParIdRessource",
                              {{TTraduction::ChampIdRessource, 0, 0}, {TTraduction::ChampModule, 0, 0}},
                              ruiCleUniqueSiNonNulle)
      .Valeur();
}

void TTableTraductions::Ajouter(const std::string& Cle, int32_t Id, THandleModule Module, TChaineUnicode* Chaine) {
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TTraduction::StaticClass());
  TArticle* Article = Transitoires->NouvelArticle(nullptr, MaxInt);
  Article->SetChampString(TTraduction::ChampCle, Cle);
  Article->SetChampInteger(TTraduction::ChampIdRessource, Id);
  Article->SetChampCardinal(TTraduction::ChampModule, Module);
  Article->SetChampObject(TTraduction::ChampChaineUnicode, Chaine);
  Article->SetChampObject(TTraduction::ChampNoeudTexteSgml, nullptr);
  const uint32_t Numero = AjouterArticle(Article);
  Transitoires->LibererArticle(Article);
  // A record the table refused does not own its text: nobody else would free it.
  if (Numero == static_cast<uint32_t>(MaxInt)) kz::Free(Chaine);
}

void TTableTraductions::ChargerChaines(const std::string& Ressource, const TRapporteur& Rapporteur) {
  for (const TEntreeChaines& Entree : AnalyserChaines(Ressource, Rapporteur)) {
    TChaineUnicode* Chaine = Create<TChaineUnicode>();
    Chaine->SetTexteUTF8(Entree.TexteUTF8);
    Ajouter(Entree.Cle, 0, 0, Chaine);
  }
}

void TTableTraductions::ChargerDrc(const std::string& Texte, THandleModule Module, bool Rapporter,
                                   const TRapporteur& Rapporteur) {
  TAnalyseurDrc Analyseur(Texte);
  std::string Nom;
  int32_t Id = 0;
  while (Analyseur.Suivant(Nom, Id)) {
    FModele->SetChampString(TTraduction::ChampCle, Nom);
    const uint32_t Numero = Rechercher(IndexParCle);
    if (Numero != static_cast<uint32_t>(MaxInt)) {
      // Translated by the language module: the record learns its identifier and keeps its text.
      TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TTraduction::StaticClass());
      TArticle* Article = Transitoires->NouvelArticle(this, static_cast<int32_t>(Numero));
      Article->SetChampInteger(TTraduction::ChampIdRessource, Id);
      Article->SetChampCardinal(TTraduction::ChampModule, Module);
      ModifierArticle(Article, static_cast<int32_t>(Numero) - 1);
      Transitoires->LibererArticle(Article);
      continue;
    }
    if (Rapporter && Rapporteur) Rapporteur("    Chaîne de ressource inconnue " + Nom);
    std::string Francais;
    Analyseur.TexteDe(Nom, Francais);
    TChaineUnicode* Chaine = Create<TChaineUnicode>();
    Chaine->SetTextePageDeCode(TChaineUnicode::PageAnsi, Francais);
    Ajouter(Nom, Id, Module, Chaine);
  }
}

uint32_t TTableTraductions::Rechercher(int32_t NumeroIndex) {
  uint8_t Resultat = 2;
  const int32_t Position = RechercherSelonIndex(FModele, NumeroIndex, Resultat);
  return Resultat == 0 ? NumeroArticleSelonIndex(Position, NumeroIndex) : static_cast<uint32_t>(MaxInt);
}

TChaineUnicode* TTableTraductions::ChaineDeNumero(uint32_t Numero) {
  if (Numero == static_cast<uint32_t>(MaxInt)) return nullptr;
  TChampObject* Chaines = ColonneObjets(this, TTraduction::ChampChaineUnicode);
  return Chaines ? static_cast<TChaineUnicode*>(Chaines->GetValeur(static_cast<int32_t>(Numero) - 1)) : nullptr;
}

TChaineUnicode* TTableTraductions::ChaineParCle(const std::string& Cle) {
  FModele->SetChampString(TTraduction::ChampCle, Cle);
  return ChaineDeNumero(Rechercher(IndexParCle));
}

TChaineUnicode* TTableTraductions::ChaineParId(int32_t Id, THandleModule Module) {
  FModele->SetChampInteger(TTraduction::ChampIdRessource, Id);
  FModele->SetChampCardinal(TTraduction::ChampModule, Module);
  return ChaineDeNumero(Rechercher(IndexParIdRessource));
}

// --- TDictionnaire

TDictionnaire::TDictionnaire(TRapporteur Rapporteur) : FRapporteur(std::move(Rapporteur)) {}

TDictionnaire::~TDictionnaire() = default;

void TDictionnaire::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  TVerrouGlobal Verrou;
  // The dictionary may be needed before the database's modules registered the columns it uses.
  TCustomChamp::Enregistrer<TChampString>();
  TCustomChamp::Enregistrer<TChampInteger>();
  TCustomChamp::Enregistrer<TChampCardinal>();
  TCustomChamp::Enregistrer<TChampObject>();
  FEntites = Create<TEntitesHtml>();
  FTraductions = Create<TTableTraductions>();
  // Nothing is patched here: the language change already ran in the HooksTraduction module's
  // initialisation and installed the module it chose as the program's resource module.
  FModuleRessources = FindResourceHInstance(HInstance());
  ChargerTable(FTraductions, FModuleRessources, true);
  FAbonne = TChangementDeLangue::Abonner(this);
}

void TDictionnaire::BeforeDestruction() {
  TVerrouGlobal Verrou;
  if (FAbonne) TChangementDeLangue::Desabonner(this);
  FAbonne = false;
  FreeAndNil(FTraductions);
  FreeAndNil(FTraductionsEnAttente);
  FreeAndNil(FEntites);
  FRapporteur = nullptr;
  TObjetInterfacable::BeforeDestruction();
}

bool TDictionnaire::ChargerTable(TTableTraductions* Table, THandleModule Module, bool Toujours) {
  std::string Texte;
  LireRessource(Module, "RCDATA", "CHAINES", Texte);
  Table->ChargerChaines(Texte, FRapporteur);
  if (Table->NombreArticles() == 0 && !Toujours) return false;
  LireDrcProgramme(FRapporteur, Texte);
  Table->ChargerDrc(Texte, HInstance(), true, FRapporteur);
  for (const TModuleProgramme& M : ModulesProgramme()) {
    LireDrcModule(M.Instance, FRapporteur, Texte);
    Table->ChargerDrc(Texte, M.Instance, false, FRapporteur);
  }
  return Table->NombreArticles() > 0;
}

TChaineUnicode* TDictionnaire::ChaineParCle(const std::string& Cle) {
  TVerrouGlobal Verrou;
  return FTraductions ? FTraductions->ChaineParCle(Cle) : nullptr;
}

TChaineUnicode* TDictionnaire::ChaineParId(int32_t Id, THandleModule Module) {
  TVerrouGlobal Verrou;
  return FTraductions ? FTraductions->ChaineParId(Id, Module) : nullptr;
}

bool TDictionnaire::PreparerChangementDeLangue(THandleModule Module) {
  TVerrouGlobal Verrou;
  TPtr<TTableTraductions> Table(Create<TTableTraductions>());
  if (!ChargerTable(Table.get(), Module, false)) return false;
  FreeAndNil(FTraductionsEnAttente);
  FTraductionsEnAttente = Table.release();
  FModuleEnAttente = Module;
  return true;
}

void TDictionnaire::ValiderChangementDeLangue(THandleModule Module) {
  (void)Module;
  TVerrouGlobal Verrou;
  // Validated without being asked first: nothing was prepared, the current table stays.
  if (!FTraductionsEnAttente) return;
  FreeAndNil(FTraductions);
  FTraductions = FTraductionsEnAttente;
  FModuleRessources = FModuleEnAttente;
  FTraductionsEnAttente = nullptr;
  FModuleEnAttente = 0;
}

// --- The singleton

TDictionnaire* AcquerirDictionnaire() {
  TVerrouGlobal Verrou;
  TEtatDictionnaire& E = Etat();
  if (!E.Dictionnaire) {
    // A resource string read while the dictionary is being built finds nothing (and gets its French
    // text) instead of building a second dictionary.
    if (E.EnConstruction) return nullptr;
    E.EnConstruction = true;
    const TALaSortie Fin([&E] { E.EnConstruction = false; });
    E.Dictionnaire = Create<TDictionnaire>();
  }
  ++E.Compteur;
  return E.Dictionnaire;
}

void LibererDictionnaire() {
  TVerrouGlobal Verrou;
  TEtatDictionnaire& E = Etat();
  if (E.Compteur > 0) --E.Compteur;
  if (E.Compteur == 0 && E.Finalisation) FreeAndNil(E.Dictionnaire);
}

void FinaliserDictionnaire() {
  TVerrouGlobal Verrou;
  TEtatDictionnaire& E = Etat();
  E.Finalisation = true;
  if (E.Compteur == 0) FreeAndNil(E.Dictionnaire);
}

TDictionnaire* DictionnaireExistant() {
  TVerrouGlobal Verrou;
  return Etat().Dictionnaire;
}

int32_t CompteurDictionnaire() {
  TVerrouGlobal Verrou;
  return Etat().Compteur;
}

// --- Lookups

void ChaineTraduite(const std::string& Cle, uint32_t PageDeCode, std::string& Texte) {
  Texte.clear();
  TUtilisation Utilisation;
  if (!Utilisation.Dictionnaire()) return;
  // Converted under the lock: a language change cannot free the text half-way.
  TVerrouGlobal Verrou;
  if (TChaineUnicode* Chaine = Utilisation.Dictionnaire()->ChaineParCle(Cle))
    Chaine->GetTextePageDeCode(PageDeCode, Texte);
}

void ChaineTraduiteParDefaut(const std::string& Cle, std::string& Texte) {
  ChaineTraduite(Cle, TChaineUnicode::PageAnsi, Texte);
}

void ChaineParIdRessource(int32_t Id, THandleModule Module, uint32_t PageDeCode, std::string& Texte) {
  Texte.clear();
  TUtilisation Utilisation;
  if (!Utilisation.Dictionnaire()) return;
  TVerrouGlobal Verrou;
  if (TChaineUnicode* Chaine = Utilisation.Dictionnaire()->ChaineParId(Id, Module))
    Chaine->GetTextePageDeCode(PageDeCode, Texte);
}

void ChaineRessource(int32_t Id, THandleModule Module, std::string& Texte) {
  ChaineParIdRessource(Id, Module, TChaineUnicode::PageAnsi, Texte);
}

std::string ChaineTraduiteOuFrancais(const std::string& Cle, const std::string& TexteFrancais) {
  std::string Texte;
  ChaineTraduiteParDefaut(Cle, Texte);
  return Texte.empty() ? TexteFrancais : Texte;
}

bool ModuleDeLangueCharge() {
  std::string Premier, Traduction;
  ChaineRessource(PremierIdentifiantRessource, HInstance(), Premier);
  ChaineRessource(0, 0, Traduction);
  return !Premier.empty() && !Traduction.empty();
}

// --- The module

void InitialiserModuleTraduction() {
  MessageDebug("Initialisation du module Traduction.");
  {
    TVerrouGlobal Verrou;
    Etat().Finalisation = false;
  }
  // Builds the dictionary before any other module needs a text; it stays when the count falls to 0.
  std::string Texte;
  ChaineRessource(0, 0, Texte);
  DefinirCrochetChaineRessource([](int32_t Id, THandleModule Module, std::string& Resultat) {
    ChaineParIdRessource(Id, Module, TChaineUnicode::PageAnsi, Resultat);
    return !Resultat.empty();
  });
}

void FinaliserModuleTraduction() {
  MessageDebug("Finalisation du module Traduction.");
  // Resource strings read after this point get the French texts rather than a dictionary built for
  // each of them from tables whose column classes are about to go.
  DefinirCrochetChaineRessource({});
  FinaliserDictionnaire();
}

}  // namespace kz
