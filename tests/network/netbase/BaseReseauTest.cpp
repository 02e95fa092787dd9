// Network bases: identity, declarations, transactions over interlocutor types, the product's classes.
#include <gtest/gtest.h>

#include "EssaisNetBase.h"
#include "containers/ArrayOfString.h"
#include "framework/ArrayOfInterface.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/RamasseMiettes.h"
#include "network/netbase/ArticleReseau.h"
#include "network/netbase/BaseReseau.h"
#include "network/netbase/BaseRizude.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/netbase/TableReseau.h"

namespace kz {
namespace {

using namespace essai_netbase;

// Interlocutor types whose validation fails with their own text.
class TTypeEssaiA : public TTypeInterlocuteur {
  KZ_CLASSE(TTypeEssaiA, TTypeInterlocuteur)
 public:
  // Each fake returns a different text, so the chain compared in the tests shows which type failed
  // and in what order.
  TErreur* ValiderTransaction() override { return Create<TErreur>(std::string("e1")); }
};
KZ_IMPLEMENTER_CLASSE(TTypeEssaiA)

class TTypeEssaiB : public TTypeInterlocuteur {
  KZ_CLASSE(TTypeEssaiB, TTypeInterlocuteur)
 public:
  TErreur* ValiderTransaction() override { return Create<TErreur>(std::string("e2")); }
};
KZ_IMPLEMENTER_CLASSE(TTypeEssaiB)

// A connector whose validation fails.
class TConnecteurFautif : public TObjetInterfacable, public ITransactionnel {
  KZ_CLASSE(TConnecteurFautif, TObjetInterfacable)
  KZ_INTERFACES(ITransactionnel)
 public:
  // The other transaction methods are neutral, so a failure seen through this connector can only
  // come from ValiderTransaction.
  void DebuterTransaction() override {}
  void TerminerTransaction() override {}
  TErreur* SerialiserTransaction(IFormatter*) override { return nullptr; }
  bool EstEnTransaction() override { return false; }
  TErreur* ValiderTransaction() override { return Create<TErreur>(std::string("connecteur")); }
};
KZ_IMPLEMENTER_CLASSE(TConnecteurFautif)

class TBasesReseau : public ::testing::Test {
 protected:
  // The locals of the test body, its TPtr included, are already destroyed when this runs.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
};

TEST_F(TBasesReseau, ATransactionRunsOverTheListedInterlocutorTypes) {
  // A and B are the registry's own instances, held here as raw pointers. The base finds the same
  // objects by class name, which is why their flags can be watched from outside.
  TTypeInterlocuteur* A = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssaiA::StaticClass());
  TTypeInterlocuteur* B = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssaiB::StaticClass());
  TPtr<TBaseReseau> Base(Create<TBaseReseau>("Base"));
  auto* Transaction = Supports<ITransactionnel>(static_cast<TObject*>(Base.get()));
  ASSERT_NE(Transaction, nullptr);

  // An empty list: only the flag.
  Transaction->DebuterTransaction();
  EXPECT_TRUE(Transaction->EstEnTransaction());
  // A is registered but not yet listed by the base, so starting the transaction does not reach it.
  EXPECT_FALSE(A->EstEnTransaction());
  EXPECT_EQ(Transaction->ValiderTransaction(), nullptr);
  Transaction->TerminerTransaction();
  EXPECT_FALSE(Transaction->EstEnTransaction());

  // Two failing types (and a name no type is registered under): one head, two children.
  Base->TypesInterlocuteur()->Ajouter("TTypeEssaiA");
  // A listed name without a registered type is skipped without an error: the chain expected below
  // has no child for it.
  Base->TypesInterlocuteur()->Ajouter("TTypeInconnu");
  Base->TypesInterlocuteur()->Ajouter("TTypeEssaiB");
  // A duplicate name is refused with -1, so e1 appears once in the chain.
  EXPECT_EQ(Base->TypesInterlocuteur()->Ajouter("TTypeEssaiA"), -1);
  Transaction->DebuterTransaction();
  EXPECT_TRUE(A->EstEnTransaction());
  EXPECT_TRUE(B->EstEnTransaction());
  // The head is the base's class name and the method's, and its children follow the order of the
  // list: e1 from TTypeEssaiA, then e2 from TTypeEssaiB.
  EXPECT_EQ(TexteChaine(Transaction->ValiderTransaction()), "TBaseReseau : ValiderTransaction {e1 | e2}");
  // A null formatter will do here, since neither listed type overrides SerialiserTransaction.
  EXPECT_EQ(Transaction->SerialiserTransaction(nullptr), nullptr);
  Transaction->TerminerTransaction();
  EXPECT_FALSE(A->EstEnTransaction());
  EXPECT_FALSE(B->EstEnTransaction());
}

