#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/RamasseMiettes.h"
#include "framework/StockageDonnees.h"

namespace kz {
namespace {

// Counts its destructions and remembers which thread ran them.
struct TCompteur : TObject {
  int* Liberes;
  std::thread::id* Par;
  explicit TCompteur(int* L, std::thread::id* P = nullptr) : Liberes(L), Par(P) {}
  ~TCompteur() override {
    ++*Liberes;
    if (Par) *Par = std::this_thread::get_id();
  }
};

// A thread that runs one step, then waits until it is let go.
class TThreadRetenu {
 public:
  explicit TThreadRetenu(std::function<void()> Etape)
      : FThread([this, Etape = std::move(Etape)] {
          Etape();
          std::unique_lock<std::mutex> V(FVerrou);
          FPret = true;
          FCondition.notify_all();
          FCondition.wait(V, [this] { return FLibre; });
        }) {
    std::unique_lock<std::mutex> V(FVerrou);
    FCondition.wait(V, [this] { return FPret; });
  }
  ~TThreadRetenu() { Terminer(); }
  void Terminer() {
    {
      std::lock_guard<std::mutex> V(FVerrou);
      FLibre = true;
    }
    FCondition.notify_all();
    if (FThread.joinable()) FThread.join();
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FCondition;
  bool FPret = false, FLibre = false;
  std::thread FThread;
};

TObjectList* ListeDe(TStockageDonnees* Stockage) { return static_cast<TObjectList*>(Stockage->Donnee()); }

TEST(IdentiteThread, EachThreadHasItsOwnAndItEndsWithTheThread) {
  TIdentiteThread Principal = IdentiteThreadCourant();
  EXPECT_EQ(IdentiteThreadCourant(), Principal);
  TIdentiteThread Autre;
  bool TermineVuDedans = true;
  std::thread T([&] {
    Autre = IdentiteThreadCourant();
    TermineVuDedans = EstThreadTermine(Autre);
  });
  T.join();
  EXPECT_NE(Autre, Principal);
  EXPECT_FALSE(TermineVuDedans);
  EXPECT_TRUE(EstThreadTermine(Autre));
  EXPECT_FALSE(EstThreadTermine(Principal));
}

TEST(StockageParThread, EachThreadGetsItsOwnDatumAndEndedThreadsPassTheirObjectsOn) {
  TPtr<TStockageObjetsParThread> Stockage(Create<TStockageObjetsParThread>(nullptr, true));
  TObjectList* Principale = ListeDe(Stockage.get());
  EXPECT_EQ(ListeDe(Stockage.get()), Principale);
  EXPECT_TRUE(Principale->OwnsObjects());

  int Liberes = 0;
  std::thread::id LiberePar;
  TObjectList* DuThread = nullptr;
  std::thread T([&] {
    DuThread = ListeDe(Stockage.get());
    EXPECT_EQ(ListeDe(Stockage.get()), DuThread);
    DuThread->Add(new TCompteur(&Liberes, &LiberePar));
  });
  T.join();
  EXPECT_NE(DuThread, Principale);
  EXPECT_EQ(Stockage->NombreDonnees(), 2);

  // The ended thread's object moves to the purging thread's list, alive.
  Stockage->Purger();
  EXPECT_EQ(Stockage->NombreDonnees(), 1);
  EXPECT_EQ(Liberes, 0);
  ASSERT_EQ(Principale->Count(), 1);
  Stockage.reset();
  EXPECT_EQ(Liberes, 1);
  EXPECT_EQ(LiberePar, std::this_thread::get_id());
}

TEST(StockageParThread, WithoutOwnershipAPurgeFreesTheListOnly) {
  TPtr<TStockageObjetsParThread> Stockage(Create<TStockageObjetsParThread>(nullptr, false));
  int Liberes = 0;
  TCompteur* Objet = nullptr;
  std::thread T([&] {
    Objet = new TCompteur(&Liberes);
    ListeDe(Stockage.get())->Add(Objet);
  });
  T.join();
  Stockage->Purger();
  EXPECT_EQ(Stockage->NombreDonnees(), 0);
  EXPECT_EQ(Liberes, 0);
  delete Objet;
}

TEST(StockageParThread, DestructionLeavesTheObjectsOfALiveThreadAlone) {
  TPtr<TStockageObjetsParThread> Stockage(Create<TStockageObjetsParThread>(nullptr, true));
  int LiberesAutre = 0, LiberesPrincipal = 0;
  TCompteur* DeLAutre = nullptr;
  TThreadRetenu Autre([&] {
    DeLAutre = new TCompteur(&LiberesAutre);
    ListeDe(Stockage.get())->Add(DeLAutre);
  });
  ListeDe(Stockage.get())->Add(new TCompteur(&LiberesPrincipal));
  Stockage.reset();
  EXPECT_EQ(LiberesPrincipal, 1);
  EXPECT_EQ(LiberesAutre, 0);
  Autre.Terminer();
  delete DeLAutre;
}

TEST(StockageParThread, DestructionFreesTheListsOfEndedThreadsWithTheirObjects) {
  TPtr<TStockageObjetsParThread> Stockage(Create<TStockageObjetsParThread>(nullptr, true));
  int Liberes = 0;
  std::thread T([&] { ListeDe(Stockage.get())->Add(new TCompteur(&Liberes)); });
  T.join();
  Stockage.reset();
  EXPECT_EQ(Liberes, 1);
}

TEST(StockageInterfaces, OneListForEveryThread) {
  TPtr<TStockageInterfaces> Stockage(Create<TStockageInterfaces>(nullptr));
  TObject* DuThread = nullptr;
  std::thread T([&] { DuThread = Stockage->Donnee(); });
  T.join();
  EXPECT_EQ(DuThread, Stockage->Donnee());
  EXPECT_NE(dynamic_cast<TInterfaceList*>(DuThread), nullptr);

  TPtr<TStockageInterfacesParThread> ParThread(Create<TStockageInterfacesParThread>(nullptr));
  EXPECT_NE(dynamic_cast<TInterfaceList*>(ParThread->Donnee()), nullptr);
}

// A live thread that runs the calls it is given, one at a time, and waits for each to finish.
class TThreadExecutant {
 public:
  TThreadExecutant() : FThread([this] { Boucle(); }) {}
  ~TThreadExecutant() {
    Executer(nullptr);
    FThread.join();
  }
  // Runs Appel on the thread; a null Appel ends it.
  void Executer(std::function<void()> Appel) {
    std::unique_lock<std::mutex> V(FVerrou);
    FAppel = std::move(Appel);
    FFin = !FAppel;
    FEnAttente = true;
    FCondition.notify_all();
    FCondition.wait(V, [this] { return !FEnAttente; });
  }

