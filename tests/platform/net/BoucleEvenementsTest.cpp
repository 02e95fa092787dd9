#include "platform/net/BoucleEvenements.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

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
  Boucle->DemarrerMinuterie(60, false, [&] { Boucle->Quitter(); });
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
