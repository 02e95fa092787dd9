/*
 * Keeps a tree of article classes that mirrors their inheritance, with TArticle at the root, and
 * answers from it which tables, published fields and reference columns belong to a class.
 * Declaring a class first declares the classes its fields refer to and its parent, then hangs a
 * node under the parent's. Tables register as (base, table) pairs, and the ancestors carry the
 * base without a table, which lets walks by base skip branches. Changes to nodes or reference
 * columns switch on a verification that later walks the tree and reports broken rules. The tree
 * hangs from one global root, made on demand and freed by Finaliser.
 */
#include "database/Referentiel.h"

#include <algorithm>

#include "containers/ArrayOfClasses.h"
#include "database/ArrayOfChamp.h"
#include "database/Article.h"
#include "database/Base.h"
#include "database/ChampPublie.h"
#include "database/ChampReference.h"
#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/FiltreArticle.h"
#include "database/InfosAcces.h"
#include "database/ListeChampsPublies.h"
#include "database/TableDeTransitoires.h"
#include "framework/Resultat.h"
#include "framework/ServiceVerifiables.h"
#include "framework/TraiterInstance.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfBaseEtTable)
KZ_IMPLEMENTER_CLASSE(TNoeudReferentiel)
KZ_IMPLEMENTER_CLASSE(TVerifierReferentiel)
KZ_IMPLEMENTER_CLASSE(TVerifierNoeud)
KZ_IMPLEMENTER_CLASSE(TGetListesBasesEtTables)
KZ_IMPLEMENTER_CLASSE(TReferentielManager)
KZ_IMPLEMENTER_CLASSE(TReferentiel)

namespace {
TNoeudReferentiel* GRacine = nullptr;
// The classes under declaration: a class met again while it is declared references itself.
std::vector<TClassRef>* GEnDeclaration = nullptr;

// Sorted and without duplicates: as pairs are compared by base alone, a node holds at most one
// pair for a base, and a key with just Base filled in finds it.
TArrayOfBaseEtTable* NouvellesPaires() {
  auto* Paires = Create<TArrayOfBaseEtTable>(32, true, false, false);
  Paires->SetToujoursTrie(true);
  Paires->SetAvecDoublons(false);
  return Paires;
}

// The tables of Base at or below the node. A walk stops at a node holding a table of the base; Toutes
// goes on below it, for the tables of subclasses registered in the same base.
void CollecterTables(TNoeudReferentiel* Noeud, TBase* Base, TObjectList* Liste, bool Toutes = false) {
  TypeBaseEtTable Paire;
  // No pair ends the walk of this branch: a table that has a base records that base in its
  // ancestors, so none lies below.
  if (!Noeud->PaireDe(Base, Paire)) return;
  if (Paire.Table) {
    Liste->Add(Paire.Table);
    if (!Toutes) return;
  }
  for (int32_t i = 0; i < Noeud->NombreFils(); ++i) CollecterTables(Noeud->Fils(i), Base, Liste, Toutes);
}
}  // namespace

// --- TMethodesBaseEtTable

int8_t TMethodesBaseEtTable::Comparer(const TypeBaseEtTable& Valeur1, const TypeBaseEtTable& Valeur2, uintptr_t,
                                      int32_t) {
  const auto A = reinterpret_cast<uintptr_t>(Valeur1.Base), B = reinterpret_cast<uintptr_t>(Valeur2.Base);
  return A < B ? -1 : A > B ? 1 : 0;
}

std::string TMethodesBaseEtTable::Tracer(const TypeBaseEtTable& Valeur, bool Detail, TCustomTraceur* Traceur) {
  (void)Detail;
  return TracerBlocElement(Traceur, "TypeBaseEtTable", [&](TCustomTraceur* T) {
    const std::string Base = Valeur.Base ? Valeur.Base->TracerFin() : std::string("NIL");
    const std::string Table =
        Valeur.Table ? Format("%s de %s", {Valeur.Table->ClassName(), Valeur.Table->ClasseArticle()
                                                                          ? Valeur.Table->ClasseArticle()->ClassName()
                                                                          : std::string()})
                     : std::string("NIL");
    return T->EcrireValeur("Base", Base) + T->EcrireValeur("Table", Table);
  });
}

// --- TNoeudReferentiel

TNoeudReferentiel::TNoeudReferentiel(TClassRef ClasseArticle)
    : FClasseArticle(ClasseArticle),
      FChampsPropres(Create<TListeChampsPublies>(nullptr, nullptr)),
      FClassesBases(Create<TArrayOfClasses>(32, true, false, false)),
      FBasesEtTables(NouvellesPaires()) {
  FClassesBases->SetToujoursTrie(true);
  FClassesBases->SetAvecDoublons(false);
}

TNoeudReferentiel::~TNoeudReferentiel() {
  // Covers a node destroyed without its BeforeDestruction having run; the flag keeps the release
  // from happening twice.
  if (!FEnDestruction) TNoeudReferentiel::BeforeDestruction();
}

