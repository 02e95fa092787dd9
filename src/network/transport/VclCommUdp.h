#pragma once
// The UDP side of the transport: presence on the local network.
//
// The programs of the suite find the controller by broadcasting a presence request (CM_DEMANDER_PRESENCE)
// on its UDP port; it answers (CM_SIGNALER_PRESENCE) those whose request carries its own application
// name. docs/protocol.md ("Presence over UDP") gives the datagrams byte by byte.
//
// TCommunicationUdp is the transport: one datagram socket bound to the local port, broadcast allowed,
// watched by the event loop (BoucleCourante() at activation); each datagram carries one or more frames
// (TrameTransport.h). TCommunicationUdpServeur keeps the table of the peers it heard from ("clients
// présents"), each forgotten after 20 s of silence, answers presence requests, exchanges host records
// and can broadcast a presence request of its own to detect another server on the network.
// TClassLimitationDemandeDePresence caps the datagrams accepted per second.
//
// Safety, beyond the protocol itself:
// - Another controller is taken to run (and the controller stops) only on the evidence a real one
//   gives in answer to our own detection broadcast, within DelaiReponseDetection of it and once: a
//   peer of another machine, sending from the controllers' port, that both signals its presence
//   (CM_SIGNALER_PRESENCE) and sends a controller's host record (CM_ENVOYER_HOST of 361 bytes, which
//   our request for its host brings). A stray or forged datagram, or one from this machine, is not
//   enough (AutreControleurDetecte).
// - The peer table holds at most MaximumClientsPresents peers; a datagram from a new address past that
//   is dropped. A peer's input queue never keeps more than one datagram's worth of an incomplete frame:
//   no order the UDP side accepts is that long, so such bytes are dropped and counted against the
//   sender like any damaged frame.
// - A datagram proves nothing about its source address: what a peer's datagrams earn from the black
//   list (a damaged frame, an order the UDP side does not take) is scored apart from the addresses the
//   TCP side admits (TClassBlackListageClientServeur::SignalerEtapeDatagramme) and only drops that
//   address's later datagrams while its ban runs (DemandePresenceAutorisee); it never bans the address
//   from TCP nor cuts a session.
// - A datagram whose source port is 0 comes from no socket (only a forger writes it): it is dropped
//   before anything is counted, answered or written.
// - Errors of the socket met while handling what a peer sent, or while sending to peers (the addresses
//   their datagrams gave), are written to the network trace only, through the peer's share
//   (JournalPairs.h), never shown nor logged: a peer must not be able to pile up message boxes or log
//   lines. Errors of activation and of our own broadcast are shown and logged, with the system's reason
//   when the system gave one.
//
// Main thread only (socket and timer notifications of the event loop).
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Version.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/transport/VCLBufferDynamique.h"
#include "network/transport/VclCommIp.h"
#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/System.h"

namespace kz {

// TClassLimitationDemandeDePresence caps how many presence datagrams the controller accepts per
// second and, past the cap, refuses every datagram for a blocking time. Each saturation (the moment a
// block starts) is kept for the security panel and the connection log: the 20 newest, newest first.
//
// Each sending address is counted first, on its own share of the cap (MaximumParAdresse): past it,
// that address alone is refused for the blocking time, and what it sent counts no further. So one
// host that floods, even with garbage, cannot use up the whole network's cap and silence the answers
// to every other workstation; the cap of the whole network stays as the last guard (many addresses
// at once, or forged ones). The addresses followed are bounded: past MaximumAdressesSuivies, a new
// address meets the network's cap alone until the idle ones are forgotten.
//
// Time: the one-second windows and the blocking time are measured on the monotonic clock of
// HorlogeCourante(), so a change of the wall time neither lifts a block early nor keeps one forever;
// a window is a whole second of that clock, never "the second within the minute" (two datagrams one
// minute apart are not in the same window). Saturations are dated with the wall time.
class TClassLimitationDemandeDePresence : public TObject {
  KZ_CLASSE(TClassLimitationDemandeDePresence, TObject)
 public:
  static constexpr uint32_t MaximumSaturations = 20;
  static constexpr std::size_t MaximumAdressesSuivies = 4096;
  // The share of one address: a tenth of the cap, and never fewer than this many a second (a peer
  // sends its presence request and its host record in the same moment).
  static constexpr int32_t MinimumParAdresse = 5;

