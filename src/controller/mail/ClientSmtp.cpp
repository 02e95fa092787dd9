#include "controller/mail/ClientSmtp.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <mutex>

#include "framework/CatalogueParametres.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/LanceurCommandes.h"
#include "platform/os/Registre.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

constexpr std::size_t LongueurMaxLigne = 998;  // a line of a message, its CR LF not counted
// How long a step waits for the connection and for each reply of the server.
long& DelaiSecondes() {
  static long Delai = 30;
  return Delai;
}
constexpr const char* TexteAbandon = "L'échange avec le serveur de messagerie a été abandonné.";

std::string& FichierAutorites() {
  static std::string Fichier;
  return Fichier;
}

bool Controle(unsigned char C) { return C < 0x20 || C == 0x7F; }

std::string Minuscules(std::string Texte) {
  for (char& C : Texte) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return Texte;
}

// "\"Name\" <address>": the name's quotes and backslashes escaped, as a quoted string wants them.
std::string NomExpediteurCite(const std::string& Nom, const std::string& Adresse) {
  std::string Cite = "\"";
  for (char C : Nom) {
    if (C == '"' || C == '\\') Cite += '\\';
    Cite += C;
  }
  return Cite + "\" <" + Adresse + ">";
}

// The commands whose verb tells the step of the exchange (TClientSmtp::EtapeEchec).
constexpr std::string_view VerbesSmtp[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                           "RCPT", "DATA", "NOOP",     "RSET", "QUIT"};

std::string MessageServeur(const std::string& Texte) { return "\r\nMessage du serveur :\r\n" + Texte; }

// The greeting's command a failure names: HELO once the server refused EHLO, else EHLO (the library's
// own greeting, refused before any command was seen).
std::string CommandePresentation(const std::string& DerniereCommande) {
  return DerniereCommande == "HELO" ? DerniereCommande : std::string("EHLO");
}

bool EstCode(CURLcode Code, std::initializer_list<CURLcode> Codes) {
  return std::find(Codes.begin(), Codes.end(), Code) != Codes.end();
}

}  // namespace

// The libcurl handle and what the server said.
struct TClientSmtp::TConnexion {
  CURL* Curl = nullptr;
  std::string ReponseEnCours;  // the lines of a reply not yet complete
  std::string DerniereErreur;  // the last command's reply, when it was 400 or above
  std::string Cause;           // what the step met, in the program's words (empty after a success)
  // The message being sent, line by line.
  const std::string* Texte = nullptr;
  int32_t Position = 0;
  std::string Tampon;  // the current line with its CR LF, not yet handed over
  // Set by the calling thread while a transfer runs: the transfer is to end (the user gave it up, the
  // program stops).
  const std::atomic<bool>* Abandon = nullptr;
  // What the last transfer met: its result, the connection was made, a line of the server came, the
  // system's reason for a failed connection, the verb of the last command sent, the step it failed at.
  CURLcode Resultat = CURLE_OK;
  bool ConnexionEtablie = false;
  bool ReponseRecue = false;
  int ErreurSysteme = 0;
  std::string DerniereCommande;
  TypeEtapeSmtp Etape = ES_Connexion;
  // The operation under way is the client's own QUIT: the library's, which leaves a connection that
  // failed, is no step of it.
  bool QuitDemande = false;
  // The connection's socket while the library holds it open, for the calling thread to cut it.
  std::mutex VerrouSocket;
  curl_socket_t Socket = CURL_SOCKET_BAD;

  ~TConnexion() {
    if (Curl) curl_easy_cleanup(Curl);
  }

