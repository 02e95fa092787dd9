#pragma once
// The event-driven TCP server socket and its client sockets, standing for the platform's non-blocking
// socket components (a server socket with one client socket per accepted connection, notifying
// through the event loop). The TCP communication of the transport sees only these interfaces; the
// real implementation watches POSIX descriptors (Sockets.h) through IBoucleEvenements, tests use
// fakes.
//
// Contract of a client socket (ISocketClientTcp):
// - Numero() identifies it for its whole life and is never given to another socket of the process;
//   descriptors are reused by the system and must not serve as keys.
// - Events come from the event loop, one at a time, never from inside a call the owner makes on the
//   socket: a read event while received bytes wait, a write event once the socket can take more
//   after it took a piece short, an error event (posted) when a read or a write failed, and exactly
//   one disconnection event, whether the peer closed, the connection broke, or the owner closed it
//   with Fermer (a local close raises the same disconnection as a remote one).
// - After the disconnection event returns, the socket object is destroyed: a holder must forget it in
//   that event at the latest.
// - Fermer (Reste) ends the conversation: from then on the socket is no longer connected (nothing
//   more is given to it by the transport), raises no read, write or error event, and writes out Reste,
//   the bytes its owner still had queued for it, before it closes; it closes at the latest
//   DelaiMaxFermeture milliseconds after the call, whether Reste went out or not. Calling it again
//   does nothing.
//
// Thread rules: every call and every event on the thread of the loop that serves the socket (writing
// loops, when the server has some, are its own business). Without network loops that is the server's
// loop. With network loops (CreerSocketServeurTcp), each accepted connection is served by the loop its
// peer's address picks: its client socket is made there, raises every event there, and is called
// there only; another thread reaches it through ISocketServeurTcp::PosterAuClient. The handlers of
// TEvenementsServeurTcp are then called from several threads at once, each with its own sockets. A
// network loop may give a connection back to the server's loop (ISocketClientTcp::RendreAuServeur),
// which then serves it to its end.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/net/BoucleEvenements.h"
#include "platform/net/Socket.h"
#include "platform/net/Sockets.h"

namespace kz {

// Which operation of a socket failed (the platform's TErrorEvent).
enum TErrorEvent : uint8_t { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };

class ISocketClientTcp : public ISocket {
 public:
  // The most a closing socket waits for its last bytes to go out.
  static constexpr int32_t DelaiMaxFermeture = 5000;

  virtual uint64_t Numero() const = 0;
  virtual const sockaddr_in& AdresseDistante() const = 0;
  virtual void Fermer(std::span<const uint8_t> Reste = {}) = 0;
  // Ends the conversation now, without its last bytes: what waits for the socket is dropped and its
  // descriptor closes at once (with a writing loop, as soon as that loop comes to it), so the peer sees
  // the end at once; a socket closing after Fermer stops waiting for its peer. The disconnection event
  // follows as after Fermer; calling it again does nothing. Fermer here.
  virtual void Couper() { Fermer(); }
  // Gives a socket that a network loop serves back to the server's loop, on the loop's thread, while
  // it is connected. From the call on it is no longer connected here, raises nothing more here, and
  // what is posted for it here (PosterAuClient) is skipped; the bytes its owner read from it are the
  // owner's to carry. On the server's loop, behind the calls posted there before, a socket with the
  // same number, peer and descriptor is made there and Repris is raised with it (not SurConnexion):
  // from then on it is served there, as a connection accepted there is, with the bytes the system
  // still holds for it and a write event due if a send was taken short. If the server goes first, the
  // descriptor closes and nothing is raised. Answers false, doing nothing, for a socket the server's
  // loop already serves or that is not connected.
  virtual bool RendreAuServeur(std::function<void(ISocketClientTcp& Client)> /*Repris*/) { return false; }
};

// The server socket's events. Each receives the client socket concerned.
struct TEvenementsServeurTcp {
  // A connection was accepted, on the server's loop, before its client socket is made: Numero is the
  // number that socket will have. Answering false refuses it: it is closed at once, raises nothing
  // more and is never handed to a network loop.
  std::function<bool(uint64_t Numero, const sockaddr_in& Distante)> SurAcceptation;
  // With network loops, asked on the server's loop of a connection accepted (after SurAcceptation):
  // true keeps it there, served as without network loops (unset: every connection is handed).
  std::function<bool(uint64_t Numero, const sockaddr_in& Distante)> GarderSurServeur;
  // Raised on the thread that serves the new client socket, once it exists.
  std::function<void(ISocketClientTcp& Client)> SurConnexion;
  std::function<void(ISocketClientTcp& Client)> SurLecture;
  std::function<void(ISocketClientTcp& Client)> SurEcriture;
  std::function<void(ISocketClientTcp& Client)> SurDeconnexion;
  // CodeErreur is the system's error number; the handler may set it to 0 (nothing else reads it).
  std::function<void(ISocketClientTcp& Client, TErrorEvent Evenement, int32_t& CodeErreur)> SurErreur;
  // Connections cannot be accepted for want of descriptors or memory (the system's error number):
  // the server stops taking them for a moment and tries again until it can, without spinning. Raised
  // once per run of failures.
  std::function<void(int32_t CodeErreur)> SurErreurAcceptation;
  // The process nears its descriptor limit: a connection was accepted into the reserve kept below it
  // (Numero, its socket, is served or handed over already), or none could be accepted for want of
  // descriptors (Numero 0). Raised on the server's loop, at each such accept: the owner frees
  // descriptors (ISocketClientTcp::Couper) of the connections it values least.
  std::function<void(uint64_t Numero, const TLimiteDescripteurs& Limite)> SurReserveDescripteurs;
};

class ISocketServeurTcp {
 public:
  virtual ~ISocketServeurTcp() = default;

