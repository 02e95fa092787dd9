// The built controller started as a service: readiness and stopping reach a stand-in for systemd's
// notification socket, SIGTERM ends it cleanly, a second controller and a missing language module
// stop it at once, and outside systemd "-svc" simply runs in the foreground.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "AideApplication.h"
#include "platform/os/VerrouNomme.h"

extern char** environ;

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::TDossierTemporaire;
using essai::TVariableEnvironnement;

// Start-up under the sanitizers takes a while.
constexpr int DelaiMs = 60000;

// A datagram socket standing for systemd's notification socket.
class TSocketNotification {
 public:
  explicit TSocketNotification(const fs::path& Chemin) : FChemin(Chemin.string()) {
    FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un Adresse = {};
    Adresse.sun_family = AF_UNIX;
    std::memcpy(Adresse.sun_path, FChemin.c_str(), FChemin.size() + 1);
    FLiee = ::bind(FSocket, reinterpret_cast<sockaddr*>(&Adresse), sizeof Adresse) == 0;
  }
  ~TSocketNotification() { ::close(FSocket); }
  bool Liee() const { return FLiee; }
  const std::string& Chemin() const { return FChemin; }

  // The next datagram within the delay.
  std::optional<std::string> Recevoir(int Millisecondes) {
    pollfd Attente = {FSocket, POLLIN, 0};
    if (::poll(&Attente, 1, Millisecondes) != 1) return std::nullopt;
    char Tampon[512];
    const ssize_t Lus = ::recv(FSocket, Tampon, sizeof Tampon, 0);
    if (Lus < 0) return std::nullopt;
    return std::string(Tampon, static_cast<std::size_t>(Lus));
  }

 private:
  std::string FChemin;
  int FSocket = -1;
  bool FLiee = false;
};

