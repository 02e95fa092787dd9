#pragma once
// The TCP side of the transport.
//
// TCommunicationTcp receives and sends frames on the sockets of its connections, carries numeric
// requests and serialised network orders between the components, reports socket errors, and declares
// the virtual operations through which a concrete TCP side keeps per-connection state (sessions, crypt
// settings, stream transfers, and the exclusive mode, its lock and the long processing).
//
// TCommunicationTcpServeur is the controller's TCP listener. It keeps one record per connected program
// in its client table, including the programs a relay announces over its own connection; admits each
// address against the black list; sends frames to one client or a selection of clients, enciphering
// per client; removes clients (and those behind them) when they go; answers the server-level orders
// (host exchange, version, relayed clients, client information, stream saving); and sends the
// identification, authentication and login answers of the server component (ReponsesLogin.h). docs/protocol.md gives
// every payload byte by byte.
//
// Sockets. The communication sees only ISocketServeurTcp (platform/net/SocketsTcp.h): the real server
// socket is made over the current event loop at activation unless one was given (tests give fakes).
// Client records are keyed by the socket's number, never by a descriptor, which the system reuses.
//
// Safety rules built here:
// - A received order acts on the connection of the socket it came on, or on a client that this socket
//   relays: the exchange record a handler receives names that connection whatever the frame says (a
//   number that is neither is replaced by the socket's own), with destination kind 2, so that an answer
//   goes back to the asker alone and never to a selection of clients.
// - Closing a client never puts the thread to sleep: the disconnection order is queued, and the socket
//   writes out what was queued for it before it closes (at most ISocketClientTcp::DelaiMaxFermeture
//   later); the record goes when the socket's disconnection event comes.
// - Socket errors are written to the message log and the network trace, not shown as a box per error.
// - A handler that raises stops its connection's processing loop (the order table swallows the
//   system's exceptions); anything else raised from a socket event is caught at the event, logged, and
//   does not reach the loop.
//
// Exclusive mode, its lock and the long processing: the communication's TEtatExclusif
// (EtatExclusif.h), which the server hands its client table. A client may announce its own long
// processing (CM_ENVOYER_TRAITEMENT_LONG) only once it authenticated and logged in; otherwise it is
// answered 0 and nothing changes.
//
// Main thread only, but for the connections network loops keep (TCommunicationTcpServeur's
// ...SurBoucle members, VclCommTcpBoucles.cpp, ConnexionsBoucle.h), which run on their loop.
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/CatalogueParametres.h"
#include "framework/MotDePasse.h"
#include "framework/Version.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/ClientsTcp.h"
#include "network/transport/ConnexionsBoucle.h"
#include "network/transport/EnvoisDifferes.h"
#include "network/transport/EtatExclusif.h"
#include "network/transport/EtatsStream.h"
#include "network/transport/ReponsesLogin.h"
#include "network/transport/SurveillanceConnexions.h"
#include "network/transport/VclCommIp.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/SocketsTcp.h"
#include "platform/os/Registre.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Verrous.h"

namespace kz {

// ---------------------------------------------------------------------------------------------------
// Types shared with the UDP side and the server component

// Destination kinds of the exchange record (TrameTransport.h).
constexpr uint8_t GenreDestinataireTous = 0;
constexpr uint8_t GenreDestinataireLogues = 1;
constexpr uint8_t GenreDestinataireConnexion = 2;

// The host record a client sends (CM_ENVOYER_HOST, 305 bytes): byte 0 the kind of program, bytes 1 to
// 32 the station name (string[31]), bytes 33 to 304 the version record.
struct TypeHostClientDecode {
  TypeGenreProcess GenreProcess = GP_Inconnu;
  ShortString<31> NomPoste;
  TypeVersion Version;
  static TypeHostClientDecode Decoder(const TypeHostClient& Host);
};
// The kind of program a connection has once its host record is taken: the record's, until the
// connection identified; from then on the kind it identified as, for its whole life (the passwords
// it may receive and the clients it may announce follow that kind).
TypeGenreProcess GenreApresHost(const TypeConnexionClient& C, const TypeHostClient& Host);

// A timer of the event loop that can be stopped and started again, the platform's TTimer: each
// start counts the whole interval from now. It runs on the loop current when it was started; without
// a loop nothing runs.
class TMinuterieReseau {
 public:
  TMinuterieReseau(int32_t Intervalle, std::function<void()> Rappel);
  ~TMinuterieReseau() { Arreter(); }
  TMinuterieReseau(const TMinuterieReseau&) = delete;
  TMinuterieReseau& operator=(const TMinuterieReseau&) = delete;

  void Demarrer();
  void Arreter();
  bool Active() const { return FIdentifiant != 0; }
  int32_t Intervalle() const { return FIntervalle; }

 private:
  int32_t FIntervalle;
  std::function<void()> FRappel;
  IBoucleEvenements* FBoucle = nullptr;
  TIdentifiantSurveillance FIdentifiant = 0;
};

// ---------------------------------------------------------------------------------------------------
// TCommunicationTcp

class TCommunicationTcp;

using TOnExecutionRequete = std::function<void(TCommunicationTcp* Sender, uint32_t Connexion, uint32_t CodeRequete,
                                               uint32_t Valeur, const uint8_t* Donnees, uint32_t Taille)>;
using TOnExecutionOrdreReseau =
    std::function<void(TCommunicationTcp* Sender, const TypeInfosEchange& Infos, const std::string& NomOrdre,
                       const uint8_t* Donnees, uint32_t Taille)>;
using TOnReceptionReponseRequete = std::function<void(uint32_t Connexion, const uint8_t* Donnees, uint32_t Taille)>;
using TOnReceptionReponseOrdre = std::function<void(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                                    const uint8_t* Donnees, uint32_t Taille)>;
// The socket error event: the handler may set CodeErreur to 0.
using TSocketErrorEvent = std::function<void(TCommunicationTcp* Sender, ISocketClientTcp& Socket, TErrorEvent Evenement,
                                             int32_t& CodeErreur)>;
using TSurDeconnexionApplicatif = std::function<void(TCommunicationTcp* Sender, uint32_t Connexion,
                                                     TypeModeDeconnexionApplicatif Mode, TDateTime Parametre)>;

// Payload sizes of the orders built and read here (docs/protocol.md).
constexpr std::size_t TailleEnteteReponseOrdreReseau = 133;  // CM_REPONDRE_OrdreReseau: 133 + n
constexpr std::size_t TailleMessageTcp = 296;                // CM_ENVOYER_MESSAGE
constexpr std::size_t TailleDemandeLogin = 8;                // CM_DEMANDER_LOGIN
constexpr std::size_t TailleReponseTraitementLong = 1;       // 0xC0002
// Stream transfer: the kind of stream, and the payload sizes of its orders.
enum TypeGenreStream : uint8_t { StreamBase = 0, StreamInfosUtilisateur = 1 };
constexpr std::size_t TailleDemandeStream = 1;          // CM_DEMANDER_STREAM
constexpr std::size_t TailleStreamPret = 8;             // CM_STREAM_PRET
constexpr std::size_t TailleStreamRefuse = 8;           // CM_STREAM_REFUSE
constexpr std::size_t TailleDemandeStreamSuivant = 12;  // CM_DEMANDER_STREAM_SUIVANT
constexpr std::size_t TailleEnvoiStream = 4108;         // CM_ENVOYER_STREAM
constexpr std::size_t TailleStreamBienRecu = 1;         // CM_STREAM_BIEN_RECU
// The data area of CM_ENVOYER_STREAM, and the piece size the asking side always asks for.
constexpr std::size_t TailleZoneStream = 4100;
constexpr uint32_t TaillePieceStream = 4096;

// CM_REPONDRE_OrdreReseau: the name as a string[128] (cut to 128 characters), u32 n, data.
std::vector<uint8_t> EncoderReponseOrdreReseau(const std::string& NomOrdre, std::span<const uint8_t> Donnees);

// What a network loop hands back with a connection it served: the bytes the peer sent that it did
// not process, and those it had not written yet.
struct TRepriseBoucle {
  std::vector<uint8_t> Entree;
  std::vector<uint8_t> Sortie;
};

class TCommunicationTcp : public TCommunicationIp {
  KZ_CLASSE(TCommunicationTcp, TCommunicationIp)
 public:
  static constexpr int32_t IntervalleVeille = 60000;

