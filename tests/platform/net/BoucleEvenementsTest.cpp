#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/BoucleEvenements.h"
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {
namespace {

// The system's loops, over Qt and without it, keep the same contract.
using TFabriqueBoucle = std::unique_ptr<IBoucleEvenements> (*)();
class BoucleSysteme : public ::testing::TestWithParam<TFabriqueBoucle> {
 protected:
  std::unique_ptr<IBoucleEvenements> NouvelleBoucle() const { return GetParam()(); }
};
INSTANTIATE_TEST_SUITE_P(Boucles, BoucleSysteme,
                         ::testing::Values(&CreerBoucleEvenementsSysteme, &CreerBoucleEvenementsAutonome),
                         [](const ::testing::TestParamInfo<TFabriqueBoucle>& Info) {
                           return std::string(Info.index == 0 ? "Qt" : "Autonome");
                         });

TEST_P(BoucleSysteme, DescriptorWatchTimersPostsIdleAndQuit) {
  auto Boucle = NouvelleBoucle();
  int Tube[2];
  ASSERT_EQ(pipe(Tube), 0);
  std::string Journal;
  int Inactivites = 0;
  Boucle->DefinirAvantBlocage([&] { ++Inactivites; });

  TIdentifiantSurveillance Lecture = 0;
  Lecture = Boucle->SurveillerDescripteur(Tube[0], TypeSurveillance::Lecture, [&] {
    char c;
    ASSERT_EQ(read(Tube[0], &c, 1), 1);
    Journal += std::string("lu:") + c + ";";
    Boucle->Arreter(Lecture);  // stopping a watch from inside itself
    Boucle->Quitter();
  });
  int Tours = 0;
  TIdentifiantSurveillance Repetee = 0;
  Repetee = Boucle->DemarrerMinuterie(5, true, [&] {
    if (++Tours == 3) {
      Boucle->Arreter(Repetee);
      Journal += "repetee;";
      ASSERT_EQ(write(Tube[1], "x", 1), 1);
    }
  });
  // The chain ends the run once complete, however slowly the machine goes; this only bounds a chain that
  // breaks.
  Boucle->DemarrerMinuterie(30000, false, [&] {
    Journal += "trop long;";
    Boucle->Quitter();
  });
  Boucle->Poster([&] { Journal += "poste;"; });
  Boucle->Executer();
  EXPECT_EQ(Journal, "poste;repetee;lu:x;");
  EXPECT_GT(Inactivites, 0);
  EXPECT_TRUE(Boucle->QuitterDemande());
  close(Tube[0]);
  close(Tube[1]);
}

TEST_P(BoucleSysteme, NestedRunAndQuitFromAnotherThread) {
  auto Boucle = NouvelleBoucle();
  bool Fini = false;
  Boucle->DemarrerMinuterie(10, false, [&] { Fini = true; });
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Fini; }));

  std::thread Autre([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Boucle->Poster([] {});
    Boucle->Quitter();
  });
  Boucle->Executer();
  Autre.join();
  EXPECT_FALSE(Boucle->ExecuterJusqua([] { return false; }));
}

