// Network tables and records: numbering, references, declarations, the table classes' names.
#include <gtest/gtest.h>

#include "EssaisNetBase.h"
#include "database/TableDeTransitoires.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/ProprietePubliee.h"
#include "framework/RamasseMiettes.h"
#include "network/netbase/ArticleReseau.h"
#include "network/netbase/BaseReseau.h"
#include "network/netbase/ConnecteurDeDonnee.h"
#include "network/netbase/TableReseau.h"

namespace kz {
namespace {

using namespace essai_netbase;

// Fields: 0 Ident, 1 Nom.
class TArticleClient : public TArticleReseau {
  KZ_CLASSE(TArticleClient, TArticleReseau)
  KZ_PROPRIETES_PUBLIEES
 public:
  TArticleClient() = default;
  using TArticleReseau::TArticleReseau;
  std::string Nom() const { return GetChampString(1); }
};
// The last argument is the field index handed to both accessors, so the published property "Nom"
// reads and writes field 1, the same one as Nom() above.
KZ_IMPLEMENTER_CLASSE_PUBLIEE(TArticleClient,
                              ProprieteIndexee<&TArticle::GetChampString, &TArticle::SetChampString>("Nom", "string",
                                                                                                     tkLString, 1))

class TTablesReseau : public ::testing::Test {
 protected:
  // Registering the class lets the name "TArticleClient" found in a stream be turned back into the
  // class; the declaration test depends on it.
  void SetUp() override { TGestionnaireNomsDeClasse::Enregistrer<TArticleClient>(); }
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }

  // The caller owns the table returned and wraps it in a TPtr.
  static TTableReseau* NouvelleTable(TClassRef Classe = &TArticleClient::StaticClass()) {
    return Create<TTableReseau>(Classe, 1024, nullptr);
  }
  // A new record of that name, with that identifier when not 0; the creation's error.
  static TErreur* Creer(TTableReseau* Table, const std::string& Nom, TypeIdent Ident = 0) {
    // The record is prepared as a transient one, borrowed from the table shared by the class, and
    // Creer then enters it in the target table. The transient is given back whether the creation
    // succeeded or failed, and the error is kept to be returned after that.
    auto* Transitoires = TArticle::TableDesTransitoires(TArticleClient::StaticClass());
    auto* Article = static_cast<TArticleClient*>(Transitoires->NouvelArticle(nullptr, MaxInt));
    Article->SetChampString(1, Nom);
    // Zero means no identifier is imposed, which leaves the numbering to the table.
    if (Ident) Article->SetIdent(0, Ident);
    TErreur* Erreur = Article->Creer(Table);
    Transitoires->LibererArticle(Article);
    return Erreur;
  }
  static std::vector<TypeIdent> Identifiants(TTableReseau* Table) {
    std::vector<TypeIdent> Liste;
    // Ranks run from 1 to the count inclusive, unlike the ranks of data objects in a file, which
    // start at 0.
    for (int32_t N = 1; N <= Table->NombreArticles(); ++N)
      Liste.push_back(static_cast<TArticleReseau*>(Table->GetArticle(N, false))->Ident());
    return Liste;
  }
};

TEST_F(TTablesReseau, RecordsAreNumberedOneTwoThreeByTheTablesCounter) {
  TPtr<TTableReseau> Table(NouvelleTable());
  // Two indexes from the start, the one by identifier being number 1.
  EXPECT_EQ(Table->NombreIndex(), 2);
  EXPECT_EQ(NumeroIndexArticleParIdent, 1);
  EXPECT_EQ(Table->GetIndex(1)->Nom(), "ArticleParIdent");
  for (const char* Nom : {"a", "b", "c"}) ASSERT_EQ(Creer(Table.get(), Nom), nullptr);
  EXPECT_EQ(Identifiants(Table.get()), (std::vector<TypeIdent>{1, 2, 3}));
  EXPECT_EQ(Table->CompteurIdent(), 3u);
  EXPECT_EQ(dynamic_cast<TChampIdent*>(Table->GetChamp(0)) != nullptr, true);

  // A creation the unique index refuses leaves the counter where it was.
  Table->SetCompteurIdent(1);
  EXPECT_NE(Creer(Table.get(), "doublon"), nullptr);
  EXPECT_EQ(Table->CompteurIdent(), 1u);
  // Put back to the highest identifier in use, without which the later creation of "d" would
  // collide too.
  Table->SetCompteurIdent(3);

  // Loading keeps the identifiers read and leaves the counter alone.
  Table->DebuterChargement();
  // Between the two loading calls the identifier 40 is accepted as given, far beyond the counter's
  // 3.
  ASSERT_EQ(Creer(Table.get(), "lu", 40), nullptr);
  Table->TerminerChargement();
  EXPECT_EQ(Identifiants(Table.get()), (std::vector<TypeIdent>{1, 2, 3, 40}));
  EXPECT_EQ(Table->CompteurIdent(), 3u);
  ASSERT_EQ(Creer(Table.get(), "d"), nullptr);
  // "d" gets 4, the counter's next value, not 41. It is also last in the list, after 40: ranks
  // follow the order of creation and not that of identifiers.
  EXPECT_EQ(Identifiants(Table.get()).back(), 4u);
}

TEST_F(TTablesReseau, ATableTravelsByReferenceAsItsIdentifierAlone) {
  // Run for both table classes, since the class name is part of what is written and must bring
  // back the right kind of table.
  for (const TClass* Classe : {&TTableReseau::StaticClass(), &TTablePersistante::StaticClass()}) {
    SCOPED_TRACE(Classe->ClassName());
    TPtr<TTableReseau> Table(Classe == &TTableReseau::StaticClass()
                                 ? Create<TTableReseau>(&TArticleClient::StaticClass(), 1024, nullptr)
                                 : Create<TTablePersistante>(&TArticleClient::StaticClass(), 1024, nullptr));
    TGUID Identifiant;
    // Once it has given its identifier, the table can be found by it in the identification
    // manager. That lookup is what lets a reference be resolved when read.
    Table->GetIdentifiant(Identifiant);
    ASSERT_FALSE(EstIdentifiantNul(Identifiant));
    EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Identifiant), Table.get());

    TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
    F->EcrireObjet(Table.get(), &TFSObjetParReference::StaticClass());
    // EcrireObjet puts the class name and the format name before the identifier. Serialiser,
    // called directly below, writes the body alone, without either name.
    EXPECT_EQ(Hex(essai_objets::Contenu(*F)),
              TOctets().Chaine(Classe->ClassName()).Chaine("TFSObjetParReference").Identifiant(Identifiant).Hex());
    // Its own serialisation in that format: the identifier, no base, no record.
    TPtr<TBinaryFormatter> G(Create<TBinaryFormatter>());
    Table->Serialiser(G.get(), &TFSObjetParReference::StaticClass());
    EXPECT_EQ(Hex(essai_objets::Contenu(*G)), TOctets().Identifiant(Identifiant).Hex());
    // Without format, its base follows (none here).
    TPtr<TBinaryFormatter> H(Create<TBinaryFormatter>());
    Table->Serialiser(H.get(), nullptr);
    // With no format the table has no base to write, and an absent object is written as "NIL".
    EXPECT_EQ(Hex(essai_objets::Contenu(*H)), TOctets().Chaine("NIL").Hex());

    // Read back by its class name, the reference is the table itself.
    F->SetPosition(0);
    // The pointer returned is the table already owned by Table, so it is not wrapped in a second
    // TPtr, which would free it twice. The persistent table is also accepted where TTableReseau is
    // expected.
    EXPECT_EQ(F->LireObjet(nullptr, &TTableReseau::StaticClass()), Table.get());
  }
}

