#pragma once
// TVmClientServeur: the component through which a program of the suite takes part in the network.
// It owns one UDP and one TCP server communication (handed over by its descendant, the server
// component, which makes them), shows their settings and events as its own, activates and
// deactivates them together, carries the stream transfers and the server messages, and raises the
// user directory's change notices as its own events.
//
// Modes: 0 serves streams; 1 (the controller) neither serves nor relays: an authorised stream request
// is left unanswered, a refused one is answered CM_STREAM_REFUSE; 2 relays every stream order to an
// upstream component (nothing in this system sets it).
//
// Stream transfer (docs/protocol.md, "Stream transfer"): the asking side requests a kind of stream;
// the serving side fills a zlib-compressed stream through SurPreparerStream and announces its size;
// the asking side pulls it in pieces of 4096 bytes, acknowledges it, inflates it and hands it to
// SurLireStream. The per-connection state lives in the TCP server's client records
// (TCommunicationTcpServeur::EtatsStream). While a stream is being served the verification service is
// switched off (StreamsServis.h).
//
// Safety rules built here:
// - A stream is requested, or announced to this side, only by a connection that authenticated (both
//   its crypt settings AES) and logged in (login state below 3): otherwise a request is answered
//   CM_STREAM_REFUSE and an announcement is ignored. A server message from any other connection is
//   dropped.
// - An announced size above TailleMaxStream is ignored before anything is allocated; at most
//   TailleMaxStream inflated bytes are read from a received stream; a piece never carries more than
//   its 4100-byte data area.
// - The long-processing count follows the streams actually served (StreamsServis.h).
//
// Network orders (VclClientServeurOrdres.cpp): the component is the connection behind an interlocutor
// (IInterlocuteurReseau): it sends serialised orders through its TCP communication, either waiting for
// the answer while the event loop keeps running or without waiting, executes the orders it receives
// and answers them, passes numeric requests on, and sends the user directory to one connection when
// the server component asks for it. docs/protocol.md gives the orders ("Serialised network orders",
// "User directory"). Only one synchronous send waits at a time; a second one started meanwhile sends
// nothing and answers null.
//
// Not here: the server component's own operations (ports, messages, permissions).
//
// Main thread only, like the communications.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "framework/ObjetInterfacable.h"
#include "network/objects/Interlocuteur.h"
#include "network/objects/OrdreReseau.h"
#include "network/server/StreamsServis.h"
#include "network/transport/VclCommTcp.h"
#include "network/transport/VclCommUdp.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/rtl/Streams.h"

namespace kz {

// The communications Activer and Desactiver act on (a set: bit 0 UDP, bit 1 TCP).
using TypeCommunicationsCS = uint8_t;
constexpr TypeCommunicationsCS CS_Udp = 0x01;
constexpr TypeCommunicationsCS CS_Tcp = 0x02;
constexpr TypeCommunicationsCS CS_Toutes = CS_Udp | CS_Tcp;

// The component's modes.
constexpr uint8_t ModeClientServeurServir = 0;
constexpr uint8_t ModeClientServeurAucun = 1;
constexpr uint8_t ModeClientServeurRelayer = 2;

// The largest announced stream, and the most inflated bytes read from a received one.
constexpr int64_t TailleMaxStream = TailleMaxTrame;

// A server message (CM_ENVOYER_MESSAGE, 296 bytes): kind @0; connection of the addressee @8 (0 when
// addressed by user code); user code string[3] @16; date-time of sending @24; text string[255] @32;
// value @288. Other bytes zero.
struct TypeMessageStr {
  static constexpr std::size_t Taille = TailleMessageTcp;
  uint8_t Genre = 0;
  uint32_t IdentConnexion = 0;
  TypeCodeUtilisateur CodeUtilisateur;
  TDateTime DateHeure = 0;
  ShortString<255> Texte;
  uint32_t Valeur = 0;