  // 5 datagrams per second, 10 s of blocking, no saturation.
  TClassLimitationDemandeDePresence();
  ~TClassLimitationDemandeDePresence() override;

  int32_t MaximumParSeconde() const { return FMaximumParSeconde; }
  void SetMaximumParSeconde(int32_t Valeur) { FMaximumParSeconde = Valeur; }
  // In seconds.
  int32_t TempsDeBlocage() const { return FTempsDeBlocage; }
  void SetTempsDeBlocage(int32_t Valeur) { FTempsDeBlocage = Valeur; }
  bool Bloque() const { return FBloque; }

  // Whether one more datagram is accepted now. While blocked: refused as long as no more than the
  // blocking time has passed since the block started, in whole seconds; the first datagram after
  // that lifts the block and is accepted. Otherwise the datagram is counted in its second; the one
  // that takes the count past the maximum (the maximum + 2nd of the second) starts a block and is
  // itself accepted.
  bool Admettre();
  // The same for a datagram from Adresse (an IPv4 address as s_addr): first that address's own count
  // (at most MaximumParAdresse() a second; the one past it is refused and blocks the address for the
  // blocking time), then, when the address may send, the network's count above.
  bool Admettre(uint32_t Adresse);
  int32_t MaximumParAdresse() const;
  // Whether Adresse is blocked now; how many addresses are followed.
  bool AdresseBloquee(uint32_t Adresse) const;
  std::size_t NombreAdressesSuivies() const { return FAdresses.size(); }

  uint32_t NombreSaturations() const;
  // Each saturation's date and time (DateTimeToStr) followed by ";", newest first.
  std::string TexteSaturations() const;
  // The saturation table of the security panel and the connection log; "" when there is none.
  std::string TableSaturationsHtml() const;

 private:
  void AjouterSaturation();

  int32_t FMaximumParSeconde = 5;
  int32_t FTempsDeBlocage = 10;
  int32_t FNombre = 0;
  int64_t FSecondeCourante = -1;  // whole seconds of the monotonic clock; -1 before any datagram
  bool FBloque = false;
  int64_t FDebutBlocage = 0;        // monotonic milliseconds
  uint32_t FSequence = 0;           // orders the saturations by arrival, whatever the wall time does
  uint8_t* FSaturations = nullptr;  // Xi table, see the source

  struct TCompteAdresse {
    int64_t Seconde = -1;
    int32_t Nombre = 0;
    bool Bloque = false;
    int64_t DebutBlocage = 0;
  };
  // Forgets, once a second, the addresses idle since the last second whose block (if any) is over.
  void OublierAdresses(int64_t Maintenant);
  std::unordered_map<uint32_t, TCompteAdresse> FAdresses;
  int64_t FDernierOubli = -1;  // whole seconds
};

// ---------------------------------------------------------------------------------------------------
// The UDP communication

// The payload of CM_DEMANDER_PRESENCE: byte 0 the sender's kind of process, bytes 1-11 its application
// name as a string[10].
constexpr std::size_t TailleDemandePresence = 12;

// The codes kept as the last socket error, in the numbering the system's screens know.
constexpr int32_t ErreurUdpBloquerait = 10035;  // would block: nothing to report
constexpr int32_t ErreurUdpAdresseUtilisee = 10048;
constexpr int32_t ErreurUdpNomInconnu = 11004;  // the port text is neither a number nor a service
// Any other failure keeps the system's errno value (ErreurUdpGenerale when there is none).
constexpr int32_t ErreurUdpGenerale = -1;

class TCommunicationUdp;
class TCommunicationUdpServeur;

// The table of peers changed (a peer came, went, or sent its host record).
using TSurChangementClientsPresents = std::function<void(TCommunicationUdpServeur* Sender)>;
// Another server answered our detection broadcast: its address and its peer record.
using TSurDetectionServeurPresent = std::function<void(TCommunicationUdpServeur* Sender, const sockaddr_in& Adresse,
                                                       const TypeConnexionClient& Client)>;

// The UDP transport. Transport kind 0 ("UDP"). Abstract: the admission of datagrams and the peers
// belong to the descendant.
class TCommunicationUdp : public TCommunicationIp {
  KZ_CLASSE(TCommunicationUdp, TCommunicationIp)
 public:
  // The largest datagram read; the rest of a longer one is lost.
  static constexpr std::size_t TailleMaxDatagramme = 10241;
  // Directions of InfosDistant.
  enum TypeSens : uint8_t { SensEnvoi = 0, SensReception = 1 };

