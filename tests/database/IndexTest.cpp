#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "database/TableauIndices.h"
#include "framework/Formatter.h"

namespace kz {
namespace {

using namespace essai;

// --- TTableauIndices

std::vector<uint32_t> Valeurs(const TTableauIndices& T) {
  std::vector<uint32_t> V;
  for (int32_t p = 1; p <= T.NombreElements(); ++p) V.push_back(T.Valeur(p));
  return V;
}

TEST(TableauIndices, SetOperations) {
  TPtr<TTableauIndices> T(Create<TTableauIndices>(512));
  EXPECT_TRUE(T->Ajouter(5));
  EXPECT_TRUE(T->Ajouter(3));
  EXPECT_TRUE(T->Ajouter(9));
  EXPECT_FALSE(T->Ajouter(3));
  EXPECT_EQ(Valeurs(*T), (std::vector<uint32_t>{3, 5, 9}));
  EXPECT_FALSE(T->Retirer(4));
  EXPECT_EQ(T->Position(9), 3);
  EXPECT_EQ(T->Position(4), 0);
  EXPECT_TRUE(T->Ajouter(0xFFFFFFFFu));  // unsigned order: last
  EXPECT_EQ(T->Valeur(4), 0xFFFFFFFFu);
  EXPECT_TRUE(T->Retirer(5));
  EXPECT_EQ(Valeurs(*T), (std::vector<uint32_t>{3, 9, 0xFFFFFFFFu}));
  EXPECT_FALSE(T->InsererA(1, 0));
  EXPECT_FALSE(T->InsererA(1, 5));  // beyond count + 1: no hole in the order
  EXPECT_TRUE(T->InsererA(1, 4));
  EXPECT_EQ(Valeurs(*T), (std::vector<uint32_t>{3, 9, 0xFFFFFFFFu, 1}));
}

TEST(TableauIndices, CapacityGrowsAndShrinksByPages) {
  TPtr<TTableauIndices> T(Create<TTableauIndices>(512));
  EXPECT_EQ(T->NombreMaxElements(), 0);
  for (uint32_t v = 0; v < 512; ++v) T->Ajouter(v);
  EXPECT_EQ(T->NombreMaxElements(), 512);
  T->Ajouter(512);
  EXPECT_EQ(T->NombreMaxElements(), 1024);
  T->Retirer(512);
  EXPECT_EQ(T->NombreMaxElements(), 512);
  for (uint32_t v = 0; v < 512; ++v) T->Retirer(v);
  EXPECT_EQ(T->NombreMaxElements(), 0);
  EXPECT_EQ(T->TaillePage(), 512);
}

TEST(TableauIndices, SerialisedForm) {
  TPtr<TTableauIndices> T(Create<TTableauIndices>(512));
  for (uint32_t v : {5u, 3u, 9u}) T->Ajouter(v);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  T->Serialiser(F.get(), nullptr);
  const std::vector<uint8_t> Octets(F->GetMemoire(), F->GetMemoire() + F->GetTaille());
  EXPECT_EQ(Octets, (std::vector<uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0}));

  F->SetPosition(0);
  TPtr<TTableauIndices> Lu(Create<TTableauIndices>());
  Lu->Deserialiser(F.get(), nullptr);
  EXPECT_EQ(Valeurs(*Lu), (std::vector<uint32_t>{3, 5, 9}));
  EXPECT_EQ(Lu->TaillePage(), 16);
  EXPECT_EQ(Lu->NombreMaxElements(), 16);

  // A count that the bytes left cannot hold is refused before anything is sized by it.
  for (int32_t Nombre : {4, -1, 0x7FFFFFFF}) {
    TPtr<TBinaryFormatter> Faux(Create<TBinaryFormatter>());
    Faux->EcrireInteger(Nombre);
    Faux->EcrireTampon(Octets.data() + 4, 12);
    Faux->SetPosition(0);
    TPtr<TTableauIndices> Refuse(Create<TTableauIndices>());
    EXPECT_THROW(Refuse->Deserialiser(Faux.get(), nullptr), EReadError) << Nombre;
  }
}

// --- Indexes of a table

class IndexTest : public ::testing::Test {
 protected:
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());

