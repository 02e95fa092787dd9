#pragma once
// The connections a network loop serves itself, from their accept to the first order it does not serve
// (or one after which the server above wants them back).
//
// With network loops, the TCP server decides and serves each connection on its own loop at the accept
// (its record, its number, its log line), while the connection's socket goes to the loop of its peer's
// address. That loop keeps it there: it writes what the server sends the connection, reads what the
// peer sends, serves the host exchange and what the server above serves there (IServiceOrdresBoucle:
// the identification and the authentication), and gives the connection back to the server's loop
// (ISocketClientTcp::RendreAuServeur) at the first frame it does not serve, with its input from that
// frame on and whatever it had not written yet. The server then serves the connection to its end, as
// one accepted on its own loop.
//
// TBoiteEnvoi is what the server sends such a connection: the bytes of its frames, in order, and its
// close. The server's thread adds to it and the loop's thread takes from it, under its lock; whichever
// holds the socket last (the loop, or the server once the connection came back) takes what is left,
// so nothing is lost or reordered between the two. TConnexionsBoucle is the loop's side: one per
// thread, used on that thread alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/Cryptageclientserveur.h"
#include "network/transport/VCLBufferDynamique.h"
#include "network/transport/VclCommIp.h"
#include "platform/net/SocketsTcp.h"
#include "platform/rtl/Verrous.h"

namespace kz {

// What the server above keeps of a connection between two orders its loop serves (what an
// identification found, for the authentication that follows): it goes with the connection's state on
// the loop, and never leaves that loop.
class TEtatOrdresBoucle {
 public:
  virtual ~TEtatOrdresBoucle() = default;
};

// A frame a network loop built for a connection it keeps, for the server's thread to send in its own
// order (TCommunicationTcpServeur::EnvoyerTrameConstruite): the send setting it was framed with goes
// with it, and the frame goes only while the connection still has that setting.
struct TTrameConstruite {
  uint32_t Connexion = 0;
  TypeParametresCryptage Envoi;
  std::vector<uint8_t> Octets;
};

// An order a network loop read on a connection it keeps, offered to the server above
// (IServiceOrdresBoucle): what the loop knows of the connection, the order, and what the service may
// do there. Used on that loop, during the call, alone.
class TOrdreSurBoucle {
 public:
  uint32_t Connexion = 0;
  sockaddr_in Adresse{};
  // The connection's kind of program (from the host record its loop served) and server profile.
  TypeGenreProcess Genre = GP_Inconnu;
  uint32_t Profil = 0;
  uint32_t Code = 0;
  std::span<const uint8_t> Donnees;

  virtual ~TOrdreSurBoucle() = default;
  // The loop's encryptor.
  virtual TClassCryptageClientServeur& Crypteur() = 0;
  // Sends the connection a record addressed to it, framed with its send setting, behind what it was
  // sent before.
  virtual void Repondre(uint32_t CodeReponse, std::span<const uint8_t> Reponse) = 0;
  // The frame of a record addressed to the connection, framed here with its send setting, which the
  // server's thread sends (an answer that must leave in the server's order: before the setting
  // changes there).
  virtual TTrameConstruite Construire(uint32_t CodeReponse, std::span<const uint8_t> Reponse) = 0;
  // The service's own state of the connection (null at first).
  virtual std::unique_ptr<TEtatOrdresBoucle>& Etat() = 0;
  // The order was served: the server's loop traces it, then runs SurServeur (what the step leaves to
  // the server's thread), behind what the orders this loop served before left there (its host record)
  // and before the connection can come back there. With Rendre, the connection then goes back there at once: its next
  // orders are the server's (read there as they come, the frames already read after this one with it).
  virtual void Servie(std::function<void()> SurServeur, bool Rendre) = 0;
};

// What the server above serves itself on the loop of a connection kept there, beside the host
// exchange. Called on that loop only; whatever it reads must be the loop's to read. An order it does
// not serve (false, having sent and posted nothing) gives the connection back with that order first.
class IServiceOrdresBoucle {
 public:
  virtual ~IServiceOrdresBoucle() = default;
  virtual bool ServirOrdre(TOrdreSurBoucle& Ordre) = 0;
};

class TBoiteEnvoi {
 public:
  // What the loop serves the connection with, written by the server's thread before its loop takes the
  // box (TCommunicationTcpServeur hands it over under a lock), read only afterwards.
  struct TService {
    // Whether the loop serves any order (otherwise the first frame gives the connection back).
    bool Servir = false;
    uint32_t Connexion = 0;
    // The connection's kind of program and server profile at the accept.
    TypeGenreProcess Genre = GP_Inconnu;
    uint32_t Profil = 0;
    // The connection's send setting, and the server's host record it answers a host record with.
    TypeParametresCryptage Envoi;
    TypeHostServeur Host{};
    // The orders the server above serves there (null: none but the host exchange).
    std::shared_ptr<IServiceOrdresBoucle> Ordres;
  };
  TService Service;