// The watches of one descriptor answer by direction, a watch stopped by another call in the same turn
// is not called, and a peer that closes wakes the read watch.
TEST_P(BoucleSysteme, WatchesOfOneDescriptorByDirectionAndStoppedWithinATurn) {
  auto Boucle = NouvelleBoucle();
  int A[2], B[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, A), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, B), 0);
  int Lectures = 0, Ecritures = 0, Fins = 0, Vides = 0;
  TIdentifiantSurveillance Ecriture = 0;
  const TIdentifiantSurveillance Lecture = Boucle->SurveillerDescripteur(A[0], TypeSurveillance::Lecture, [&] {
    char Tampon[8];
    const ssize_t N = ::read(A[0], Tampon, sizeof Tampon);
    ++(N > 0 ? Lectures : N == 0 ? Fins : Vides);
  });
  // Writable at once, readable not yet: only the write watch is called, and it stops itself.
  Ecriture = Boucle->SurveillerDescripteur(A[0], TypeSurveillance::Ecriture, [&] {
    ++Ecritures;
    Boucle->Arreter(Ecriture);
  });
  bool Tour = false;
  Boucle->DemarrerMinuterie(20, false, [&] { Tour = true; });
  Boucle->ExecuterJusqua([&] { return Tour; });
  EXPECT_EQ(Ecritures, 1);
  EXPECT_EQ(Lectures, 0);

  // Data on the descriptor whose write watch was stopped: its read watch still answers.
  ASSERT_EQ(::write(A[1], "x", 1), 1);
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Lectures == 1; }));
  EXPECT_EQ(Vides, 0) << "read watch called with nothing to read";

  // Two descriptors ready in the same turn, each call stopping the other's watch: one call only.
  int Appels = 0;
  TIdentifiantSurveillance Premier = 0, Second = 0;
  Premier = Boucle->SurveillerDescripteur(B[0], TypeSurveillance::Lecture, [&] {
    ++Appels;
    Boucle->Arreter(Premier);
    Boucle->Arreter(Second);
  });
  Second = Boucle->SurveillerDescripteur(A[0], TypeSurveillance::Lecture, [&] {
    ++Appels;
    Boucle->Arreter(Premier);
    Boucle->Arreter(Second);
  });
  Boucle->Arreter(Lecture);
  ASSERT_EQ(::write(B[1], "y", 1), 1);
  ASSERT_EQ(::write(A[1], "z", 1), 1);
  Tour = false;
  Boucle->DemarrerMinuterie(20, false, [&] { Tour = true; });
  Boucle->ExecuterJusqua([&] { return Tour; });
  EXPECT_EQ(Appels, 1);

  // The peer closes: the read watch is called and sees the end.
  char Reste[8];
  while (::read(A[0], Reste, sizeof Reste) > 0) {
  }
  const TIdentifiantSurveillance Fin = Boucle->SurveillerDescripteur(A[0], TypeSurveillance::Lecture, [&] {
    char Tampon[8];
    if (::read(A[0], Tampon, sizeof Tampon) == 0) ++Fins;
  });
  ::close(A[1]);
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Fins > 0; }));
  Boucle->Arreter(Fin);
  for (int Fd : {A[0], B[0], B[1]}) ::close(Fd);
}

// Several threads post bursts while the loop runs: every call runs once, on the loop's thread, in its
// sender's order; another thread asks the loop to quit once all have run.
TEST_P(BoucleSysteme, PostsFromSeveralThreadsRunOnceInEachSendersOrder) {
  auto Boucle = NouvelleBoucle();
  constexpr int Emetteurs = 4, Rafales = 50, ParRafale = 40, Appels = Rafales * ParRafale;
  const std::thread::id Sien = std::this_thread::get_id();
  std::vector<std::vector<int>> Recus(Emetteurs);
  int AilleursOuApres = 0;
  std::atomic<int> Restants{Emetteurs * Appels};
  std::vector<std::thread> Threads;
  for (int E = 0; E < Emetteurs; ++E)
    Threads.emplace_back([&, E] {
      for (int R = 0; R < Rafales; ++R) {
        for (int K = 0; K < ParRafale; ++K)
          Boucle->Poster([&, E, I = R * ParRafale + K] {
            Recus[static_cast<std::size_t>(E)].push_back(I);
            if (std::this_thread::get_id() != Sien || Boucle->QuitterDemande()) ++AilleursOuApres;
            if (--Restants == 0) Restants.notify_all();
          });
        // Between bursts the loop may catch up and wait again.
        std::this_thread::yield();
      }
    });
  std::thread Quitteur([&] {
    for (int N = Restants.load(); N != 0; N = Restants.load()) Restants.wait(N);
    Boucle->Quitter();
  });
  Boucle->Executer();
  Quitteur.join();
  for (std::thread& T : Threads) T.join();
  EXPECT_EQ(AilleursOuApres, 0);
  for (int E = 0; E < Emetteurs; ++E) {
    ASSERT_EQ(Recus[static_cast<std::size_t>(E)].size(), static_cast<std::size_t>(Appels));
    for (int I = 0; I < Appels; ++I) ASSERT_EQ(Recus[static_cast<std::size_t>(E)][static_cast<std::size_t>(I)], I);
  }
}