  // Inactive, no socket; both own crypt settings mode 1 (none); next peer number 1.
  explicit TCommunicationUdp(TObject* Proprietaire = nullptr);
  // Closes the socket without any event or order.
  ~TCommunicationUdp() override;

  // Binds the local port (number or "udp" service name) on the bind address with broadcast allowed
  // and watches it on BoucleCourante(). A failure is shown (ErreurSocket) and answers False.
  bool ActiverCommunication() override;
  // The base deactivation (a mode other than MDA_Aucun sends CM_DECONNEXION to every peer), then the
  // socket is closed.
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) override;
  // The local port text.
  std::string Port() const override { return PortLocal(); }

  // Broadcasts CM_DEMANDER_PRESENCE with this side's kind of process and application name to the
  // server port, and opens the window in which an answer counts (DetectionOuverte).
  void DemanderPresence();
  static TypeInfosEchange DestinataireDiffusion() { return TypeInfosEchange{0, 5}; }
  static TypeInfosEchange DestinatairePair(uint32_t Numero) { return TypeInfosEchange{Numero, 2}; }

  // Sends one frame, adapted to the communication's own send setting, one datagram per destination:
  // kind 0 every peer (in address order), kind 2 the peer numbered IdentConnexion, kind 5 the
  // broadcast address 255.255.255.255 on the server port; any other kind nobody. Nothing while the
  // socket is closed.
  void EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) override;

  // The data-available event: reads one datagram and hands it to TraiterDatagramme.
  void LireDatagramme();
  // One datagram from Source, as it came (see the source for the steps).
  void TraiterDatagramme(const sockaddr_in& Source, std::span<const uint8_t> Datagramme);
  // The socket's error event: keeps the code, writes it to the network trace and, unless a peer caused
  // it (its datagram, or a send to peers), shows its text with AfficherMessage (ServiceMessages.h).
  void ErreurSocket(int32_t Code);
  // Every peer's share: its orders' trace lines count against its address.
  TJournalPairs* QuotaPair(uint32_t& Connexion) override;

  // Whether a datagram from Source may be taken at all (the flood limit).
  virtual bool DemandePresenceAutorisee(const sockaddr_in& Source) = 0;
  // The input queue (SensReception) and the crypt setting of that direction for the peer at Adresse.
  // False here: a communication without peers takes nothing. The queue is not referenced for the
  // caller.
  virtual bool InfosDistant(const sockaddr_in& Adresse, TypeSens Sens, TBufferDynamique*& File,
                            TypeParametresCryptage& Parametres);
  // The CM_SIGNALER_PRESENCE handler. True here.
  virtual bool TraiterSignalerPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                       const uint8_t* Donnees, uint32_t Taille);

  int32_t DerniereErreur() const { return FDerniereErreur; }
  // The socket's descriptor, -1 when closed (the event loop watches it).
  int Descripteur() const { return FSocket.Fd(); }
  const TypeParametresCryptage& ParametresEnvoi() const { return FParametresEnvoi; }
  const TypeParametresCryptage& ParametresReception() const { return FParametresReception; }

  // How long after our detection broadcast an answer counts, in milliseconds.
  static constexpr int64_t DelaiReponseDetection = 5000;

 protected:
  // The addresses of the peers a frame of kind 0 (every peer) or 2 (one peer) goes to. None here.
  virtual std::vector<sockaddr_in> AdressesDestinataires(const TypeInfosEchange& Infos);
  // True after DemanderPresence, within DelaiReponseDetection, until FermerDetection.
  bool DetectionOuverte() const;
  void FermerDetection() { FDetectionEnCours = false; }
  // Whether an address is one of this machine's (its interfaces' and the whole loopback network).
  virtual bool EstAdresseDeCetteMachine(const sockaddr_in& Adresse) const;
  // The port the socket is bound to, 0 when closed.
  uint16_t PortEffectif() const { return FPortEffectif; }

  uint32_t FProchainNumeroPair = 1;

 private:
  void FermerSocket();
  void Envoyer(std::span<const uint8_t> Trame, const sockaddr_in& Destination);
  bool EstNotrePropreDatagramme(const sockaddr_in& Source) const;

  TDescripteur FSocket;
  IBoucleEvenements* FBoucle = nullptr;
  TIdentifiantSurveillance FSurveillance = 0;
  uint16_t FPortEffectif = 0;
  TypeParametresCryptage FParametresEnvoi;
  TypeParametresCryptage FParametresReception;
  int32_t FDerniereErreur = 0;
  // A peer's datagram is being handled, or a frame sent to peers.
  bool FPairEnCause = false;
  bool FDetectionEnCours = false;
  int64_t FDebutDetection = 0;
};