void TNoeudReferentiel::BeforeDestruction() {
  // Set before anything is released: from here on Verifieur() makes no new verifier and
  // RetirerFils no longer asks for a verification.
  FEnDestruction = true;
  if (FChampsPropres) {
    // The node owns its own field descriptions, and they go before the list that names them. Lists
    // from ChampsPublies share these pointers, so they must not be used after the node is gone.
    for (int32_t i = 0; i < FChampsPropres->GetNombreElements(); ++i) kz::Free(FChampsPropres->GetElement(i));
    FreeAndNil(FChampsPropres);
  }
  FreeAndNil(FClassesBases);
  FreeAndNil(FBasesEtTables);
  FreeAndNil(FChampsReference);
  FreeAndNil(FVerifieur);
  TArbre::BeforeDestruction();
}

TVerifierReferentiel* TNoeudReferentiel::Verifieur() {
  // Made on first request; once destruction has begun none is made, and the answer may be null.
  if (!FVerifieur && !FEnDestruction) FVerifieur = Create<TVerifierReferentiel>(this);
  return FVerifieur;
}

void* TNoeudReferentiel::GetInterface(const TGUID& Guid) {
  if (Guid == IVerifiable::IID) {
    TVerifierReferentiel* Verifieur = this->Verifieur();
    return Verifieur ? static_cast<IVerifiable*>(Verifieur) : nullptr;
  }
  return TArbre::GetInterface(Guid);
}

std::string TNoeudReferentiel::Adresse() const {
  // Positions are joined from the root down: the child at position 1 of the node at position 2 has
  // an address ending in 2.1.
  if (!Parent()) return std::to_string(FPosition);
  return Parent()->Adresse() + "." + std::to_string(FPosition);
}

TNoeudReferentiel* TNoeudReferentiel::FilsDeClasse(TClassRef Classe) const {
  for (int32_t i = 0; i < NombreFils(); ++i)
    if (Fils(i)->FClasseArticle == Classe) return Fils(i);
  return nullptr;
}

// Works from any node. The search climbs the class's ancestors to TArticle, whose node is the
// root, then comes back down one level per class through FilsDeClasse. For C derived from B
// derived from TArticle, it finds the root, B among its children, then C among B's. A class
// outside TArticle runs out of parents and gives null, as does one whose ancestor has no node.
TNoeudReferentiel* TNoeudReferentiel::TrouverNoeud(TClassRef Classe) {
  if (!Classe) return nullptr;
  if (Classe == FClasseArticle) return this;
  if (Classe == &TArticle::StaticClass()) return Parent() ? Parent()->TrouverNoeud(Classe) : this;
  TNoeudReferentiel* Noeud = TrouverNoeud(Classe->ClassParent());
  return Noeud ? Noeud->FilsDeClasse(Classe) : nullptr;
}

// Renews level and position for all descendants, not for the node itself. Adresse and Comparer
// read these fields, so a change of children has to be followed by this call.
void TNoeudReferentiel::Numeroter() {
  for (int32_t i = 0; i < NombreFils(); ++i) {
    Fils(i)->FNiveau = FNiveau + 1;
    Fils(i)->FPosition = i;
    Fils(i)->Numeroter();
  }
}

void TNoeudReferentiel::ActiverVerification() {
  // Racine() would create the tree, so existence is tested first. The root's verifier covers the
  // whole tree, whichever node changed.
  if (!TReferentielManager::Existe()) return;
  if (TVerifierReferentiel* Verifieur = TReferentielManager::Racine()->Verifieur())
    Verifieur->SetVerificationActive(true);
}

int32_t TNoeudReferentiel::AjouterFils(TArbre* Fils) {
  const int32_t Resultat = TArbre::AjouterFils(Fils);
  Numeroter();
  ActiverVerification();
  return Resultat;
}

bool TNoeudReferentiel::RetirerFils(TArbre* Fils) {
  auto* Ancien = Fils ? static_cast<TNoeudReferentiel*>(Fils->GetParent()) : nullptr;
  const bool Resultat = TArbre::RetirerFils(Fils);
  if (Resultat && Ancien) Ancien->Numeroter();
  if (!FEnDestruction) ActiverVerification();
  return Resultat;
}

// Tells which of two branches comes first: 1 when this node's does, -1 when Autre's does, 0 when
// one node is an ancestor of the other. The deeper node is lifted to the other's level, then both
// climb until they are siblings. For addresses 0.1.3 and 0.2, the first is lifted to 0.1, and
// position 1 before position 2 gives 1.
int32_t TNoeudReferentiel::Comparer(TNoeudReferentiel* Autre) {
  TNoeudReferentiel* A = this;
  TNoeudReferentiel* B = Autre;
  if (!B || A == B) return 0;
  while (A && B && A->FNiveau > B->FNiveau) A = A->Parent();
  while (A && B && B->FNiveau > A->FNiveau) B = B->Parent();
  if (!A || !B || A == B) return 0;
  while (A->Parent() != B->Parent()) {
    A = A->Parent();
    B = B->Parent();
    if (!A || !B) return 0;
  }
  return A->FPosition < B->FPosition ? 1 : -1;
}