// The controller in a child process, its standard error in a file.
class TControleur {
 public:
  TControleur(const std::vector<std::string>& Arguments, const std::map<std::string, std::optional<std::string>>& Env,
              const fs::path& Erreurs)
      : FErreurs(Erreurs) {
    std::map<std::string, std::string> Variables;
    for (char** E = environ; *E; ++E) {
      const std::string Ligne = *E;
      const auto Egal = Ligne.find('=');
      if (Egal != std::string::npos) Variables[Ligne.substr(0, Egal)] = Ligne.substr(Egal + 1);
    }
    for (const auto& [Nom, Valeur] : Env) {
      if (Valeur)
        Variables[Nom] = *Valeur;
      else
        Variables.erase(Nom);
    }
    std::vector<std::string> Lignes;
    for (const auto& [Nom, Valeur] : Variables) Lignes.push_back(Nom + "=" + Valeur);
    std::vector<char*> Envp;
    for (auto& L : Lignes) Envp.push_back(L.data());
    Envp.push_back(nullptr);
    std::vector<std::string> Args = {KZ_CONTROLEUR};
    Args.insert(Args.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> Argv;
    for (auto& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);

    FPid = ::fork();
    if (FPid == 0) {
      const int Fd = ::open(FErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (Fd >= 0) {
        ::dup2(Fd, STDERR_FILENO);
        ::dup2(Fd, STDOUT_FILENO);
      }
      ::execve(Argv[0], Argv.data(), Envp.data());
      ::_exit(127);
    }
  }
  ~TControleur() {
    if (FPid > 0 && !FTermine) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }

  pid_t Pid() const { return FPid; }
  bool Signaler(int Signal) { return ::kill(FPid, Signal) == 0; }
  // The exit status, or -1 for a death by signal or after the delay.
  int Attendre(int Millisecondes = DelaiMs) {
    const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(Millisecondes);
    while (std::chrono::steady_clock::now() < Fin) {
      int Etat = 0;
      const pid_t R = ::waitpid(FPid, &Etat, WNOHANG);
      if (R == FPid) {
        FTermine = true;
        return WIFEXITED(Etat) ? WEXITSTATUS(Etat) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool EnVie() {
    int Etat = 0;
    return ::waitpid(FPid, &Etat, WNOHANG) == 0;
  }
  std::string Erreurs() const {
    std::ifstream F(FErreurs);
    std::stringstream S;
    S << F.rdbuf();
    return S.str();
  }

 private:
  fs::path FErreurs;
  pid_t FPid = -1;
  bool FTermine = false;
};

class ControleurEnService : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FNotification.Liee());
    fs::create_directories(FDonnees);
    for (const char* Fichier : {"Config.lng", "Francais.kzl"})
      fs::copy_file(fs::path(KZ_DOSSIER_CONSTRUCTION) / Fichier, FDonnees / Fichier);
  }

  std::map<std::string, std::optional<std::string>> Environnement(bool AvecNotification = true) {
    return {{"KZ_DONNEES", FDonnees.string()},
            {"KZ_VERROUS", Dossier.Sous("verrous")},
            {"KZ_REGISTRE_MACHINE", Dossier.Sous("machine")},
            {"KZ_REGISTRE_UTILISATEUR", Dossier.Sous("utilisateur")},
            {"NOTIFY_SOCKET", AvecNotification ? std::optional<std::string>(FNotification.Chemin()) : std::nullopt},
            {"LANG", "fr_FR.UTF-8"}};
  }
  fs::path Sortie(const char* Nom) { return Dossier.Chemin() / Nom; }

  TDossierTemporaire Dossier;
  fs::path FDonnees = Dossier.Chemin() / "donnees";
  TSocketNotification FNotification{Dossier.Chemin() / "notify"};
};

TEST_F(ControleurEnService, ReadyThenStoppingOnSigtermAndAZeroExitStatus) {
  TControleur Controleur({"-svc"}, Environnement(), Sortie("controleur.txt"));
  EXPECT_EQ(FNotification.Recevoir(DelaiMs), "READY=1") << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGTERM));
  EXPECT_EQ(FNotification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  EXPECT_EQ(FNotification.Recevoir(200), std::nullopt);  // stopping is said once
}

TEST_F(ControleurEnService, ASecondControllerEndsAtOnceWhileTheFirstRuns) {
  TControleur Premier({"-svc"}, Environnement(), Sortie("premier.txt"));
  ASSERT_EQ(FNotification.Recevoir(DelaiMs), "READY=1") << Premier.Erreurs();
  TControleur Second({"/SVC"}, Environnement(), Sortie("second.txt"));
  EXPECT_EQ(Second.Attendre(), 1);
  EXPECT_NE(Second.Erreurs().find("Deuxi\xc3\xa8me Contr\xc3\xb4leur !"), std::string::npos) << Second.Erreurs();
  // The second one never said it was ready; the first still runs.
  EXPECT_EQ(FNotification.Recevoir(200), std::nullopt);
  EXPECT_TRUE(Premier.EnVie());
  ASSERT_TRUE(Premier.Signaler(SIGTERM));
  EXPECT_EQ(FNotification.Recevoir(DelaiMs), "STOPPING=1");
  EXPECT_EQ(Premier.Attendre(), 0);
}

TEST_F(ControleurEnService, WithoutTheLanguageModuleTheServiceNeverStarts) {
  fs::remove(FDonnees / "Francais.kzl");
  TControleur Controleur({"-svc"}, Environnement(), Sortie("controleur.txt"));
  EXPECT_EQ(Controleur.Attendre(), 1);
  EXPECT_NE(Controleur.Erreurs().find("Installation incorrecte : impossible de charger le module de ressources."),
            std::string::npos)
      << Controleur.Erreurs();
  EXPECT_EQ(FNotification.Recevoir(200), std::nullopt);
}

TEST_F(ControleurEnService, OutsideSystemdTheServiceSwitchRunsInTheForeground) {
  auto Env = Environnement(false);
  TControleur Controleur({"-svc"}, Env, Sortie("controleur.txt"));
  // Running means holding the single-instance lock, which it takes once the stop signals are watched.
  // The system's lock table says so without touching the lock (trying it could make the controller
  // believe that another one runs).
  TVariableEnvironnement Verrous{"KZ_VERROUS", *Env["KZ_VERROUS"]};
  const std::string Fichier = TVerrouNomme("Contrôleur KZ").Chemin();
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  bool Tenu = false;
  while (!Tenu && std::chrono::steady_clock::now() < Fin && Controleur.EnVie()) {
    struct stat Etat = {};
    if (::stat(Fichier.c_str(), &Etat) == 0) {
      std::ifstream Verrous("/proc/locks");
      const std::string Inode = ":" + std::to_string(Etat.st_ino) + " ";
      const std::string Pid = " " + std::to_string(Controleur.Pid()) + " ";
      for (std::string Ligne; std::getline(Verrous, Ligne);)
        if (Ligne.find("FLOCK") != std::string::npos && Ligne.find(Pid) != std::string::npos &&
            Ligne.find(Inode) != std::string::npos)
          Tenu = true;
    }
    if (!Tenu) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(Tenu) << Controleur.Erreurs();
  ASSERT_TRUE(Controleur.Signaler(SIGINT));
  EXPECT_EQ(Controleur.Attendre(), 0) << Controleur.Erreurs();
  EXPECT_EQ(FNotification.Recevoir(200), std::nullopt);
}

}  // namespace
}  // namespace kz
