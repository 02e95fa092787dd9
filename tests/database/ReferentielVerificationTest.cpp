// The referential's class tree: node addresses, the comparison of branches, the verification of the
// tree (parent classes, base pairs, order of the branches against the references) and its switch.
#include <gtest/gtest.h>

#include <string>

#include "ArticlesEssai.h"
#include "database/Base.h"
#include "database/Referentiel.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using namespace essai;

// Three levels below TArticle.
class TProfond1 : public TArticle {
  KZ_CLASSE(TProfond1, TArticle)
 public:
  using TArticle::TArticle;
};
class TProfond2 : public TProfond1 {
  KZ_CLASSE(TProfond2, TProfond1)
 public:
  using TProfond1::TProfond1;
};
class TProfond3 : public TProfond2 {
  KZ_CLASSE(TProfond3, TProfond2)
 public:
  using TProfond2::TProfond2;
};
// None of the three classes publishes a property, which agrees with the "Nombre champs = 0"
// expected in the trace of TProfond3.
KZ_IMPLEMENTER_CLASSE(TProfond1)
KZ_IMPLEMENTER_CLASSE(TProfond2)
KZ_IMPLEMENTER_CLASSE(TProfond3)

// TOrdreA references TOrdreB; both direct subclasses of TArticle.
class TOrdreB : public TArticle {
  KZ_CLASSE(TOrdreB, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
class TOrdreA : public TArticle {
  KZ_CLASSE(TOrdreA, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
// TOrdreB publishes a plain string, while Cible in TOrdreA is an object property that DeClasse
// ties to TOrdreB. That tie is the reference by which the two branches are ordered.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TOrdreB,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 0))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TOrdreA,
                              ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Cible", "TOrdreB",
                                                                                                     tkClass, 0)
                                  .DeClasse(TOrdreB::StaticClass()))

// TMauvaisOrdreFils (a TMauvaisOrdre, declared first) references TMauvaisOrdreCible (declared after):
// the referenced class lies in a later branch.
class TMauvaisOrdre : public TArticle {
  KZ_CLASSE(TMauvaisOrdre, TArticle)
 public:
  using TArticle::TArticle;
};
class TMauvaisOrdreCible : public TArticle {
  KZ_CLASSE(TMauvaisOrdreCible, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
class TMauvaisOrdreFils : public TMauvaisOrdre {
  KZ_CLASSE(TMauvaisOrdreFils, TMauvaisOrdre)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TMauvaisOrdre::TMauvaisOrdre;
};
// The reference sits on the subclass, not on TMauvaisOrdre. The parent can therefore be declared
// first without pulling TMauvaisOrdreCible ahead of it, which is what makes the wrong order
// reachable.
KZ_IMPLEMENTER_CLASSE(TMauvaisOrdre)
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TMauvaisOrdreCible,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 0))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TMauvaisOrdreFils, ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>(
                                                     "Cible", "TMauvaisOrdreCible", tkClass, 0)
                                                     .DeClasse(TMauvaisOrdreCible::StaticClass()))

// A class and its subclass, for the base pairs.
class TPere : public TArticle {
  KZ_CLASSE(TPere, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
class TFilsDePere : public TPere {
  KZ_CLASSE(TFilsDePere, TPere)
 public:
  using TPere::TPere;
};
// Declared only to show that a structural change switches the verification on again.
class TApresPasse : public TArticle {
  KZ_CLASSE(TApresPasse, TArticle)
 public:
  using TArticle::TArticle;
};
// Keep this class undeclared until the end of the verification test: its declaration there has to
// add a new node to count as a structural change.
KZ_IMPLEMENTER_CLASSE(TApresPasse)

KZ_IMPLEMENTER_CLASSE_PUBLIEE(TPere,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 0))
KZ_IMPLEMENTER_CLASSE(TFilsDePere)

// Whether Message is the text of R or of one of its descendants.
bool Contient(TResultat* R, const std::string& Message) {
  // A null result matches nothing, so a pass that returned no result can be searched as well.
  if (!R) return false;
  // The whole text must be equal; a message that merely contains the wanted text does not match.
  if (R->GetMessage() == Message) return true;
  for (int32_t i = 0; i < R->NombreFils(); ++i)
    if (Contient(R->Resultat(i), Message)) return true;
  return false;
}

// The errors TVerifierNoeud finds in the subtree of the class's node.
TErreur* VerifierSousArbre(TClassRef Classe, bool* Arret = nullptr) {
  // A fresh visitor for each call keeps the errors of one walk apart from those of another.
  TPtr<TVerifierNoeud> Visiteur(Create<TVerifierNoeud>());
  // The class must already have its node, since the result of Noeud is used without a check.
  const bool A = TReferentiel::Noeud(Classe)->TraiterNoeuds(Visiteur.get(), nullptr, false);
  // Arret receives the return value of the walk, which is separate from the errors: a walk can
  // report an error and still return false.
  if (Arret) *Arret = A;
  return Visiteur->Erreur();
}

TEST(AdresseReferentielTest, ThreeLevelsGiveTheIntermediateNodesAndTheirAddresses) {
  // Read before the declaration, the number of children of the root is the position the next
  // branch will take. Other tests add branches to the same tree, so a fixed number would depend on
  // which tests ran before.
  const int32_t Rang = TReferentielManager::Racine()->NombreFils();
  // Declaring the deepest class is enough: the nodes of TProfond1 and TProfond2 are created on the
  // way.
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TProfond3::StaticClass()));
  TNoeudReferentiel* N3 = TReferentiel::Noeud(&TProfond3::StaticClass());
  ASSERT_NE(N3, nullptr);
  const std::string Attendue = "0." + std::to_string(Rang) + ".0.0";
  EXPECT_EQ(N3->Adresse(), Attendue);
  EXPECT_EQ(N3->Niveau(), 3);
  EXPECT_EQ(N3->Parent()->ClasseArticle(), &TProfond2::StaticClass());
  EXPECT_EQ(TReferentielManager::Racine()->Adresse(), "0");
  EXPECT_EQ(N3->TracerFin(), "Classe = TProfond3; Adresse = " + Attendue + "; Nombre champs = 0; Nombre tables = 0");
  // A node and its ancestor lie on one line: they compare equal.
  EXPECT_EQ(N3->Comparer(TReferentiel::Noeud(&TProfond1::StaticClass())), 0);
  EXPECT_EQ(N3->Comparer(N3), 0);
  EXPECT_EQ(VerifierSousArbre(&TProfond1::StaticClass()), nullptr);
}

