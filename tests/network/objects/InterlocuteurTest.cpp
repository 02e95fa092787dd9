/*
 * Checks how an order finds the interlocutor and the behaviour that will execute it. Interlocutor
 * types are registered with TGestionnaireTypesInterlocuteur, interlocutors join their type on
 * construction, and an order without one of its own falls back on the manager's default. The test
 * classes record the calls they receive, so a test can tell whether an order was sent through the
 * connection or run in place. Failures are returned as TErreur objects, and the tests compare
 * their messages. The manager is shared by the tests, so the fixture finalises it after each of
 * them.
 */
#include <gtest/gtest.h>

#include "framework/Comparable.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "network/objects/Interlocuteur.h"
#include "network/objects/OrdreReseau.h"

namespace kz {
namespace essai_interlocuteurs {

// Adds nothing to its base: it exists, like TAutreTypeEssai, to give the manager two distinct
// classes to tell apart.
class TTypeEssai : public TTypeInterlocuteur {
  KZ_CLASSE(TTypeEssai, TTypeInterlocuteur)
};
KZ_IMPLEMENTER_CLASSE(TTypeEssai)

class TAutreTypeEssai : public TTypeInterlocuteur {
  KZ_CLASSE(TAutreTypeEssai, TTypeInterlocuteur)
};
KZ_IMPLEMENTER_CLASSE(TAutreTypeEssai)

// Interlocutors equal when their keys are.
class TInterlocuteurCle : public TInterlocuteurReseau, public IComparable {
  KZ_CLASSE(TInterlocuteurCle, TInterlocuteurReseau)
  KZ_INTERFACES(IComparable)
 public:
  TInterlocuteurCle(TTypeInterlocuteur* Type, int Cle) : TInterlocuteurReseau(Type, nullptr), FCle(Cle) {}
  // The count is static and is not reset, so a test compares it with a value taken earlier.
  ~TInterlocuteurCle() override { ++Liberations; }
  int8_t Comparer(TObject* Autre, uintptr_t) override {
    auto* A = dynamic_cast<TInterlocuteurCle*>(Autre);
    // Null or an object of another class counts as key -1, which places it before the keys 1 and 2
    // used in these tests.
    const int C = A ? A->FCle : -1;
    return FCle < C ? -1 : FCle > C ? 1 : 0;
  }
  int FCle;
  static inline int Liberations = 0;
};
KZ_IMPLEMENTER_CLASSE(TInterlocuteurCle)

// The connection component: records what it is asked.
class TConnexionEssai : public TObjetInterfacable, public IInterlocuteurReseau {
  KZ_CLASSE(TConnexionEssai, TObjetInterfacable)
  KZ_INTERFACES(IInterlocuteurReseau)
 public:
  TErreur* EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t) override {
    Synchrone = Ordre;
    // Returning a recognisable error lets a test see from the message alone that the synchronous
    // path was taken and its answer handed back.
    return Create<TErreur>("réponse synchrone");
  }
  void EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) override {
    Asynchrone = Ordre;
    DestinataireRecu = Destinataire;
  }
  bool EstActif() override { return Actif; }
  bool Actif = true;
  TOrdreReseau* Synchrone = nullptr;
  TOrdreReseau* Asynchrone = nullptr;
  // Starts at -1 so that the identifier 7 set by a test cannot be there by accident.
  int32_t DestinataireRecu = -1;
};
KZ_IMPLEMENTER_CLASSE(TConnexionEssai)

class TSansInterfaceEssai : public TObjetInterfacable {
  KZ_CLASSE(TSansInterfaceEssai, TObjetInterfacable)
};
KZ_IMPLEMENTER_CLASSE(TSansInterfaceEssai)

class TOrdreSimpleEssai : public TOrdreReseau {
  KZ_CLASSE(TOrdreSimpleEssai, TOrdreReseau)
 public:
  TOrdreSimpleEssai() = default;
  explicit TOrdreSimpleEssai(TInterlocuteurReseau* I) : TOrdreReseau(StaticClass(), I) {}
  TResultat* Traiter() override {
    ++Traitements;
    // A null return means that Traiter has no result of its own. Local execution then stores a "no
    // error" result in the order, as TheDefaultInterlocutorRunsOrdersHere checks.
    return nullptr;
  }
  int Traitements = 0;
};
KZ_IMPLEMENTER_CLASSE(TOrdreSimpleEssai)

