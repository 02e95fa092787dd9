#pragma once
// A piece of a test run in a child process: bounded in time (a piece that blocks fails the test instead
// of holding it), and, when asked, by a user that has no rights over the test's files ("nobody"), for
// what root would not show: root reads a file whatever its mode. The files such a piece must reach
// need a way there that the user may search (mode 0755 on the folders).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kz::essai {

struct TCompteSansDroits {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// "nobody"'s user and group; nothing when the machine has no such account.
inline std::optional<TCompteSansDroits> CompteSansDroits() {
  const passwd* Compte = ::getpwnam("nobody");
  if (!Compte) return std::nullopt;
  return TCompteSansDroits{Compte->pw_uid, Compte->pw_gid};
}

// Makes the calling process that user, supplementary groups dropped: false when it could not. For a
// child just forked (it cannot be undone).
inline bool DevenirSansDroits(const TCompteSansDroits& Compte) {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(Compte.Gid, Compte.Gid, Compte.Gid) == 0 &&
         ::setresuid(Compte.Uid, Compte.Uid, Compte.Uid) == 0;
}

// Faire's answer, from a child process that ends within DelaiMs: nothing when it did not (it is then
// killed: a piece that blocks fails instead of holding the tests) or did not end well. SansDroits: the
// child first drops root's rights when the tests run as root (nothing when it could not).
inline std::optional<std::string> DansUnEnfant(const std::function<std::string()>& Faire, bool SansDroits,
                                               int DelaiMs = 30000) {
  std::optional<TCompteSansDroits> Compte;
  if (SansDroits && ::geteuid() == 0) {
    Compte = CompteSansDroits();
    if (!Compte) return std::nullopt;
  }
  int Tube[2];
  if (::pipe2(Tube, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t Pid = ::fork();
  if (Pid < 0) {
    ::close(Tube[0]);
    ::close(Tube[1]);
    return std::nullopt;
  }
  if (Pid == 0) {
    ::close(Tube[0]);
    if (Compte && !DevenirSansDroits(*Compte)) ::_exit(2);
    const std::string Texte = Faire();
    for (std::size_t Ecrits = 0; Ecrits < Texte.size();) {
      const ssize_t N = ::write(Tube[1], Texte.data() + Ecrits, Texte.size() - Ecrits);
      if (N <= 0) ::_exit(3);
      Ecrits += static_cast<std::size_t>(N);
    }
    ::_exit(0);
  }
  ::close(Tube[1]);
  std::string Texte;
  bool Fini = false;
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
  while (!Fini) {
    const auto Reste =
        std::chrono::duration_cast<std::chrono::milliseconds>(Fin - std::chrono::steady_clock::now()).count();
    pollfd Attente = {Tube[0], POLLIN, 0};
    if (Reste <= 0 || ::poll(&Attente, 1, static_cast<int>(Reste)) <= 0) break;
    char Tampon[4096];
    const ssize_t N = ::read(Tube[0], Tampon, sizeof Tampon);
    if (N <= 0) {
      Fini = N == 0;
      break;
    }
    Texte.append(Tampon, static_cast<std::size_t>(N));
  }
  ::close(Tube[0]);
  if (!Fini) ::kill(Pid, SIGKILL);
  int Etat = 0;
  if (::waitpid(Pid, &Etat, 0) != Pid || !Fini || !WIFEXITED(Etat) || WEXITSTATUS(Etat) != 0) return std::nullopt;
  return Texte;
}

// Faire's answer, as a process without root's rights computes it (see DansUnEnfant).
inline std::optional<std::string> SansDroitsDeRoot(const std::function<std::string()>& Faire) {
  return DansUnEnfant(Faire, true);
}

}  // namespace kz::essai
