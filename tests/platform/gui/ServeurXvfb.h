#pragma once
// A virtual X server of the test's own, for the GUI tests that need real windows (window shapes,
// screen grabs): Xvfb picks a free display itself (-displayfd), which DISPLAY then names; the server
// stops with this object. Started without a shell, black root window, 1024 x 768 x 24, no TCP.
//
// A test program runs on it by setting QT_QPA_PLATFORM=xcb in its environment (CMake):
// TEnvironnementGui then starts one before making the application.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kz {

class TServeurXvfb {
 public:
  TServeurXvfb() {
    int Tube[2];
    if (pipe2(Tube, O_CLOEXEC) != 0) throw std::runtime_error("Xvfb: pipe");
    // Only the writing end goes to the server, under a number it is told.
    const int Ecriture = fcntl(Tube[1], F_DUPFD, 10);
    close(Tube[1]);
    const std::string Fd = std::to_string(Ecriture);
    std::vector<std::string> Arguments = {"Xvfb",      "-displayfd", Fd,    "-screen",  "0",        "1024x768x24",
                                          "-nolisten", "tcp",        "-br", "-noreset", "-nocursor"};
    std::vector<char*> Argv;
    for (std::string& A : Arguments) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    const int R = posix_spawnp(&FPid, "Xvfb", &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Ecriture);
    if (R != 0) {
      close(Tube[0]);
      throw std::runtime_error("Xvfb cannot start (is the xvfb package installed?)");
    }
    // The server writes its display number once it listens.
    std::string Numero;
    char C;
    while (read(Tube[0], &C, 1) == 1 && C != '\n') Numero += C;
    close(Tube[0]);
    if (Numero.empty()) {
      Arreter();
      throw std::runtime_error("Xvfb gave no display");
    }
    FAffichage = ":" + Numero;
    setenv("DISPLAY", FAffichage.c_str(), 1);
  }
  ~TServeurXvfb() { Arreter(); }
  TServeurXvfb(const TServeurXvfb&) = delete;
  TServeurXvfb& operator=(const TServeurXvfb&) = delete;

  const std::string& Affichage() const { return FAffichage; }

 private:
  void Arreter() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    int Etat = 0;
    while (waitpid(FPid, &Etat, 0) < 0 && errno == EINTR) {
    }
    FPid = 0;
  }
  pid_t FPid = 0;
  std::string FAffichage;
};

}  // namespace kz
