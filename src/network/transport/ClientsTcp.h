#pragma once
// The TCP server's client table: one typed record per connection, found under the table's keys.
//
// A record (TClientTcp) holds the values of one connection (TypeConnexionClient, a plain value that
// may be copied freely) and the handles of what the connection uses: the two passwords, the streams
// being sent and received, and a reference on each of the two byte queues, all owned by the record and
// released when it goes, and the socket, which belongs to the server socket and which the record only
// names. A record is found by its socket's number, never by a descriptor, which the system reuses.
//
// The table (TTableClientsTcp) keeps beside each record one Xi row of its key columns, under eight keys:
//   1 connection number (unique)          5 upstream number
//   2 identified user code (the user      6 carrier number, connection number
//     locale's case-insensitive order)    7 remote address (16 bytes)
//   3 direct flag (descending), carrier   8 kind of process, server profile
//     number, connection number
//   4 socket number, connection number
// and three more, each led by one of the flags a server-wide state follows (exclusive mode requested,
// long processing, lock requested), set first and, among them, the lowest login state first: "some
// (logged-in) client has the flag" is one look at an index's first row. A row names its record by the
// connection number. Lookups answer the record (null when none) and leave nothing current behind them;
// a record's values change through Ecrire, which moves its row under its new keys when a key column
// changed.
//
// Each record also knows, without walking its carriers, the direct connection its frames travel on and
// how many relays lie between (its depth: 0 for a direct connection), and the table counts, per direct
// connection, the records that travel on it: a frame for the deepest client of a chain finds its
// socket in as many lookups as one for a direct client, and a relay's load is one look.
//
// Main thread only.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/MotDePasse.h"
#include "framework/Version.h"
#include "network/transport/Cryptageclientserveur.h"
#include "network/transport/VCLBufferDynamique.h"
#include "network/transport/VclCommIp.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/SocketsTcp.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/Streams.h"

namespace kz {

using TypeCodeUtilisateur = ShortString<3>;

// The login state below which a client is logged in.
constexpr uint8_t EtatLoginLimiteLogue = 3;
constexpr uint8_t EtatLoginInitial = 6;

// One connection's values (also the record of a UDP peer): numbers, flags and texts, nothing that
// names an object, so a copy is a snapshot that shares nothing with the record it came from.
struct TypeConnexionClient {
  sockaddr_in AdresseDistante{};
  TypeGenreProcess GenreProcess = GP_Inconnu;
  ShortString<40> NomPoste;
  TypeVersion Version;
  // The number of the connection's socket (the key); 0 for a client reached through a relay.
  uint64_t NumeroSocket = 0;
  uint32_t IdentConnexion = 0;
  // The connection the client's frames travel on: its own number for a direct connection, the
  // relay's for a client announced by a relay.
  uint32_t NumeroPorteur = 0;
  // The number an upstream server knows the client by, when the server component relays; 0 otherwise.
  uint32_t NumeroAmont = 0;
  uint32_t IdentEtendu = 0;
  uint32_t IdentProfilServeur = 0;
  uint8_t Marqueur = 1;
  // Below 3: logged in.
  uint8_t EtatLogin = EtatLoginInitial;
  uint8_t Drapeau = 0;
  TypeCodeUtilisateur CodeUtilisateur;
  ShortString<30> LoginEtendu;
  // The identifier of the user the connection logged in as (the one its login read: the identified
  // code's, or a program's extended login's); 0 while it is not logged in. A code may name another user
  // later (a deletion, a rename); an identifier never does while the server runs.
  uint32_t IdentUtilisateur = 0;
  // The identifier of the user the connection's latest identification found, the one whose password it
  // proved (its extended login's for a program identified through the internal account, its code's
  // otherwise); 0 when it holds no identification (never identified, failed, logged out, refused). A
  // login is granted only to that user.
  uint32_t IdentUtilisateurIdentifie = 0;
  TDateTime HeureConnexion = 0;
  int32_t TailleStreamReception = 0;
  int32_t RecuStreamReception = 0;
  int32_t TailleStreamEnvoi = 0;
  int32_t PositionStreamEnvoi = 0;
  bool ModeExclusifDemande = false;
  bool VerrouDemande = false;
  bool TraitementLongEnCours = false;
  bool PermissionStream = false;
  ShortString<100> InfosClient;
  uint32_t CompteurEchecs = 0;
  // The expiry timer of a UDP peer; 0 for a TCP client.
  TIdentifiantSurveillance MinuterieExpiration = 0;
  // 1 for an accepted connection; for a client announced by a relay, the relay's next flag.
  uint8_t Direct = 0;
  uint8_t DrapeauSuivant = 1;
  TypeParametresCryptage ParametresEnvoi;
  TypeParametresCryptage ParametresReception;
  std::array<uint8_t, 16> Defi{};
  std::array<uint8_t, 16> MasqueIdentification{};
  uint32_t OrdresRecus = 0;
  uint32_t TramesEnvoyees = 0;
  uint32_t Reserve = 0;
  // The socket was asked to close; the record goes with its disconnection event.
  bool FermetureDemandee = false;
  // An identification succeeded on the connection once (a logout has cleared its code since, maybe).
  bool Identifiee = false;
  // An authentication succeeded since the connection's latest identification: only then may it log in.
  // A new identification (or a logout) clears it; the crypt settings may stay AES meanwhile.
  bool IdentificationAuthentifiee = false;

