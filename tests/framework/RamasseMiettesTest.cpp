/*
 * Checks the collector of temporary objects: the tests create objects that register themselves,
 * run a pass by executing the services of group 0, and read from a journal string which ones were
 * freed and in what order. The collector is shared by the whole program, so the fixture restores
 * its module and empties it before each test, which the checks on counts and indexes rely on. The
 * last two tests bring in a second thread, then the finalisation that destroys the singleton and
 * its later rebirth.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "framework/Collectable.h"
#include "framework/RamasseMiettes.h"

namespace kz {
namespace {

// A temporary object that writes its name to a journal when it is freed, and may make and register
// another one from its destructor.
class TTemporaireJournal : public TObjetTemporaire {
 public:
  TTemporaireJournal(std::string ANom, std::string* AJournal, bool Enregistre = true)
      : TObjetTemporaire(Enregistre), Nom(std::move(ANom)), Journal(AJournal) {}
  ~TTemporaireJournal() override {
    *Journal += Nom + ";";
    // Registers a new object while the pass that is destroying this one may still be running. The
    // new object's own Engendre is empty, so the chain stops after one generation.
    if (!Engendre.empty()) Create<TTemporaireJournal>(Engendre, Journal);
    if (LiberePar) *LiberePar = std::this_thread::get_id();
  }
  std::string Nom;
  // Not owned. The string must outlive the object, because the destructor appends to it.
  std::string* Journal;
  std::string Engendre;
  // When set, receives the id of the thread that ran the destructor; the target must outlive the
  // object too.
  std::thread::id* LiberePar = nullptr;
};

void PassageInactif() { TServicesApplication::ExecuterServices(0); }

class RamasseMiettesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test may have put its own seam in place: the module's is the one under test here.
    InitialiserModuleRamasseMiettes();
    // Frees what an earlier test left registered, so that indexes and counts start from zero.
    PassageInactif();
  }
};

TEST_F(RamasseMiettesTest, TheSingletonsServiceIsRegisteredActiveInGroupZero) {
  IService* Service = TSingletonRamasseMiettes::Service();
  EXPECT_EQ(Service->GetNom(), "TSingletonRamasseMiettes");
  EXPECT_TRUE(Service->GetActif());
  // Already registered: registering again is a move.
  EXPECT_FALSE(TServicesApplication::EnregistrerService(Service, 0, true, 1));
  EXPECT_TRUE(TClasseFinalisable::ListeProgramme().Contient(TSingletonRamasseMiettes::StaticClass()));
  EXPECT_EQ(TSingletonRamasseMiettes::StockageExistant()->Proprietaire(), nullptr);
}

TEST_F(RamasseMiettesTest, FreesLastRegisteredFirstAtTheNextPass) {
  std::string Journal;
  Create<TTemporaireJournal>("A", &Journal);
  Create<TTemporaireJournal>("B", &Journal);
  auto* C = Create<TTemporaireJournal>("C", &Journal);
  // Indexes follow registration order from 0: A is 0, B is 1, C is 2. The pass then works from the
  // end of the list, hence C first.
  EXPECT_EQ(TSingletonRamasseMiettes::IndiceObjet(C), 2);
  EXPECT_EQ(Journal, "");
  PassageInactif();
  EXPECT_EQ(Journal, "C;B;A;");
  EXPECT_EQ(TSingletonRamasseMiettes::ServiceExistant()->Objets()->Count(), 0);
}

TEST_F(RamasseMiettesTest, AnObjectRegisteredDuringAPassIsFreedInThatPass) {
  std::string Journal;
  Create<TTemporaireJournal>("A", &Journal);
  // B is last, so it goes first; its destructor adds B1 after A, which makes B1 the new last
  // entry. It is therefore freed before A, giving "B;B1;A;".
  Create<TTemporaireJournal>("B", &Journal)->Engendre = "B1";
  PassageInactif();
  EXPECT_EQ(Journal, "B;B1;A;");
  EXPECT_EQ(TSingletonRamasseMiettes::ServiceExistant()->Objets()->Count(), 0);
}

TEST_F(RamasseMiettesTest, AnObjectTakenBackSurvivesUntilRegisteredAgain) {
  std::string Journal;
  auto* A = Create<TTemporaireJournal>("A", &Journal);
  EXPECT_FALSE(TSingletonRamasseMiettes::AjouterObjet(A));  // once only
  auto* Ramassable = Supports<IObjetRamassable>(A);
  ASSERT_NE(Ramassable, nullptr);
  EXPECT_TRUE(Ramassable->EstDansRamasseMiettes());
  Ramassable->RetirerDuRamasseMiettes();
  EXPECT_FALSE(Ramassable->EstDansRamasseMiettes());
  EXPECT_EQ(TSingletonRamasseMiettes::IndiceObjet(A), -1);
  // Removing an object that is no longer registered answers false and changes nothing.
  EXPECT_FALSE(TSingletonRamasseMiettes::RetirerObjet(A));
  PassageInactif();
  EXPECT_EQ(Journal, "");
  A->AjouterAuRamasseMiettes();
  PassageInactif();
  EXPECT_EQ(Journal, "A;");
}

TEST_F(RamasseMiettesTest, AnObjectFreedByHandLeavesTheCollector) {
  std::string Journal;
  auto* A = Create<TTemporaireJournal>("A", &Journal);
  Create<TTemporaireJournal>("B", &Journal);
  // The destruction has to take the entry out as well: the count falls from 2 to 1, and an entry
  // left behind would make the pass free A a second time.
  A->Free();
  EXPECT_EQ(TSingletonRamasseMiettes::ServiceExistant()->Objets()->Count(), 1);
  PassageInactif();
  EXPECT_EQ(Journal, "A;B;");
}

TEST_F(RamasseMiettesTest, ACollectableHandedToTheCollectorStopsCollecting) {
  auto* Collectable = Create<TCustomCollectable>(true, nullptr);
  EXPECT_TRUE(TSingletonRamasseMiettes::AjouterObjet(Collectable));
  EXPECT_FALSE(Collectable->GetCollecteActive());
  PassageInactif();  // frees it; the sanitizer reports it otherwise
}

TEST_F(RamasseMiettesTest, EachThreadHasItsListAndAnEndedThreadsObjectsGoAtTheNextPass) {
  std::string Journal, JournalThread;
  auto* DuPrincipal = Create<TTemporaireJournal>("P", &Journal);
  std::thread::id LiberePar;
  int32_t IndiceVuParLeThread = 0;
  std::thread T([&] {
    // The search covers the calling thread's list alone, so an object registered by the main
    // thread gives -1 here.
    IndiceVuParLeThread = TSingletonRamasseMiettes::IndiceObjet(DuPrincipal);
    Create<TTemporaireJournal>("T1", &JournalThread);
    Create<TTemporaireJournal>("T2", &JournalThread)->LiberePar = &LiberePar;
  });
  T.join();
  EXPECT_EQ(IndiceVuParLeThread, -1);
  // The end of the thread frees nothing by itself; its two objects wait for a pass, which here
  // runs on the main thread.
  EXPECT_EQ(JournalThread, "");
  PassageInactif();
  EXPECT_EQ(Journal, "P;");
  EXPECT_EQ(JournalThread, "T2;T1;");
  EXPECT_EQ(LiberePar, std::this_thread::get_id());
  EXPECT_EQ(TSingletonRamasseMiettes::StockageExistant()->NombreDonnees(), 1);
}

// At program end the collector frees what is left, but only once no other thread holds an entry: until
// then it asks the finalisation pass to come back to it.
TEST_F(RamasseMiettesTest, FinalisationWaitsForOtherThreadsThenFreesEverything) {
  std::string Journal, JournalThread;
  std::mutex Verrou;
  std::condition_variable Condition;
  bool Pret = false, Libre = false;
  std::thread T([&] {
    // Registered before Pret is set, so that this thread already has its entry in the storage when
    // the main thread calls Finaliser.
    Create<TTemporaireJournal>("T", &JournalThread);
    std::unique_lock<std::mutex> V(Verrou);
    Pret = true;
    Condition.notify_all();
    Condition.wait(V, [&] { return Libre; });
  });
  {
    std::unique_lock<std::mutex> V(Verrou);
    // The predicate also covers a notification sent before this wait began.
    Condition.wait(V, [&] { return Pret; });
  }
  Create<TTemporaireJournal>("P", &Journal);

  auto& Liste = TClasseFinalisable::ListeProgramme();
  // Frees the calling thread's P, but T is alive and still has an entry, so the service stays and
  // the class remains in the finalisation list.
  TSingletonRamasseMiettes::Finaliser();
  EXPECT_EQ(Journal, "P;");
  EXPECT_NE(TSingletonRamasseMiettes::ServiceExistant(), nullptr);
  EXPECT_TRUE(Liste.Contient(TSingletonRamasseMiettes::StaticClass()));

  {
    // Libre changes under the mutex; otherwise T could test it, miss the notification and then
    // wait for ever.
    std::lock_guard<std::mutex> V(Verrou);
    Libre = true;
  }
  Condition.notify_all();
  T.join();
  Create<TTemporaireJournal>("Q", &Journal);
  // T has ended, so this call frees Q and the object T left, then destroys the service and the
  // storage.
  TSingletonRamasseMiettes::Finaliser();
  EXPECT_EQ(Journal, "P;Q;");
  EXPECT_EQ(JournalThread, "T;");
  EXPECT_EQ(TSingletonRamasseMiettes::ServiceExistant(), nullptr);
  EXPECT_EQ(TSingletonRamasseMiettes::StockageExistant(), nullptr);
  // Finalised twice by the pass: the second call finds nothing to do.
  TSingletonRamasseMiettes::Finaliser();

  // Taking back an object makes no collector; registering one makes a new one, registered again.
  std::string JournalLocal;
  // Lives on the stack and must never be registered, hence the false: the collector would
  // otherwise free memory it does not own.
  TTemporaireJournal Local("L", &JournalLocal, false);
  Local.RetirerDuRamasseMiettes();
  EXPECT_EQ(TSingletonRamasseMiettes::IndiceObjet(&Local), -1);
  EXPECT_EQ(TSingletonRamasseMiettes::ServiceExistant(), nullptr);
  Create<TTemporaireJournal>("R", &Journal);
  ASSERT_NE(TSingletonRamasseMiettes::ServiceExistant(), nullptr);
  EXPECT_TRUE(TSingletonRamasseMiettes::ServiceExistant()->GetActif());
  PassageInactif();
  EXPECT_EQ(Journal, "P;Q;R;");
}

}  // namespace
}  // namespace kz
