#pragma once
// TVmServeur: the server side of the suite's network. A client-server component (VclClientServeur.h)
// that makes its own UDP and TCP server communications, owns the black list they share, and adds the
// login sequence of the clients (identification, authentication, login, logout), the user-directory
// requests, the broadcast of every change of the directory, the server's messages, and the
// permissions of requests and serialised orders. TVmServeurControleur (VclServeurControleur.h) is the
// controller's own component and applies the directory edits.
//
// The login sequence of a connection (docs/protocol.md, "Login sequence"): CM_DEMANDER_IDENTIFICATION
// (the client proves it knows a user's secret; the answer carries a challenge), then
// CM_DEMANDER_AUTHENTIFICATION (the challenge answered; the answer carries a session key and both
// directions of the connection become AES), then CM_DEMANDER_LOGIN (an access level for a server
// profile), and CM_ANNULER_LOGIN to leave. The keys and tokens are IdentificationClientServeur.h, the
// login decision DecisionLogin.h. Everything per connection lives in the TCP server's client record.
//
// Safety rules built here:
// - Identification and authentication decipher with the envelope's MD5 check switched off; a key is
//   told right by the keyed check inside the mask and by the challenge answer (see
//   IdentificationClientServeur.h). After 10 failures a connection is refused without trying.
// - Authentication needs a successful identification on the same connection; login needs a
//   successful authentication after the latest identification on the same connection.
// - An identification ends the login the connection holds first (TerminerLogin): its next login, and
//   only that, says whom it speaks for.
// - The directory is sent only to an authenticated, logged-in connection; serialised network orders
//   and server messages are taken only from one. Edits need that and administrator rights
//   (EstAdministrateurConnexion).
// - A server message addressed by user code is relayed only to connections identified with that code,
//   never to connections without one.
//
// The login sequence reads the directory only through a snapshot (InstantaneAnnuaire.h), taken once
// per step: no step moves a current record of the directory or reads its tables.
//
// Main thread only, but for the identification's scan, which a busy server hands to a network loop
// (IdentifierSurBoucle, docs/design.md): there it reads only the snapshot, the order's bytes and the
// loop's own memory, and CleIdentification (a descendant's, maybe) runs there too; and for the
// identification and authentication of the connections a network loop keeps (VclServeurBoucles.cpp),
// served there from the same things and what the loop kept of the connection, their record's values
// and answers posted here.
#include <netinet/in.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "network/server/IdentificationClientServeur.h"
#include "network/server/VclClientServeur.h"
#include "network/transport/BlackListageClientServeur.h"
#include "network/users/InstantaneAnnuaire.h"
#include "platform/rtl/PoolTravailleurs.h"
#include "platform/rtl/Verrous.h"