int32_t TNoeudReferentiel::NombreChampsPublies() const {
  return (Parent() ? Parent()->NombreChampsPublies() : 0) + FChampsPropres->GetNombreElements();
}

TListeChampsPublies* TNoeudReferentiel::ChampsPublies() const {
  std::vector<const TNoeudReferentiel*> Chemin;
  // The path is gathered upwards and read backwards, so the root's fields come first and a field
  // keeps its number in subclasses. With 2 inherited fields and 3 of its own, a node's own fields
  // are numbers 2 to 4. The caller frees the list, not the descriptions in it.
  for (const TNoeudReferentiel* N = this; N; N = N->Parent()) Chemin.push_back(N);
  auto* Liste = Create<TListeChampsPublies>(nullptr, nullptr);
  for (auto It = Chemin.rbegin(); It != Chemin.rend(); ++It)
    for (int32_t i = 0; i < (*It)->FChampsPropres->GetNombreElements(); ++i)
      Liste->Ajouter((*It)->FChampsPropres->GetElement(i));
  return Liste;
}

bool TNoeudReferentiel::PaireDe(TBase* Base, TypeBaseEtTable& Paire) const {
  TypeBaseEtTable Cle;
  Cle.Base = Base;
  int32_t Rang = -1;
  if (!FBasesEtTables->Rechercher(Cle, Rang, -1)) return false;
  Paire = FBasesEtTables->GetElement(Rang);
  return true;
}

bool TNoeudReferentiel::AjouterTable(TCustomTable* Table) {
  TypeBaseEtTable Paire;
  Paire.Base = Table->Base();
  Paire.Table = Table;
  // Ajouter gives a negative rank when the pair is not taken, as when this node already has one
  // for the base; the ancestors are then left alone.
  const bool Ajoutee = FBasesEtTables->Ajouter(Paire) >= 0;
  // A table without a base is registered in this node only; its ancestors get no pair for it, so
  // TraiterTables must go on past a node without a pair.
  if (Ajoutee && Paire.Base) {
    if (&Paire.Base->ClassType() != &TBase::StaticClass()) FClassesBases->Ajouter(&Paire.Base->ClassType());
    if (Parent()) Parent()->AjouterBase(Paire.Base);
  }
  return Ajoutee;
}

void TNoeudReferentiel::AjouterBase(TBase* Base) {
  TypeBaseEtTable Existante;
  if (PaireDe(Base, Existante)) return;
  TypeBaseEtTable Paire;
  Paire.Base = Base;
  FBasesEtTables->Ajouter(Paire);
  if (Parent()) Parent()->AjouterBase(Base);
}

bool TNoeudReferentiel::RetirerTable(TCustomTable* Table) {
  TypeBaseEtTable Paire;
  // Only the registered table leaves: a second table of the class in the same base was never
  // registered, and its destruction must not unregister the first one.
  if (!PaireDe(Table->Base(), Paire) || Paire.Table != Table) return false;
  TypeBaseEtTable Cle;
  Cle.Base = Table->Base();
  FBasesEtTables->Retirer(Cle);
  if (Parent()) Parent()->RetirerBase(Cle.Base);
  return true;
}

void TNoeudReferentiel::RetirerBase(TBase* Base) {
  // The pair stays as long as a table of the base is found at or below this node. With tables in
  // two sibling classes, removing the first leaves their parent's pair because the count is still
  // 1; removing the second brings it to 0 and the pair goes, level by level up to the root.
  if (!Base || NombreTables(Base) != 0) return;
  TypeBaseEtTable Cle;
  Cle.Base = Base;
  FBasesEtTables->Retirer(Cle);
  if (Parent()) Parent()->RetirerBase(Base);
}

void TNoeudReferentiel::AjouterChampReference(TCustomChamp* Champ) {
  if (!FChampsReference) {
    FChampsReference = Create<TArrayOfChamp>(32, true, false, false);
    FChampsReference->SetCritereComparaison(1);
    FChampsReference->SetAvecDoublons(false);
  }
  FChampsReference->Ajouter(Champ);
  ActiverVerification();
}

void TNoeudReferentiel::RetirerChampReference(TCustomChamp* Champ) {
  if (FChampsReference && FChampsReference->Retirer(Champ)) ActiverVerification();
}

bool TNoeudReferentiel::TraiterNoeuds(TCustomTraiterInstance* Visiteur, TBase* Base, bool AvecBase) {
  TypeBaseEtTable Paire;
  if (AvecBase && !PaireDe(Base, Paire)) return false;
  // The node comes before its children, and a True from the visitor ends the whole walk. Base
  // matters only with AvecBase, which cuts off branches without a pair for it.
  if (Visiteur->TraiterInstance(this)) return true;
  for (int32_t i = 0; i < NombreFils(); ++i)
    if (Fils(i)->TraiterNoeuds(Visiteur, Base, AvecBase)) return true;
  return false;
}

