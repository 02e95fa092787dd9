// References between articles: the on-delete rules applied down a chain A <- B <- C, the refusals and
// their child errors, re-pointing, the lists of references and the visitors and filters over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "database/ChampReference.h"
#include "database/FiltreArticle.h"
#include "database/Referentiel.h"
#include "database/TraiterArticle.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using namespace essai;

// A chain A <- B <- C under one rule: field 0 Nom (string), field 1 Parent (the reference, for B and C).
// A's default article (rule 2) is its article number 1.
#define KZ_CHAINE_ESSAI(S, REGLE)                                                                                   \
  class TA##S : public TArticle {                                                                                   \
    KZ_CLASSE(TA##S, TArticle)                                                                                      \
    KZ_PROPRIETES_PUBLIEES                                                                                          \
   public:                                                                                                          \
    using TArticle::TArticle;                                                                                       \
    static TArticle* ArticleParDefaut(TTable* Table) {                                                              \
      return Table->ArticleExiste(0) ? Table->GetArticle(1, false) : nullptr;                                       \
    }                                                                                                               \
  };                                                                                                                \
  class TB##S : public TArticle {                                                                                   \
    KZ_CLASSE(TB##S, TArticle)                                                                                      \
    KZ_PROPRIETES_PUBLIEES                                                                                          \
   public:                                                                                                          \
    using TArticle::TArticle;                                                                                       \
    static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {                                          \
      TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);                                            \
      RedefinirReference(Liste, 1, REGLE);                                                                          \
      return Liste;                                                                                                 \
    }                                                                                                               \
  };                                                                                                                \
  class TC##S : public TArticle {                                                                                   \
    KZ_CLASSE(TC##S, TArticle)                                                                                      \
    KZ_PROPRIETES_PUBLIEES                                                                                          \
   public:                                                                                                          \
    using TArticle::TArticle;                                                                                       \
    static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {                                          \
      TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);                                            \
      RedefinirReference(Liste, 1, REGLE);                                                                          \
      return Liste;                                                                                                 \
    }                                                                                                               \
  };                                                                                                                \
  KZ_IMPLEMENTER_CLASSE_PUBLIEE(                                                                                    \
      TA##S, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0)) \
  KZ_IMPLEMENTER_CLASSE_PUBLIEE(                                                                                    \
      TB##S, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0), \
      ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Parent", "TA" #S, tkClass, 1)         \
          .DeClasse(TA##S::StaticClass()))                                                                          \
  KZ_IMPLEMENTER_CLASSE_PUBLIEE(                                                                                    \
      TC##S, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0), \
      ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Parent", "TB" #S, tkClass, 1)         \
          .DeClasse(TB##S::StaticClass()))

// One use defines and publishes three classes: here TASuppression, TBSuppression and
// TCSuppression, where Parent of B targets A and Parent of C targets B, both under the given rule.
// The tests call these rules 0, 1 and 2, in the order of the three lines. Only the A class defines
// ArticleParDefaut, so a B article has no default to offer to the C articles that point at it.
KZ_CHAINE_ESSAI(Suppression, RSR_Suppression)
KZ_CHAINE_ESSAI(Interdite, RSR_SuppressionInterdite)
KZ_CHAINE_ESSAI(Defaut, RSR_ValeurParDefaut)

// A <-(rule 0) B <-(rule 1) C.
class TAMixte : public TArticle {
  KZ_CLASSE(TAMixte, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
class TBMixte : public TArticle {
  KZ_CLASSE(TBMixte, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {
    TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
    // The rule sits on the field that holds the reference and decides what becomes of this article
    // when its target is deleted. Under this one, deleting an A takes along the B articles that
    // point at it.
    RedefinirReference(Liste, 1, RSR_Suppression);
    return Liste;
  }
};
class TCMixte : public TArticle {
  KZ_CLASSE(TCMixte, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {
    TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
    // A C article forbids the deletion of the B it points at. Combined with the rule of TBMixte,
    // it also blocks the A above, two links away, because deleting A would require deleting B.
    RedefinirReference(Liste, 1, RSR_SuppressionInterdite);
    return Liste;
  }
};
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TAMixte,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 0))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TBMixte, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Parent", "TAMixte", tkClass, 1)
        .DeClasse(TAMixte::StaticClass()))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TCMixte, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Parent", "TBMixte", tkClass, 1)
        .DeClasse(TBMixte::StaticClass()))

// References that loop through a subclass: TBoucleB points at a TBoucleA, and TBoucleA2 (a TBoucleA)
// points at a TBoucleB. Both rule 0. The declaration cannot see the loop.
class TBoucleA : public TArticle {
  KZ_CLASSE(TBoucleA, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
class TBoucleB : public TArticle {
  KZ_CLASSE(TBoucleB, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {
    TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
    // The declared target is TBoucleA, a class without any reference, so looking at the declared
    // types alone shows a chain that ends there. The loop closes only when the article pointed at
    // is in fact a TBoucleA2.
    RedefinirReference(Liste, 1, RSR_Suppression);
    return Liste;
  }
};
class TBoucleA2 : public TBoucleA {
  KZ_CLASSE(TBoucleA2, TBoucleA)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TBoucleA::TBoucleA;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {
    TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
    // The reference is field 1 because field 0, Nom, comes from TBoucleA; this class publishes
    // only the field it adds.
    RedefinirReference(Liste, 1, RSR_Suppression);
    return Liste;
  }
};
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TBoucleA,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 0))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TBoucleB, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Autre", "TBoucleA", tkClass, 1)
        .DeClasse(TBoucleA::StaticClass()))
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TBoucleA2, ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Autre", "TBoucleB", tkClass, 1)
                   .DeClasse(TBoucleB::StaticClass()))

// A reference that must not be null, without reverse index.
class TObligatoire : public TArticle {
  KZ_CLASSE(TObligatoire, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
  static TListeChampsPublies* ListeChampsPublies(const TClass& Classe) {
    TListeChampsPublies* Liste = TArticle::ListeChampsPublies(Classe);
    // The two extra arguments depart from the defaults that the other classes here rely on. The
    // ban on null does not prevent an article without reference from being added: the verification
    // test at the end of the file stores one and expects Verifier to report it.
    RedefinirReference(Liste, 1, RSR_Suppression, false, false);
    return Liste;
  }
};
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TObligatoire, ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string", tkLString, 0),
    ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Parent", "TAMixte", tkClass, 1)
        .DeClasse(TAMixte::StaticClass()))

// An article of class T named Nom, pointing (field 1) at row Ligne of Cible when Cible is given.
template <class T>
uint32_t Nouveau(TTable* Table, const std::string& Nom, TTable* Cible = nullptr, uint32_t Ligne = MaxInt) {
  // The lambda fills the fields of the new article, and the caller gets back its number, counted
  // from 1. Ligne, on the other hand, is a row counted from 0, so callers pass "a - 1" to point at
  // article a.
  return Ajouter<T>(Table, [&](T* A) {
    A->SetChampString(0, Nom);
    // Without a table, field 1 is left untouched. This is what lets the same helper serve the A
    // classes, which have no field 1, and build articles whose reference stays null. A table given
    // without a row would leave Ligne at MaxInt.
    if (Cible) A->template SetValeurChamp<TChampReference>(1, TypeReferenceArticle(Ligne, Cible));
  });
}

// Reads the reference from the column and not through an article, so it shows what is stored in
// the table. Field 1 must be a reference column, as the cast is not checked. The article number is
// turned into a row: number 1 reads row 0.
TypeReferenceArticle ReferenceDe(TTable* Table, uint32_t Numero) {
  return static_cast<TChampReference*>(Table->GetChamp(1))->GetReference(static_cast<int32_t>(Numero - 1));
}

// Turns a missing result into a text, so that a comparison on an absent child error fails with a
// readable difference and does not dereference null.
std::string Message(TResultat* R) { return R ? R->GetMessage() : std::string("(nul)"); }

// The three tables of a chain, with a spy that records the deletions in order.
template <class A, class B, class C>
struct TChaine {
  // The order of the members matters on destruction, which runs in reverse: the spy goes first,
  // then the tables C, B and A, so a table holding references is destroyed before the table they
  // point at.
  TPtr<TTable> TableA = NouvelleTable<A>();
  TPtr<TTable> TableB = NouvelleTable<B>();
  TPtr<TTable> TableC = NouvelleTable<C>();
  std::vector<std::string> Supprimes;
  TPtr<TAbonneAction> Espion{Create<TAbonneAction>()};

  TChaine() {
    // The lambda keeps the address of this object, which must therefore stay where it is while the
    // spy is subscribed; the tests use it as a local variable and never copy it.
    Espion->Action = [this](TObject* Emetteur, TypeEventId Evenement) {
      if (Evenement != EvtAvantSuppressionArticle) return;
      // The event comes before the deletion, so the vector gives the order in which the deletions
      // are announced, not the order in which the rows disappear. The sender is one of the three
      // tables, which makes the unchecked cast valid.
      Supprimes.push_back(static_cast<TTable*>(Emetteur)->ClasseArticle()->ClassName());
    };
    for (TTable* T : {TableA.get(), TableB.get(), TableC.get()}) Espion->SAbonner(T, {EvtAvantSuppressionArticle});
  }
  ~TChaine() {
    // Runs before any member is destroyed, while the tables and the spy are all still alive.
    for (TTable* T : {TableA.get(), TableB.get(), TableC.get()}) Espion->SeDesabonner(T);
  }
};

// The chain is a <- b <- c, with a second A article named "autre" that nothing points at and that
// points at nothing. Deleting a must empty the tables B and C and leave one row in A, which shows
// that the cascade follows the references and does not sweep the table.
TEST(RegleSuppressionTest, Rule0DeletesTheWholeChainFromTheFarEnd) {
  TChaine<TASuppression, TBSuppression, TCSuppression> Ch;
  const uint32_t a = Nouveau<TASuppression>(Ch.TableA.get(), "a");
  const uint32_t b = Nouveau<TBSuppression>(Ch.TableB.get(), "b", Ch.TableA.get(), a - 1);
  Nouveau<TCSuppression>(Ch.TableC.get(), "c", Ch.TableB.get(), b - 1);
  Nouveau<TASuppression>(Ch.TableA.get(), "autre");

  EXPECT_TRUE(Ch.TableA->SupprimerArticle(static_cast<int32_t>(a)));
  EXPECT_EQ(Ch.TableA->NombreArticles(), 1);
  EXPECT_EQ(Ch.TableB->NombreArticles(), 0);
  EXPECT_EQ(Ch.TableC->NombreArticles(), 0);
  // Each deletion starts by deleting its referencers: A announces first, C is removed first.
  EXPECT_EQ(Ch.Supprimes, (std::vector<std::string>{"TASuppression", "TBSuppression", "TCSuppression"}));
}

// Compares two ways of being refused: EstSupprimable only asks and explains why, while Supprimer
// tries and reports the failure. Both return null when there is no objection.
TEST(RegleSuppressionTest, Rule1RefusesAndTheChildIsTheInnerRefusal) {
  TChaine<TAInterdite, TBInterdite, TCInterdite> Ch;
  const uint32_t a = Nouveau<TAInterdite>(Ch.TableA.get(), "a");
  const uint32_t b = Nouveau<TBInterdite>(Ch.TableB.get(), "b", Ch.TableA.get(), a - 1);
  const uint32_t c = Nouveau<TCInterdite>(Ch.TableC.get(), "c", Ch.TableB.get(), b - 1);

  TArticle* A = Ch.TableA->GetArticle(static_cast<int32_t>(a), false);
  TErreur* Refus = A->EstSupprimable();
  ASSERT_NE(Refus, nullptr);
  EXPECT_EQ(Refus->GetMessage(), "Suppression article Impossible : TAInterdite");
  // B is listed (rule 1 lists) and is itself blocked by C.
  ASSERT_EQ(Refus->NombreFils(), 1);
  // The children of a refusal are the refusals of the referencing articles that are blocked
  // themselves. B is one, because of C. Nothing points at C, so C is not blocked and the refusal
  // of B has no child, although C is its cause.
  EXPECT_EQ(Message(Refus->Resultat(0)), "Suppression article Impossible : TBInterdite");
  EXPECT_EQ(Refus->Resultat(0)->NombreFils(), 0);

  // The attempt gives another error tree than the question: the outer message comes from the
  // article, its child from the table, and the table also keeps the code -6 as its last error.
  TErreur* Erreur = A->Supprimer();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(), "TAInterdite.Supprimer : Impossible de supprimer l'article");
  EXPECT_EQ(Message(Erreur->Resultat(0)), "CustomTable : Suppression article impossible");
  EXPECT_EQ(Ch.TableA->DerniereErreur(), -6);
  // The refusal comes before the announcement: no table sent EvtAvantSuppressionArticle, so a
  // subscriber does not hear of a deletion refused by the initial test.
  EXPECT_TRUE(Ch.Supprimes.empty());
  EXPECT_EQ(Ch.TableA->NombreArticles() + Ch.TableB->NombreArticles() + Ch.TableC->NombreArticles(), 3);

  // Nothing points at C: it goes; then nothing points at B, and then at A.
  EXPECT_TRUE(Ch.TableC->SupprimerArticle(static_cast<int32_t>(c)));
  // The order is forced by the rule: B can go only after C, and A becomes deletable only after B.
  // Run the other way round, the first call would be refused.
  EXPECT_TRUE(Ch.TableB->SupprimerArticle(static_cast<int32_t>(b)));
  EXPECT_EQ(A->EstSupprimable(), nullptr);
}

TEST(RegleSuppressionTest, Rule2RepointsToTheDefaultArticleOrToNull) {
  TChaine<TADefaut, TBDefaut, TCDefaut> Ch;
  // Must be the first article added: ArticleParDefaut of the A class looks at row 0 and returns
  // article number 1. The article a, added next, is number 2 in row 1.
  const uint32_t Defaut = Nouveau<TADefaut>(Ch.TableA.get(), "defaut");
  const uint32_t a = Nouveau<TADefaut>(Ch.TableA.get(), "a");
  const uint32_t b = Nouveau<TBDefaut>(Ch.TableB.get(), "b", Ch.TableA.get(), a - 1);
  const uint32_t c = Nouveau<TCDefaut>(Ch.TableC.get(), "c", Ch.TableB.get(), b - 1);

  EXPECT_TRUE(Ch.TableA->SupprimerArticle(static_cast<int32_t>(a)));
  // The reference of b went from row 1 to row 0 of the table A, which is the default article. The
  // referencing article itself is kept, as the count below confirms.
  EXPECT_TRUE(ReferencesEgales(ReferenceDe(Ch.TableB.get(), b), TypeReferenceArticle(Defaut - 1, Ch.TableA.get())));
  EXPECT_EQ(Ch.TableB->NombreArticles(), 1);
  // The reverse index follows the re-pointing.
  TPtr<TListeArticles> Vers(
      Ch.TableB->ArticlesReferencant(TypeReferenceArticle(Defaut - 1, Ch.TableA.get()), 1, nullptr));
  EXPECT_EQ(Vers->GetNombreElements(), 1);

  // B's class gives no default article: C's reference becomes null.
  EXPECT_TRUE(Ch.TableB->SupprimerArticle(static_cast<int32_t>(b)));
  // Under the same rule the outcome depends on the class of the deleted article: with no default
  // article to turn to, the reference is emptied and the C article stays in place.
  EXPECT_TRUE(EstReferenceNulle(ReferenceDe(Ch.TableC.get(), c)));
  EXPECT_EQ(Ch.TableC->NombreArticles(), 1);
}

// Here the article being deleted is the one ArticleParDefaut would return. Re-pointing b to it
// would leave a reference to a row about to vanish, so the expected reference is null, as if the
// class had no default.
TEST(RegleSuppressionTest, DeletingTheDefaultArticleItselfLeavesNoDanglingReference) {
  TChaine<TADefaut, TBDefaut, TCDefaut> Ch;
  const uint32_t Defaut = Nouveau<TADefaut>(Ch.TableA.get(), "defaut");
  const uint32_t b = Nouveau<TBDefaut>(Ch.TableB.get(), "b", Ch.TableA.get(), Defaut - 1);
  EXPECT_TRUE(Ch.TableA->SupprimerArticle(static_cast<int32_t>(Defaut)));
  EXPECT_TRUE(EstReferenceNulle(ReferenceDe(Ch.TableB.get(), b)));
}

// The two rules are mixed along the chain: B would follow A into deletion, but C forbids the
// deletion of B. The prohibition has to climb to A before anything is deleted.
TEST(RegleSuppressionTest, Rule0ReferencerBlockedByRule1GivesTheInnerRefusalAsChild) {
  TChaine<TAMixte, TBMixte, TCMixte> Ch;
  const uint32_t a = Nouveau<TAMixte>(Ch.TableA.get(), "a");
  const uint32_t b = Nouveau<TBMixte>(Ch.TableB.get(), "b", Ch.TableA.get(), a - 1);
  Nouveau<TCMixte>(Ch.TableC.get(), "c", Ch.TableB.get(), b - 1);

  EXPECT_FALSE(Ch.TableA->SupprimerArticle(static_cast<int32_t>(a)));
  EXPECT_EQ(Ch.TableA->DerniereErreur(), -6);
  // Asked again after the failed attempt, the article explains the refusal, and the child names
  // TBMixte, the class of the blocked article, not TCMixte, which causes the blocking. The total
  // of three rows checks that the attempt removed nothing.
  TErreur* Refus = Ch.TableA->GetArticle(static_cast<int32_t>(a), false)->EstSupprimable();
  ASSERT_NE(Refus, nullptr);
  EXPECT_EQ(Refus->GetMessage(), "Suppression article Impossible : TAMixte");
  EXPECT_EQ(Message(Refus->Resultat(0)), "Suppression article Impossible : TBMixte");
  EXPECT_EQ(Ch.TableA->NombreArticles() + Ch.TableB->NombreArticles() + Ch.TableC->NombreArticles(), 3);
}

// Covers the case where the preliminary test passes and the cascade fails later. At the time of
// the test, only b points at a, and nothing points at b, so the deletion is allowed to start.
TEST(RegleSuppressionTest, ACascadeThatFailsPartWayIsReportedAndLeavesTheArticleWhole) {
  TChaine<TAMixte, TBMixte, TCMixte> Ch;
  const uint32_t a = Nouveau<TAMixte>(Ch.TableA.get(), "a");
  const uint32_t b = Nouveau<TBMixte>(Ch.TableB.get(), "b", Ch.TableA.get(), a - 1);
  // Between the test and the deletion, a handler makes C point at B under rule 1.
  TPtr<TAbonneAction> Intrus(Create<TAbonneAction>(
      [&](TObject*, TypeEventId) { Nouveau<TCMixte>(Ch.TableC.get(), "c", Ch.TableB.get(), b - 1); }));
  // Subscribed to the table A alone, so the handler runs once the deletion of a has been accepted
  // and announced, but before b is deleted. The new C article then makes the deletion of b
  // refused.
  Intrus->SAbonner(Ch.TableA.get(), {EvtAvantSuppressionArticle});

  EXPECT_FALSE(Ch.TableA->SupprimerArticle(static_cast<int32_t>(a)));
  Intrus->SeDesabonner(Ch.TableA.get());
  EXPECT_EQ(Ch.TableA->DerniereErreur(), -6);
  // Both tables report -6: B because of the C article that has just appeared, and A because the
  // deletion of its referencing article did not succeed.
  EXPECT_EQ(Ch.TableB->DerniereErreur(), -6);
  // A stays whole (still in its index), B stays and still points at it, C points at B.
  EXPECT_EQ(Lignes(Ch.TableA.get(), 0), (std::vector<uint32_t>{a - 1}));
  // The reference of b must not have been emptied or moved by the interrupted cascade: it still
  // designates the row of a, which still exists.
  EXPECT_TRUE(ReferencesEgales(ReferenceDe(Ch.TableB.get(), b), TypeReferenceArticle(a - 1, Ch.TableA.get())));
  EXPECT_EQ(Ch.TableC->NombreArticles(), 1);
}

// Checks that both the question and the deletion come to an end on a loop. Followed naively, a2
// leads to b, b leads back to a2, and so on without end.
TEST(RegleSuppressionTest, ReferencesLoopingThroughASubclassAreDeletedOnce) {
  TPtr<TTable> TableA2 = NouvelleTable<TBoucleA2>();
  TPtr<TTable> TableB = NouvelleTable<TBoucleB>();
  // a2 and b point at each other.
  const uint32_t a2 = Ajouter<TBoucleA2>(TableA2.get(), [](TBoucleA2* A) { A->SetChampString(0, "a2"); });
  // A loop cannot be built in one pass: b can point at a2, which exists, but a2 was added before b
  // and gets its reference afterwards, through an editable copy. The target row lies in a table of
  // TBoucleA2, accepted where the field declares TBoucleA.
  const uint32_t b = Nouveau<TBoucleB>(TableB.get(), "b", TableA2.get(), a2 - 1);
  TArticle* A2 = TableA2->GetArticle(static_cast<int32_t>(a2), true);
  A2->SetValeurChamp<TChampReference>(1, TypeReferenceArticle(b - 1, TableB.get()));
  ASSERT_EQ(A2->Modifier(nullptr), nullptr);
  TArticle::TableDesTransitoires(TBoucleA2::StaticClass())->LibererArticle(A2);

  // The question alone already has to cope with the loop, and finds no objection since both
  // references follow rule 0. The deletion, started from a2, must then remove both articles.
  EXPECT_EQ(TableA2->GetArticle(static_cast<int32_t>(a2), false)->EstSupprimable(), nullptr);
  EXPECT_TRUE(TableA2->SupprimerArticle(static_cast<int32_t>(a2)));
  EXPECT_EQ(TableA2->NombreArticles(), 0);
  EXPECT_EQ(TableB->NombreArticles(), 0);
}

// Two tables of the same class point at the same article. The additions alternate between them, x
// in B1, y in B2, z in B1, so that the order of creation and the order of the result differ: x and
// z come first, then y.
TEST(RegleSuppressionTest, ReferencersComeFromEveryTableOfTheClassAndItsAncestors) {
  TPtr<TTable> TableA = NouvelleTable<TAMixte>();
  TPtr<TTable> TableB1 = NouvelleTable<TBMixte>();
  TPtr<TTable> TableB2 = NouvelleTable<TBMixte>();
  const uint32_t a = Nouveau<TAMixte>(TableA.get(), "a");
  Nouveau<TBMixte>(TableB1.get(), "x", TableA.get(), a - 1);
  Nouveau<TBMixte>(TableB2.get(), "y", TableA.get(), a - 1);
  Nouveau<TBMixte>(TableB1.get(), "z", TableA.get(), a - 1);
  TPtr<TListeArticles> Liste(
      TReferentiel::ArticlesReferencantReference(TypeReferenceArticle(a - 1, TableA.get()), nullptr, true, nullptr));
  // The returned list is under the collector, while the TPtr also destroys it at the end of the
  // test. Taking it out leaves the TPtr as its single owner.
  Liste->RetirerDuRamasseMiettes();
  // Column by column in the order of registration, rows in index order.
  ASSERT_EQ(Liste->GetNombreElements(), 3);
  EXPECT_TRUE(ReferencesEgales(Liste->GetElement(0), TypeReferenceArticle(0, TableB1.get())));
  EXPECT_TRUE(ReferencesEgales(Liste->GetElement(1), TypeReferenceArticle(1, TableB1.get())));
  EXPECT_TRUE(ReferencesEgales(Liste->GetElement(2), TypeReferenceArticle(0, TableB2.get())));
}

// --- Visitors and filters

TEST(VisiteurArticleTest, TesterOverAnEmptyListStopsNothing) {
  TPtr<TListeArticles> Liste(Create<TListeArticles>(false, 32, true));
  TPtr<TTesterSuppressionImpossible> Testeur(Create<TTesterSuppressionImpossible>());
  // False means that the walk was not stopped by its visitor; with no article to examine, the
  // visitor has no refusal to keep either.
  EXPECT_FALSE(Liste->Traiter(Testeur.get(), 0));
  EXPECT_EQ(Testeur->Resultat(), nullptr);
}

// Three B articles point at a, and only b2 has a C article pointing at it under the prohibiting
// rule, so b2 alone must be left out.
TEST(VisiteurArticleTest, DeletableArticlesKeepTheListOrderAndLeaveOutTheBlockedOne) {
  TChaine<TAMixte, TBMixte, TCMixte> Ch;
  const uint32_t a = Nouveau<TAMixte>(Ch.TableA.get(), "a");
  const uint32_t b1 = Nouveau<TBMixte>(Ch.TableB.get(), "b1", Ch.TableA.get(), a - 1);
  const uint32_t b2 = Nouveau<TBMixte>(Ch.TableB.get(), "b2", Ch.TableA.get(), a - 1);
  const uint32_t b3 = Nouveau<TBMixte>(Ch.TableB.get(), "b3", Ch.TableA.get(), a - 1);
  Nouveau<TCMixte>(Ch.TableC.get(), "c", Ch.TableB.get(), b2 - 1);

  TPtr<TListeArticles> Liste(Create<TListeArticles>(false, 32, true));
  // Filled in the reverse of the row order, so that a result rebuilt from the table would show.
  // With b1, b2 and b3 in rows 0, 1 and 2, the expected rows are 2 then 0: the order of this list,
  // without row 1.
  for (uint32_t n : {b3, b2, b1}) Liste->AjouterReference(n - 1, Ch.TableB.get());
  TArticle* A = Ch.TableA->GetArticle(static_cast<int32_t>(a), false);
  TPtr<TListeArticles> Supprimables(A->ArticlesSupprimables(Liste.get()));
  ASSERT_EQ(Supprimables->GetNombreElements(), 2);
  EXPECT_EQ(Supprimables->GetElement(0).IndiceArticle, b3 - 1);
  EXPECT_EQ(Supprimables->GetElement(1).IndiceArticle, b1 - 1);
}

TEST(VisiteurArticleTest, TextTraceJoinsTheArticlesWithCrLf) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  AjouterEssai(Table.get(), "a", 1, 10);
  AjouterEssai(Table.get(), "b", 2, 20);
  AjouterEssai(Table.get(), "c", 3, 30);
  TPtr<TTracerArticle> Traceur(Create<TTracerArticle>(nullptr, false, true));
  // The articles are visited in the order of index 0 and the visitor gathers the text as it goes.
  // The fields are separated by " | ", and the line break stands between articles, with none after
  // the last. TracerFin of the table has to give the same text.
  EXPECT_FALSE(Table->TraiterArticlesSelonIndex(0, Traceur.get()));
  EXPECT_EQ(Traceur->Texte(), "a | 1 | 10\r\nb | 2 | 20\r\nc | 3 | 30");
  EXPECT_EQ(Table->TracerFin(), Traceur->Texte());
  // The detailed trace: a block "table" holding each article's block, in "Index0" order.
  TPtr<TCustomTraceur> Ecrivain(Create<TCustomTraceur>());
  const std::string Detail = Table->TracerDetail(true, Ecrivain.get());
  const auto Bloc = Detail.find("TTable (TArticleEssai)"), A = Detail.find("Cle = a"), C = Detail.find("Cle = c");
  EXPECT_NE(Bloc, std::string::npos);
  EXPECT_LT(Bloc, A);
  EXPECT_LT(A, C);
  // The comparisons above are not enough alone: find returns npos, the largest value, when the
  // text is missing, so A < C would also hold with C absent. Once C is known to be found, A < C
  // proves that A was found as well.
  EXPECT_NE(C, std::string::npos);
}

