#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/net/BoucleEvenements.h"
#include "platform/net/BoucleEvenementsFactice.h"

namespace kz {
namespace {

TEST(BoucleSysteme, DescriptorWatchTimersPostsIdleAndQuit) {
  auto Boucle = CreerBoucleEvenementsSysteme();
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

TEST(BoucleSysteme, NestedRunAndQuitFromAnotherThread) {
  auto Boucle = CreerBoucleEvenementsSysteme();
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
TEST(BoucleSysteme, WatchesOfOneDescriptorByDirectionAndStoppedWithinATurn) {
  auto Boucle = CreerBoucleEvenementsSysteme();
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
