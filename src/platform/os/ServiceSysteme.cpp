#include "platform/os/ServiceSysteme.h"

#include <fcntl.h>
#include <signal.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

// SIGHUP (the terminal or the SSH session closed) stops as cleanly as SIGTERM: a reload has no meaning
// here.
constexpr int SignauxArret[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler, which may run on any thread: the write end, or -1.
std::atomic<int> DescripteurEcriture{-1};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction AnciennesDispositions[std::size(SignauxArret)];
bool SignauxInstalles = false;
// GarderSignauxArretJusquALaFin: a removal leaves the handler, which drops what it catches.
bool GarderJusquALaFin = false;
// The handler is in place (installed, or left by a removal): AnciennesDispositions hold what was
// there before it.
bool GestionnaireEnPlace = false;

void SurSignalArret(int Signal) {
  const int ErreurSauvee = errno;
  const int Fd = DescripteurEcriture.load(std::memory_order_relaxed);
  if (Fd >= 0) {
    const unsigned char Octet = static_cast<unsigned char>(Signal);
    // A full pipe drops the byte: what is already in it is enough to stop.
    [[maybe_unused]] const ssize_t Ecrits = ::write(Fd, &Octet, 1);
  }
  errno = ErreurSauvee;
}

bool Notifier(const std::string& Etat) {
  if (!ServiceSystemePresent()) return false;
  return ::sd_notify(0, Etat.c_str()) > 0;
}

}  // namespace

bool TrouverCommutateur(const std::vector<std::string>& Parametres, std::string_view Commutateur,
                        std::string_view Prefixes, bool IgnorerCasse) {
  const std::string Cherche = IgnorerCasse ? AnsiUpperCase(Commutateur) : std::string(Commutateur);
  for (const std::string& Parametre : Parametres) {
    if (Parametre.empty() || Prefixes.find(Parametre[0]) == std::string_view::npos) continue;
    const std::string_view Reste = std::string_view(Parametre).substr(1);
    if (IgnorerCasse ? AnsiUpperCase(Reste) == Cherche : Reste == Cherche) return true;
  }
  return false;
}

std::vector<std::string> ParametresLigneCommande(int argc, const char* const* argv) {
  std::vector<std::string> Parametres;
  for (int I = 1; I < argc && argv[I] != nullptr; ++I) Parametres.push_back(Utf8VersCp1252(argv[I]));
  return Parametres;
}

bool CommutateurServicePresent(const std::vector<std::string>& Parametres) {
  return TrouverCommutateur(Parametres, "svc", "-/", true);
}

bool ServiceSystemePresent() {
  const char* Socket = std::getenv("NOTIFY_SOCKET");
  return Socket != nullptr && *Socket != '\0';
}

bool NotifierServicePret() { return Notifier("READY=1"); }

bool NotifierServiceArret() { return Notifier("STOPPING=1"); }

bool NotifierEtatService(std::string_view Texte) {
  std::string Propre(Texte);
  for (char& C : Propre) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (Octet < 0x20 || Octet == 0x7F || Octet == 0x81 || Octet == 0x8D || Octet == 0x8F || Octet == 0x90 ||
        Octet == 0x9D)
      C = ' ';
  }
  return Notifier("STATUS=" + Cp1252VersUtf8(Propre));
}

void GarderSignauxArretJusquALaFin() { GarderJusquALaFin = true; }

TSignauxArret::~TSignauxArret() { Retirer(); }

bool TSignauxArret::Installer() {
  if (Installe() || SignauxInstalles) return false;
  int Tube[2];
  if (::pipe2(Tube, O_NONBLOCK | O_CLOEXEC) != 0) return false;

  struct sigaction Action = {};
  Action.sa_handler = SurSignalArret;
  Action.sa_flags = SA_RESTART;
  sigemptyset(&Action.sa_mask);
  for (int Signal : SignauxArret) sigaddset(&Action.sa_mask, Signal);

  DescripteurEcriture.store(Tube[1]);
  // A handler left by a removal is the same one: what it replaced stays the old handling.
  struct sigaction Remplacees[std::size(SignauxArret)];
  std::size_t Faits = 0;
  for (; Faits < std::size(SignauxArret); ++Faits)
    if (::sigaction(SignauxArret[Faits], &Action, &Remplacees[Faits]) != 0) break;
  if (Faits < std::size(SignauxArret)) {
    while (Faits > 0) {
      --Faits;
      ::sigaction(SignauxArret[Faits], &Remplacees[Faits], nullptr);
    }
    DescripteurEcriture.store(-1);
    ::close(Tube[0]);
    ::close(Tube[1]);
    return false;
  }
  if (!GestionnaireEnPlace)
    for (std::size_t I = 0; I < std::size(SignauxArret); ++I) AnciennesDispositions[I] = Remplacees[I];
  GestionnaireEnPlace = true;
  FLecture = Tube[0];
  FEcriture = Tube[1];
  SignauxInstalles = true;
  return true;
}

void TSignauxArret::Retirer() {
  if (!Installe()) return;
  // The old dispositions go back before the pipe closes, so no new handler call can find it closed;
  // kept to the end, the handler finds no pipe and drops the signal.
  if (!GarderJusquALaFin) {
    for (std::size_t I = 0; I < std::size(SignauxArret); ++I)
      ::sigaction(SignauxArret[I], &AnciennesDispositions[I], nullptr);
    GestionnaireEnPlace = false;
  }
  DescripteurEcriture.store(-1);
  ::close(FLecture);
  ::close(FEcriture);
  FLecture = FEcriture = -1;
  SignauxInstalles = false;
}

std::vector<int> TSignauxArret::LireSignaux() {
  std::vector<int> Signaux;
  if (!Installe()) return Signaux;
  unsigned char Tampon[64];
  for (;;) {
    const ssize_t Lus = ::read(FLecture, Tampon, sizeof Tampon);
    if (Lus > 0) {
      for (ssize_t I = 0; I < Lus; ++I) Signaux.push_back(Tampon[I]);
      continue;
    }
    if (Lus < 0 && errno == EINTR) continue;
    break;  // EAGAIN: the pipe is empty
  }
  return Signaux;
}

}  // namespace kz