namespace kz {

class TVmServeur;

// What an identification found: the connection's identified code, its second password, extended
// login and password (clear texts; empty passwords stand for the default password), the mask and the
// extended identifier.
struct TypeIdentificationTrouvee {
  TypeCodeUtilisateur Code;
  std::string MotDePasse2;
  ShortString<30> LoginEtendu;
  std::string MotDePasse;
  TypeBloc16 Masque{};
  uint32_t IdentEtendu = 0;
  // The user it proved, by identifier, as the directory's snapshot scanned holds it: set by the server
  // (an application's event need not fill it); 0 when no user bears the code.
  uint32_t IdentUtilisateur = 0;
};

// The access check of a program logged in with the internal account: True grants; Refus says why not.
using TOnVerifierAccesInvite = std::function<bool(uint32_t IdentEtendu, TypeResultatReponseLogin& Refus)>;
// The application's own identification, tried first for data servers, workstations and web services:
// the number of matches; with one, Trouvee is filled. Donnees is the enciphered blob.
using TOnIdentifierClientEtendu = std::function<int32_t(
    TVmServeur* Sender, uint32_t Connexion, std::span<const uint8_t> Donnees, TypeIdentificationTrouvee& Trouvee)>;
using TSurChangementClientsPresentsServeur = std::function<void(TObject* Sender)>;
using TSurTraitementRequeteAutorise = std::function<bool(uint32_t Connexion, uint32_t CodeRequete)>;
using TSurOrdreReseauAutorise = std::function<bool(uint32_t Connexion, const std::string& NomOrdre)>;
using TDemandeCreationInfosDistant = std::function<bool(const sockaddr_in& Adresse)>;
using TNotifyEventServeur = std::function<void(TObject* Sender)>;
// Stored only: nothing in this system reads them.
using TOptions = uint32_t;

// The steps the server registers in its black list: points per failure and per success.
constexpr int32_t PointsEchecConnexion = 25;
constexpr int32_t PointsEchecIdentification = 100;
constexpr int32_t PointsEchecAuthentification = 330;
constexpr int32_t PointsSuccesAuthentification = 25;
constexpr int32_t PointsEchecEchangeDonnees = 500;
// From this many failures on, a connection's identification is refused without trying.
constexpr uint32_t MaximumEchecsIdentification = 10;

// The change broadcast (CM_MODIFICATION_BASE_UTILISATEURS): the category of the changed record.
enum TypeCategorieModification : int32_t {
  CMB_ProfilServeur = 1,
  CMB_Utilisateur = 2,
  CMB_GroupeUtilisateurs = 3,
  CMB_Affectation = 4,
};
// Action byte, category (i32), identifier (u32), then the record for a creation or modification.
std::vector<uint8_t> EncoderModificationBase(TypeGenreModif Action, TypeCategorieModification Categorie, uint32_t Ident,
                                             std::span<const uint8_t> Enregistrement);

// The code of the user whose request runs (ExecuterRequete), read by the controller's screens; empty
// outside a request.
const TypeCodeUtilisateur& CodeUtilisateurRequete();

class TBouclesReseau;

class TVmServeur : public TVmClientServeur {
  KZ_CLASSE(TVmServeur, TVmClientServeur)
 public:
  // Kind GP_Serveur; UDP and TCP activation wanted; the black list with its four steps.
  explicit TVmServeur(TObject* Proprietaire = nullptr);
  // When the identification's scan goes to a network loop (platform/net/BouclesReseau.h): a directory
  // of at least Candidats users, while the loop's turn found at least Prets sockets ready (the main
  // thread has other connections to serve meanwhile; one client alone would only wait for the trip).
  // Process-wide; tests lower them.
  static constexpr std::size_t CandidatsScanBoucle = 64;
  static constexpr std::size_t PretsScanBoucle = 2;
  // A connection goes to its network loop at its accept when the turn found at least this many sockets
  // ready (below, DefinirConnexionsSurBoucles): measured, 8 keeps 16 clients as fast as on the main
  // loop alone while 64 gain about a tenth; 2 cost 16 clients about 4%.
  static constexpr std::size_t PretsRemiseBoucle = 8;
  static void DefinirSeuilsScanBoucle(std::size_t Candidats, std::size_t Prets, std::size_t Remise = PretsRemiseBoucle);
  // Whether the servers made from now on hand their TCP connections to the network loops
  // (TCommunicationTcp::SetBouclesReseau; those accepted while at least Remise sockets were ready,
  // SetPretsRemiseBoucle), which serve their host exchange and give them back at their next
  // order (docs/design.md, "Handshakes on several event loops"). Process-wide; on by default (without
  // network loops, nothing is handed).
  static constexpr bool ConnexionsSurBouclesParDefaut = true;
  static void DefinirConnexionsSurBoucles(bool Actif);
  ~TVmServeur() override;
  // The UDP and TCP server communications, made and handed over (which wires them and registers the
  // orders), then the ports.
  void AfterConstruction() override;
  // The inherited destruction (the communications go), then the black list.
  void BeforeDestruction() override;

  // --- settings
  const std::string& NomBase() const { return FNomBase; }
  void SetNomBase(const std::string& Valeur);
  TOptions Options() const { return FOptions; }
  void SetOptions(TOptions Valeur) { FOptions = Valeur; }
  // The local port of the UDP and of the TCP communication.
  std::string GetPortUdpServeur() override;
  void SetPortUdpServeur(const std::string& Valeur) override;
  std::string GetPortTcpServeur() override;
  void SetPortTcpServeur(const std::string& Valeur) override;
  // Copies the two port texts, which InitialiserPorts applies again (the component's streaming).
  void Loaded();
  // The inherited ports ("0"), Options emptied, then the copied port texts when there are some.
  void InitialiserPorts() override;
  bool ActivationUdpDemandee() const { return FActivationUdp; }
  void SetActivationUdpDemandee(bool Valeur) { FActivationUdp = Valeur; }
  bool ActivationTcpDemandee() const { return FActivationTcp; }
  void SetActivationTcpDemandee(bool Valeur) { FActivationTcp = Valeur; }
  // 0 for a plain server, 1 for the controller's component.
  uint8_t ModeControleur() const { return FModeControleur; }
  TClassBlackListageClientServeur& BlackListe() { return *FBlackListe; }