// A call posted after the quit waits: the run returns without it, the next turn runs it; a call the
// loop never ran is destroyed with the loop, unrun.
TEST_P(BoucleSysteme, PostsAfterTheQuitWaitForATurnOrGoWithTheLoop) {
  auto Boucle = NouvelleBoucle();
  Boucle->Quitter();
  bool Fait = false;
  Boucle->Poster([&] { Fait = true; });
  Boucle->Executer();
  EXPECT_FALSE(Fait);
  Boucle->TraiterEnAttente();
  EXPECT_TRUE(Fait);
  auto Temoin = std::make_shared<int>(0);
  Boucle->Poster([&, Temoin] { ++*Temoin; });
  EXPECT_EQ(Temoin.use_count(), 2);
  Boucle.reset();
  EXPECT_EQ(Temoin.use_count(), 1);
  EXPECT_EQ(*Temoin, 0);
}

// Calls queued at the end of a turn of ready descriptors run after every descriptor of the turn, and
// a call may queue another; outside a turn nothing is queued.
TEST_P(BoucleSysteme, EndOfTurnCallsAfterTheTurnsDescriptors) {
  auto Boucle = NouvelleBoucle();
  int A[2], B[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, A), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, B), 0);
  std::string Journal;
  bool Fin = false;
  auto Lire = [&](int Fd, const char* Nom) {
    return [&, Fd, Nom] {
      char c;
      if (::read(Fd, &c, 1) != 1) return;
      Journal += std::string(Nom) + ";";
      EXPECT_NE(TourDescripteursCourant(), nullptr);
      ApresDescripteursPrets([&, Nom] {
        Journal += std::string("fin ") + Nom + ";";
        if (Journal.find("fin a;") != std::string::npos && Journal.find("fin b;") != std::string::npos) {
          EXPECT_TRUE(ApresDescripteursPrets([&] {
            Journal += "encore;";
            Fin = true;
          }));
        }
      });
    };
  };
  const auto La = Boucle->SurveillerDescripteur(A[0], TypeSurveillance::Lecture, Lire(A[0], "a"));
  const auto Lb = Boucle->SurveillerDescripteur(B[0], TypeSurveillance::Lecture, Lire(B[0], "b"));
  ASSERT_EQ(::write(A[1], "x", 1), 1);
  ASSERT_EQ(::write(B[1], "y", 1), 1);
  EXPECT_FALSE(ApresDescripteursPrets([] {}));
  ASSERT_TRUE(Boucle->ExecuterJusqua([&] { return Fin; }));
  // Both descriptors are ready before the loop turns: one turn, its descriptors in the set's order.
  EXPECT_TRUE(Journal == "a;b;fin a;fin b;encore;" || Journal == "b;a;fin b;fin a;encore;") << Journal;
  EXPECT_EQ(TourDescripteursCourant(), nullptr);
  Boucle->Arreter(La);
  Boucle->Arreter(Lb);
  for (int Fd : {A[0], A[1], B[0], B[1]}) ::close(Fd);
}