// The record's fields don't travel: the name "b" is nowhere in the expected bytes. The reader gets
// the identifier and finds the table through its reference.
TEST_F(TTablesReseau, ARecordIsWrittenAsItsIdentifierAndItsTablesReference) {
  TPtr<TTableReseau> Table(NouvelleTable());
  for (const char* Nom : {"a", "b"}) ASSERT_EQ(Creer(Table.get(), Nom), nullptr);
  TGUID Identifiant;
  Table->GetIdentifiant(Identifiant);
  // Rank 2 holds identifier 2 here because the table was filled from empty with its counter at
  // zero.
  auto* Article = static_cast<TArticleReseau*>(Table->GetArticle(2, false));
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  Article->Serialiser(F.get(), nullptr);
  const std::string Attendu =
      TOctets().Entier(2).Chaine("TTableReseau").Chaine("TFSObjetParReference").Identifiant(Identifiant).Texte();
  EXPECT_EQ(Hex(essai_objets::Contenu(*F)), Hex(Attendu));

  // Read back: known by its identifier only.
  F->SetPosition(0);
  TPtr<TArticleReseau> Lu(Create<TArticleReseau>());
  Lu->Deserialiser(F.get(), nullptr);
  // The record read back is a separate object that points to the same table and was not itself
  // entered in it.
  EXPECT_TRUE(Lu->EstParIdentifiant());
  EXPECT_EQ(Lu->Ident(), 2u);
  EXPECT_EQ(Lu->Table(), Table.get());

  // A transient record writes the table of the record it stands for.
  TArticle* Transitoire = Table->GetArticle(1, true);
  TPtr<TBinaryFormatter> T(Create<TBinaryFormatter>());
  static_cast<TArticleReseau*>(Transitoire)->Serialiser(T.get(), nullptr);
  EXPECT_EQ(
      Hex(essai_objets::Contenu(*T)),
      Hex(TOctets().Entier(1).Chaine("TTableReseau").Chaine("TFSObjetParReference").Identifiant(Identifiant).Texte()));
  // A transient obtained from GetArticle has to be handed back to the transient table of its
  // class.
  TArticle::TableDesTransitoires(TArticleClient::StaticClass())->LibererArticle(Transitoire);

  // A detached record: no identifier, no table.
  TPtr<TArticleReseau> Seul(Create<TArticleReseau>());
  TPtr<TBinaryFormatter> D(Create<TBinaryFormatter>());
  Seul->Serialiser(D.get(), nullptr);
  // Zero and "NIL" are the forms of a missing identifier and a missing table.
  EXPECT_EQ(Hex(essai_objets::Contenu(*D)), TOctets().Entier(0).Chaine("NIL").Hex());

  // A table written in its own form would be the reader's: refused.
  auto Faux = essai_objets::FormatterSur(TOctets().Entier(2).Chaine("TTableReseau").Chaine("NIL").Texte());
  // The refused bytes differ from the accepted ones only after the class name: "NIL" stands where
  // "TFSObjetParReference" is required. Reading them as an ordinary object would build a new table
  // that the record would have to own.
  TPtr<TArticleReseau> Refuse(Create<TArticleReseau>());
  EXPECT_THROW(Refuse->Deserialiser(Faux.get(), nullptr), EReadError);
}

TEST_F(TTablesReseau, DeclarationsCarryTheRecordClassAndApplyToTheTableOfThatClass) {
  TPtr<TTableReseau> Table(NouvelleTable());
  TPtr<TDeclarationObjetsReseau> Declarations(Create<TDeclarationObjetsReseau>());
  // Copied out of the tables because those are freed at the end of the block, while their
  // declarations live on.
  TGUID Premier, Second, Autre;
  {
    // The three tables are gone before a declaration is applied, which leaves the identifier
    // Premier free for Table to take over.
    TPtr<TTableReseau> Autres(NouvelleTable(&TArticleReseau::StaticClass()));
    TPtr<TTableReseau> T1(NouvelleTable());
    TPtr<TTableReseau> T2(NouvelleTable());
    Autres->GetIdentifiant(Autre);
    T1->GetIdentifiant(Premier);
    T2->GetIdentifiant(Second);
    // The order of these calls fixes the ranks: Autre at 0, Premier at 1, Second at 2.
    Autres->Declarer(Declarations.get());
    T1->Declarer(Declarations.get());
    T2->Declarer(Declarations.get());
  }
  ASSERT_EQ(Declarations->Nombre(), 3);
  // The declaration carries the class of the table and that of its records; the second is what a
  // receiving table is matched on.
  auto* Info = dynamic_cast<TInfoDeclarationTableReseau*>(Declarations->Element(1));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->NomClasse(), "TTableReseau");
  EXPECT_EQ(Info->NomClasseArticle(), "TArticleClient");
  EXPECT_TRUE(Info->Identifiant() == Premier);

  // The declarations travel and come back whole.
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Declarations.get(), nullptr);
  F->SetPosition(0);
  // The list read back is a new object, owned here and separate from Declarations, so taking an
  // element out of it leaves the original untouched.
  TPtr<TDeclarationObjetsReseau> Relues(
      static_cast<TDeclarationObjetsReseau*>(F->LireObjet(nullptr, &TDeclarationObjetsReseau::StaticClass())));
  ASSERT_EQ(Relues->Nombre(), 3);

  // Only the first declaration of the table's record class is applied, and taken out.
  Table->AppliquerDeclaration(Relues.get());
  TGUID Identifiant;
  Table->GetIdentifiant(Identifiant);
  EXPECT_TRUE(Identifiant == Premier);
  // The table is registered under its new identifier, so references written by the declared table
  // now resolve to this one.
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Premier), Table.get());
  ASSERT_EQ(Relues->Nombre(), 2);
  EXPECT_TRUE(static_cast<TInfoDeclarationTableReseau*>(Relues->Element(0))->Identifiant() == Autre);
  EXPECT_TRUE(static_cast<TInfoDeclarationTableReseau*>(Relues->Element(1))->Identifiant() == Second);
}