  // UDP when wanted and inactive, then TCP when wanted and inactive; a failed TCP activation stops UDP;
  // an exception stops both.
  void Activer();
  using TVmClientServeur::Activer;

  // --- connections
  // The TCP server's record of the connection; null when none (TCommunicationTcpServeur::Client).
  const TClientTcp* ClientTcp(uint32_t Connexion);
  TClassLimitationDemandeDePresence& LimitationDemandeDePresence();
  uint32_t NumeroConnexionAmont(uint32_t Connexion) override;
  bool DemandeStreamAutorisee(const TypeInfosEchange& Infos, uint8_t Genre) override;
  // Authenticated and logged in with full access (state 0), and its user holds administrator rights:
  // the supervisor, or a user holding an administration profile; for a data server, HTTP server or
  // relay logged in with the internal account, the user of its extended login must be a potential
  // administrator.
  bool EstAdministrateurConnexion(uint32_t Connexion);

  // --- events
  void SetOnNomBaseChange(TNotifyEventServeur E) { FOnNomBaseChange = std::move(E); }
  void SetOnExecutionRequete(TOnExecutionRequete E) { SetExecuterRequete(std::move(E)); }
  void SetSurVerifierAccesServeur(TOnVerifierAccesInvite E) { FSurVerifierAccesServeur = std::move(E); }
  void SetSurVerifierAccesServeurHttp(TOnVerifierAccesInvite E) { FSurVerifierAccesServeurHttp = std::move(E); }
  void SetSurVerifierAccesRelais(TOnVerifierAccesInvite E) { FSurVerifierAccesRelais = std::move(E); }
  void SetSurVerifierAccesEtendu(TOnVerifierAccesInvite E) { FSurVerifierAccesEtendu = std::move(E); }
  void SetSurIdentifierClientEtendu(TOnIdentifierClientEtendu E) { FSurIdentifierClientEtendu = std::move(E); }
  // Where the login sequence takes its snapshot of the directory at each step; null: the directory as
  // it now stands (InstantaneAnnuaire).
  using TSourceAnnuaire = std::function<std::shared_ptr<const TInstantaneAnnuaire>()>;
  void DefinirSourceAnnuaire(TSourceAnnuaire Source) { FSourceAnnuaire = std::move(Source); }
  void SetSurChangementClientsPresents(TSurChangementClientsPresentsServeur E) {
    FSurChangementClientsPresents = std::move(E);
  }
  void SetSurChangementClientsConnectes(TSurChangementClientsConnectes E) {
    FSurChangementClientsConnectes = std::move(E);
  }
  void SetRemplirHost(TRemplirHostServeur E) { FRemplirHost = std::move(E); }
  void SetSurReceptionHostClient(TSurReceptionHostClient E) { FSurReceptionHostClient = std::move(E); }
  void SetSurTraitementRequeteAutorise(TSurTraitementRequeteAutorise E) {
    FSurTraitementRequeteAutorise = std::move(E);
  }
  void SetSurOrdreReseauAutorise(TSurOrdreReseauAutorise E) { FSurOrdreReseauAutorise = std::move(E); }
  // Kept by the communications themselves.
  void SetSurChangementClientsAContacter(TSurChangementClientsAContacter E);
  void SetSurDemandeCreationClientPresent(TDemandeCreationInfosDistant E);
  void SetSurDemandeCreationClientConnecte(TDemandeCreationInfosDistant E);
  void SetSurDetectionServeurPresent(TSurDetectionServeurPresent E);

