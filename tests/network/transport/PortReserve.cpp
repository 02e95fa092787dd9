#include "network/transport/PortReserve.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kz::essai {

TPortReserve::TPortReserve(int Genre) {
  int Bas = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> Bas;
  const int Premier = 10000, Nombre = std::max(1, Bas - Premier);
  const char* const Dossier = "/tmp/kz-ports";
  if (::mkdir(Dossier, 01777) == 0) ::chmod(Dossier, 01777);  // whatever the umask: shared by every user
  // A start that differs from one program to the next, so that programs reserving at the same time
  // seldom try the same ports.
  const int Depart = static_cast<int>((static_cast<unsigned>(::getpid()) * 7919u) % static_cast<unsigned>(Nombre));
  for (int I = 0; I < Nombre; ++I) {
    const auto Port = static_cast<uint16_t>(Premier + (Depart + I) % Nombre);
    const std::string Fichier = std::string(Dossier) + (Genre == SOCK_DGRAM ? "/udp-" : "/tcp-") + std::to_string(Port);
    TDescripteur Verrou(::open(Fichier.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!Verrou.Valide() || ::flock(Verrou.Fd(), LOCK_EX | LOCK_NB) != 0) continue;
    const TDescripteur S(::socket(AF_INET, Genre | SOCK_CLOEXEC, 0));
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(Port);
    A.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!S.Valide() || ::bind(S.Fd(), reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) continue;
    FVerrou = std::move(Verrou);
    FPort = Port;
    return;
  }
  throw std::runtime_error("no port left to reserve below the ephemeral range");
}

}  // namespace kz::essai
