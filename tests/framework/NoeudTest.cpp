#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Noeud.h"
#include "framework/RamasseMiettes.h"

namespace kz {
namespace {

// An object that is a node by aggregating a delegate, as results are.
class TNoeudEssai : public TObjetInterfacable, public INoeud {
  KZ_CLASSE(TNoeudEssai, TObjetInterfacable)
  KZ_INTERFACES(INoeud)
 public:
  explicit TNoeudEssai(std::string ANom = std::string()) : Nom(std::move(ANom)) {
    FNoeud = Create<TDelegueNoeud>(static_cast<INoeud*>(this));
  }
  // The delegate stays in place while it detaches: the parent and the children reach this node
  // through it.
  void BeforeDestruction() override {
    LibererNoeud();
    TObjetInterfacable::BeforeDestruction();
  }
  ~TNoeudEssai() override { LibererNoeud(); }

  INoeud* GetParent() override { return FNoeud->GetParent(); }
  void SetParent(INoeud* Parent) override { FNoeud->SetParent(Parent); }
  TArrayOfIInterface* Ancetres() override { return FNoeud->Ancetres(); }
  INoeud* Racine() override { return FNoeud->Racine(); }
  TArrayOfIInterface* Fils() override { return FNoeud->Fils(); }
  TArrayOfIInterface* Descendants() override { return FNoeud->Descendants(); }
  TArrayOfIInterface* Feuilles() override { return FNoeud->Feuilles(); }
  int32_t NombreFils() override { return FNoeud->NombreFils(); }
  INoeud* GetFils(int32_t Rang) override { return FNoeud->GetFils(Rang); }
  void AjouterFils(INoeud* Fils) override { FNoeud->AjouterFils(Fils); }
  void RetirerFils(INoeud* Fils) override { FNoeud->RetirerFils(Fils); }

  std::string Nom;