// In this format the body is the identifier followed by the name of the record class, and reading
// it builds a new table instead of looking for an existing one.
TEST_F(TTablesReseau, ATableReadAsADeclarationTakesTheRegisteredRecordClass) {
  const TGUID Identifiant = CreerIdentifiant();
  struct TCas {
    std::string NomClasse;
    const TClass* Classe;
  };
  // An unregistered name is not an error: the table is still made, with a null record class that
  // the user of the table has to check.
  for (const TCas& C : {TCas{"TArticleClient", &TArticleClient::StaticClass()}, TCas{"TClasseInconnue", nullptr}}) {
    SCOPED_TRACE(C.NomClasse);
    auto F = essai_objets::FormatterSur(TOctets()
                                            .Chaine("TTableReseau")
                                            .Chaine("TFSDeclarationObjet")
                                            .Identifiant(Identifiant)
                                            .Chaine(C.NomClasse)
                                            .Texte());
    // Owned here, unlike a table read by reference, because the reading has just created it.
    TPtr<TObject> Lu(F->LireObjet(nullptr, &TTableReseau::StaticClass()));
    auto* Table = dynamic_cast<TTableReseau*>(Lu.get());
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->ClasseArticle(), C.Classe);
    EXPECT_TRUE(Table->EstVierge());
    TGUID Lu16;
    Table->GetIdentifiant(Lu16);
    EXPECT_TRUE(Lu16 == Identifiant);
    // Only read: registered nowhere.
    EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Identifiant), nullptr);
  }
}

// Each kind of base decides which table class it creates; the caller passes only the record class.
TEST_F(TTablesReseau, TheNetworkBasesMakeTheirOwnTableClasses) {
  TPtr<TBaseReseau> Base(Create<TBaseReseau>("Base"));
  TPtr<TBasePersistante> Persistante(Create<TBasePersistante>("Persistante"));
  // Plain pointers, since the base owns the tables it makes and frees them with itself.
  TTable* T1 = Base->CreerTable(&TArticleClient::StaticClass());
  TTable* T2 = Persistante->CreerTable(&TArticleClient::StaticClass());
  // The exact class is compared, so a derived class would not pass for TTableReseau.
  EXPECT_EQ(&T1->ClassType(), &TTableReseau::StaticClass());
  EXPECT_EQ(&T2->ClassType(), &TTablePersistante::StaticClass());
  EXPECT_EQ(T1->Base(), Base.get());
  EXPECT_EQ(Base->NombreTables(), 1);
  // An empty list of connectors, freed with the table (by the base).
  ASSERT_NE(static_cast<TTableReseau*>(T1)->Connecteurs(), nullptr);
  EXPECT_EQ(static_cast<TTableReseau*>(T1)->Connecteurs()->GetNombreElements(), 0);
  // The table classes are known by name, the persistent one included, so that references read back.
  for (const char* Nom :
       {"TTableReseau", "TTablePersistante", "TTableRizude", "TArticleReseau", "TInfoDeclarationTableReseau"})
    EXPECT_NE(TGestionnaireNomsDeClasse::TrouverClasse(Nom), nullptr) << Nom;
}

}  // namespace
}  // namespace kz