// A data connector taking part in transactions.
class TConnecteurEssai : public TObjetInterfacable, public ITransactionnel {
  KZ_CLASSE(TConnecteurEssai, TObjetInterfacable)
  KZ_INTERFACES(ITransactionnel)
 public:
  explicit TConnecteurEssai(const char* Erreur = nullptr) : FErreur(Erreur) {}
  void DebuterTransaction() override { ++Debuts; }
  void TerminerTransaction() override { ++Fins; }
  TErreur* SerialiserTransaction(IFormatter* Formatter) override {
    // The byte is written even when an error is returned next, so the size of the formatter tells
    // how many connectors were visited.
    Formatter->EcrireByte(0xC0);
    return FErreur ? Create<TErreur>(FErreur) : nullptr;
  }
  // True while more transactions have been started than ended.
  bool EstEnTransaction() override { return Debuts > Fins; }
  const char* FErreur;
  int Debuts = 0, Fins = 0;
};
KZ_IMPLEMENTER_CLASSE(TConnecteurEssai)

}  // namespace essai_interlocuteurs

namespace {

using namespace essai_interlocuteurs;

class TInterlocuteurs : public ::testing::Test {
 protected:
  void TearDown() override {
    // Without this, a type registered by one test would still be found by the next. The collector
    // runs last and releases what the tests obtained without freeing it, such as returned errors.
    TGestionnaireTypesInterlocuteur::Finaliser();
    TSingletonRamasseMiettes::Executer();
  }
  // A null error becomes a text, so an unexpected success shows up as a failed comparison instead
  // of a crash.
  static std::string Message(TErreur* E) { return E ? E->GetMessage() : "(aucune erreur)"; }
};

TEST_F(TInterlocuteurs, TypesAreRegisteredOncePerClass) {
  TTypeInterlocuteur* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  ASSERT_NE(Type, nullptr);
  EXPECT_EQ(Type->ClassName(), "TTypeEssai");
  // A second registration returns the existing instance. This keeps the interlocutors already
  // attached to it.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass()), Type);
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::TypeInterlocuteur(&TTypeEssai::StaticClass()), Type);
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::TypeInterlocuteurParNom("TTypeEssai"), Type);
  // A lookup must not register as a side effect: this class was not registered, so the answer is
  // null.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::TypeInterlocuteur(&TAutreTypeEssai::StaticClass()), nullptr);
  // Not an interlocutor type class.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TErreur::StaticClass()), nullptr);
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TGestionnaireTypesInterlocuteur::StaticClass()));
}

TEST_F(TInterlocuteurs, AnEqualInterlocutorReplacesAndFreesTheOldOneButTheSameOneStays) {
  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  // The constructor adds the interlocutor to its type, which is why the count below is 2 without
  // an explicit call. The type then owns it, so the test holds a plain pointer.
  auto* A = Create<TInterlocuteurCle>(Type, 1);
  auto* B = Create<TInterlocuteurCle>(Type, 2);
  ASSERT_EQ(Type->Interlocuteurs()->GetNombreElements(), 2);
  EXPECT_EQ(Type->Interlocuteurs()->GetElement(0), A);
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(A);
  ASSERT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurParDefaut(), A);

  const int Avant = TInterlocuteurCle::Liberations;
  auto* C = Create<TInterlocuteurCle>(Type, 1);  // equal to A: A is freed, C takes index 0
  // The replacement frees one object and keeps the list the same length: C takes the place of A at
  // index 0 and B stays at index 1. The default interlocutor was A, so it must be cleared along
  // with it.
  EXPECT_EQ(TInterlocuteurCle::Liberations, Avant + 1);
  EXPECT_EQ(Type->Interlocuteurs()->GetNombreElements(), 2);
  EXPECT_EQ(Type->Interlocuteurs()->GetElement(0), C);
  EXPECT_EQ(Type->Interlocuteurs()->GetElement(1), B);
  // The manager no longer points at the freed one.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurParDefaut(), nullptr);

  // Adding the very same interlocutor again frees nothing.
  EXPECT_EQ(Type->AjouterInterlocuteur(C), 0);
  // The return value is the index in the type's list, 0 for C above and 1 for B. Going through the
  // manager gives the same result as asking the type.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::AjouterInterlocuteurASonType(B), 1);
  EXPECT_EQ(TInterlocuteurCle::Liberations, Avant + 1);
  EXPECT_EQ(Type->Interlocuteurs()->GetNombreElements(), 2);

  // Freed by hand, an interlocutor leaves its type (the type must not free it a second time).
  B->Free();
  EXPECT_EQ(Type->Interlocuteurs()->GetNombreElements(), 1);
}

