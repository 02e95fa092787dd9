#include "database/Referentiel.h"

#include <algorithm>

#include "database/ArrayOfChamp.h"
#include "database/Article.h"
#include "database/Base.h"
#include "database/ChampPublie.h"
#include "database/CustomChamp.h"
#include "database/CustomTable.h"
#include "database/ListeChampsPublies.h"
#include "framework/TraiterInstance.h"
#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TArrayOfBaseEtTable)
KZ_IMPLEMENTER_CLASSE(TNoeudReferentiel)
KZ_IMPLEMENTER_CLASSE(TReferentielManager)
KZ_IMPLEMENTER_CLASSE(TReferentiel)

namespace {
TNoeudReferentiel* GRacine = nullptr;
// The classes under declaration: a class met again while it is declared references itself.
std::vector<TClassRef>* GEnDeclaration = nullptr;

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
      FBasesEtTables(NouvellesPaires()) {}

TNoeudReferentiel::~TNoeudReferentiel() {
  if (!FEnDestruction) TNoeudReferentiel::BeforeDestruction();
}

void TNoeudReferentiel::BeforeDestruction() {
  FEnDestruction = true;
  for (TNoeudReferentiel* Fils : FFils) kz::Free(Fils);
  FFils.clear();
  if (FChampsPropres) {
    for (int32_t i = 0; i < FChampsPropres->GetNombreElements(); ++i) kz::Free(FChampsPropres->GetElement(i));
    FreeAndNil(FChampsPropres);
  }
  FreeAndNil(FBasesEtTables);
  FreeAndNil(FChampsReference);
  TObjetInterfacable::BeforeDestruction();
}

std::string TNoeudReferentiel::Adresse() const {
  if (!FParent) return std::to_string(FPosition);
  return FParent->Adresse() + "." + std::to_string(FPosition);
}

TNoeudReferentiel* TNoeudReferentiel::FilsDeClasse(TClassRef Classe) const {
  for (TNoeudReferentiel* Fils : FFils)
    if (Fils->FClasseArticle == Classe) return Fils;
  return nullptr;
}

TNoeudReferentiel* TNoeudReferentiel::TrouverNoeud(TClassRef Classe) {
  if (!Classe) return nullptr;
  if (Classe == FClasseArticle) return this;
  if (Classe == &TArticle::StaticClass()) return FParent ? FParent->TrouverNoeud(Classe) : this;
  TNoeudReferentiel* Parent = TrouverNoeud(Classe->ClassParent());
  return Parent ? Parent->FilsDeClasse(Classe) : nullptr;
}

void TNoeudReferentiel::Numeroter() {
  for (size_t i = 0; i < FFils.size(); ++i) {
    FFils[i]->FNiveau = FNiveau + 1;
    FFils[i]->FPosition = static_cast<int32_t>(i);
    FFils[i]->Numeroter();
  }
}

void TNoeudReferentiel::AjouterFils(TNoeudReferentiel* Fils) {
  Fils->FParent = this;
  FFils.push_back(Fils);
  Numeroter();
}

int32_t TNoeudReferentiel::NombreChampsPublies() const {
  return (FParent ? FParent->NombreChampsPublies() : 0) + FChampsPropres->GetNombreElements();
}

TListeChampsPublies* TNoeudReferentiel::ChampsPublies() const {
  std::vector<const TNoeudReferentiel*> Chemin;
  for (const TNoeudReferentiel* N = this; N; N = N->FParent) Chemin.push_back(N);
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
  const bool Ajoutee = FBasesEtTables->Ajouter(Paire) >= 0;
  if (Ajoutee && Paire.Base && FParent) FParent->AjouterBase(Paire.Base);
  return Ajoutee;
}

void TNoeudReferentiel::AjouterBase(TBase* Base) {
  TypeBaseEtTable Existante;
  if (PaireDe(Base, Existante)) return;
  TypeBaseEtTable Paire;
  Paire.Base = Base;
  FBasesEtTables->Ajouter(Paire);
  if (FParent) FParent->AjouterBase(Base);
}

bool TNoeudReferentiel::RetirerTable(TCustomTable* Table) {
  TypeBaseEtTable Paire;
  // Only the registered table leaves: a second table of the class in the same base was never
  // registered, and its destruction must not unregister the first one.
  if (!PaireDe(Table->Base(), Paire) || Paire.Table != Table) return false;
  TypeBaseEtTable Cle;
  Cle.Base = Table->Base();
  FBasesEtTables->Retirer(Cle);
  if (FParent) FParent->RetirerBase(Cle.Base);
  return true;
}

void TNoeudReferentiel::RetirerBase(TBase* Base) {
  if (!Base || NombreTables(Base) != 0) return;
  TypeBaseEtTable Cle;
  Cle.Base = Base;
  FBasesEtTables->Retirer(Cle);
  if (FParent) FParent->RetirerBase(Base);
}

void TNoeudReferentiel::AjouterChampReference(TCustomChamp* Champ) {
  if (!FChampsReference) {
    FChampsReference = Create<TArrayOfChamp>(32, true, false, false);
    FChampsReference->SetCritereComparaison(1);
    FChampsReference->SetAvecDoublons(false);
  }
  FChampsReference->Ajouter(Champ);
}

void TNoeudReferentiel::RetirerChampReference(TCustomChamp* Champ) {
  if (FChampsReference) FChampsReference->Retirer(Champ);
}

bool TNoeudReferentiel::TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base) {
  TypeBaseEtTable Paire;
  if (PaireDe(Base, Paire) && Paire.Table) return Visiteur->TraiterInstance(Paire.Table);
  for (TNoeudReferentiel* Fils : std::vector<TNoeudReferentiel*>(FFils))
    if (Fils->TraiterTables(Visiteur, Base)) return true;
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
    for (TNoeudReferentiel* Fils : std::vector<TNoeudReferentiel*>(FFils))
      Fils->CopierTables(BaseSource, BaseDestination);
  }
  FBasesEtTables->Ajouter(Nouvelle);
}

