#pragma once
// TClientSmtp: the synchronous SMTP client of the settings test and of the HTML mail, over libcurl's
// SMTP. One connection, kept between the steps: connect (greeting, EHLO, STARTTLS, then the
// authentication the server offers), announce the sender, send whole messages, reset between messages,
// quit.
//
// Every step returns a TErreur (null on success). Its first line says what failed: for the opening
// and the sender, the step of the exchange the failure came at (TypeEtapeSmtp: the connection itself,
// the server's greeting, the client's EHLO, the enciphered connection, the authentication, the
// sender; known from the last command sent and from what the library met), so that a server that
// answered and refused EHLO is not said as one that could not be reached; for the other operations,
// the operation's own text (a message not delivered, a reset or a quit refused). Then, after a line
// break, what the step met in the program's own words (TexteEchec: the name unknown, the connection
// refused, no answer on the port, the delay passed, TLS, the account refused, the sender, a recipient
// or the text refused, ...); then, when the server answered with an error, a line break, "Message du
// serveur :", a line break and that reply. The library's own (English) texts are never shown. Nothing
// is raised to the caller.
//
// What is checked before anything is sent (AppliquerParametres, EnvoyerCourrier): the server is a host
// name or an IP address and nothing else; an address is one "local@domain" without blank, angle
// bracket, quote or control character; a display name holds no control character (its quotes and
// backslashes are escaped). So no setting can add a command or a header.
//
// Recipients outside the maker's own mail domain: when the sender's address belongs to that domain
// ("@<domain>." in it), each other recipient is confirmed through the message-box service; Cancel
// drops it. The domain is the setting "Domaine Interne" of the machine root's key
// "Software\Velmora\Parametres SMTP" ("velmora" when unset).
//
// Port 465 speaks TLS from the start (smtps); every other port starts in the clear and upgrades with
// STARTTLS. With an account (AvecAuthentification) the account and its password go over TLS only: a
// server that offers no STARTTLS, or refuses it, is left before they are sent, and the step says why.
// Without one, the connection upgrades whenever the server offers STARTTLS and stays in the clear
// otherwise. Server certificates are verified against the system's authorities.
//
// Main thread only. Each step's exchange with the server runs on a thread of its own
// (ExecuterHorsDuFil): under a wait screen, which installs a wait that turns the event loop, the
// program goes on (the server serves, the windows repaint) until the server answered, or 30 s passed
// without progress; elsewhere the step blocks that long. A wait given up (the wait screen closed, the
// program stopping) cuts the connection at once: the step fails, Abandonne is True, and the steps after
// it send nothing (Deconnecter lets the connection go without QUIT) until Connecter opens a new one.
// Everything else (the checks, the confirmations, the settings) stays on the calling thread.
#include <memory>
#include <string>
#include <vector>

#include "controller/mail/ParametresInternet.h"
#include "framework/Resultat.h"
#include "platform/rtl/System.h"

namespace kz {

// The steps of an exchange with the server, as a failure names them.
enum TypeEtapeSmtp : uint8_t {
  ES_Connexion,         // the connection itself: the name, the address, the port
  ES_Accueil,           // the server's greeting (on port 465, the TLS that comes before it too)
  ES_Presentation,      // EHLO, then HELO
  ES_Chiffrement,       // STARTTLS and the enciphered connection
  ES_Authentification,  // AUTH
  ES_Expediteur,        // MAIL FROM
  ES_Destinataire,      // RCPT TO
  ES_Texte,             // DATA and the message's text
  ES_Commande,          // any other command (NOOP, RSET, QUIT)
};

class TClientSmtp : public TObject {
  KZ_CLASSE(TClientSmtp, TObject)
 public:
  TClientSmtp();
  ~TClientSmtp() override;
  TClientSmtp(const TClientSmtp&) = delete;
  TClientSmtp& operator=(const TClientSmtp&) = delete;