TEST_F(TInterlocuteurs, WellKnownInterlocutorsNeedARegisteredType) {
  // Declared before the interlocutor that points to it, so it is destroyed after it.
  TTypeEssai Orphelin;  // never registered
  TPtr<TInterlocuteurReseau> SansType(Create<TInterlocuteurReseau>(&Orphelin, nullptr));
  // There is no registered type to join, hence -1. The two calls that follow ignore the
  // interlocutor for the same reason, and both roles stay empty.
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::AjouterInterlocuteurASonType(SansType.get()), -1);
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(SansType.get());
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurDistant(SansType.get());
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurParDefaut(), nullptr);
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurDistant(), nullptr);

  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  // Not wrapped in a TPtr, unlike SansType: its registered type owns it, and a second owner would
  // free it twice.
  auto* Local = Create<TInterlocuteurReseau>(Type, nullptr);
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurDistant(Local);
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurDistant(), Local);
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurDistant(nullptr);  // ignored
  EXPECT_EQ(TGestionnaireTypesInterlocuteur::InterlocuteurDistant(), Local);
}

TEST_F(TInterlocuteurs, AnOrderWithoutInterlocutorReportsTheUnimplementedBehaviour) {
  TPtr<TOrdreSimpleEssai> Ordre(Create<TOrdreSimpleEssai>(nullptr));
  EXPECT_EQ(Ordre->Interlocuteur(), nullptr);
  // With neither an interlocutor nor a default, the order itself is asked for the default
  // behaviour, so the message names the order's class. Traiter must not have run.
  EXPECT_EQ(Message(Ordre->Executer(nullptr)),
            "Le comportement client serveur TComportementOrdreParDefaut n'est pas impl\xE9ment\xE9 par la classe "
            "TOrdreSimpleEssai");
  EXPECT_EQ(Ordre->Traitements, 0);
}

TEST_F(TInterlocuteurs, TheDefaultInterlocutorRunsOrdersHere) {
  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  auto* Local = Create<TInterlocuteurReseau>(Type, nullptr);
  Local->SetComportement(&TComportementLocal::StaticClass());
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(Local);

  TPtr<TOrdreSimpleEssai> Ordre(Create<TOrdreSimpleEssai>(nullptr));
  // The order was created with a null interlocutor, so the one it reports is the manager's
  // default.
  EXPECT_EQ(Ordre->Interlocuteur(), Local);
  // Null means that no error occurred. The outcome is kept in the order, where Resultat finds it.
  EXPECT_EQ(Ordre->Executer(nullptr), nullptr);
  EXPECT_EQ(Ordre->Traitements, 1);
  ASSERT_NE(Ordre->Resultat(), nullptr);
  EXPECT_EQ(Ordre->Resultat()->GetMessage(), "Traitement de l'ordre r\xE9seau : pas d'erreur");
}

TEST_F(TInterlocuteurs, BehavioursAskTheInterlocutorThenTheOrder) {
  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  TPtr<TConnexionEssai> Connexion(Create<TConnexionEssai>());
  auto* Distant = Create<TInterlocuteurReseau>(Type, Connexion.get());
  // This identifier is what the asynchronous send passes to the component as its destination.
  Distant->SetIdentifiantConnexion(7);
  TPtr<TOrdreSimpleEssai> Ordre(Create<TOrdreSimpleEssai>(Distant));

  // The interlocutor answers all three interfaces.
  EXPECT_EQ(Message(TComportementEnvoiRequete::Executer(Ordre.get(), Distant)), "r\xE9ponse synchrone");
  EXPECT_EQ(Connexion->Synchrone, Ordre.get());
  EXPECT_EQ(TComportementAsynchrone::Executer(Ordre.get(), Distant), nullptr);
  EXPECT_EQ(Connexion->Asynchrone, Ordre.get());
  EXPECT_EQ(Connexion->DestinataireRecu, 7);
  // The local behaviour calls Traiter in this process, which takes the count from 0 to 1.
  EXPECT_EQ(TComportementLocal::Executer(Ordre.get(), Distant), nullptr);
  EXPECT_EQ(Ordre->Traitements, 1);

  // Without interlocutor the order answers the local behaviour only.
  EXPECT_EQ(TComportementLocal::Executer(Ordre.get(), nullptr), nullptr);
  EXPECT_EQ(Ordre->Traitements, 2);
  EXPECT_EQ(Message(TComportementAsynchrone::Executer(Ordre.get(), nullptr)),
            "Le comportement client serveur TComportementAsynchrone n'est pas impl\xE9ment\xE9 par la classe "
            "TOrdreSimpleEssai");
  EXPECT_EQ(Message(TComportementEnvoiRequete::Executer(Ordre.get(), nullptr)),
            "Le comportement client serveur TComportementEnvoiRequete n'est pas impl\xE9ment\xE9 par la classe "
            "TOrdreSimpleEssai");

  // An inactive component sends nothing and reports nothing.
  Connexion->Actif = false;
  // The earlier sends left both pointers set, so they are cleared first; otherwise the checks
  // below would see the old orders.
  Connexion->Synchrone = Connexion->Asynchrone = nullptr;
  EXPECT_EQ(Distant->EnvoyerRequete(Ordre.get()), nullptr);
  EXPECT_EQ(Distant->ExecuterAsynchrone(Ordre.get()), nullptr);
  EXPECT_EQ(Connexion->Synchrone, nullptr);
  EXPECT_EQ(Connexion->Asynchrone, nullptr);

  // Sent through the interlocutor: its behaviour decides.
  Connexion->Actif = true;
  Distant->SetComportement(&TComportementAsynchrone::StaticClass());
  EXPECT_EQ(Ordre->Executer(nullptr), nullptr);
  EXPECT_EQ(Connexion->Asynchrone, Ordre.get());
  // Still 2: an asynchronous send hands the order to the component and does not run it here.
  EXPECT_EQ(Ordre->Traitements, 2);
}

