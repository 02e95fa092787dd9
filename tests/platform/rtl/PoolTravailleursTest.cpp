// The pool of workers: every task of a round runs once, on a slot of its own thread, and the round
// ends when all are done; without workers the tasks run on the caller in order; a task's exception
// comes back to the caller once the others ran.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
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
