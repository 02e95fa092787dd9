#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/ServiceSysteme.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

TEST(ServiceSysteme, TheServiceSwitchIsSvcAfterADashOrASlashInAnyCase) {
  struct TCas {
    std::vector<std::string> Parametres;
    bool Attendu;
  };
  const TCas Cas[] = {
      {{"-svc"}, true},
      {{"/svc"}, true},
      {{"/SVC"}, true},
      {{"-Svc"}, true},
      {{"fichier", "-sVC", "autre"}, true},
      {{}, false},
      {{"svc"}, false},    // no leading dash or slash
      {{"--svc"}, false},  // the rest after the first character must be the switch itself
      {{"-svcx"}, false},
      {{"-sv"}, false},
      {{"\\svc"}, false},  // only "-" and "/" lead a switch
      {{"", "-"}, false},
      {{"-s", "vc"}, false},
  };
  for (const TCas& C : Cas) {
    std::string Texte;
    for (const std::string& P : C.Parametres) Texte += "[" + P + "]";
    EXPECT_EQ(CommutateurServicePresent(C.Parametres), C.Attendu) << Texte;
  }
}

TEST(ServiceSysteme, TheSwitchSearchIsDelphisFindCmdLineSwitch) {
  EXPECT_TRUE(TrouverCommutateur({"-ÉTÉ"}, "été", "-", true));  // Windows-1252 letters fold too
  EXPECT_FALSE(TrouverCommutateur({"-ÉTÉ"}, "été", "-", false));
  EXPECT_TRUE(TrouverCommutateur({"-été"}, "été", "-", false));
  EXPECT_FALSE(TrouverCommutateur({"/svc"}, "svc", "-", true));
}

TEST(ServiceSysteme, ParametersSkipTheProgramNameAndArriveAsWindows1252) {
  const char* Argv[] = {"/opt/kz/controleur", "-svc",
                        "d\xc3\xa9"
                        "but",
                        nullptr};
  EXPECT_EQ(ParametresLigneCommande(3, Argv), (std::vector<std::string>{"-svc", "début"}));
  EXPECT_TRUE(ParametresLigneCommande(1, Argv).empty());
}

// A datagram socket standing for systemd's notification socket; NOTIFY_SOCKET points at it while the
// fixture lives.
class NotificationService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* Ancien = std::getenv("NOTIFY_SOCKET")) FAncien = Ancien;
    char Modele[] = "/tmp/kz-notify-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    FDossier = Modele;
    const std::string Chemin = (FDossier / "notify").string();
    FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(FSocket, 0);
    sockaddr_un Adresse = {};
    Adresse.sun_family = AF_UNIX;
    ASSERT_LT(Chemin.size(), sizeof Adresse.sun_path);
    std::memcpy(Adresse.sun_path, Chemin.c_str(), Chemin.size() + 1);
    ASSERT_EQ(::bind(FSocket, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse), 0);
    ::setenv("NOTIFY_SOCKET", Chemin.c_str(), 1);
  }
  void TearDown() override {
    if (FAncien)
      ::setenv("NOTIFY_SOCKET", FAncien->c_str(), 1);
    else
      ::unsetenv("NOTIFY_SOCKET");
    if (FSocket >= 0) ::close(FSocket);
    fs::remove_all(FDossier);
  }

  // The next datagram, or nothing within a second.
  std::optional<std::string> Recevoir() {
    pollfd Attente = {FSocket, POLLIN, 0};
    if (::poll(&Attente, 1, 1000) != 1) return std::nullopt;
    char Tampon[512];
    const ssize_t Lus = ::recv(FSocket, Tampon, sizeof Tampon, 0);
    if (Lus < 0) return std::nullopt;
    return std::string(Tampon, static_cast<std::size_t>(Lus));
  }

  std::optional<std::string> FAncien;
  fs::path FDossier;
  int FSocket = -1;
};

TEST_F(NotificationService, ReadinessStoppingAndStatusReachTheServiceManager) {
  EXPECT_TRUE(ServiceSystemePresent());
  EXPECT_TRUE(NotifierServicePret());
  EXPECT_EQ(Recevoir(), "READY=1");
  EXPECT_TRUE(NotifierEtatService("Contrôleur prêt\nREADY=1"));
  // UTF-8 on the socket, and the line break cannot smuggle a second variable in.
  EXPECT_EQ(Recevoir(),
            "STATUS=Contr\xc3\xb4leur pr\xc3\xaa"
            "t READY=1");
  EXPECT_TRUE(NotifierServiceArret());
  EXPECT_EQ(Recevoir(), "STOPPING=1");
}

