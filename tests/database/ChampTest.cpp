/*
 * Checks the columns of a table, from the lookup that turns a field's type name into a column
 * class to the way a column stores, compares, copies and prints its values. Tests build a table
 * from a sample article class, take its columns with GetChamp and call them directly by row index,
 * mostly without going through articles. The registry of type names is shared by the whole
 * program, so registering a class again must leave its count unchanged whatever the order of the
 * tests. The last tests cover the field descriptions from which reference options are read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "ArticlesEssai.h"
#include "database/ArrayOfChamp.h"
#include "database/ChampPublie.h"
#include "database/ChampReference.h"
#include "database/ListeChampsPublies.h"
#include "database/NomTypeEtClasseChamp.h"
#include "framework/ArrayOfCardinal.h"
#include "platform/rtl/DateTime.h"

namespace kz {
namespace {

using namespace essai;

// Listens to the events of a column.
struct TEcouteColonne {
  // Initialised before the constructor body runs, so the subscription there already has a listener
  // to pass.
  TPtr<TEspionTable> Espion{Create<TEspionTable>()};
  // Borrowed from the table, which must outlive this object; declare the listener after the table
  // so that it is destroyed first.
  TCustomChamp* Champ;
  explicit TEcouteColonne(TCustomChamp* C) : Champ(C) { Champ->Abonner(Espion.get(), {Champ->EventId()}); }
  // The body runs before Espion is released, so the column is not left with a subscriber that no
  // longer exists.
  ~TEcouteColonne() { Champ->Desabonner(Espion.get()); }
};

// The spellings mix upper and lower case on purpose, and several aliases lead to one class:
// LONGCARD, uInt32 and cardinal all give the cardinal column.
TEST(RegistreChamps, NamesFoundInAnyCase) {
  const struct {
    const char* Nom;
    // Null when the name must not be found. Classes are compared by address, as each has a single
    // StaticClass object.
    const TClass* Classe;
  } Cas[] = {
      {"LONGCARD", &TChampCardinal::StaticClass()},
      {"uInt32", &TChampCardinal::StaticClass()},
      {"cardinal", &TChampCardinal::StaticClass()},
      {"Real", &TChampReal::StaticClass()},
      {"TDateTime", &TChampTDateTime::StaticClass()},
      {"TypeDureeStockee", &TChampDuree::StaticClass()},
      {"integer", &TChampInteger::StaticClass()},
      {"Int32", &TChampInteger::StaticClass()},
      {"TypeNumeroArticle", &TChampInteger::StaticClass()},
      {"Double", &TChampDouble::StaticClass()},
      {"boolean", &TChampBooleen::StaticClass()},
      {"int64", &TChampInt64::StaticClass()},
      {"Single", &TChampSingle::StaticClass()},
      {"String", &TChampString::StaticClass()},
      {"widestring", &TChampWideString::StaticClass()},
      {"IInterface", &TChampInterface::StaticClass()},
      {"TObject", &TChampObject::StaticClass()},
      // No alias beyond those: neither a neighbour nor "LongInt" (an integer parameter's name).
      {"LongInt", nullptr},
      {"Word", nullptr},
      {"Extended", nullptr},
      {"INT3", nullptr},
      {"", nullptr},
  };
  for (const auto& C : Cas) EXPECT_EQ(TCustomChamp::ClasseSelonNomDeType(C.Nom), C.Classe) << C.Nom;
  // 17 names: every name of the typed, interface and object columns; the reference column has none.
  EXPECT_EQ(TCustomChamp::NombreNomsEnregistres(), 17);
}

// Registering a class twice adds no name, and registering the reference column adds none either
// because it has no name to give. The count therefore stays at 17.
TEST(RegistreChamps, FirstRegistrationKeepsTheName) {
  TCustomChamp::Enregistrer<TChampString>();
  TCustomChamp::Enregistrer<TChampReference>();
  EXPECT_EQ(TCustomChamp::NombreNomsEnregistres(), 17);
  EXPECT_EQ(TCustomChamp::ClasseSelonNomDeType("STRING"), &TChampString::StaticClass());
}

// Lookup ignores case, but the column reports the spelling it was registered with: "CARDINAL" in
// capitals, "Double" in mixed case. A class with several aliases reports only one of them.
TEST(RegistreChamps, NomDeTypeIsTheFirstNameAsWritten) {
  TPtr<TTable> Table(Create<TTable>(&TArticleTousTypes::StaticClass(), nullptr, true, 1024));
  EXPECT_EQ(Table->GetChamp(1)->NomDeType(), "CARDINAL");
  EXPECT_EQ(Table->GetChamp(2)->NomDeType(), "Double");
  EXPECT_EQ(Table->GetChamp(5)->NomDeType(), "INTEGER");
}

TEST(Colonnes, TableMakesOneColumnPerFieldByKindAndTypeName) {
  TPtr<TTable> Table(Create<TTable>(&TArticleTousTypes::StaticClass(), nullptr, true, 1024));
  // Position i holds the class expected for field number i, so the list must keep the order in
  // which TArticleTousTypes publishes its fields.
  const TClass* Attendues[] = {
      &TChampBooleen::StaticClass(),   &TChampCardinal::StaticClass(),  &TChampDouble::StaticClass(),
      &TChampDuree::StaticClass(),     &TChampInt64::StaticClass(),     &TChampInteger::StaticClass(),
      &TChampReal::StaticClass(),      &TChampSingle::StaticClass(),    &TChampString::StaticClass(),
      &TChampTDateTime::StaticClass(), &TChampWideString::StaticClass()};
  // Must stop the test on a mismatch: the loop dereferences GetChamp(i), which is null past the
  // last column, as the check on column 11 shows.
  ASSERT_EQ(Table->NombreChamps(), 11);
  for (int32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(&Table->GetChamp(i)->ClassType(), Attendues[i]) << i;
    EXPECT_EQ(Table->GetChamp(i)->NumeroChamp(), i);
    EXPECT_EQ(Table->GetChamp(i)->Table(), Table.get());
  }
  EXPECT_EQ(Table->PremierChamp(), Table->GetChamp(0));
  EXPECT_EQ(Table->GetChamp(11), nullptr);

  TPtr<TTable> Liee(Create<TTable>(&TArticleLie::StaticClass(), nullptr, true, 1024));
  // The cast gives null for any other column class, and the assertion after it stops the test
  // before the pointer is used.
  auto* Reference = dynamic_cast<TChampReference*>(Liee->GetChamp(0));
  ASSERT_NE(Reference, nullptr);
  EXPECT_EQ(Reference->ClasseCible(), &TArticleEssai::StaticClass());
  EXPECT_TRUE(Reference->ReferenceNulle());
  // The article class sets none of these options in this test, so the values checked are those a
  // reference column receives from its field description.
  EXPECT_EQ(Reference->RegleSuppressionReference(), RSR_ValeurParDefaut);
  EXPECT_NE(Reference->Index(), nullptr);
  EXPECT_EQ(&Liee->GetChamp(1)->ClassType(), &TChampObject::StaticClass());
  EXPECT_EQ(&Liee->GetChamp(2)->ClassType(), &TChampInterface::StaticClass());
}

TEST(Colonnes, EachColumnOfAPersistentTableHasItsOwnEvent) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  // Only the gaps between ids are checked, plus that the first is positive; the ids of columns 1
  // and 2 must follow it directly.
  const TypeEventId Premier = Table->GetChamp(0)->EventId();
  EXPECT_GT(Premier, 0);
  EXPECT_EQ(Table->GetChamp(1)->EventId(), Premier + 1);
  EXPECT_EQ(Table->GetChamp(2)->EventId(), Premier + 2);
  TTableDeTransitoires* Transitoires = TArticle::TableDesTransitoires(TArticleEssai::StaticClass());
  // Columns of the transient table do not get ids of their own: the column and the origin article
  // both answer -2.
  EXPECT_EQ(Transitoires->GetChamp(0)->EventId(), -2);
  EXPECT_EQ(Transitoires->ArticleOrigine()->EventId(), -2);
}

// One field of this class has a type name that no column class answers to, so building the table
// raises instead of leaving that field without a column.
TEST(Colonnes, FieldTypeWithoutColumnClassRaises) {
  EXPECT_THROW(Create<TTable>(&TArticleTypeInconnu::StaticClass(), nullptr, true, 1024), EDatabase);
  // The half-built table left nothing registered: a later attempt fails the same way.
  EXPECT_THROW(Create<TTable>(&TArticleTypeInconnu::StaticClass(), nullptr, true, 1024), EDatabase);
}

TEST(Colonnes, ClassWithoutFieldHoldsNoVisibleArticle) {
  TPtr<TTable> Table = NouvelleTable<TArticleSansChamp>();
  EXPECT_EQ(Table->NombreChamps(), 0);
  EXPECT_EQ(Table->PremierChamp(), nullptr);
  int32_t Indice = -1;
  // The allocation itself succeeds and writes the row into Indice, yet ArticleExiste answers false
  // for that same row.
  EXPECT_TRUE(Table->AllouerLigne(Indice));
  EXPECT_FALSE(Table->ArticleExiste(Indice));
}

TEST(Colonnes, RowsValuesAndTheEmptyValue) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  TCustomChamp* Cle = Table->GetChamp(0);
  // Takes row 5 alone. Rows 0 to 4 stay free, which is why the count is 1 and the first free row
  // is still 0 further down.
  Cle->AjouterLigne(5);
  EXPECT_EQ(Cle->NombreValeurs(), 1);
  EXPECT_FALSE(Cle->EstLibre(5));
  EXPECT_TRUE(Cle->EstLibre(4));
  // An index far beyond the rows in use counts as free and is not an error.
  EXPECT_TRUE(Cle->EstLibre(5000));
  EXPECT_TRUE(Cle->EstValeurVide(5));
  // A free row is not "empty": it holds nothing to compare.
  EXPECT_FALSE(Cle->EstValeurVide(4));
  // -2 is kept apart from the ordering answers -1, 0 and 1: row 4 is free, so there is no order to
  // give.
  EXPECT_EQ(Cle->Comparer(Cle, 5, 4, 0, 0), -2);
  static_cast<TChampString*>(Cle)->SetValeur(5, "abc");
  EXPECT_FALSE(Cle->EstValeurVide(5));
  EXPECT_EQ(Cle->ValeurEnTexte(5), "abc");
  EXPECT_EQ(Cle->PremierIndiceLibre(), 0);

  // Subscribed only now, so the rows and values written above are not counted. The counts then run
  // 1, 2, 2, 3.
  TEcouteColonne Ecoute(Cle);
  // Removing a free row returns false but is still announced, hence one event received.
  EXPECT_FALSE(Cle->SupprimerLigne(4));
  EXPECT_EQ(Ecoute.Espion->Recus.size(), 1u);
  EXPECT_TRUE(Cle->SupprimerLigne(5));
  EXPECT_EQ(Ecoute.Espion->Recus.size(), 2u);
  EXPECT_EQ(Cle->NombreValeurs(), 0);
  // SetValeur announces nothing; CopierValeur does.
  static_cast<TChampString*>(Cle)->SetValeur(1, "x");
  EXPECT_EQ(Ecoute.Espion->Recus.size(), 2u);
  Cle->CopierValeur(Cle, 1, 2);
  EXPECT_EQ(Ecoute.Espion->Recus.size(), 3u);
  EXPECT_EQ(static_cast<TChampString*>(Cle)->GetValeur(2), "x");
}

TEST(Colonnes, ColumnsOfAnotherTypeAreRefused) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  TCustomChamp* Cle = Table->GetChamp(0);
  TCustomChamp* Valeur = Table->GetChamp(1);
  // Both columns hold row 0, so the refusals below come from the string and integer types
  // differing and not from a free row.
  Cle->AjouterLigne(0);
  Valeur->AjouterLigne(0);
  EXPECT_THROW(Cle->Comparer(Valeur, 0, 0, 0, 0), EInvalidCast);
  EXPECT_THROW(Cle->CopierValeur(Valeur, 0, 0), EInvalidCast);
  // The array is made by the integer column and so has its element type; the string column must
  // refuse to write into it.
  TPtr<TCustomArray> Tableau(Valeur->CreerTableauValeurs(1));
  EXPECT_THROW(Cle->CopierVersTableau(0, Tableau.get(), 0), EInvalidCast);
}

TEST(Colonnes, ValueArraysForPaths) {
  TPtr<TTable> Table = NouvelleTable<TArticleEssai>();
  auto* Valeur = static_cast<TChampInteger*>(Table->GetChamp(1));
  TPtr<TCustomArray> Vide(Valeur->CreerTableauValeurs(0));
  EXPECT_EQ(Vide->GetNombreElements(), 0);
  TPtr<TCustomArray> Trois(Valeur->CreerTableauValeurs(3));
  auto* Entiers = static_cast<TArrayOfInteger*>(Trois.get());
  ASSERT_EQ(Entiers->GetNombreElements(), 3);
  // Writes to row 7 without adding it first.
  Valeur->SetValeur(7, 42);
  Valeur->CopierVersTableau(7, Entiers, 1);
  // Position 3 equals the current count, so the array grows from 3 to 4 elements. The copy to
  // position 1 above replaced an existing element, and element 0 keeps its initial 0.
  Valeur->CopierVersTableau(7, Entiers, 3);
  ASSERT_EQ(Entiers->GetNombreElements(), 4);
  EXPECT_EQ(Entiers->GetElement(0), 0);
  EXPECT_EQ(Entiers->GetElement(1), 42);
  EXPECT_EQ(Entiers->GetElement(3), 42);
  TPtr<TListeArticles> SansArticle(Create<TListeArticles>(false, 32, true));
  // With no article in the list there is no row to read, and the answer is the integer's empty
  // value, 0. Once row 7 is referenced, the same call gives 42.
  EXPECT_EQ(Valeur->ValeurSelonChemin(SansArticle.get(), 1), 0);
  SansArticle->AjouterReference(7, Table.get());
  EXPECT_EQ(Valeur->ValeurSelonChemin(SansArticle.get(), 1), 42);
}

TEST(Colonnes, TypedValuesTextsAndOrders) {
  TPtr<TTable> Table(Create<TTable>(&TArticleTousTypes::StaticClass(), nullptr, true, 1024));
  for (int32_t i = 0; i < Table->NombreChamps(); ++i) {
    // Two rows per column: row 0 takes the value whose text is checked, and row 1 serves as the
    // other side of the comparisons, empty unless set below.
    Table->GetChamp(i)->AjouterLigne(0);
    Table->GetChamp(i)->AjouterLigne(1);
    EXPECT_TRUE(Table->GetChamp(i)->EstValeurVide(0)) << i;
  }
  static_cast<TChampBooleen*>(Table->GetChamp(0))->SetValeur(0, 1);
  // The largest 32-bit value would read as -1 if the column treated it as signed, both in its text
  // and in the order checked at the end.
  static_cast<TChampCardinal*>(Table->GetChamp(1))->SetValeur(0, std::numeric_limits<uint32_t>::max());
  static_cast<TChampDouble*>(Table->GetChamp(2))->SetValeur(0, 1.5);
  static_cast<TChampDouble*>(Table->GetChamp(2))->SetValeur(1, 5e-10);
  // The duration is counted in days: 1.5 prints as 1 day 12 hours. Its text keeps a point where
  // the text of a double has a comma.
  TypeDureeStockee UnJourEtDemi;
  UnJourEtDemi.Duree = 1.5;
  static_cast<TChampDuree*>(Table->GetChamp(3))->SetValeur(0, UnJourEtDemi);
  // Outside the 32-bit range, so a narrowing anywhere on the way to the text would show.
  static_cast<TChampInt64*>(Table->GetChamp(4))->SetValeur(0, -9000000000LL);
  static_cast<TChampInteger*>(Table->GetChamp(5))->SetValeur(0, -7);
  // 0.1 has no exact single-precision form; the text shows the stored value with 15 significant
  // digits, 0,100000001490116.
  static_cast<TChampSingle*>(Table->GetChamp(7))->SetValeur(0, 0.1f);
  static_cast<TChampString*>(Table->GetChamp(8))->SetValeur(0, "abc");
  static_cast<TChampString*>(Table->GetChamp(8))->SetValeur(1, "ABC");
  // A date without a time of day, which prints as the date alone.
  static_cast<TChampTDateTime*>(Table->GetChamp(9))->SetValeur(0, EncodeDate(2008, 3, 14));
  // UTF-16 going in, narrow text coming out: the accents and the euro sign must survive the
  // conversion.
  static_cast<TChampWideString*>(Table->GetChamp(10))->SetValeur(0, u"\u00e9t\u00e9 \u20ac");

  const struct {
    int32_t Champ;
    std::string Texte;
  } Textes[] = {
      {0, "True"},
      {1, "4294967295"},
      {2, "1,5"},
      {3, "1.5 soit 1 jour 12 heures"},
      {4, "-9000000000"},
      {5, "-7"},
      {7, "0,100000001490116"},
      {8, "abc"},
      {9, "14/03/2008"},
      {10, "été €"},
  };
  for (const auto& T : Textes) EXPECT_EQ(Table->GetChamp(T.Champ)->ValeurEnTexte(0), T.Texte) << T.Champ;

  // Text compares without case; doubles closer than 1e-9 are equal, so 5e-10 is "empty".
  EXPECT_EQ(Table->GetChamp(8)->Comparer(Table->GetChamp(8), 0, 1, 0, 0), 0);
  EXPECT_TRUE(Table->GetChamp(2)->EstValeurVide(1));
  // Row 1 holds 5e-10 and row 0 holds 1.5. The tolerance of 1e-9 makes only close values equal, so
  // row 1 still sorts first.
  EXPECT_EQ(Table->GetChamp(2)->Comparer(Table->GetChamp(2), 1, 0, 0, 0), -1);
  // Unsigned order: the largest cardinal after 0.
  EXPECT_EQ(Table->GetChamp(1)->Comparer(Table->GetChamp(1), 1, 0, 0, 0), -1);
  // Signed order this time: -7 comes before the empty value 0.
  EXPECT_EQ(Table->GetChamp(5)->Comparer(Table->GetChamp(5), 0, 1, 0, 0), -1);
}

TEST(Colonnes, ObjectAndInterfaceTextsAndOwnership) {
  TPtr<TTable> Table(Create<TTable>(&TArticleLie::StaticClass(), nullptr, true, 1024));
  auto* Objets = static_cast<TChampObject*>(Table->GetChamp(1));
  Objets->AjouterLigne(0);
  TPtr<TObjetInterfacable> Objet(Create<TObjetInterfacable>());
  Objets->SetValeur(0, Objet.get());
  // The text is a fixed word that does not depend on the object; row 1, which was never added,
  // gives the same one.
  EXPECT_EQ(Objets->ValeurEnTexte(0), "objet");
  EXPECT_EQ(Objets->ValeurEnTexte(1), "objet");
  EXPECT_EQ(Table->GetChamp(2)->ValeurEnTexte(0), "IInterface");
  // The stored object is not the column's: erasing the row leaves it alive (ASan would tell).
  Objets->SupprimerLigne(0);
  EXPECT_EQ(Objet->ClassName(), "TObjetInterfacable");
}

TEST(ListeColonnes, CriterionZeroByFoldedNameCriterionOneByAddress) {
  TPtr<TTable> A = NouvelleTable<TArticleEssai>();
  TPtr<TTable> B = NouvelleTable<TTraductionEssai>();
  // Two columns named "Cle" in two tables.
  TCustomChamp* C1 = A->GetChamp(0);
  TCustomChamp* C2 = B->GetChamp(0);
  // Criterion 0 sees two columns of different tables as equal because their names match, so it
  // cannot tell such columns apart; criterion 1 can.
  EXPECT_EQ(TMethodesChamp::Comparer(C1, C2, 0, 0), 0);
  EXPECT_NE(TMethodesChamp::Comparer(C1, C2, 1, 0), 0);
  EXPECT_EQ(TMethodesChamp::Comparer(C1, C2, 7, 0), 0);
  EXPECT_EQ(ComparerNomsChamp("Cle", "CLE"), 0);
  EXPECT_EQ(ComparerNomsChamp("Clé", "CLÉ"), 1);  // only a..z fold
}

TEST(ChampsPublies, DescriptionsCarryTheDefaultReferenceOptions) {
  TPtr<TListeChampsPublies> Liste(TArticle::ListeChampsPublies(TArticleLie::StaticClass()));
  ASSERT_EQ(Liste->GetNombreElements(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    TChampPublie* Champ = Liste->Champ(i);
    ASSERT_NE(Champ, nullptr);
    EXPECT_TRUE(Champ->ReferenceIndexee());
    EXPECT_TRUE(Champ->ReferenceNulle());
    EXPECT_EQ(Champ->RegleSuppressionReference(), RSR_ValeurParDefaut);
  }
  // The class name given as "TArticleEssai" comes back in capitals.
  EXPECT_EQ(Liste->Champ(0)->NomDuType(), "TARTICLEESSAI");
  // The descriptions are released one by one here, after their last use; the TPtr then disposes of
  // the list itself.
  for (int32_t i = 0; i < 3; ++i) kz::Free(Liste->GetElement(i));

  // A null class gives an empty list instead of an error.
  TPtr<TListeChampsPublies> SansClasse(Create<TListeChampsPublies>(nullptr, nullptr));
  EXPECT_EQ(SansClasse->GetNombreElements(), 0);
}

TEST(ChampsPublies, TraceOfTheOptions) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  TPtr<TChampPublie> Champ(Create<TChampPublie>(&TArticleLie::StaticClass(), "Cible", "TArticleEssai", tkClass,
                                                &TArticleEssai::StaticClass(), true));
  const std::string Texte = Champ->TracerContenu(Traceur.get());
  // True is written as -1 and false as 0, and each option ends with CR LF.
  EXPECT_NE(Texte.find("ReferenceIndexee = -1\r\n"), std::string::npos) << Texte;
  EXPECT_NE(Texte.find("ReferenceNulle = -1\r\n"), std::string::npos);
  EXPECT_NE(Texte.find("RegleSuppressionReference = RSR_ValeurParDefaut\r\n"), std::string::npos);
  // Passes the reference options explicitly. The cast builds a rule value that has no name, to
  // check that the trace writes "Inconnu" for it.
  TPtr<TChampPublie> Autre(Create<TChampPublie>(&TArticleLie::StaticClass(), "Cible", "TArticleEssai", tkClass,
                                                &TArticleEssai::StaticClass(), true, false, false,
                                                static_cast<TypeRegleSuppressionReference>(3)));
  const std::string Texte2 = Autre->TracerContenu(Traceur.get());
  EXPECT_NE(Texte2.find("ReferenceNulle = 0\r\n"), std::string::npos);
  EXPECT_NE(Texte2.find("RegleSuppressionReference = Inconnu\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kz