TEST(VisiteurArticleTest, AWalkDropsTheEntriesOfDeletedArticles) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  for (int i = 0; i < 4; ++i) AjouterEssai(Table.get(), "x" + std::to_string(i), i, 0);
  TPtr<TListeArticles> Liste(Create<TListeArticles>(false, 32, true));
  for (uint32_t r = 0; r < 4; ++r) Liste->AjouterReference(r, Table.get());
  // A null reference is added as fifth entry, next to the four valid ones, to see how the walk
  // treats an entry that designates nothing.
  Liste->AjouterReference(0, nullptr);
  // The argument is an article number, so 2 removes row 1, the article x1. The list is not told at
  // this point and still has its five entries.
  ASSERT_TRUE(Table->SupprimerArticle(2));
  TPtr<TTracerArticle> Traceur(Create<TTracerArticle>(nullptr, false, true));
  // The walk does two things at once: it visits the articles that exist and removes the entries
  // that lead nowhere. Of the five entries, those of x1 and of the null reference disappear,
  // leaving x0, x2 and x3.
  EXPECT_FALSE(Liste->Traiter(Traceur.get(), 0));
  EXPECT_EQ(Traceur->Texte(), "x0 | 0 | 0\r\nx2 | 2 | 0\r\nx3 | 3 | 0");
  EXPECT_EQ(Liste->GetNombreElements(), 3);
}