  // --- virtual operations
  // Raises SurChangementClientsConnectes.
  virtual void ChangementClientsConnectes(uint32_t IdentProfilServeur);
  // Raises SurReceptionHostClient.
  virtual void ReceptionHostClient(TCommunicationIp* Sender, uint32_t Connexion, const TypeHostClient& Host);
  // The exclusive mode is kept by the TCP communication: both handlers only take the order.
  virtual bool TraiterDemanderModeExclusif(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterQuitterModeExclusif(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille);
  // The editing orders: here each only takes the order; the controller's component applies them.
  virtual bool TraiterCreerUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                       const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterModifierUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                          const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterSupprimerUtilisateur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                           const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterCreerGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                              const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterModifierGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                 const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterSupprimerGroupeUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                                  const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterCreerProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                         const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterModifierProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                            const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterSupprimerProfilServeur(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                             const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterCreerAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                       const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterModifierAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                          const uint8_t* Donnees, uint32_t Taille);
  virtual bool TraiterSupprimerAffectation(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                           const uint8_t* Donnees, uint32_t Taille);

  // --- the login sequence and the directory requests (order handlers; True to the order table)
  bool TraiterDemanderIdentification(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                     uint32_t Taille);
  bool TraiterDemanderAuthentification(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                       const uint8_t* Donnees, uint32_t Taille);
  bool TraiterDemanderLogin(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                            uint32_t Taille);
  bool TraiterAnnulerLogin(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                           uint32_t Taille);
  bool TraiterDemanderInfosUtilisateurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos,
                                        const uint8_t* Donnees, uint32_t Taille);
  bool TraiterDemanderProfilsServeurs(const sockaddr_in& Adresse, const TypeInfosEchange& Infos, const uint8_t* Donnees,
                                      uint32_t Taille);

  // The identification key of two user codes, from the passwords the directory's snapshot holds (a
  // code it does not hold has the empty password). The key builder of the identification.
  virtual std::string CleIdentification(const std::string& Code1, const std::string& Code2);
  // The connection key of a record: its code, second password, extended login and password, an empty
  // password standing for Defaut.
  static std::string CleConnexion(const TClientTcp& Client, const std::string& Defaut);
  // The same key of these values.
  static std::string CleConnexion(const std::string& Code, const std::string& MotDePasse2,
                                  const std::string& LoginEtendu, const std::string& MotDePasse,
                                  const std::string& Defaut);
  // The snapshot a step reads; AnnuaireTables for a step that reads no password (the login), which
  // spares a look at the settings.
  std::shared_ptr<const TInstantaneAnnuaire> Annuaire() const;
  std::shared_ptr<const TInstantaneAnnuaire> AnnuaireTables() const;

  // --- server messages
  void EnvoyerMessage(uint32_t IdentConnexion, uint8_t Genre, uint32_t Valeur, const std::string& Texte) override;
  void EnvoyerMessageConnexion(uint32_t IdentConnexion, const std::string& Texte) override;
  void EnvoyerMessageUtilisateur(const TypeCodeUtilisateur& Code, const std::string& Texte) override;
  // A message of exactly 296 bytes addressed by user code (connection 0), from an authenticated,
  // logged-in connection, goes on to every connection identified with that code (TDestinatairesCode),
  // but those the sender's connection carries. Anything else is dropped; nothing is shown here.
  bool TraiterEnvoyerMessage(const TypeInfosEchange& Infos, const uint8_t* Donnees, uint32_t Taille) override;

  // --- network orders and requests
  // While the inherited execution runs, CodeUtilisateurRequete holds the asking connection's code.
  void ExecuterRequete(TCommunicationTcp* Sender, uint32_t Connexion, uint32_t CodeRequete, uint32_t Valeur,
                       const uint8_t* Donnees, uint32_t Taille) override;
  // Runs the order locally; one that is declined, names a known class and is addressed to one
  // connection goes to the upstream component when there is one.
  void TraiterOrdreReseau(TCommunicationTcp* Sender, const TypeInfosEchange& Infos, const std::string& NomOrdre,
                          const uint8_t* Donnees, uint32_t Taille) override;
  void TraiterReponseOrdreReseau(const TypeInfosEchange& Infos, const std::string& NomOrdre, const uint8_t* Donnees,
                                 uint32_t Taille) override;

  // --- the directory's changes, broadcast to the connected programs (when the TCP communication is
  // active), then raised as the component's events
  // Each change of the directory is written to the message log (what, and the connection whose order
  // made it, with the user whose rights made it: NomUtilisateurConnexion), then broadcast to the
  // connected programs. While an import replaces the directory, its changes are not logged one by one:
  // the import says what it did in one line of its own.
  void DefinirImportEnCours(bool EnCours) { FImportEnCours = EnCours; }
  void ChangementUtilisateurs(TypeGenreModif Genre, uint32_t Ident, const TypeUtilisateur* Utilisateur) override;
  void ChangementGroupesUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                     const TypeGroupeUtilisateurs* Groupe) override;
  void ChangementProfilsServeurs(TypeGenreModif Genre, uint32_t Ident, const TypeProfilServeur* Profil) override;
  void ChangementAffectationsUtilisateurs(TypeGenreModif Genre, uint32_t Ident,
                                          const TypeAffectationUtilisateur* Affectation) override;