  std::array<uint8_t, Taille> Encoder() const;
  static TypeMessageStr Decoder(std::span<const uint8_t, Taille> Octets);
};

class TVmClientServeur;

// A TCP connection is ready: (the TCP communication, its number).
using TSurCommunicationPreteCS = std::function<void(TCommunicationTcp* Sender, uint32_t Connexion)>;
// A stream event: (the component, the stream or null, the kind, the connection's user code). The
// preparing event answers whether the stream it filled is to be sent.
using TOnStreamEvent =
    std::function<bool(TObject* Sender, TStream* Stream, uint8_t Genre, const TypeCodeUtilisateur& Code)>;
// Progress of a received stream: (the component, the kind, the bytes received so far, the size).
using TOnProgressEvent = std::function<void(TObject* Sender, uint8_t Genre, int32_t Position, int32_t Taille)>;
using TOnModificationBaseUtilisateurs = std::function<void(TypeGenreModif GenreModif, uint32_t Ident)>;
// A server message arrived; True when the handler showed it (otherwise the component shows it).
using TSurReceptionMessage = std::function<bool(const TypeMessageStr& Message)>;

// What the two hooks of a synchronous send receive: the waiting byte given to the send, then the
// result of the send (null before it is known).
struct TypeInfosEnvoiSynchrone {
  uint8_t Attente = 0;
  TErreur* Resultat = nullptr;
};

class TVmClientServeur : public TObjetInterfacable, public IInterlocuteurReseau {
  KZ_CLASSE(TVmClientServeur, TObjetInterfacable)
  KZ_INTERFACES(IInterlocuteurReseau)
 public:
  // Mode 0, kind GP_Client, no events, no communications; subscribes the four change operations to
  // the user directory. The owner plays no part: whoever makes the component frees it.
  explicit TVmClientServeur(TObject* Proprietaire = nullptr);
  ~TVmClientServeur() override;
  // Deactivates the UDP then the TCP communication (mode 0, not forced: no disconnection order),
  // frees both and unsubscribes from the user directory.
  void BeforeDestruction() override;

  // --- the communications, owned once handed over
  TCommunicationUdpServeur* CommunicationUdp() const { return FCommunicationUdp; }
  TCommunicationTcpServeur* CommunicationTcp() const { return FCommunicationTcp; }
  // Stores it (freeing one given before), then ConnecterEvenementsUdp.
  void SetCommunicationUdp(TCommunicationUdpServeur* Communication);
  // Stores it (freeing one given before), then EnregistrerMessages.
  void SetCommunicationTcp(TCommunicationTcpServeur* Communication);
  // The TCP server's record of the connection when both its crypt settings are AES and it is logged in
  // (state below 3); null otherwise.
  const TClientTcp* ClientAuthentifieLogue(uint32_t Connexion) const;

  // --- settings
  virtual std::string GetPortUdpServeur() = 0;
  virtual void SetPortUdpServeur(const std::string& Valeur) = 0;
  virtual std::string GetPortTcpServeur() = 0;
  virtual void SetPortTcpServeur(const std::string& Valeur) = 0;
  // The local and server port texts of both communications (nothing without the communication).
  void SetPortLocalUdp(const std::string& Valeur);
  void SetPortServeurUdp(const std::string& Valeur);
  void SetPortLocalTcp(const std::string& Valeur);
  void SetPortServeurTcp(const std::string& Valeur);
  // All four "0".
  virtual void InitialiserPorts();
  TypeGenreProcess GenreApplication() const { return FGenreApplication; }
  // Both communications take it too.
  void SetGenreApplication(TypeGenreProcess Valeur);
  const TypeNomApplication& NomApplication() const { return FNomApplication; }
  // Cut to 10 characters; both communications take it too.
  void SetNomApplication(const std::string& Valeur);
  // The TCP communication's own flag (False without it).
  bool KeepSocketTcpAlive() const;
  void SetKeepSocketTcpAlive(bool Valeur);
  uint8_t Mode() const { return FMode; }
  void SetMode(uint8_t Valeur) { FMode = Valeur; }
  // Not owned; the relay mode's destination.
  TVmClientServeur* ComposantAmont() const { return FComposantAmont; }
  void SetComposantAmont(TVmClientServeur* Valeur) { FComposantAmont = Valeur; }
  int32_t CompteurTraitementsLongs() const { return FStreamsServis.Compteur(); }