// --- TReferentielManager

bool TReferentielManager::Existe() { return GRacine != nullptr; }

TNoeudReferentiel* TReferentielManager::Racine() {
  if (!GRacine) {
    GEnDeclaration = new std::vector<TClassRef>();
    GRacine = Create<TNoeudReferentiel>(&TArticle::StaticClass());
    TClasseFinalisable::Enregistrer<TReferentielManager>();
  }
  return GRacine;
}

void TReferentielManager::Finaliser() {
  if (!GRacine) return;
  TNoeudReferentiel* Racine = GRacine;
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

bool TReferentiel::DeclarerClasse(TClassRef Classe) {
  if (!Classe || !Classe->InheritsFrom(&TArticle::StaticClass())) return false;
  TNoeudReferentiel* Racine = TReferentielManager::Racine();
  if (Racine->TrouverNoeud(Classe)) return true;
  if (TReferentielManager::EnDeclaration(Classe))
    throw EDatabase(Format("TReferentiel.DeclarerClasse : la classe %s se référence elle-même", {Classe->ClassName()}));
  GEnDeclaration->push_back(Classe);
  struct TFinDeclaration {
    TClassRef Classe;
    ~TFinDeclaration() {
      if (GEnDeclaration)
        GEnDeclaration->erase(std::remove(GEnDeclaration->begin(), GEnDeclaration->end(), Classe),
                              GEnDeclaration->end());
    }
  } Fin{Classe};

  TPtr<TListeChampsPublies> Champs(MetaclasseArticle(*Classe).ListeChampsPublies());
  // The descriptions belong to nobody until the node takes them; those it does not take are freed.
  struct TLiberer {
    TListeChampsPublies* Liste;
    int32_t Debut = 0;
    ~TLiberer() {
      for (int32_t i = Debut; i < Liste->GetNombreElements(); ++i) kz::Free(Liste->GetElement(i));
    }
  } Liberer{Champs.get()};
  for (int32_t i = 0; i < Champs->GetNombreElements(); ++i) {
    auto* Champ = static_cast<TChampPublie*>(Champs->GetElement(i));
    TClassRef Cible = Champ->ClasseDeLaPropriete();
    if (Champ->TypeDonnee() == tkClass && Cible && Cible->InheritsFrom(&TArticle::StaticClass())) DeclarerClasse(Cible);
  }
  DeclarerClasse(Classe->ClassParent());
  TNoeudReferentiel* Parent = Racine->TrouverNoeud(Classe->ClassParent());
  if (!Parent) return false;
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
  Liberer.Debut = Champs->GetNombreElements();
  return true;
}

bool TReferentiel::AjouterTable(TCustomTable* Table) {
  if (!DeclarerClasse(Table->ClasseArticle())) return false;
  TNoeudReferentiel* Noeud = GRacine->TrouverNoeud(Table->ClasseArticle());
  return Noeud && Noeud->AjouterTable(Table);
}

bool TReferentiel::RetirerTable(TCustomTable* Table) {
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
  return Noeud ? Noeud->ChampsPublies() : Create<TListeChampsPublies>(nullptr, nullptr);
}

bool TReferentiel::TraiterTables(TCustomTraiterInstance* Visiteur, TBase* Base) {
  return GRacine && GRacine->TraiterTables(Visiteur, Base);
}

TObjectList* TReferentiel::Tables(TClassRef Classe, TBase* Base) {
  auto* Liste = new TObjectList(false);
  if (TNoeudReferentiel* Noeud = TReferentiel::Noeud(Classe)) CollecterTables(Noeud, Base, Liste);
  return Liste;
}

int32_t TReferentiel::NombreTables(TBase* Base) { return GRacine ? GRacine->NombreTables(Base) : 0; }

bool TReferentiel::SupprimerTables(TBase* Base) {
  if (!GRacine) return true;
  // Every table registered for the base is freed, also one that lies below a table of an ancestor
  // class (the walks of the base do not reach it, so it would be lost).
  TObjectList Liste(false);
  CollecterTables(GRacine, Base, &Liste, true);
  for (int32_t i = 0; i < Liste.Count(); ++i) {
    auto* Table = static_cast<TCustomTable*>(Liste.Items(i));
    if (RetirerTable(Table)) Table->Free();
  }
  return true;
}

void TReferentiel::CopierTables(TBase* BaseSource, TBase* BaseDestination) {
  SupprimerTables(BaseDestination);
  if (GRacine && BaseSource != BaseDestination) GRacine->CopierTables(BaseSource, BaseDestination);
}

}  // namespace kz
