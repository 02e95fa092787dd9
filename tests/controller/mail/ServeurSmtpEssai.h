#pragma once
// The local SMTP server of the mail tests (ServeurSmtpEssai.py, over Debian's python3-aiosmtpd) in a
// child process on 127.0.0.1, with a folder of its own where it writes the commands it received and
// the messages; stopped (SIGTERM) and its folder removed when the object goes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace kz::essai {

namespace fs = std::filesystem;

inline constexpr const char* PythonDebian = "/usr/bin/python3";

inline std::string LireTexte(const fs::path& Chemin) {
  std::ifstream F(Chemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

// Whether Debian's aiosmtpd can be imported (scripts/install-deps.sh installs it).
inline bool ServeurSmtpDisponible() {
  const std::string Commande = std::string(PythonDebian) + " -c 'import aiosmtpd' >/dev/null 2>&1";
  return std::system(Commande.c_str()) == 0;
}

// The settings roots (KZ_REGISTRE_UTILISATEUR, KZ_REGISTRE_MACHINE) in a temporary folder for the
// object's life: "utilisateur" and "machine" below Dossier(); the variables are put back at the end.
class TRegistreTemporaire {
 public:
  TRegistreTemporaire() {
    char Modele[] = "/tmp/kz-smtp-registre-XXXXXX";
    if (::mkdtemp(Modele)) FDossier = Modele;
    for (const auto& [Variable, Sous] :
         {std::pair{"KZ_REGISTRE_UTILISATEUR", "utilisateur"}, std::pair{"KZ_REGISTRE_MACHINE", "machine"}}) {
      const char* Ancienne = std::getenv(Variable);
      FAnciennes.push_back({Variable, Ancienne != nullptr, Ancienne ? Ancienne : ""});
      ::setenv(Variable, (FDossier / Sous).c_str(), 1);
    }
  }
  ~TRegistreTemporaire() {
    for (const TAncienne& A : FAnciennes) {
      if (A.Definie)
        ::setenv(A.Variable, A.Valeur.c_str(), 1);
      else
        ::unsetenv(A.Variable);
    }
    std::error_code Erreur;
    if (!FDossier.empty()) fs::remove_all(FDossier, Erreur);
  }
  TRegistreTemporaire(const TRegistreTemporaire&) = delete;
  TRegistreTemporaire& operator=(const TRegistreTemporaire&) = delete;

  const fs::path& Dossier() const { return FDossier; }

 private:
  struct TAncienne {
    const char* Variable;
    bool Definie;
    std::string Valeur;
  };
  fs::path FDossier;
  std::vector<TAncienne> FAnciennes;
};

class TServeurSmtpEssai {
 public:
  explicit TServeurSmtpEssai(std::vector<std::string> Options = {}) {
    char Modele[] = "/tmp/kz-smtp-XXXXXX";
    if (!::mkdtemp(Modele)) return;
    FDossier = Modele;
    const char* Source = std::getenv("KZ_SOURCE_DIR");
    const std::string Script = std::string(Source ? Source : ".") + "/tests/controller/mail/ServeurSmtpEssai.py";
    std::vector<std::string> Arguments = {PythonDebian, Script, "--dossier", FDossier.string()};
    Arguments.insert(Arguments.end(), Options.begin(), Options.end());
    std::vector<char*> Argv;
    for (std::string& A : Arguments) Argv.push_back(A.data());
    Argv.push_back(nullptr);

    int Tube[2];
    if (::pipe2(Tube, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Tube[1], 1);
    // Its warnings and tracebacks (a refused TLS handshake...) go to its folder, not to the test's output.
    const std::string Journal = (FDossier / "serveur.log").string();
    posix_spawn_file_actions_addopen(&Actions, 2, Journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Erreur = ::posix_spawn(&FPid, PythonDebian, &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Tube[1]);
    if (Erreur != 0) {
      FPid = -1;
      ::close(Tube[0]);
      return;
    }
    // "PRET <port>" once it listens (a slow start under a loaded machine is allowed for).
    std::string Ligne;
    pollfd Attente = {Tube[0], POLLIN, 0};
    while (Ligne.find('\n') == std::string::npos && ::poll(&Attente, 1, 30000) == 1) {
      char Tampon[64];
      const ssize_t Lus = ::read(Tube[0], Tampon, sizeof Tampon);
      if (Lus <= 0) break;
      Ligne.append(Tampon, static_cast<std::size_t>(Lus));
    }
    ::close(Tube[0]);
    if (Ligne.rfind("PRET ", 0) == 0) FPort = std::atoi(Ligne.c_str() + 5);
  }
  ~TServeurSmtpEssai() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      int Statut = 0;
      ::waitpid(FPid, &Statut, 0);
    }
    std::error_code Erreur;
    if (!FDossier.empty()) fs::remove_all(FDossier, Erreur);
  }
  TServeurSmtpEssai(const TServeurSmtpEssai&) = delete;
  TServeurSmtpEssai& operator=(const TServeurSmtpEssai&) = delete;

  // What the server does at each step of the connections that come next (ServeurSmtpEssai.py):
  // "refuser STEP" or "muet STEP" lines, in place of the options given at its start (none: every step
  // answered).
  void DefinirConduite(const std::vector<std::string>& Lignes) const {
    const fs::path Temporaire = FDossier / "conduite.nouvelle";
    {
      std::ofstream F(Temporaire, std::ios::binary | std::ios::trunc);
      for (const std::string& Ligne : Lignes) F << Ligne << "\n";
    }
    fs::rename(Temporaire, FDossier / "conduite");
  }

  bool Pret() const { return FPort > 0; }
  int Port() const { return FPort; }
  const fs::path& Dossier() const { return FDossier; }
  // The commands received, one per line ("1 MAIL <a@b.c>"...).
  std::string Commandes() const { return LireTexte(FDossier / "commandes.txt"); }
  // The N-th message received (from 1), its bytes; and its envelope.
  std::string Courrier(int N) const { return LireTexte(FDossier / ("courrier-" + std::to_string(N) + ".eml")); }
  std::string Enveloppe(int N) const { return LireTexte(FDossier / ("enveloppe-" + std::to_string(N) + ".txt")); }

 private:
  fs::path FDossier;
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace kz::essai
