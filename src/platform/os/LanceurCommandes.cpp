#include "platform/os/LanceurCommandes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Descripteur.h"

extern char** environ;

namespace kz {

namespace {

struct TTube {
  TDescripteur Lecture, Ecriture;
  bool Creer() {
    int Fd[2];
    if (::pipe2(Fd, O_CLOEXEC) != 0) return false;
    Lecture = TDescripteur(Fd[0]);
    Ecriture = TDescripteur(Fd[1]);
    return true;
  }
};

// Reads both outputs together, so that a program filling one pipe never waits for us on the other.
void LireSorties(int Sortie, int Erreurs, std::string& TexteSortie, std::string& TexteErreurs) {
  pollfd Attentes[2] = {{Sortie, POLLIN, 0}, {Erreurs, POLLIN, 0}};
  std::string* Cibles[2] = {&TexteSortie, &TexteErreurs};
  char Tampon[4096];
  while (Attentes[0].fd >= 0 || Attentes[1].fd >= 0) {
    if (::poll(Attentes, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int I = 0; I < 2; ++I) {
      if (Attentes[I].fd < 0 || Attentes[I].revents == 0) continue;
      const ssize_t Lus = ::read(Attentes[I].fd, Tampon, sizeof Tampon);
      if (Lus > 0)
        Cibles[I]->append(Tampon, static_cast<std::size_t>(Lus));
      else if (Lus == 0 || errno != EINTR)
        Attentes[I].fd = -1;  // end of file (poll ignores negative descriptors)
    }
  }
}

struct TAttenteInstallee {
  std::mutex Verrou;
  TAttenteCommandes Attente;
  std::thread::id Fil;
};

TAttenteInstallee& AttenteInstallee() {
  static TAttenteInstallee A;
  return A;
}

// The wait of the calling thread, empty when it has none.
TAttenteCommandes AttenteDuFil() {
  TAttenteInstallee& A = AttenteInstallee();
  const std::lock_guard<std::mutex> Garde(A.Verrou);
  if (A.Fil != std::this_thread::get_id() || !A.Attente.Attendre) return {};
  return A.Attente;
}

class TLanceurCommandesSysteme final : public ILanceurCommandes {
 public:
  TResultatCommande Executer(const std::string& Programme, const std::vector<std::string>& Arguments) override {
    TResultatCommande Resultat;
    ExecuterHorsDuFil([&] { Resultat = Lancer(Programme, Arguments); });
    return Resultat;
  }

 private:
  static TResultatCommande Lancer(const std::string& Programme, const std::vector<std::string>& Arguments) {
    TResultatCommande Resultat;
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Programme.c_str()));
    for (const std::string& Argument : Arguments) Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    // A NUL inside a text would silently cut the argument the program sees.
    bool Valide = !Programme.empty() && Programme.find('\0') == std::string::npos;
    for (const std::string& Argument : Arguments) Valide = Valide && Argument.find('\0') == std::string::npos;
    if (!Valide) {
      Resultat.ErreurLancement = EINVAL;
      return Resultat;
    }

    TTube Sortie, Erreurs;
    if (!Sortie.Creer() || !Erreurs.Creer()) {
      Resultat.ErreurLancement = errno;
      return Resultat;
    }

    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributs;
    posix_spawn_file_actions_init(&Actions);
    posix_spawnattr_init(&Attributs);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Sortie.Ecriture.Fd(), 1);
    posix_spawn_file_actions_adddup2(&Actions, Erreurs.Ecriture.Fd(), 2);
    // Descriptors opened without close-on-exec (by a library, say) stay with us.
    posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
    // The child starts with no blocked signal and the default handling of the signals a program
    // may have chosen to ignore (SIGPIPE for sockets), which exec would otherwise pass on.
    sigset_t Aucun, ParDefaut;
    sigemptyset(&Aucun);
    sigemptyset(&ParDefaut);
    for (int Signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&ParDefaut, Signal);
    posix_spawnattr_setsigmask(&Attributs, &Aucun);
    posix_spawnattr_setsigdefault(&Attributs, &ParDefaut);
    posix_spawnattr_setflags(&Attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t Pid = -1;
    const int Erreur = ::posix_spawnp(&Pid, Programme.c_str(), &Actions, &Attributs, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributs);
    Sortie.Ecriture.Fermer();
    Erreurs.Ecriture.Fermer();
    if (Erreur != 0) {
      Resultat.ErreurLancement = Erreur;
      return Resultat;
    }
    Resultat.Lancee = true;

    LireSorties(Sortie.Lecture.Fd(), Erreurs.Lecture.Fd(), Resultat.Sortie, Resultat.Erreurs);
    int Statut = 0;
    while (::waitpid(Pid, &Statut, 0) < 0) {
      if (errno != EINTR) return Resultat;  // someone else reaped it: its status is lost
    }
    if (WIFEXITED(Statut)) {
      Resultat.Terminee = true;
      Resultat.CodeSortie = WEXITSTATUS(Statut);
    } else if (WIFSIGNALED(Statut)) {
      Resultat.Signal = WTERMSIG(Statut);
    }
    return Resultat;
  }
};

}  // namespace

void ExecuterHorsDuFil(const std::function<void()>& Travail, const std::function<void()>& Interrompre) {
  const TAttenteCommandes Attente = AttenteDuFil();
  std::atomic<bool> Fini{false};
  std::exception_ptr Exception;
  std::thread Fil([&] {
    try {
      Travail();
    } catch (...) {
      Exception = std::current_exception();
    }
    Fini = true;
    if (Attente.Reveiller) Attente.Reveiller();
  });
  {
    // Whatever the wait does (a handler of the loop may raise), the work is waited for; a wait that
    // returns before it ended (the loop asked to quit) asks it to end first.
    const TALaSortie Joindre([&] {
      if (Attente.Attendre && !Fini && Interrompre) Interrompre();
      Fil.join();
    });
    if (Attente.Attendre) Attente.Attendre([&Fini] { return Fini.load(); }, static_cast<bool>(Interrompre));
  }
  if (Exception) std::rethrow_exception(Exception);
}

TAttenteCommandes DefinirAttenteCommandes(TAttenteCommandes Attente) {
  TAttenteInstallee& A = AttenteInstallee();
  const std::lock_guard<std::mutex> Garde(A.Verrou);
  TAttenteCommandes Precedente = std::move(A.Attente);
  A.Attente = std::move(Attente);
  A.Fil = std::this_thread::get_id();
  return Precedente;
}

std::unique_ptr<ILanceurCommandes> CreerLanceurCommandesSysteme() {
  return std::make_unique<TLanceurCommandesSysteme>();
}

}  // namespace kz