bool TNoeudReferentiel::TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base) {
  TypeBaseEtTable Paire;
  // The walk ends at the highest table of the base in each branch. Tables of subclasses below it
  // are not visited.
  if (PaireDe(Base, Paire) && Paire.Table) return Visiteur->TraiterInstance(Paire.Table);
  // The children are listed first, so a visitor that adds a node does not shift the ranks of this
  // loop.
  std::vector<TNoeudReferentiel*> Enfants;
  for (int32_t i = 0; i < NombreFils(); ++i) Enfants.push_back(Fils(i));
  for (TNoeudReferentiel* Enfant : Enfants)
    if (Enfant->TraiterTables(Visiteur, Base)) return true;
  return false;
}

int32_t TNoeudReferentiel::NombreTables(TBase* Base) {
  TObjectList Liste(false);
  CollecterTables(this, Base, &Liste);
  return Liste.Count();
}

void TNoeudReferentiel::CopierTables(TBase* BaseSource, TBase* BaseDestination) {
  TypeBaseEtTable Paire;
  if (!PaireDe(BaseSource, Paire)) return;
  TypeBaseEtTable Nouvelle;
  Nouvelle.Base = BaseDestination;
  if (Paire.Table) {
    // A bare instance of the same table class, filled by its copy operation.
    auto* Copie = dynamic_cast<TCustomTable*>(Paire.Table->ClassType().NouvelleInstance());
    if (!Copie) return;
    Copie->CopierTable(Paire.Table, BaseSource, BaseDestination);
    Nouvelle.Table = Copie;
  } else {
    std::vector<TNoeudReferentiel*> Enfants;
    for (int32_t i = 0; i < NombreFils(); ++i) Enfants.push_back(Fils(i));
    for (TNoeudReferentiel* Enfant : Enfants) Enfant->CopierTables(BaseSource, BaseDestination);
  }
  // Added in pass-through nodes too, with no table, so that later walks for the destination base
  // can reach the copies below.
  FBasesEtTables->Ajouter(Nouvelle);
}

TListeArticles* TNoeudReferentiel::ArticlesReferencant(const TypeReferenceArticle& Reference,
                                                       TCustomFiltreArticle* Filtre, bool AvecDoublons, TBase* Base,
                                                       bool AvecBase) {
  auto* Liste = Create<TListeArticles>(true, 32, true);
  Liste->SetAvecDoublons(AvecDoublons);
  // The columns are taken first: a search may make a transient table, whose origin column registers
  // here.
  std::vector<TChampReference*> Colonnes;
  for (int32_t r = 0; FChampsReference && r < FChampsReference->GetNombreElements(); ++r)
    if (auto* Champ = dynamic_cast<TChampReference*>(FChampsReference->GetElement(r))) Colonnes.push_back(Champ);
  TTableDeTransitoires* Transitoires = TGestionnaireTablesTransitoires::TableExistante(*FClasseArticle);
  for (TChampReference* Champ : Colonnes) {
    if (Filtre && Filtre->IgnorerTransitoires() && Transitoires && Champ->Table() == Transitoires) continue;
    if (AvecBase && (!Champ->Table() || Champ->Table()->Base() != Base)) continue;
    TPtr<TListeArticles> Trouves(Champ->ArticlesReferencant(Reference, Filtre));
    for (int32_t r = 0; r < Trouves->GetNombreElements(); ++r) Liste->Ajouter(Trouves->GetElement(r));
  }
  if (Parent()) {
    // A column whose target is an ancestor class can hold this article too, so the search goes on
    // up to the root. Liste applies the caller's choice on duplicates to the merged result.
    TPtr<TListeArticles> Trouves(Parent()->ArticlesReferencant(Reference, Filtre, AvecDoublons, Base, AvecBase));
    for (int32_t r = 0; r < Trouves->GetNombreElements(); ++r) Liste->Ajouter(Trouves->GetElement(r));
  }
  return Liste;
}

void TNoeudReferentiel::ExporterXML(IXMLNode* ParentXML, TBase* Base, bool AvecBase) {
  TypeBaseEtTable Paire;
  if (AvecBase && !PaireDe(Base, Paire)) return;
  IXMLNode* Noeud = ParentXML->AddChild("noeud");
  Noeud->SetAttribute("classe", FClasseArticle->ClassName());
  for (int32_t i = 0; i < FChampsPropres->GetNombreElements(); ++i) {
    TChampPublie* Champ = FChampsPropres->Champ(i);
    IXMLNode* Element = Noeud->AddChild("champ");
    Element->SetAttribute("nom", Champ->Libelle());
    Element->SetAttribute("type", UpperCase(Champ->NomDuType()));
  }
  for (int32_t i = 0; i < NombreFils(); ++i) Fils(i)->ExporterXML(Noeud, Base, AvecBase);
}

std::string TNoeudReferentiel::TracerContenu(TCustomTraceur* Traceur) {
  if (!GetTraceActive()) return std::string();
  if (!Traceur) Traceur = TraceurParDefaut();
  std::string Texte = TArbre::TracerContenu(Traceur);
  Texte += Traceur->EcrireValeur("Classe", FClasseArticle->ClassName());
  Texte += Traceur->EcrireValeur("Adresse", Adresse());
  Texte += FChampsPropres->Tracer(false, Traceur);
  Texte += FClassesBases->Tracer(false, Traceur);
  Texte += FBasesEtTables->Tracer(false, Traceur);
  return Texte;
}