 protected:
  void ConnecterEvenementsUdp() override;
  void EnregistrerMessages() override;
  // Sends the change to the destination of its category: every direct connection for a server
  // profile, every logged-in one otherwise.
  void DiffuserModification(TypeGenreModif Action, TypeCategorieModification Categorie, uint32_t Ident,
                            std::span<const uint8_t> Enregistrement);
  // A user's creation or modification, sent as DiffuserModification sends it, with the user's password
  // only to the connections that receive the directory's passwords (ConnexionRecoitMotsDePasse) and to
  // those logged in as that user (by identifier); the others read an empty password.
  void DiffuserUtilisateur(TypeGenreModif Action, uint32_t Ident, const TypeUtilisateur& Utilisateur);
  // Whether the connection receives the other users' passwords (RecoitMotsDePasse, DecisionLogin.h):
  // its kind, whether its identified code is the internal account's, and the rights of now of the user
  // it logged in as, read by identifier (none when that user is gone).
  static bool ConnexionRecoitMotsDePasse(const TypeConnexionClient& C);
  // The user a line of the message log names for what the connection does: the one whose rights act,
  // the user it logged in as, else the one its identification found (for a program identified through
  // the internal account, the user of its extended login, never "INV"), under its code of now; the code
  // it proved when that user is gone; empty when it holds no identification.
  static std::string NomUtilisateurConnexion(const TypeConnexionClient& C);
  // CM_REPONSE_MODIFICATION_BASE to the asking connection.
  void RepondreModification(const TypeInfosEchange& Infos, bool Fait, uint32_t Ident);
  // Feeds a step of the black list for an address.
  void SignalerEtape(const char* Etape, const sockaddr_in& Adresse, const std::string& Poste, bool Echec);

  uint8_t FModeControleur = 0;

 private:
  // The connections a message addressed by user code goes to: identified with that code, and bound to
  // the user who bears it now (the one they logged in as, else the one their identification found). A
  // connection whose code went to another user since (a deletion then a creation, a rename) does not
  // read that user's messages. The internal account's code is the programs' shared one: every
  // connection identified with it is addressed. Reads the directory once, at construction.
  class TDestinatairesCode {
   public:
    explicit TDestinatairesCode(const TypeCodeUtilisateur& Code);
    bool Contient(const TypeConnexionClient& C) const;

   private:
    std::string FCode;
    bool FInterne = false;
    uint32_t FIdent = 0;
  };

  // "Annuaire : <Quoi> n°<Ident> créé/modifié/supprimé", the participle agreeing with Quoi's noun.
  void JournaliserEdition(TypeGenreModif Genre, const std::string& Quoi, bool Feminin, uint32_t Ident);
  // The host record this side sends: the TCP port at 83, RemplirHost, then byte 85 cleared.
  void RemplirHostServeur(TCommunicationIp* Sender, TypeHostServeur& Host);
  bool RequeteAutorisee(uint32_t Connexion, uint32_t CodeRequete);
  bool OrdreReseauAutorise(uint32_t Connexion, const std::string& NomOrdre);
  // The scan of the identification; the number of matches (at most 2). Its steps: the envelope must
  // hold a 16-byte mask; the application's own identification; the directory's users as candidates;
  // the keys the client's kind may use, tried until two match.
  int32_t Identifier(const std::shared_ptr<const TInstantaneAnnuaire>& Instantane, const TypeConnexionClient& Client,
                     std::span<const uint8_t> Donnees, TypeIdentificationTrouvee& Trouvee);
  // One user of the directory, as the identification tries it.
  struct TCandidat {
    std::string Code;
    std::string MotDePasse;
    uint8_t AdministrateurPotentiel = 0;
    bool Administre = false;
    // The internal account's code.
    bool Interne = false;
  };
  // Whether the envelope's plain text is a 16-byte mask (read with decrypter D, whatever the key).
  static bool EnveloppeDeMasque(TClassCryptageClientServeur& D, std::span<const uint8_t> Donnees);
  // Every user of the snapshot in insertion order; Administre says whether it may administer server
  // profile Profil (0: whether it is a potential administrator).
  static std::vector<TCandidat> Candidats(const TInstantaneAnnuaire& Instantane, uint32_t Profil);
  struct TScanIdentification;
  // The identification's memory of that snapshot for server profile Profil, made again when it is
  // out of date.
  // Porteur holds it; Decrypteur, the decrypter that scans with it, forgets its keys with the old one.
  TScanIdentification& MemoireIdentification(std::unique_ptr<TScanIdentification>& Porteur,
                                             TClassCryptageClientServeur& Decrypteur,
                                             const std::shared_ptr<const TInstantaneAnnuaire>& Instantane,
                                             uint32_t Profil);
  // Counts on from Trouves; at most 2. Decrypteur deciphers the key texts too long to be made ready;
  // Pool (may be null) takes part on a large directory.
  int32_t EssayerCles(TypeGenreProcess Genre, TScanIdentification& Memoire, std::span<const uint8_t> Donnees,
                      int32_t Trouves, TypeIdentificationTrouvee& Trouvee, TClassCryptageClientServeur& Decrypteur,
                      TPoolTravailleurs* Pool);
  // DechiffrerBlocLogin under key text Cle. Emplacement: the decrypter's slot for the key (the
  // candidate's rank in the scan), if any.
  static constexpr std::size_t SansEmplacement = SIZE_MAX;
  static bool Dechiffrer(TClassCryptageClientServeur& D, std::span<const uint8_t> Enveloppe, const std::string& Cle,
                         std::span<uint8_t> Sortie, std::size_t Emplacement = SansEmplacement);
  // A scan tries this many candidates at least before the network's pool takes part.
  static constexpr std::size_t CandidatsScanParallele = 512;
  // The driver under which a scan hands its rounds to the network's pool: the main loop's, which runs
  // the identification.
  static constexpr std::size_t ConducteurIdentification = 0;
  bool VerifierAcces(const TypeConnexionClient& Client, TypeResultatReponseLogin& Refus);
  // Both directions of the connection go to the session key (after its authentication's answer).
  void PasserEnSession(uint32_t N, const std::array<uint8_t, 16>& Session);