  virtual void DefinirEvenements(TEvenementsServeurTcp Evenements) = 0;
  // Binds and listens on Adresse (port 0: a port the system chooses). Raises ESocketErreur.
  virtual void Ouvrir(const sockaddr_in& Adresse) = 0;
  // Stops listening. The connections already accepted stay: their owner closes them.
  virtual void Fermer() = 0;
  virtual bool Ouvert() const = 0;
  // The port listened on, 0 when closed.
  virtual uint16_t Port() const = 0;
  // The client sockets that still exist: connected, or closing until their disconnection event (with
  // network loops, as the server's loop last heard: a connection on its way to its loop counts, one
  // whose disconnection event has run counts until the loop's notice is run here).
  virtual std::size_t NombreConnexions() const { return 0; }
  // Runs Appel with the client socket Numero on the thread that serves it, after what is already
  // queued there (a send or a close asked from the server's loop reaches the socket behind the sends
  // its own thread made before); skipped if the socket is gone by then. Answers false, running
  // nothing, when no such socket is known. The server's loop only.
  virtual bool PosterAuClient(uint64_t /*Numero*/, std::function<void(ISocketClientTcp& Client)> /*Appel*/) {
    return false;
  }
};

class TBouclesReseau;

// The real server socket over POSIX descriptors, watched through Boucle (which must outlive it).
// Destroying it closes every socket it made, without any event (with network loops it waits until each
// running loop has let its sockets go, so that no event is raised once it is gone).
// BouclesEcriture: 0, its client sockets write and close their descriptors on the loop's thread; more,
// as many writing loops, each a thread of its own that makes the system calls of writing and closing
// for the sockets given to it (docs/design.md, "Threads"). The contract above holds either way.
// BouclesReseau (none, or no loop in it: every connection on Boucle): connections are still accepted on
// Boucle, and each accepted one is handed to the network loop its peer's address picks
// (IndiceBoucleAdresse), which makes its client socket and writes it inline (the writing loops serve
// the sockets given back to Boucle). The set need not outlive the server: its loops may end, or the set
// go, first (their sockets are then closed on their loop's thread as the loop ends, each raising its
// disconnection event there; a connection accepted for an ended loop is served on Boucle).
std::unique_ptr<ISocketServeurTcp> CreerSocketServeurTcp(IBoucleEvenements& Boucle, std::size_t BouclesEcriture = 0,
                                                         TBouclesReseau* BouclesReseau = nullptr);

// The system call that sends the bytes of a socket given to a writing loop (EcrireSocket's contract),
// whichever thread makes it: tests put one of theirs in its place to choose what the system takes.
// Answers the one it replaces; null puts EcrireSocket back.
using TEnvoiEcriture = long (*)(int Fd, const void* Donnees, size_t Taille);
TEnvoiEcriture DefinirEnvoiEcriture(TEnvoiEcriture Envoi);

}  // namespace kz