  static int Trace(CURL*, curl_infotype Type, char* Donnees, size_t Taille, void* Contexte) {
    auto* Connexion = static_cast<TConnexion*>(Contexte);
    // A command's verb says which step the exchange is at; what follows it (an address, the
    // authentication's data) is not kept.
    if (Type == CURLINFO_HEADER_OUT) {
      std::string Verbe;
      for (std::size_t I = 0; I < Taille && I <= 8 && std::isalpha(static_cast<unsigned char>(Donnees[I])); ++I)
        Verbe += static_cast<char>(std::toupper(static_cast<unsigned char>(Donnees[I])));
      // A refusal quoted is the reply of the command named: one that answered an earlier command (EHLO
      // refused, then HELO) is not said of the next.
      if (std::find(std::begin(VerbesSmtp), std::end(VerbesSmtp), Verbe) != std::end(VerbesSmtp) &&
          (Verbe != "QUIT" || Connexion->QuitDemande)) {
        Connexion->DerniereCommande = Verbe;
        Connexion->DerniereErreur.clear();
      }
      return 0;
    }
    if (Type != CURLINFO_HEADER_IN) return 0;
    Connexion->ReponseRecue = true;
    std::string Ligne(Donnees, Taille);
    while (!Ligne.empty() && (Ligne.back() == '\n' || Ligne.back() == '\r')) Ligne.pop_back();
    if (!Connexion->ReponseEnCours.empty()) Connexion->ReponseEnCours += "\r\n";
    Connexion->ReponseEnCours += Ligne;
    // "250-..." goes on, "250 ..." (or the code alone) ends the reply.
    if (Ligne.size() >= 4 && Ligne[3] == '-') return 0;
    if (!Ligne.empty() && Ligne[0] >= '4') Connexion->DerniereErreur = Utf8VersCp1252(Connexion->ReponseEnCours);
    Connexion->ReponseEnCours.clear();
    return 0;
  }

  static size_t Ecrire(char*, size_t Taille, size_t Nombre, void*) { return Taille * Nombre; }

  static int SocketOuverte(void* Contexte, curl_socket_t Descripteur, curlsocktype) {
    auto* Connexion = static_cast<TConnexion*>(Contexte);
    const std::lock_guard<std::mutex> Garde(Connexion->VerrouSocket);
    Connexion->Socket = Descripteur;
    return CURL_SOCKOPT_OK;
  }

  static int FermerSocket(void* Contexte, curl_socket_t Descripteur) {
    auto* Connexion = static_cast<TConnexion*>(Contexte);
    const std::lock_guard<std::mutex> Garde(Connexion->VerrouSocket);
    if (Connexion->Socket == Descripteur) Connexion->Socket = CURL_SOCKET_BAD;
    return ::close(Descripteur);
  }

  // From the calling thread: the exchange waiting on the connection ends at once (a connection still
  // being made ends at the next progress call).
  void Couper() {
    const std::lock_guard<std::mutex> Garde(VerrouSocket);
    if (Socket != CURL_SOCKET_BAD) ::shutdown(Socket, SHUT_RDWR);
  }

  static int Progression(void* Contexte, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* Connexion = static_cast<const TConnexion*>(Contexte);
    return Connexion->Abandon && Connexion->Abandon->load() ? 1 : 0;
  }

  static size_t Lire(char* Destination, size_t Taille, size_t Nombre, void* Contexte) {
    auto* Connexion = static_cast<TConnexion*>(Contexte);
    const size_t Place = Taille * Nombre;
    size_t Donnes = 0;
    while (Donnes < Place) {
      if (Connexion->Tampon.empty()) {
        if (Connexion->Position == 0) break;
        std::string Ligne;
        LigneSuivante(Connexion->Position, *Connexion->Texte, Ligne);
        Connexion->Tampon = Ligne + "\r\n";
      }
      const size_t Morceau = std::min(Place - Donnes, Connexion->Tampon.size());
      Connexion->Tampon.copy(Destination + Donnes, Morceau);
      Connexion->Tampon.erase(0, Morceau);
      Donnes += Morceau;
    }
    return Donnes;
  }
};

KZ_IMPLEMENTER_CLASSE(TClientSmtp)

TClientSmtp::TClientSmtp() : FConnexion(std::make_unique<TConnexion>()) {}

TClientSmtp::~TClientSmtp() = default;

void TClientSmtp::DefinirFichierAutorites(const std::string& Fichier) { FichierAutorites() = Fichier; }

void TClientSmtp::DefinirDelai(int32_t Secondes) { DelaiSecondes() = Secondes; }