  bool EstDirect() const { return NumeroPorteur == IdentConnexion; }
  // Whether the connection proved who it is: until then its frames are small (TailleMaxTrameNonIdentifiee),
  // what waits in its input counts against the budget of such connections, and it is among the first
  // closed when descriptors run short.
  bool DejaIdentifiee() const { return Identifiee || !CodeUtilisateur.Vue().empty(); }
  bool EstLogue() const { return EtatLogin < EtatLoginLimiteLogue; }
  bool EstAuthentifie() const { return ParametresEnvoi.EstAES() && ParametresReception.EstAES(); }
};

// --- clients announced by a relay (CM_DEMANDER_IDENT_CONNEXION)
// A connection carries the clients it announces when it identified as a program that serves other
// clients upstream: a data server, an HTTP server or a relay (its host record's kind; their
// identification makes it the internal account with an extended login, which a workstation's or a web
// service's never has). A chain of relays is at most this deep.
constexpr uint32_t ProfondeurMaxRelais = 8;
bool GenrePorteur(TypeGenreProcess Genre);
enum class TypeAdmissionRelaye { Admis, NonPorteur, TropProfond, Plafond };
// Whether Porteur (its values; ProfondeurPorteur carriers between it and its socket, on which
// PortesSurDirect records already travel) may announce one more client, Maximum travelling on one
// socket at most.
TypeAdmissionRelaye AdmettreClientRelaye(const TypeConnexionClient& Porteur, uint32_t ProfondeurPorteur,
                                         uint32_t PortesSurDirect, uint32_t Maximum,
                                         uint32_t ProfondeurMax = ProfondeurMaxRelais);

// --- when descriptors run short
// A connection that may be cut: its number, its socket's (sockets are numbered in the order the
// connections came in), and whether it is closing already (its descriptor waits for its peer's end).
struct TCandidatCoupure {
  uint32_t Connexion = 0;
  uint64_t NumeroSocket = 0;
  bool Fermeture = false;
};
// The connections to cut, at most Nombre: those closing already first, then the oldest.
std::vector<uint32_t> ConnexionsACouper(std::vector<TCandidatCoupure> Candidates, std::size_t Nombre);

// One connection of the TCP server: its values and its handles.
class TClientTcp {
 public:
  // A new connection Connexion whose frames travel on Porteur (itself for a direct one), connected at
  // Heure: new queues, two empty passwords, login state 6, both crypt settings "none".
  TClientTcp(uint32_t Connexion, uint32_t Porteur, TDateTime Heure);
  TClientTcp(const TClientTcp&) = delete;
  TClientTcp& operator=(const TClientTcp&) = delete;

  // The values; they change only through the table (TTableClientsTcp::Ecrire).
  const TypeConnexionClient& Valeurs() const { return FValeurs; }
  uint32_t Connexion() const { return FValeurs.IdentConnexion; }

  // --- the handles, which live as long as the record
  // The connection's socket; null for a client reached through a relay.
  ISocketClientTcp* Socket() const { return FSocket; }
  TBufferDynamique* FileSortie() const { return FFileSortie.get(); }
  TBufferDynamique* FileEntree() const { return FFileEntree.get(); }
  // The passwords of the identification (the connection key is made of them); empty until then.
  const TMotDePasse& MotDePasse() const { return *FMotDePasse; }
  const TMotDePasse& MotDePasse2() const { return *FMotDePasse2; }
  TMotDePasse& MotDePasse() { return *FMotDePasse; }
  TMotDePasse& MotDePasse2() { return *FMotDePasse2; }
  // The stream being served to the connection and the one being received from it; null when none.
  TMemoryStream* StreamEnvoi() const { return FStreamEnvoi.get(); }
  TMemoryStream* StreamReception() const { return FStreamReception.get(); }
  // A direct connection: its socket, the socket's remote address, direct flag 1. Before the record
  // joins a table.
  void DefinirSocket(ISocketClientTcp& Socket);

  // A new, empty stream in place of the previous one (freed); Liberer* frees it.
  void CreerStreamEnvoi();
  void LibererStreamEnvoi();
  void CreerStreamReception();
  void LibererStreamReception();

 private:
  friend class TTableClientsTcp;
  // Every value of C but the connection's identity (its number and its socket's), which stays.
  void Copier(const TypeConnexionClient& C);