TEST(VisiteurArticleTest, TheDestructionVisitorDeletesAndStopsAtTheFirstFailure) {
  TChaine<TAMixte, TBMixte, TCMixte> Ch;
  const uint32_t a = Nouveau<TAMixte>(Ch.TableA.get(), "a");
  const uint32_t b1 = Nouveau<TBMixte>(Ch.TableB.get(), "b1", Ch.TableA.get(), a - 1);
  const uint32_t b2 = Nouveau<TBMixte>(Ch.TableB.get(), "b2", Ch.TableA.get(), a - 1);
  const uint32_t b3 = Nouveau<TBMixte>(Ch.TableB.get(), "b3", Ch.TableA.get(), a - 1);
  Nouveau<TCMixte>(Ch.TableC.get(), "c", Ch.TableB.get(), b2 - 1);
  TPtr<TListeArticles> Liste(Create<TListeArticles>(false, 32, true));
  for (uint32_t n : {b1, b2, b3}) Liste->AjouterReference(n - 1, Ch.TableB.get());
  TPtr<TTraiterDestruction> Destruction(Create<TTraiterDestruction>());
  // True means that the walk was stopped, here by the refusal met on b2, which a C article
  // protects. The C article has to exist before the walk for the failure to happen in the middle
  // of the list.
  EXPECT_TRUE(Liste->Traiter(Destruction.get(), 0));
  // The position is 0 and not 1: the entry of b1 left the list with its article, so b2, second at
  // the start, had become the first when it was refused.
  EXPECT_EQ(Destruction->PositionListe(), 0);
  EXPECT_EQ(Ch.TableB->DerniereErreur(), -6);
  // b1 was deleted and left the list; b2 refused; b3 was not reached.
  EXPECT_EQ(Lignes(Ch.TableB.get(), 0), (std::vector<uint32_t>{b2 - 1, b3 - 1}));
  // The entries left are b2, which was refused, and b3, which was not reached.
  EXPECT_EQ(Liste->GetNombreElements(), 2);
}

