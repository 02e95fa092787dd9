#pragma once
// TCommunicationIp: the abstract base of the TCP and UDP communications. It owns the order table
// (TableOrdres.h) and the encryptor used for every connection, runs activation and deactivation with
// their request and after events, dispatches every received order by code, builds and sends the
// orders common to both transports (host exchange, numeric requests, serialised network orders,
// application-level disconnection), and writes their lines to the network trace. The sockets, the
// sessions and the destinations belong to the descendants.
//
// Sending: an order record is built, deflated into a mode-1 frame and handed to the virtual
// EnvoyerTrame with its exchange record; the descendant chooses the connections, enciphers per
// connection and writes. Nothing is sent, and nothing reported, when the compression fails.
//
// Disconnection orders do not wait. EnvoyerDeconnexion only queues its frame: the thread is never put
// to sleep for a peer. A descendant that closes sockets after sending one (deactivation, a refused
// address) must close each socket only once its output queue has gone out, so that the order is not
// lost; the TCP communication does so.
//
// Black list: the black list lives above the transport, so it is reached through a narrow seam, the
// step-scoring operation the owner installs (SetSignalerEtapeBlackListe); without it nothing is
// counted. The dispatcher scores the step "EchangeDonnées" as a failure against the sender's dotted
// address for an unknown code, code 0 with data, and a data size outside the order's window.
//
// The network trace: one TTraceSimple for the whole program, made by this module's initialisation,
// file "<program name>.Reseau.traces" in the data folder (Repertoires.h), level from the settings
// store (machine root, key "Software\Velmora\Traces", DWORD value "Reseau", 0 = off).
//
// What a peer that has not logged in makes the controller write goes through its share
// (JournalPairs.h): the communication's message-log lines of its connections, refusals and errors
// (JournaliserPair), and the trace's lines written while it is served (TServicePair, which the
// dispatcher puts around each order of such a peer).
//
// Main thread only.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "network/transport/CodesOrdres.h"
#include "network/transport/Cryptageclientserveur.h"
#include "network/transport/JournalPairs.h"
#include "network/transport/TableOrdres.h"
#include "network/transport/TraceSimple.h"
#include "network/transport/TrameTransport.h"
#include "network/transport/VMIPAddress.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ShortString.h"
#include "platform/rtl/System.h"

namespace kz {

// The kind of program at either end of a connection.
enum TypeGenreProcess : uint8_t {
  GP_Inconnu = 0,
  GP_Controleur = 1,
  GP_Serveur = 2,
  GP_Client = 3,
  GP_ServeurHttp = 4,
  GP_Relais = 5,
  GP_ServiceWeb = 6,
};

using TypeNomApplication = ShortString<10>;

// The reason carried by a CM_DECONNEXION.
enum TypeModeDeconnexionApplicatif : uint8_t {
  MDA_Aucun = 0,
  MDA_Silencieux = 1,
  MDA_DeconnexionParAdministrateur = 2,
  MDA_ArretFonctionServeur = 3,
  MDA_VersionsIncompatibles = 4,
  MDA_AdresseIpInterdite = 5,
  MDA_AdresseIpInterditeACeTypeDeClient = 6,
  MDA_AdresseIpBlacklistee = 7,
};

// Payload sizes of the orders built here (docs/protocol.md).
constexpr std::size_t TailleEnteteRequete = 19;       // CM_ENVOYER_REQUETE: 19 + n
constexpr std::size_t TailleEnteteOrdreReseau = 140;  // CM_ENVOYER_OrdreReseau: 140 + n
constexpr std::size_t LongueurMaxNomOrdreReseau = 128;
constexpr std::size_t TailleDeconnexion = 16;  // CM_DECONNEXION
// The host record this side sends (CM_ENVOYER_HOST), and the one a client sends and the receiver uses.
constexpr std::size_t TailleHostServeur = 361;
constexpr std::size_t TailleHostClient = 305;
// Where the computer name (string[30]) sits in the host record sent.
constexpr std::size_t PositionNomOrdinateurHost = 51;

using TypeHostServeur = std::array<uint8_t, TailleHostServeur>;
using TypeHostClient = std::array<uint8_t, TailleHostClient>;

class TCommunicationIp;

// Answers whether the activation (or deactivation) may go on.
using TSurRequeteActivation = std::function<bool(TCommunicationIp* Sender)>;
using TSurActivation = std::function<void(TCommunicationIp* Sender)>;
// Admission of a remote address asking to connect.
using TSurRequeteConnexion = std::function<bool(TCommunicationIp* Sender, const sockaddr_in& Adresse)>;
// A connection (or a UDP peer) went: its number and the number an upstream server knows it by (0).
using TSurSignalementDeconnexion =
    std::function<void(TCommunicationIp* Sender, uint32_t Connexion, uint32_t NumeroAmont)>;
// Fills the host record this side sends; it arrives zero-filled.
using TRemplirHostServeur = std::function<void(TCommunicationIp* Sender, TypeHostServeur& Host)>;
using TSurReceptionHostClient =
    std::function<void(TCommunicationIp* Sender, uint32_t Connexion, const TypeHostClient& Host)>;
// The black list's scoring of a protocol step (TClassBlackListageClientServeur::SignalerEtape).
using TSignalerEtapeBlackListe =
    std::function<void(const std::string& Etape, const std::string& Adresse, const std::string& Poste, bool Echec)>;

// The payloads of the common orders, little-endian (docs/protocol.md gives them byte by byte).
// CM_ENVOYER_REQUETE: 2 zero bytes, u32 request code, u32 connection, byte kind, u32 value, u32 n, data.
std::vector<uint8_t> EncoderRequete(const TypeInfosEchange& Infos, uint32_t CodeRequete, uint32_t Valeur,
                                    std::span<const uint8_t> Donnees);
// CM_ENVOYER_OrdreReseau: 2 zero bytes, u32 connection, byte kind, the name as a string[128] (cut to
// 128 characters), u32 n, data.
std::vector<uint8_t> EncoderOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre,
                                        std::span<const uint8_t> Donnees);
