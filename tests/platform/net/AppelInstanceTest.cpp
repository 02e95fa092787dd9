// The running instance's ear for a second start: a request of the same user makes it bring its window
// forward and is answered; anything else, or a request of another user, is closed unanswered; the
// session's folder holds an owner-only socket, removed when the instance stops listening.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/net/AppelInstance.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// XDG_RUNTIME_DIR set to Valeur (or unset) for the test's life.
class TDossierSession {
 public:
  explicit TDossierSession(const std::optional<std::string>& Valeur) {
    if (const char* A = std::getenv("XDG_RUNTIME_DIR")) FAvant = A;
    if (Valeur)
      ::setenv("XDG_RUNTIME_DIR", Valeur->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  ~TDossierSession() {
    if (FAvant)
      ::setenv("XDG_RUNTIME_DIR", FAvant->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::optional<std::string> FAvant;
};

// The request of another thread, answered while the loop runs.
bool Demander(IBoucleEvenements& Boucle, const std::string& Nom) {
  auto Reponse = std::async(std::launch::async, [&Nom] { return DemanderLever(Nom, 5000); });
  Boucle.ExecuterJusqua(
      [&Reponse] { return Reponse.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  return Reponse.get();
}

class AppelInstance : public ::testing::TestWithParam<bool> {
 protected:
  AppelInstance()
      : Dossier(fs::temp_directory_path() / ("kz-session-" + std::to_string(::getpid()))),
        Session(GetParam() ? std::optional<std::string>(Dossier.string()) : std::nullopt) {
    fs::create_directories(Dossier);
    fs::permissions(Dossier, fs::perms::owner_all);
    // The loop wakes up often enough for ExecuterJusqua to see a thread's answer.
    Reveil = Boucle->DemarrerMinuterie(10, true, [] {});
  }
  ~AppelInstance() override {
    Boucle->Arreter(Reveil);
    fs::remove_all(Dossier);
  }
  fs::path Dossier;
  TDossierSession Session;
  std::unique_ptr<IBoucleEvenements> Boucle = CreerBoucleEvenementsSysteme();
  TIdentifiantSurveillance Reveil = 0;
};

TEST_P(AppelInstance, ARequestOfTheSameUserIsHeardAndAnswered) {
  const std::string Nom = "Essai KZ.instance";
  EXPECT_FALSE(DemanderLever(Nom, 5000)) << "nobody listens yet";
  int Levees = 0;
  std::optional<TEcouteInstance> Ecoute(std::in_place, *Boucle, Nom, [&Levees] { ++Levees; });
  ASSERT_TRUE(Ecoute->Ecoute());
  if (GetParam()) {
    struct stat Etat = {};
    ASSERT_EQ(::stat((Dossier / Nom).c_str(), &Etat), 0);
    EXPECT_TRUE(S_ISSOCK(Etat.st_mode));
    EXPECT_EQ(Etat.st_mode & 0777, 0600u);
  } else {
    EXPECT_TRUE(fs::is_empty(Dossier)) << "an abstract name without the session's folder";
  }
  EXPECT_TRUE(Demander(*Boucle, Nom));
  EXPECT_EQ(Levees, 1);
  EXPECT_TRUE(Demander(*Boucle, Nom));
  EXPECT_EQ(Levees, 2);
  EXPECT_FALSE(DemanderLever("Autre.instance", 5000)) << "another name is another instance";
  Ecoute.reset();
  EXPECT_FALSE(fs::exists(Dossier / Nom)) << "removed when it stops listening";
  EXPECT_FALSE(DemanderLever(Nom, 5000));
}

INSTANTIATE_TEST_SUITE_P(SessionOuAbstrait, AppelInstance, ::testing::Bool());

// Raw bytes sent to the listener of Nom from another thread: what came back before it closed.
std::string Envoyer(IBoucleEvenements& Boucle, const std::string& Nom, const std::string& Octets,
                    const std::string& Dossier) {
  auto Reponse = std::async(std::launch::async, [&] {
    sockaddr_un A = {};
    A.sun_family = AF_UNIX;
    const std::string Chemin = Dossier + "/" + Nom;
    std::memcpy(A.sun_path, Chemin.data(), Chemin.size());
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string Recu;
    if (::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0) {
      (void)::send(Fd, Octets.data(), Octets.size(), MSG_NOSIGNAL);
      ::shutdown(Fd, SHUT_WR);
      char Tampon[16];
      for (ssize_t Lus; (Lus = ::recv(Fd, Tampon, sizeof Tampon, 0)) > 0;) Recu.append(Tampon, Lus);
    }
    ::close(Fd);
    return Recu;
  });
  Boucle.ExecuterJusqua(
      [&Reponse] { return Reponse.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
  return Reponse.get();
}

TEST(AppelInstanceRefus, AnythingButTheRequestIsClosedUnanswered) {
  const fs::path Dossier = fs::temp_directory_path() / ("kz-session-refus-" + std::to_string(::getpid()));
  fs::create_directories(Dossier);
  const TDossierSession Session(Dossier.string());
  auto Boucle = CreerBoucleEvenementsSysteme();
  const auto Reveil = Boucle->DemarrerMinuterie(10, true, [] {});
  int Levees = 0;
  {
    TEcouteInstance Ecoute(*Boucle, "Refus.instance", [&Levees] { ++Levees; });
    ASSERT_TRUE(Ecoute.Ecoute());
    for (const std::string Octets : {"", "LEVE\n", "lever\n", "LEVER", "LEVER\nLEVER\n", "LEVERX\n", "QUITTER\n"})
      EXPECT_EQ(Envoyer(*Boucle, "Refus.instance", Octets, Dossier.string()), "") << Octets;
    EXPECT_EQ(Levees, 0);
    EXPECT_EQ(Envoyer(*Boucle, "Refus.instance", "LEVER\n", Dossier.string()), "OK\n");
    EXPECT_EQ(Levees, 1);

    // Another user's request is closed at once (the test runs as root: a child takes another id).
    if (::getuid() == 0) {
      ::chmod(Dossier.c_str(), 0755);
      ::chmod((Dossier / "Refus.instance").c_str(), 0666);
      const pid_t Enfant = ::fork();
      if (Enfant == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        // The socket is within its reach: the refusal is the listener's, not the file's mode.
        if (::access((Dossier / "Refus.instance").c_str(), W_OK) != 0) ::_exit(3);
        ::_exit(DemanderLever("Refus.instance", 3000) ? 1 : 0);
      }
      int Etat = 0;
      Boucle->ExecuterJusqua([&] { return ::waitpid(Enfant, &Etat, WNOHANG) == Enfant; });
      EXPECT_TRUE(WIFEXITED(Etat) && WEXITSTATUS(Etat) == 0)
          << "another user is refused by the listener (status " << (WIFEXITED(Etat) ? WEXITSTATUS(Etat) : -1)
          << ": 1 answered, 2 no other user, 3 the socket out of its reach)";
      EXPECT_EQ(Levees, 1);
    }
  }
  Boucle->Arreter(Reveil);
  fs::remove_all(Dossier);
  EXPECT_FALSE(DemanderLever("Bad/name", 100));
  EXPECT_FALSE(DemanderLever("", 100));
}

}  // namespace
}  // namespace kz