// Accepter gives the verdict for a column from the rule it carries, and Interdit remembers that a
// prohibiting rule was met. Since that memory belongs to the filter, the columns are presented in
// a chosen order: the prohibiting one comes after the checks that expect Interdit to be false.
TEST(FiltreArticleTest, TheDeletionTestListsRules0And1AndRecordsTheProhibition) {
  TPtr<TTable> TableA = NouvelleTable<TAMixte>();
  TPtr<TTable> TableB = NouvelleTable<TBMixte>();
  TPtr<TTable> TableC = NouvelleTable<TCMixte>();
  TPtr<TTable> TableDefaut = NouvelleTable<TBDefaut>();
  TPtr<TFiltreSuppressionReferencant> Filtre(Create<TFiltreSuppressionReferencant>());
  EXPECT_TRUE(Filtre->IgnorerTransitoires());
  // Under rule 2 a referencing article is re-pointed, so it cannot stand in the way of the
  // deletion and the test has no need to list it.
  EXPECT_FALSE(Filtre->Accepter(TableDefaut->GetChamp(1)));
  EXPECT_FALSE(Filtre->Interdit());
  EXPECT_TRUE(Filtre->Accepter(TableB->GetChamp(1)));
  // A column of rule 0 is accepted without setting the prohibition: its articles are listed so
  // that they can be tested in turn, not because they forbid anything themselves.
  EXPECT_FALSE(Filtre->Interdit());
  EXPECT_TRUE(Filtre->Accepter(TableC->GetChamp(1)));
  EXPECT_TRUE(Filtre->Interdit());
  // A column that is no reference column lists nothing.
  EXPECT_FALSE(Filtre->Accepter(TableA->GetChamp(0)));
}

