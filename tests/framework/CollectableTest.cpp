/*
 * Exercises collection through trees of collectables and through the service that runs registered
 * ones. A test double logs the option mask it receives into a journal string shared within a test,
 * so visiting order and masks are compared as text such as "R(7);A(5);". Masks hold one bit per
 * option value: 13 is 1 + 4 + 8, the bits 0, 2 and 3. Errors are passed up through the Chaine
 * reference, and the caller starts it at null. Children are handed over with Add and then used
 * through raw pointers, so the root must outlive those uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Collectable.h"
#include "framework/RamasseMiettes.h"
#include "framework/Resultat.h"
#include "framework/ServiceCollectables.h"
#include "platform/rtl/Streams.h"

namespace kz {
namespace {

// Errors made by the tests and by the chaining go to the collector; each test ends with a collection.
class CollectableTest : public ::testing::Test {
 protected:
  // Runs after the test body has returned, when its local TPtr objects and journal are already
  // destroyed. Errors can therefore be compared up to the last line of a test.
  void TearDown() override { TSingletonRamasseMiettes::Executer(); }
  TErreur* Nouvelle(const std::string& Message) { return Create<TErreur>(Message); }
};

// A collectable that logs the options it is asked to collect with, and may fail.
class TCollectableEssai : public TCustomCollectable {
 public:
  TCollectableEssai(std::string ANom, std::string* AJournal)
      : TCustomCollectable(true), Nom(std::move(ANom)), Journal(AJournal) {}
  // The mask is logged as received, before the base class filters it, so an object that then
  // collects nothing still appears in the journal.
  void Collecter(TypeOptionsCollecte Options, TErreur*& Chaine) override {
    *Journal += Nom + "(" + std::to_string(Options) + ");";
    // An error already in the chain is kept; this object's own is placed only in an empty one,
    // before the base class goes on to the children.
    if (Echec && !Chaine) Chaine = Echec;
    TCustomCollectable::Collecter(Options, Chaine);
  }
  std::string Nom;
  std::string* Journal;
  // Null means that this object does not fail. Once set, the same error object is offered again at
  // each collection.
  TErreur* Echec = nullptr;
};

TEST(ChaineCollectable, OptionTexts) {
  const struct {
    int32_t Option;
    const char* Texte;
  } Valeurs[] = {{0, "OC_Globale"},   {1, "OC_AvecDestruction"},
                 {2, "OC_AvecTrace"}, {3, "OC_AvecMessage"},
                 {4, "Inconnu"},      {-1, "Inconnu"}};
  for (auto& V : Valeurs) EXPECT_EQ(TChaineCollectable::OptionCollecteEnTexte(V.Option), V.Texte) << V.Option;

  // Neighbouring options are joined as first..last, even when there are just two. 13 has the bits
  // 0, 2 and 3, hence one single option and then a range; 10 has the bits 1 and 3, hence two
  // single ones.
  const struct {
    TypeOptionsCollecte Options;
    const char* Texte;
  } Ensembles[] = {
      {13, "[OC_Globale,OC_AvecTrace..OC_AvecMessage]"},
      {0, "[]"},
      {15, "[OC_Globale..OC_AvecMessage]"},
      {5, "[OC_Globale,OC_AvecTrace]"},
      {3, "[OC_Globale..OC_AvecDestruction]"},
      {10, "[OC_AvecDestruction,OC_AvecMessage]"},
      {0xF4, "[OC_AvecTrace]"},  // bits beyond the last value are not options
  };
  for (auto& E : Ensembles) EXPECT_EQ(TChaineCollectable::OptionsCollecteEnTexte(E.Options), E.Texte) << int(E.Options);
  EXPECT_EQ(OptionsCollecteParDefaut, 13);
}

TEST_F(CollectableTest, CollectsChildrenWithTheSharedOptionsOnly) {
  std::string Journal;
  TPtr<TCollectableEssai> Racine(Create<TCollectableEssai>("R", &Journal));
  auto* A = Create<TCollectableEssai>("A", &Journal);
  auto* B = Create<TCollectableEssai>("B", &Journal);
  Racine->Add(A);
  Racine->Add(new TObject);  // not a collectable: passed over
  Racine->Add(B);
  // B keeps only the mask 2, so that it has nothing in common with what R will pass on.
  B->SetOptions(OptionsCollecte({OC_AvecDestruction}));

  TErreur* Chaine = nullptr;
  // The request is 1 + 2 + 4 = 7 and R holds the default 13, so both children receive 7 & 13 = 5.
  // For B, 5 & 2 leaves 0.
  Racine->Collecter(OptionsCollecte({OC_Globale, OC_AvecDestruction, OC_AvecTrace}), Chaine);
  // R keeps {Globale, Trace} of what was asked; B shares nothing with that and goes no further.
  EXPECT_EQ(Journal, "R(7);A(5);B(5);");
  EXPECT_EQ(Chaine, nullptr);

  // Nothing in common: nothing collected, no error.
  Journal.clear();
  // 2 & 13 is 0, so R stops there; its own entry is in the journal because logging comes first.
  Racine->Collecter(OptionsCollecte({OC_AvecDestruction}), Chaine);
  EXPECT_EQ(Journal, "R(2);");

  // Collect switched off: the children are not visited.
  Journal.clear();
  Racine->SetCollecteActive(false);
  Racine->Collecter(OptionsCollecteParDefaut, Chaine);
  EXPECT_EQ(Journal, "R(13);");
  EXPECT_EQ(Chaine, nullptr);
}

TEST_F(CollectableTest, FailingChildrenMakeOneChainInChildOrder) {
  std::string Journal;
  TPtr<TCollectableEssai> Racine(Create<TCollectableEssai>("R", &Journal));
  auto* A = Create<TCollectableEssai>("A", &Journal);
  auto* B = Create<TCollectableEssai>("B", &Journal);
  auto* C = Create<TCollectableEssai>("C", &Journal);
  Racine->Add(A);
  // B succeeds between two failing children, which shows that a failure does not stop the pass and
  // that a success leaves no gap in the chain.
  Racine->Add(B);
  Racine->Add(C);
  A->Echec = Nouvelle("A : echec");
  C->Echec = Nouvelle("C : echec");
  std::vector<TErreur*> Signalees;
  Racine->SurErreurCollecte = [&](ICollectable* Sender, TErreur* Chaine) {
    // Both sides are compared as ICollectable pointers, since the interface part of an object may
    // lie at another address than the object itself.
    EXPECT_EQ(Sender, static_cast<ICollectable*>(Racine.get()));
    Signalees.push_back(Chaine);
  };

  TErreur* Chaine = nullptr;
  Racine->Collecter(OptionsCollecteParDefaut, Chaine);
  ASSERT_NE(Chaine, nullptr);
  // The head is a new error naming the collecting method; the children's own errors hang below it
  // with their messages unchanged.
  EXPECT_EQ(Chaine->LeMessage(), "TCustomCollectable.Collecter");
  ASSERT_EQ(Chaine->NombreFils(), 2);
  EXPECT_EQ(Chaine->Resultat(0), A->Echec);
  EXPECT_EQ(Chaine->Resultat(1), C->Echec);
  EXPECT_EQ(A->Echec->LeMessage(), "A : echec");
  // The handler on the root fires once, with the head of the finished chain, and not once for each
  // failing child.
  EXPECT_EQ(Signalees, std::vector<TErreur*>{Chaine});
}

TEST_F(CollectableTest, OptionsAndActivation) {
  std::string Journal;
  TPtr<TCollectableEssai> Racine(Create<TCollectableEssai>("R", &Journal));
  auto* A = Create<TCollectableEssai>("A", &Journal);
  Racine->Add(A);
  EXPECT_EQ(Racine->GetOptions(), 13);
  EXPECT_TRUE(Racine->GetCollecteActive());

  Racine->SetOptions(1);  // this object only
  EXPECT_EQ(A->GetOptions(), 13);
  // Unlike SetOptions, adding and removing also reach the children: R goes from 1 to 1 | 2 = 3,
  // and A from 13 to 13 | 2 = 15.
  Racine->AjouterOptions(OptionsCollecte({OC_AvecDestruction}));
  EXPECT_EQ(Racine->GetOptions(), 3);
  EXPECT_EQ(A->GetOptions(), 15);
  // The mask removed is 1 + 8 = 9, so R goes from 3 to 2 and A from 15 to 6.
  Racine->RetirerOptions(OptionsCollecte({OC_Globale, OC_AvecMessage}));
  EXPECT_EQ(Racine->GetOptions(), 2);
  EXPECT_EQ(A->GetOptions(), 6);

  int Changements = 0;
  Racine->SurChangementCollecteActive = [&](ICollectable* Sender) {
    EXPECT_EQ(Sender, static_cast<ICollectable*>(Racine.get()));
    ++Changements;
  };
  // The object is already active, so this call is no change. Of the four calls, just the second
  // and the fourth flip the state, hence two notifications.
  Racine->SetCollecteActive(true);
  Racine->SetCollecteActive(false);
  Racine->SetCollecteActive(false);
  Racine->SetCollecteActive(true);
  EXPECT_EQ(Changements, 2);
}

TEST(CustomCollectable, TracesItsOptionsAndItsChildren) {
  TPtr<TCustomTraceur> Traceur(Create<TCustomTraceur>());
  TPtr<TCustomCollectable> Racine(Create<TCustomCollectable>(true, nullptr));
  auto* Enfant = Create<TCustomCollectable>(true, nullptr);
  auto* Eteint = Create<TCustomCollectable>(true, nullptr);
  Racine->Add(Enfant);
  Racine->Add(Eteint);
  Enfant->SetOptions(OptionsCollecte({OC_Globale}));
  Enfant->SetCollecteActive(false);
  // With its trace off, this child is absent from both texts below, while the inactive Enfant is
  // still traced: the two switches are independent.
  Eteint->SetTraceActive(false);

  // The text returned puts CollecteActive before Options; the writer received them the other way round.
  EXPECT_EQ(Racine->Tracer(true, Traceur.get()),
            "TCustomCollectable\r\n"
            "  CollecteActive = True\r\n"
            "  Options = [OC_Globale,OC_AvecTrace..OC_AvecMessage]\r\n"
            "  TCustomCollectable\r\n"
            "    CollecteActive = False\r\n"
            "    Options = [OC_Globale]\r\n");
  // The cast relies on a default TCustomTraceur writing to a memory stream.
  auto* Flux = static_cast<TMemoryStream*>(Traceur->Flux());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Flux->Memory()), static_cast<size_t>(Flux->GetSize())),
            "TCustomCollectable\r\n"
            "  Options = [OC_Globale,OC_AvecTrace..OC_AvecMessage]\r\n"
            "  CollecteActive = True\r\n"
            "  TCustomCollectable\r\n"
            "    Options = [OC_Globale]\r\n"
            "    CollecteActive = False\r\n");

  // Tracing switched off also silences an object that is asked directly, not just as a child.
  EXPECT_EQ(Eteint->TracerFin(), "");
  EXPECT_EQ(Eteint->TracerContenu(Traceur.get()), "");
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test.
  EXPECT_EQ(Enfant->TracerFin().rfind("TCustomCollectable\r\n", 0), 0u);
}

class TServiceCollectablesEssai : public TServiceCollectables {
 public:
  TServiceCollectablesEssai() : TServiceCollectables("Essai", nullptr) {}
  // Lets a test make one service run directly, without the scheduling of TServicesApplication.
  TObject* Passe() { return Executer(); }
};

TEST_F(CollectableTest, TheServiceCollectsEveryRegisteredCollectableWithItsOwnOptions) {
  std::string Journal;
  TPtr<TServiceCollectablesEssai> Service(Create<TServiceCollectablesEssai>());
  TPtr<TCollectableEssai> A(Create<TCollectableEssai>("A", &Journal));
  TPtr<TCollectableEssai> B(Create<TCollectableEssai>("B", &Journal));
  TObjetInterfacable Autre;
  // A new service holds only OC_Globale, where a new collectable holds 13.
  EXPECT_EQ(Service->GetOptions(), 1);
  EXPECT_TRUE(Service->AjouterInterface(A.get()));
  EXPECT_FALSE(Service->AjouterInterface(A.get()));
  // Registration accepts the interface pointer as well as the object pointer; an object that is
  // not a collectable is refused.
  EXPECT_TRUE(Service->AjouterInterface(static_cast<ICollectable*>(B.get())));
  EXPECT_FALSE(Service->AjouterInterface(&Autre));
  EXPECT_FALSE(Service->RetirerInterface(&Autre));

  // Its own options go down, not the intersection with what was asked.
  Service->SetOptions(OptionsCollecte({OC_Globale, OC_AvecDestruction}));
  TErreur* Chaine = nullptr;
  // 1 & 3 is not 0, so the service collects, and it hands down its whole mask 3. The next request,
  // 8, shares nothing with 3 and reaches nobody.
  Service->Collecter(OptionsCollecte({OC_Globale}), Chaine);
  EXPECT_EQ(Journal, "A(3);B(3);");
  Journal.clear();
  Service->Collecter(OptionsCollecte({OC_AvecMessage}), Chaine);
  EXPECT_EQ(Journal, "");

  // Options are forwarded to the collectables; the service keeps its own.
  Service->RetirerOptions(OptionsCollecte({OC_AvecMessage}));
  // 13 without 8 is 5; adding 2 further down makes it 7.
  EXPECT_EQ(A->GetOptions(), 5);
  EXPECT_EQ(B->GetOptions(), 5);
  EXPECT_EQ(Service->GetOptions(), 3);
  Service->AjouterOptions(OptionsCollecte({OC_AvecDestruction}));
  EXPECT_EQ(A->GetOptions(), 7);

  // Its collect switch is the service's Actif.
  Service->SetCollecteActive(true);
  EXPECT_TRUE(Service->GetActif());
  Service->SetActif(false);
  EXPECT_FALSE(Service->GetCollecteActive());

  // A run returns the chain and raises it.
  Journal.clear();
  // The service has just been made inactive, yet it collects, because Passe calls Executer
  // directly.
  EXPECT_EQ(Service->Passe(), nullptr);
  EXPECT_EQ(Journal, "A(3);B(3);");
  B->Echec = Nouvelle("B : echec");
  class TEcouteurErreurs : public TObjetAbonne {
   public:
    void* Recu = nullptr;
    bool Notifier(TObject*, TypeEventId Evenement, void* Donnee) override {
      if (Evenement == EventExecutionService) Recu = Donnee;
      return true;
    }
  } Ecouteur;
  Service->Abonner(&Ecouteur, {EventExecutionService});
  TObject* Resultat = Service->Passe();
  ASSERT_NE(Resultat, nullptr);
  // The listener gets the very object that the run returns.
  EXPECT_EQ(Ecouteur.Recu, Resultat);
  auto* Tete = dynamic_cast<TErreur*>(Resultat);
  ASSERT_NE(Tete, nullptr);
  EXPECT_EQ(Tete->LeMessage(), "TServiceCollectables.Collecter");
  // The single failure is wrapped under a head made by the service; A succeeded and adds nothing.
  ASSERT_EQ(Tete->NombreFils(), 1);
  EXPECT_EQ(Tete->Resultat(0), B->Echec);
  // The listener is declared after the service and so is destroyed before it; the subscription is
  // ended while both exist.
  Service->Desabonner(&Ecouteur);

  // A collectable leaves the registry before it is freed.
  EXPECT_TRUE(Service->RetirerInterface(A.get()));
  EXPECT_FALSE(Service->RetirerInterface(A.get()));
  EXPECT_TRUE(Service->RetirerInterface(B.get()));
}

TEST_F(CollectableTest, TheSingletonsServiceRunsInTheIdlePass) {
  std::string Journal;
  TPtr<TCollectableEssai> A(Create<TCollectableEssai>("A", &Journal));
  EXPECT_TRUE(TSingletonCollectables::AjouterInterface(A.get()));
  TServiceCollectables* Service = TSingletonCollectables::ServiceExistant();
  ASSERT_NE(Service, nullptr);
  EXPECT_EQ(Service->GetNom(), "TSingletonCollectables");
  EXPECT_EQ(Service->Stockage()->Proprietaire(), Service);
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TSingletonCollectables::StaticClass()));
  TServicesApplication::ExecuterServices(0);
  // The mask 1 is the service's default, not the 13 held by A.
  EXPECT_EQ(Journal, "A(1);");
  // The singleton's service outlives this test while A is freed at its end, so A has to be
  // withdrawn here.
  EXPECT_TRUE(TSingletonCollectables::RetirerInterface(A.get()));
  Journal.clear();
  TServicesApplication::ExecuterServices(0);
  EXPECT_EQ(Journal, "");
}

TEST_F(CollectableTest, OneFailingChildStillGetsTheCollectContext) {
  std::string Journal;
  TPtr<TCollectableEssai> Racine(Create<TCollectableEssai>("R", &Journal));
  auto* A = Create<TCollectableEssai>("A", &Journal);
  Racine->Add(A);
  A->Echec = Nouvelle("A : echec");
  TErreur* Chaine = nullptr;
  Racine->Collecter(OptionsCollecteParDefaut, Chaine);
  ASSERT_NE(Chaine, nullptr);
  // Even a lone error is not passed up as it is: it becomes the child of a new head that tells
  // where the collection failed.
  EXPECT_NE(Chaine, A->Echec);
  EXPECT_EQ(Chaine->LeMessage(), "TCustomCollectable.Collecter");
  EXPECT_EQ(A->Echec->GetParent(), static_cast<INoeud*>(Chaine));
}

}  // namespace
}  // namespace kz