  struct TContenu {
    std::vector<uint8_t> Octets;
    bool Fermeture = false;
    // The close is a cut (ISocketClientTcp::Couper): nothing more goes out.
    bool Coupure = false;
  };
  // The server's thread. Appends the bytes; a close asked before makes them dropped. Answers whether
  // the loop must be told (no notice of the box is on its way to it).
  bool Ajouter(std::span<const uint8_t> Octets);
  // The close, after Reste (the last bytes): answers as Ajouter.
  bool Fermer(std::span<const uint8_t> Reste);
  // The close at once: what waits is dropped. Tells nobody (the server posts the cut to the loop).
  void Couper();
  // The notice could not be posted (the socket is not on a loop yet, or no longer).
  void AvisPerdu();
  // The loop gave the socket back: it is told nothing more (the server takes what is left when the
  // socket comes back).
  void Rendue();
  // Takes everything waiting (a close included); the next addition tells the loop again.
  TContenu Prendre();
  // The black list's snapshot the loop checks the connection's address against: the one in force at
  // the accept, then each one the list publishes (null: no black list).
  void DefinirBlackListe(std::shared_ptr<const TInstantaneBlackListe> Instantane);
  std::shared_ptr<const TInstantaneBlackListe> BlackListe();

 private:
  TVerrou FVerrou;
  std::shared_ptr<const TInstantaneBlackListe> FBlackListe KZ_GARDE_PAR(FVerrou);
  std::vector<uint8_t> FOctets KZ_GARDE_PAR(FVerrou);
  bool FFermeture KZ_GARDE_PAR(FVerrou) = false;
  bool FCoupure KZ_GARDE_PAR(FVerrou) = false;
  bool FAvis KZ_GARDE_PAR(FVerrou) = false;
  bool FRendue KZ_GARDE_PAR(FVerrou) = false;
};

class TConnexionsBoucle {
 public:
  struct TConnexion {
    ISocketClientTcp* Socket = nullptr;
    std::shared_ptr<TBoiteEnvoi> Boite;
    // What the peer sent, not yet handed back; what the socket has not taken yet.
    TBufferDynamique Entree;
    TBufferDynamique Sortie;
    // The kind of program as the loop knows it: the accept's, then the host record's once the loop
    // served it.
    TypeGenreProcess Genre = GP_Inconnu;
    // An order served asked for the connection to go back once served.
    bool Rendre = false;
    // What the server above keeps of it between two orders served (TOrdreSurBoucle::Etat).
    std::unique_ptr<TEtatOrdresBoucle> Etat;
  };
  // The calling thread's.
  static TConnexionsBoucle& DuThread();
  // The thread's encryptor, for the frames its connections are sent.
  TClassCryptageClientServeur& Crypteur();

  TConnexion& Ajouter(ISocketClientTcp& Socket, std::shared_ptr<TBoiteEnvoi> Boite);
  TConnexion* Connexion(uint64_t NumeroSocket);
  // The connection's state goes (the socket is given back, or gone).
  std::unique_ptr<TConnexion> Retirer(uint64_t NumeroSocket);
  std::size_t Nombre() const { return FConnexions.size(); }

 private:
  std::unordered_map<uint64_t, std::unique_ptr<TConnexion>> FConnexions;
  TPtr<TClassCryptageClientServeur> FCrypteur;
};

}  // namespace kz