TEST_F(TBasesReseau, AnInterlocutorTypeValidatesThroughItsConnectors) {
  TPtr<TTypeInterlocuteurBase> Type(Create<TTypeInterlocuteurBase>(7));
  EXPECT_EQ(Type->Valeur(), 7);
  // With no connector in the list there is nothing to fail, so no head is made either.
  EXPECT_EQ(Type->ValiderTransaction(), nullptr);
  TConnecteurFautif Connecteur;
  Type->Connecteurs()->Ajouter(TInterfaceCompte(static_cast<ITransactionnel*>(&Connecteur)));
  // One failing connector is still wrapped: the type adds its own head and the connector's error
  // becomes the single child.
  EXPECT_EQ(TexteChaine(Type->ValiderTransaction()), "TTypeInterlocuteurBase : ValiderTransaction {connecteur}");
  // Connecteur lives on the stack and was declared after Type, so it is destroyed first. Emptying
  // the list here drops the counted reference while the connector still exists.
  Type->Connecteurs()->Vider();
  // The registry makes the product's types without value.
  auto* Persistance = static_cast<TTypeInterlocuteurBase*>(
      TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeInterlocuteurPersistanceKZ::StaticClass()));
  EXPECT_EQ(Persistance->Valeur(), 0);
  // Comparing addresses checks the exact class, so an instance of the parent class would not pass.
  EXPECT_EQ(&Persistance->ClassType(), &TTypeInterlocuteurPersistanceKZ::StaticClass());
}

TEST_F(TBasesReseau, ABaseDeclaresItselfThenItsTablesAndAppliesTheDeclarations) {
  TPtr<TBaseReseau> Base(Create<TBaseReseau>("Clients"));
  // The table has to exist before Declarer is called, as it supplies the second of the two
  // declarations counted below.
  Base->CreerTable(&TArticleReseau::StaticClass());
  TGUID Identifiant;
  Base->GetIdentifiant(Identifiant);
  ASSERT_FALSE(EstIdentifiantNul(Identifiant));
  // The identifier leads back to the live base through the registry, which the later steps rely
  // on.
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Identifiant), Base.get());

  TPtr<TDeclarationObjetsReseau> Declarations(Create<TDeclarationObjetsReseau>());
  Base->Declarer(Declarations.get());
  ASSERT_EQ(Declarations->Nombre(), 2);
  auto* Info = dynamic_cast<TInfoDeclarationBaseReseau*>(Declarations->Element(0));
  ASSERT_NE(Info, nullptr);
  EXPECT_NE(dynamic_cast<TInfoDeclarationTableReseau*>(Declarations->Element(1)), nullptr);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Info, nullptr);
  // The second string names the class passed as second argument to EcrireObjet, or is NIL when
  // that argument is null. Where a serialisation class is passed, as in the by-reference test, its
  // name stands there instead.
  EXPECT_EQ(Hex(essai_objets::Contenu(*F)), TOctets()
                                                .Chaine("TInfoDeclarationBaseReseau")
                                                .Chaine("NIL")
                                                .Chaine("TBaseReseau")
                                                .Identifiant(Identifiant)
                                                .Chaine("Clients")
                                                .Chaine("Clients")
                                                .Entier(1)
                                                .Hex());

  // The other side: a base and a table of the same classes take the declared identifiers.
  TPtr<TBaseReseau> Autre(Create<TBaseReseau>("Autre"));
  // Autre needs a table of its own before the declarations are applied, so that the table's
  // declaration has something to land on.
  TTable* TableAutre = Autre->CreerTable(&TArticleReseau::StaticClass());
  F->SetPosition(0);
  // A second list is filled because AppliquerDeclaration empties the one it receives; Declarations
  // stays whole for the comparison of the table's identifier.
  TPtr<TDeclarationObjetsReseau> Recues(Create<TDeclarationObjetsReseau>());
  Base->Declarer(Recues.get());
  Autre->AppliquerDeclaration(Recues.get());
  TGUID Applique;
  Autre->GetIdentifiant(Applique);
  EXPECT_TRUE(Applique == Identifiant);
  EXPECT_EQ(Recues->Nombre(), 0);
  // Base still exists with the same identifier, but the registry now answers with Autre, the last
  // base to take it.
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Identifiant), Autre.get());
  TGUID IdentifiantTable;
  static_cast<TTableReseau*>(TableAutre)->GetIdentifiant(IdentifiantTable);
  EXPECT_TRUE(IdentifiantTable == static_cast<TInfoDeclarationTableReseau*>(Declarations->Element(1))->Identifiant());

  // An empty list or one without the base's declaration first changes nothing of the base.
  TPtr<TDeclarationObjetsReseau> Vide(Create<TDeclarationObjetsReseau>());
  Autre->AppliquerDeclaration(Vide.get());
  Autre->GetIdentifiant(Applique);
  EXPECT_TRUE(Applique == Identifiant);
}

