#pragma once
// Thin non-blocking POSIX sockets for IPv4, standing for the platform's socket components.
//
// Every socket made here is non-blocking and close-on-exec. Addresses are IPv4 in network byte order
// inside sockaddr_in, as the system's records keep them (16 bytes). Errors of set-up (bind, listen,
// connect) raise ESocketErreur with the system's text; reads and writes report would-block and closure
// through their result, never by raising.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Descripteur.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_EXCEPTION(ESocketErreur, Exception)

// A port text is a decimal number or a service name known to the system (getservbyname).
// Returns false when it is neither.
bool ResoudrePort(const std::string& Texte, const char* Protocole, uint16_t& Port);

// sockaddr_in from a dotted address text and a port; false when the text is not an address.
bool AdresseDepuisTexte(const std::string& Adresse, uint16_t Port, sockaddr_in& Resultat);
std::string TexteAdresse(const sockaddr_in& Adresse);  // "a.b.c.d"

// TCP
// Attente: the queue of connections not yet accepted. The system's ceiling by default: when a burst of
// connections (every workstation coming back after a restart) overflows a short queue, the system
// answers with SYN cookies and then drops the completed connections it has no room for, and those
// clients believe they are connected and wait for ever.
TDescripteur EcouterTcp(const sockaddr_in& Adresse, int Attente = SOMAXCONN);
// Accepts one waiting connection; an invalid descriptor when none is waiting.
TDescripteur AccepterTcp(int Ecoute, sockaddr_in& Distante);
// Starts a connection; it completes when the descriptor becomes writable (see ErreurEnAttente).
TDescripteur ConnecterTcp(const sockaddr_in& Distante);
int ErreurEnAttente(int Fd);  // SO_ERROR
uint16_t PortLocal(int Fd);

// The descriptors the process may hold, and the reserve a TCP server keeps below that limit, for what
// else the process opens (files, pipes, its other sockets) and to accept at all. The system gives the
// lowest free number: a descriptor accepted at Limite - Reserve or above means that at least that many
// are open.
struct TLimiteDescripteurs {
  // The process's limit (its soft RLIMIT_NOFILE); 0 for none.
  uint64_t Limite = 0;
  uint64_t Reserve = 0;
  bool DansLaReserve(int Descripteur) const {
    return Limite > 0 && Descripteur >= 0 && static_cast<uint64_t>(Descripteur) + Reserve >= Limite;
  }
};
// A sixteenth of the limit, at least 64 and at most 1024: a turn of accepts (64) with room for the
// rest, never a large share of a big limit.
uint64_t ReserveDescripteurs(uint64_t Limite);
// The limit now, and its reserve (the limit may change while the process runs).
TLimiteDescripteurs LimiteDescripteurs();

// Read and write results: >0 bytes done, 0 the peer closed (read only), -1 would block, -2 error
// (errno kept).
constexpr long kBloquerait = -1;
constexpr long kErreurSocket = -2;
long LireSocket(int Fd, void* Tampon, size_t Taille);
long EcrireSocket(int Fd, const void* Donnees, size_t Taille);

// UDP
TDescripteur OuvrirUdp(const sockaddr_in& Adresse, bool Diffusion);
long EnvoyerUdp(int Fd, const void* Donnees, size_t Taille, const sockaddr_in& Destination);
long RecevoirUdp(int Fd, void* Tampon, size_t Taille, sockaddr_in& Source);

// The host's own IPv4 addresses (interfaces that are up), loopback included.
std::vector<sockaddr_in> AdressesLocales();
// The broadcast addresses of the host's interfaces that have one.
std::vector<sockaddr_in> AdressesDiffusion();
std::string NomMachine();

}  // namespace kz
