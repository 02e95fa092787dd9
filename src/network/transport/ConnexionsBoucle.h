#pragma once
// The connections a network loop serves itself, from their accept to the first frame it hands back.
//
// With network loops, the TCP server decides and serves each connection on its own loop at the accept
// (its record, its number, its log line), while the connection's socket goes to the loop of its peer's
// address. That loop keeps it there: it writes what the server sends the connection, reads what the
// peer sends, and gives the connection back to the server's loop (ISocketClientTcp::RendreAuServeur)
// as soon as its input holds a whole frame, with that input and whatever it had not written yet. The
// server then serves the connection to its end, as one accepted on its own loop.
//
// TBoiteEnvoi is what the server sends such a connection: the bytes of its frames, in order, and its
// close. The server's thread adds to it and the loop's thread takes from it, under its lock; whichever
// holds the socket last (the loop, or the server once the connection came back) takes what is left,
// so nothing is lost or reordered between the two. TConnexionsBoucle is the loop's side: one per
// thread, used on that thread alone.
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "network/transport/VCLBufferDynamique.h"
#include "platform/net/SocketsTcp.h"
#include "platform/rtl/Verrous.h"

namespace kz {

class TBoiteEnvoi {
 public:
  struct TContenu {
    std::vector<uint8_t> Octets;
    bool Fermeture = false;
  };
  // The server's thread. Appends the bytes; a close asked before makes them dropped. Answers whether
  // the loop must be told (no notice of the box is on its way to it).
  bool Ajouter(std::span<const uint8_t> Octets);
  // The close, after Reste (the last bytes): answers as Ajouter.
  bool Fermer(std::span<const uint8_t> Reste);
  // The notice could not be posted (the socket is not on a loop yet, or no longer).
  void AvisPerdu();
  // Takes everything waiting (a close included); the next addition tells the loop again.
  TContenu Prendre();

 private:
  TVerrou FVerrou;
  std::vector<uint8_t> FOctets KZ_GARDE_PAR(FVerrou);
  bool FFermeture KZ_GARDE_PAR(FVerrou) = false;
  bool FAvis KZ_GARDE_PAR(FVerrou) = false;
};

class TConnexionsBoucle {
 public:
  struct TConnexion {
    ISocketClientTcp* Socket = nullptr;
    std::shared_ptr<TBoiteEnvoi> Boite;
    // What the peer sent, not yet handed back; what the socket has not taken yet.
    TBufferDynamique Entree;
    TBufferDynamique Sortie;
  };
  // The calling thread's.
  static TConnexionsBoucle& DuThread();

  TConnexion& Ajouter(ISocketClientTcp& Socket, std::shared_ptr<TBoiteEnvoi> Boite);
  TConnexion* Connexion(uint64_t NumeroSocket);
  // The connection's state goes (the socket is given back, or gone).
  std::unique_ptr<TConnexion> Retirer(uint64_t NumeroSocket);
  std::size_t Nombre() const { return FConnexions.size(); }

 private:
  std::unordered_map<uint64_t, std::unique_ptr<TConnexion>> FConnexions;
};

}  // namespace kz