std::string TNoeudReferentiel::TracerFin() {
  return Format("Classe = %s; Adresse = %s; Nombre champs = %d; Nombre tables = %d",
                {FClasseArticle->ClassName(), Adresse(), FChampsPropres->GetNombreElements(),
                 FBasesEtTables->GetNombreElements()});
}

// --- TVerifierReferentiel

TErreur* TVerifierReferentiel::Verifier(TOptionsVerification* Options) {
  if (!GetVerificationActive() || !Options || Options->Arret) return nullptr;
  TErreur* Resultat = nullptr;
  if (TReferentielManager::Existe()) {
    TPtr<TVerifierNoeud> Visiteur(Create<TVerifierNoeud>());
    TReferentielManager::Racine()->TraiterNoeuds(Visiteur.get(), nullptr, false);
    TErreur::Chainer(Visiteur->Erreur(), Resultat, "TVerifierReferentiel.Verifier");
  }
  TErreur::Chainer(TCustomVerifiable::Verifier(Options), Resultat, "TVerifierReferentiel.Verifier");
  // Switched off after the pass, so the tree is not walked again until ActiverVerification follows
  // a change.
  SetVerificationActive(false);
  return Resultat;
}

// --- TVerifierNoeud

void TVerifierNoeud::Ajouter(const std::string& Message) {
  TErreur* Erreur = Create<TErreur>(Message);
  if (!FErreur)
    FErreur = Erreur;
  else
    FErreur->AjouterResultat(Erreur);
}

// Checks one node: its parent's class, the bases it shares with parent and children, the order of
// the classes it refers to, then its access paths. The first checks collect errors and go on; only
// a faulty path ends the walk.
bool TVerifierNoeud::TraiterInstance(TObject* Instance) {
  auto* Noeud = dynamic_cast<TNoeudReferentiel*>(Instance);
  if (!Noeud) return false;
  const std::string D = Noeud->TracerFin();
  TNoeudReferentiel* Parent = Noeud->Parent();
  if (Parent && Noeud->ClasseArticle()->ClassParent() != Parent->ClasseArticle())
    Ajouter(Format("La classe du noeud parent (%s) n'est pas un ancêtre de la classe du noeud (%s)",
                   {Parent->ClasseArticle()->ClassName(), NomClasseOu(Noeud->ClasseArticle()->ClassParent(), "NIL")}));
  const TArrayOfBaseEtTable* Paires = Noeud->BasesEtTables();
  for (int32_t p = 0; p < Paires->GetNombreElements(); ++p) {
    const TypeBaseEtTable Paire = Paires->GetElement(p);
    if (!Paire.Base && !Paire.Table) Ajouter(Format("Table et Base à NIL pour le noeud : %s", {D}));
    if (Paire.Base) {
      TypeBaseEtTable Autre;
      if (Parent && !Parent->PaireDe(Paire.Base, Autre))
        Ajouter(Format("Le père du noeud devrait avoir la même base : %s", {D}));
      if (Paire.Table) {
        for (int32_t f = 0; f < Noeud->NombreFils(); ++f) {
          if (!Noeud->Fils(f)->PaireDe(Paire.Base, Autre)) continue;
          Ajouter(Format("Un fils du noeud ne doit pas avoir la même base : %s", {D}));
          break;
        }
      }
    }
    if (Paire.Table && TCustomTable::EstVivante(Paire.Table)) {
      for (int32_t c = 0; c < Paire.Table->NombreChamps(); ++c) {
        auto* Champ = dynamic_cast<TChampReference*>(Paire.Table->GetChamp(c));
        if (!Champ || !Champ->ClasseCible()) continue;
        TNoeudReferentiel* Cible = TReferentiel::Noeud(Champ->ClasseCible());
        // Comparer gives 1 when the target's branch comes later, and that is the error. A node at
        // 0.1 with a column to a class at 0.2 is reported; the reverse is accepted. DeclarerClasse
        // works towards this order by declaring the targets first.
        if (!Cible || Noeud->Comparer(Cible) != 1) continue;
        // A referenced class must not lie in a branch after the referencing class's branch.
        Ajouter(Format("Erreur d'ordonnancement des tables dans le référentiel : %s --> %s",
                       {Noeud->ClasseArticle()->ClassName(), Champ->ClasseCible()->ClassName()}));
        break;
      }
    }
  }
  return VerifierChemins(Noeud);
}

