/*
 * Answers whether a display can be reached, and waits for a window to appear on it. The first
 * check reads environment variables and, for a local X display, opens and closes one socket
 * connection, so it needs no application object. The wait comes later, on a window that is already
 * visible: it turns the event loop in short slices until the window is exposed or the delay runs
 * out.
 */
#include "platform/gui/Affichage.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gui/Controls.h"

namespace kz {

namespace {

std::string Variable(const char* Nom) {
  const char* Valeur = std::getenv(Nom);
  return Valeur ? std::string(Valeur) : std::string();
}

// ":N" or ":N.S" (or "unix:N"): the X server's socket; anything else names a host, believed reachable.
bool ServeurXJoignable(const std::string& Affichage) {
  std::string Reste = Affichage;
  // Dropping four characters keeps the colon, so "unix:0" becomes ":0" and passes the test below.
  if (Reste.rfind("unix:", 0) == 0) Reste = Reste.substr(4);
  if (Reste.empty() || Reste[0] != ':') return true;
  std::string Numero;
  // Only the display number names the socket: ":1.0" stops at the dot and gives /tmp/.X11-unix/X1.
  for (size_t I = 1; I < Reste.size() && Reste[I] >= '0' && Reste[I] <= '9'; ++I) Numero += Reste[I];
  if (Numero.empty()) return false;
  sockaddr_un Adresse = {};
  Adresse.sun_family = AF_UNIX;
  const std::string Chemin = "/tmp/.X11-unix/X" + Numero;
  if (Chemin.size() >= sizeof Adresse.sun_path) return false;
  std::memcpy(Adresse.sun_path, Chemin.c_str(), Chemin.size() + 1);
  const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Socket < 0) return false;
  const bool Connecte = ::connect(Socket, reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse) == 0;
  ::close(Socket);
  return Connecte;
}

}  // namespace

bool AffichageDisponible() {
  const std::string Plateforme = Variable("QT_QPA_PLATFORM");
  const std::string Nom = Plateforme.substr(0, Plateforme.find(':'));
  if (!Nom.empty() && Nom != "xcb" && Nom != "wayland" && Nom.rfind("wayland-", 0) != 0) return true;
  if (Nom.empty() || Nom.rfind("wayland", 0) == 0)
    if (!Variable("WAYLAND_DISPLAY").empty()) return true;
  const std::string Affichage = Variable("DISPLAY");
  // Wayland asked for by name does not fall back on DISPLAY; only an empty name or "xcb" gets as
  // far as the X server.
  if (Nom.rfind("wayland", 0) == 0 || Affichage.empty()) return false;
  return ServeurXJoignable(Affichage);
}

bool AttendreAffichage(TWinControl* Fenetre, int32_t DelaiMs) {
  if (!Fenetre) return false;
  QWidget* Widget = Fenetre->Widget();
  if (!Widget || !Widget->isVisible()) return false;
  QElapsedTimer Chrono;
  Chrono.start();
  // The window handle is read again at each call, as it is null until the native window exists.
  auto Expose = [Widget] { return Widget->window()->windowHandle() && Widget->window()->windowHandle()->isExposed(); };
  // Neither the user's input nor the sockets are handled meanwhile: only what shows the window.
  while (!Expose() && Chrono.elapsed() < DelaiMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 10);
    // processEvents returns early when nothing is pending, so this short sleep keeps the wait from
    // spinning.
    if (!Expose()) QThread::msleep(2);
  }
  const bool Montre = Expose();
  Widget->repaint();
  return Montre;
}

}  // namespace kz
