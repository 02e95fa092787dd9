#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/LanceurCommandes.h"
#include "platform/os/LanceurCommandesFactice.h"

namespace kz {
namespace {

TEST(LanceurCommandes, ExitStatusesComeBack) {
  auto Lanceur = CreerLanceurCommandesSysteme();
  TResultatCommande Vrai = Lanceur->Executer("/bin/true", {});
  EXPECT_TRUE(Vrai.Lancee);
  EXPECT_TRUE(Vrai.Terminee);
  EXPECT_EQ(Vrai.CodeSortie, 0);
  EXPECT_TRUE(Vrai.Reussie());

  TResultatCommande Faux = Lanceur->Executer("/bin/false", {});
  EXPECT_TRUE(Faux.Lancee);
  EXPECT_TRUE(Faux.Terminee);
  EXPECT_EQ(Faux.CodeSortie, 1);
  EXPECT_FALSE(Faux.Reussie());

  EXPECT_TRUE(Lanceur->Executer("true", {}).Reussie());  // found in PATH

  TResultatCommande Absent = Lanceur->Executer("kz-programme-qui-n-existe-pas", {});
  EXPECT_FALSE(Absent.Lancee);
  EXPECT_EQ(Absent.ErreurLancement, ENOENT);
  EXPECT_FALSE(Absent.Reussie());

  TResultatCommande Nul = Lanceur->Executer("/bin/true", {std::string("a\0b", 3)});
  EXPECT_FALSE(Nul.Lancee);
  EXPECT_EQ(Nul.ErreurLancement, EINVAL);
}

TEST(LanceurCommandes, ArgumentsReachTheProgramExactlyWithNoShellInBetween) {
  auto Lanceur = CreerLanceurCommandesSysteme();
  const std::vector<std::string> Arguments = {
      "%s|", "a b", "\"guillemets\" et 'apostrophes'", "$HOME", "*", "; false", "`id`", "", "a\\b"};
  TResultatCommande R = Lanceur->Executer("printf", Arguments);
  ASSERT_TRUE(R.Reussie()) << R.Erreurs;
  EXPECT_EQ(R.Sortie, "a b|\"guillemets\" et 'apostrophes'|$HOME|*|; false|`id`||a\\b|");
  EXPECT_EQ(R.Erreurs, "");
}

TEST(LanceurCommandes, BothOutputsAreCapturedWhateverTheirSize) {
  auto Lanceur = CreerLanceurCommandesSysteme();
  TResultatCommande Erreur = Lanceur->Executer("/bin/ls", {"/kz-dossier-absent"});
  EXPECT_TRUE(Erreur.Terminee);
  EXPECT_NE(Erreur.CodeSortie, 0);
  EXPECT_EQ(Erreur.Sortie, "");
  EXPECT_NE(Erreur.Erreurs.find("kz-dossier-absent"), std::string::npos) << Erreur.Erreurs;

  // More than a pipe holds: reading while the program writes is what lets it finish.
  TResultatCommande Gros = Lanceur->Executer("head", {"-c", "1000000", "/dev/zero"});
  ASSERT_TRUE(Gros.Reussie());
  EXPECT_EQ(Gros.Sortie, std::string(1000000, '\0'));

  // Standard input is empty, so a program that reads it ends at once.
  TResultatCommande Cat = Lanceur->Executer("cat", {});
  EXPECT_TRUE(Cat.Reussie());
  EXPECT_EQ(Cat.Sortie, "");
}

TEST(LanceurCommandes, TheProgramInheritsOnlyTheStandardDescriptors) {
  const int Ouvert = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(Ouvert, 0);
  const int Haut = ::dup2(Ouvert, 57);
  ASSERT_EQ(Haut, 57);
  TResultatCommande R = CreerLanceurCommandesSysteme()->Executer("/bin/ls", {"/proc/self/fd"});
  ::close(Haut);
  ::close(Ouvert);
  ASSERT_TRUE(R.Reussie()) << R.Erreurs;
  std::istringstream Lignes(R.Sortie);
  std::vector<std::string> Descripteurs;
  for (std::string Ligne; std::getline(Lignes, Ligne);) Descripteurs.push_back(Ligne);
  // 0, 1, 2 and the one ls opened to read the folder.
  EXPECT_EQ(Descripteurs, (std::vector<std::string>{"0", "1", "2", "3"}));
}

// A blocking piece of work runs on a thread of its own while the caller waits with its installed wait,
// which is woken once the work is done; without a wait the caller blocks; an exception comes back.
TEST(LanceurCommandes, WorkOffTheThreadIsWaitedForWithTheInstalledWaitAndItsExceptionComesBack) {
  const std::thread::id Appelant = std::this_thread::get_id();
  std::atomic<int> Reveils{0};
  int Attentes = 0;
  bool Abandonnable = true;
  TAttenteCommandes Precedente = DefinirAttenteCommandes({[&](const std::function<bool()>& Terminee, bool A) {
                                                            ++Attentes;
                                                            Abandonnable = A;
                                                            while (!Terminee()) std::this_thread::yield();
                                                          },
                                                          [&] { ++Reveils; }});
  std::thread::id Travailleur;
  ExecuterHorsDuFil([&] { Travailleur = std::this_thread::get_id(); });
  EXPECT_NE(Travailleur, Appelant);
  EXPECT_EQ(Attentes, 1);
  EXPECT_EQ(Reveils.load(), 1);
  EXPECT_FALSE(Abandonnable) << "work that cannot be asked to end cannot be given up";
  EXPECT_THROW(ExecuterHorsDuFil([] { throw std::runtime_error("panne"); }), std::runtime_error);
  EXPECT_EQ(Attentes, 2);
  DefinirAttenteCommandes(std::move(Precedente));
  int Fait = 0;
  ExecuterHorsDuFil([&] { Fait = 1; });  // no wait: blocks until done
  EXPECT_EQ(Fait, 1);
  EXPECT_EQ(Attentes, 2);
}

// A wait that returns before the work ended (its loop asked to quit, the user gave it up) has the work
// asked to end, then waited for; a work that ended within the wait, or that a caller without a wait
// blocked on, is never asked. Work that can be asked to end is waited for as one that can be given up.
TEST(LanceurCommandes, WorkStillRunningWhenTheWaitGivesUpIsAskedToEndThenWaitedFor) {
  bool Abandonnable = false;
  TAttenteCommandes Precedente =
      DefinirAttenteCommandes({[&](const std::function<bool()>&, bool A) { Abandonnable = A; }, [] {}});
  std::atomic<bool> Arreter{false};
  bool Fini = false;
  int Interruptions = 0;
  ExecuterHorsDuFil(
      [&] {
        while (!Arreter) std::this_thread::yield();
        Fini = true;
      },
      [&] {
        ++Interruptions;
        Arreter = true;
      });
  EXPECT_TRUE(Fini);
  EXPECT_EQ(Interruptions, 1);
  EXPECT_TRUE(Abandonnable);
  DefinirAttenteCommandes({[](const std::function<bool()>& Terminee, bool) {
                             while (!Terminee()) std::this_thread::yield();
                           },
                           [] {}});
  ExecuterHorsDuFil([] {}, [&] { ++Interruptions; });
  EXPECT_EQ(Interruptions, 1);
  // Without a wait the caller blocks until the work ends: nothing gave up, nothing is asked.
  DefinirAttenteCommandes({});
  ExecuterHorsDuFil([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, [&] { ++Interruptions; });
  EXPECT_EQ(Interruptions, 1);
  DefinirAttenteCommandes(std::move(Precedente));
}

TEST(LanceurCommandesFactice, RecordsCallsAndAnswersWhatTheTestPrepared) {
  TLanceurCommandesFactice Lanceur;
  Lanceur.Resultats.push_back(TLanceurCommandesFactice::Resultat(3, "sortie", "erreurs"));
  const TResultatCommande Premier = Lanceur.Executer("systemctl", {"is-active", "DUREVI60Service"});
  EXPECT_EQ(Premier.CodeSortie, 3);
  EXPECT_EQ(Premier.Sortie, "sortie");
  EXPECT_EQ(Premier.Erreurs, "erreurs");
  EXPECT_TRUE(Lanceur.Executer("systemctl", {"daemon-reload"}).Reussie());  // queue empty: success

  Lanceur.Repondre = [](const TLanceurCommandesFactice::TAppel& Appel) {
    return TLanceurCommandesFactice::Resultat(Appel.Arguments.empty() ? 9 : 0);
  };
  EXPECT_EQ(Lanceur.Executer("x", {}).CodeSortie, 9);

  using TAppel = TLanceurCommandesFactice::TAppel;
  EXPECT_EQ(Lanceur.Appels,
            (std::vector<TAppel>{
                {"systemctl", {"is-active", "DUREVI60Service"}}, {"systemctl", {"daemon-reload"}}, {"x", {}}}));
}

}  // namespace
}  // namespace kz