// CM_DECONNEXION: byte mode, 7 zero bytes, TDateTime parameter.
std::vector<uint8_t> EncoderDeconnexion(TypeModeDeconnexionApplicatif Mode, TDateTime Parametre);

class TCommunicationIp : public TObject, public ICommunicationTrames {
  KZ_CLASSE(TCommunicationIp, TObject)
 public:
  static constexpr uint8_t GenreTransportUdp = 0;
  static constexpr uint8_t GenreTransportTcp = 1;

  // Inactive; bind address "0.0.0.0", server address "127.0.0.1", ports "0"; an AES encryptor; kind
  // GP_Client; no events; the order table with CM_DEMANDER_HOST (0..0), CM_ENVOYER_HOST (33..361) and
  // CM_DECONNEXION (16..16); the computer name. The owner plays no part: the creator frees the object.
  explicit TCommunicationIp(TObject* Proprietaire = nullptr);
  ~TCommunicationIp() override;

  // --- state and settings
  bool Active() const { return FActive; }
  const std::string& AdresseLiaison() const { return FAdresseLiaison; }
  void SetAdresseLiaison(std::string Valeur) { FAdresseLiaison = std::move(Valeur); }
  const std::string& AdresseServeur() const { return FAdresseServeur; }
  void SetAdresseServeur(std::string Valeur) { FAdresseServeur = std::move(Valeur); }
  // A port number or a service name.
  const std::string& PortLocal() const { return FPortLocal; }
  void SetPortLocal(std::string Valeur) { FPortLocal = std::move(Valeur); }
  const std::string& PortServeur() const { return FPortServeur; }
  void SetPortServeur(std::string Valeur) { FPortServeur = std::move(Valeur); }
  TypeGenreProcess GenreProcess() const { return FGenreProcess; }
  void SetGenreProcess(TypeGenreProcess Valeur) { FGenreProcess = Valeur; }
  const TypeNomApplication& NomApplication() const { return FNomApplication; }
  void SetNomApplication(const TypeNomApplication& Valeur) { FNomApplication = Valeur; }
  // This computer's name, cut to 30 characters, taken at construction.
  const ShortString<30>& NomOrdinateur() const { return FNomOrdinateur; }
  uint8_t GenreTransport() const { return FGenreTransport; }
  // "UDP", "TCP" or "???".
  std::string TexteGenreCommunication() const;

  // --- events
  void SetSurRequeteActivation(TSurRequeteActivation E) { FSurRequeteActivation = std::move(E); }
  void SetSurRequeteDesactivation(TSurRequeteActivation E) { FSurRequeteDesactivation = std::move(E); }
  void SetSurActivation(TSurActivation E) { FSurActivation = std::move(E); }
  void SetSurDesactivation(TSurActivation E) { FSurDesactivation = std::move(E); }
  void SetSurRequeteConnexion(TSurRequeteConnexion E) { FSurRequeteConnexion = std::move(E); }
  void SetSurSignalementDeconnexion(TSurSignalementDeconnexion E) { FSurSignalementDeconnexion = std::move(E); }
  void SetRemplirHostServeur(TRemplirHostServeur E) { FRemplirHostServeur = std::move(E); }
  void SetSurReceptionHostClient(TSurReceptionHostClient E) { FSurReceptionHostClient = std::move(E); }
  // The black list the owner gives (not owned), through its scoring operation.
  void SetSignalerEtapeBlackListe(TSignalerEtapeBlackListe E) { FSignalerEtapeBlackListe = std::move(E); }