  TClassBlackListageClientServeur* FBlackListe = nullptr;
  TPtr<TClassCryptageClientServeur> FDecrypteur;
  // What the identification derives from the directory's snapshot: the users it tries (with their
  // clear passwords), by stored code the code and password as a key text holds them, under the default
  // password (a setting), and by user the key texts CleIdentification gave for it.
  // Kept between identifications while the snapshot's generation, the server profile and the default
  // password stay the same; made again (and the key schedules the decrypter kept dropped) when one
  // changes: a descendant's CleIdentification must follow from the directory and the default password
  // alone.
  // FScanIdentification points at it while one identification scans the directory. Its clear
  // passwords, key texts and what they were made ready as for the tries are wiped when it goes.
  struct TScanIdentification {
    uint64_t Generation = 0;
    uint32_t Profil = 0;
    std::string Defaut;
    // The snapshot it was made from, for the codes a scan asks of CleIdentification that are not
    // stored as such.
    std::shared_ptr<const TInstantaneAnnuaire> Annuaire;
    std::vector<TCandidat> Liste;
    // By stored code: the code and password as a key text holds them (upper case; no password for
    // the default one), made once for all the scans of this memory.
    struct TPiecesCle {
      std::string Code;
      std::string MotDePasse;
    };
    std::unordered_map<std::string, TPiecesCle> PiecesCles;
    // By user, in Liste's order: the key text of its own code and the internal account's key text
    // with its code, each asked of CleIdentification the first time a scan tries it and made ready
    // for the tries then (its Essai; a text longer than one MD5 block is tried by deciphering).
    struct TClesCandidat {
      std::optional<std::string> Propre;
      std::optional<std::string> Interne;
      TEssaiMasqueIdentification EssaiPropre;
      TEssaiMasqueIdentification EssaiInterne;
    };
    std::vector<TClesCandidat> Cles;
    // The decrypters of the scan's slots on the network's pool, each keeping its own key schedules:
    // one per worker and one for the driver that hands the scan's rounds (the loop that identifies).
    // They go with the memory, and what they derived from its passwords with them.
    TObjetsEmplacements<TPtr<TClassCryptageClientServeur>> Decrypteurs{ConducteurIdentification};
    TScanIdentification() = default;
    TScanIdentification(const TScanIdentification&) = delete;
    TScanIdentification& operator=(const TScanIdentification&) = delete;
    ~TScanIdentification();
  };
  std::unique_ptr<TScanIdentification> FMemoireIdentification;
  // The memory the scan running on this thread reads (CleIdentification asks it), null between scans.
  static thread_local const TScanIdentification* FScanIdentification;