// Follows each access path of the node's fields, inherited ones included, step by step. P is the
// field of the step before, starting with the field F that owns the path. The first wrong step is
// reported, and the answer True stops the walk of the tree.
bool TVerifierNoeud::VerifierChemins(TNoeudReferentiel* Noeud) {
  const TClass& ClasseArticle = TArticle::StaticClass();
  auto EstArticle = [&](TClassRef Classe) { return Classe && Classe->InheritsFrom(&ClasseArticle); };
  auto Herite = [](TClassRef Classe, TClassRef Ancetre) { return Classe && Ancetre && Classe->InheritsFrom(Ancetre); };
  auto NonClasse = [](TChampPublie* Champ) {
    return !Champ->ClasseDeLaPropriete() || Champ->ClasseDeLaPropriete() == &TObject::StaticClass();
  };
  TPtr<TListeChampsPublies> Champs(Noeud->ChampsPublies());
  for (int32_t i = 0; i < Champs->GetNombreElements(); ++i) {
    TChampPublie* F = Champs->Champ(i);
    if (!F || !F->AvecInfosAcces()) continue;
    TInfosAcces* Chemin = F->InfosAcces();
    TChampPublie* P = F;
    const int32_t Nombre = Chemin->GetNombreElements();
    for (int32_t e = 0; e < Nombre; ++e) {
      const TypeItemInfoAcces Etape = Chemin->GetElement(e);
      // A class without a node gives an empty list, so any field number is then out of range and
      // the step is reported as wrong.
      TPtr<TListeChampsPublies> ChampsEtape(TReferentiel::ChampsPublies(Etape.ClasseArticle));
      TChampPublie* G = Etape.NumeroChamp >= 0 && Etape.NumeroChamp < ChampsEtape->GetNombreElements()
                            ? ChampsEtape->Champ(Etape.NumeroChamp)
                            : nullptr;
      bool Correct = false;
      if (G && e < Nombre - 1) {
        // A step before the last must lead to an article class, and its field must connect with
        // the previous one through the owning class or the target class.
        Correct = EstArticle(G->ClasseDeLaPropriete()) && (Herite(P->ClasseProprietaire(), G->ClasseProprietaire()) ||
                                                           Herite(P->ClasseProprietaire(), G->ClasseDeLaPropriete()) ||
                                                           Herite(P->ClasseDeLaPropriete(), G->ClasseProprietaire()));
      } else if (G) {
        // The last step must deliver what F publishes: a plain value of the same type, a plain
        // value where F is an array, or an article where F is an article list.
        Correct =
            (NonClasse(G) && G->TypeDonnee() == F->TypeDonnee()) ||
            (NonClasse(G) && Herite(F->ClasseDeLaPropriete(), &TCustomArray::StaticClass())) ||
            (EstArticle(G->ClasseDeLaPropriete()) && Herite(F->ClasseDeLaPropriete(), &TListeArticles::StaticClass()));
      }
      if (!Correct) {
        Ajouter(Format("L'élément (%s, %s) du chemin est incorrect",
                       {NomClasseOu(Etape.ClasseArticle, "NIL"), std::to_string(Etape.NumeroChamp)}));
        return true;
      }
      P = G;
    }
  }
  return false;
}

// --- TGetListesBasesEtTables

bool TGetListesBasesEtTables::TraiterInstance(TObject* Instance) {
  auto* Table = dynamic_cast<TCustomTable*>(Instance);
  if (!Table) return false;
  auto AjouterUne = [](auto& Liste, auto Valeur) {
    if (std::find(Liste.begin(), Liste.end(), Valeur) == Liste.end()) Liste.push_back(Valeur);
  };
  if (TBase* Base = Table->Base()) {
    AjouterUne(Bases, Base);
    AjouterUne(ClassesBases, &Base->ClassType());
  } else {
    AjouterUne(TablesSansBase, Table);
    AjouterUne(ClassesTables, &Table->ClassType());
  }
  return false;
}

// --- TReferentielManager

bool TReferentielManager::Existe() { return GRacine != nullptr; }

TNoeudReferentiel* TReferentielManager::Racine() {
  if (!GRacine) {
    GEnDeclaration = new std::vector<TClassRef>();
    GRacine = Create<TNoeudReferentiel>(&TArticle::StaticClass());
    TSingletonVerifiables::AjouterInterface(static_cast<IVerifiable*>(GRacine->Verifieur()));
    TClasseFinalisable::Enregistrer<TReferentielManager>();
  }
  return GRacine;
}

void TReferentielManager::Finaliser() {
  if (!GRacine) return;
  TNoeudReferentiel* Racine = GRacine;
  // The verifier leaves the service first, because freeing the root frees it too.
  if (TVerifierReferentiel* Verifieur = Racine->Verifieur())
    TSingletonVerifiables::RetirerInterface(static_cast<IVerifiable*>(Verifieur));
  // Cleared before the root is freed: while the nodes go, Existe() answers False, so
  // ActiverVerification does nothing.
  GRacine = nullptr;
  delete GEnDeclaration;
  GEnDeclaration = nullptr;
  kz::Free(Racine);
}

bool TReferentielManager::EnDeclaration(TClassRef Classe) {
  return GEnDeclaration && std::find(GEnDeclaration->begin(), GEnDeclaration->end(), Classe) != GEnDeclaration->end();
}

// --- TReferentiel

TNoeudReferentiel* TReferentiel::Noeud(TClassRef Classe) { return GRacine ? GRacine->TrouverNoeud(Classe) : nullptr; }