  // --- activation
  // True when active afterwards; False, without any trace, when already active.
  bool Activer();
  // True when inactive afterwards; False, without any trace, when not active. Forced: the
  // deactivation-request event is not asked. A mode other than MDA_Aucun first sends CM_DECONNEXION
  // with that mode to DestinataireParDefaut.
  bool Desactiver(TypeModeDeconnexionApplicatif Mode, bool Force);

  // --- order table
  // Adds an order (TTableOrdres::Enregistrer). The handler usually calls a method of this object or of
  // its owner.
  bool EnregistrerOrdre(uint32_t Code, const std::string& Nom, uint32_t Minimum, uint32_t Maximum,
                        TTraitementOrdre Traitement);
  // True when the table holds the code.
  bool OrdreConnu(uint32_t Code);
  // The order's name, or the code in hexadecimal.
  std::string NomOrdre(uint32_t Code);
  TTableOrdres& TableOrdres() { return *FTableOrdres; }

  // --- ICommunicationTrames: what the frame reader needs
  bool CommunicationActive() const override { return FActive; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  // The dispatcher. Answers the handler's result for a known code whose size fits its window, True
  // otherwise (the order is dropped and, but for code 0 without data, scored against the sender). A
  // handler's Exception answers False; anything else it raises goes to the caller.
  bool TraiterOrdreReseau(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                          const uint8_t* Donnees, uint32_t Taille) override;
  void SignalerEchecEchangeDonnees(const sockaddr_in& Adresse) override;

  // --- sending
  // Protocole 0 writes 1 in the record.
  void EnvoyerOrdre(const TypeInfosEchange& Infos, uint32_t Code, uint8_t Protocole = 0);
  void EnvoyerOrdreAvecDonnees(const TypeInfosEchange& Infos, uint32_t Code, std::span<const uint8_t> Donnees,
                               uint8_t Protocole = 0);
  // Deflates the record into a frame and hands it to EnvoyerTrame.
  virtual void EnvoyerEnregistrementOrdre(const TypeInfosEchange& Infos, std::span<const uint8_t> Enregistrement);
  void EnvoyerRequete(const TypeInfosEchange& Infos, uint32_t CodeRequete, uint32_t Valeur,
                      std::span<const uint8_t> Donnees);
  void EnvoyerOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre, std::span<const uint8_t> Donnees);
  void EnvoyerDeconnexion(const TypeInfosEchange& Infos, TypeModeDeconnexionApplicatif Mode, TDateTime Parametre);
  void EnvoyerDemandeHost(const TypeInfosEchange& Infos);
  // The host record: zero-filled, the host-filling event, then the computer name at offset 51.
  void EnvoyerHost(const TypeInfosEchange& Infos);
  TypeHostServeur ConstruireHost();

  // --- what peers make it write
  // A line that a peer's connection, request or error causes: written whole for a connection logged in,
  // else through the share of its connection (when it has a record) and of its address.
  void JournaliserPair(TypeLignePair Genre, const sockaddr_in& Adresse, uint32_t Connexion, TypeNiveauJournal Niveau,
                       const std::string& Ligne);
  TJournalPairs& JournalPairs() { return FJournalPairs; }
  // The share a line of connection Connexion goes through: none (null) for a peer that logged in, which
  // this base has none of; the descendant may clear Connexion when it names no record of its own.
  virtual TJournalPairs* QuotaPair(uint32_t& Connexion);

  // --- notices for the descendants
  // The connection-request event's answer; True without it.
  bool ConnexionAutorisee(const sockaddr_in& Adresse);
  void SignalerDeconnexion(uint32_t Connexion, uint32_t NumeroAmont);
  void SignalerReceptionHost(uint32_t Connexion, const TypeHostClient& Host);

