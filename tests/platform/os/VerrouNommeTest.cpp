/*
 * Checks a lock known by its name, backed by a file in a shared folder, that one holder at a time
 * can have, whether the rival is another object or another process. Tests on file names and on the
 * lock table work on plain text; the others use a fixture that points KZ_VERROUS at a temporary
 * folder. Rival processes are forked and report the outcome by exit status or through a pipe.
 * Throughout, "busy" is kept apart from "error", which means that the attempt itself could not be
 * made.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/LanceurCommandes.h"
#include "platform/os/VerrouNomme.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// Runs Travail in a child process and answers its exit status (-1 when it did not exit normally).
int DansUnAutreProcessus(const std::function<int()>& Travail) {
  const pid_t Pid = ::fork();
  // _exit, not return or exit: the child must neither go on with the remaining tests nor run the
  // exit handlers and flush the buffers copied from the parent. An exit status keeps only 8 bits,
  // so Travail has to answer from 0 to 255.
  if (Pid == 0) ::_exit(Travail());
  int Statut = 0;
  if (Pid < 0 || ::waitpid(Pid, &Statut, 0) != Pid || !WIFEXITED(Statut)) return -1;
  return WEXITSTATUS(Statut);
}

class VerrouNomme : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* Ancien = std::getenv("KZ_VERROUS")) FAncien = Ancien;
    char Modele[] = "/tmp/kz-verrous-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    // mkdtemp creates the folder with mode 0700, which a child acting as another user could not
    // even enter; hence the wider mode that follows.
    FDossier = Modele;
    ::chmod(Modele, 01777);  // as /run/lock: every user may create a lock
    ::setenv("KZ_VERROUS", Modele, 1);
  }
  void TearDown() override {
    if (FAncien)
      ::setenv("KZ_VERROUS", FAncien->c_str(), 1);
    else
      ::unsetenv("KZ_VERROUS");
    // remove_all deletes a symbolic link itself and does not follow it, so the link to /etc/passwd
    // made by one test leaves its target alone.
    fs::remove_all(FDossier);
  }

  std::optional<std::string> FAncien;
  fs::path FDossier;
};

TEST(NomFichierVerrou, NoNameCanReachOutsideTheFolderAndNamesStayDistinct) {
  struct TCas {
    std::string Nom;
    std::string Fichier;
  };
  // An escaped byte becomes % and two uppercase hex digits: / gives %2F and a newline %0A. Valid
  // UTF-8 such as the euro sign stays readable, while a stray \x81 is escaped. ".." needs nothing,
  // since the suffix turns it into an ordinary name.
  const TCas Cas[] = {
      {"Contrôleur KZ", "Contr\xc3\xb4leur KZ.lock"},
      {"a/b", "a%2Fb.lock"},
      {"../../etc/passwd", "..%2F..%2Fetc%2Fpasswd.lock"},
      {"a%2Fb", "a%252Fb.lock"},  // "%" itself is escaped, so this differs from "a/b"
      {"l1\nl2\t", "l1%0Al2%09.lock"},
      {"€\x81", "\xe2\x82\xac%81.lock"},
      {"..", "...lock"},
  };
  for (const TCas& C : Cas) EXPECT_EQ(NomFichierVerrou(C.Nom), C.Fichier) << C.Nom;
}

TEST(NomFichierVerrou, TheFolderIsTheVariableElseTheMachinesLockFolder) {
  const char* Ancien = std::getenv("KZ_VERROUS");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> Sauve = Ancien ? std::optional<std::string>(Ancien) : std::nullopt;
  ::setenv("KZ_VERROUS", "/srv/verrous", 1);
  EXPECT_EQ(RepertoireVerrous(), "/srv/verrous");
  EXPECT_EQ(TVerrouNomme("Contrôleur KZ").Chemin(), "/srv/verrous/Contr\xc3\xb4leur KZ.lock");
  ::setenv("KZ_VERROUS", "", 1);
  // An empty variable counts as unset. Either folder is accepted at first; the check below insists
  // on /run/lock when it is usable, since creating a file takes both write and search permission
  // on its folder.
  const std::string Defaut = RepertoireVerrous();
  EXPECT_TRUE(Defaut == "/run/lock" || Defaut == "/tmp") << Defaut;
  if (fs::is_directory("/run/lock") && ::access("/run/lock", W_OK | X_OK) == 0) {
    EXPECT_EQ(Defaut, "/run/lock");
  }
  if (Sauve)
    ::setenv("KZ_VERROUS", Sauve->c_str(), 1);
  else
    ::unsetenv("KZ_VERROUS");
}

TEST_F(VerrouNomme, OneHolderAtATimeInThisProcessOrAnother) {
  TVerrouNomme Premier("Contrôleur KZ");
  const mode_t AncienMasque = ::umask(077);
  EXPECT_EQ(Premier.Prendre(), EV_Pris);
  ::umask(AncienMasque);
  EXPECT_TRUE(Premier.Pris());
  EXPECT_EQ(Premier.Prendre(), EV_Pris);  // asking again while held

  struct stat Etat;
  ASSERT_EQ(::stat((FDossier / "Contr\xc3\xb4leur KZ.lock").c_str(), &Etat), 0);
  EXPECT_EQ(Etat.st_mode & 07777, 0644u);  // whatever the umask: other users must see the lock

  TVerrouNomme Second("Contrôleur KZ");
  // A flock belongs to the open file and not to the process, so two objects exclude each other
  // even here. With POSIX record locks, the same process would have been granted both.
  EXPECT_EQ(Second.Prendre(), EV_Occupe);
  EXPECT_FALSE(Second.Pris());
  EXPECT_EQ(TVerrouNomme("Autre nom").Prendre(), EV_Pris);  // names are independent

  // The child inherits Premier's open file but opens the path anew for its own attempt, so it is
  // refused like a stranger.
  EXPECT_EQ(DansUnAutreProcessus([] { return int(TVerrouNomme("Contrôleur KZ").Prendre()); }), EV_Occupe);

  Premier.Liberer();
  EXPECT_FALSE(Premier.Pris());
  // The child's lock ends with the child at the latest, which is why Second can take it next.
  EXPECT_EQ(DansUnAutreProcessus([] { return int(TVerrouNomme("Contrôleur KZ").Prendre()); }), EV_Pris);
  EXPECT_EQ(Second.Prendre(), EV_Pris);
  EXPECT_TRUE(fs::exists(FDossier / "Contr\xc3\xb4leur KZ.lock"));  // the file stays; only the lock goes
}

TEST_F(VerrouNomme, TheLockGoesWithTheProcessHoweverItEnds) {
  // The pipe makes the parent wait until the child has made its attempt; otherwise the parent
  // might get the lock first.
  int Tube[2];
  ASSERT_EQ(::pipe(Tube), 0);
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    static TVerrouNomme Verrou("Contrôleur KZ");
    const char Etat = char(Verrou.Prendre());
    [[maybe_unused]] const ssize_t Ecrits = ::write(Tube[1], &Etat, 1);
    // pause returns after a handled signal, hence the loop: the child must keep the lock until it
    // is killed.
    for (;;) ::pause();
  }
  ASSERT_GT(Pid, 0);
  ::close(Tube[1]);
  char Etat = -1;
  // The parent has closed its own writing end, so if the child dies before writing, this read
  // returns 0 and does not block for ever.
  ASSERT_EQ(::read(Tube[0], &Etat, 1), 1);
  ::close(Tube[0]);
  EXPECT_EQ(Etat, char(EV_Pris));

  TVerrouNomme Verrou("Contrôleur KZ");
  EXPECT_EQ(Verrou.Prendre(), EV_Occupe);
  ::kill(Pid, SIGKILL);
  int Statut = 0;
  // SIGKILL cannot be caught, so no destructor runs and the kernel alone gives up the lock. kill
  // merely sends the signal; waiting for the child makes sure that it is gone before the next
  // attempt.
  ASSERT_EQ(::waitpid(Pid, &Statut, 0), Pid);
  EXPECT_EQ(Verrou.Prendre(), EV_Pris);
}

TEST_F(VerrouNomme, OtherToolsSeeTheSameLock) {
  if (::access("/usr/bin/flock", X_OK) != 0) GTEST_SKIP() << "no flock(1) on this machine";
  auto Lanceur = CreerLanceurCommandesSysteme();
  TVerrouNomme Verrou("Contrôleur KZ");
  ASSERT_EQ(Verrou.Prendre(), EV_Pris);
  const std::string Chemin = Verrou.Chemin();
  // The lock is a plain flock on that path: an administrator's tools see who holds it.
  TResultatCommande R = Lanceur->Executer("/usr/bin/flock", {"-n", "-E", "42", Chemin, "/bin/true"});
  // -n makes flock give up at once, and -E chooses the status for that case, so 42 cannot be
  // mistaken for another failure of the command.
  EXPECT_EQ(R.CodeSortie, 42);
  Verrou.Liberer();
  R = Lanceur->Executer("/usr/bin/flock", {"-n", "-E", "42", Chemin, "/bin/true"});
  EXPECT_TRUE(R.Reussie()) << R.Erreurs;
}

TEST_F(VerrouNomme, AnotherUsersInstanceCountsAsRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t Personne = 65534;
  // The change of user happens in a child because a process that gives up root this way cannot get
  // it back.
  auto CommeAutreUtilisateur = [](const std::string& Nom) {
    return DansUnAutreProcessus([&] {
      // The group goes first: once setuid has dropped root, setgid would be refused. 100 reports
      // that the switch failed.
      if (::setgid(Personne) != 0 || ::setuid(Personne) != 0) return 100;
      return int(TVerrouNomme(Nom).Prendre());
    });
  };

  TVerrouNomme Verrou("Contrôleur KZ");
  ASSERT_EQ(Verrou.Prendre(), EV_Pris);
  EXPECT_EQ(CommeAutreUtilisateur("Contrôleur KZ"), EV_Occupe);
  Verrou.Liberer();
  EXPECT_EQ(CommeAutreUtilisateur("Contrôleur KZ"), EV_Pris);  // a lock file made by another user

  // A file that its owner closed to us: the original's "access denied" also meant "it runs".
  const fs::path Ferme = FDossier / "Ferm\xc3\xa9.lock";
  const int Fd = ::open(Ferme.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(Fd, 0);
  ::fchmod(Fd, 0600);
  ::close(Fd);
  // Nobody holds a lock on this file; being refused access to it is enough to count as busy.
  EXPECT_EQ(CommeAutreUtilisateur("Fermé"), EV_Occupe);

  // A folder closed to us hides whether the file is there: an error, never "it runs".
  const fs::path Prive = FDossier / "prive";
  fs::create_directory(Prive);
  fs::permissions(Prive, fs::perms::owner_all);
  EXPECT_EQ(DansUnAutreProcessus([&] {
              ::setenv("KZ_VERROUS", Prive.c_str(), 1);
              if (::setgid(Personne) != 0 || ::setuid(Personne) != 0) return 100;
              TVerrouNomme Enfant("Contrôleur KZ");
              const TypeEtatVerrou Etat = Enfant.Prendre();
              // Two checks are folded into one status: 0 when both hold, otherwise 10 plus the
              // state, so that a failure shows what Prendre answered.
              return Etat == EV_Erreur && Enfant.ErreurSysteme() == EACCES ? 0 : 10 + int(Etat);
            }),
            0);
}

TEST_F(VerrouNomme, WhatCannotBeTriedIsAnError) {
  TVerrouNomme SansNom("");
  EXPECT_EQ(SansNom.Prendre(), EV_Erreur);
  // 300 characters exceed the 255 that a Linux file name can have.
  TVerrouNomme TropLong(std::string(300, 'x'));
  EXPECT_EQ(TropLong.Prendre(), EV_Erreur);

  // A symbolic link planted under the name is not followed.
  fs::create_symlink("/etc/passwd", FDossier / "Lien.lock");
  TVerrouNomme Lien("Lien");
  EXPECT_EQ(Lien.Prendre(), EV_Erreur);
  EXPECT_FALSE(Lien.Pris());

  ::setenv("KZ_VERROUS", (FDossier / "absent").c_str(), 1);
  TVerrouNomme Absent("Contrôleur KZ");
  EXPECT_EQ(Absent.Prendre(), EV_Erreur);
  EXPECT_EQ(Absent.ErreurSysteme(), ENOENT);
}

TEST(DetenteurVerrou, TheHolderIsTheProcessOfTheFlockOnThatFile) {
  const std::string Table =
      "1: POSIX  ADVISORY  WRITE 900 08:01:1311 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 1234 08:01:1311 0 EOF\n"
      "2: -> FLOCK  ADVISORY  WRITE 1235 08:01:1311 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 77 fd:1a:99 0 EOF\n"
      "4: OFDLCK ADVISORY  READ  -1 00:05:12 0 EOF\n"
      "garbage\n";
  // Three rows name this file, but 900 holds a POSIX lock and the row with -> is a process still
  // waiting, so 1234 is the holder. The last column group is major:minor:inode, here 08:01:1311.
  EXPECT_EQ(DetenteurDansTableVerrous(Table, 8, 1, 1311), 1234);
  EXPECT_EQ(DetenteurDansTableVerrous(Table, 0xfd, 0x1a, 99), 77);  // major and minor are hexadecimal
  EXPECT_EQ(DetenteurDansTableVerrous(Table, 8, 1, 1312), 0);
  EXPECT_EQ(DetenteurDansTableVerrous(Table, 0, 5, 12), 0);  // not a flock, no process
  EXPECT_EQ(DetenteurDansTableVerrous("", 8, 1, 1311), 0);
  // A number followed by other characters does not match, even though it starts with the right
  // digits.
  EXPECT_EQ(DetenteurDansTableVerrous("1: FLOCK  ADVISORY  WRITE 12 08:01:1311x 0 EOF", 8, 1, 1311), 0);
}

TEST_F(VerrouNomme, TheSystemsLockTableNamesTheHolder) {
  TVerrouNomme Verrou("Contrôleur KZ");
  EXPECT_EQ(Verrou.Detenteur(), 0);  // no file yet
  ASSERT_EQ(Verrou.Prendre(), EV_Pris);
  EXPECT_EQ(Verrou.Detenteur(), ::getpid());
  // The answer concerns the file and not the object: this one has taken nothing and still finds
  // the holder.
  EXPECT_EQ(TVerrouNomme("Contrôleur KZ").Detenteur(), ::getpid());
  EXPECT_FALSE(NomProcessus(::getpid()).empty());
  Verrou.Liberer();
  EXPECT_EQ(Verrou.Detenteur(), 0);  // the file stays, nobody holds it
}

}  // namespace
}  // namespace kz
