/*
 * Exercises a table of TArticleEssai rows: adding, reading, changing and deleting them, and then
 * the error codes, events, indexes and traces that result. Reading goes through views, articles
 * that look straight into a row, while changes are made on transient copies and written back, or
 * by direct calls on the table. Article numbers count from 1, whereas Indice and the IndiceArticle
 * of a reference count from 0, so article 2 has Indice 1. The table belongs to one test, but the
 * transient table of the class is reached through a static call and outlives it, so tests hand
 * back the articles they take from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "database/TableDeTransitoires.h"
#include "framework/Resultat.h"

namespace kz {
namespace {

using namespace essai;

class TableTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the table starts empty and the first article
  // added gets number 1.
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();

  // The static cast relies on Table holding TArticleEssai rows. A number without an article gives
  // null, which passes through the cast unchanged.
  TArticleEssai* Vue(int32_t Numero) { return static_cast<TArticleEssai*>(Table->GetArticle(Numero, false)); }
  // The message of an error and of its first child.
  static std::pair<std::string, std::string> Messages(TErreur* Erreur) {
    // A null error means success. It becomes two empty strings, so an unexpected success shows up
    // as a failed comparison and not as a null dereference.
    if (!Erreur) return {};
    TResultat* Enfant = Erreur->Resultat(0);
    return {Erreur->GetMessage(), Enfant ? Enfant->GetMessage() : std::string()};
  }
};

TEST_F(TableTest, NewTable) {
  EXPECT_EQ(Table->NombreArticles(), 0);
  EXPECT_EQ(Table->DerniereErreur(), 0);
  EXPECT_EQ(Table->TexteErreur(), "");
  // A new table already has one index, "Index0", at position 0. An index added later therefore
  // starts at position 1, as CreerReportsTheTablesReason checks.
  EXPECT_EQ(Table->NombreIndex(), 1);
  EXPECT_EQ(Table->GetIndex(0)->Nom(), "Index0");
  EXPECT_EQ(Table->NombreIndexConstruction(), 1);
  EXPECT_FALSE(Table->EstTransitoire());
}

TEST_F(TableTest, CreateReadModifyDelete) {
  EXPECT_EQ(AjouterEssai(Table.get(), "un", 1, 10), 1u);
  EXPECT_EQ(AjouterEssai(Table.get(), "deux", 2, 20), 2u);
  EXPECT_EQ(Table->NombreArticles(), 2);
  TArticleEssai* Deux = Vue(2);
  ASSERT_NE(Deux, nullptr);
  EXPECT_EQ(Deux->Cle(), "deux");
  EXPECT_EQ(Deux->Valeur(), 2);
  EXPECT_EQ(Deux->Module(), 20u);
  EXPECT_EQ(Deux->Indice(), 1);

  // Modification through a transient copy written back into its origin.
  auto* Copie = static_cast<TArticleEssai*>(Table->GetArticle(2, true));
  EXPECT_EQ(Copie->Cle(), "deux");
  // Column 1 is Valeur. The copy takes 22 while the view of the row still reads 2, and the row
  // changes when Modifier(nullptr) writes the copy back.
  Copie->SetChampInteger(1, 22);
  EXPECT_EQ(Deux->Valeur(), 2);
  EXPECT_EQ(Copie->Modifier(nullptr), nullptr);
  EXPECT_EQ(Deux->Valeur(), 22);
  TArticle::TableDesTransitoires(TArticleEssai::StaticClass())->LibererArticle(Copie);

  // Modification of a view by another article (the full write).
  EXPECT_EQ(Vue(1)->Modifier(Deux), nullptr);
  EXPECT_EQ(Vue(1)->Cle(), "deux");

  // Deletion through the view.
  TArticleEssai* Un = Vue(1);
  EXPECT_EQ(Un->Supprimer(), nullptr);
  EXPECT_FALSE(Un->EstValide());
  EXPECT_EQ(Un->LireReference().IndiceArticle, 0u);
  EXPECT_EQ(Un->LireReference().Table, nullptr);
  EXPECT_EQ(Table->NombreArticles(), 1);
  EXPECT_EQ(Table->GetArticle(1, false), nullptr);
  EXPECT_EQ(Table->DerniereErreur(), -1);
  // Deleting through the dead view fails with a two-level error: the outer message names the class
  // and the operation, the child carries the table's own reason.
  EXPECT_EQ(Messages(Un->Supprimer()),
            std::make_pair(std::string("TArticleEssai.Supprimer : Impossible de supprimer l'article"),
                           std::string("CustomTable : Article inexistant")));
}

TEST_F(TableTest, FreedRowsAreReusedLastInFirstOut) {
  for (const char* Cle : {"a", "b", "c"}) AjouterEssai(Table.get(), Cle, 0, 0);
  EXPECT_EQ(Lignes(Table.get(), 0), (std::vector<uint32_t>{0, 1, 2}));
  // Freed rows are stacked. Deleting 1 and then 3 leaves 3 on top, so "d" takes row 3, "e" takes
  // row 1, and "f" finds no free row and extends the table to 4. Row 2 keeps "b" throughout.
  EXPECT_TRUE(Table->SupprimerArticle(1));
  EXPECT_TRUE(Table->SupprimerArticle(3));
  EXPECT_EQ(Table->NombreArticles(), 1);
  EXPECT_EQ(AjouterEssai(Table.get(), "d", 0, 0), 3u);
  EXPECT_EQ(AjouterEssai(Table.get(), "e", 0, 0), 1u);
  EXPECT_EQ(AjouterEssai(Table.get(), "f", 0, 0), 4u);
  EXPECT_EQ(Vue(3)->Cle(), "d");
  EXPECT_EQ(Vue(1)->Cle(), "e");
  EXPECT_EQ(Vue(2)->Cle(), "b");
}

TEST_F(TableTest, NumbersInIndex0AfterADeletion) {
  for (const char* Cle : {"a", "b", "c"}) AjouterEssai(Table.get(), Cle, 0, 0);
  ASSERT_TRUE(Table->SupprimerArticle(2));
  // The first argument is a position in the index, not an article number. With article 2 gone,
  // positions 1 and 2 lead to articles 1 and 3.
  EXPECT_EQ(Table->NumeroArticleSelonIndex(1, 0), 1u);
  EXPECT_EQ(Table->NumeroArticleSelonIndex(2, 0), 3u);
  // MaxInt is the answer for "no such position", here one past the end and, on the next line,
  // position 0. The cast matches the unsigned result.
  EXPECT_EQ(Table->NumeroArticleSelonIndex(3, 0), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->NumeroArticleSelonIndex(0, 0), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->NombreArticles(), 2);
}

TEST_F(TableTest, OperationsOnRowsThatHoldNoArticle) {
  AjouterEssai(Table.get(), "a", 0, 0);
  // The calls run while the array is being initialised, in the order written, so the error code
  // checked after the loop is the one left once they have all failed.
  const struct {
    const char* Cas;
    bool Resultat;
  } Cas[] = {
      {"SupprimerLigne(0)", Table->SupprimerLigne(0)},
      {"SupprimerLigne(9)", Table->SupprimerLigne(9)},
      {"SupprimerArticle(0)", Table->SupprimerArticle(0)},
      {"ModifierArticle(row 4)", Table->ModifierArticle(Vue(1), 4)},
      // A write by number into a row that holds nothing would occupy it behind the table's back.
      {"EcrireArticleNumero(5)", Table->EcrireArticleNumero(5, Vue(1))},
  };
  for (const auto& C : Cas) EXPECT_FALSE(C.Resultat) << C.Cas;
  EXPECT_EQ(Table->DerniereErreur(), -1);
  EXPECT_EQ(Table->TexteErreur(), "CustomTable : Article inexistant");
  EXPECT_EQ(Table->NombreArticles(), 1);
  EXPECT_TRUE(Table->SupprimerArticle(1));
  EXPECT_FALSE(Table->SupprimerLigne(1));
  // ArticleExiste counts from 0, so 4 designates article 5, the row that the refused
  // EcrireArticleNumero must not have occupied.
  EXPECT_FALSE(Table->ArticleExiste(4));
}

TEST_F(TableTest, ErrorTexts) {
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());
  // Codes -1, -6, -7 and -8 read the same in both kinds of table. Codes -2 to -5 have a text in
  // the ordinary table alone, -9 and -10 in the transient one alone, and -11 gives an empty text
  // in both.
  const struct {
    int32_t Code;
    const char* Table;
    const char* Transitoire;
  } Cas[] = {
      {0, "", ""},
      {-1, "CustomTable : Article inexistant", "CustomTable : Article inexistant"},
      {-2, "Table : Création d'un doublon", ""},
      {-3, "Table : Erreur sur indexation", ""},
      {-4, "Table : Index non existant", ""},
      {-5, "Table : Echec dans le tri des articles selon index", ""},
      {-6, "CustomTable : Suppression article impossible", "CustomTable : Suppression article impossible"},
      {-7, "CustomTable : Assignation impossible", "CustomTable : Assignation impossible"},
      {-8, "CustomTable : Table pleine", "CustomTable : Table pleine"},
      {-9, "", "TableDeTransitoires : Pas de champ original"},
      {-10, "", "TableDeTransitoires : Pas d'article original"},
      {-11, "", ""},
  };
  // The transient table is shared with other tests, so its error code is saved here and put back
  // at the end. Table needs no such care because it goes away with the fixture.
  const int32_t Avant = Transitoires->DerniereErreur();
  for (const auto& C : Cas) {
    Table->SetDerniereErreur(C.Code);
    Transitoires->SetDerniereErreur(C.Code);
    EXPECT_EQ(Table->TexteErreur(), C.Table) << C.Code;
    EXPECT_EQ(Transitoires->TexteErreur(), C.Transitoire) << C.Code;
  }
  Transitoires->SetDerniereErreur(Avant);
}

TEST_F(TableTest, EventsOfWritesAndDeletions) {
  TPtr<TEspionTable> Espion(Create<TEspionTable>());
  // The list holds -1 instead of event identifiers, and the spy then receives both the write and
  // the deletion events.
  Table->Abonner(Espion.get(), {-1});
  // A null source with number MaxInt asks for an empty transient article without an origin. Adding
  // it to Table below links it to its new row, which is why Modifier(nullptr) can later find where
  // to write.
  TArticle* Modele = TArticle::TableDesTransitoires(TArticleEssai::StaticClass())->NouvelArticle(nullptr, MaxInt);
  static_cast<TArticleEssai*>(Modele)->Remplir("a", 1, 1);
  ASSERT_EQ(Table->AjouterArticle(Modele), 1u);
  using TRecu = std::pair<TypeEventId, void*>;
  EXPECT_EQ(Espion->Recus, (std::vector<TRecu>{{EvtAvantEcritureArticle, Modele}, {EvtApresEcritureArticle, Modele}}));

  // Writing the same values again changes nothing and announces nothing.
  Espion->Recus.clear();
  // Number 0 names no row; the article's own link decides the target.
  EXPECT_TRUE(Table->ModifierArticle(Modele, 0));
  EXPECT_TRUE(Espion->Recus.empty());

  static_cast<TArticleEssai*>(Modele)->SetChampInteger(1, 2);
  EXPECT_EQ(Modele->Modifier(nullptr), nullptr);
  EXPECT_EQ(Espion->Recus, (std::vector<TRecu>{{EvtAvantEcritureArticle, Modele}, {EvtApresEcritureArticle, Modele}}));
  TArticle::TableDesTransitoires(TArticleEssai::StaticClass())->LibererArticle(Modele);

  Espion->Recus.clear();
  TArticle* Vue1 = Vue(1);
  EXPECT_EQ(Vue1->Supprimer(), nullptr);
  // The event before the deletion carries the view, while the one after it carries null because
  // the article is gone by then.
  EXPECT_EQ(Espion->Recus,
            (std::vector<TRecu>{{EvtAvantSuppressionArticle, Vue1}, {EvtApresSuppressionArticle, nullptr}}));
  // The four identifiers were allocated in this order.
  EXPECT_EQ(EvtApresEcritureArticle, EvtAvantEcritureArticle + 1);
  EXPECT_EQ(EvtAvantSuppressionArticle, EvtAvantEcritureArticle + 2);
  EXPECT_EQ(EvtApresSuppressionArticle, EvtAvantEcritureArticle + 3);
  // Espion is a local and dies before the fixture's Table, so it is unsubscribed while both still
  // exist.
  Table->Desabonner(Espion.get());
}

TEST_F(TableTest, CreerReportsTheTablesReason) {
  TPtr<TTable> Unique = NouvelleTable<TArticleEssai>();
  // The index is unique on column 0 and takes position 1, behind "Index0".
  ASSERT_EQ(Unique->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur(), 1);
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());
  auto* A = static_cast<TArticleEssai*>(Transitoires->NouvelArticle(nullptr, MaxInt));
  A->Remplir("x", 1, 1);
  EXPECT_EQ(A->Creer(Unique.get()), nullptr);
  EXPECT_EQ(A->LireReference().Table, Unique.get());
  auto* B = static_cast<TArticleEssai*>(Transitoires->NouvelArticle(nullptr, MaxInt));
  // "X" differs from the stored "x" by case, and its two other columns differ as well, yet it is
  // refused as a duplicate: the unique index ignores case.
  B->Remplir("X", 2, 2);
  // Creer returns an error object of its own whose child holds the text the table gave for the
  // refusal.
  EXPECT_EQ(Messages(B->Creer(Unique.get())),
            std::make_pair(std::string("TArticleEssai.Creer : Impossible de créer l'article"),
                           std::string("Table : Création d'un doublon")));
  EXPECT_EQ(Unique->NombreArticles(), 1);
  // A transient table is not a table to add articles to.
  EXPECT_NE(B->Creer(Transitoires), nullptr);
  Transitoires->LibererArticle(A);
  Transitoires->LibererArticle(B);
}

TEST_F(TableTest, ViewsLiveUntilTheNextIdlePass) {
  AjouterEssai(Table.get(), "a", 1, 1);
  TArticle* Premiere = Table->GetArticle(1, false);
  // Asking twice for the same row gives the same view object as long as no idle pass comes
  // between.
  EXPECT_EQ(Table->GetArticle(1, false), Premiere);
  // The guard finds its article through the handle, so it can still be questioned after the view
  // is freed. Premiere itself must not be dereferenced after PasseOisive, which is why its handle
  // is copied beforehand.
  const TVueArticle Garde(Premiere);
  EXPECT_EQ(Garde.Article(), Premiere);
  const int32_t Handle = Premiere->Handle();
  PasseOisive();
  // The view was freed: the handle says so instead of handing out freed memory.
  EXPECT_EQ(Garde.Article(), nullptr);
  EXPECT_FALSE(Garde.EstValide());
  TArticle* Seconde = Table->GetArticle(1, false);
  // Handles grow and the new view gets a larger one, so the old guard cannot mistake it for the
  // freed view, even if both were to share an address.
  EXPECT_GT(Seconde->Handle(), Handle);
  EXPECT_TRUE(Seconde->EstValide());
  EXPECT_EQ(TArticle::ArticleVivant(Seconde->Handle()), Seconde);
}

TEST_F(TableTest, HandlesCountUp) {
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());
  // Articles created directly, not obtained from GetArticle, belong to the caller, hence the TPtr.
  TPtr<TArticle> A(Create<TArticleEssai>(Table.get(), GA_Persistant, 1, nullptr));
  TPtr<TArticle> B(Create<TArticleEssai>(Table.get(), GA_Persistant, 1, nullptr));
  EXPECT_EQ(B->Handle(), A->Handle() + 1);
  EXPECT_FALSE(A->EstValide());  // row 0 holds no article
  (void)Transitoires;
}

TEST_F(TableTest, AssignerBetweenViewsOfOneRowWritesNothing) {
  AjouterEssai(Table.get(), "a", 1, 1);
  TPtr<TEspionTable> Espion(Create<TEspionTable>());
  Table->Abonner(Espion.get(), {-1});
  // Autre is a second object on the row that Vue(1) shows. Source and target hold the same values,
  // so Assigner and Modifier succeed without an event.
  TPtr<TArticle> Autre(Create<TArticleEssai>(Table.get(), GA_Persistant, 1, nullptr));
  EXPECT_TRUE(Vue(1)->Assigner(Autre.get()));
  EXPECT_EQ(Vue(1)->Modifier(nullptr), nullptr);
  EXPECT_TRUE(Espion->Recus.empty());
  Table->Desabonner(Espion.get());
}

TEST_F(TableTest, AliasIsRepointed) {
  AjouterEssai(Table.get(), "a", 1, 1);
  AjouterEssai(Table.get(), "b", 2, 2);
  TPtr<TArticleEssai> Alias(Create<TArticleEssai>(Table.get(), GA_Alias, 1, nullptr));
  // On an alias, Assigner moves the reference to the other row and copies no values: the alias now
  // reads "b" at Indice 1, while row 1 still holds "a".
  EXPECT_TRUE(Alias->Assigner(Vue(2)));
  EXPECT_EQ(Alias->Indice(), 1);
  EXPECT_EQ(Alias->Cle(), "b");
  EXPECT_EQ(Vue(1)->Cle(), "a");
}

TEST_F(TableTest, TypedAccessorOnAnotherColumnRaises) {
  AjouterEssai(Table.get(), "a", 1, 1);
  // Column 0 holds a string, so the integer accessor raises. Column 7 lies beyond the three
  // columns and raises the same exception, while an article without a table raises EDatabase.
  EXPECT_THROW(Vue(1)->GetChampInteger(0), EInvalidCast);
  EXPECT_THROW(Vue(1)->GetChampString(7), EInvalidCast);
  TPtr<TArticleEssai> SansTable(Create<TArticleEssai>(nullptr, GA_Persistant, 1, nullptr));
  EXPECT_THROW(SansTable->GetChampString(0), EDatabase);
}

TEST_F(TableTest, Traces) {
  for (const char* Cle : {"a", "b", "c"}) AjouterEssai(Table.get(), Cle, 7, 8);
  // Tracer gives a heading with the class and the row count. TracerFin gives the rows, joined by
  // CRLF with none after the last.
  EXPECT_EQ(Table->Tracer(false, nullptr), "Table de 'TArticleEssai' (3 élément(s))");
  EXPECT_EQ(Table->TracerFin(), "a | 7 | 8\r\nb | 7 | 8\r\nc | 7 | 8");
  EXPECT_EQ(Vue(2)->TracerFin(), "b | 7 | 8");
  // Switching the trace off empties the texts of the table and of its rows, although the three
  // rows are still there.
  Table->SetTraceActive(false);
  EXPECT_EQ(Table->TracerFin(), "");
  EXPECT_EQ(Table->TexteLigne(0), "");
}

}  // namespace
}  // namespace kz