  // --- virtual operations
  // The communication's port text.
  virtual std::string Port() const = 0;
  // Called before each order is dispatched. Nothing here.
  virtual void AvantTraitementOrdre(const TIPAddress& Adresse, const TypeInfosEchange& Infos, uint32_t Code);
  // Sends one mode-1 frame to the exchange record's destinations. Nothing here.
  virtual void EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame);
  // Handlers of the three orders registered here: CM_ENVOYER_HOST and CM_DEMANDER_HOST answer True,
  // CM_DECONNEXION answers False (nothing after a disconnection order is processed in the same loop).
  virtual bool TraiterEnvoyerHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                  const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterDeconnexion(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                  const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterDemanderHost(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, uint32_t Code,
                                   const uint8_t* Donnees, uint32_t Taille);
  // Sets active; True.
  virtual bool ActiverCommunication();
  // Sends CM_DECONNEXION (Mode, parameter 0) to DestinataireParDefaut when Mode is not MDA_Aucun,
  // then clears active; True.
  virtual bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode);
  // (0, kind 0).
  virtual TypeInfosEchange DestinataireParDefaut();

 protected:
  void SetGenreTransport(uint8_t Valeur) { FGenreTransport = Valeur; }
  void SetActive(bool Valeur) { FActive = Valeur; }
  // The component as the trace lines show it ("%x").
  uintptr_t IdentiteTrace() const { return reinterpret_cast<uintptr_t>(this); }

  ShortString<30> FNomOrdinateur;

 private:
  bool FActive = false;
  std::string FAdresseLiaison;
  std::string FAdresseServeur;
  std::string FPortLocal;
  std::string FPortServeur;
  TPtr<TClassCryptageClientServeur> FCrypteur;
  TypeGenreProcess FGenreProcess = GP_Client;
  TypeNomApplication FNomApplication;
  TSurRequeteActivation FSurRequeteActivation;
  TSurRequeteActivation FSurRequeteDesactivation;
  TSurActivation FSurActivation;
  TSurActivation FSurDesactivation;
  TSurRequeteConnexion FSurRequeteConnexion;
  TSurSignalementDeconnexion FSurSignalementDeconnexion;
  TRemplirHostServeur FRemplirHostServeur;
  TSurReceptionHostClient FSurReceptionHostClient;
  std::unique_ptr<TTableOrdres> FTableOrdres;
  TSignalerEtapeBlackListe FSignalerEtapeBlackListe;
  uint8_t FGenreTransport = GenreTransportUdp;
  TJournalPairs FJournalPairs;
};

// While a peer is served (its order dispatched, its connection accepted or ended, its error or its
// datagram handled), the trace's lines go through the share Journal gives it (null: a peer that logged
// in, whose lines are written whole). Put on the stack around the work; the innermost one counts.
class TServicePair {
 public:
  TServicePair(TJournalPairs* Journal, const sockaddr_in& Adresse, uint32_t Connexion);
  ~TServicePair();
  TServicePair(const TServicePair&) = delete;
  TServicePair& operator=(const TServicePair&) = delete;
  // Whether a trace line may be written now (counted against the share when not).
  static bool TraceAdmise();

 private:
  TJournalPairs* FJournal;
  sockaddr_in FAdresse;
  uint32_t FConnexion;
  const TServicePair* FPrecedent;
};

// --- the network trace
// The network trace, null before this module's initialisation and after its finalisation.
TTraceSimple* TraceReseau();
// The trace file's name for a program path: its file name with the extension replaced by
// ".Reseau.traces" ("controleur.exe" and "controleur" give "controleur.Reseau.traces").
std::string NomFichierTraceReseau(const std::string& CheminProgramme);
// Makes the network trace afresh (the previous one is freed): name "Reseau", timestamps and announce
// set, file NomFichierTraceReseau(CheminProgramme()) in the data folder, level read from the settings
// store as they stand now. The module's initialisation; tests call it again after redirecting them.
void CreerTraceReseau();
void LibererTraceReseau();
// Sizes the network's pool (platform/rtl/PoolTravailleurs.h) from the setting "Travailleurs Reseau"
// (CatalogueParametres::TravailleursReseau): -1 one worker per processor, 0 none, outside -1..256 the
// default; and the count of network loops (platform/net/BouclesReseau.h) from the setting "Boucles
// Reseau" (CatalogueParametres::BouclesReseau), outside -1..16 the default. The transport module calls
// it at start.
void DimensionnerPoolReseau();
// Lines of the network trace; nothing when it is missing or below the level, or when the peer being
// served (TServicePair) has spent its share.
void TracerReseau(int32_t Niveau, std::string_view FormatTexte, std::initializer_list<TVarRec> Arguments);
void IndenterTraceReseau();
void DesindenterTraceReseau();

}  // namespace kz