  TypeConnexionClient FValeurs;
  ISocketClientTcp* FSocket = nullptr;
  TPtr<TMotDePasse> FMotDePasse;
  TPtr<TMotDePasse> FMotDePasse2;
  TPtr<TMemoryStream> FStreamEnvoi;
  TPtr<TMemoryStream> FStreamReception;
  TReferenceFile FFileSortie;
  TReferenceFile FFileEntree;
  // The number of its row in the table's Xi rows (a row keeps its number while it lives); 0 outside
  // a table.
  uint32_t FNumeroLigne = 0;
  // The direct connection its frames travel on (itself for a direct one; 0 while its carrier is not
  // in the table) and the number of carriers up to it (0 for a direct one). Set by the table.
  uint32_t FDirect = 0;
  uint32_t FProfondeur = 0;
};

// The flags a server-wide state follows, each leading a key of its own.
enum class TypeDrapeauClient { ModeExclusif, TraitementLong, Verrou };

class TTableClientsTcp {
 public:
  TTableClientsTcp();
  ~TTableClientsTcp();
  TTableClientsTcp(const TTableClientsTcp&) = delete;
  TTableClientsTcp& operator=(const TTableClientsTcp&) = delete;

  uint32_t Nombre() const { return static_cast<uint32_t>(FClients.size()); }
  // Adds the record; False when the table refuses it (the record is then freed with what it owns).
  bool Ajouter(std::unique_ptr<TClientTcp> Client);
  // Writes C's values over its record (found by C's connection number; see TClientTcp::Copier) and
  // moves its row under its new keys. The record, or null when there is none; its handles stay.
  TClientTcp* Ecrire(const TypeConnexionClient& C);
  // Takes the record of Connexion out of the table (null when none).
  std::unique_ptr<TClientTcp> Retirer(uint32_t Connexion);
  // The number a new connection takes: Prochain, or the first after it that no record holds, counting
  // on from 1 past 0xFFFFFFFF (0 names no connection). The table never holds every number.
  uint32_t NumeroLibre(uint32_t Prochain) const;

  // --- lookups (null when none)
  TClientTcp* Client(uint32_t Connexion) const;
  TClientTcp* ParSocket(uint64_t NumeroSocket) const;
  // The first record (in row order) with that address; with that kind and server profile.
  TClientTcp* ParAdresse(const sockaddr_in& Adresse);
  TClientTcp* ParGenre(TypeGenreProcess Genre, uint32_t IdentProfilServeur);
  // The direct connection Connexion's frames travel on (Connexion itself for a direct one): one
  // lookup, whatever the number of relays between.
  TClientTcp* Direct(uint32_t Connexion) const;
  // Whether Connexion is Porteur or a client carried (directly or not) by Porteur.
  bool PorteePar(uint32_t Connexion, uint32_t Porteur) const;
  // How many carriers lie between Connexion and its direct connection (0 for a direct one, or for an
  // unknown number).
  uint32_t Profondeur(uint32_t Connexion) const;
  // How many records travel on the direct connection Direct, itself excluded (those a relay announced
  // on it, and those announced behind them).
  uint32_t NombrePortesSur(uint32_t Direct) const;
  // The connections Porteur carries itself, in carrier-key order (itself excluded).
  std::vector<uint32_t> Portes(uint32_t Porteur);
  // Whether some record (logged in only, when asked) has the flag.
  bool UnClientA(TypeDrapeauClient Drapeau, bool LoguesSeulement);

  // Every record in connection-number order, which is the order they came in.
  const std::map<uint32_t, std::unique_ptr<TClientTcp>>& Clients() const { return FClients; }

 private:
  // A record's row: its key columns (52 bytes, laid out in ClientsTcp.cpp).
  using TLigne = std::array<uint8_t, 52>;
  static TLigne EncoderLigne(const TypeConnexionClient& C);
  // The record's row becomes Xi's current one (reached by its number, kept when it was added).
  bool AllerLigne(const TClientTcp& Client);
  TClientTcp* ClientDeLigne() const;
  // The first row (in the socket key's order) naming NumeroSocket, searched among the rows.
  TClientTcp* ChercherParSocket(uint64_t NumeroSocket);

  uint8_t* FLignes = nullptr;
  std::map<uint32_t, std::unique_ptr<TClientTcp>> FClients;
  // Where a record's frames travel, from its carrier's (Ajouter, and Ecrire when its carrier changes,
  // for it and every record behind it).
  void Situer(TClientTcp& Client);
  void ResituerDerriere(TClientTcp& Client);

  // Per direct connection, the records that travel on it besides itself.
  std::unordered_map<uint32_t, uint32_t> FPortesParDirect;
  // By socket number, the record ParSocket answers (the lowest connection number among those naming
  // the socket; relayed records name none): every socket event looks its connection up.
  std::unordered_map<uint64_t, TClientTcp*> FParSocket;
};

}  // namespace kz