 private:
  void Boucle() {
    for (;;) {
      std::unique_lock<std::mutex> V(FVerrou);
      FCondition.wait(V, [this] { return FEnAttente; });
      if (FFin) {
        FEnAttente = false;
        FCondition.notify_all();
        return;
      }
      FAppel();
      FEnAttente = false;
      FCondition.notify_all();
    }
  }
  std::mutex FVerrou;
  std::condition_variable FCondition;
  std::function<void()> FAppel;
  bool FEnAttente = false, FFin = false;
  std::thread FThread;
};

// The cache of a storage must never hand out the datum of a storage that was freed, even to a thread
// that outlived it and asks a new storage made in its place.
TEST(StockageAvecCache, ANewStorageNeverSeesTheCacheOfAFreedOne) {
  TThreadExecutant Autre;
  for (int Tour = 0; Tour < 3; ++Tour) {
    auto* Stockage = Create<TStockageObjetsADetruireParThread>(nullptr, true);
    TObjectList* Liste = nullptr;
    Autre.Executer([&] {
      Liste = ListeDe(Stockage);
      EXPECT_EQ(ListeDe(Stockage), Liste);
      Liste->Add(Create<TObject>());  // the sanitizer sees any use of a freed list here
    });
    TObjectList* Principale = ListeDe(Stockage);
    EXPECT_NE(Principale, Liste);
    EXPECT_EQ(ListeDe(Stockage), Principale);
    EXPECT_EQ(Stockage->NombreDonnees(), 2);
    // The other thread is alive: its list goes, its object stays with it.
    TObject* DeLAutre = Liste->Items(0);
    Free(Stockage);
    Free(DeLAutre);
  }
}

// An object that, while its list is freed, asks the storage for its thread's list and puts a new
// object in it: the storage must neither block nor hand out the list being freed.
struct TRevenant : TObject {
  TStockageDonnees* Stockage;
  int* Liberes;
  bool Engendre;
  TRevenant(TStockageDonnees* S, int* L, bool E) : Stockage(S), Liberes(L), Engendre(E) {}
  ~TRevenant() override {
    ++*Liberes;
    if (Engendre) ListeDe(Stockage)->Add(new TRevenant(Stockage, Liberes, false));
  }
};

TEST(StockageAvecCache, ADatumMadeDuringDestructionIsFreedToo) {
  auto* Stockage = Create<TStockageObjetsADetruireParThread>(nullptr, true);
  int Liberes = 0;
  ListeDe(Stockage)->Add(new TRevenant(Stockage, &Liberes, true));
  Free(Stockage);
  EXPECT_EQ(Liberes, 2);
}

}  // namespace
}  // namespace kz