  TArticleEssai* Modele(const std::string& Cle, int32_t Valeur, uint32_t Module) {
    auto* A = static_cast<TArticleEssai*>(Transitoires->NouvelArticle(nullptr, MaxInt));
    A->Remplir(Cle, Valeur, Module);
    Modeles.push_back(A);
    return A;
  }
  void TearDown() override {
    for (TArticle* A : Modeles) Transitoires->LibererArticle(A);
  }
  std::vector<TArticle*> Modeles;
};

TEST_F(IndexTest, NewRowsWaitUntilTheNextLookUp) {
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiSansRegle).Valeur();
  ASSERT_EQ(Numero, 1);
  for (const char* Cle : {"b", "a", "c"}) AjouterEssai(Table.get(), Cle, 0, 0);
  TIndex* Index = Table->GetIndex(Numero);
  EXPECT_EQ(Index->NombreATrier(), 3);
  EXPECT_EQ(Index->NombreTries(), 0);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 0, 2}));
  EXPECT_EQ(Index->NombreATrier(), 0);
  // A key change sends the row back to pending; the next look-up puts it in place.
  auto* B = static_cast<TArticleEssai*>(Table->GetArticle(1, true));
  B->SetChampString(0, "d");
  ASSERT_EQ(B->Modifier(nullptr), nullptr);
  Transitoires->LibererArticle(B);
  EXPECT_EQ(Index->NombreATrier(), 1);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 2, 0}));
}

TEST_F(IndexTest, EqualKeysInRowOrderWhateverTheOrderOfTheWrites) {
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiSansRegle).Valeur();
  for (const char* Cle : {"d", "c", "b", "a"}) AjouterEssai(Table.get(), Cle, 0, 0);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{3, 2, 1, 0}));
  for (int32_t Numero1 : {4, 1, 3, 2}) {
    auto* A = static_cast<TArticleEssai*>(Table->GetArticle(Numero1, true));
    A->SetChampString(0, "k");
    ASSERT_EQ(A->Modifier(nullptr), nullptr);
    Transitoires->LibererArticle(A);
    Lignes(Table.get(), Numero);  // sorted in after each write
  }
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(IndexTest, DescendingKeyKeepsEqualKeysInRowOrder) {
  const int32_t Numero = Table->AjouterIndex("ParValeurDecroissante", {1, 1, 0}, ruiSansRegle).Valeur();
  const int32_t Valeurs[] = {5, 9, 5, 1};
  for (int32_t V : Valeurs) AjouterEssai(Table.get(), "x", V, 0);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 0, 2, 3}));
}

TEST_F(IndexTest, LookUpAnswersAndPositions) {
  const int32_t Numero = Table->AjouterIndex("ParValeur", {1, 0, 0}, ruiSansRegle).Valeur();
  uint8_t Resultat = 9;
  EXPECT_EQ(Table->RechercherSelonIndex(Modele("", 20, 0), Numero, Resultat), MaxInt);
  EXPECT_EQ(Resultat, 2);
  for (int32_t V : {30, 20, 10, 20, 20}) AjouterEssai(Table.get(), "x", V, 0);
  // Order: 10 (row 2), 20 (rows 1, 3, 4), 30 (row 0).
  const struct {
    int32_t Valeur;
    uint8_t Resultat;
    int32_t Position;
  } Cas[] = {{20, 0, 2}, {10, 0, 1}, {30, 0, 5}, {5, 1, 1}, {25, 1, 5}, {40, 2, MaxInt}};
  for (const auto& C : Cas) {
    TArticle* M = Modele("", C.Valeur, 0);
    EXPECT_EQ(Table->RechercherSelonIndex(M, Numero, Resultat), C.Position) << C.Valeur;
    EXPECT_EQ(Resultat, C.Resultat) << C.Valeur;
    EXPECT_EQ(M->PositionIndex(), C.Position) << C.Valeur;
  }
  EXPECT_EQ(Table->NumeroArticleSelonIndex(2, Numero), 2u);
  EXPECT_EQ(Table->NumeroArticleSelonIndex(4, Numero), 5u);

  // The position hint: a copy of the article at position 4 (a 20) is found at its own position; a
  // model of its values without origin at the first 20.
  TArticle* Copie = Table->GetArticleSelonIndex(Numero, 4, true);
  ASSERT_NE(Copie, nullptr);
  Modeles.push_back(Copie);
  EXPECT_EQ(Copie->PositionIndex(), 4);
  EXPECT_EQ(Table->RechercherSelonIndex(Copie, Numero, Resultat), 4);
  EXPECT_EQ(Resultat, 0);
  EXPECT_EQ(Table->RechercherSelonIndex(Modele("", 20, 0), Numero, Resultat), 2);

  // An index number that holds no index.
  EXPECT_EQ(Table->RechercherSelonIndex(Copie, 7, Resultat), MaxInt);
  EXPECT_EQ(Resultat, 2);
  EXPECT_EQ(Table->DerniereErreur(), -4);
  EXPECT_EQ(Table->TexteErreur(), "Table : Index non existant");
}