  // --- events
  void SetSurRequeteActivationUdp(TSurRequeteActivation E) { FSurRequeteActivationUdp = std::move(E); }
  void SetSurRequeteDesactivationUdp(TSurRequeteActivation E) { FSurRequeteDesactivationUdp = std::move(E); }
  void SetSurActivationUdp(TSurActivation E) { FSurActivationUdp = std::move(E); }
  void SetSurDesactivationUdp(TSurActivation E) { FSurDesactivationUdp = std::move(E); }
  void SetSurRequeteActivationTcp(TSurRequeteActivation E) { FSurRequeteActivationTcp = std::move(E); }
  void SetSurRequeteDesactivationTcp(TSurRequeteActivation E) { FSurRequeteDesactivationTcp = std::move(E); }
  void SetSurActivationTcp(TSurActivation E) { FSurActivationTcp = std::move(E); }
  void SetSurDesactivationTcp(TSurActivation E) { FSurDesactivationTcp = std::move(E); }
  // Kept for the screens; nothing raises them.
  void SetSurRequeteConnexionServeur(TSurRequeteConnexion E) { FSurRequeteConnexionServeur = std::move(E); }
  void SetSurRequeteDeconnexionServeur(TSurRequeteConnexion E) { FSurRequeteDeconnexionServeur = std::move(E); }
  void SetTraiterReponseRequete(TOnReceptionReponseRequete E) { FTraiterReponseRequete = std::move(E); }
  void SetSurConnexionServeur(TSurConnexionDeconnexion E) { FSurConnexionServeur = std::move(E); }
  void SetSurDeconnexionServeur(TSurConnexionDeconnexion E) { FSurDeconnexionServeur = std::move(E); }
  void SetSurCommunicationPrete(TSurCommunicationPreteCS E) { FSurCommunicationPrete = std::move(E); }
  void SetSurPreparerStream(TOnStreamEvent E) { FSurPreparerStream = std::move(E); }
  void SetSurLireStream(TOnStreamEvent E) { FSurLireStream = std::move(E); }
  void SetSurStreamRefuse(TOnStreamEvent E) { FSurStreamRefuse = std::move(E); }
  void SetSurProgressionStream(TOnProgressEvent E) { FSurProgressionStream = std::move(E); }
  // For the descendant; not raised here.
  void SetSurReceptionStream(TOnStreamEvent E) { FSurReceptionStream = std::move(E); }
  const TOnStreamEvent& SurReceptionStream() const { return FSurReceptionStream; }
  void SetSurChangementUtilisateurs(TOnModificationBaseUtilisateurs E) { FSurChangementUtilisateurs = std::move(E); }
  void SetSurChangementGroupesUtilisateurs(TOnModificationBaseUtilisateurs E) {
    FSurChangementGroupesUtilisateurs = std::move(E);
  }
  void SetSurChangementProfilsServeurs(TOnModificationBaseUtilisateurs E) {
    FSurChangementProfilsServeurs = std::move(E);
  }
  void SetSurChangementAffectationsUtilisateurs(TOnModificationBaseUtilisateurs E) {
    FSurChangementAffectationsUtilisateurs = std::move(E);
  }
  void SetSurChangementModeExclusif(TOnChangementModeExclusif E) { FSurChangementModeExclusif = std::move(E); }
  void SetSurChangementVerrouModeExclusif(TOnChangementVerrouModeExclusif E) {
    FSurChangementVerrouModeExclusif = std::move(E);
  }
  // The TCP communication's own event.
  void SetSurChangementTraitementLongEnCours(TOnChangementTraitementLongEnCours E);
  void SetDeconnexionApplicatif(TSurDeconnexionApplicatif E) { FDeconnexionApplicatif = std::move(E); }
  void SetExecuterRequete(TOnExecutionRequete E) { FExecuterRequete = std::move(E); }
  const TOnExecutionRequete& ExecuterRequeteEvenement() const { return FExecuterRequete; }
  // The TCP communication's own event.
  void SetSurErreurSocketTcp(TSocketErrorEvent E);
  void SetSurReceptionMessage(TSurReceptionMessage E) { FSurReceptionMessage = std::move(E); }