 private:
  void LibererNoeud() {
    if (!FNoeud) return;
    FNoeud->Free();
    FNoeud = nullptr;
  }
  TDelegueNoeud* FNoeud = nullptr;
};
KZ_IMPLEMENTER_CLASSE(TNoeudEssai)

std::string NomDe(IInterface* Noeud) {
  auto* Objet = dynamic_cast<TNoeudEssai*>(ObjetDe(Noeud));
  return Objet ? Objet->Nom : std::string("?");
}

// The names of an answered array, in rank order.
std::string Noms(TArrayOfIInterface* Tableau) {
  std::string Texte;
  for (int32_t r = 0; r < Tableau->GetNombreElements(); ++r) Texte += NomDe(Tableau->GetElement(r));
  return Texte;
}

std::string NomsDesFils(INoeud* Noeud) {
  std::string Texte;
  for (int32_t r = 0; r < Noeud->NombreFils(); ++r) Texte += NomDe(Noeud->GetFils(r));
  return Texte;
}

int32_t ObjetsDuRamasseMiettes() {
  auto* Service = TSingletonRamasseMiettes::ServiceExistant();
  return Service ? Service->Objets()->Count() : 0;
}

// The children arrays and the answered arrays belong to the collector: each test ends with a pass.
class NoeudTest : public ::testing::Test {
 protected:
  void SetUp() override { TSingletonRamasseMiettes::Service(); }
  void TearDown() override {
    TSingletonRamasseMiettes::Executer();
    for (auto* Noeud : Noeuds) Noeud->Free();
  }
  TNoeudEssai* Nouveau(const std::string& Nom) {
    auto* Noeud = Create<TNoeudEssai>(Nom);
    Noeuds.push_back(Noeud);
    return Noeud;
  }
  // Builds "R" holding "A" and "B", "A" holding "1" and "2".
  void Arbre() {
    R = Nouveau("R"), A = Nouveau("A"), B = Nouveau("B"), A1 = Nouveau("1"), A2 = Nouveau("2");
    R->AjouterFils(A);
    R->AjouterFils(B);
    A1->SetParent(A);
    A->AjouterFils(A2);
  }
  std::vector<TNoeudEssai*> Noeuds;
  TNoeudEssai *R = nullptr, *A = nullptr, *B = nullptr, *A1 = nullptr, *A2 = nullptr;
};

TEST_F(NoeudTest, ANodeIsAddedOnceAndKnowsItsParent) {
  auto* P = Nouveau("P");
  auto* F = Nouveau("F");
  P->AjouterFils(F);
  P->AjouterFils(F);
  F->SetParent(P);  // already the parent: the parent adds it again, which keeps one
  EXPECT_EQ(P->NombreFils(), 1);
  EXPECT_EQ(F->GetParent(), static_cast<INoeud*>(P));
  EXPECT_EQ(P->GetFils(0), static_cast<INoeud*>(F));
  EXPECT_EQ(P->GetFils(1), nullptr);
  EXPECT_EQ(P->GetFils(-1), nullptr);
  P->AjouterFils(nullptr);
  EXPECT_EQ(P->NombreFils(), 1);
}

TEST_F(NoeudTest, ANewChildTakesTheHoleAnEarlierOneLeft) {
  auto* P = Nouveau("P");
  for (const char* Nom : {"A", "B", "C"}) P->AjouterFils(Nouveau(Nom));
  INoeud* Deuxieme = P->GetFils(1);
  P->RetirerFils(Deuxieme);
  EXPECT_EQ(Deuxieme->GetParent(), nullptr);
  EXPECT_EQ(NomsDesFils(P), "AC");
  P->AjouterFils(Nouveau("D"));
  EXPECT_EQ(NomsDesFils(P), "ADC");
  // The last child leaves no hole behind it: the next one goes at the end.
  P->RetirerFils(P->GetFils(2));
  P->AjouterFils(Nouveau("E"));
  EXPECT_EQ(NomsDesFils(P), "ADE");
}

TEST_F(NoeudTest, ReparentingMovesTheNodeFromItsOldParent) {
  auto* P1 = Nouveau("P");
  auto* P2 = Nouveau("Q");
  auto* F = Nouveau("F");
  auto* G = Nouveau("G");
  F->SetParent(P1);
  G->SetParent(P1);
  F->SetParent(P2);
  EXPECT_EQ(NomsDesFils(P1), "G");
  EXPECT_EQ(NomsDesFils(P2), "F");
  // Adding from the other side moves it as well.
  P2->AjouterFils(G);
  EXPECT_EQ(P1->NombreFils(), 0);
  EXPECT_EQ(NomsDesFils(P2), "FG");
  EXPECT_EQ(G->GetParent(), static_cast<INoeud*>(P2));
  // Removing a node that is not a child changes nothing for it.
  P1->RetirerFils(F);
  EXPECT_EQ(F->GetParent(), static_cast<INoeud*>(P2));
}

TEST_F(NoeudTest, TheOnlyChildsArrayIsFreedWithItsRemovalAndMadeAgainOnTheNextAddition) {
  auto* P = Nouveau("P");
  auto* F = Nouveau("F");
  const int32_t Avant = ObjetsDuRamasseMiettes();
  P->AjouterFils(F);
  EXPECT_EQ(ObjetsDuRamasseMiettes(), Avant + 1);  // the children array, handed to the collector
  P->RetirerFils(F);
  EXPECT_EQ(ObjetsDuRamasseMiettes(), Avant);
  EXPECT_EQ(P->NombreFils(), 0);
  P->AjouterFils(F);
  EXPECT_EQ(ObjetsDuRamasseMiettes(), Avant + 1);
  EXPECT_EQ(P->NombreFils(), 1);
}

TEST_F(NoeudTest, WalksAncestorsDescendantsAndLeaves) {
  Arbre();
  EXPECT_EQ(Noms(R->Descendants()), "A12B");
  EXPECT_EQ(Noms(R->Feuilles()), "12B");
  EXPECT_EQ(Noms(R->Fils()), "AB");
  EXPECT_EQ(Noms(A2->Ancetres()), "AR");
  EXPECT_EQ(A2->Racine(), static_cast<INoeud*>(R));
  EXPECT_EQ(Noms(A->Descendants()), "12");
  // A lone node: its own leaf and root, no ancestor, no descendant.
  auto* Seul = Nouveau("S");
  EXPECT_EQ(Noms(Seul->Feuilles()), "S");
  EXPECT_EQ(Seul->Racine(), static_cast<INoeud*>(Seul));
  EXPECT_EQ(Seul->Ancetres()->GetNombreElements(), 0);
  EXPECT_EQ(Seul->Descendants()->GetNombreElements(), 0);
  EXPECT_EQ(R->Ancetres()->GetNombreElements(), 0);
}

TEST_F(NoeudTest, AnsweredArraysAreNewNonOwningAndHeldByTheCollector) {
  Arbre();
  TArrayOfIInterface* Fils = R->Fils();
  EXPECT_GE(TSingletonRamasseMiettes::IndiceObjet(Fils), 0);
  EXPECT_FALSE(Fils->LibererElements());
  EXPECT_TRUE(Fils->Dynamique());
  EXPECT_EQ(Fils->ElementsParPage(), 32);
  EXPECT_NE(R->Fils(), Fils);
  // The caller may free it earlier; the tree does not notice.
  Fils->Free();
  EXPECT_EQ(R->NombreFils(), 2);
}

TEST_F(NoeudTest, ACollectionDetachesTheChildrenAndTheNodeForgetsItsArray) {
  Arbre();
  TSingletonRamasseMiettes::Executer();
  for (auto* Noeud : {R, A}) EXPECT_EQ(Noeud->NombreFils(), 0);
  for (auto* Noeud : {A, B, A1, A2}) EXPECT_EQ(Noeud->GetParent(), nullptr);
  // The node works on with a new array.
  R->AjouterFils(A);
  EXPECT_EQ(NomsDesFils(R), "A");
}

TEST_F(NoeudTest, FreeingANodeDetachesItFromParentAndChildrenWithoutFreeingThem) {
  Arbre();
  std::erase(Noeuds, A);
  A->Free();
  EXPECT_EQ(NomsDesFils(R), "B");
  EXPECT_EQ(A1->GetParent(), nullptr);
  EXPECT_EQ(A2->GetParent(), nullptr);
  EXPECT_EQ(A1->Nom, "1");  // still alive (the sanitizer would catch a freed one)
}

TEST_F(NoeudTest, ADelegateWithoutControllerIsANodeByItself) {
  TPtr<TDelegueNoeud> P(Create<TDelegueNoeud>(nullptr));
  auto* F = Nouveau("F");
  P->AjouterFils(F);
  EXPECT_EQ(F->GetParent(), static_cast<INoeud*>(P.get()));
  EXPECT_EQ(F->Racine(), static_cast<INoeud*>(P.get()));
  P.reset();
  EXPECT_EQ(F->GetParent(), nullptr);
}

}  // namespace
}  // namespace kz