TEST_F(IndexTest, UniqueKeyRefusesADuplicateBeforeAnythingIsWritten) {
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur();
  ASSERT_EQ(AjouterEssai(Table.get(), "a", 1, 1), 1u);
  ASSERT_EQ(AjouterEssai(Table.get(), "b", 2, 2), 2u);
  TPtr<TEspionTable> Espion(Create<TEspionTable>());
  Table->Abonner(Espion.get(), {-1});
  // "A" equals "a" in the text order.
  EXPECT_EQ(AjouterEssai(Table.get(), "A", 3, 3), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->DerniereErreur(), -2);
  EXPECT_EQ(Table->TexteErreur(), "Table : Création d'un doublon");
  EXPECT_EQ(Table->NombreArticles(), 2);
  // A modification to another article's key is refused too; to its own key it is not.
  auto* B = static_cast<TArticleEssai*>(Table->GetArticle(2, true));
  Modeles.push_back(B);
  B->SetChampString(0, "a");
  EXPECT_NE(B->Modifier(nullptr), nullptr);
  B->SetChampString(0, "B");
  B->SetChampInteger(1, 20);
  Espion->Recus.clear();
  EXPECT_EQ(B->Modifier(nullptr), nullptr);
  EXPECT_EQ(Espion->Recus.size(), 2u);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 1}));
  Table->Desabonner(Espion.get());
}

TEST_F(IndexTest, UniqueWhenNotNull) {
  const int32_t Numero = Table->AjouterIndex("ParValeurModule", {1, 0, 0, 2, 0, 0}, ruiCleUniqueSiNonNulle).Valeur();
  EXPECT_EQ(AjouterEssai(Table.get(), "a", 0, 0), 1u);
  EXPECT_EQ(AjouterEssai(Table.get(), "b", 0, 0), 2u);
  EXPECT_EQ(AjouterEssai(Table.get(), "c", 1, 2), 3u);
  EXPECT_EQ(AjouterEssai(Table.get(), "d", 1, 2), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->DerniereErreur(), -2);
  // One key field empty is not "null": the key is not empty as a whole.
  EXPECT_EQ(AjouterEssai(Table.get(), "e", 1, 0), 4u);
  EXPECT_EQ(AjouterEssai(Table.get(), "f", 1, 0), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 1, 3, 2}));
}

TEST_F(IndexTest, IndexesByNameAndOnAFilledTable) {
  for (const char* Cle : {"c", "a", "b"}) AjouterEssai(Table.get(), Cle, 0, 0);
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur();
  EXPECT_EQ(Numero, 1);
  EXPECT_EQ(Table->NombreIndex(), 2);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 2, 0}));
}