// Unlike the filter of the preliminary test, this one acts while it answers: for rule 2 it changes
// the reference and then returns false, so that the article is not listed for destruction.
TEST(FiltreArticleTest, TheDestructionFilterRepointsBeforeAnsweringFalse) {
  TPtr<TTable> TableA = NouvelleTable<TADefaut>();
  TPtr<TTable> TableB = NouvelleTable<TBDefaut>();
  const uint32_t Defaut = Nouveau<TADefaut>(TableA.get(), "defaut");
  const uint32_t a = Nouveau<TADefaut>(TableA.get(), "a");
  const uint32_t b = Nouveau<TBDefaut>(TableB.get(), "b", TableA.get(), a - 1);
  TPtr<TFiltreDestructionReferencant> Filtre(Create<TFiltreDestructionReferencant>());
  // The reference given to the filter is the referencing article, row b - 1 of the table B, and
  // not the article about to be deleted. The filter needs it to know which row of the column to
  // change.
  Filtre->SetReference(TypeReferenceArticle(b - 1, TableB.get()));
  EXPECT_FALSE(Filtre->Accepter(TableB->GetChamp(1)));
  EXPECT_TRUE(ReferencesEgales(ReferenceDe(TableB.get(), b), TypeReferenceArticle(Defaut - 1, TableA.get())));
  // Rule 0 lists, rule 1 does not.
  TPtr<TTable> TableSup = NouvelleTable<TBSuppression>();
  TPtr<TTable> TableInt = NouvelleTable<TBInterdite>();
  EXPECT_TRUE(Filtre->Accepter(TableSup->GetChamp(1)));
  // This filter and the one of the preliminary test differ on rule 1: the test lists such articles
  // to find the prohibition, whereas the destruction must not delete them. The new tables here are
  // empty, so both answers come from the rule of the column.
  EXPECT_FALSE(Filtre->Accepter(TableInt->GetChamp(1)));
}