// What a peer has shown during the detection of another controller.
struct TIndicesAutreControleur {
  bool AdresseDeCetteMachine = false;  // the peer's address is one of this machine's
  uint16_t PortSource = 0;             // the port it sends from
  uint16_t PortControleur = 0;         // the port the controllers listen on (ours)
  bool DansLaFenetre = false;          // within DelaiReponseDetection of our broadcast
  bool PresenceSignalee = false;       // it answered CM_SIGNALER_PRESENCE
  bool HostControleur = false;         // it sent a controller's (361-byte) host record
};
// Whether those are the evidence of another controller (see the top).
bool AutreControleurDetecte(const TIndicesAutreControleur& Indices);

// The controller's UDP side: kind GP_Serveur, the peer table, the presence limiter.
class TCommunicationUdpServeur : public TCommunicationUdp {
  KZ_CLASSE(TCommunicationUdpServeur, TCommunicationUdp)
 public:
  // A peer silent this long is forgotten.
  static constexpr int32_t DelaiExpirationClient = 20000;
  // The most peers kept at once.
  static constexpr int32_t MaximumClientsPresents = 4096;

  // Kind GP_Serveur, an empty peer table, a limiter at its defaults; registers
  // CM_DEMANDER_PRESENCE (12..12) and CM_SIGNALER_PRESENCE (0..0).
  explicit TCommunicationUdpServeur(TObject* Proprietaire = nullptr);
  // Forgets every peer without any event, then closes the socket.
  ~TCommunicationUdpServeur() override;