// An index that cannot be added says why, and the table stays as it was.
TEST_F(IndexTest, AnIndexRefusedSaysWhy) {
  for (const char* Cle : {"c", "a", "b"}) AjouterEssai(Table.get(), Cle, 0, 0);
  ASSERT_EQ(Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur(), 1);
  const struct {
    const char* Nom;
    std::vector<int64_t> Champs;
    TypeCodeEchec Code;
    std::string Raison;
  } Cas[] = {
      {"PARCLE", {1, 0, 0}, CE_Refuse, "La table a déjà un index ParCle"},
      {"index0", {}, CE_Refuse, "La table a déjà un index Index0"},
      // Field 40 does not exist: such a key could never compare two rows.
      {"ParAbsent", {0, 0, 0, 40, 0, 0}, CE_Exception, "Index ParAbsent : la table n'a pas de champ 40"},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    const TOuEchec<int32_t> Ajoute = Table->AjouterIndex(C.Nom, C.Champs, ruiCleUnique);
    ASSERT_FALSE(Ajoute);
    EXPECT_EQ(Ajoute.Echec().Code, C.Code);
    EXPECT_EQ(Ajoute.Echec().Message, C.Raison);
    EXPECT_THROW((void)Ajoute.Valeur(), EEchec);
    EXPECT_EQ(Table->NombreIndex(), 2);
  }
  // The table goes on as before.
  EXPECT_EQ(AjouterEssai(Table.get(), "d", 0, 0), 4u);
  EXPECT_EQ(Lignes(Table.get(), 1), (std::vector<uint32_t>{1, 2, 0, 3}));
}

TEST(IndexSansIndex0, LookUpsOnAMissingIndex) {
  TPtr<TTable> Table(Create<TTable>(&TArticleEssai::StaticClass(), nullptr, false, 1024));
  EXPECT_EQ(Table->NombreIndex(), 0);
  EXPECT_EQ(Table->NombreIndexConstruction(), 0);
  AjouterEssai(Table.get(), "b", 0, 0);
  AjouterEssai(Table.get(), "a", 0, 0);
  uint8_t Resultat = 0;
  TArticle* Vue = Table->GetArticle(1, false);
  EXPECT_EQ(Table->RechercherSelonIndex(Vue, 0, Resultat), MaxInt);
  EXPECT_EQ(Resultat, 2);
  EXPECT_EQ(Table->NumeroArticleSelonIndex(1, 0), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->ListeArticlesSelonIndex(0), nullptr);
  EXPECT_EQ(Table->GetArticleSelonIndex(0, 1, false), nullptr);
  EXPECT_EQ(Table->DerniereErreur(), -4);
  // An index added later still receives the articles (in row order), with no "Index0" to ask.
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiSansRegle).Valeur();
  EXPECT_EQ(Numero, 0);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 0}));
}

// A failed re-index undoes the write instead of leaving a half-written article behind.
TEST_F(IndexTest, FailedReindexingIsUndone) {
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur();
  AjouterEssai(Table.get(), "a", 1, 10);
  AjouterEssai(Table.get(), "b", 2, 20);
  TPtr<TEspionTable> Espion(Create<TEspionTable>());
  Table->Abonner(Espion.get(), {-1});

  // The source stands for row 0, so the uniqueness test does not see row 0 as a duplicate; the index
  // then refuses row 1 with row 0's key.
  auto* Un = static_cast<TArticleEssai*>(Table->GetArticle(1, false));
  auto* Deux = static_cast<TArticleEssai*>(Table->GetArticle(2, false));
  EXPECT_FALSE(Table->EcrireArticleNumero(2, Un));
  EXPECT_EQ(Table->DerniereErreur(), -3);
  EXPECT_EQ(Table->TexteErreur(), "Table : Erreur sur indexation");
  EXPECT_EQ(Espion->Recus.size(), 2u);
  // Through an assignment the table reports the failed write as such.
  EXPECT_FALSE(Deux->Assigner(Un));
  EXPECT_EQ(Table->DerniereErreur(), -7);
  EXPECT_EQ(Espion->Recus.size(), 4u);
  EXPECT_EQ(Deux->Cle(), "b");
  EXPECT_EQ(Deux->Valeur(), 2);
  EXPECT_EQ(Deux->Module(), 20u);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 1}));
  uint8_t Resultat = 0;
  EXPECT_EQ(Table->RechercherSelonIndex(Modele("b", 0, 0), Numero, Resultat), 2);
  EXPECT_EQ(Resultat, 0);

  // A copy of row 0 added as a new article: refused the same way; its row is freed again.
  Espion->Recus.clear();
  EXPECT_EQ(Table->AjouterArticle(Un), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->DerniereErreur(), -3);
  EXPECT_EQ(Espion->Recus.size(), 2u);
  EXPECT_EQ(Table->NombreArticles(), 2);
  EXPECT_FALSE(Table->ArticleExiste(2));
  EXPECT_EQ(Lignes(Table.get(), 0), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Un->Indice(), 0);  // the view was not re-pointed
  EXPECT_EQ(AjouterEssai(Table.get(), "c", 3, 30), 3u);
  Table->Desabonner(Espion.get());
}