  // Transport kind TCP; the keep-alive timer stopped; registers CM_ENVOYER_REQUETE (19..10 MiB),
  // CM_ENVOYER_OrdreReseau (140..10 MiB), CM_REPONDRE_REQUETE (0..10 MiB) and CM_REPONDRE_OrdreReseau
  // (133..10 MiB).
  explicit TCommunicationTcp(TObject* Proprietaire = nullptr);
  ~TCommunicationTcp() override;
  // Deactivates (mode 0, forced) when active, so that the descendants' deactivation runs.
  void BeforeDestruction() override;

  // --- settings and state
  const std::string& IpServeur() const { return FIpServeur; }
  void SetIpServeur(std::string Valeur) { FIpServeur = std::move(Valeur); }
  int32_t CodeErreur() const { return FCodeErreur; }
  TErrorEvent ErreurEvenement() const { return FErreurEvenement; }
  // Whether the keep-alive timer runs between socket events; its handler (SurTimer) does nothing here.
  bool KeepSocketTcpAlive() const { return FKeepSocketTcpAlive; }
  void SetKeepSocketTcpAlive(bool Valeur) { FKeepSocketTcpAlive = Valeur; }
  bool MinuterieVeilleActive() const { return FMinuterieVeille.Active(); }
  // The exclusive mode, its lock and the long processing (EtatExclusif.h), and their server-wide values.
  TEtatExclusif& EtatExclusif() { return FEtatExclusif; }
  bool ModeExclusif() const { return FEtatExclusif.ModeExclusif(); }
  bool VerrouModeExclusif() const { return FEtatExclusif.Verrou(); }
  bool TraitementLongEnCours() const { return FEtatExclusif.TraitementLong(); }

  // The server socket. The real one is made over the current event loop at activation when none was
  // given; a test gives a fake before activating.
  ISocketServeurTcp* SocketServeur() const { return FSocketServeur.get(); }
  void SetSocketServeur(std::unique_ptr<ISocketServeurTcp> Socket);
  // The network loops (BouclesReseau.h) the real server socket hands its connections to, null for
  // none; read when that socket is made (at the first activation; CreerSocketServeurTcp says what
  // becomes of its connections if the loops end first). A connection handed to a loop is given back to
  // this side's loop when the loop is done with it (ConnexionSurBoucle), and served here from then on
  // as any other.
  void SetBouclesReseau(TBouclesReseau* Boucles) { FBouclesReseau = Boucles; }
  // With network loops: a connection accepted in a turn of this side's loop that found fewer than this
  // many descriptors ready stays here (alone, it would only wait for the trip). 2 by default.
  void SetPretsRemiseBoucle(std::size_t Prets) { FPretsRemiseBoucle = Prets; }

  // --- events
  void SetExecuterRequete(TOnExecutionRequete E) { FExecuterRequete = std::move(E); }
  void SetExecuterOrdreReseau(TOnExecutionOrdreReseau E) { FExecuterOrdreReseau = std::move(E); }
  void SetOnReceptionReponseRequete(TOnReceptionReponseRequete E) { FOnReceptionReponseRequete = std::move(E); }
  void SetOnReceptionReponseOrdre(TOnReceptionReponseOrdre E) { FOnReceptionReponseOrdre = std::move(E); }
  void SetSurErreurSocket(TSocketErrorEvent E) { FSurErreurSocket = std::move(E); }
  void SetOnDeconnexionApplicatif(TSurDeconnexionApplicatif E) { FOnDeconnexionApplicatif = std::move(E); }

  // --- socket events (the server socket's events call them)
  // Reads what the socket received into its connection's input queue and processes the frames.
  void LireSocketClient(ISocketClientTcp& Socket);
  // Flushes the connection's output queue.
  void EcrireSocketClient(ISocketClientTcp& Socket);
  // Stores the error; raises SurErreurSocket when set, otherwise closes the socket (except after a
  // sending error) and writes the message to the log and the trace (nothing for a disconnection error).
  void ErreurSocketClient(ISocketClientTcp& Socket, TErrorEvent Evenement, int32_t& CodeErreur);

  // --- sending
  using TCommunicationIp::EnvoyerTrame;
  // Writes one frame to one socket (EcrireTrameSocket with the connection's output queue, or the queue
  // alone while a batch is open); more than 10 MiB left waiting closes the connection (FermerConnexion,
  // mode 0).
  void EnvoyerTrame(ISocketClientTcp* Socket, std::span<const uint8_t> Trame);
  // Sending in batches. Frames sent while a batch is open (a read event opens one) wait in their
  // connection's output queue, in order, and go out when the outermost batch closes, up to
  // TailleLotEnvoi bytes per system call; a queue that reaches TailleLotEnvoi goes out at once. A
  // frame sent to several connections (a broadcast) does not wait: it goes at once to each connection
  // that has nothing queued, behind what is queued otherwise.
  static constexpr std::size_t TailleLotEnvoi = 65536;
  void OuvrirLot() { ++FProfondeurLot; }
  // Frames sent while a TEnvoiHorsLot lives go out at once (behind what is queued), batch or not.
  class TEnvoiHorsLot {
   public:
    explicit TEnvoiHorsLot(TCommunicationTcp& Communication) : FCommunication(Communication) {
      ++FCommunication.FHorsLot;
    }
    ~TEnvoiHorsLot() { --FCommunication.FHorsLot; }
    TEnvoiHorsLot(const TEnvoiHorsLot&) = delete;
    TEnvoiHorsLot& operator=(const TEnvoiHorsLot&) = delete;

   private:
    TCommunicationTcp& FCommunication;
  };
  void FermerLot();
  // CM_REPONDRE_REQUETE with the answer bytes.
  void EnvoyerReponseRequete(const TypeInfosEchange& Infos, std::span<const uint8_t> Donnees);
  // CM_REPONDRE_OrdreReseau.
  void EnvoyerReponseOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                 std::span<const uint8_t> Donnees);
  // CM_ENVOYER_MESSAGE with a 296-byte message record.
  void EnvoyerMessageTcp(const TypeInfosEchange& Infos, std::span<const uint8_t, TailleMessageTcp> Message);
  // CM_DEMANDER_LOGIN (two i32) to that connection.
  void EnvoyerDemandeLogin(uint32_t Connexion, int32_t Valeur1, int32_t Valeur2);

