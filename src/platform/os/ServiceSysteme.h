#pragma once
// Running as a system service: the "svc" switch, the service manager's notifications and the stop
// signals.
//
// The original ran as a Windows service: the switch chose the mode, a dispatcher thread answered the
// service manager and posted the quit to the main loop when the service was stopped. Here the service
// manager is systemd, with a unit of Type=notify: the program tells it when it is ready and when it
// begins to stop (sd_notify), and it is stopped by SIGTERM (SIGINT too, for a run in a terminal, and
// SIGHUP, sent when the terminal or the SSH session closes; a reload has no meaning here).
// No extra thread is needed.
//
// Signals and the event loop. The operating-system layer does not know the event loop (that lives in
// platform/net), so TSignauxArret only turns the signals into bytes on a pipe: the caller watches
// Descripteur() for reading on its loop and calls LireSignaux() from the watch, on the loop's thread,
// where quitting the loop is safe:
//
//   TSignauxArret Signaux;
//   if (Signaux.Installer())
//     Boucle.SurveillerDescripteur(Signaux.Descripteur(), TypeSurveillance::Lecture, [&] {
//       if (!Signaux.LireSignaux().empty()) Boucle.Quitter();
//     });
#include <string>
#include <string_view>
#include <vector>

namespace kz {

// Delphi's FindCmdLineSwitch: true when one of the parameters (the program's name excluded) is a
// prefix character of Prefixes followed by exactly Commutateur; with IgnorerCasse the letters compare
// without regard to case (Windows-1252 letters included). Parameters are Windows-1252 text.
bool TrouverCommutateur(const std::vector<std::string>& Parametres, std::string_view Commutateur,
                        std::string_view Prefixes, bool IgnorerCasse);

// The program's own parameters: argv[1] to argv[argc - 1], converted from the system's UTF-8.
std::vector<std::string> ParametresLigneCommande(int argc, const char* const* argv);

// The service switch: "svc" after "-" or "/", in any case ("-svc", "/SVC", "-Svc"); never "svc" alone.
bool CommutateurServicePresent(const std::vector<std::string>& Parametres);

// Service-manager notifications. Each answers true when the manager received it; outside systemd
// (no NOTIFY_SOCKET in the environment) they do nothing and answer false. Any thread.
bool ServiceSystemePresent();  // NOTIFY_SOCKET is set
bool NotifierServicePret();    // "READY=1": start-up is over, the service runs
bool NotifierServiceArret();   // "STOPPING=1": shutdown has begun
// "STATUS=" and the text (Windows-1252, sent as UTF-8; line breaks and other controls become blanks,
// so a status can never add a variable of its own).
bool NotifierEtatService(std::string_view Texte);

// From this call until the process ends, removing an installation (TSignauxArret::Retirer) leaves the
// stop signals caught and dropped instead of putting their old handling back: a signal that arrives
// while the program stops, once its watch is gone, neither kills it nor changes its exit status. The
// program calls it once, before anything watches the signals; tests that need the old handling back
// do not. A handler, unlike an ignored disposition, is not passed on to the programs the process runs.
void GarderSignauxArretJusquALaFin();

// SIGTERM, SIGINT and SIGHUP turned into readable bytes on a pipe (see above). At most one instance is
// installed at a time in the process. Install and remove on the main thread; the handler itself only
// writes one byte per signal, whichever thread the system picks to run it.
class TSignauxArret {
 public:
  TSignauxArret() = default;
  ~TSignauxArret();  // Retirer()
  TSignauxArret(const TSignauxArret&) = delete;
  TSignauxArret& operator=(const TSignauxArret&) = delete;

  // Creates the pipe and installs the handlers. False when another instance is installed or the
  // system refused; nothing is changed then.
  bool Installer();
  // Puts back the dispositions found at installation (unless GarderSignauxArretJusquALaFin was called:
  // the signals are then dropped) and closes the pipe. Signals that arrive after this get their old
  // handling. Does nothing when not installed.
  void Retirer();
  bool Installe() const { return FLecture >= 0; }

  // The pipe's read end (non-blocking, close-on-exec), -1 when not installed. Owned by this object.
  int Descripteur() const { return FLecture; }
  // The signals received since the last call, in arrival order (SIGTERM, SIGINT, SIGHUP); never blocks.
  // If more than the pipe holds arrive between two reads, the surplus is lost: one is enough to stop.
  std::vector<int> LireSignaux();

 private:
  int FLecture = -1;
  int FEcriture = -1;
};

}  // namespace kz