bool TClientSmtp::HoteValide(const std::string& Hote) {
  unsigned char Adresse[16];
  if (::inet_pton(AF_INET, Hote.c_str(), Adresse) == 1 || ::inet_pton(AF_INET6, Hote.c_str(), Adresse) == 1)
    return Hote.find('\0') == std::string::npos;
  if (Hote.empty() || Hote.size() > 253) return false;
  std::size_t Debut = 0;
  while (Debut <= Hote.size()) {
    std::size_t Fin = Hote.find('.', Debut);
    if (Fin == std::string::npos) Fin = Hote.size();
    const std::string_view Etiquette = std::string_view(Hote).substr(Debut, Fin - Debut);
    if (Etiquette.empty() || Etiquette.size() > 63 || Etiquette.front() == '-' || Etiquette.back() == '-') return false;
    for (char C : Etiquette)
      if (!std::isalnum(static_cast<unsigned char>(C)) && C != '-') return false;
    Debut = Fin + 1;
  }
  return true;
}

bool TClientSmtp::AdresseValide(const std::string& Adresse) {
  const std::size_t Arobase = Adresse.rfind('@');
  if (Arobase == std::string::npos || Arobase == 0 || Arobase + 1 == Adresse.size() || Adresse.size() > 254)
    return false;
  for (char C : Adresse) {
    const unsigned char Octet = static_cast<unsigned char>(C);
    if (Controle(Octet) || Octet >= 0x80 || std::string_view(" <>\"(),;:[]\\").find(C) != std::string_view::npos)
      return false;
  }
  return HoteValide(Adresse.substr(Arobase + 1));
}

std::string TClientSmtp::DomaineInterne() {
  TValeurRegistre Valeur;
  const TParametreStockeTexte& Domaine = CatalogueParametres::DomaineInterne;
  if (RegistreProcessus().LireValeur(RR_Machine, Domaine.Cle, Domaine.Nom, Valeur) == RG_Succes &&
      Valeur.Type == VR_Chaine && !Valeur.Donnees.empty())
    return Valeur.Donnees;
  return Domaine.Defaut;
}

bool TClientSmtp::AdresseInterne(const std::string& Adresse) {
  std::string Domaine = "@";
  Domaine.append(Minuscules(DomaineInterne())).append(".");
  return Minuscules(Adresse).find(Domaine) != std::string::npos;
}

TErreur* TClientSmtp::AppliquerParametres(const TypeParametresInternet& P) {
  FErreur = nullptr;
  for (const std::string* Texte : {&P.NomExpediteur, &P.Identifiant, &P.MotDePasse})
    for (char C : *Texte)
      if (Controle(static_cast<unsigned char>(C)))
        return FErreur = Create<TErreur>("Les paramètres SMTP contiennent un caractère de contrôle.");
  if (!HoteValide(P.NomServeur))
    return FErreur = Create<TErreur>(Format(
               "%s n'est ni un nom d'ordinateur ni une adresse IP de serveur de messagerie.", {Citer(P.NomServeur)}));
  if (P.PortIpServeur <= 0 || P.PortIpServeur > 65535)
    return FErreur = Create<TErreur>(Format("Le port %d du serveur de messagerie est invalide.", {P.PortIpServeur}));
  for (const std::string* Adresse : {&P.AdresseExpediteur, &P.AdresseReponse})
    if ((Adresse == &P.AdresseExpediteur || !Adresse->empty()) && !AdresseValide(*Adresse))
      return FErreur = Create<TErreur>(Format("L'adresse électronique %s est invalide.", {Citer(*Adresse)}));
  FHost = P.NomServeur;
  FPort = P.PortIpServeur;
  FAdresseExpediteur = P.AdresseExpediteur;
  FFromName = NomExpediteurCite(P.NomExpediteur, P.AdresseExpediteur);
  FHdrReplyTo = P.AdresseReponse;
  FAuthentification = P.AvecAuthentification;
  FUsername = P.Identifiant;
  FPassword = P.MotDePasse;
  return nullptr;
}

bool TClientSmtp::Connecte() const {
  if (!FConnexion->Curl) return false;
  curl_socket_t Socket = CURL_SOCKET_BAD;
  return curl_easy_getinfo(FConnexion->Curl, CURLINFO_ACTIVESOCKET, &Socket) == CURLE_OK && Socket != CURL_SOCKET_BAD;
}