// Rows that a rule refuses while pending stay pending; the others are sorted in, and look-ups never
// read past the sorted rows.
TEST_F(IndexTest, RefusedPendingRowsDoNotStopTheOthers) {
  for (const char* Cle : {"a", "a", "b"}) AjouterEssai(Table.get(), Cle, 0, 0);
  const int32_t Numero = Table->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur();
  TIndex* Index = Table->GetIndex(Numero);
  EXPECT_EQ(Index->NombreTries(), 2);
  EXPECT_EQ(Index->NombreATrier(), 1);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(Index->NumeroArticle(3), MaxInt);
  EXPECT_EQ(Table->NumeroArticleSelonIndex(3, Numero), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->GetArticleSelonIndex(Numero, 3, false), nullptr);
  // Deleting the duplicate lets the rest go.
  ASSERT_TRUE(Table->SupprimerArticle(2));
  EXPECT_EQ(Index->NombreATrier(), 0);
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{0, 2}));
}

// An article class of 301 Integer fields.
class TArticleLarge : public TArticle {
  KZ_CLASSE(TArticleLarge, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
const TClass& TArticleLarge::StaticClass() {
  static const TMetaclassePubliee<TArticle::TMetaclasseDe<TArticleLarge>, TArticleLarge> Meta(
      "TArticleLarge", &TArticle::StaticClass(), FabriqueDe<TArticleLarge>());
  return Meta;
}
const std::vector<TypeInfoPropriete>& TArticleLarge::ProprietesPropres() {
  static const std::vector<TypeInfoPropriete> Infos = [] {
    std::vector<TypeInfoPropriete> V;
    for (int32_t i = 0; i < 301; ++i)
      V.push_back(ProprieteIndexee<&TArticle::GetChampInteger, &TArticle::SetChampInteger>("C" + std::to_string(i),
                                                                                           "Integer", tkInteger, i));
    return V;
  }();
  return Infos;
}

TEST(IndexLarge, AKeyFieldBeyond255OrdersButIsNotWatched) {
  TPtr<TTable> Table = NouvelleTable<TArticleLarge>();
  ASSERT_EQ(Table->NombreChamps(), 301);
  // The writes of the table leave fields from 256 on alone: the values are put in the rows directly.
  for (int32_t V : {3, 1, 2}) {
    const uint32_t Numero = Ajouter<TArticleLarge>(Table.get(), [&](TArticleLarge* A) { A->SetChampInteger(300, V); });
    TArticle* Vue = Table->GetArticle(static_cast<int32_t>(Numero), false);
    EXPECT_EQ(Vue->GetChampInteger(300), 0);
    Vue->SetChampInteger(300, V);
  }
  const int32_t Numero = Table->AjouterIndex("Par300", {300, 0, 0}, ruiSansRegle).Valeur();
  EXPECT_TRUE(Table->GetIndex(Numero)->ChampsConcernes().none());
  EXPECT_EQ(Lignes(Table.get(), Numero), (std::vector<uint32_t>{1, 2, 0}));
}

// The translation dictionary's table: a key index without rule, and a resource index unique when not
// null.
class DictionnaireTest : public ::testing::Test {
 protected:
  TPtr<TTable> Table = NouvelleTable<TTraductionEssai>();
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TTraductionEssai::StaticClass());

  uint32_t AjouterTraduction(const std::string& Cle, int32_t Id, uint32_t Module) {
    return Ajouter<TTraductionEssai>(Table.get(), [&](TTraductionEssai* A) {
      A->SetChampString(0, Cle);
      A->SetChampInteger(1, Id);
      A->SetChampCardinal(2, Module);
    });
  }
  // The number found by key, as the dictionary looks it up: MaxInt when absent.
  uint32_t ParCle(const std::string& Cle) {
    TArticle* Modele = Transitoires->NouvelArticle(nullptr, MaxInt);
    Modele->SetChampString(0, Cle);
    uint8_t Resultat = 2;
    const int32_t Position = Table->RechercherSelonIndex(Modele, 1, Resultat);
    Transitoires->LibererArticle(Modele);
    return Resultat == 0 ? Table->NumeroArticleSelonIndex(Position, 1) : static_cast<uint32_t>(MaxInt);
  }
  uint32_t ParId(int32_t Id, uint32_t Module) {
    TArticle* Modele = Transitoires->NouvelArticle(nullptr, MaxInt);
    Modele->SetChampInteger(1, Id);
    Modele->SetChampCardinal(2, Module);
    uint8_t Resultat = 2;
    const int32_t Position = Table->RechercherSelonIndex(Modele, 2, Resultat);
    Transitoires->LibererArticle(Modele);
    return Resultat == 0 ? Table->NumeroArticleSelonIndex(Position, 2) : static_cast<uint32_t>(MaxInt);
  }
};

TEST_F(DictionnaireTest, IndexesOfTheClass) {
  EXPECT_EQ(Table->NombreIndex(), 3);
  EXPECT_EQ(Table->NombreIndexConstruction(), 3);
  EXPECT_EQ(Table->GetIndex(1)->Nom(), "IDX_TraductionParCle");
  EXPECT_EQ(Table->GetIndex(2)->Nom(), "IDX_TraductionParIdRessource");
  EXPECT_EQ(Table->GetIndex(2)->RegleUnicite(), ruiCleUniqueSiNonNulle);
}

TEST_F(DictionnaireTest, RulesAndLookUps) {
  EXPECT_EQ(AjouterTraduction("EslOk", 0, 0), 1u);
  EXPECT_EQ(AjouterTraduction("EslOk", 0, 0), 2u);  // same key: no rule
  EXPECT_EQ(AjouterTraduction("SRes1", 65535, 7), 3u);
  EXPECT_EQ(AjouterTraduction("SRes2", 65535, 7), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Table->TexteErreur(), "Table : Création d'un doublon");
  EXPECT_EQ(AjouterTraduction("SRes2", 65535, 8), 4u);
  EXPECT_EQ(AjouterTraduction("EslAutre", 0, 0), 5u);  // both empty: accepted

  EXPECT_EQ(ParCle("EslOk"), 1u);
  EXPECT_EQ(ParCle("ESLOK"), 1u);
  EXPECT_EQ(ParCle("SRes2"), 4u);
  EXPECT_EQ(ParCle("Absente"), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(ParId(65535, 7), 3u);
  EXPECT_EQ(ParId(65535, 8), 4u);
  EXPECT_EQ(ParId(65535, 9), static_cast<uint32_t>(MaxInt));

  // Giving a record loaded from the language module its resource id, as the DRC loader does.
  TArticle* Modele = Transitoires->NouvelArticle(Table.get(), ParCle("EslAutre"));
  Modele->SetChampInteger(1, 12);
  Modele->SetChampCardinal(2, 7);
  EXPECT_EQ(Modele->Modifier(nullptr), nullptr);
  Transitoires->LibererArticle(Modele);
  EXPECT_EQ(ParId(12, 7), 5u);
}

}  // namespace
}  // namespace kz