  // --- activation
  // UDP first: when its activation fails, TCP is not touched. A failed TCP activation deactivates UDP.
  void Activer(TypeCommunicationsCS Communications);
  // An empty set means both. TCP is deactivated only when the set leaves UDP out or UDP went inactive.
  void Desactiver(TypeModeDeconnexionApplicatif Mode, TypeCommunicationsCS Communications, bool Force);
  // Either communication active.
  bool EstActif() const;
  bool EstActifTcp() const;

  // --- stream transfer: the order handlers (True to the order table)
  bool TraiterDemanderStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterStreamPret(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterStreamRefuse(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterDemanderStreamSuivant(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  bool TraiterEnvoyerStream(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterStreamBienRecu(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  // Shows the message's text (AfficherMessage, information, OK) unless SurReceptionMessage showed it.
  virtual bool TraiterEnvoyerMessage(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);

  // Makes the connection's stream to send, filled through SurPreparerStream (ready when unset), and
  // announces it when ready.
  void PreparerEnvoiStream(const TypeInfosEchange& Infos, uint8_t Genre);
  // Raises SurLireStream when set; True.
  virtual bool LireStream(TObject* Sender, TStream* Stream, uint8_t Genre, const TypeCodeUtilisateur& Code);
  // Whether the connection may have that stream. False here: every request is refused.
  virtual bool DemandeStreamAutorisee(const TypeInfosEchange& Infos, uint8_t Genre);
  // +1 or -1 on the long-processing count of the streams served (TStreamsServis::Ajuster).
  void AjusterTraitementsLongs(int32_t Delta) { FStreamsServis.Ajuster(Delta); }

  // --- server messages
  // CM_ENVOYER_MESSAGE to the exchange record.
  void EnvoyerMessageVers(const TypeInfosEchange& Infos, const TypeMessageStr& Message);
  virtual void EnvoyerMessage(uint32_t IdentConnexion, uint8_t Genre, uint32_t Valeur, const std::string& Texte) = 0;
  virtual void EnvoyerMessageConnexion(uint32_t IdentConnexion, const std::string& Texte) = 0;
  virtual void EnvoyerMessageUtilisateur(const TypeCodeUtilisateur& Code, const std::string& Texte) = 0;

  // --- the operations the communications' events reach
  // The answer-arrived flag is set (a waiting synchronous send ends), then SurDesactivationTcp.
  virtual void DesactivationTcp(TCommunicationIp* Sender);
  virtual void ChangementUtilisateurs(TypeGenreModif Genre, uint32_t Ident, const TypeUtilisateur* Utilisateur);
  virtual void ChangementGroupesUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                             const TypeGroupeUtilisateurs* Groupe);
  virtual void ChangementProfilsServeurs(TypeGenreModif Genre, uint32_t Ident, const TypeProfilServeur* Profil);
  virtual void ChangementAffectationsUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                                  const TypeAffectationUtilisateur* Affectation);
  virtual void ConnexionServeur(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont);
  // A served stream of that connection is given back first.
  virtual void DeconnexionServeur(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont);
  virtual void CommunicationPrete(TCommunicationIp* Sender, uint32_t NumeroRelais, uint32_t Connexion);
  virtual void DeconnexionApplicatif(TCommunicationTcp* Sender, uint32_t Connexion, TypeModeDeconnexionApplicatif Mode,
                                     TDateTime Parametre);
  // Modes 0 and 2, with an active upstream and an upstream number: the upstream is told
  // (CM_DECONNEXION, silent) that its connection of that number went.
  virtual void TransmettreDeconnexion(uint32_t Connexion, uint32_t NumeroAmont);
  // The number the upstream knows a connection by. 0 here.
  virtual uint32_t NumeroConnexionAmont(uint32_t Connexion);

  // --- network orders and the user directory (VclClientServeurOrdres.cpp)
  // Sends the order (format TFSModeRequete) to every logged-in direct client and, when it waits for a
  // response, runs the event loop until the answer arrives, the TCP communication goes inactive or the
  // loop is asked to quit. The answer's order is read back into Ordre (its response parameters and
  // result); the result is the order's result, the error a TOrdreDeclencherException carried, or a
  // TErreur when no answer came. Null at once, without sending, while another send waits; null for an
  // order that does not wait.
  TErreur* EnvoyerOrdreReseauSynchrone(TOrdreReseau* Ordre, uint8_t Attente) override;
  // Sends without waiting: to that connection, or (0) to every direct client for a command, every
  // logged-in direct client for any other order.
  void EnvoyerOrdreReseauAsynchrone(TOrdreReseau* Ordre, int32_t Destinataire) override;
  bool EstActif() override { return static_cast<const TVmClientServeur*>(this)->EstActif(); }
  bool EnvoiSynchroneEnCours() const { return FEnvoiEnCours; }
  // Keeps an answer for the waiting synchronous send (nothing when none waits): byte 0 the status, the
  // rest the response body.
  virtual void ReceptionReponseRequete(uint32_t Connexion, const uint8_t* Donnees, uint32_t Taille);
  // The TCP communication's answer event: mode 0 keeps it (ReceptionReponseRequete), mode 2 passes it
  // upstream, mode 1 does nothing.
  virtual void ReponseRequete(uint32_t Connexion, const uint8_t* Donnees, uint32_t Taille);
  // The TCP communication's request event: mode 0 raises ExecuterRequete, mode 2 passes the request
  // upstream, mode 1 does nothing (no answer is sent).
  virtual void ExecuterRequete(TCommunicationTcp* Sender, uint32_t Connexion, uint32_t CodeRequete, uint32_t Valeur,
                               const uint8_t* Donnees, uint32_t Taille);
  // Executes a received order locally and answers it to the exchange record's connection when it
  // waits for a response (ExecuterOrdreReseauRecu, OrdreReseau.h). True: the order was taken.
  virtual bool ExecuterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos,
                                   const std::string& NomOrdre, const uint8_t* Donnees, uint32_t Taille);
  // Sends the response of an executed order (CM_REPONDRE_OrdreReseau) to that connection.
  void RepondreOrdreReseau(TOrdreReseau* Ordre, uint32_t Connexion);
  // The server component's reception of a serialised order and of an order's answer (the TCP
  // communication's events as the server component wires them). Nothing here.
  virtual void TraiterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                  const uint8_t* Donnees, uint32_t Taille);
  virtual void TraiterReponseOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                         const uint8_t* Donnees, uint32_t Taille);
  // Every server profile (0xD0002, insertion order), then 0xD0003, to the exchange record.
  void EnvoyerProfilsServeurs(const TypeInfosEchange& Infos);
  // Every user profile (0xE0004), user (0x10004) and assignment (0xF0002), then 0x10005. With
  // SansMotsDePasse, every user but the one whose identifier is IdentGarde (not 0) goes with an empty
  // password. The tables' positions are kept.
  void EnvoyerBaseUtilisateurs(const TypeInfosEchange& Infos, bool SansMotsDePasse, uint32_t IdentGarde);