  // A new, empty peer table; the UDP activation; then, when SurDetectionServeurPresent is set, the
  // server port takes the local port and a presence request is broadcast.
  bool ActiverCommunication() override;
  // The UDP deactivation, then every peer is removed (with its events) and the table freed; it is made
  // again at the next activation.
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) override;

  // The black list whose scores of datagrams this side feeds and reads (not owned; null: none).
  void SetBlackListe(TClassBlackListageClientServeur* BlackListe);
  // Refused while the ban the source's datagrams earned runs (such a datagram is not counted by the
  // limiter), then the presence limiter decides.
  bool DemandePresenceAutorisee(const sockaddr_in& Source) override;
  // A known peer's 20 s timer restarts. A new sender must pass the connection-request event and find
  // room in the table; it then gets the next number, the peers-changed event fires and it is sent
  // CM_DEMANDER_HOST. False when the datagram is to be dropped.
  bool InfosDistant(const sockaddr_in& Adresse, TypeSens Sens, TBufferDynamique*& File,
                    TypeParametresCryptage& Parametres) override;

  // Order handlers.
  bool TraiterDemanderPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                               const uint8_t* Donnees, uint32_t Taille);
  bool TraiterSignalerPresence(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                               const uint8_t* Donnees, uint32_t Taille) override;
  bool TraiterDemanderHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                           const uint8_t* Donnees, uint32_t Taille) override;
  bool TraiterEnvoyerHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;
  bool TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;

  TClassLimitationDemandeDePresence& LimitationDemandeDePresence() { return *FLimitation; }
  void SetSurChangementClientsPresents(TSurChangementClientsPresents E) { FSurChangementClients = std::move(E); }
  void SetSurDetectionServeurPresent(TSurDetectionServeurPresent E) { FSurDetectionServeurPresent = std::move(E); }
  const TSurDetectionServeurPresent& SurDetectionServeurPresent() const { return FSurDetectionServeurPresent; }

  // The peers, read from the table. A peer's record (TypeConnexionClient, VclCommTcp.h) fills the
  // address (as recvfrom gave it), the peer number (IdentConnexion, also its carrier number), direct
  // flag 1, login state 6, the time of its first datagram, both crypt settings mode 1 (none), and the
  // kind, station name and version of its host record. The copies handed out hold no queue or timer:
  // those stay the communication's.
  uint32_t NombreClientsPresents() const;
  bool ChercherClientPresent(uint32_t Numero, TypeConnexionClient& Client);
  bool ChercherClientPresentParAdresse(const sockaddr_in& Adresse, TypeConnexionClient& Client);
  // Every peer, in address order.
  std::vector<TypeConnexionClient> ClientsPresents();

 protected:
  std::vector<sockaddr_in> AdressesDestinataires(const TypeInfosEchange& Infos) override;

 private:
  struct TEtatClient {
    TReferenceFile FileEntree;
    TIdentifiantSurveillance Minuterie = 0;
    // What the peer showed of a controller since our detection broadcast.
    bool PresenceSignalee = false;
    bool HostControleur = false;
    // Its disconnection notice is being raised: what the notice does removes it no second time.
    bool EnRetrait = false;
  };
  void CreerTableClients();
  void LibererTableClients(bool AvecEvenements);
  bool ChercherParNumero(uint32_t Numero, TypeConnexionClient& Client);
  bool ChercherParAdresse(const sockaddr_in& Adresse, TypeConnexionClient& Client);
  void DemarrerExpiration(uint32_t Numero, TEtatClient& Etat);
  void SupprimerClient(uint32_t Numero);
  void ChangementClients();
  // Raises SurDetectionServeurPresent when the peer's evidence is complete (AutreControleurDetecte).
  void VerifierDetection(const sockaddr_in& Adresse, const TypeConnexionClient& Client, const TEtatClient& Etat);

  uint8_t* FTable = nullptr;               // Xi table of peers, see the source
  std::map<uint32_t, TEtatClient> FEtats;  // by peer number: what a record cannot hold
  IBoucleEvenements* FBoucleMinuteries = nullptr;
  TPtr<TClassLimitationDemandeDePresence> FLimitation;
  TClassBlackListageClientServeur* FBlackListe = nullptr;
  TSurChangementClientsPresents FSurChangementClients;
  TSurDetectionServeurPresent FSurDetectionServeurPresent;
};

}  // namespace kz