  // --- stream transfer (docs/protocol.md, "Stream transfer"); DemanderStream is below
  // CM_STREAM_PRET: the kind, 3 zero bytes, the compressed size.
  void EnvoyerStreamPret(const TypeInfosEchange& Infos, uint8_t Genre, uint32_t Taille);
  // CM_STREAM_REFUSE: the kind, 7 zero bytes.
  void EnvoyerStreamRefuse(const TypeInfosEchange& Infos, uint8_t Genre);
  // CM_DEMANDER_STREAM_SUIVANT: the kind, 3 zero bytes, the position, the piece size 4096.
  void DemanderStreamSuivant(const TypeInfosEchange& Infos, uint8_t Genre, uint32_t Position);
  // CM_ENVOYER_STREAM: the bytes of Stream from Position, at most TaillePiece and never more than the
  // 4100-byte data area (a larger request is served with what fits), their count at 4, zeros after
  // them. A position past the end gives a count of 0.
  void EnvoyerStream(const TypeInfosEchange& Infos, uint8_t Genre, TStream& Stream, uint32_t Position,
                     uint32_t TaillePiece);
  // CM_ENVOYER_STREAM with a received 4108-byte payload, unchanged (a relay passing a piece on).
  void RelayerStream(const TypeInfosEchange& Infos, std::span<const uint8_t, TailleEnvoiStream> Piece);
  // CM_STREAM_BIEN_RECU: the kind.
  void EnvoyerStreamBienRecu(const TypeInfosEchange& Infos, uint8_t Genre);

  // The connection whose socket is being read (the one an order being handled came on), 0 outside a
  // read event.
  uint32_t ConnexionEnLecture() const { return FConnexionEnLecture; }
  // Whether what is being read is what a network loop read of a connection it gave back (LireEntreeRendue):
  // a connection handed to a loop was accepted in a busy turn, and is read outside the turn's ready
  // descriptors.
  bool LectureRendue() const { return FLectureRendue; }

  // --- an order finished later (its work done on another thread)
  // Asked by the handler of an order while its connection's socket is read: the frames after that
  // order wait in the connection's input queue (what the socket brings meanwhile joins them, read but
  // not processed) until ReprendreLecture. Answers the socket's number, or 0 (nothing set aside) outside
  // the read of a socket or once the read was interrupted. Whatever is sent to the connection
  // meanwhile goes out as usual: the order counts as read when its end runs.
  uint64_t SuspendreLecture();
  // Takes up the reading of socket NumeroSocket, set aside by SuspendreLecture, as a read event of it
  // would process it: Suite runs first (the end of the order: its answer), then the frames that waited.
  // False, running nothing, when that socket is no longer set aside (it went, or it closes).
  bool ReprendreLecture(uint64_t NumeroSocket, const std::function<void()>& Suite);
  // The sockets set aside.
  std::size_t LecturesSuspendues() const { return FSuspendues.size(); }

