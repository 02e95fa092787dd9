/*
 * Tests services on their own, then through the application's registry of groups, then through the
 * class-level access of a singleton service. The test service appends its name to a shared string
 * at each run, so the order and number of runs can be read from one text, while a listener records
 * the events it is sent. The registry outlives a single test, so the fixture withdraws its
 * services before they are freed. Tests that switch off services they did not create turn them on
 * again before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RamasseMiettes.h"
#include "framework/ServiceCollectables.h"
#include "framework/ServiceVelmora.h"

namespace kz {
namespace {

// A service that logs its runs in a shared journal and returns Resultat.
class TServiceJournal : public TServiceObjets {
  KZ_CLASSE(TServiceJournal, TServiceObjets)
 public:
  TServiceJournal(std::string Nom, std::string* AJournal) : TServiceObjets(std::move(Nom), nullptr), Journal(AJournal) {
    // The base is first given a null storage because this one takes the service itself as its
    // first argument. False means the lists do not own their objects: the tests add objects that
    // live on the stack, which a list must not free.
    DefinirStockage(Create<TStockageObjetsParThread>(this, false));
  }
  std::string* Journal;
  // While this is null a run produces no event; the tests set it to see the result passed on.
  TObject* Resultat = nullptr;
  bool ReentreeRefusee = false;

 protected:
  // Writes the name before trying to run again from inside the run. Executer has to answer null at
  // that point; if it called Traitement again, the recursion would not end.
  TObject* Traitement() override {
    *Journal += GetNom() + ";";
    // A run never re-enters.
    ReentreeRefusee = Executer() == nullptr;
    return Resultat;
  }
};
KZ_IMPLEMENTER_CLASSE(TServiceJournal)

struct TEvenementRecu {
  // The arguments of one notification as received. The pointers are borrowed and may outlive what
  // they point to, so the tests compare addresses and do not follow them.
  TObject* Emetteur;
  TypeEventId Evenement;
  void* Donnee;
};

class TEcouteur : public TObjetAbonne {
  KZ_CLASSE(TEcouteur, TObjetAbonne)
 public:
  std::vector<TEvenementRecu> Recus;
  bool Notifier(TObject* Emetteur, TypeEventId Evenement, void* Donnee) override {
    Recus.push_back({Emetteur, Evenement, Donnee});
    return true;
  }
};
KZ_IMPLEMENTER_CLASSE(TEcouteur)

// Group 1 holds no service of the system, so the tests own it. Every service registered here is taken
// out again before it is freed.
class ServicesApplicationTest : public ::testing::Test {
 protected:
  // The fixture keeps ownership; the returned pointer is good until the fixture is destroyed.
  // Creating a service does not register it, so each test picks the place and the state.
  TServiceJournal* Nouveau(const std::string& Nom) {
    auto* Service = Create<TServiceJournal>(Nom, &Journal);
    Services.emplace_back(Service);
    return Service;
  }
  // Goes through all the services, registered or not: RetirerService just answers False for one
  // that is not in the registry.
  void TearDown() override {
    for (auto& Service : Services) TServicesApplication::RetirerService(Service.get());
  }
  std::string Journal;
  // Declared after Journal, so the services are destroyed before the string they point to.
  std::vector<TPtr<TServiceJournal>> Services;
};

TEST(ServiceVelmora, EventsAreAllocatedByTheModuleInOrder) {
  EXPECT_GT(EventActivationService, 0);
  EXPECT_EQ(EventExecutionService, EventActivationService + 1);
}

TEST(ServiceVelmora, ActivationRaisesAnEventOnlyOnAChange) {
  std::string Journal;
  TPtr<TServiceJournal> Service(Create<TServiceJournal>("S", &Journal));
  TEcouteur Ecouteur;
  Service->Abonner(&Ecouteur, {EventActivationService});
  EXPECT_FALSE(Service->GetActif());
  Service->SetActif(false);
  // Of the four calls, only this one and the last change the state: off to off and on to on raise
  // nothing, hence two events.
  Service->SetActif(true);
  Service->SetActif(true);
  Service->SetActif(false);
  ASSERT_EQ(Ecouteur.Recus.size(), 2u);
  for (auto& Recu : Ecouteur.Recus) {
    EXPECT_EQ(Recu.Emetteur, Service.get());
    EXPECT_EQ(Recu.Evenement, EventActivationService);
    // The event carries no datum, so a listener has to ask the service for its new state.
    EXPECT_EQ(Recu.Donnee, nullptr);
  }
  // Destroying an active service switches it off, and says so.
  Service->SetActif(true);
  Service.reset();
  // Two more events: one for switching on, one for the destruction. Only the count is read, as the
  // sender in these last entries is now freed.
  EXPECT_EQ(Ecouteur.Recus.size(), 4u);
}

TEST(ServiceVelmora, ExecuterRaisesTheResultAndNeverReenters) {
  std::string Journal;
  TPtr<TServiceJournal> Service(Create<TServiceJournal>("S", &Journal));
  TEcouteur Ecouteur;
  Service->Abonner(&Ecouteur, {EventExecutionService});

  // Resultat is still null here, so the run takes place but no event is raised.
  EXPECT_EQ(Service->Executer(), nullptr);
  EXPECT_TRUE(Ecouteur.Recus.empty());
  EXPECT_TRUE(Service->ReentreeRefusee);
  EXPECT_FALSE(Service->EnCours());

  TObject Resultat;
  Service->Resultat = &Resultat;
  EXPECT_EQ(Service->Executer(), &Resultat);
  ASSERT_EQ(Ecouteur.Recus.size(), 1u);
  EXPECT_EQ(Ecouteur.Recus[0].Donnee, &Resultat);
  // One entry for each of the two outer calls; the refused inner calls added nothing.
  EXPECT_EQ(Journal, "S;S;");
  // Executer runs whether the service is on or not; only a group pass looks at Actif.
  EXPECT_FALSE(Service->GetActif());
}

TEST(ServiceVelmora, AFailingRunDoesNotLeaveTheServiceRunning) {
  class TServiceEnEchec : public TServiceObjets {
   public:
    using TServiceObjets::TServiceObjets;
    int Executions = 0;

   protected:
    TObject* Traitement() override {
      ++Executions;
      throw EAbort("echec");
    }
  };
  TPtr<TServiceEnEchec> Service(Create<TServiceEnEchec>("E", nullptr));
  EXPECT_THROW(Service->Executer(), EAbort);
  EXPECT_FALSE(Service->EnCours());
  // The second call shows that the running state was cleared. Had it stayed set, Executer would
  // have answered null without throwing, and Executions would have stopped at 1.
  EXPECT_THROW(Service->Executer(), EAbort);
  EXPECT_EQ(Service->Executions, 2);
}

TEST(ServiceVelmora, ObjectAndInterfaceServicesKeepEachEntryOnce) {
  std::string Journal;
  TPtr<TServiceJournal> Objets(Create<TServiceJournal>("O", &Journal));
  TObject A, B;
  EXPECT_TRUE(Objets->AjouterObjet(&A));
  EXPECT_FALSE(Objets->AjouterObjet(&A));
  EXPECT_TRUE(Objets->AjouterObjet(&B));
  EXPECT_EQ(Objets->IndiceObjet(&B), 1);
  EXPECT_TRUE(Objets->RetirerObjet(&A));
  EXPECT_FALSE(Objets->RetirerObjet(&A));
  EXPECT_EQ(Objets->IndiceObjet(&A), -1);
  // Removing A closes the gap, so B moves from index 1 to index 0.
  EXPECT_EQ(Objets->IndiceObjet(&B), 0);

  class TServiceInterfacesEssai : public TServiceInterfaces {
   public:
    using TServiceInterfaces::TServiceInterfaces;

   protected:
    TObject* Traitement() override { return nullptr; }
  };
  // A null storage becomes a shared list that the service owns.
  TPtr<TServiceInterfacesEssai> Interfaces(Create<TServiceInterfacesEssai>("I", nullptr));
  EXPECT_EQ(Interfaces->Stockage()->Proprietaire(), Interfaces.get());
  TObjetInterfacable X;
  EXPECT_TRUE(Interfaces->AjouterInterface(&X));
  EXPECT_FALSE(Interfaces->AjouterInterface(&X));
  EXPECT_EQ(Interfaces->Interfaces()->Count(), 1);
  EXPECT_TRUE(Interfaces->RetirerInterface(&X));
  EXPECT_FALSE(Interfaces->RetirerInterface(&X));
}

TEST_F(ServicesApplicationTest, RegistrationPlacesAndMovesServices) {
  auto* A = Nouveau("A");
  auto* B = Nouveau("B");
  EXPECT_TRUE(TServicesApplication::EnregistrerService(A, 1, true, 2));
  // Position 0 puts B ahead of A, although A was registered first.
  EXPECT_TRUE(TServicesApplication::EnregistrerService(B, 1, true, 0));
  TServicesApplication::ExecuterServices(1);
  EXPECT_EQ(Journal, "B;A;");

  // Moving a service answers False and leaves it in the new place only.
  Journal.clear();
  // With B taken out, the group holds A alone, so B goes behind it.
  EXPECT_FALSE(TServicesApplication::EnregistrerService(B, 1, true, 2));
  TServicesApplication::ExecuterServices(1);
  EXPECT_EQ(Journal, "A;B;");

  // Registration with Actif False leaves the state alone; inactive services are not run.
  A->SetActif(false);
  EXPECT_FALSE(TServicesApplication::EnregistrerService(A, 1, false, 1));
  EXPECT_FALSE(A->GetActif());
  Journal.clear();
  TServicesApplication::ExecuterServices(1);
  EXPECT_EQ(Journal, "B;");

  EXPECT_TRUE(TServicesApplication::RetirerService(A));
  EXPECT_FALSE(TServicesApplication::RetirerService(A));
  // A is no longer registered. The first call gives group 2 and the second position 3, while the
  // calls above were accepted with group 1 and positions 0 to 2.
  EXPECT_THROW(TServicesApplication::EnregistrerService(A, 2, true, 0), ERangeError);
  EXPECT_THROW(TServicesApplication::EnregistrerService(A, 0, true, 3), ERangeError);
}

TEST_F(ServicesApplicationTest, ASingleRunServiceRunsOnceThenStaysOff) {
  auto* Unique = Nouveau("U");
  Unique->SetExecutionUnique(true);
  TServicesApplication::EnregistrerService(Unique, 1, true, 1);
  TServicesApplication::ExecuterServices(1);
  // The first pass ran the service and switched it off, so this one skips it and the journal keeps
  // a single entry.
  TServicesApplication::ExecuterServices(1);
  EXPECT_EQ(Journal, "U;");
  EXPECT_FALSE(Unique->GetActif());
}

TEST_F(ServicesApplicationTest, DesactiverServicesSwitchesEveryServiceOff) {
  auto* A = Nouveau("A");
  TServicesApplication::EnregistrerService(A, 1, true, 0);
  // The framework's own services go off too: note which were on, to put them back.
  IService* DuSysteme[] = {TSingletonRamasseMiettes::ServiceExistant(), TSingletonCollectables::ServiceExistant()};
  TServicesApplication::DesactiverServices();
  EXPECT_FALSE(A->GetActif());
  for (IService* S : DuSysteme) {
    // A null entry has no service to check or to turn on again.
    if (!S) continue;
    EXPECT_FALSE(S->GetActif());
    S->SetActif(true);
  }
}

TEST(SingletonService, ClassLevelOperationsReachTheSingletonsService) {
  const auto& Classe = TSingletonService::Classe<TSingletonRamasseMiettes>();
  IService* Service = Classe.Service();
  EXPECT_EQ(Service->GetNom(), "TSingletonRamasseMiettes");
  // A second request answers the same object, so what is set through the class reaches one shared
  // service.
  EXPECT_EQ(Classe.Service(), Service);
  EXPECT_TRUE(Classe.GetActif());

  TEcouteur Ecouteur;
  Classe.Abonner(&Ecouteur, {EventActivationService});
  Classe.SetActif(false);
  Classe.SetActif(true);
  Classe.Desabonner(&Ecouteur);
  // This pair of changes comes after the listener has left, so the count stays at 2. It also ends
  // with the service on, as it was found.
  Classe.SetActif(false);
  Classe.SetActif(true);
  EXPECT_EQ(Ecouteur.Recus.size(), 2u);

  // The abstract level has no service.
  EXPECT_THROW(TSingletonService::Service(), EAbstractError);
}

}  // namespace
}  // namespace kz