  // Host, Port, FromName ("\"Name\" <address>"), HdrReplyTo, the account; an error for a setting that
  // could not be sent safely (and nothing applied then).
  TErreur* AppliquerParametres(const TypeParametresInternet& Parametres);
  // Nothing when connected; otherwise Erreur and EnvoiEffectue are cleared and the connection opens.
  TErreur* Connecter();
  // MAIL FROM the sender alone (the settings test).
  TErreur* EnvoyerExpediteur();
  // Sends MailMessage to RcptName (see the header comment for the confirmation); a reset first when a
  // message was already sent on this connection. EnvoiEffectue is True afterwards.
  TErreur* EnvoyerCourrier();
  // RSET; EnvoiEffectue := the reset failed.
  TErreur* Reinitialiser();
  // QUIT, when connected.
  TErreur* Deconnecter();
  // Connecter, then EnvoyerExpediteur and Deconnecter (which runs after a refused sender too); the
  // first error.
  TErreur* Tester();
  bool Connecte() const;

  // The next line of Texte from Position (1-based): at most 998 characters, the line break not
  // included. Position moves past what was returned (and past the line break), and becomes 0 at the
  // end of the text. A last line without line break is returned whole.
  static void LigneSuivante(int32_t& Position, const std::string& Texte, std::string& Ligne);

  // The message and what comes with it (Windows-1252 for the texts; MailMessage is sent as it is).
  const std::string& Host() const { return FHost; }
  const std::string& FromName() const { return FFromName; }
  const std::string& HdrReplyTo() const { return FHdrReplyTo; }
  std::vector<std::string>& RcptName() { return FRcptName; }
  std::string& MailMessage() { return FMailMessage; }
  bool OwnHeaders() const { return FOwnHeaders; }
  void SetOwnHeaders(bool Valeur) { FOwnHeaders = Valeur; }
  TErreur* Erreur() const { return FErreur; }
  bool EnvoiEffectue() const { return FEnvoiEffectue; }
  // The exchange was given up by the user (or the program's stop) since Connecter began.
  bool Abandonne() const { return FAbandonne; }

  // The setting above, and whether Adresse lies inside that domain.
  static std::string DomaineInterne();
  static bool AdresseInterne(const std::string& Adresse);
  // A syntactically safe address, host, display name (see the header comment).
  static bool AdresseValide(const std::string& Adresse);
  static bool HoteValide(const std::string& Hote);

  // The step a failure came at: Code is the library's result (CURLcode), DerniereCommande the verb of
  // the last command sent on the connection during the failed operation (empty: none), ConnexionEtablie
  // whether a connection was made.
  static TypeEtapeSmtp EtapeEchec(int Code, const std::string& DerniereCommande, bool ConnexionEtablie);
  // The program's words for a failed step: Code is the library's result, Etape the step it came at
  // (which says what the server refused), ReponseServeur whether the server answered with an error
  // (which tells a refusal from a broken connection), ConnexionEtablie whether the connection was made
  // (which tells a server that does not answer from an address where nothing answers), ErreurSysteme
  // the system's reason of a failed connection (errno: ECONNREFUSED, a refused connection),
  // DerniereCommande the verb of the last command sent (a greeting refused names EHLO or HELO, the one
  // whose reply the message quotes).
  static std::string TexteEchec(int Code, TypeEtapeSmtp Etape, bool ReponseServeur, bool ConnexionEtablie = false,
                                int ErreurSysteme = 0, const std::string& DerniereCommande = std::string());

  // Test seam: the authorities that sign servers' certificates (a PEM file); empty: the system's.
  static void DefinirFichierAutorites(const std::string& Fichier);
  // Test seam: how long a step waits for the connection and for each reply (30 s).
  static void DefinirDelai(int32_t Secondes);

 private:
  struct TConnexion;
  // Runs one command (or a whole message when Message) and keeps the server's error reply.
  bool Executer(const std::string& Commande, bool Message);
  TErreur* Echec(const std::string& Texte);
  // The first line of a failure of the opening or of the sender: the step it came at.
  std::string TexteEtape() const;

  std::unique_ptr<TConnexion> FConnexion;
  std::string FHost;
  int32_t FPort = 25;
  std::string FAdresseExpediteur;
  std::string FFromName;
  std::string FHdrReplyTo;
  std::string FUsername;
  std::string FPassword;
  bool FAuthentification = false;
  std::vector<std::string> FRcptName;
  std::string FMailMessage;
  bool FOwnHeaders = false;
  TErreur* FErreur = nullptr;
  bool FEnvoiEffectue = false;
  bool FAbandonne = false;
};

}  // namespace kz