TEST_F(NotificationService, OutsideTheServiceManagerNothingIsSent) {
  ::unsetenv("NOTIFY_SOCKET");
  EXPECT_FALSE(ServiceSystemePresent());
  EXPECT_FALSE(NotifierServicePret());
  EXPECT_FALSE(NotifierServiceArret());
  EXPECT_FALSE(NotifierEtatService("x"));
  ::setenv("NOTIFY_SOCKET", "", 1);
  EXPECT_FALSE(NotifierServicePret());
  EXPECT_EQ(Recevoir(), std::nullopt);
}

int SignauxDuGestionnaireDeTest = 0;
void GestionnaireDeTest(int) { ++SignauxDuGestionnaireDeTest; }

bool Lisible(int Fd, int Millisecondes) {
  pollfd Attente = {Fd, POLLIN, 0};
  return ::poll(&Attente, 1, Millisecondes) == 1;
}

TEST(SignauxArret, EachStopSignalBecomesOneReadableEventThenTheOldHandlingComesBack) {
  // A handler of our own stands for whatever the process had before, so that its return is visible.
  struct sigaction Propre = {}, AncienTerm = {}, AncienInt = {}, AncienHup = {};
  Propre.sa_handler = GestionnaireDeTest;
  sigemptyset(&Propre.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &Propre, &AncienTerm), 0);
  ASSERT_EQ(::sigaction(SIGINT, &Propre, &AncienInt), 0);
  ASSERT_EQ(::sigaction(SIGHUP, &Propre, &AncienHup), 0);
  SignauxDuGestionnaireDeTest = 0;

  {
    TSignauxArret Signaux;
    EXPECT_EQ(Signaux.Descripteur(), -1);
    ASSERT_TRUE(Signaux.Installer());
    TSignauxArret Second;
    EXPECT_FALSE(Second.Installer());  // one installation at a time
    EXPECT_FALSE(Lisible(Signaux.Descripteur(), 0));

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);  // to the process: any thread may take it
    ASSERT_TRUE(Lisible(Signaux.Descripteur(), 5000));
    EXPECT_EQ(Signaux.LireSignaux(), std::vector<int>{SIGTERM});
    EXPECT_FALSE(Lisible(Signaux.Descripteur(), 0));
    EXPECT_TRUE(Signaux.LireSignaux().empty());

    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGHUP), 0);  // the terminal or the session closed: a stop as well
    EXPECT_EQ(Signaux.LireSignaux(), (std::vector<int>{SIGINT, SIGTERM, SIGHUP}));
    EXPECT_EQ(SignauxDuGestionnaireDeTest, 0);
  }

  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_EQ(::raise(SIGHUP), 0);
  EXPECT_EQ(SignauxDuGestionnaireDeTest, 3);

  TSignauxArret Encore;  // removal made room for a new installation
  EXPECT_TRUE(Encore.Installer());
  Encore.Retirer();
  EXPECT_EQ(Encore.Descripteur(), -1);

  ::sigaction(SIGTERM, &AncienTerm, nullptr);
  ::sigaction(SIGINT, &AncienInt, nullptr);
  ::sigaction(SIGHUP, &AncienHup, nullptr);
}

// Kept to the end (the program's choice), a removal leaves the stop signals dropped: one that comes
// after the watch is gone neither kills the process nor reaches anything; a new installation still
// hears them. In a child process: the choice lasts until the process ends.
TEST(SignauxArret, KeptToTheEndASignalAfterTheRemovalChangesNothing) {
  const pid_t Enfant = ::fork();
  ASSERT_GE(Enfant, 0);
  if (Enfant == 0) {
    GarderSignauxArretJusquALaFin();
    TSignauxArret Signaux;
    if (!Signaux.Installer()) ::_exit(10);
    Signaux.Retirer();
    if (::raise(SIGTERM) != 0 || ::raise(SIGINT) != 0 || ::raise(SIGHUP) != 0) ::_exit(11);
    TSignauxArret Encore;
    if (!Encore.Installer()) ::_exit(12);
    if (::raise(SIGTERM) != 0) ::_exit(13);
    if (Encore.LireSignaux() != std::vector<int>{SIGTERM}) ::_exit(14);
    Encore.Retirer();
    if (::raise(SIGTERM) != 0) ::_exit(15);
    ::_exit(0);
  }
  int Etat = 0;
  ASSERT_EQ(::waitpid(Enfant, &Etat, 0), Enfant);
  ASSERT_FALSE(WIFSIGNALED(Etat)) << "ended by signal " << WTERMSIG(Etat);
  EXPECT_EQ(WEXITSTATUS(Etat), 0);
}

}  // namespace
}  // namespace kz