// Makes sure the class has a node; for a class that has one it just answers True. False means that
// the class does not descend from TArticle or that its parent has no node.
bool TReferentiel::DeclarerClasse(TClassRef Classe) {
  if (!Classe || !Classe->InheritsFrom(&TArticle::StaticClass())) return false;
  TNoeudReferentiel* Racine = TReferentielManager::Racine();
  if (Racine->TrouverNoeud(Classe)) return true;
  // Met again before its node exists, the class depends on itself. If A has a field of class B and
  // B one of class A, declaring A declares B, which asks for A again and ends here.
  if (TReferentielManager::EnDeclaration(Classe))
    throw EDatabase(Format("TReferentiel.DeclarerClasse : la classe %s se référence elle-même", {Classe->ClassName()}));
  GEnDeclaration->push_back(Classe);
  // Takes the class off the pending list on any exit, an exception included; the list is tested
  // because Finaliser may have deleted it.
  const TALaSortie Fin([Classe] {
    if (GEnDeclaration)
      GEnDeclaration->erase(std::remove(GEnDeclaration->begin(), GEnDeclaration->end(), Classe), GEnDeclaration->end());
  });

  TPtr<TListeChampsPublies> Champs(MetaclasseArticle(*Classe).ListeChampsPublies());
  // The descriptions belong to nobody until the node takes them; those it does not take are freed.
  struct TLiberer {
    TListeChampsPublies* Liste;
    int32_t Debut = 0;
    // Runs before Champs lets go of the list, as locals are destroyed in reverse order of
    // creation.
    ~TLiberer() {
      for (int32_t i = Debut; i < Liste->GetNombreElements(); ++i) kz::Free(Liste->GetElement(i));
    }
  } Liberer{Champs.get()};
  for (int32_t i = 0; i < Champs->GetNombreElements(); ++i) {
    auto* Champ = static_cast<TChampPublie*>(Champs->GetElement(i));
    TClassRef Cible = Champ->ClasseDeLaPropriete();
    // Targets get their nodes before this class does; the verification later checks that they do
    // not lie in a later branch.
    if (Champ->TypeDonnee() == tkClass && Cible && Cible->InheritsFrom(&TArticle::StaticClass())) DeclarerClasse(Cible);
  }
  // The parent must have its node first, since the new one is hung under it and its field count is
  // needed below.
  DeclarerClasse(Classe->ClassParent());
  TNoeudReferentiel* Parent = Racine->TrouverNoeud(Classe->ClassParent());
  if (!Parent) return false;
  // Champs starts with the inherited fields, which the ancestors' nodes already describe. With 3
  // inherited out of 5, descriptions 0 to 2 are freed and 3 and 4 become the node's own.
  const int32_t Herites = Parent->NombreChampsPublies();
  auto* Noeud = Create<TNoeudReferentiel>(Classe);
  Parent->AjouterFils(Noeud);
  for (int32_t i = 0; i < Champs->GetNombreElements(); ++i) {
    TObject* Champ = Champs->GetElement(i);
    if (i < Herites)
      kz::Free(Champ);
    else
      Noeud->FChampsPropres->Ajouter(Champ);
  }
  // The descriptions now belong to the node or are freed, so the guard has nothing left to free.
  Liberer.Debut = Champs->GetNombreElements();
  return true;
}

bool TReferentiel::AjouterTable(TCustomTable* Table) {
  if (!DeclarerClasse(Table->ClasseArticle())) return false;
  TNoeudReferentiel* Noeud = GRacine->TrouverNoeud(Table->ClasseArticle());
  return Noeud && Noeud->AjouterTable(Table);
}

bool TReferentiel::RetirerTable(TCustomTable* Table) {
  // Tests GRacine instead of calling Racine(), so a table freed after Finaliser does not bring the
  // tree back.
  if (!GRacine || !Table || !Table->ClasseArticle()) return false;
  TNoeudReferentiel* Noeud = GRacine->TrouverNoeud(Table->ClasseArticle());
  return Noeud && Noeud->RetirerTable(Table);
}

void TReferentiel::AjouterChampReference(TCustomChamp* Champ, TClassRef ClasseCible) {
  if (!DeclarerClasse(ClasseCible)) return;
  if (TNoeudReferentiel* Noeud = GRacine->TrouverNoeud(ClasseCible)) Noeud->AjouterChampReference(Champ);
}

void TReferentiel::RetirerChampReference(TCustomChamp* Champ, TClassRef ClasseCible) {
  if (TNoeudReferentiel* Noeud = TReferentiel::Noeud(ClasseCible)) Noeud->RetirerChampReference(Champ);
}

TListeChampsPublies* TReferentiel::ChampsPublies(TClassRef Classe) {
  TNoeudReferentiel* Noeud = TReferentiel::Noeud(Classe);
  // The list is never null and the caller frees it; an undeclared class gives an empty one.
  return Noeud ? Noeud->ChampsPublies() : Create<TListeChampsPublies>(nullptr, nullptr);
}

bool TReferentiel::TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base) {
  return GRacine && GRacine->TraiterTables(Visiteur, Base);
}

