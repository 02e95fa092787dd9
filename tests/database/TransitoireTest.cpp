/*
 * Exercises transient articles: detached copies of rows that live in one shared table per article
 * class and remember the row they came from. A copy is taken with NouvelArticle or GetArticle(n,
 * true), edited, written back to its origin with Modifier, and handed back with LibererArticle.
 * The tests follow that link through deletion of the origin, destruction of its table, reuse of a
 * copy and explicit detachment. They also run idle passes, which free views and transient
 * articles, so pointers taken before a pass must not be used after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "database/ChampReference.h"
#include "database/TableDeTransitoires.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using namespace essai;

class TransitoireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Articles 1 to 5: "a1".."a5", values 1..5.
    for (int32_t i = 1; i <= 5; ++i) AjouterEssai(Table.get(), "a" + std::to_string(i), i, 0);
  }
  // The table is asked for anew on each call and not stored, because idle passes can collect it
  // while empty, and the next request then makes another.
  TTableDeTransitoires* Transitoires() { return TArticle::TableDesTransitoires(TArticleEssai::StaticClass()); }
  TArticleEssai* Vue(int32_t Numero) { return static_cast<TArticleEssai*>(Table->GetArticle(Numero, false)); }
  static std::string MessageEnfant(TErreur* Erreur) {
    TResultat* Enfant = Erreur ? Erreur->Resultat(0) : nullptr;
    // The placeholder keeps a missing child apart from a child whose message is empty.
    return Enfant ? Enfant->GetMessage() : std::string("(aucun)");
  }

  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
};

TEST_F(TransitoireTest, OneTablePerClassMadeAgainAfterACollectionFindsItEmpty) {
  TTableDeTransitoires* T = Transitoires();
  EXPECT_EQ(Transitoires(), T);
  EXPECT_TRUE(T->EstTransitoire());
  EXPECT_EQ(T->Base(), nullptr);
  EXPECT_EQ(T->ArticleOrigine()->Nom(), "ArticleOrigine");
  EXPECT_EQ(T->ArticleOrigine()->ClasseCible(), &TArticleEssai::StaticClass());
  EXPECT_EQ(T->NombreChamps(), 3);  // the origin column is not among the columns

  // A pass frees every transient article, then finds the table empty and hands it to the collector;
  // asking for it before the collector runs takes it back.
  PasseOisive();
  // TableExistante looks the table up without creating it, so it has to come before the call to
  // Transitoires, which takes the table back out of the collector.
  EXPECT_EQ(TGestionnaireTablesTransitoires::TableExistante(TArticleEssai::StaticClass()), T);
  EXPECT_EQ(Transitoires(), T);
  EXPECT_LT(TSingletonRamasseMiettes::IndiceObjet(T), 0);
  PasseOisive();
  // Two passes are needed: the first finds the table empty and hands it to the collector, the
  // second frees it. Nobody asks for the table in between, so nothing rescues it this time.
  PasseOisive();
  EXPECT_EQ(TGestionnaireTablesTransitoires::TableExistante(TArticleEssai::StaticClass()), nullptr);
  // The new table is compared with null and not with T, since the allocator may reuse the old
  // address.
  EXPECT_NE(Transitoires(), nullptr);
  EXPECT_EQ(Transitoires()->NombreArticles(), 0);
}

TEST_F(TransitoireTest, EmptyArticleWithoutOrigin) {
  auto* A = static_cast<TArticleEssai*>(Transitoires()->NouvelArticle(nullptr, MaxInt));
  EXPECT_EQ(A->Genre(), GA_Transitoire);
  EXPECT_TRUE(A->EstValide());
  EXPECT_EQ(A->Cle(), "");
  EXPECT_EQ(A->Valeur(), 0);
  // MaxInt together with a null table means "no origin". The article is still valid because it has
  // a row of its own in the transient table, and Indice designates that row.
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  EXPECT_EQ(Transitoires()->TableOrigine(A->Indice()), nullptr);
  EXPECT_TRUE(EstReferenceNulle(A->LireReference()));
  Transitoires()->LibererArticle(A);
}

TEST_F(TransitoireTest, LinkedCopyWrittenBackThroughTheFullProtocol) {
  auto* A = static_cast<TArticleEssai*>(Transitoires()->NouvelArticle(Table.get(), 5));
  EXPECT_EQ(A->Cle(), "a5");
  EXPECT_EQ(A->Valeur(), 5);
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), 5);
  // For a linked copy, LireReference describes the origin and not the transient row: article 5 of
  // Table gives IndiceArticle 4.
  EXPECT_EQ(A->LireReference().IndiceArticle, 4u);
  EXPECT_EQ(A->LireReference().Table, Table.get());

  TPtr<TEspionTable> Espion(Create<TEspionTable>());
  Table->Abonner(Espion.get(), {EvtAvantEcritureArticle, EvtApresEcritureArticle});
  A->SetChampInteger(1, 50);
  EXPECT_EQ(Vue(5)->Valeur(), 5);
  EXPECT_EQ(A->Modifier(nullptr), nullptr);
  EXPECT_EQ(Vue(5)->Valeur(), 50);
  EXPECT_EQ(Espion->Recus.size(), 2u);
  Table->Desabonner(Espion.get());

  // A copy asked from the table each time is a new article holding the values.
  TArticle* B = Table->GetArticle(5, true);
  TArticle* C = Table->GetArticle(5, true);
  EXPECT_NE(B, C);
  EXPECT_EQ(B->GetChampInteger(1), 50);
  // The cast gives the braced list a single element type, since A is a TArticleEssai pointer and
  // the others are TArticle pointers.
  for (TArticle* X : {static_cast<TArticle*>(A), B, C}) Transitoires()->LibererArticle(X);
}

TEST_F(TransitoireTest, WriteBackAfterTheOriginWasDeleted) {
  auto* A = static_cast<TArticleEssai*>(Table->GetArticle(5, true));
  ASSERT_TRUE(Table->SupprimerArticle(5));
  // The deletion unlinked every transient row linked to the article.
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  // An unlinked copy can still be edited. It is the write-back that fails, with code -10 set on
  // the transient table, and the deleted row is not created again.
  A->SetChampInteger(1, 9);
  TErreur* Erreur = A->Modifier(nullptr);
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(), "TArticleEssai.Modifier : Impossible de modifier l'article");
  EXPECT_EQ(MessageEnfant(Erreur), "TableDeTransitoires : Pas d'article original");
  EXPECT_EQ(Transitoires()->DerniereErreur(), -10);
  EXPECT_EQ(Table->NombreArticles(), 4);
  Transitoires()->LibererArticle(A);
}

TEST_F(TransitoireTest, WriteBackRefusedByTheOriginsIndexNamesTheReason) {
  ASSERT_EQ(Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur(), 1);
  auto* A = static_cast<TArticleEssai*>(Table->GetArticle(5, true));
  // Article 1 already holds "a1", so the unique index refuses the write. The code -2 is left on
  // the origin table, where the refusal happened, and row 5 keeps "a5".
  A->SetChampString(0, "a1");
  TErreur* Erreur = A->Modifier(nullptr);
  EXPECT_EQ(MessageEnfant(Erreur), "Table : Création d'un doublon");
  EXPECT_EQ(Table->DerniereErreur(), -2);
  EXPECT_EQ(Vue(5)->Cle(), "a5");
  Transitoires()->LibererArticle(A);
}

TEST_F(TransitoireTest, DeletionThroughATransientArticle) {
  auto* Seul = static_cast<TArticleEssai*>(Transitoires()->NouvelArticle(nullptr, MaxInt));
  // Without an origin there is nothing to delete in a table, and the call still reports success.
  EXPECT_EQ(Seul->Supprimer(), nullptr);
  EXPECT_EQ(Table->NombreArticles(), 5);

  auto* A = static_cast<TArticleEssai*>(Table->GetArticle(5, true));
  // Supprimer on a linked copy deletes the origin row. The copy stays valid, loses its link and
  // must still be handed back.
  EXPECT_EQ(A->Supprimer(), nullptr);
  EXPECT_EQ(Table->NombreArticles(), 4);
  // The argument counts from 0: 4 is the deleted article 5, while article 4 still exists.
  EXPECT_FALSE(Table->ArticleExiste(4));
  EXPECT_TRUE(A->EstValide());
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  Transitoires()->LibererArticle(Seul);
  Transitoires()->LibererArticle(A);
}

TEST_F(TransitoireTest, DeletingTheOriginUnlinksEveryCopy) {
  TArticle* A = Table->GetArticle(5, true);
  TArticle* B = Table->GetArticle(5, true);
  TArticle* C = Table->GetArticle(4, true);
  ASSERT_TRUE(Table->SupprimerArticle(5));
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  EXPECT_EQ(Transitoires()->NumeroOrigine(B->Indice()), MaxInt);
  // C came from article 4, so deleting article 5 must leave its link alone.
  EXPECT_EQ(Transitoires()->NumeroOrigine(C->Indice()), 4);
  for (TArticle* X : {A, B, C}) Transitoires()->LibererArticle(X);
}

TEST_F(TransitoireTest, HandedBackArticleIsReusedWithFreshValues) {
  TArticle* A = Transitoires()->NouvelArticle(Table.get(), 2);
  Transitoires()->LibererArticle(A);
  // LibererArticle cuts the link but does not destroy the object, which waits for reuse. The next
  // NouvelArticle returns the same pointer, filled with the values and origin of article 3.
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  TArticle* B = Transitoires()->NouvelArticle(Table.get(), 3);
  EXPECT_EQ(B, A);
  EXPECT_EQ(B->GetChampString(0), "a3");
  EXPECT_EQ(Transitoires()->NumeroOrigine(B->Indice()), 3);
  // A copy of an article (not of a table row) takes it as its origin.
  TArticle* C = Transitoires()->NouvelArticle(B, MaxInt);
  EXPECT_EQ(C->GetChampString(0), "a3");
  // C reports the same origin number as B, so a copy of a copy still leads to article 3.
  EXPECT_EQ(Transitoires()->NumeroOrigine(C->Indice()), 3);
  Transitoires()->LibererArticle(B);
  Transitoires()->LibererArticle(C);
}

TEST_F(TransitoireTest, ArticlesStillHandedOutAreFreedAtIdleWithAWarning) {
  std::vector<std::string> Lignes;
  TraceurParDefaut()->SetSurEcriture([&](TCustomTraceur*, const std::string& Texte) { Lignes.push_back(Texte); });
  TArticle* A = Table->GetArticle(2, true);
  const TVueArticle Garde(A);
  // The handle is read now because A is freed by the pass, and the expected warning has to quote
  // it.
  const int32_t Handle = A->Handle();
  const int32_t Lignes0 = Transitoires()->NombreArticles();
  EXPECT_GE(Lignes0, 1);
  PasseOisive();
  // The callback captures the local vector by reference, so it is removed before the vector goes
  // out of scope.
  TraceurParDefaut()->SetSurEcriture(nullptr);
  EXPECT_EQ(Garde.Article(), nullptr);
  EXPECT_EQ(Transitoires()->NombreArticles(), 0);
  const std::string Attendue =
      "Attention : Collecter d'une instance valide : Class = TArticleEssai; Handle = " + std::to_string(Handle) +
      "\r\n";
  // The warning is searched for among the collected lines, since other traces may be written
  // during the pass.
  EXPECT_NE(std::find(Lignes.begin(), Lignes.end(), Attendue), Lignes.end());
}

// A cached transient article that an idle pass freed is noticed, never used.
TEST_F(TransitoireTest, ArticleOfAReferenceSurvivesACollection) {
  TPtr<TArticleEtReference> Reference(Create<TArticleEtReference>());
  // TypeReferenceArticle takes the index from 0, so 2 designates article 3.
  Reference->SetReference(TypeReferenceArticle(2, Table.get()));
  EXPECT_EQ(Reference->Numero(), 3);
  TArticle* A = Reference->GetArticle();
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->GetChampString(0), "a3");
  EXPECT_EQ(Reference->GetArticle(), A);
  Reference->SetReference(TypeReferenceArticle(0, Table.get()));
  // Changing the reference refills the cached article instead of taking another: the same object
  // goes from "a3" to "a1".
  EXPECT_EQ(Reference->GetArticle(), A);
  EXPECT_EQ(A->GetChampString(0), "a1");
  PasseOisive();
  // The pass freed the cached article, so A is dangling here. B is checked by validity and
  // content, not against A, because the address may be reused.
  TArticle* B = Reference->GetArticle();
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(B->EstValide());
  EXPECT_EQ(B->GetChampString(0), "a1");
  Reference->SetReference(TypeReferenceArticle());
  EXPECT_EQ(Reference->GetArticle(), nullptr);
}

TEST_F(TransitoireTest, ReinitialiserLigneEmptiesTheFieldsButKeepsTheOrigin) {
  TArticle* A = Table->GetArticle(1, true);
  // Clearing the values leaves the link to article 1 in place, so a write-back at this point would
  // still have a target. Detacher is what cuts it.
  A->ReinitialiserValeurs();
  EXPECT_EQ(A->GetChampString(0), "");
  EXPECT_EQ(A->GetChampInteger(1), 0);
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), 1);
  A->Detacher();
  EXPECT_EQ(Transitoires()->NumeroOrigine(A->Indice()), MaxInt);
  Transitoires()->LibererArticle(A);
}

// A table freed while transient copies of its articles are held: the copies lose their link instead
// of keeping a pointer to the freed table.
TEST(TransitoireTableLiberee, CopiesAreUnlinked) {
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  AjouterEssai(Table.get(), "x", 1, 1);
  TArticle* A = Table->GetArticle(1, true);
  Table.reset();
  EXPECT_EQ(Transitoires->TableOrigine(A->Indice()), nullptr);
  A->SetChampInteger(1, 2);
  // With its table gone, the copy behaves as if its row had been deleted: it accepts the edit, and
  // the write-back fails with -10.
  EXPECT_NE(A->Modifier(nullptr), nullptr);
  EXPECT_EQ(Transitoires->DerniereErreur(), -10);
  Transitoires->LibererArticle(A);
}

}  // namespace
}  // namespace kz