// Three articles are chosen so that the criteria disagree: by name, "pomme" comes after "ABRICOT",
// but by field 1 its value 1 comes before 2, and its row comes first too.
TEST(ReferenceTest, ComparisonByAFieldCriterion) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  AjouterEssai(Table.get(), "pomme", 1, 0);
  AjouterEssai(Table.get(), "ABRICOT", 2, 0);
  AjouterEssai(Table.get(), "Abricot", 3, 0);
  const TypeReferenceArticle Pomme(0, Table.get()), Abricot(1, Table.get()), Abricot2(2, Table.get());
  // The criterion for field 0 is not the value 0, which means no criterion at all: the same pair,
  // Pomme and Abricot, gives 1 with this criterion and -1 with 0 in the last check.
  const uintptr_t Critere = CritereChampReference(0);
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(Pomme, Abricot, Critere, 0), 1);
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(Abricot, Pomme, Critere, 0), -1);
  // Texts compare without regard to case.
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(Abricot, Abricot2, Critere, 0), 0);
  // With field 1 as criterion the values compared are 1 and 2, so the sign is the opposite of the
  // one obtained on the names.
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(Pomme, Abricot, CritereChampReference(1), 0), -1);
  // A null reference sorts first; without criterion, by table then row.
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(ReferenceArticleNulle(), Pomme, Critere, 0), -1);
  EXPECT_EQ(TMethodesReferenceArticle::Comparer(Pomme, Abricot, 0, 0), -1);
}

