// The pool of workers: every task of a round runs once, on a slot of its own thread, and the round
// ends when all are done; without workers the tasks run on the caller in order; a task's exception
// comes back to the caller once the others ran. A launched round runs while the caller goes on and is
// collected later.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/rtl/PoolTravailleurs.h"

namespace kz {
namespace {

TEST(PoolTravailleurs, EveryTaskRunsOnceOnASlotOfItsOwnThread) {
  for (std::size_t Taille : {0u, 1u, 3u, 8u}) {
    SCOPED_TRACE(Taille);
    TPoolTravailleurs Pool(Taille);
    EXPECT_EQ(Pool.Taille(), Taille);
    EXPECT_EQ(Pool.Emplacements(), Taille + 1);
    for (std::size_t Nombre : {0u, 1u, 2u, 7u, 1000u}) {
      std::vector<std::atomic<int>> Fois(Nombre);
      std::mutex Verrou;
      std::map<std::size_t, std::thread::id> Fils;
      bool Coherent = true;
      Pool.Executer(Nombre, [&](std::size_t I, std::size_t Emplacement) {
        Fois[I].fetch_add(1);
        const std::lock_guard<std::mutex> Garde(Verrou);
        // A slot is one thread for the whole round.
        const auto [It, Nouveau] = Fils.emplace(Emplacement, std::this_thread::get_id());
        if (!Nouveau && It->second != std::this_thread::get_id()) Coherent = false;
        if (Emplacement >= Pool.Emplacements()) Coherent = false;
      });
      for (std::size_t I = 0; I < Nombre; ++I) EXPECT_EQ(Fois[I].load(), 1) << I;
      EXPECT_TRUE(Coherent);
      // The caller's slot is the last one.
      if (const auto It = Fils.find(Pool.Taille()); It != Fils.end()) {
        EXPECT_EQ(It->second, std::this_thread::get_id());
      }
    }
  }
}

TEST(PoolTravailleurs, WithoutWorkersTheTasksRunOnTheCallerInOrder) {
  TPoolTravailleurs Pool(0);
  std::vector<std::size_t> Ordre;
  Pool.Executer(5, [&](std::size_t I, std::size_t Emplacement) {
    EXPECT_EQ(Emplacement, 0u);
    Ordre.push_back(I);
  });
  EXPECT_EQ(Ordre, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(PoolTravailleurs, AnExceptionComesBackOnceEveryTaskRan) {
  for (std::size_t Taille : {0u, 4u}) {
    TPoolTravailleurs Pool(Taille);
    std::atomic<int> Faites{0};
    EXPECT_THROW(Pool.Executer(200,
                               [&](std::size_t I, std::size_t) {
                                 Faites.fetch_add(1);
                                 if (I % 50 == 7) throw std::runtime_error("tache");
                               }),
                 std::runtime_error);
    EXPECT_EQ(Faites.load(), 200);
    // The pool serves the next round as usual.
    std::atomic<int> Apres{0};
    Pool.Executer(100, [&](std::size_t, std::size_t) { Apres.fetch_add(1); });
    EXPECT_EQ(Apres.load(), 100);
  }
}

// Many short rounds one after the other: no task of a round runs after it ended, and the results
// written by the workers are seen by the caller.
TEST(PoolTravailleurs, ShortRoundsFollowEachOtherCleanly) {
  TPoolTravailleurs Pool(4);
  std::vector<uint64_t> Resultats(64);
  for (uint64_t Tour = 1; Tour <= 2000; ++Tour) {
    const std::size_t Nombre = 1 + Tour % 64;
    Pool.Executer(Nombre, [&](std::size_t I, std::size_t) { Resultats[I] = Tour * 1000 + I; });
    for (std::size_t I = 0; I < Nombre; ++I) ASSERT_EQ(Resultats[I], Tour * 1000 + I);
  }
}

// A launched round runs while the caller goes on; rounds handed meanwhile (launched or run at once)
// are served after it, each task once; what the tasks wrote is seen once the round is collected.
TEST(PoolTravailleurs, LaunchedRoundsRunWhileTheCallerGoesOnAndAreCollectedInFull) {
  for (std::size_t Taille : {0u, 1u, 4u}) {
    SCOPED_TRACE(Taille);
    TPoolTravailleurs Pool(Taille);
    constexpr std::size_t Nombre = 500;
    std::vector<std::vector<uint64_t>> Resultats(3, std::vector<uint64_t>(Nombre));
    std::vector<std::vector<std::atomic<int>>> Fois;
    for (int K = 0; K < 3; ++K) Fois.emplace_back(Nombre);
    std::vector<std::shared_ptr<TPoolTravailleurs::TTour>> Tours;
    for (std::size_t K = 0; K < 2; ++K)
      Tours.push_back(Pool.Lancer(Nombre, [&, K](std::size_t I, std::size_t) {
        Fois[K][I].fetch_add(1);
        Resultats[K][I] = K * 100000 + I;
      }));
    // A round run at once while the launched ones may still be on the workers.
    Pool.Executer(Nombre, [&](std::size_t I, std::size_t) {
      Fois[2][I].fetch_add(1);
      Resultats[2][I] = 200000 + I;
    });
    for (std::size_t I = 0; I < Nombre; ++I) ASSERT_EQ(Resultats[2][I], 200000 + I);
    for (std::size_t K = 0; K < 2; ++K) {
      TPoolTravailleurs::Attendre(*Tours[K]);
      EXPECT_TRUE(TPoolTravailleurs::Termine(*Tours[K]));
      for (std::size_t I = 0; I < Nombre; ++I) {
        ASSERT_EQ(Fois[K][I].load(), 1) << K << " " << I;
        ASSERT_EQ(Resultats[K][I], K * 100000 + I);
      }
    }
    // A round of no task is done at once.
    auto Vide = Pool.Lancer(0, [](std::size_t, std::size_t) { ADD_FAILURE(); });
    EXPECT_TRUE(TPoolTravailleurs::Termine(*Vide));
    TPoolTravailleurs::Attendre(*Vide);
  }
}

// A launched round tells its end once, from the thread that finished it, when it is done: with
// workers, without (on the caller, at once) and for no task at all; collecting it afterwards does not
// tell it again.
TEST(PoolTravailleurs, ALaunchedRoundTellsItsEndOnceWhenItIsDone) {
  for (std::size_t Taille : {0u, 3u}) {
    for (std::size_t Nombre : {0u, 1u, 500u}) {
      SCOPED_TRACE(std::to_string(Taille) + " workers, " + std::to_string(Nombre) + " tasks");
      TPoolTravailleurs Pool(Taille);
      std::atomic<int> Faites{0}, Avis{0};
      std::atomic<bool> AvantLaFin{false};
      const auto Tour = Pool.Lancer(
          Nombre, [&](std::size_t, std::size_t) { Faites.fetch_add(1); }, 0,
          [&] {
            // Every task is done by the time the notice comes.
            if (Faites.load() != static_cast<int>(Nombre)) AvantLaFin = true;
            Avis.fetch_add(1);
          });
      // Waits for the notice alone, ten seconds at most.
      const auto Fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (Avis.load() == 0 && std::chrono::steady_clock::now() < Fin) std::this_thread::yield();
      EXPECT_EQ(Avis.load(), 1);
      EXPECT_FALSE(AvantLaFin.load());
      EXPECT_TRUE(TPoolTravailleurs::Termine(*Tour));
      TPoolTravailleurs::Attendre(*Tour);
      EXPECT_EQ(Faites.load(), static_cast<int>(Nombre));
      EXPECT_EQ(Avis.load(), 1);
    }
  }
}

TEST(PoolTravailleurs, ALaunchedRoundsExceptionComesBackWhenItIsCollected) {
  for (std::size_t Taille : {0u, 3u}) {
    TPoolTravailleurs Pool(Taille);
    std::atomic<int> Faites{0};
    auto Tour = Pool.Lancer(100, [&](std::size_t I, std::size_t) {
      Faites.fetch_add(1);
      if (I == 42) throw std::runtime_error("tache");
    });
    EXPECT_THROW(TPoolTravailleurs::Attendre(*Tour), std::runtime_error);
    EXPECT_EQ(Faites.load(), 100);
    // Collected once: a second call neither waits nor raises.
    TPoolTravailleurs::Attendre(*Tour);
  }
}

// A pool that goes while a launched round was not collected finishes it first: the round's tasks all
// ran, and collecting it afterwards is safe.
TEST(PoolTravailleurs, APoolThatGoesFinishesTheRoundsNobodyCollected) {
  std::vector<std::atomic<int>> Fois(300);
  std::shared_ptr<TPoolTravailleurs::TTour> Tour;
  {
    TPoolTravailleurs Pool(2);
    Tour = Pool.Lancer(Fois.size(), [&](std::size_t I, std::size_t) {
      std::this_thread::sleep_for(std::chrono::microseconds(20));
      Fois[I].fetch_add(1);
    });
  }
  EXPECT_TRUE(TPoolTravailleurs::Termine(*Tour));
  TPoolTravailleurs::Attendre(*Tour);
  for (std::size_t I = 0; I < Fois.size(); ++I) EXPECT_EQ(Fois[I].load(), 1) << I;
}

// Several drivers hand rounds at once, run and launched: every task runs once, a driver's own share
// runs on its own slot, and no slot ever runs two tasks at once (its objects are never shared).
TEST(PoolTravailleurs, SeveralDriversHandRoundsAtOnceEachOnItsOwnSlot) {
  for (std::size_t Taille : {0u, 2u, 5u}) {
    SCOPED_TRACE(Taille);
    constexpr std::size_t Conducteurs = 3, Tours = 150, Nombre = 40;
    TPoolTravailleurs Pool(Taille, Conducteurs);
    ASSERT_EQ(Pool.Conducteurs(), Conducteurs);
    ASSERT_EQ(Pool.Emplacements(), Taille + Conducteurs);
    std::vector<std::atomic<int>> EnCours(Pool.Emplacements());
    std::atomic<bool> SlotPartage{false}, MauvaisSlot{false}, MauvaisCompte{false};
    std::vector<std::thread> Threads;
    for (std::size_t C = 0; C < Conducteurs; ++C)
      Threads.emplace_back([&, C] {
        const std::thread::id Moi = std::this_thread::get_id();
        for (std::size_t T = 0; T < Tours; ++T) {
          std::vector<std::atomic<int>> Fois(Nombre);
          const auto Tache = [&](std::size_t I, std::size_t E) {
            if (EnCours[E].exchange(1) != 0) SlotPartage = true;
            // Only the workers and this driver's own slot may run its tasks.
            if (std::this_thread::get_id() == Moi ? E != Pool.EmplacementConducteur(C) : E >= Taille)
              MauvaisSlot = true;
            ++Fois[I];
            EnCours[E] = 0;
          };
          if (T % 2 == 0) {
            Pool.Executer(Nombre, Tache, C);
          } else {
            const auto Tour = Pool.Lancer(Nombre, Tache, C);
            TPoolTravailleurs::Attendre(*Tour);
          }
          for (const std::atomic<int>& F : Fois)
            if (F != 1) MauvaisCompte = true;
        }
      });
    for (std::thread& T : Threads) T.join();
    EXPECT_FALSE(SlotPartage);
    EXPECT_FALSE(MauvaisSlot);
    EXPECT_FALSE(MauvaisCompte);
  }
}

// Owners of slot objects, one per driver, hand rounds at once on one pool: each task uses its owner's
// object of the slot it runs on, never one another task is using, never another owner's; every task's
// work is counted once on its owner's objects. An object counts without a lock: a shared one would
// show in the count, and to ThreadSanitizer.
TEST(PoolTravailleurs, EachOwnersSlotObjectsServeOnlyItsOwnRoundsOneTaskAtATime) {
  struct TObjet {
    std::size_t Proprietaire = 0;
    uint64_t Taches = 0;
  };
  for (std::size_t Taille : {0u, 1u, 4u}) {
    SCOPED_TRACE(Taille);
    constexpr std::size_t Conducteurs = 3, Tours = 200, Nombre = 60;
    TPoolTravailleurs Pool(Taille, Conducteurs);
    std::atomic<bool> Etranger{false};
    std::vector<uint64_t> Comptes(Conducteurs), Attendus(Conducteurs);
    std::vector<std::thread> Threads;
    for (std::size_t C = 0; C < Conducteurs; ++C)
      Threads.emplace_back([&, C] {
        TObjetsEmplacements<TObjet> Objets(C);
        EXPECT_EQ(Objets.Conducteur(), C);
        for (std::size_t T = 0; T < Tours; ++T) {
          Objets.Preparer(&Pool, [C] { return TObjet{C, 0}; });
          const auto Tache = [&](std::size_t, std::size_t E) {
            Objets.Avec(E, [&](TObjet& O) {
              if (O.Proprietaire != C) Etranger = true;
              ++O.Taches;
            });
          };
          if (T % 3 == 0) {
            Pool.Executer(Nombre, Tache, C);
            Attendus[C] += Nombre;
          } else {
            // Launched rounds, two at a time: the second is handed while the first may still run.
            const auto Premier = Pool.Lancer(Nombre, Tache, C);
            Objets.Preparer(&Pool, [C] { return TObjet{C, 0}; });
            const auto Second = Pool.Lancer(Nombre, Tache, C);
            TPoolTravailleurs::Attendre(*Premier);
            TPoolTravailleurs::Attendre(*Second);
            Attendus[C] += 2 * Nombre;
          }
        }
        Objets.PourChacun([&](TObjet& O) { Comptes[C] += O.Taches; });
      });
    for (std::thread& T : Threads) T.join();
    EXPECT_FALSE(Etranger);
    for (std::size_t C = 0; C < Conducteurs; ++C) EXPECT_EQ(Comptes[C], Attendus[C]) << C;
  }
}

// Without a pool the driver's object serves, under the slot the owner names for it.
TEST(PoolTravailleurs, WithoutAPoolTheDriversObjectServes) {
  TObjetsEmplacements<int> Objets(2);
  Objets.Preparer(nullptr, [] { return 7; });
  EXPECT_EQ(Objets.Avec(Objets.EmplacementSansPool(), [](int& O) { return O; }), 7);
  int Nombre = 0;
  Objets.PourChacun([&](int&) { ++Nombre; });
  EXPECT_EQ(Nombre, 1);
}

#ifndef NDEBUG
// What would break the rule is stopped in debug builds: a task on another driver's slot, an object
// taken by a second task while the first holds it.
TEST(PoolTravailleursDeathTest, SlotObjectsRefuseAnotherDriversSlotAndASecondTask) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TPoolTravailleurs Pool(0, 2);
  TObjetsEmplacements<int> Objets(1);
  Objets.Preparer(&Pool, [] { return 0; });
  const std::size_t Mien = Pool.EmplacementConducteur(1), Autre = Pool.EmplacementConducteur(0);
  EXPECT_DEATH(Objets.Avec(Autre, [](int&) {}), "another driver's slot");
  EXPECT_DEATH(Objets.Avec(Mien, [&](int&) { Objets.Avec(Mien, [](int&) {}); }), "two tasks at once");
  Objets.Avec(Mien, [](int& O) { ++O; });
}
#endif

TEST(PoolTravailleurs, TheNetworksPoolFollowsItsSize) {
  const std::size_t Avant = PoolReseau() ? PoolReseau()->Taille() : 0;
  DefinirTaillePoolReseau(0);
  EXPECT_EQ(PoolReseau(), nullptr);
  DefinirTaillePoolReseau(3);
  ASSERT_NE(PoolReseau(), nullptr);
  EXPECT_EQ(PoolReseau()->Taille(), 3u);
  DefinirTaillePoolReseau(Avant);
  EXPECT_GE(NombreProcesseurs(), 1u);
}

}  // namespace
}  // namespace kz