  // --- the identification's scan on a network loop
  // A network loop's own memory and decrypter for the scans it runs, used on that loop alone.
  struct TScanneurBoucle {
    std::unique_ptr<TScanIdentification> Memoire;
    TPtr<TClassCryptageClientServeur> Decrypteur{Create<TClassCryptageClientServeur>()};
  };
  // What a loop reaches of the server: cut when the server goes, which waits for the scans running
  // then (none holds it while it waits for anything else).
  struct TPresenceServeur;
  // An identification handed to a network loop: what its scan reads, and what its end checks again.
  struct TIdentificationDiffere {
    uint32_t Connexion = 0;
    uint64_t NumeroSocket = 0;
    sockaddr_in Adresse{};
    TypeGenreProcess Genre = GP_Inconnu;
    uint32_t Profil = 0;
    uint32_t CompteurEchecs = 0;
    std::shared_ptr<const TInstantaneAnnuaire> Instantane;
    std::vector<uint8_t> Donnees;
  };
  // A scan's result, on its way back to the main thread.
  struct TScanFini {
    std::shared_ptr<TIdentificationDiffere> Travail;
    int32_t Trouves = 0;
    TypeIdentificationTrouvee Trouvee;
  };
  struct TPresenceServeur {
    TVerrou Verrou;
    std::condition_variable Fin;
    TVmServeur* Serveur KZ_GARDE_PAR(Verrou) = nullptr;
    int32_t Scans KZ_GARDE_PAR(Verrou) = 0;
    // The scans done whose end has not run yet, in the order they finished; one post to the main loop
    // takes all those there when it runs.
    std::vector<TScanFini> Finis KZ_GARDE_PAR(Verrou);
    // The server, null once it went.
    TVmServeur* Present();
    // On a network loop, for a scan: the server, which cannot go until Laisser (null: it went).
    TVmServeur* Retenir();
    void Laisser();
  };
  // The ends of the scans done, in one batch of answers.
  void ReprendreIdentifications();
  // Hands the scan of the order being read to the loop of its peer's address when that is worth it,
  // setting the connection's reading aside; False when it is to be scanned here.
  bool IdentifierSurBoucle(const sockaddr_in& Adresse, const TypeConnexionClient& Lu,
                           const std::shared_ptr<const TInstantaneAnnuaire>& Instantane,
                           std::span<const uint8_t> Donnees);
  // The scan, on the loop, with its memory and decrypter (what Identifier does here); -1 when the
  // cipher library failed (the main thread makes the scan again and reports it).
  int32_t ScannerSurBoucle(TScanneurBoucle& Scanneur, const TIdentificationDiffere& Travail,
                           TypeIdentificationTrouvee& Trouvee);
  // Back on the main thread: the order counts as read now. The connection's reading is taken up again
  // with the order's end; a scan made from another snapshot, or for values that changed meanwhile, is
  // made again here.
  void ReprendreIdentification(const TIdentificationDiffere& Travail, int32_t Trouves,
                               const TypeIdentificationTrouvee& Trouvee);
  // Ends the login the connection holds (TerminerLogin), writes its record and logs the end of a login;
  // the values the identification goes on with.
  TypeConnexionClient TerminerLoginAvantIdentification(const TClientTcp& Client);
  // The scan here (unless the connection failed too often), then the identification's end.
  void IdentifierIci(const sockaddr_in& Adresse, const TypeConnexionClient& Lu,
                     const std::shared_ptr<const TInstantaneAnnuaire>& Instantane, std::span<const uint8_t> Donnees);
  // The end of the identification: the record, the black list's step, the answer.
  void FinirIdentification(const sockaddr_in& Adresse, uint32_t N, const TInstantaneAnnuaire& Instantane,
                           int32_t Trouves, const TypeIdentificationTrouvee& Trouvee);
  // Cuts what the loops reach of the server, once no scan of theirs runs.
  void CouperPresence();
  // The loops' scanners, one per loop of Boucles, made again when their count changes.
  const std::vector<std::shared_ptr<TScanneurBoucle>>& ScanneursBoucles(const TBouclesReseau& Boucles);
  // The failures counted against C's limit (MaximumEchecsIdentification). A client a relay announced
  // counts those of the direct connection it travels on, where the failures of every client that
  // connection carries add up as a direct client's do: guesses spread over announced clients meet the
  // limit of one connection.
  uint32_t EchecsConnexion(const TypeConnexionClient& C);
  // One more failure of C (its values, which the caller writes back), up to the limit; for a client a
  // relay announced, on its direct connection too (written back here).
  void CompterEchec(TypeConnexionClient& C);
  // What a success of the identification writes in the record (FinirIdentification's): the code, the
  // passwords (Defaut for an empty one), the extended login, the mask, the extended identifier and the
  // user found (the only one its login may name).
  static void NoterIdentification(TClientTcp& Client, TypeConnexionClient& C, const TypeIdentificationTrouvee& Trouvee,
                                  const std::string& Defaut);
  // The identifier of the user an identification proved, in the snapshot it was scanned on: its extended
  // login's for a program identified through the internal account, its code's otherwise; 0 for none.
  static uint32_t IdentUtilisateurTrouve(const TInstantaneAnnuaire& Instantane,
                                         const TypeIdentificationTrouvee& Trouvee);
  // What the connection's identification held goes (OublierIdentification), its passwords with it.
  static void OublierIdentificationClient(TClientTcp& Client, TypeConnexionClient& C);