// Two articles are prepared: "lie" points at an existing A article, while "seul" was created
// without target and keeps a null reference in a field that forbids it. The second is accepted on
// addition and is found only by the verification.
TEST(VerificationTableTest, IntegrityErrorsAndPartialRuns) {
  TPtr<TTable> TableA = NouvelleTable<TAMixte>();
  TPtr<TTable> Table = NouvelleTable<TObligatoire>();
  const uint32_t a = Nouveau<TAMixte>(TableA.get(), "a");
  Nouveau<TObligatoire>(Table.get(), "lie", TableA.get(), a - 1);
  Nouveau<TObligatoire>(Table.get(), "seul");

  TPtr<TOptionsVerification> Globale(Create<TOptionsVerification>(OV_Globale, OptionsVerificationToutes, false));
  TErreur* E = Table->Verifier(Globale.get());
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetMessage(), "Erreur Verification Articles");
  // The errors are nested on three levels: the table, the broken integrity rule, then the message
  // naming the class and the field. A single child shows that "lie" caused no error.
  ASSERT_EQ(E->NombreFils(), 1);
  EXPECT_EQ(Message(E->Resultat(0)), "Erreur de règle d'intégrité du champ référence");
  EXPECT_EQ(Message(E->Resultat(0)->Resultat(0)), "Référence nulle non autorisée pour le champ TObligatoire.Parent");
  // After a global run the table has no list of articles to check. The partial run that follows
  // still reports "seul", so a missing list does not mean that there is nothing to verify.
  EXPECT_EQ(Table->ArticlesAVerifier(), nullptr);

  // A partial run empties the list; afterwards only the articles added since are checked.
  TPtr<TOptionsVerification> Partielle(Create<TOptionsVerification>(OV_Partielle, OptionsVerificationToutes, false));
  EXPECT_NE(Table->Verifier(Partielle.get()), nullptr);
  // Nothing was added since the previous partial run, so there is nothing to check: the result is
  // null although "seul" is still wrong. A null result of a partial run speaks for the recent
  // articles, not for the whole table.
  EXPECT_EQ(Table->Verifier(Partielle.get()), nullptr);
  Nouveau<TObligatoire>(Table.get(), "lie2", TableA.get(), a - 1);
  EXPECT_EQ(Table->Verifier(Partielle.get()), nullptr);
  Nouveau<TObligatoire>(Table.get(), "seul2");
  E = Table->Verifier(Partielle.get());
  ASSERT_NE(E, nullptr);
  // One child and not two: "seul2" is reported, while "seul", just as wrong but checked by an
  // earlier run, is not examined again.
  EXPECT_EQ(E->NombreFils(), 1);
  // Through the interface, as the verification service sees a table.
  EXPECT_NE(Supports<IVerifiable>(static_cast<TObject*>(Table.get())), nullptr);
}

}  // namespace
}  // namespace kz