// A call posted before a turn runs ahead of that turn's due timer and ready descriptor. The loop
// without Qt makes one turn of all three, and runs a call that a call posts in the next turn; Qt's
// turns are its own.
TEST_P(BoucleSysteme, PostsRunAheadOfDueTimersAndReadyDescriptors) {
  auto Boucle = NouvelleBoucle();
  int Tube[2];
  ASSERT_EQ(::pipe(Tube), 0);
  std::string Journal;
  const auto Lecture = Boucle->SurveillerDescripteur(Tube[0], TypeSurveillance::Lecture, [&] {
    char c;
    ASSERT_EQ(::read(Tube[0], &c, 1), 1);
    Journal += "lu;";
  });
  Boucle->DemarrerMinuterie(0, false, [&] { Journal += "minuterie;"; });
  ASSERT_EQ(::write(Tube[1], "x", 1), 1);
  Boucle->Poster([&] {
    Journal += "poste;";
    Boucle->Poster([&] { Journal += "poste suivant;"; });
  });
  if (GetParam() == &CreerBoucleEvenementsAutonome) {
    Boucle->TraiterEnAttente();
    EXPECT_EQ(Journal, "poste;minuterie;lu;");
    Boucle->TraiterEnAttente();
    EXPECT_EQ(Journal, "poste;minuterie;lu;poste suivant;");
  } else {
    const std::size_t Tout = std::string("poste;minuterie;lu;poste suivant;").size();
    ASSERT_TRUE(Boucle->ExecuterJusqua([&] { return Journal.size() == Tout; }));
    EXPECT_EQ(Journal.rfind("poste;", 0), 0u) << Journal;
  }
  Boucle->Arreter(Lecture);
  ::close(Tube[0]);
  ::close(Tube[1]);
}

// Timers of the loop without Qt: in due order, a tie in start order, a repeated one until stopped, one
// stopped before it is due never runs. Each is waited for: a loop that gets no processor for a while
// (every core busy) finds several due at once, and the repeated one may not have come thrice by 30 ms.
TEST(BoucleAutonome, TimersInDueOrder) {
  auto Boucle = CreerBoucleEvenementsAutonome();
  std::string Journal;
  int Repetitions = 0;
  TIdentifiantSurveillance Repetee = 0;
  const auto Jamais = Boucle->DemarrerMinuterie(15, false, [&] { Journal += "jamais;"; });
  Boucle->DemarrerMinuterie(30, false, [&] { Journal += "30;"; });
  Boucle->DemarrerMinuterie(10, false, [&] { Journal += "10a;"; });
  Boucle->DemarrerMinuterie(10, false, [&] { Journal += "10b;"; });
  Repetee = Boucle->DemarrerMinuterie(1, true, [&] {
    if (++Repetitions == 3) Boucle->Arreter(Repetee);
  });
  Boucle->Arreter(Jamais);
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Journal.find("30;") != std::string::npos && Repetitions == 3; }));
  // Stopped: a timer due after several of its periods comes, and the repeated one has not come again.
  bool Apres = false;
  Boucle->DemarrerMinuterie(5, false, [&] { Apres = true; });
  EXPECT_TRUE(Boucle->ExecuterJusqua([&] { return Apres; }));
  EXPECT_EQ(Journal, "10a;10b;30;");
  EXPECT_EQ(Repetitions, 3);
}

TEST(BoucleFactice, TimersFireInTimeOrderAndOnlyWhenTimeMoves) {
  TBoucleEvenementsFactice Boucle;
  std::string Journal;
  Boucle.DemarrerMinuterie(30, false, [&] { Journal += "30;"; });
  auto Id = Boucle.DemarrerMinuterie(10, true, [&] { Journal += "10;"; });
  Boucle.Avancer(9);
  EXPECT_EQ(Journal, "");
  Boucle.Avancer(21);
  EXPECT_EQ(Journal, "10;10;30;10;");  // at a tie, the timer started first fires first
  Boucle.Arreter(Id);
  Boucle.Avancer(100);
  EXPECT_EQ(Journal, "10;10;30;10;");
  EXPECT_EQ(Boucle.NombreMinuteries(), 0u);
}

TEST(BoucleFactice, NestedRunJumpsToTheNextTimer) {
  TBoucleEvenementsFactice Boucle;
  bool Fini = false;
  Boucle.DemarrerMinuterie(500, false, [&] { Fini = true; });
  EXPECT_TRUE(Boucle.ExecuterJusqua([&] { return Fini; }));
  EXPECT_EQ(Boucle.Maintenant(), 500);
  EXPECT_FALSE(Boucle.ExecuterJusqua([] { return false; }));
}

}  // namespace
}  // namespace kz