 protected:
  // Called before a synchronous send and after it (with its result). Nothing here.
  virtual void AvantEnvoiSynchrone(TypeInfosEnvoiSynchrone& Infos);
  virtual void ApresEnvoiSynchrone(TypeInfosEnvoiSynchrone& Infos);
  // The UDP communication's activation events go to the component's UDP events.
  virtual void ConnecterEvenementsUdp();
  // The TCP communication's events go to the component, and the stream and message orders are
  // registered in its order table.
  virtual void EnregistrerMessages();

  // Set when the TCP communication goes inactive; a synchronous send waits for it.
  bool FReponseArrivee = false;

 private:
  // The upstream TCP communication when the relay rule applies (mode 2, upstream active), else null.
  TCommunicationTcpServeur* TcpAmontActive() const;
  TypeInfosEchange DestinationAmont(uint32_t Connexion) { return {NumeroConnexionAmont(Connexion), 2}; }

  TCommunicationUdpServeur* FCommunicationUdp = nullptr;
  TCommunicationTcpServeur* FCommunicationTcp = nullptr;
  uint8_t FMode = ModeClientServeurServir;
  TVmClientServeur* FComposantAmont = nullptr;
  TStreamsServis FStreamsServis;
  TypeGenreProcess FGenreApplication = GP_Client;
  TypeNomApplication FNomApplication;
  bool FKeepSocketTcpAlive = false;
  TOnChangementTraitementLongEnCours FSurChangementTraitementLongEnCours;
  TSocketErrorEvent FSurErreurSocketTcp;
  std::array<TypeAbonnementBaseUtilisateurs, 4> FAbonnements{};

