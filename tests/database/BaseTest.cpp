/*
 * Checks a base of tables and the class registry behind it: creation, byte format, lookup by
 * class, copying and freeing. Creating a table in a base also records a base and table pair on the
 * registry nodes of the class and its ancestors, and lookups by class depend on which tables were
 * accepted there. The registry is static and its nodes outlive a base, so classes declared by one
 * test can still be there for the next; expectations therefore avoid fixed positions below
 * TArticle. Rows count from 0 and article numbers from 1, and both appear in the copy test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArticlesEssai.h"
#include "database/Base.h"
#include "database/ChampReference.h"
#include "database/ListeChampsPublies.h"
#include "database/Referentiel.h"
#include "framework/Formatter.h"

namespace kz {
namespace {

using namespace essai;

// Two subclasses of TArticleEssai, and a chain of three levels below TArticle.
class TFille1 : public TArticleEssai {
  KZ_CLASSE(TFille1, TArticleEssai)
 public:
  using TArticleEssai::TArticleEssai;
};
// A sibling of TFille1: neither descends from the other, so a base can register a table for each.
class TFille2 : public TArticleEssai {
  KZ_CLASSE(TFille2, TArticleEssai)
 public:
  using TArticleEssai::TArticleEssai;
};
// Nothing declares this level or TNiveau2 directly; their nodes come from declaring TNiveau3.
class TNiveau1 : public TArticle {
  KZ_CLASSE(TNiveau1, TArticle)
 public:
  using TArticle::TArticle;
};
class TNiveau2 : public TNiveau1 {
  KZ_CLASSE(TNiveau2, TNiveau1)
 public:
  using TNiveau1::TNiveau1;
};
class TNiveau3 : public TNiveau2 {
  KZ_CLASSE(TNiveau3, TNiveau2)
 public:
  using TNiveau2::TNiveau2;
};
// References itself: cannot be declared.
class TBoucle : public TArticle {
  KZ_CLASSE(TBoucle, TArticle)
  KZ_PROPRIETES_PUBLIEES
 public:
  using TArticle::TArticle;
};
// The two daughters publish nothing themselves, so the fields seen on them are the three of
// TArticleEssai.
KZ_IMPLEMENTER_CLASSE(TFille1)
KZ_IMPLEMENTER_CLASSE(TFille2)
KZ_IMPLEMENTER_CLASSE(TNiveau1)
KZ_IMPLEMENTER_CLASSE(TNiveau2)
KZ_IMPLEMENTER_CLASSE(TNiveau3)
KZ_IMPLEMENTER_CLASSE_PUBLIEE(
    TBoucle, ProprieteIndexee<&TArticle::GetChampObject, &TArticle::SetChampObject>("Suivant", "TBoucle", tkClass, 0)
                 .DeClasse(TBoucle::StaticClass()))

std::vector<uint8_t> Octets(TBinaryFormatter* F) { return {F->GetMemoire(), F->GetMemoire() + F->GetTaille()}; }

TEST(BaseTest, NewBase) {
  TPtr<TBase> Base(Create<TBase>("abc", 1));
  EXPECT_EQ(Base->Etat(), EI_Valide);
  EXPECT_EQ(Base->NombreTables(), 0);
  EXPECT_EQ(Base->TracerFin(), "TBase contenant 0 tables(s)");
  EXPECT_EQ(Base->Tracer(false, nullptr), "TBase contenant 0 tables(s)");
  // With tracing off the closing trace is an empty string, not a shorter text.
  Base->SetTraceActive(false);
  EXPECT_EQ(Base->TracerFin(), "");
}

// A base is written as a four-byte length with the low byte first, the name, then one byte for the
// kind: 3, "abc", 1 makes 8 bytes. The table created here adds nothing to them.
TEST(BaseTest, SerialisedBytes) {
  TPtr<TBase> Base(Create<TBase>("abc", 1));
  Base->CreerTable(&TArticleEssai::StaticClass());
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Base->Serialiser(F.get(), nullptr);
  EXPECT_EQ(Octets(F.get()), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 1}));

  // As an object of the stream: its class name, no format, then the same bytes; read back blank.
  TPtr<TBase> Genre7(Create<TBase>("é", 7));
  // The name takes one byte in the stream, 0xE9, and its length is 1, although "é" is two bytes in
  // a UTF-8 string. Reading must convert it back, which the comparison of Nom() checks.
  TPtr<TBinaryFormatter> G(Create<TBinaryFormatter>());
  G->EcrireObjet(Genre7.get(), nullptr);
  EXPECT_EQ(Octets(G.get()), (std::vector<uint8_t>{5, 0, 0,   0,   'T', 'B', 'a', 's', 'e', 3,    0,
                                                   0, 0, 'N', 'I', 'L', 1,   0,   0,   0,   0xE9, 7}));
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  G->SetPosition(0);
  TPtr<TObject> Lu(G->LireObjet(nullptr, &TBase::StaticClass()));
  auto* Relue = dynamic_cast<TBase*>(Lu.get());
  ASSERT_NE(Relue, nullptr);
  EXPECT_EQ(Relue->Nom(), "é");
  EXPECT_EQ(Relue->Genre(), 7);
  EXPECT_EQ(Relue->NombreTables(), 0);

  // A truncated stream is refused.
  TPtr<TBinaryFormatter> Court(Create<TBinaryFormatter>());
  // Seven of the eight bytes hold the whole length and name but not the kind, so the read fails on
  // the last field.
  Court->EcrireTampon(Octets(F.get()).data(), 7);
  Court->SetPosition(0);
  TPtr<TBase> Vide(Create<TBase>());
  EXPECT_THROW(Vide->Deserialiser(Court.get(), nullptr), EReadError);
}

TEST(BaseTest, TablesOfABase) {
  TPtr<TBase> Base(Create<TBase>("b", 0));
  TTable* Essais = Base->CreerTable(&TArticleEssai::StaticClass());
  TTable* Traductions = Base->CreerTable(&TTraductionEssai::StaticClass());
  EXPECT_EQ(Essais->Base(), Base.get());
  EXPECT_EQ(Base->NombreTables(), 2);
  EXPECT_EQ(TReferentiel::NombreTables(Base.get()), 2);
  EXPECT_EQ(Base->TableDeClasse(&TArticleEssai::StaticClass()), Essais);
  EXPECT_EQ(Base->TableDeClasse(&TTraductionEssai::StaticClass()), Traductions);
  EXPECT_EQ(Base->TableDeClasse(&TArticleSansChamp::StaticClass()), nullptr);
  // Asking for the common ancestor collects the tables of its descendants, here both of them.
  TPtr<TObjectList> Toutes(Base->Tables(&TArticle::StaticClass()));
  EXPECT_EQ(Toutes->Count(), 2);

  // A second table of the class in the base is not registered, and freeing it leaves the first.
  {
    // Built directly rather than by CreerTable, so that the pointer owns it and frees it at the
    // end of the block.
    TPtr<TTable> Seconde(Create<TTable>(&TArticleEssai::StaticClass(), Base.get(), true, 1024));
    EXPECT_EQ(Base->NombreTables(), 2);
  }
  EXPECT_EQ(Base->TableDeClasse(&TArticleEssai::StaticClass()), Essais);
}

TEST(BaseTest, TableDeClasseIsNullForTwoSubclassTables) {
  TPtr<TBase> Base(Create<TBase>("b", 0));
  TTable* Une = Base->CreerTable(&TFille1::StaticClass());
  TTable* Deux = Base->CreerTable(&TFille2::StaticClass());
  TPtr<TObjectList> Tables(Base->Tables(&TArticleEssai::StaticClass()));
  ASSERT_EQ(Tables->Count(), 2);
  EXPECT_EQ(Tables->Items(0), Une);
  EXPECT_EQ(Tables->Items(1), Deux);
  // Two tables fit the ancestor, so the lookup gives null rather than picking one; the exact class
  // below still finds its own.
  EXPECT_EQ(Base->TableDeClasse(&TArticleEssai::StaticClass()), nullptr);
  EXPECT_EQ(Base->TableDeClasse(&TFille2::StaticClass()), Deux);
}

// The base is a raw pointer because the test frees it midway and then looks at what is left.
TEST(BaseTest, FreeingTheBaseFreesItsTables) {
  auto* Base = Create<TBase>("b", 0);
  // A table of a class, then one of its subclass: both registered, both freed with the base.
  Base->CreerTable(&TArticleEssai::StaticClass());
  TTable* Fille = Base->CreerTable(&TFille1::StaticClass());
  // Registered, yet not among the tables the walks of the base reach (the ancestor's table hides it).
  EXPECT_EQ(Base->NombreTables(), 1);
  // The view is kept past the freeing of the base: its article turning null shows that the
  // daughter's table went too, though NombreTables does not count it.
  const TVueArticle Vue(Fille->GetArticle(AjouterEssai(Fille, "x", 0, 0), false));
  EXPECT_NE(Vue.Article(), nullptr);
  TNoeudReferentiel* Noeud = TReferentiel::Noeud(&TFille1::StaticClass());
  ASSERT_NE(Noeud, nullptr);
  TypeBaseEtTable Paire;
  // The pair is recorded on the class's own node and on the TArticle node above it, so freeing the
  // base has to clear both levels.
  EXPECT_TRUE(Noeud->PaireDe(Base, Paire));
  EXPECT_TRUE(TReferentiel::Noeud(&TArticle::StaticClass())->PaireDe(Base, Paire));
  Base->Free();
  // No node keeps the freed base (the address is only compared).
  EXPECT_FALSE(Noeud->PaireDe(Base, Paire));
  EXPECT_FALSE(TReferentiel::Noeud(&TArticle::StaticClass())->PaireDe(Base, Paire));
  EXPECT_EQ(Vue.Article(), nullptr);
}

// The order of creation matters: an ancestor's table made first accepts a later subclass table, as
// in the freeing test, but one made after its subclass is left out.
TEST(BaseTest, TableOfAnAncestorAfterItsSubclassStaysUnregistered) {
  TPtr<TBase> Base(Create<TBase>("b", 0));
  Base->CreerTable(&TFille2::StaticClass());
  // Declared after Base, so it is destroyed before it and its link to the base stays valid for its
  // whole life.
  TPtr<TTable> Ancetre(Create<TTable>(&TArticleEssai::StaticClass(), Base.get(), true, 1024));
  EXPECT_EQ(Base->NombreTables(), 1);
  // With a single registered table below it, the ancestor's class leads to the subclass's table.
  EXPECT_EQ(Base->TableDeClasse(&TArticleEssai::StaticClass()), Base->TableDeClasse(&TFille2::StaticClass()));
}

TEST(BaseTest, AssignerWithoutTablesCopiesNameAndKindOnly) {
  TPtr<TBase> Source(Create<TBase>("source", 3));
  Source->CreerTable(&TArticleEssai::StaticClass());
  TPtr<TBase> Destination(Create<TBase>("dest", 0));
  // True copies the name and kind without the tables; the copy test below passes false to bring
  // them along.
  Destination->Assigner(Source.get(), true);
  EXPECT_EQ(Destination->Nom(), "source");
  EXPECT_EQ(Destination->Genre(), 3);
  EXPECT_EQ(Destination->NombreTables(), 0);
}

TEST(BaseTest, CopyOfTablesWithValuesIndexesAndReferences) {
  TPtr<TBase> Source(Create<TBase>("source", 1));
  TTable* Essais = Source->CreerTable(&TArticleEssai::StaticClass());
  TTable* Liens = Source->CreerTable(&TArticleLie::StaticClass());
  // Index0 already exists, so this is the second index. The copy keeps index numbers, which lets
  // ParCle be used on both tables.
  const int32_t ParCle = Essais->AjouterIndex("ParCle", {0, 0, 0}, ruiCleUnique).Valeur();
  for (const char* Cle : {"c", "a", "b"}) AjouterEssai(Essais, Cle, 1, 2);
  // Articles 1, 2 and 3 were "c", "a" and "b" on rows 0, 1 and 2. Removing article 1 leaves a hole
  // that the copy must keep, or row numbers held by references would shift.
  ASSERT_TRUE(Essais->SupprimerArticle(1));  // row 0 freed
  // One article pointing at article 3 ("b") of the source's table.
  const uint32_t Lien = Ajouter<TArticleLie>(Liens, [](TArticleLie*) {});
  // The target is given as a row, 2 for article 3, and so is the linking article, hence Lien - 1.
  static_cast<TChampReference*>(Liens->GetChamp(0))->Affecter(2, Essais, static_cast<int32_t>(Lien - 1));

  TPtr<TBase> Destination(Create<TBase>("dest", 0));
  Destination->CreerTable(&TTraductionEssai::StaticClass());  // replaced by the copy
  Destination->Assigner(Source.get(), false);
  EXPECT_EQ(Destination->Nom(), "source");
  EXPECT_EQ(Destination->NombreTables(), 2);
  EXPECT_EQ(Destination->TableDeClasse(&TTraductionEssai::StaticClass()), nullptr);
  TTable* Copie = Destination->TableDeClasse(&TArticleEssai::StaticClass());
  ASSERT_NE(Copie, nullptr);
  EXPECT_NE(Copie, Essais);
  EXPECT_EQ(Copie->Base(), Destination.get());
  EXPECT_EQ(Copie->NombreArticles(), 2);
  EXPECT_FALSE(Copie->ArticleExiste(0));
  // GetArticle takes an article number: 2 is row 1, which holds "a".
  EXPECT_EQ(Copie->GetArticle(2, false)->GetChampString(0), "a");
  EXPECT_EQ(Copie->NombreIndex(), 2);
  EXPECT_EQ(Lignes(Copie, ParCle), (std::vector<uint32_t>{1, 2}));
  // The copy is a table of its own: it takes new articles, reuses its free row and keeps its rules.
  EXPECT_EQ(AjouterEssai(Copie, "d", 0, 0), 1u);
  // The unique index came with the copy, so a second "a" is refused and MaxInt comes back instead
  // of a number.
  EXPECT_EQ(AjouterEssai(Copie, "a", 0, 0), static_cast<uint32_t>(MaxInt));
  EXPECT_EQ(Essais->NombreArticles(), 2);
  // "d" took the free row 0 but sorts after "a" and "b", so its row comes last: the list follows
  // the keys, not the rows.
  EXPECT_EQ(Lignes(Copie, ParCle), (std::vector<uint32_t>{1, 2, 0}));
  // The copied reference points at the destination's table of the referenced class.
  TTable* LiensCopies = Destination->TableDeClasse(&TArticleLie::StaticClass());
  // The row number is unchanged but the table is the new one; a reference copied as it stood would
  // still point into the source.
  const TypeReferenceArticle Reference = LiensCopies->GetChamp(0)->GetReference(static_cast<int32_t>(Lien - 1));
  EXPECT_EQ(Reference.Table, Copie);
  EXPECT_EQ(Reference.IndiceArticle, 2u);
  // The source keeps its own tables.
  EXPECT_EQ(Source->TableDeClasse(&TArticleEssai::StaticClass()), Essais);
  EXPECT_EQ(Source->NombreTables(), 2);
}

TEST(ReferentielTest, DeclarationMakesTheIntermediateNodes) {
  // Only the deepest class is declared; the nodes between it and TArticle have to follow from
  // that.
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TNiveau3::StaticClass()));
  TNoeudReferentiel* N3 = TReferentiel::Noeud(&TNiveau3::StaticClass());
  TNoeudReferentiel* N1 = TReferentiel::Noeud(&TNiveau1::StaticClass());
  ASSERT_NE(N3, nullptr);
  ASSERT_NE(N1, nullptr);
  EXPECT_EQ(N3->Parent()->Parent(), N1);
  EXPECT_EQ(N1->Parent(), TReferentiel::Noeud(&TArticle::StaticClass()));
  // Levels count from TArticle at 0, so the third class below it is at 3.
  EXPECT_EQ(N3->Niveau(), 3);
  EXPECT_EQ(N3->Adresse(), "0." + std::to_string(N1->Position()) + ".0.0");
  // A class that nothing declared has no fields here.
  TPtr<TListeChampsPublies> Champs(TReferentiel::ChampsPublies(&TObjetInterfacable::StaticClass()));
  EXPECT_EQ(Champs->GetNombreElements(), 0);
}

TEST(ReferentielTest, FieldsAreKeptPerClassInheritedFirst) {
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TFille1::StaticClass()));
  // A node keeps only the fields its class adds, none here; ChampsPublies puts together those of
  // the ancestors and hands back a list that the caller frees.
  EXPECT_EQ(TReferentiel::Noeud(&TFille1::StaticClass())->ChampsPropres()->GetNombreElements(), 0);
  EXPECT_EQ(TReferentiel::Noeud(&TArticleEssai::StaticClass())->ChampsPropres()->GetNombreElements(), 3);
  TPtr<TListeChampsPublies> Champs(TReferentiel::ChampsPublies(&TFille1::StaticClass()));
  ASSERT_EQ(Champs->GetNombreElements(), 3);
  EXPECT_EQ(Champs->Champ(0)->Libelle(), "Cle");
  EXPECT_EQ(Champs->Champ(2)->Libelle(), "Module");
  // The table gets its columns from the full list, so a subclass without fields still has three.
  TPtr<TTable> Table = NouvelleTable<TFille1>();
  EXPECT_EQ(Table->NombreChamps(), 3);
}

TEST(ReferentielTest, AReferencedClassIsDeclaredFirst) {
  ASSERT_TRUE(TReferentiel::DeclarerClasse(&TArticleLie::StaticClass()));
  TNoeudReferentiel* Lie = TReferentiel::Noeud(&TArticleLie::StaticClass());
  TNoeudReferentiel* Cible = TReferentiel::Noeud(&TArticleEssai::StaticClass());
  ASSERT_NE(Cible, nullptr);
  // Both nodes are children of TArticle, so their positions can be compared. The field Cible leads
  // to TArticleEssai, which must be placed before the class that refers to it.
  EXPECT_LT(Cible->Position(), Lie->Position());
}

TEST(ReferentielTest, AClassReferencingItselfIsRefused) {
  EXPECT_THROW(TReferentiel::DeclarerClasse(&TBoucle::StaticClass()), EDatabase);
  // The refusal leaves no node behind, so the registry is as it was before the attempt.
  EXPECT_EQ(TReferentiel::Noeud(&TBoucle::StaticClass()), nullptr);
  // Refusal has a second form: this class gets false and no exception.
  EXPECT_FALSE(TReferentiel::DeclarerClasse(&TObjetInterfacable::StaticClass()));
}

}  // namespace
}  // namespace kz
