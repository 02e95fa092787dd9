/*
 * Exercises trees whose parents own their children: attaching, moving, detaching, visiting,
 * tracing, and writing to and reading from a byte stream. Named nodes increase a counter in the
 * fixture when destroyed, and Forme turns a tree into text, so one comparison covers names, order
 * and nesting. Detached temporary trees go to the garbage collector until a parent takes them
 * again. The stream tests compare with bytes built by hand and then feed damaged ones to the
 * reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "OctetsFlux.h"
#include "framework/Arbre.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using essai::TOctetsAttendus;

// A named tree that reports its destruction.
class TArbreNomme : public TArbreTemporaire {
  KZ_CLASSE(TArbreNomme, TArbreTemporaire)
 public:
  explicit TArbreNomme(std::string ANom = std::string(), int32_t* ADetruits = nullptr)
      : Nom(std::move(ANom)), Detruits(ADetruits) {}
  ~TArbreNomme() override {
    // The counter is optional; when given, it must outlive the node.
    if (Detruits) ++*Detruits;
  }
  std::string Nom;
  int32_t* Detruits;
};
KZ_IMPLEMENTER_CLASSE(TArbreNomme)

// The shape of a tree: each node's name followed by its children between parentheses.
std::string Forme(TArbre* Arbre) {
  // Plain trees have no name and show their class name instead, which lets the stream tests use
  // the same function.
  auto* Nomme = dynamic_cast<TArbreNomme*>(Arbre);
  std::string Texte = Nomme ? Nomme->Nom : Arbre->ClassName();
  if (Arbre->NombreFils() == 0) return Texte;
  Texte += "(";
  for (int32_t i = 0; i < Arbre->NombreFils(); ++i) {
    TArbre* Fils = Arbre->GetFils(i);
    // The parent link is checked on the way down, so a test that compares a shape also verifies
    // that the children point back to their parent.
    EXPECT_EQ(Fils->GetParent(), Arbre) << Texte;
    Texte += (i ? "," : "") + Forme(Fils);
  }
  return Texte + ")";
}

// Answers True for the instance named Cible and logs every visit.
class TChercher : public TCustomTraiterInstance {
 public:
  explicit TChercher(std::string ACible) : Cible(std::move(ACible)) {}
  bool TraiterInstance(TObject* Instance) override {
    const std::string& Nom = static_cast<TArbreNomme*>(Instance)->Nom;
    // The name is logged before the comparison, so the node that stops the visit is in the log
    // too: looking for "B" among A, B, C leaves "AB".
    Journal += Nom;
    return Nom == Cible;
  }
  std::string Cible;
  std::string Journal;
};

class ArbreTest : public ::testing::Test {
 protected:
  // Detached trees may still sit in the collector with a pointer to Detruits. They are destroyed
  // here, while the fixture and its counter still exist.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
  TArbreNomme* Nouveau(const std::string& Nom) { return Create<TArbreNomme>(Nom, &Detruits); }
  int32_t Detruits = 0;
};

TEST(ModuleArbre, BothTreeClassesAreReadableByName) {
  // The lookup must give the very class object that StaticClass returns, since a stream names the
  // class of each object it holds.
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TArbre"), &TArbre::StaticClass());
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TArbreTemporaire"), &TArbreTemporaire::StaticClass());
}

TEST_F(ArbreTest, AddingAnswersThePositionAndRefusesWhatIsAlreadyInPlace) {
  TPtr<TArbreNomme> R(Nouveau("R"));
  auto* A = Nouveau("A");
  auto* B = Nouveau("B");
  EXPECT_EQ(R->AjouterFils(A), 0);
  EXPECT_EQ(R->AjouterFils(B), 1);
  EXPECT_EQ(R->AjouterFils(A), -1);  // already a child: the order stays
  EXPECT_EQ(R->AjouterFils(nullptr), -1);
  EXPECT_EQ(R->AjouterFils(R.get()), -1);  // never its own child
  EXPECT_EQ(Forme(R.get()), "R(A,B)");
  EXPECT_EQ(R->GetParent(), nullptr);
}

TEST_F(ArbreTest, MovingSubtreesAndAncestors) {
  TPtr<TArbreNomme> G(Nouveau("G"));
  auto* A = Nouveau("A");
  auto* B = Nouveau("B");
  auto* C = Nouveau("C");
  G->AjouterFils(A);
  A->AjouterFils(B);
  A->AjouterFils(C);
  // An ancestor added below its descendant: the descendant first takes its place.
  EXPECT_EQ(B->AjouterFils(A), 0);
  EXPECT_EQ(Forme(G.get()), "G(B(A(C)))");
  // A subtree moves with its children.
  EXPECT_EQ(G->AjouterFils(A), 1);
  EXPECT_EQ(Forme(G.get()), "G(B,A(C))");
  // The root added below a descendant: the descendant becomes the root.
  TArbreNomme* Racine = G.release();
  EXPECT_EQ(C->AjouterFils(Racine), 0);
  EXPECT_EQ(C->GetParent(), nullptr);
  EXPECT_EQ(Forme(C), "C(G(B,A))");
  // Nothing was destroyed by the moves. Freeing the root C then takes the four nodes with it.
  EXPECT_EQ(Detruits, 0);
  C->Free();
  EXPECT_EQ(Detruits, 4);
}

TEST_F(ArbreTest, RemovingTakesOutOfTheSubtreeOnly) {
  TPtr<TArbreNomme> R(Nouveau("R"));
  TPtr<TArbreNomme> Autre(Nouveau("X"));
  auto* A = Nouveau("A");
  auto* B = Nouveau("B");
  R->AjouterFils(A);
  A->AjouterFils(B);
  // B lies in the subtree of R and not in that of Autre, so Autre refuses and leaves B where it
  // is.
  EXPECT_FALSE(Autre->RetirerFils(B));
  EXPECT_FALSE(R->RetirerFils(nullptr));
  EXPECT_TRUE(R->RetirerFils(R.get()));  // in its subtree, without parent: nothing to take out
  EXPECT_TRUE(R->Contient(B));
  EXPECT_FALSE(A->Contient(R.get()));
  // A grandchild, and then the tree itself, each leave their own parent.
  EXPECT_TRUE(R->RetirerFils(B));
  EXPECT_EQ(B->GetParent(), nullptr);
  EXPECT_EQ(Forme(R.get()), "R(A)");
  // Autre takes B over and becomes its owner, so freeing A below destroys a single node.
  Autre->AjouterFils(B);
  EXPECT_TRUE(A->RetirerFils(A));
  EXPECT_EQ(A->GetParent(), nullptr);
  EXPECT_EQ(R->NombreFils(), 0);
  A->Free();
  EXPECT_EQ(Detruits, 1);
}

TEST_F(ArbreTest, AChildFreedOnItsOwnLeavesItsParentsList) {
  TPtr<TArbreNomme> R(Nouveau("R"));
  auto* A = Nouveau("A");
  R->AjouterFils(A);
  R->AjouterFils(Nouveau("B"));
  // A destroyed child has to remove itself from its parent's list, or R would keep a dangling
  // pointer that Forme, and later the destructor of R, would follow.
  A->Free();
  EXPECT_EQ(Forme(R.get()), "R(B)");
}

TEST_F(ArbreTest, ATemporaryTreeIsCollectedExactlyWhileItHasNoParentAfterADetachment) {
  TPtr<TArbreNomme> R(Nouveau("R"));
  auto* A = Nouveau("A");
  auto* B = Nouveau("B");
  EXPECT_FALSE(A->EstDansRamasseMiettes());  // not at creation
  R->AjouterFils(A);
  R->AjouterFils(B);
  R->RetirerFils(A);
  R->RetirerFils(B);
  EXPECT_TRUE(A->EstDansRamasseMiettes());
  R->AjouterFils(B);  // attached again: its parent owns it
  EXPECT_FALSE(B->EstDansRamasseMiettes());
  // The collector holds A but no longer B, so one node is destroyed and R keeps B.
  TSingletonRamasseMiettes::Executer();
  EXPECT_EQ(Detruits, 1);
  EXPECT_EQ(Forme(R.get()), "R(B)");
  // R has no parent either, but it was never detached from one, and that is what sends a temporary
  // tree to the collector.
  EXPECT_FALSE(R->EstDansRamasseMiettes());
}

TEST_F(ArbreTest, TheVisitorStopsAtTheFirstTrue) {
  TPtr<TArbreNomme> R(Nouveau("R"));
  for (const char* Nom : {"A", "B", "C"}) R->AjouterFils(Nouveau(Nom));
  R->GetFils(0)->AjouterFils(Nouveau("a"));  // grandchildren are not visited
  TChercher Trouver("B");
  EXPECT_TRUE(R->ParcourirFils(&Trouver));
  EXPECT_EQ(Trouver.Journal, "AB");
  TChercher Absent("Z");
  EXPECT_FALSE(R->ParcourirFils(&Absent));
  EXPECT_EQ(Absent.Journal, "ABC");
  // B is a leaf, so the visitor is not called and the answer is False, although Trouver is looking
  // for "B".
  EXPECT_FALSE(R->GetFils(1)->ParcourirFils(&Trouver));
  EXPECT_FALSE(R->ParcourirFils(nullptr));
}

TEST_F(ArbreTest, TracesAsNestedClassBlocks) {
  TCustomTraceur Traceur;
  TPtr<TArbre> R(Create<TArbre>());
  auto* Fils = Create<TArbre>();
  R->AjouterFils(Fils);
  R->AjouterFils(Create<TArbreTemporaire>());
  // A nested block is indented by two spaces, and the children follow in list order.
  EXPECT_EQ(R->Tracer(true, &Traceur), "TArbre\r\n  TArbre\r\n  TArbreTemporaire\r\n");
  // A child whose trace is off is left out, even inside its parent's block.
  Fils->SetTraceActive(false);
  EXPECT_EQ(R->Tracer(false, &Traceur), "TArbre\r\n  TArbreTemporaire\r\n");
  // The level is back to 0, so blocks are opened and closed in pairs even when a child is left
  // out.
  EXPECT_EQ(Traceur.Niveau(), 0);
  R->SetTraceActive(false);
  EXPECT_EQ(R->TracerFin(), "");
  EXPECT_EQ(R->TracerDetail(true, &Traceur), "");
  EXPECT_EQ(R->Tracer(true, &Traceur), "");
}

// R holding A (holding a temporary leaf) and B.
TArbre* PetitArbre() {
  auto* R = Create<TArbre>();
  auto* A = Create<TArbre>();
  R->AjouterFils(A);
  A->AjouterFils(Create<TArbreTemporaire>());
  R->AjouterFils(Create<TArbre>());
  return R;
}

std::string OctetsPetitArbre() {
  // A tree is written as its object header, its number of children, then the children in order,
  // each in the same form. The leaf therefore comes before the second child of the root. Parent
  // links are not written; reading restores them.
  return TOctetsAttendus()
      .Objet("TArbre")
      .Entier(2)
      .Objet("TArbre")
      .Entier(1)
      .Objet("TArbreTemporaire")
      .Entier(0)
      .Objet("TArbre")
      .Entier(0);
}

TEST_F(ArbreTest, GoldenBytesOfASmallTree) {
  TPtr<TArbre> R(PetitArbre());
  // Comparing with fixed bytes catches a format change that writer and reader share, which a round
  // trip would not notice.
  EXPECT_EQ(essai::EcrireObjet(R.get()), OctetsPetitArbre());
}

TEST_F(ArbreTest, ARoundTripKeepsShapeOrderClassesAndParents) {
  TPtr<TArbre> R(PetitArbre());
  TPtr<TObject> Lu(essai::LireObjet(essai::EcrireObjet(R.get())));
  auto* Arbre = dynamic_cast<TArbre*>(Lu.get());
  ASSERT_NE(Arbre, nullptr);
  EXPECT_EQ(Forme(Arbre), "TArbre(TArbre(TArbreTemporaire),TArbre)");
  EXPECT_EQ(Arbre->GetParent(), nullptr);
  auto* Feuille = dynamic_cast<TArbreTemporaire*>(Arbre->GetFils(0)->GetFils(0));
  ASSERT_NE(Feuille, nullptr);
  EXPECT_FALSE(Feuille->EstDansRamasseMiettes());  // its parent owns it
  // Writing the tree again must give the same bytes, so nothing was lost or reordered in reading.
  EXPECT_EQ(essai::EcrireObjet(Arbre), OctetsPetitArbre());
}

TEST_F(ArbreTest, ANullChildIsSkipped) {
  // The count of 3 includes the two null markers: they are consumed from the stream but add no
  // child, so one child remains.
  const std::string Octets = TOctetsAttendus().Objet("TArbre").Entier(3).Nul().Objet("TArbre").Entier(0).Nul();
  TPtr<TObject> Lu(essai::LireObjet(Octets));
  EXPECT_EQ(Forme(static_cast<TArbre*>(Lu.get())), "TArbre(TArbre)");
}

TEST_F(ArbreTest, DamagedStreamsFailCleanly) {
  const struct {
    const char* Cas;
    std::string Octets;
  } Cas[] = {
      {"count cut short", TOctetsAttendus().Objet("TArbre").Octet(2).Octet(0)},
      {"negative count", TOctetsAttendus().Objet("TArbre").Entier(-1)},
      {"count beyond the bytes left", TOctetsAttendus().Objet("TArbre").Entier(1000000).Nul()},
      {"child cut short", TOctetsAttendus().Objet("TArbre").Entier(2).Objet("TArbre").Entier(0).Objet("TArbre")},
      {"child that is no tree", TOctetsAttendus().Objet("TArbre").Entier(2).Objet("TArbre").Entier(0).Objet("TErreur")},
      {"unknown child class", TOctetsAttendus().Objet("TArbre").Entier(1).Objet("TInconnue").Entier(0)},
      {"damaged grandchild",
       TOctetsAttendus().Objet("TArbre").Entier(1).Objet("TArbre").Entier(1).Objet("TArbre").Entier(7)},
  };
  // Whatever was read before the fault is freed with the tree (the sanitizer would report a leak).
  for (const auto& C : Cas) EXPECT_THROW(Free(essai::LireObjet(C.Octets)), EReadError) << C.Cas;
}

}  // namespace
}  // namespace kz
