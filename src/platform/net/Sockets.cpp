/*
 * Wraps the system's IPv4 socket calls so that callers deal in owned descriptors and a few result
 * codes. Set-up functions create a non-blocking socket, set its options and bind or connect it,
 * throwing on failure; the descriptor's owner then closes it. Transfer functions retry when a
 * signal interrupts them and fold the other failures into two negative codes. The rest converts
 * addresses and ports and queries the host.
 */
#include "platform/net/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/RaisonSysteme.h"

namespace kz {

namespace {

// Reads errno, so it must be called right after the failed operation, before another system call
// can change it.
[[noreturn]] void Echec(const char* Operation) {
  throw ESocketErreur(std::string(Operation) + " : " + SysErrorMessage(errno));
}

TDescripteur NouveauSocket(int Type) {
  // Both flags are set as the socket is created, leaving no moment when another thread's fork and
  // exec could inherit it.
  int Fd = ::socket(AF_INET, Type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Fd < 0) Echec("socket");
  return TDescripteur(Fd);
}

void Option(int Fd, int Niveau, int Nom, int Valeur) {
  if (::setsockopt(Fd, Niveau, Nom, &Valeur, sizeof Valeur) != 0) Echec("setsockopt");
}

}  // namespace

// Port is written only on success. Digits alone are read as a number, and other text is looked up
// as a service name for Protocole.
bool ResoudrePort(const std::string& Texte, const char* Protocole, uint16_t& Port) {
  if (Texte.empty()) return false;
  bool Numerique = true;
  uint32_t Valeur = 0;
  for (char c : Texte) {
    // The bound stops the sum long before it could overflow. "65536" is rejected below as a
    // number, while "655360" leaves at its sixth digit and goes to the name lookup.
    if (c < '0' || c > '9' || Valeur > 65535) {
      Numerique = false;
      break;
    }
    Valeur = Valeur * 10 + static_cast<uint32_t>(c - '0');
  }
  if (Numerique) {
    if (Valeur > 65535) return false;
    Port = static_cast<uint16_t>(Valeur);
    return true;
  }
  servent Entree{};
  servent* Resultat = nullptr;
  char Tampon[1024];
  if (::getservbyname_r(Texte.c_str(), Protocole, &Entree, Tampon, sizeof Tampon, &Resultat) != 0 || !Resultat)
    return false;
  Port = ntohs(static_cast<uint16_t>(Resultat->s_port));
  return true;
}

// Resultat is overwritten even when the answer is false. Only the full dotted form passes: "10.1"
// is refused.
bool AdresseDepuisTexte(const std::string& Adresse, uint16_t Port, sockaddr_in& Resultat) {
  std::memset(&Resultat, 0, sizeof Resultat);
  Resultat.sin_family = AF_INET;
  Resultat.sin_port = htons(Port);
  return ::inet_pton(AF_INET, Adresse.c_str(), &Resultat.sin_addr) == 1;
}

std::string TexteAdresse(const sockaddr_in& Adresse) {
  // Written directly: the system's inet_ntop formats through printf, and every connection's steps
  // name their peer's address.
  // An octet's digits are written one by one, so the text is at most "255.255.255.255" whatever the
  // address: the buffer holds it, as the compiler can see.
  const uint32_t Hote = ntohl(Adresse.sin_addr.s_addr);
  char Tampon[INET_ADDRSTRLEN];
  std::size_t Longueur = 0;
  for (int Decalage = 24; Decalage >= 0; Decalage -= 8) {
    const uint32_t Octet = (Hote >> Decalage) & 0xFFu;
    if (Decalage != 24) Tampon[Longueur++] = '.';
    if (Octet >= 100) Tampon[Longueur++] = static_cast<char>('0' + Octet / 100);
    // The test is on the whole octet, so an inner zero is kept: 105 writes 1, then 10 % 10 = 0,
    // then 5.
    if (Octet >= 10) Tampon[Longueur++] = static_cast<char>('0' + Octet / 10 % 10);
    Tampon[Longueur++] = static_cast<char>('0' + Octet % 10);
  }
  return std::string(Tampon, Longueur);
}

TDescripteur EcouterTcp(const sockaddr_in& Adresse, int Attente) {
  TDescripteur S = NouveauSocket(SOCK_STREAM);
  // Must precede bind: it lets a restarted server take its port again while old connections linger
  // in TIME_WAIT.
  Option(S.Fd(), SOL_SOCKET, SO_REUSEADDR, 1);
  if (::bind(S.Fd(), reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse) != 0) Echec("bind");
  if (::listen(S.Fd(), Attente) != 0) Echec("listen");
  return S;
}

TDescripteur AccepterTcp(int Ecoute, sockaddr_in& Distante) {
  socklen_t Longueur = sizeof Distante;
  std::memset(&Distante, 0, sizeof Distante);
  // The flags are asked for again because Linux does not pass the listening socket's non-blocking
  // mode on. Any failure, not just an empty queue, yields an invalid descriptor.
  int Fd = ::accept4(Ecoute, reinterpret_cast<sockaddr*>(&Distante), &Longueur, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (Fd >= 0) {
    // Turns off the delay that groups small writes. The result is ignored, as the connection works
    // without it.
    int Un = 1;
    ::setsockopt(Fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &Un, sizeof Un);
  }
  return TDescripteur(Fd);
}

// A limit of 256 reserves 64, 4096 reserves 256, and 65536 reserves 1024.
uint64_t ReserveDescripteurs(uint64_t Limite) { return std::clamp<uint64_t>(Limite / 16, 64, 1024); }

TLimiteDescripteurs LimiteDescripteurs() {
  rlimit L{};
  // An unreadable or infinite limit gives Limite 0, for which DansLaReserve is always false.
  if (::getrlimit(RLIMIT_NOFILE, &L) != 0 || L.rlim_cur == RLIM_INFINITY) return {};
  return {static_cast<uint64_t>(L.rlim_cur), ReserveDescripteurs(static_cast<uint64_t>(L.rlim_cur))};
}

TDescripteur ConnecterTcp(const sockaddr_in& Distante) {
  TDescripteur S = NouveauSocket(SOCK_STREAM);
  // EINPROGRESS is the usual outcome on a non-blocking socket; the real result is read later
  // through ErreurEnAttente.
  if (::connect(S.Fd(), reinterpret_cast<const sockaddr*>(&Distante), sizeof Distante) != 0 && errno != EINPROGRESS)
    Echec("connect");
  return S;
}

// Reading SO_ERROR also clears it, so a caller must keep the answer. 0 means no error was pending.
int ErreurEnAttente(int Fd) {
  int Erreur = 0;
  socklen_t Longueur = sizeof Erreur;
  if (::getsockopt(Fd, SOL_SOCKET, SO_ERROR, &Erreur, &Longueur) != 0) return errno;
  return Erreur;
}

// Useful after binding to port 0, when the system picks the port. Answers 0 on failure.
uint16_t PortLocal(int Fd) {
  sockaddr_in Adresse{};
  socklen_t Longueur = sizeof Adresse;
  if (::getsockname(Fd, reinterpret_cast<sockaddr*>(&Adresse), &Longueur) != 0) return 0;
  return ntohs(Adresse.sin_port);
}

long LireSocket(int Fd, void* Tampon, size_t Taille) {
  for (;;) {
    ssize_t n = ::recv(Fd, Tampon, Taille, 0);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kBloquerait : kErreurSocket;
  }
}

long EcrireSocket(int Fd, const void* Donnees, size_t Taille) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which would
    // end the process by default. The count may be less than Taille: the caller sends the rest.
    ssize_t n = ::send(Fd, Donnees, Taille, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kBloquerait : kErreurSocket;
  }
}

TDescripteur OuvrirUdp(const sockaddr_in& Adresse, bool Diffusion) {
  TDescripteur S = NouveauSocket(SOCK_DGRAM);
  Option(S.Fd(), SOL_SOCKET, SO_REUSEADDR, 1);
  // Without this option the system refuses to send to a broadcast address.
  if (Diffusion) Option(S.Fd(), SOL_SOCKET, SO_BROADCAST, 1);
  if (::bind(S.Fd(), reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse) != 0) Echec("bind");
  return S;
}

long EnvoyerUdp(int Fd, const void* Donnees, size_t Taille, const sockaddr_in& Destination) {
  for (;;) {
    ssize_t n = ::sendto(Fd, Donnees, Taille, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&Destination),
                         sizeof Destination);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kBloquerait : kErreurSocket;
  }
}