TObjectList* TReferentiel::Tables(TClassRef Classe, TBase* Base) {
  auto* Liste = Create<TObjectList>(false);
  if (TNoeudReferentiel* Noeud = TReferentiel::Noeud(Classe)) CollecterTables(Noeud, Base, Liste);
  return Liste;
}

int32_t TReferentiel::NombreTables(TBase* Base) { return GRacine ? GRacine->NombreTables(Base) : 0; }

bool TReferentiel::SupprimerTables(TBase* Base) {
  if (!GRacine) return true;
  // Every table registered for the base is freed, also one that lies below a table of an ancestor
  // class (the walks of the base do not reach it, so it would be lost).
  TObjectList Liste(false);
  // Gathered in full before the first removal, since RetirerTable deletes the pairs this walk
  // reads.
  CollecterTables(GRacine, Base, &Liste, true);
  for (int32_t i = 0; i < Liste.Count(); ++i) {
    auto* Table = static_cast<TCustomTable*>(Liste.Items(i));
    // Leaving the tree comes before Free, so the node's pair does not outlive the table it points
    // at.
    if (RetirerTable(Table)) Table->Free();
  }
  return true;
}

void TReferentiel::CopierTables(TBase* BaseSource, TBase* BaseDestination) {
  SupprimerTables(BaseDestination);
  if (GRacine && BaseSource != BaseDestination) GRacine->CopierTables(BaseSource, BaseDestination);
}

TInfosAcces* TReferentiel::InfosAcces(TClassRef Classe, int32_t NumeroChamp) {
  TNoeudReferentiel* Noeud = TReferentiel::Noeud(Classe);
  if (!Noeud || NumeroChamp < 0) return nullptr;
  TPtr<TListeChampsPublies> Champs(Noeud->ChampsPublies());
  if (NumeroChamp >= Champs->GetNombreElements()) return nullptr;
  TChampPublie* Champ = Champs->Champ(NumeroChamp);
  // The path stays valid after Champs is gone, because the node keeps the description it belongs
  // to.
  return Champ ? Champ->InfosAcces() : nullptr;
}

TListeArticles* TReferentiel::ArticlesReferencantReference(const TypeReferenceArticle& Reference,
                                                           TCustomFiltreArticle* Filtre, bool AvecDoublons,
                                                           TBase* Base) {
  // Life is tested before ClasseArticle is read; a dead table, like a class without a node, gives
  // an empty list.
  TNoeudReferentiel* Noeud = TCustomTable::EstVivante(Reference.Table) && GRacine
                                 ? GRacine->TrouverNoeud(Reference.Table->ClasseArticle())
                                 : nullptr;
  if (!Noeud) {
    auto* Liste = Create<TListeArticles>(true, 32, true);
    Liste->SetAvecDoublons(AvecDoublons);
    return Liste;
  }
  // A null Base means no restriction: columns of tables in any base are searched.
  return Noeud->ArticlesReferencant(Reference, Filtre, AvecDoublons, Base, Base != nullptr);
}

TListeArticles* TReferentiel::ArticlesReferencant(TArticle* Article, TCustomFiltreArticle* Filtre, bool AvecDoublons,
                                                  TBase* Base) {
  return ArticlesReferencantReference(Article ? Article->LireReference() : ReferenceArticleNulle(), Filtre,
                                      AvecDoublons, Base);
}

void TReferentiel::ExporterXML(IXMLNode* Noeud, uint8_t Parties, TBase* Base) {
  if (Parties & PartieXMLReferentiel) {
    IXMLNode* Referentiel = Noeud->AddChild("referentiel");
    if (GRacine) GRacine->ExporterXML(Referentiel, Base, Base != nullptr);
  }
  if ((Parties & ~PartieXMLReferentiel) == 0) return;
  TPtr<TGetListesBasesEtTables> Listes(Create<TGetListesBasesEtTables>());
  TraiterTables(Listes.get(), Base);
  IXMLNode* Cree = nullptr;
  if (Parties & PartieXMLSchema) {
    IXMLNode* Schema = Noeud->AddChild("schema");
    // One sample per class is enough for the schema: with three base-less tables of one table
    // class, the first one met is exported and the break skips the other two.
    for (TClassRef Classe : Listes->ClassesTables)
      for (TCustomTable* Table : Listes->TablesSansBase)
        if (&Table->ClassType() == Classe) {
          Table->ExporterXML(Schema, ModeXMLSchema, Cree);
          break;
        }
    for (TClassRef Classe : Listes->ClassesBases)
      for (TBase* Une : Listes->Bases)
        if (&Une->ClassType() == Classe) {
          Une->ExporterXML(Schema, ModeXMLSchema, Cree);
          break;
        }
  }
  if (Parties & PartieXMLDonnees) {
    IXMLNode* Donnees = Noeud->AddChild("data");
    // Data comes from each table and base gathered, not from one per class.
    for (TCustomTable* Table : Listes->TablesSansBase) Table->ExporterXML(Donnees, ModeXMLDonnees, Cree);
    for (TBase* Une : Listes->Bases) Une->ExporterXML(Donnees, ModeXMLDonnees, Cree);
  }
}

}  // namespace kz