  // --- overrides
  // False also once the connection being read was asked to close: its remaining frames are dropped.
  bool CommunicationActive() const override { return Active() && !FLectureInterrompue; }
  bool ActiverCommunication() override;
  // The inherited deactivation, then the keep-alive timer stops and the server-wide exclusive mode
  // and long processing are cleared (TEtatExclusif::Desactiver).
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) override;
  // CM_DECONNEXION: with exactly 16 bytes, raises OnDeconnexionApplicatif; answers False.
  bool TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;

  // --- virtual operations of a concrete TCP side
  // The connection of a socket, with the crypt setting and the queue of one direction: 1 receiving
  // (input queue, receive setting), 0 sending (output queue, send setting). False here.
  virtual bool InfosSessionConnexion(const ISocketClientTcp* Socket, uint8_t Sens, uint32_t& Connexion,
                                     TypeParametresCryptage& Parametres, TBufferDynamique*& File);
  virtual bool RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete);
  virtual bool OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre);
  // Black-list admission of connection Connexion's address when it sends; a refusal closes it.
  virtual bool AdresseAutorisee(uint32_t Connexion, const sockaddr_in& Adresse, const std::string& Poste) = 0;
  virtual void ConnexionSocket(ISocketClientTcp& Socket);
  virtual void DeconnexionSocket(ISocketClientTcp& Socket);
  // With network loops: a connection accepted, on this side's loop, before its socket is made (its
  // socket's number, its peer); false refuses it, and it closes at once. True here.
  virtual bool AccepterConnexion(uint64_t NumeroSocket, const sockaddr_in& Adresse);
  // With network loops: a connection accepted here ended on its loop before it came back (its peer or
  // this side closed it there, the loop ended, or its socket could not be given back). Nothing here.
  virtual void ConnexionPerdue(uint64_t NumeroSocket);
  // With network loops: the socket a network loop gave back, on this side's loop, with what the loop
  // read and did not write. ConnexionSocket here.
  virtual void ConnexionRendue(ISocketClientTcp& Socket, TRepriseBoucle Reprise);
  // With network loops, on the loop that made the socket of a connection accepted here: the loop may
  // keep it and serve its events below until it gives it back (RendreConnexion). Given back at once
  // here, and nothing of the events below.
  virtual void ConnexionSurBoucle(ISocketClientTcp& Socket);
  virtual void LectureSurBoucle(ISocketClientTcp& Socket);
  virtual void EcritureSurBoucle(ISocketClientTcp& Socket);
  virtual void ErreurSurBoucle(ISocketClientTcp& Socket, TErrorEvent Evenement);
  // Before this side's loop is told of the end (ConnexionPerdue).
  virtual void DeconnexionSurBoucle(ISocketClientTcp& Socket);
  // The message log's line of an exception raised by event Nom of a connection (0 when unknown).
  static std::string TexteExceptionEvenement(uint32_t Connexion, const sockaddr_in& Adresse, const char* Nom,
                                             const std::string& Quoi, bool Fermee);
  // On a network loop, an event of Socket raised an exception (Quoi: its text, empty when it has none):
  // the line is posted to this side's message log and, when Fermer, the socket closes there.
  virtual void ExceptionSurBoucle(ISocketClientTcp& Socket, const char* Nom, const std::string& Quoi, bool Fermer);
  virtual void FermerConnexion(ISocketClientTcp* Socket, TypeModeDeconnexionApplicatif Mode);
  // The keep-alive timer's handler.
  virtual void SurTimer();
  // After each read of a socket that brought bytes: whether the frames processed took some of them,
  // whether bytes of an incomplete frame wait, and how many bytes wait in its input. Nothing here.
  virtual void SignalerLecture(ISocketClientTcp& Socket, bool TrameComplete, bool TrameIncomplete,
                               std::size_t EnAttente);
  // The largest frame payload the connection of socket NumeroSocket may send now (asked before each
  // frame). TailleMaxTrame here.
  virtual int32_t TailleMaxTrameRecue(uint64_t NumeroSocket) const;
  // The process nears its descriptor limit (TEvenementsServeurTcp::SurReserveDescripteurs): NumeroSocket
  // was accepted into the reserve (0: none could be). Nothing here.
  virtual void ReserveDescripteursAtteinte(uint64_t NumeroSocket, const TLimiteDescripteurs& Limite);
  virtual TypeInfosEchange DestinataireOrdre() = 0;
  virtual TypeInfosEchange DestinataireCommande() = 0;
  virtual TypeInfosEchange DestinataireConnexion(uint32_t Connexion) = 0;
  // Both crypt settings of a socket's connection, send then receive (136 bytes).
  virtual bool LireParametresCryptage(const ISocketClientTcp* Socket, std::array<uint8_t, 136>& Parametres);
  virtual bool EcrireParametresCryptage(const ISocketClientTcp* Socket, const std::array<uint8_t, 136>& Parametres);
  // CM_DEMANDER_STREAM (the kind, 1 byte) to the exchange record.
  virtual void DemanderStream(const TypeInfosEchange& Infos, uint8_t Genre);
  // Called once a user's information (stream kind 1) was received and read. Nothing in this system.
  virtual void StreamInfosUtilisateurLu(uint32_t Connexion);
  // Called as the outermost batch closes, before its queues go out: the server builds the frames it
  // left for the network's pool (EnvoisDifferes.h). Nothing here.
  virtual void AvantFinLot();

 protected:
  void ArreterMinuterieVeille() { FMinuterieVeille.Arreter(); }
  void RelancerMinuterieVeille() {
    if (FKeepSocketTcpAlive) FMinuterieVeille.Demarrer();
  }
  // Makes the real server socket over the current loop when none was given, and connects its events.
  void PreparerSocketServeur();
  // The server socket goes now (with network loops, once each has let its sockets go): a descendant
  // whose members the loops' events reach lets it go before them.
  void LibererSocketServeur() { FSocketServeur.reset(); }
  // Whether the application handles the socket errors (SetSurErreurSocket).
  bool ErreursSocketApplication() const { return static_cast<bool>(FSurErreurSocket); }
  // With network loops: whether a connection accepted now stays on this side's loop (the turn found
  // fewer descriptors ready than SetPretsRemiseBoucle asks).
  bool GarderSurServeur() const;
  // Expires when the communication goes.
  std::weak_ptr<int> Jeton() const { return FJeton; }

  void SetCodeErreur(int32_t Code) { FCodeErreur = Code; }
  // Whether a frame sent now waits for the batch's end (a batch is open and no TEnvoiHorsLot lives).
  bool EnvoiEnLot() const { return FProfondeurLot > 0 && FHorsLot == 0; }
  // The socket goes: the open batch, and the reads set aside, forget it.
  void OublierSocketLot(const ISocketClientTcp& Socket);
  // Hands the socket now what the open batch queued for it (a close that drops the queue comes next).
  void EnvoyerLotSocket(ISocketClientTcp* Socket);
  // On its network loop: the socket is given back to this side's loop, where ConnexionRendue takes it
  // with Reprise; closed if it cannot be.
  void RendreConnexion(ISocketClientTcp& Socket, TRepriseBoucle Reprise);
  // What a network loop read from a connection given back, processed as a read event of its socket.
  void LireEntreeRendue(ISocketClientTcp& Socket, std::span<const uint8_t> Entree);
  // A socket error of connection Connexion (0: unknown), written to the trace and, through the peer's
  // share, to the message log.
  void JournaliserErreurSocket(const sockaddr_in& Adresse, uint32_t Connexion, TErrorEvent Evenement);
  // The line of an exception a peer's event raised, to the trace and the message log through the peer's
  // share.
  void JournaliserException(const sockaddr_in& Adresse, uint32_t Connexion, const std::string& Texte);
  // The connection of a socket (0: none).
  uint32_t ConnexionDeSocket(const ISocketClientTcp& Socket);
  // Runs Appel on this side's loop, unless the communication is gone by then (a network loop's
  // thread only; false without network loops).
  bool PosterAuServeur(std::function<void()> Appel);

  // The connection whose socket is being read, 0 outside a read event; set when that connection is
  // closed while its frames are processed.
  uint32_t FConnexionEnLecture = 0;
  bool FLectureInterrompue = false;
  TEtatExclusif FEtatExclusif{*this};

 private:
  bool TraiterEnvoyerRequete(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                             uint32_t Taille);
  bool TraiterEnvoyerOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                 uint32_t Taille);
  bool TraiterRepondreRequete(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterRepondreOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                  uint32_t Taille);
  void ConnecterEvenementsSocket();
  // Whether the caller runs on one of the network loops rather than on this side's loop.
  bool SurBoucleReseau() const;
  // Processes what waits in a socket's input queue, as connection Connexion: Suite first, when given,
  // then the frames, in one batch.
  void TraiterFile(ISocketClientTcp& Socket, uint32_t Connexion, TBufferDynamique& File,
                   const TypeParametresCryptage& Reception, const std::function<void()>* Suite);
  // Appel at the end of the loop's turn of ready descriptors, unless the communication is gone by
  // then; False outside such a turn (ApresDescripteursPrets).
  bool ApresTour(std::function<void()> Appel);
  // Runs a socket event, keeping any exception off the event loop.
  template <class F>
  void ProtegerEvenement(const char* Nom, F Action);
  // The same for an event of Socket's: an exception is written to the message log at error level with
  // the connection.
  template <class F>
  void ProtegerEvenementSocket(ISocketClientTcp& Socket, const char* Nom, F Action);

  std::string FIpServeur;
  int32_t FCodeErreur = 0;
  TErrorEvent FErreurEvenement = eeGeneral;
  bool FKeepSocketTcpAlive = false;
  TMinuterieReseau FMinuterieVeille;
  std::unique_ptr<ISocketServeurTcp> FSocketServeur;
  bool FEvenementsConnectes = false;
  TBouclesReseau* FBouclesReseau = nullptr;
  std::size_t FPretsRemiseBoucle = 2;
  // The loop the real server socket was made on (null for one given).
  IBoucleEvenements* FBoucleServeur = nullptr;
  int32_t FProfondeurLot = 0;
  // Set while a frame goes to several connections: it is not batched.
  int32_t FHorsLot = 0;
  // With the network's pool, the batch spans the loop's whole turn of ready descriptors: its end is a
  // call the loop makes after the turn (ApresTour).
  bool FLotTour = false;
  // The settings' moment of the loop's turn of ready descriptors, while one lasts.
  std::unique_ptr<TInstantaneRegistre> FInstantTour;
  // Tells a turn's end call whether the communication still exists.
  std::shared_ptr<int> FJeton = std::make_shared<int>(0);
  // The sockets the open batch queued frames for, by number.
  std::unordered_map<uint64_t, ISocketClientTcp*> FSocketsLot;
  // The socket being read (null outside a read event), and the sockets whose reading is set aside, by
  // number (each lives until its disconnection event, which forgets it here).
  ISocketClientTcp* FSocketEnLecture = nullptr;
  bool FLectureRendue = false;
  std::unordered_map<uint64_t, ISocketClientTcp*> FSuspendues;

  TOnExecutionRequete FExecuterRequete;
  TOnExecutionOrdreReseau FExecuterOrdreReseau;
  TOnReceptionReponseRequete FOnReceptionReponseRequete;
  TOnReceptionReponseOrdre FOnReceptionReponseOrdre;
  TSocketErrorEvent FSurErreurSocket;
  TSurDeconnexionApplicatif FOnDeconnexionApplicatif;
};