TEST_F(TBasesReseau, ABaseTravelsByReferenceOrWithItsNameAndKind) {
  TPtr<TBaseReseau> Base(Create<TBaseReseau>("Clients"));
  TGUID Identifiant;
  Base->GetIdentifiant(Identifiant);
  // This kind comes back as the closing Octet(1) of the declaration bytes checked below.
  EXPECT_EQ(Base->Genre(), 1);
  TPtr<TBinaryFormatter> F(Create<TBinaryFormatter>());
  F->EcrireObjet(Base.get(), &TFSObjetParReference::StaticClass());
  EXPECT_EQ(Hex(essai_objets::Contenu(*F)),
            TOctets().Chaine("TBaseReseau").Chaine("TFSObjetParReference").Identifiant(Identifiant).Hex());
  F->SetPosition(0);
  // Reading by reference gives back the registered instance itself and no new object, so the
  // result must not be put in a second TPtr.
  EXPECT_EQ(F->LireObjet(nullptr, &TBase::StaticClass()), Base.get());

  TPtr<TBinaryFormatter> G(Create<TBinaryFormatter>());
  // Serialiser is called directly, without EcrireObjet, so no class names precede the identifier,
  // the name and the kind.
  Base->Serialiser(G.get(), &TFSDeclarationObjet::StaticClass());
  EXPECT_EQ(Hex(essai_objets::Contenu(*G)), TOctets().Identifiant(Identifiant).Chaine("Clients").Octet(1).Hex());

  // A copy takes the name, the kind and the identifier, and leaves the registry to the original.
  TPtr<TBaseReseau> Copie(Create<TBaseReseau>("Copie"));
  Copie->Assigner(Base.get(), true);
  TGUID Copie16;
  Copie->GetIdentifiant(Copie16);
  EXPECT_TRUE(Copie16 == Identifiant);
  EXPECT_EQ(Copie->Nom(), "Clients");
  // Copie carries the same identifier as Base, so its destruction could take the registry entry
  // away; the lookup that follows must still give Base.
  Copie.reset();
  EXPECT_EQ(TGestionnaireIdentificationReseau::Trouver(Identifiant), Base.get());
}

TEST_F(TBasesReseau, TheProductsBaseIsNamedAfterTheApplicationsFirstBase) {
  {
    // No application hook is installed by this test yet, so the name given is kept. The inner
    // scope ends this base before the hook appears.
    TPtr<TBaseRizude> SansApplication(Create<TBaseRizude>("Nom donné"));
    EXPECT_EQ(SansApplication->Nom(), "Nom donné");
  }
  // With false no control file is requested, and only the path matters, as the source of the name.
  TBaseEssai Premiere("/donnees/Produit.ZEL", false);
  // Declared after Premiere, so the hook is removed before the base that its list points to is
  // destroyed.
  TApplicationEssai Application;
  Application.Bases = {&Premiere};
  TPtr<TBaseKZ> Base(Create<TBaseKZ>("ignoré"));
  EXPECT_EQ(Base->Nom(), "/donnees/Produit.ZEL");
  EXPECT_EQ(&TBaseKZ::ClasseTable(), &TTablePersistante::StaticClass());
  // The caller names only the article class; the table's class comes from the base, here
  // TTablePersistante.
  TTable* Table = Base->CreerTable(&TArticleReseau::StaticClass());
  EXPECT_EQ(&Table->ClassType(), &TTablePersistante::StaticClass());
  // Streamed records carry classes by name, as the bytes checked above show, so these names must
  // be known to the registry.
  for (const char* Nom : {"TBaseReseau", "TInfoDeclarationBaseReseau", "TBaseRizude", "TBaseKZ"})
    EXPECT_NE(TGestionnaireNomsDeClasse::TrouverClasse(Nom), nullptr) << Nom;
  // Made through the class reference, as the application's factory would.
  TPtr<TBaseReseau> ParClasse(Metaclasse<TBaseReseau::TMetaclasse>(TBaseKZ::StaticClass()).Creer("x"));
  // Creer is called through the parent's metaclass type, yet it makes a TBaseKZ, and the naming
  // rule applies there too: "x" gives way to the path.
  EXPECT_EQ(&ParClasse->ClassType(), &TBaseKZ::StaticClass());
  EXPECT_EQ(ParClasse->Nom(), "/donnees/Produit.ZEL");
}

}  // namespace
}  // namespace kz