TEST(AdresseReferentielTest, TheReferencedClassComesFirstAndTheOrderCheckIsSilent) {
  const int32_t Rang = TReferentielManager::Racine()->NombreFils();
  // Creating the table declares TOrdreA without a call to DeclarerClasse, and the class it
  // references gets its node first.
  TPtr<TTable> Table(Create<TTable>(&TOrdreA::StaticClass(), nullptr, true, 1024));
  TNoeudReferentiel* A = TReferentiel::Noeud(&TOrdreA::StaticClass());
  TNoeudReferentiel* B = TReferentiel::Noeud(&TOrdreB::StaticClass());
  EXPECT_EQ(B->Position(), Rang);
  EXPECT_EQ(A->Position(), Rang + 1);
  // The sign is the reverse of the usual comparison: the later node compared with the earlier
  // gives -1. With Rang at 4, TOrdreA at 0.5 against TOrdreB at 0.4 gives -1.
  EXPECT_EQ(A->Comparer(B), -1);
  EXPECT_EQ(B->Comparer(A), 1);
  EXPECT_EQ(VerifierSousArbre(&TOrdreA::StaticClass()), nullptr);
}

TEST(AdresseReferentielTest, AReferencedClassInALaterBranchIsReported) {
  // These two declarations fix the branch order before the referencing subclass appears. Its node
  // then goes under the parent already placed, for example 0.4.0, while the target stays at 0.5.
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TMauvaisOrdre::StaticClass()));
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TMauvaisOrdreCible::StaticClass()));
  TPtr<TTable> Table(Create<TTable>(&TMauvaisOrdreFils::StaticClass(), nullptr, true, 1024));
  TNoeudReferentiel* Fils = TReferentiel::Noeud(&TMauvaisOrdreFils::StaticClass());
  // The first differing part of the addresses decides, 4 against 5 in that example, so the
  // referencing node is the earlier one and the result is 1, the case the order check reports.
  EXPECT_EQ(Fils->Comparer(TReferentiel::Noeud(&TMauvaisOrdreCible::StaticClass())), 1);
  // Starting from true shows that the false expected below was written by the walk.
  bool Arret = true;
  TErreur* E = VerifierSousArbre(&TMauvaisOrdre::StaticClass(), &Arret);
  EXPECT_FALSE(Arret);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetMessage(),
            "Erreur d'ordonnancement des tables dans le référentiel : TMauvaisOrdreFils --> TMauvaisOrdreCible");
  EXPECT_EQ(E->NombreFils(), 0);

  // The verification pass of the whole tree finds it too, then switches itself off; a structural
  // change switches it on again.
  auto* Verifiable = Supports<IVerifiable>(static_cast<TObject*>(TReferentielManager::Racine()));
  ASSERT_NE(Verifiable, nullptr);
  // Switched on explicitly, so that the test does not depend on the state left by an earlier pass.
  Verifiable->SetVerificationActive(true);
  TPtr<TOptionsVerification> Options(Create<TOptionsVerification>(OV_Globale, OptionsVerificationToutes, false));
  TErreur* Passe = Verifiable->Verifier(Options.get());
  ASSERT_NE(Passe, nullptr);
  // The pass returns an enclosing error with its own message; the findings lie among its
  // descendants, hence the search with Contient.
  EXPECT_EQ(Passe->GetMessage(), "TVerifierReferentiel.Verifier");
  EXPECT_TRUE(Contient(Passe,
                       "Erreur d'ordonnancement des tables dans le référentiel : TMauvaisOrdreFils --> "
                       "TMauvaisOrdreCible"));
  EXPECT_FALSE(Verifiable->GetVerificationActive());
  // The wrong order is still in the tree, so null here means that the pass did not run, not that
  // the tree is correct.
  EXPECT_EQ(Verifiable->Verifier(Options.get()), nullptr);
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TApresPasse::StaticClass()));
  EXPECT_TRUE(Verifiable->GetVerificationActive());
}