  TSurRequeteActivation FSurRequeteActivationUdp;
  TSurRequeteActivation FSurRequeteDesactivationUdp;
  TSurActivation FSurActivationUdp;
  TSurActivation FSurDesactivationUdp;
  TSurRequeteActivation FSurRequeteActivationTcp;
  TSurRequeteActivation FSurRequeteDesactivationTcp;
  TSurActivation FSurActivationTcp;
  TSurActivation FSurDesactivationTcp;
  TSurRequeteConnexion FSurRequeteConnexionServeur;
  TSurRequeteConnexion FSurRequeteDeconnexionServeur;
  TOnReceptionReponseRequete FTraiterReponseRequete;
  TSurConnexionDeconnexion FSurConnexionServeur;
  TSurConnexionDeconnexion FSurDeconnexionServeur;
  TSurCommunicationPreteCS FSurCommunicationPrete;
  TOnStreamEvent FSurPreparerStream;
  TOnStreamEvent FSurLireStream;
  TOnStreamEvent FSurStreamRefuse;
  TOnProgressEvent FSurProgressionStream;
  TOnStreamEvent FSurReceptionStream;
  TOnModificationBaseUtilisateurs FSurChangementUtilisateurs;
  TOnModificationBaseUtilisateurs FSurChangementGroupesUtilisateurs;
  TOnModificationBaseUtilisateurs FSurChangementProfilsServeurs;
  TOnModificationBaseUtilisateurs FSurChangementAffectationsUtilisateurs;
  TOnChangementModeExclusif FSurChangementModeExclusif;
  TOnChangementVerrouModeExclusif FSurChangementVerrouModeExclusif;
  TSurDeconnexionApplicatif FDeconnexionApplicatif;
  TOnExecutionRequete FExecuterRequete;
  TSurReceptionMessage FSurReceptionMessage;

  // The synchronous send (VclClientServeurOrdres.cpp).
  bool FEnvoiEnCours = false;
  uint8_t FStatutReponse = 0;
  std::vector<uint8_t> FTamponReponse;
};

// The title of a server message's box (translation key VclCommIpMessageDuServeur).
std::string TexteMessageDuServeur();

}  // namespace kz