// ---------------------------------------------------------------------------------------------------
// TCommunicationTcpServeur

class TCommunicationTcpServeur;

// A connection was added or removed: (the communication, its number, the upstream number or 0).
using TSurConnexionDeconnexion =
    std::function<void(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont)>;
// A connection is ready: (the communication, the number a relay announced it by or 0, its number).
using TSurCommunicationPrete = std::function<void(TCommunicationIp* Sender, uint32_t NumeroRelais, uint32_t Connexion)>;
// The clients of a server profile changed.
using TSurChangementClientsConnectes = std::function<void(uint32_t IdentProfilServeur)>;
using TSurChangementClientsAContacter = std::function<void(TCommunicationTcpServeur* Sender)>;
using TAutorisationRequete = std::function<bool(uint32_t Connexion, uint32_t CodeRequete)>;
using TAutorisationOrdreReseau = std::function<bool(uint32_t Connexion, const std::string& NomOrdre)>;
using TReceptionInfoClient = std::function<void(uint32_t Connexion, std::span<const uint8_t> Infos)>;
// A data server with a server profile went: the user directory clears the profile's connected flags
// and saves itself.
using TSurDeconnexionServeurDonnees = std::function<void(uint32_t IdentProfilServeur)>;

// Payload sizes of the server's orders and answers.
constexpr std::size_t TailleInfoClient = 101;  // CM_ENVOYER_INFO_CLIENT_CONNECTE

// What the server decides about an accepted address before anything serves its socket.
struct TDecisionConnexion {
  enum TIssue : uint8_t {
    // The application's connection-request event refused it: no number, no record.
    Refusee,
    // The black list's admission refused it: it gets its number and is told why before it closes.
    Interdite,
    Admise,
  };
  TIssue Issue = Refusee;
  // The number the connection gets; 0 when refused by the event.
  uint32_t Connexion = 0;
};

class TCommunicationTcpServeur : public TCommunicationTcp {
  KZ_CLASSE(TCommunicationTcpServeur, TCommunicationTcp)
 public:
  static constexpr int32_t IntervalleContact = 10000;

  // Inactive, an empty client table and contact table, next number 1; registers the server's orders.
  explicit TCommunicationTcpServeur(TObject* Proprietaire = nullptr);
  ~TCommunicationTcpServeur() override;

  // --- settings and callbacks
  // The black list the owner gives (not owned); it also becomes the scoring seam. Null: every address
  // is admitted and nothing is scored.
  void SetBlackListe(TClassBlackListageClientServeur* BlackListe);
  TClassBlackListageClientServeur* BlackListe() const { return FBlackListe; }
  void SetSurConnexion(TSurConnexionDeconnexion E) { FSurConnexion = std::move(E); }
  void SetSurDeconnexion(TSurConnexionDeconnexion E) { FSurDeconnexion = std::move(E); }
  void SetSurCommunicationPrete(TSurCommunicationPrete E) { FSurCommunicationPrete = std::move(E); }
  void SetSurChangementClientsConnectes(TSurChangementClientsConnectes E) {
    FSurChangementClientsConnectes = std::move(E);
  }
  void SetSurChangementClientsAContacter(TSurChangementClientsAContacter E) {
    FSurChangementClientsAContacter = std::move(E);
  }
  void SetAutorisationRequete(TAutorisationRequete E) { FAutorisationRequete = std::move(E); }
  void SetAutorisationOrdreReseau(TAutorisationOrdreReseau E) { FAutorisationOrdreReseau = std::move(E); }
  void SetReceptionInfoClient(TReceptionInfoClient E) { FReceptionInfoClient = std::move(E); }
  void SetSurDeconnexionServeurDonnees(TSurDeconnexionServeurDonnees E) {
    FSurDeconnexionServeurDonnees = std::move(E);
  }

  // The counter connection numbers are taken from: a new connection gets it, or past it the first
  // number no connection holds (TTableClientsTcp::NumeroLibre). A test seeds it near the wrap.
  uint32_t ProchainNumero() const { return FProchainNumero; }
  void SetProchainNumero(uint32_t Numero) { FProchainNumero = Numero; }
  bool ContactActif() const { return FMinuterieContact.Active(); }
  // A connection that completes no frame for this long before it authenticated, or that leaves part
  // of a frame waiting and sends nothing more for this long, is closed (SurveillanceConnexions.h).
  // At least 1000 ms; 0 gives the default, TSurveillanceConnexions::DelaiParDefautMs.
  int32_t DelaiConnexionSilencieuse() const { return FSurveillance.DelaiMs(); }
  void SetDelaiConnexionSilencieuse(int32_t Millisecondes);
  const TSurveillanceConnexions& Surveillance() const { return FSurveillance; }
  // The most clients one connection may carry (CM_DEMANDER_IDENT_CONNEXION: those it announces and
  // those announced behind them), the setting "Clients Relayes Par Connexion"; at least 1. The deepest
  // chain of relays (ProfondeurMaxRelais unless a test asks otherwise).
  uint32_t ClientsRelayesMax() const { return FClientsRelayesMax; }
  void SetClientsRelayesMax(uint32_t Maximum) { FClientsRelayesMax = std::max<uint32_t>(Maximum, 1); }
  void SetProfondeurMaxRelais(uint32_t Profondeur) { FProfondeurMaxRelais = Profondeur; }
  // The port listened on (the chosen one when the local port is "0"); 0 when inactive.
  uint16_t PortEcoute() const;

  // --- the client table (ClientsTcp.h). Lookups answer the record (null when none) and move nothing.
  // A record lives until its connection is removed: whoever keeps one across what may close a
  // connection (an event of the application, a sending) looks it up again afterwards.
  uint32_t NombreClients() const;
  // The values of every record, in connection-number order: a snapshot, for walks whose steps send.
  std::vector<TypeConnexionClient> ListeClients() const;
  bool ExisteClient(uint32_t Connexion) const;
  const TClientTcp* Client(uint32_t Connexion) const;
  // The same record, whose handles (passwords, streams) the caller may change; its values change
  // through MettreAJourClientCourant.
  TClientTcp* Client(uint32_t Connexion);
  const TClientTcp* ClientParSocket(const ISocketClientTcp* Socket) const;
  // The first record of that kind and server profile.
  const TClientTcp* ClientParGenre(TypeGenreProcess Genre, uint32_t IdentProfilServeur);
  // The direct connection that carries Connexion's frames (following carrier numbers).
  const TClientTcp* ClientDirect(uint32_t Connexion) const;
  // Writes Client's values back over its record (found by its number; its handles stay), announces
  // the change of the clients of its server profile and, when asked and the server is in exclusive
  // mode, sends it the server's exclusive state. False when the record does not exist.
  bool MettreAJourClientCourant(const TypeConnexionClient& Client, bool EnvoyerEtatExclusif);
  void NotifierChangementClients(uint32_t IdentProfilServeur);

  // --- closing and removal
  // Closes client Connexion: CM_DECONNEXION (Mode, Parametre) when Mode is not MDA_Aucun; a direct
  // client's socket then closes once what was queued for it has gone out. A relayed client is only
  // told.
  void FermerClientNumero(uint32_t Connexion, TypeModeDeconnexionApplicatif Mode, TDateTime Parametre);
  // Removes the record of Connexion and, first, every record it carries (and those behind them, each
  // before its carrier, without recursion), releasing what they own; notifies the change of the
  // clients when asked.
  void ClientCourantDeconnecte(uint32_t Connexion, bool Notifier);