TEST_F(TInterlocuteurs, AComponentWithoutTheInterfaceIsReported) {
  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  TPtr<TSansInterfaceEssai> Composant(Create<TSansInterfaceEssai>());
  auto* Distant = Create<TInterlocuteurReseau>(Type, Composant.get());
  TPtr<TOrdreSimpleEssai> Ordre(Create<TOrdreSimpleEssai>(Distant));
  // The literal is cut after the second E9 because a hex escape takes in the hex digits that
  // follow it, and the next letter, e, is one.
  EXPECT_EQ(Message(Distant->EnvoyerRequete(Ordre.get())),
            "L'interface IInterlocuteurReseau n'est pas impl\xE9ment\xE9"
            "e par la classe TSansInterfaceEssai");
  // A component that lacks the interface makes the interlocutor inactive instead of raising an
  // error.
  EXPECT_FALSE(Distant->EstActif());
  // No behaviour set yet: sending reports it; the default behaviour as its own would loop.
  EXPECT_EQ(Message(Distant->EnvoyerOrdre(Ordre.get())),
            "Le comportement client serveur TComportementCS n'est pas impl\xE9ment\xE9 par la classe "
            "TInterlocuteurReseau");
  Distant->SetComportement(&TComportementOrdreParDefaut::StaticClass());
  // The interlocutor is the one asked this time, so the message names its class and not the
  // order's.
  EXPECT_EQ(Message(Ordre->Executer(nullptr)),
            "Le comportement client serveur TComportementOrdreParDefaut n'est pas impl\xE9ment\xE9 par la classe "
            "TInterlocuteurReseau");
}

TEST_F(TInterlocuteurs, TransactionsWalkTheConnectorsAndChainTheirErrors) {
  auto* Type = TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeEssai::StaticClass());
  // Two connectors, one of which fails to serialise. The TPtrs own them, and the type's list
  // merely refers to them.
  TPtr<TConnecteurEssai> Bon(Create<TConnecteurEssai>()), Mauvais(Create<TConnecteurEssai>("connecteur en panne"));
  Type->Connecteurs()->Ajouter(TInterfaceCompte(static_cast<ITransactionnel*>(Bon.get())));
  Type->Connecteurs()->Ajouter(TInterfaceCompte(static_cast<ITransactionnel*>(Mauvais.get())));

  EXPECT_FALSE(Type->EstEnTransaction());
  Type->DebuterTransaction();
  EXPECT_TRUE(Type->EstEnTransaction());
  EXPECT_EQ(Bon->Debuts + Mauvais->Debuts, 2);

  TBinaryFormatter* F = nullptr;
  TErreur* Erreur = Type->SerialiserTransaction(F);
  // SerialiserTransaction has set F to a formatter that the caller must free. The TPtr takes it
  // before the first assertion, which could leave the test early.
  TPtr<TBinaryFormatter> Garde(F);
  ASSERT_NE(F, nullptr);
  // Both connectors wrote their single byte into the same formatter.
  EXPECT_EQ(F->GetTaille(), 2);
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(), "TTypeEssai : SerialiserTransaction");
  // The type wraps what its connectors report: its own error names the class and the method, and
  // the failing connector's error is the one child. The other connector returned null and adds
  // nothing.
  ASSERT_EQ(Erreur->NombreFils(), 1);
  EXPECT_EQ(Erreur->Resultat(0)->GetMessage(), "connecteur en panne");

  Type->TerminerTransaction();
  EXPECT_FALSE(Type->EstEnTransaction());
  EXPECT_EQ(Bon->Fins + Mauvais->Fins, 2);
  // The type lives until TearDown while the TPtrs free the connectors when this test returns, so
  // the list has to be emptied first.
  Type->Connecteurs()->Vider();
}

}  // namespace
}  // namespace kz