  // --- the identification and authentication served on the loop that keeps a connection
  // (VclServeurBoucles.cpp)
  // The directory's snapshot the main thread last took, for the loops; a loop uses it while the
  // directory has not changed since (BaseUtilisateurs::Generation), and leaves the order to the main
  // thread otherwise, whose reading of the snapshot brings it here.
  struct TAnnuaireBoucles {
    TVerrou Verrou;
    std::shared_ptr<const TInstantaneAnnuaire> Instantane KZ_GARDE_PAR(Verrou);
  };
  class TIdentificationBoucles;
  // What the connections handed over are served with at their accept: null when the identification
  // must stay the main thread's (the application identifies clients or handles host records; a test's
  // directory or draws).
  std::shared_ptr<IServiceOrdresBoucle> ServiceOrdresBoucle();
  // The main thread's side of an identification its loop served.
  void IdentificationServieSurBoucle(const sockaddr_in& Adresse, uint32_t N, const TypeIdentificationTrouvee& Trouvee,
                                     const std::array<uint8_t, 16>& Defi, const std::string& Defaut);
  // The main thread's side of an authentication its loop checked: the step's score, the answer the loop
  // built, sent here, then the session key in both directions.
  void AuthentificationServieSurBoucle(const sockaddr_in& Adresse, const TTrameConstruite& Reponse,
                                       const std::array<uint8_t, 16>& Session);
  void PartagerAnnuaire(const std::shared_ptr<const TInstantaneAnnuaire>& Instantane) const;
  std::shared_ptr<TAnnuaireBoucles> FAnnuaireBoucles = std::make_shared<TAnnuaireBoucles>();
  // The one in FAnnuaireBoucles, as the main thread put it there.
  mutable std::shared_ptr<const TInstantaneAnnuaire> FAnnuairePartage;
  std::shared_ptr<TIdentificationBoucles> FIdentificationBoucles;
  std::vector<std::shared_ptr<TScanneurBoucle>> FScanneursBoucles;
  std::shared_ptr<TPresenceServeur> FPresence = std::make_shared<TPresenceServeur>();
  TSourceAnnuaire FSourceAnnuaire;
  bool FActivationUdp = true;
  bool FActivationTcp = true;
  bool FImportEnCours = false;
  // The connection the order being handled speaks for (a relayed client's own number, not its relay's),
  // 0 outside the handlers this component registers: the log names it for the edits the order makes.
  uint32_t FConnexionOrdre = 0;
  std::string FNomBase;
  TOptions FOptions = 0;
  std::string FCopiePortUdp;
  std::string FCopiePortTcp;

  TNotifyEventServeur FOnNomBaseChange;
  TOnVerifierAccesInvite FSurVerifierAccesServeur;
  TOnVerifierAccesInvite FSurVerifierAccesServeurHttp;
  TOnVerifierAccesInvite FSurVerifierAccesRelais;
  TOnVerifierAccesInvite FSurVerifierAccesEtendu;
  TOnIdentifierClientEtendu FSurIdentifierClientEtendu;
  TSurChangementClientsPresentsServeur FSurChangementClientsPresents;
  TSurChangementClientsConnectes FSurChangementClientsConnectes;
  TRemplirHostServeur FRemplirHost;
  TSurReceptionHostClient FSurReceptionHostClient;
  TSurTraitementRequeteAutorise FSurTraitementRequeteAutorise;
  TSurOrdreReseauAutorise FSurOrdreReseauAutorise;
};

}  // namespace kz