// Here 0 is an empty datagram, not a closed peer. A datagram longer than Taille is cut and its
// remainder lost.
long RecevoirUdp(int Fd, void* Tampon, size_t Taille, sockaddr_in& Source) {
  for (;;) {
    // Set again at each try, since recvfrom both reads and writes it.
    socklen_t Longueur = sizeof Source;
    std::memset(&Source, 0, sizeof Source);
    ssize_t n = ::recvfrom(Fd, Tampon, Taille, 0, reinterpret_cast<sockaddr*>(&Source), &Longueur);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? kBloquerait : kErreurSocket;
  }
}

namespace {
// Choisir fills the address and answers whether to keep it. It must copy what it needs, as the
// list is freed before the return. An interface with several IPv4 addresses is visited once for
// each.
template <class F>
std::vector<sockaddr_in> ParcourirInterfaces(F Choisir) {
  std::vector<sockaddr_in> Resultat;
  ifaddrs* Liste = nullptr;
  if (::getifaddrs(&Liste) != 0) return Resultat;
  for (ifaddrs* I = Liste; I; I = I->ifa_next) {
    if (!I->ifa_addr || I->ifa_addr->sa_family != AF_INET || !(I->ifa_flags & IFF_UP)) continue;
    sockaddr_in A{};
    if (Choisir(*I, A)) Resultat.push_back(A);
  }
  ::freeifaddrs(Liste);
  return Resultat;
}
}  // namespace

std::vector<sockaddr_in> AdressesLocales() {
  return ParcourirInterfaces([](const ifaddrs& I, sockaddr_in& A) {
    std::memcpy(&A, I.ifa_addr, sizeof A);
    return true;
  });
}

std::vector<sockaddr_in> AdressesDiffusion() {
  return ParcourirInterfaces([](const ifaddrs& I, sockaddr_in& A) {
    // The flag must be tested first: on a point-to-point link the same field holds the peer's
    // address.
    if (!(I.ifa_flags & IFF_BROADCAST) || !I.ifa_broadaddr) return false;
    std::memcpy(&A, I.ifa_broadaddr, sizeof A);
    return true;
  });
}

std::string NomMachine() {
  char Tampon[256] = {};
  // The last byte stays zero, so a truncated name is still terminated.
  if (::gethostname(Tampon, sizeof Tampon - 1) != 0) return {};
  return Tampon;
}

}  // namespace kz