  // --- authorisations
  // The client exists, both its crypt settings are AES, and the request-authorisation hook agrees.
  bool RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete) override;
  // The client exists and the network-order hook agrees.
  bool OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre) override;
  // Refused: FermerClientNumero (MDA_AdresseIpBlacklistee, the end of the announced ban). The test
  // reads the black list's snapshot; the upkeep of its watched table that a ban test calls for is one
  // call back to the list. Admitted, the verdict holds for the read's orders until the list publishes
  // again (TraiterOrdreReseau).
  bool AdresseAutorisee(uint32_t Connexion, const sockaddr_in& Adresse, const std::string& Poste) override;

  // --- accepting (ConnexionSocket is the one, then the other)
  // Decides about an accepted address, on the thread that owns the client table, from the address
  // alone: the connection-request event, the black list's admission test, and the next number, which
  // it gives. Serves nothing, sends nothing, writes nothing in the logs.
  TDecisionConnexion DeciderConnexion(const sockaddr_in& Adresse);
  // Serves the socket of a connection so decided: refused by the event, closed; otherwise its record
  // (a full table closes it and gives its number back when no other was given since), the watch of
  // silent connections, then refused by the black list, CM_DECONNEXION (MDA_AdresseIpInterdite) and
  // closed; admitted, its score for the step "Connexion" and the connection events.
  void ServirConnexion(ISocketClientTcp& Socket, const TDecisionConnexion& Decision);

  // --- destinations
  std::string Port() const override { return PortLocal(); }
  TypeInfosEchange DestinataireOrdre() override { return {0, GenreDestinataireLogues}; }
  TypeInfosEchange DestinataireCommande() override { return {0, GenreDestinataireTous}; }
  TypeInfosEchange DestinataireConnexion(uint32_t Connexion) override {
    return {Connexion, GenreDestinataireConnexion};
  }
  TypeInfosEchange DestinataireParDefaut() override { return {0, GenreDestinataireTous}; }

  // Kind 2: the carrier of that connection. Kinds 0, 1, 3, 4: every direct connection but the one
  // named (1 and 4: logged in only). 5 and above: nobody. Each recipient gets the frame enciphered
  // with its own send setting.
  void EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) override;
  using TCommunicationTcp::EnvoyerTrame;
  // A broadcast (Infos of kind 0, 1, 3 or 4) to those of its recipients that Choisir keeps (it reads
  // their values); each of them reads the broadcast's exchange, Infos, in the record.
  using TChoixDestinataire = std::function<bool(const TypeConnexionClient&)>;
  void DiffuserOrdreAvecDonnees(const TypeInfosEchange& Infos, uint32_t Code, std::span<const uint8_t> Donnees,
                                const TChoixDestinataire& Choisir);
  // With the network's pool (platform/rtl/PoolTravailleurs.h): a record for one connection sent
  // while a batch is open waits, with its recipient and its send setting of the moment, for the
  // batch's end (or for 256 records: the full list is then built on the workers while the server
  // goes on, and queued when the next one is full or anything else is queued); a broadcast is built
  // at once; both on the workers. Every frame still reaches its connections' queues in the order the
  // records were sent: whatever is queued or closed otherwise waits for the records left before it
  // (AcheverEnvois). Without the pool, the inherited deflate and EnvoyerTrame.
  void EnvoyerEnregistrementOrdre(const TypeInfosEchange& Infos, std::span<const uint8_t> Enregistrement) override;
  // Builds the records left for the pool and queues their frames, in order.
  void AcheverEnvois();
  // Queues the frames of the lists the workers have built, in order, up to the first still on them
  // (each list built on the workers asks for this by a post to the loop that handed it).
  void RecolterEnvois();

  // --- the login sequence's answers (ReponsesLogin.h)
  TReponsesLogin& ReponsesLogin() { return FReponsesLogin; }
  // What the server above serves on the loops of the connections they keep (ConnexionsBoucle.h),
  // asked at each accept that hands a connection over: null, or no source, leaves them the host
  // exchange alone.
  using TSourceServiceOrdresBoucle = std::function<std::shared_ptr<IServiceOrdresBoucle>()>;
  void SetServiceOrdresBoucle(TSourceServiceOrdresBoucle Source) { FServiceOrdresBoucle = std::move(Source); }
  // A frame a loop built for its connection (TOrdreSurBoucle::Construire), sent behind what the
  // connection was sent before, as one built here; false, sending nothing, when the connection went,
  // is closing, or no longer has the send setting it was framed with.
  bool EnvoyerTrameConstruite(const TTrameConstruite& Trame);
  // --- the connections' stream-transfer state (EtatsStream.h); a state written back is announced as
  // a change of the client (MettreAJourClientCourant)
  TEtatsStream& EtatsStream() { return FEtatsStream; }
  // 0x110002: the number a relay announced the client by (0 for a direct connection) and the
  // connection number the controller gave it.
  void EnvoyerIdentConnexion(uint32_t Connexion, uint32_t NumeroRelais, uint32_t NumeroAttribue);

  // --- overrides of the TCP side
  // Opens the listening socket; when that fails, a box says why (the port and the system's reason),
  // which EchecActivation then gives until the next activation. SurEchecActivation, when set, is
  // called with that reason as soon as the opening fails, before the box: what it logs carries the
  // time of the failure, not the time the box was closed.
  bool ActiverCommunication() override;
  const std::string& EchecActivation() const { return FEchecActivation; }
  using TSurEchecActivation = std::function<void(const std::string& Raison)>;
  void SetSurEchecActivation(TSurEchecActivation E) { FSurEchecActivation = std::move(E); }
  // The inherited deactivation (with a mode, every client first receives CM_DECONNEXION), then the
  // contact timer stops, every client is closed and removed, and the listening socket closes.
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) override;
  // During a read event: the exchange record handed to the handlers names the socket's connection,
  // or the client it relays that the frame names, with destination kind 2 (see the top). An order
  // read after the black list published a new snapshot (a ban an earlier order of the read decided,
  // whichever client the connection carries it spoke for) waits for the address's admission on it:
  // refused, the connection closes and nothing more of its input is handled.
  bool TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;
  bool InfosSessionConnexion(const ISocketClientTcp* Socket, uint8_t Sens, uint32_t& Connexion,
                             TypeParametresCryptage& Parametres, TBufferDynamique*& File) override;
  // None for a connection logged in; else the communication's, Connexion cleared when it names no
  // record (a number a frame claims is no connection of its own).
  TJournalPairs* QuotaPair(uint32_t& Connexion) override;
  // The socket's connection: served now (ConnexionSocket's decision and service), or, for a connection
  // served since its accept, its socket taking the place of the one on its way (ConnexionRendue).
  void ConnexionSocket(ISocketClientTcp& Socket) override;
  // TailleMaxTrameNonIdentifiee until the connection identified, TailleMaxTrame afterwards.
  int32_t TailleMaxTrameRecue(uint64_t NumeroSocket) const override;
  // Near the descriptor limit: the oldest connections that never identified are cut (their descriptors
  // free at once), those closing already first, a quarter of the reserve at a time (counting those cut
  // before and not gone yet), never the one just accepted; the message log says so once per run (a run
  // ends after a minute without any).
  void ReserveDescripteursAtteinte(uint64_t NumeroSocket, const TLimiteDescripteurs& Limite) override;
  void DeconnexionSocket(ISocketClientTcp& Socket) override;
  // With network loops, the connection is decided and served at its accept (DeciderConnexion, then
  // ServirConnexion), before its socket exists here: refused by the event, it closes at once (the
  // message log says so); otherwise its record stands for a socket on its way (TSocketEnRoute), which
  // takes what is sent, and a close with its last bytes, into the connection's box (TBoiteEnvoi) for its
  // loop, until the socket comes back from there. A connection the turn keeps here (GarderSurServeur)
  // is served here from its socket's coming; the others' boxes go to their loops with what the loop
  // serves them with (the host record, the black list's snapshot).
  bool AccepterConnexion(uint64_t NumeroSocket, const sockaddr_in& Adresse) override;
  // The connection ended on its loop: its record goes, as for a socket's disconnection.
  void ConnexionPerdue(uint64_t NumeroSocket) override;
  // The socket takes the place of the one on its way: what its loop had not written, then what was
  // sent meanwhile, goes out, or the close asked meanwhile is made (also when the record went, or the
  // side was deactivated); what the loop read is then processed as a read event.
  void ConnexionRendue(ISocketClientTcp& Socket, TRepriseBoucle Reprise) override;
  // On its network loop (VclCommTcpBoucles.cpp, ConnexionsBoucle.h): the connection is kept there,
  // writing what is sent to it and serving its host exchange and the orders the server above serves
  // there (SetServiceOrdresBoucle), until a read is refused, its input holds a frame the loop does not
  // serve (or one whose header no frame has), or an order served asks for it back; then given back
  // with its input from there. Given back at once when the application handles the socket errors, or
  // when no box was left for it.
  void ConnexionSurBoucle(ISocketClientTcp& Socket) override;
  void LectureSurBoucle(ISocketClientTcp& Socket) override;
  void EcritureSurBoucle(ISocketClientTcp& Socket) override;
  // Except for a send, the socket closes; the message log hears of it as it would here.
  void ErreurSurBoucle(ISocketClientTcp& Socket, TErrorEvent Evenement) override;
  void DeconnexionSurBoucle(ISocketClientTcp& Socket) override;
  void ExceptionSurBoucle(ISocketClientTcp& Socket, const char* Nom, const std::string& Quoi, bool Fermer) override;
  void FermerConnexion(ISocketClientTcp* Socket, TypeModeDeconnexionApplicatif Mode) override;
  bool LireParametresCryptage(const ISocketClientTcp* Socket, std::array<uint8_t, 136>& Parametres) override;
  bool EcrireParametresCryptage(const ISocketClientTcp* Socket, const std::array<uint8_t, 136>& Parametres) override;

  // --- server-level orders
  bool TraiterDemanderHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                           const uint8_t* Donnees, uint32_t Taille) override;
  // CM_ENVOYER_HOST of 305 bytes from a known client: the kind the record gives it (GenreApresHost)
  // must be allowed from a direct client's address, else the client is closed (mode 6); otherwise its
  // record takes that kind, the station name and the version. A direct client gets this side's host.
  bool TraiterEnvoyerHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;
  // CM_DECONNEXION: the inherited handling when the order names a connection or comes from a known
  // address. The departure of a client the reading connection relays lets the read go on with the
  // frames behind it; any other stops it.
  bool TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;
  // CM_ENVOYER_TRAITEMENT_LONG (202 bytes) from a known client: byte 0 is its state. An authenticated,
  // logged-in client whose state differs from the server-wide one takes it (client scope) and is
  // answered it (0xC0002); otherwise the answer is 0 and nothing changes. True.
  virtual bool TraiterEnvoyerTraitementLong(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                            const uint8_t* Donnees, uint32_t Taille);

 private:
  // Queues the frames of records built by the pool, in their order, on the connections still there.
  void MettreEnFileEnvois(std::vector<TEnvoiDiffere> Envois);
  void CreerTableClients();
  TClientTcp* ClientDeSocket(const ISocketClientTcp* Socket) const;
  // Hands the socket of direct client Connexion its last queued bytes (when AvecReste) and asks it to
  // close; the record stays until the disconnection event.
  void FermerSocketClient(uint32_t Connexion, bool AvecReste);
  void ViderTableClients();
  void SurTimerContact();
  // A tick of the watch of silent connections: the connections due are closed (without an order).
  void SurTimerSurveillance();
  // What waits in the input of a connection that has not identified counts against the watch's budget;
  // past it, the connections silent longest lose it and are closed (FermerAuDelaDuBudget).
  void SignalerLecture(ISocketClientTcp& Socket, bool TrameComplete, bool TrameIncomplete,
                       std::size_t EnAttente) override;
  // What waits in the input of the connection of socket NumeroSocket, as the watch counts it: 0 once it
  // identified, or once it is closing.
  std::size_t EnAttenteComptee(uint64_t NumeroSocket, std::size_t EnAttente) const;
  void FermerAuDelaDuBudget();
  void ReinitialiserContact(uint64_t NumeroSocket);

  bool TraiterDemanderInfosVersion(const TypeInfosEchange& Infos);
  bool TraiterDemandeIdentConnexion(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterInfoClientConnecte(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterSauverStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  // The connections a frame to Infos goes to, in sending order.
  std::vector<uint32_t> Destinataires(const TypeInfosEchange& Infos) const;
  void AvantFinLot() override;
  // The sockets a loop turn must find ready for its batch of answers, however small, to be built on
  // the workers.
  static constexpr std::size_t PretsLancementEnvois = 2;

  // The notice a list built on the workers gives to the loop that handed it, from the worker that
  // finished it: a post there that collects it. Cut when the server goes.
  struct TAvisEnvois {
    TVerrou Verrou;
    IBoucleEvenements* Boucle KZ_GARDE_PAR(Verrou) = nullptr;
    TCommunicationTcpServeur* Serveur KZ_GARDE_PAR(Verrou) = nullptr;
  };
  // The notice for a list handed now (empty outside a loop: the list is then collected by the next
  // AcheverEnvois).
  std::function<void()> AvisEnvoisConstruits();

  std::unique_ptr<TTableClientsTcp> FClients;
  std::shared_ptr<TAvisEnvois> FAvisEnvois = std::make_shared<TAvisEnvois>();
  TEnvoisDifferes FEnvoisDifferes;
  // Frames built by the pool are being queued: a close or a broadcast that this causes waits for the
  // end of that queueing (the list on the workers is newer than the frames still to queue).
  bool FMiseEnFileEnvois = false;
  uint8_t* FTableContacts = nullptr;
  uint32_t FProchainNumero = 1;
  // The number a new connection gets (ProchainNumero), the counter then past it.
  uint32_t PrendreNumero();
  uint32_t FClientsRelayesMax = CatalogueParametres::ClientsRelayesParConnexion.Defaut;
  uint32_t FProfondeurMaxRelais = ProfondeurMaxRelais;
  // The direct connections whose refused announcement was logged: one line per connection.
  std::unordered_set<uint32_t> FRefusRelaisJournalises;
  // One record removed (ClientCourantDeconnecte, once those it carried are gone).
  void SupprimerClient(uint32_t Connexion, bool Notifier);
  // Cuts direct client Connexion's socket (ISocketClientTcp::Couper), dropping what waits both ways;
  // the record stays until the disconnection event.
  void CouperClient(uint32_t Connexion);
  // The connections cut for want of descriptors whose record has not gone yet.
  std::unordered_set<uint32_t> FCoupees;
  // When the message log last heard that descriptors run short (monotonic ms), or never.
  std::optional<int64_t> FDernierDelestage;
  // The sockets on their way back from their network loop, served since their accept, by number.
  class TSocketEnRoute;
  std::unordered_map<uint64_t, std::unique_ptr<TSocketEnRoute>> FSocketsEnRoute;
  // The client's socket while it is on its way (never once the client is logged in: its login is read
  // here, after its socket came back), or null.
  TSocketEnRoute* SocketEnRoute(const TClientTcp& Client) const;
  // What is sent to each of them, by number, until its loop takes it (ConnexionSurBoucle).
  TVerrou FVerrouBoites;
  std::unordered_map<uint64_t, std::shared_ptr<TBoiteEnvoi>> FBoites KZ_GARDE_PAR(FVerrouBoites);
  // On a network loop: what waits in the connection's box goes out (or it closes); its input holds a
  // frame: given back.
  void ViderBoiteSurBoucle(uint64_t NumeroSocket);
  void RendreSurBoucle(uint64_t NumeroSocket);
  // On the loop that serves Socket: it is cut (whatever the loop kept of it goes).
  void CouperSurBoucle(ISocketClientTcp& Socket);
  // On a network loop: serves the first frame of the connection's input (whole, and not enciphered) if
  // it is an order the loop serves; false, leaving it, otherwise.
  bool ServirTrameSurBoucle(TConnexionsBoucle::TConnexion& Connexion);
  // On a network loop: a host record, checked against the black list's snapshot (the address
  // admitted without a ban to look at; the kind of program allowed from it), stored by a post here,
  // and answered; false, doing nothing, when a check fails (the server's loop then decides).
  bool ServirHostSurBoucle(TConnexionsBoucle::TConnexion& Connexion, const TypeHostClient& Host);
  // On a network loop: another order, offered to the server above (SetServiceOrdresBoucle).
  bool ServirOrdreSurBoucle(TConnexionsBoucle::TConnexion& Connexion, const TEnregistrementOrdre& Ordre);
  // What each order the loops served leaves to this side's loop (the host record's and the server
  // above's): its protocol trace, then Appel. They run in the order they were served, together, in the
  // settings of one moment; the first added since the last run posts that run, so each runs before
  // anything its loop posts here after adding it (the connection given back among them).
  void AjouterServie(uint32_t Connexion, const sockaddr_in& Adresse, uint32_t Code, std::function<void()> Appel);
  void ExecuterServies();
  struct TServie {
    uint32_t Connexion = 0;
    sockaddr_in Adresse{};
    uint32_t Code = 0;
    std::function<void()> Appel;
  };
  // On a network loop: a record to the connection, framed with its send setting (and written).
  TTrameConstruite TrameSurBoucle(const TConnexionsBoucle::TConnexion& Connexion, uint32_t Code,
                                  std::span<const uint8_t> Donnees);
  void EnvoyerSurBoucle(TConnexionsBoucle::TConnexion& Connexion, uint32_t Code, std::span<const uint8_t> Donnees);
  // A new snapshot of the black list reaches the connections on their loops, and the reads here.
  void BlackListePubliee(const std::shared_ptr<const TInstantaneBlackListe>& Instantane);
  // The generation of the black list's last snapshot, and the connection whose read was last admitted
  // (AdresseAutorisee) with the generation it was admitted on: the read's orders need no new admission
  // while both generations agree.
  uint64_t FGenerationPubliee = 0;
  uint32_t FConnexionAdmise = 0;
  uint64_t FGenerationAdmise = 0;
  // What the host record of a direct client sets in its record, and its event.
  void EnregistrerHost(TypeConnexionClient C, const TypeHostClient& Host);
  TMinuterieReseau FMinuterieContact;
  TSurveillanceConnexions FSurveillance;
  // SurEchecActivation with EchecActivation, then the box that shows it.
  void DireEchecActivation();
  std::string FEchecActivation;
  TSurEchecActivation FSurEchecActivation;
  TMinuterieReseau FMinuterieSurveillance;
  TClassBlackListageClientServeur* FBlackListe = nullptr;
  TReponsesLogin FReponsesLogin{*this};
  TSourceServiceOrdresBoucle FServiceOrdresBoucle;
  // While DiffuserOrdreAvecDonnees sends: the recipients of a broadcast it keeps.
  const TChoixDestinataire* FChoixDestinataires = nullptr;
  TEtatsStream FEtatsStream;

  TSurConnexionDeconnexion FSurConnexion;
  TSurConnexionDeconnexion FSurDeconnexion;
  TSurCommunicationPrete FSurCommunicationPrete;
  TSurChangementClientsConnectes FSurChangementClientsConnectes;
  TSurChangementClientsAContacter FSurChangementClientsAContacter;
  TAutorisationRequete FAutorisationRequete;
  TAutorisationOrdreReseau FAutorisationOrdreReseau;
  TReceptionInfoClient FReceptionInfoClient;
  TSurDeconnexionServeurDonnees FSurDeconnexionServeurDonnees;
  // What AjouterServie was given, not yet run.
  TVerrou FVerrouServies;
  std::vector<TServie> FServies KZ_GARDE_PAR(FVerrouServies);
};

// The address category whose rules say whether a kind of program may connect from an address (the
// black list's filter of programs); -1 for a kind no rule concerns.
int32_t CategorieAdresseGenre(TypeGenreProcess Genre);

// --- the version answered to CM_DEMANDER_INFOS_VERSION
// The application's version hook fills the record; without it the default record (empty name, parts
// 0) is answered. An empty function removes the hook.
void DefinirCrochetVersion(std::function<void(TypeVersion& Version)> Crochet);
TypeVersion VersionAnnoncee();

// --- the module's French texts (the translation dictionary's keys in the comments)
std::string TexteErreurConversionPortTcp();     // VclCommTcpErreurConversionPortTcp, "%s": the port text, quoted
std::string TexteErreurActivationTcp();         // VclCommTcp_RS_ErreurActivationTcp_SS: the port, quoted, the reason
std::string TexteErreurGenerale();              // VclCommTcpErreurGenerale
std::string TexteErreurEnvoi();                 // VclCommTcpErreurEnvoi
std::string TexteErreurLecture();               // VclCommTcpErreurLecture
std::string TexteErreurConnexion();             // VclCommTcpErreurConnexion
std::string TexteErreurFermetureConnexion();    // VclCommTcpErreurFermetureConnexion
std::string TexteErreurAcceptationConnexion();  // VclCommTcpErreurAcceptationConnexion
std::string TexteErreurInconnue();              // VclCommTcpErreurInconnue
std::string TexteErreurReseauFormat();          // VclCommTcpErreurReseauFormat, "%s": the text, the address
std::string TexteVerifierTcpIp();               // VclTcpIpV

}  // namespace kz