TEST(AdresseReferentielTest, ASubclassTableInTheSameBaseIsReportedAtTheParentNode) {
  TPtr<TBase> Base(Create<TBase>("paires", 0));
  // The parent class comes first, so its table is registered in the node's pair for this base
  // before the subclass table arrives.
  TTable* Pere = Base->CreerTable(&TPere::StaticClass());
  Base->CreerTable(&TFilsDePere::StaticClass());
  TNoeudReferentiel* Noeud = TReferentiel::Noeud(&TPere::StaticClass());
  TypeBaseEtTable Paire;
  ASSERT_TRUE(Noeud->PaireDe(Base.get(), Paire));
  EXPECT_EQ(Paire.Table, Pere);
  TErreur* E = VerifierSousArbre(&TPere::StaticClass());
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetMessage(), "Un fils du noeud ne doit pas avoir la même base : " + Noeud->TracerFin());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the address is left open because it depends on the branches already declared.
  EXPECT_EQ(Noeud->TracerFin().rfind("Classe = TPere; Adresse = 0.", 0), 0u);
}

TEST(AdresseReferentielTest, TheOtherOrderLeavesTheParentTableUnregisteredAndIsSilent) {
  TPtr<TBase> Base(Create<TBase>("paires2", 0));
  Base->CreerTable(&TFilsDePere::StaticClass());
  // The base does not count this table, so the test holds it in its own TPtr. Declared after Base,
  // it is released before it.
  TPtr<TTable> Pere(Base->CreerTable(&TPere::StaticClass()));
  TypeBaseEtTable Paire;
  // The pair exists although its table is null, so a true result from PaireDe does not prove that
  // a table is registered.
  ASSERT_TRUE(TReferentiel::Noeud(&TPere::StaticClass())->PaireDe(Base.get(), Paire));
  EXPECT_EQ(Paire.Table, nullptr);
  EXPECT_EQ(Base->NombreTables(), 1);
  TPtr<TVerifierNoeud> Visiteur(Create<TVerifierNoeud>());
  // The visitor is passed directly because this walk starts at the root with a given base and
  // true, where VerifierSousArbre passes nullptr and false.
  TReferentielManager::Racine()->TraiterNoeuds(Visiteur.get(), Base.get(), true);
  EXPECT_EQ(Visiteur->Erreur(), nullptr);
}

}  // namespace
}  // namespace kz