bool TClientSmtp::Executer(const std::string& Commande, bool Message) {
  TConnexion& C = *FConnexion;
  if (FAbandonne) {
    C.DerniereErreur.clear();
    C.Cause = TexteAbandon;
    return false;
  }
  if (!C.Curl) {
    C.Curl = curl_easy_init();
    if (!C.Curl) {
      C.Etape = ES_Connexion;
      C.Cause = TexteEchec(CURLE_FAILED_INIT, C.Etape, false);
      return false;
    }
    const bool Tls = FPort == 465;  // the port of SMTP over TLS from the start
    const std::string Hote = FHost.find(':') != std::string::npos ? "[" + FHost + "]" : FHost;
    const std::string Url = (Tls ? "smtps://" : "smtp://") + Hote + ":" + std::to_string(FPort);
    curl_easy_setopt(C.Curl, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(C.Curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With an account, TLS or nothing: a server that offers no STARTTLS is left before the account
    // and the password are sent. Without one, STARTTLS whenever the server offers it.
    curl_easy_setopt(C.Curl, CURLOPT_USE_SSL, static_cast<long>(FAuthentification ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!FichierAutorites().empty()) curl_easy_setopt(C.Curl, CURLOPT_CAINFO, FichierAutorites().c_str());
    curl_easy_setopt(C.Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(C.Curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(C.Curl, CURLOPT_CONNECTTIMEOUT, DelaiSecondes());
    curl_easy_setopt(C.Curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, DelaiSecondes());
    curl_easy_setopt(C.Curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(C.Curl, CURLOPT_LOW_SPEED_TIME, DelaiSecondes());
    curl_easy_setopt(C.Curl, CURLOPT_VERBOSE, 1L);  // the replies reach Trace; nothing is printed
    curl_easy_setopt(C.Curl, CURLOPT_DEBUGFUNCTION, &TConnexion::Trace);
    curl_easy_setopt(C.Curl, CURLOPT_DEBUGDATA, &C);
    curl_easy_setopt(C.Curl, CURLOPT_WRITEFUNCTION, &TConnexion::Ecrire);
    curl_easy_setopt(C.Curl, CURLOPT_READFUNCTION, &TConnexion::Lire);
    curl_easy_setopt(C.Curl, CURLOPT_READDATA, &C);
    curl_easy_setopt(C.Curl, CURLOPT_XFERINFOFUNCTION, &TConnexion::Progression);
    curl_easy_setopt(C.Curl, CURLOPT_XFERINFODATA, &C);
    curl_easy_setopt(C.Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(C.Curl, CURLOPT_SOCKOPTFUNCTION, &TConnexion::SocketOuverte);
    curl_easy_setopt(C.Curl, CURLOPT_SOCKOPTDATA, &C);
    curl_easy_setopt(C.Curl, CURLOPT_CLOSESOCKETFUNCTION, &TConnexion::FermerSocket);
    curl_easy_setopt(C.Curl, CURLOPT_CLOSESOCKETDATA, &C);
    if (FAuthentification) {
      curl_easy_setopt(C.Curl, CURLOPT_USERNAME, Cp1252VersUtf8(FUsername).c_str());
      curl_easy_setopt(C.Curl, CURLOPT_PASSWORD, Cp1252VersUtf8(FPassword).c_str());
    }
  }
  C.DerniereErreur.clear();
  C.Cause.clear();
  C.ReponseEnCours.clear();
  C.ReponseRecue = false;
  C.DerniereCommande.clear();
  C.QuitDemande = !Message && Commande == "QUIT";
  // A connection kept from the previous operation was made: the library gives no time of connection
  // for it.
  const bool DejaConnecte = Connecte();
  curl_slist* Destinataires = nullptr;
  if (Message) {
    for (const std::string& Destinataire : FRcptName)
      Destinataires = curl_slist_append(Destinataires, ("<" + Destinataire + ">").c_str());
    const std::string Expediteur = "<" + FAdresseExpediteur + ">";
    curl_easy_setopt(C.Curl, CURLOPT_MAIL_FROM, Expediteur.c_str());
    curl_easy_setopt(C.Curl, CURLOPT_MAIL_RCPT, Destinataires);
    curl_easy_setopt(C.Curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(C.Curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(C.Curl, CURLOPT_UPLOAD, 1L);
    C.Texte = &FMailMessage;
    C.Position = FMailMessage.empty() ? 0 : 1;
    C.Tampon.clear();
  } else {
    curl_easy_setopt(C.Curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(C.Curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(C.Curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(C.Curl, CURLOPT_CUSTOMREQUEST, Commande.c_str());
  }
  // The exchange runs on a thread of its own: under a wait screen the event loop turns meanwhile (the
  // server serves, the windows repaint), the handle and its buffers left alone until it ends.
  CURLcode Resultat = CURLE_OK;
  std::atomic<bool> Abandon{false};
  C.Abandon = &Abandon;
  // A wait given up (the wait screen closed, the program stopping) does not wait for the server: the
  // connection is cut, which ends the transfer at once (one still connecting ends at its next progress
  // call, about once a second).
  ExecuterHorsDuFil([&C, &Resultat] { Resultat = curl_easy_perform(C.Curl); },
                    [&C, &Abandon] {
                      Abandon = true;
                      C.Couper();
                    });
  C.Abandon = nullptr;
  C.Resultat = Resultat;
  if (Abandon) FAbandonne = true;
  curl_off_t DureeConnexion = 0;
  long Errno = 0;
  C.ConnexionEtablie =
      DejaConnecte ||
      (curl_easy_getinfo(C.Curl, CURLINFO_CONNECT_TIME_T, &DureeConnexion) == CURLE_OK && DureeConnexion > 0);
  C.ErreurSysteme = curl_easy_getinfo(C.Curl, CURLINFO_OS_ERRNO, &Errno) == CURLE_OK ? static_cast<int>(Errno) : 0;
  curl_easy_setopt(C.Curl, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(C.Curl, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_slist_free_all(Destinataires);
  C.Texte = nullptr;
  if (Resultat == CURLE_OK && !FAbandonne) return true;
  C.Etape = EtapeEchec(Resultat, C.DerniereCommande, C.ConnexionEtablie);
  C.Cause = FAbandonne ? std::string(TexteAbandon)
                       : TexteEchec(Resultat, C.Etape, !C.DerniereErreur.empty(), C.ConnexionEtablie, C.ErreurSysteme,
                                    C.DerniereCommande);
  return false;
}

TypeEtapeSmtp TClientSmtp::EtapeEchec(int Code, const std::string& DerniereCommande, bool ConnexionEtablie) {
  const auto C = static_cast<CURLcode>(Code);
  if (!ConnexionEtablie) return ES_Connexion;
  // What the library says of its own steps; then the last command sent says which step the server
  // refused or left unanswered.
  if (EstCode(C,
              {CURLE_USE_SSL_FAILED, CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CACERT_BADFILE, CURLE_SSL_ISSUER_ERROR,
               CURLE_SSL_PINNEDPUBKEYNOTMATCH, CURLE_SSL_INVALIDCERTSTATUS, CURLE_SSL_CRL_BADFILE,
               CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_SSL_CIPHER, CURLE_SSL_ENGINE_NOTFOUND,
               CURLE_SSL_ENGINE_SETFAILED, CURLE_SSL_ENGINE_INITFAILED, CURLE_SSL_CLIENTCERT}))
    return ES_Chiffrement;
  if (EstCode(C, {CURLE_LOGIN_DENIED, CURLE_AUTH_ERROR})) return ES_Authentification;
  if (C == CURLE_REMOTE_ACCESS_DENIED) return ES_Presentation;
  if (DerniereCommande.empty()) return ES_Accueil;
  if (DerniereCommande == "EHLO" || DerniereCommande == "HELO") return ES_Presentation;
  if (DerniereCommande == "STARTTLS") return ES_Chiffrement;
  if (DerniereCommande == "AUTH") return ES_Authentification;
  if (DerniereCommande == "MAIL") return ES_Expediteur;
  if (DerniereCommande == "RCPT") return ES_Destinataire;
  if (DerniereCommande == "DATA") return ES_Texte;
  return ES_Commande;
}

std::string TClientSmtp::TexteEchec(int Code, TypeEtapeSmtp Etape, bool ReponseServeur, bool ConnexionEtablie,
                                    int ErreurSysteme, const std::string& DerniereCommande) {
  const auto C = static_cast<CURLcode>(Code);
  if (EstCode(C, {CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_RESOLVE_PROXY}))
    return "Le nom du serveur de messagerie ne correspond à aucune adresse connue.";
  if (C == CURLE_COULDNT_CONNECT && ErreurSysteme == ECONNREFUSED)
    return "Le serveur de messagerie refuse la connexion sur ce port.";
  if (C == CURLE_COULDNT_CONNECT)
    return "Le serveur de messagerie ne répond pas à cette adresse sur ce port, ou refuse la connexion.";
  if (C == CURLE_OPERATION_TIMEDOUT)
    return Format(ConnexionEtablie ? "Le serveur de messagerie n'a pas répondu dans le délai imparti (%d secondes)."
                                   : "Le serveur de messagerie ne répond pas à cette adresse sur ce port "
                                     "(aucune réponse en %d secondes).",
                  {static_cast<int32_t>(DelaiSecondes())});
  if (EstCode(C, {CURLE_PEER_FAILED_VERIFICATION, CURLE_SSL_CACERT_BADFILE, CURLE_SSL_ISSUER_ERROR,
                  CURLE_SSL_PINNEDPUBKEYNOTMATCH, CURLE_SSL_INVALIDCERTSTATUS, CURLE_SSL_CRL_BADFILE}))
    return "Le certificat du serveur de messagerie n'a pas pu être vérifié : la connexion sécurisée est refusée.";
  // Only asked for with an account: STARTTLS not offered, or refused.
  if (C == CURLE_USE_SSL_FAILED)
    return ReponseServeur ? "Le serveur de messagerie a refusé la connexion chiffrée (STARTTLS) : le mot de passe "
                            "n'est jamais envoyé en clair."
                          : "Le serveur de messagerie ne propose pas de connexion chiffrée (STARTTLS) : le mot de "
                            "passe n'est jamais envoyé en clair.";
  if (EstCode(C, {CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_SSL_CIPHER, CURLE_SSL_ENGINE_NOTFOUND,
                  CURLE_SSL_ENGINE_SETFAILED, CURLE_SSL_ENGINE_INITFAILED, CURLE_SSL_SHUTDOWN_FAILED,
                  CURLE_SSL_CLIENTCERT}))
    return "La connexion sécurisée (TLS) avec le serveur de messagerie n'a pas pu être établie.";
  // Over SMTP the library says so of a greeting refused: EHLO, then HELO when nothing requires TLS.
  if (C == CURLE_REMOTE_ACCESS_DENIED)
    return Format("Le serveur de messagerie a refusé la présentation du client (%s).",
                  {CommandePresentation(DerniereCommande)});
  if (EstCode(C, {CURLE_LOGIN_DENIED, CURLE_AUTH_ERROR}))
    return "Le serveur de messagerie a refusé le nom de compte ou le mot de passe.";
  // A refusal the server answered (a failed send, a reply the library did not expect): what it
  // refused is the step's.
  if (ReponseServeur && EstCode(C, {CURLE_SEND_ERROR, CURLE_WEIRD_SERVER_REPLY})) {
    switch (Etape) {
      case ES_Accueil:
        return LoadResString(ClientSmtp_RS_AccueilRefuse);
      case ES_Expediteur:
        return LoadResString(ClientSmtp_RS_ExpediteurRefuse);
      case ES_Destinataire:
        return LoadResString(ClientSmtp_RS_DestinataireRefuse);
      case ES_Texte:
        return LoadResString(ClientSmtp_RS_TexteRefuse);
      default:
        return "Le serveur de messagerie a refusé la commande.";
    }
  }
  if (EstCode(C, {CURLE_SEND_ERROR, CURLE_RECV_ERROR, CURLE_GOT_NOTHING, CURLE_PARTIAL_FILE}))
    return "La connexion avec le serveur de messagerie a été interrompue.";
  if (C == CURLE_WEIRD_SERVER_REPLY) return "Le serveur de messagerie a répondu de façon inattendue.";
  if (EstCode(C, {CURLE_UNSUPPORTED_PROTOCOL, CURLE_URL_MALFORMAT}))
    return "L'adresse du serveur de messagerie ne peut pas être utilisée.";
  if (EstCode(C, {CURLE_OUT_OF_MEMORY, CURLE_FAILED_INIT}))
    return "Les ressources nécessaires à la connexion manquent.";
  if (EstCode(C, {CURLE_READ_ERROR, CURLE_ABORTED_BY_CALLBACK})) return "Le texte du message n'a pas pu être transmis.";
  return Format("La communication avec le serveur de messagerie a échoué (erreur %d).", {Code});
}

TErreur* TClientSmtp::Echec(const std::string& Texte) {
  const TConnexion& C = *FConnexion;
  std::string Message = Texte;
  if (!C.Cause.empty()) Message += "\r\n" + C.Cause;
  if (!C.DerniereErreur.empty()) Message += MessageServeur(C.DerniereErreur);
  return FErreur = Create<TErreur>(Message);
}

std::string TClientSmtp::TexteEtape() const {
  const TConnexion& C = *FConnexion;
  switch (C.Etape) {
    case ES_Connexion:
      return Format("Connexion au serveur %s impossible.", {Citer(FHost)});
    case ES_Accueil:
      // A server that took the connection and never said a word is not one that could not be reached.
      if (!FAbandonne && !C.ReponseRecue)
        return Format("Le serveur %s a accepté la connexion mais n'a rien répondu.", {Citer(FHost)});
      return Format(LoadResString(ClientSmtp_RS_EchecAccueil_S), {Citer(FHost)});
    case ES_Presentation:
      return Format(LoadResString(ClientSmtp_RS_EchecPresentation_SS),
                    {Citer(FHost), CommandePresentation(C.DerniereCommande)});
    case ES_Chiffrement:
      return Format(LoadResString(ClientSmtp_RS_EchecChiffrement_S), {Citer(FHost)});
    case ES_Authentification:
      return Format("Authentification auprès du serveur %s impossible.", {Citer(FHost)});
    case ES_Expediteur:
      if (!C.DerniereErreur.empty()) return Format("Le serveur a rejeté le nom d'utilisateur %s.", {Citer(FFromName)});
      return Format(LoadResString(ClientSmtp_RS_EchecExpediteur_SS), {FFromName, Citer(FHost)});
    default:
      return Format(LoadResString(ClientSmtp_RS_EchecCommande_SS),
                    {Citer(FHost), C.DerniereCommande.empty() ? std::string("?") : C.DerniereCommande});
  }
}

TErreur* TClientSmtp::Connecter() {
  if (Connecte()) return nullptr;
  FErreur = nullptr;
  FEnvoiEffectue = false;
  FAbandonne = false;
  if (FHost.empty()) {
    FConnexion->DerniereErreur.clear();
    FConnexion->Etape = ES_Connexion;
    FConnexion->Cause = "Aucun serveur de messagerie n'est indiqué.";
    return Echec(TexteEtape());
  }
  if (Executer("NOOP", false)) return nullptr;
  return Echec(TexteEtape());
}

TErreur* TClientSmtp::EnvoyerExpediteur() {
  FErreur = nullptr;
  if (!Executer("MAIL FROM:<" + FAdresseExpediteur + ">", false)) return Echec(TexteEtape());
  return nullptr;
}

TErreur* TClientSmtp::Reinitialiser() {
  FErreur = nullptr;
  const bool Reussi = Executer("RSET", false);
  FEnvoiEffectue = !Reussi;
  if (!Reussi) return Echec(Format("Le serveur %s a rejeté la demande de réinitialisation.", {FHost}));
  return nullptr;
}

TErreur* TClientSmtp::Deconnecter() {
  FErreur = nullptr;
  if (!FConnexion->Curl || (!Connecte() && !FAbandonne)) return nullptr;
  // An exchange given up is not taken up again: the connection is let go without a word.
  const bool Reussi = FAbandonne || Executer("QUIT", false);
  // libcurl keeps a connection for the next transfer and says QUIT itself when it lets it go: after
  // our QUIT the connection is over, so it is shut here and the handle let go (its own QUIT then meets
  // a closed socket, and the server sees one QUIT).
  curl_socket_t Socket = CURL_SOCKET_BAD;
  if (curl_easy_getinfo(FConnexion->Curl, CURLINFO_ACTIVESOCKET, &Socket) == CURLE_OK && Socket != CURL_SOCKET_BAD)
    ::shutdown(Socket, SHUT_RDWR);
  curl_easy_cleanup(FConnexion->Curl);
  FConnexion->Curl = nullptr;
  if (!Reussi) return Echec(Format("La déconnexion du serveur %s ne s'est pas passée correctement.", {Citer(FHost)}));
  return nullptr;
}

TErreur* TClientSmtp::Tester() {
  TErreur* Erreur = Connecter();
  if (Erreur) return Erreur;
  Erreur = EnvoyerExpediteur();
  TErreur* ErreurDeconnexion = Deconnecter();
  return FErreur = Erreur ? Erreur : ErreurDeconnexion;
}

TErreur* TClientSmtp::EnvoyerCourrier() {
  FErreur = nullptr;
  if (AdresseInterne(FFromName)) {
    for (std::size_t I = FRcptName.size(); I-- > 0;) {
      if (AdresseInterne(FRcptName[I])) continue;
      if (AfficherMessage(true, Format(LoadResString(ClientSmtp_RS_Confirmation_S), {FRcptName[I]}),
                          "Message interne : confirmation d'envoi d'un courrier électronique", GM_Confirmation,
                          BM_OK | BM_Annuler) == mrCancel)
        FRcptName.erase(FRcptName.begin() + static_cast<std::ptrdiff_t>(I));
    }
  }
  if (FRcptName.empty())
    return FErreur = Create<TErreur>("Impossible d'envoyer un courrier électronique sans destinataire.");
  for (const std::string& Destinataire : FRcptName)
    if (!AdresseValide(Destinataire))
      return FErreur = Create<TErreur>(Format("L'adresse électronique %s est invalide.", {Citer(Destinataire)}));
  if (FEnvoiEffectue) {
    if (TErreur* Erreur = Reinitialiser()) return Erreur;
  }
  if (!FOwnHeaders) {
    // The client's own headers before the text.
    std::string EnTetes = "From: " + FFromName + "\r\n";
    if (!FHdrReplyTo.empty()) EnTetes += "Reply-To: " + FHdrReplyTo + "\r\n";
    FMailMessage = EnTetes + "\r\n" + FMailMessage;
    FOwnHeaders = true;
  }
  const bool Reussi = Executer(std::string(), true);
  FEnvoiEffectue = true;
  if (Reussi) return nullptr;
  if (FRcptName.size() == 1)
    return Echec(Format("Le courrier électronique n'a pas pu être délivré à %s.", {FRcptName[0]}));
  std::string Texte = "Le courrier électronique n'a pas pu être délivré à :";
  for (const std::string& Destinataire : FRcptName) Texte += "\r\n\t" + Destinataire;
  return Echec(Texte);
}

void TClientSmtp::LigneSuivante(int32_t& Position, const std::string& Texte, std::string& Ligne) {
  Ligne.clear();
  if (Position <= 0 || static_cast<std::size_t>(Position) > Texte.size()) {
    Position = 0;
    return;
  }
  const std::size_t Debut = static_cast<std::size_t>(Position) - 1;
  const std::size_t Fin = Texte.find("\r\n", Debut);
  const std::size_t Longueur = (Fin == std::string::npos ? Texte.size() : Fin) - Debut;
  if (Longueur > LongueurMaxLigne) {
    Ligne = Texte.substr(Debut, LongueurMaxLigne);
    Position += static_cast<int32_t>(LongueurMaxLigne);
    return;
  }
  Ligne = Texte.substr(Debut, Longueur);
  const std::size_t Suite = Fin == std::string::npos ? Texte.size() : Fin + 2;
  Position = Suite >= Texte.size() ? 0 : static_cast<int32_t>(Suite + 1);
}

}  // namespace kz
