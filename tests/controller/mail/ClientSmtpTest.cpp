#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "ServeurSmtpEssai.h"
#include "controller/mail/ClientSmtp.h"
#include "platform/os/LanceurCommandes.h"
#include "platform/rtl/ALaSortie.h"

namespace kz {
namespace {

using essai::TServeurSmtpEssai;

TypeParametresInternet ParametresLocaux(int Port) {
  TypeParametresInternet P;
  P.Valide = true;
  P.NomServeur = "127.0.0.1";
  P.PortIpServeur = Port;
  P.NomExpediteur = "Contr\xf4leur";
  P.AdresseExpediteur = "kz@exemple.fr";
  return P;
}

TEST(ClientSmtp, BodyLinesAreCutAt998Characters) {
  struct TCas {
    std::string Texte;
    std::vector<std::string> Lignes;
  };
  const std::string Longue(2000, 'a');
  const TCas Cas[] = {
      {"un\r\ndeux\r\n", {"un", "deux"}},
      {"un\r\n\r\ntrois", {"un", "", "trois"}},  // a last line without line break is sent whole
      {Longue + "\r\nfin\r\n", {std::string(998, 'a'), std::string(998, 'a'), std::string(4, 'a'), "fin"}},
      {std::string(998, 'b') + "\r\n", {std::string(998, 'b')}},
      {"", {}},
  };
  for (const TCas& C : Cas) {
    std::vector<std::string> Lignes;
    int32_t Position = C.Texte.empty() ? 0 : 1;
    while (Position != 0) {
      std::string Ligne;
      TClientSmtp::LigneSuivante(Position, C.Texte, Ligne);
      Lignes.push_back(Ligne);
    }
    EXPECT_EQ(Lignes, C.Lignes) << C.Texte.substr(0, 20);
  }
}

TEST(ClientSmtp, SettingsThatCouldAddACommandOrAHeaderAreRefused) {
  struct TCas {
    void (*Changer)(TypeParametresInternet&);
    bool Accepte;
  };
  const TCas Cas[] = {
      {[](TypeParametresInternet&) {}, true},
      {[](TypeParametresInternet& P) { P.NomServeur = "smtp.exemple.fr"; }, true},
      {[](TypeParametresInternet& P) { P.NomServeur = "::1"; }, true},
      {[](TypeParametresInternet& P) { P.NomServeur = "smtp.exemple.fr/chemin"; }, false},
      {[](TypeParametresInternet& P) { P.NomServeur = "h\xf4te"; }, false},
      {[](TypeParametresInternet& P) { P.NomServeur = "a b"; }, false},
      {[](TypeParametresInternet& P) { P.NomServeur = ""; }, false},
      {[](TypeParametresInternet& P) { P.NomServeur = "-x.fr"; }, false},
      {[](TypeParametresInternet& P) { P.PortIpServeur = 70000; }, false},
      {[](TypeParametresInternet& P) { P.AdresseExpediteur = "kz@exemple.fr>\r\nRCPT TO:<x@y.fr"; }, false},
      {[](TypeParametresInternet& P) { P.AdresseExpediteur = "kz exemple.fr"; }, false},
      {[](TypeParametresInternet& P) { P.AdresseExpediteur = "@exemple.fr"; }, false},
      {[](TypeParametresInternet& P) { P.AdresseReponse = "r\xe9ponse@exemple.fr"; }, false},
      {[](TypeParametresInternet& P) { P.AdresseReponse = "reponse@exemple.fr"; }, true},
      {[](TypeParametresInternet& P) { P.NomExpediteur = "Nom\r\nBcc: x@y.fr"; }, false},
      {[](TypeParametresInternet& P) { P.MotDePasse = "a\nb"; }, false},
  };
  for (std::size_t I = 0; I < std::size(Cas); ++I) {
    TPtr<TClientSmtp> Client(Create<TClientSmtp>());
    TypeParametresInternet P = ParametresLocaux(25);
    Cas[I].Changer(P);
    EXPECT_EQ(Client->AppliquerParametres(P) == nullptr, Cas[I].Accepte) << I;
  }
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  TypeParametresInternet P = ParametresLocaux(25);
  P.NomExpediteur = "Jean \"JJ\" \\ Dupont";
  ASSERT_EQ(Client->AppliquerParametres(P), nullptr);
  EXPECT_EQ(Client->FromName(), "\"Jean \\\"JJ\\\" \\\\ Dupont\" <kz@exemple.fr>");
}

class ClientSmtpServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!essai::ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  }
};

TEST_F(ClientSmtpServeur, TheTestConnectsAnnouncesTheSenderAndQuits) {
  TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Serveur.Port())), nullptr);
  TErreur* Erreur = Client->Tester();
  EXPECT_EQ(Erreur, nullptr) << (Erreur ? Erreur->GetMessage() : "");
  EXPECT_FALSE(Client->Connecte());
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 QUIT\n");
}

TEST_F(ClientSmtpServeur, ASenderRefusedGivesTheServersMessageAndTheConnectionStillCloses) {
  TServeurSmtpEssai Serveur({"--refuser-expediteur"});
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Serveur.Port())), nullptr);
  TErreur* Erreur = Client->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Le serveur a rejet\xe9 le nom d'utilisateur \"\"\"Contr\xf4leur\"\" <kz@exemple.fr>\".\r\n"
            "Le serveur de messagerie a refus\xe9 l'exp\xe9"
            "diteur.\r\n"
            "Message du serveur :\r\n553 5.7.1 Expediteur refuse");
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 QUIT\n");
}

// A server that refuses the client's greeting (EHLO, then HELO): the test says so in words, with the
// server's reply, naming HELO, the command that reply answered, and goes no further.
TEST_F(ClientSmtpServeur, ARefusedGreetingIsSaidInWords) {
  TServeurSmtpEssai Serveur({"--refuser-ehlo"});
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Serveur.Port())), nullptr);
  TErreur* Erreur = Client->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Présentation au serveur \"127.0.0.1\" impossible (HELO).\r\n"
            "Le serveur de messagerie a refusé la présentation du client (HELO).\r\n"
            "Message du serveur :\r\n550 5.7.1 HELO refuse");
  EXPECT_FALSE(Client->Connecte());
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 HELO\n");
}

// A TCP port of 127.0.0.1 that the system picks, held as a server that never answers would hold it:
// - Muet: listening, never accepting: the system completes the connections, and nothing is ever said
//   on them;
// - Ferme: taken, not listening: a connection is refused;
// - Sature: listening with its queue full (one connection made and never accepted): the system drops
//   every packet of a new connection, which nothing ever answers.
class TPortLocal {
 public:
  enum TypeConduite : uint8_t { Muet, Ferme, Sature };
  explicit TPortLocal(TypeConduite Conduite)
      : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
        FPlein(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Longueur = sizeof A;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 ||
        (Conduite != Ferme && ::listen(FSocket, Conduite == Sature ? 0 : 4) != 0) ||
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&A), &Longueur) != 0 ||
        (Conduite == Sature && ::connect(FPlein, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0))
      return;
    FPort = ntohs(A.sin_port);
  }
  ~TPortLocal() {
    ::close(FPlein);
    ::close(FSocket);
  }
  TPortLocal(const TPortLocal&) = delete;
  TPortLocal& operator=(const TPortLocal&) = delete;
  int Port() const { return FPort; }
  int Socket() const { return FSocket; }

 private:
  int FSocket;
  int FPlein;
  int FPort = 0;
};

// A port where nothing listens refuses the connection; a server that takes it and never answers is
// said as such, not as a connection that could not be made.
TEST(ClientSmtp, ARefusedConnectionAndASilentServerAreToldApart) {
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(1)), nullptr);  // nothing listens on port 1
  TErreur* Erreur = Client->Connecter();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
            "Le serveur de messagerie refuse la connexion sur ce port.");
  EXPECT_EQ(Client->Deconnecter(), nullptr);  // nothing to close

  const TPortLocal Muet(TPortLocal::Muet);
  ASSERT_NE(Muet.Port(), 0);
  TClientSmtp::DefinirDelai(2);
  const TALaSortie Retablir([] { TClientSmtp::DefinirDelai(30); });
  TPtr<TClientSmtp> Autre(Create<TClientSmtp>());
  ASSERT_EQ(Autre->AppliquerParametres(ParametresLocaux(Muet.Port())), nullptr);
  Erreur = Autre->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Le serveur \"127.0.0.1\" a accepté la connexion mais n'a rien répondu.\r\n"
            "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).");
  EXPECT_FALSE(Autre->Abandonne());
}

// A wait given up while the server says nothing (the wait screen closed) cuts the connection at once,
// whatever the delay left: the server sees it closed without a word, the step fails as given up, and
// the test's later steps send nothing.
TEST(ClientSmtp, AWaitGivenUpCutsTheConnectionAtOnceAndNothingIsSentAfter) {
  const TPortLocal Muet(TPortLocal::Muet);
  ASSERT_NE(Muet.Port(), 0);
  int Connexion = -1;
  // The wait gives up once the server has the connection in hand.
  const TAttenteCommandes Precedente = DefinirAttenteCommandes({[&](const std::function<bool()>& Terminee, bool) {
                                                                  pollfd P{Muet.Socket(), POLLIN, 0};
                                                                  while (!Terminee() && ::poll(&P, 1, 50) == 0) {
                                                                  }
                                                                  if (P.revents & POLLIN)
                                                                    Connexion =
                                                                        ::accept(Muet.Socket(), nullptr, nullptr);
                                                                },
                                                                [] {}});
  const TALaSortie Retablir([&] {
    DefinirAttenteCommandes(Precedente);
    if (Connexion >= 0) ::close(Connexion);
  });
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Muet.Port())), nullptr);
  const auto Debut = std::chrono::steady_clock::now();
  TErreur* Erreur = Client->Tester();
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::seconds(10)) << "it waited for the server";
  ASSERT_GE(Connexion, 0);
  EXPECT_TRUE(Client->Abandonne());
  ASSERT_NE(Erreur, nullptr);
  // Given up while the library meets the connection or waits for the greeting: either is the step.
  const std::string Message = Erreur->GetMessage();
  const std::string Etape = Message.substr(0, Message.find("\r\n"));
  EXPECT_TRUE(Etape == "Connexion au serveur \"127.0.0.1\" impossible." ||
              Etape == "Ouverture de la session avec le serveur \"127.0.0.1\" impossible.")
      << Message;
  EXPECT_EQ(Message.substr(std::min(Message.size(), Etape.size() + 2)),
            "L'échange avec le serveur de messagerie a été abandonné.");
  EXPECT_FALSE(Client->Connecte());
  // Closed, and not a byte on it.
  pollfd P{Connexion, POLLIN, 0};
  ASSERT_EQ(::poll(&P, 1, 5000), 1);
  char Octet = 0;
  EXPECT_EQ(::recv(Connexion, &Octet, 1, 0), 0);
}

// Each kind of failure the library reports has its own French text; a refusal the server answered
// says what it refused, by the step it came at (the greeting, the sender, a recipient, the text), and
// a broken connection is told from it; a delay passed tells a server that took the connection from an
// address where nothing answers, and a refused connection is said as one.
TEST(ClientSmtp, EachKindOfFailureHasItsOwnFrenchText) {
  struct TCas {
    CURLcode Code;
    TypeEtapeSmtp Etape;
    bool ReponseServeur;
    const char* Texte;
    bool ConnexionEtablie = false;
    int ErreurSysteme = 0;
    const char* DerniereCommande = "";
  };
  const TCas Cas[] = {
      {CURLE_COULDNT_RESOLVE_HOST, ES_Connexion, false,
       "Le nom du serveur de messagerie ne correspond à aucune adresse connue."},
      {CURLE_COULDNT_CONNECT, ES_Connexion, false,
       "Le serveur de messagerie ne répond pas à cette adresse sur ce port, ou refuse la connexion."},
      {CURLE_COULDNT_CONNECT, ES_Connexion, false, "Le serveur de messagerie refuse la connexion sur ce port.", false,
       ECONNREFUSED},
      {CURLE_OPERATION_TIMEDOUT, ES_Connexion, false,
       "Le serveur de messagerie ne répond pas à cette adresse sur ce port (aucune réponse en 30 secondes)."},
      {CURLE_OPERATION_TIMEDOUT, ES_Expediteur, false,
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (30 secondes).", true},
      {CURLE_PEER_FAILED_VERIFICATION, ES_Chiffrement, false,
       "Le certificat du serveur de messagerie n'a pas pu être vérifié : la connexion sécurisée est "
       "refusée."},
      {CURLE_SSL_CONNECT_ERROR, ES_Chiffrement, false,
       "La connexion sécurisée (TLS) avec le serveur de messagerie n'a pas pu être établie."},
      {CURLE_USE_SSL_FAILED, ES_Chiffrement, false,
       "Le serveur de messagerie ne propose pas de connexion chiffrée (STARTTLS) : le mot de passe n'est jamais "
       "envoyé en clair."},
      {CURLE_USE_SSL_FAILED, ES_Chiffrement, true,
       "Le serveur de messagerie a refusé la connexion chiffrée (STARTTLS) : le mot de passe n'est jamais envoyé "
       "en clair."},
      {CURLE_LOGIN_DENIED, ES_Authentification, true,
       "Le serveur de messagerie a refusé le nom de compte ou le mot de passe."},
      {CURLE_AUTH_ERROR, ES_Authentification, false,
       "Le serveur de messagerie a refusé le nom de compte ou le mot de passe."},
      {CURLE_WEIRD_SERVER_REPLY, ES_Accueil, true, "Le serveur de messagerie refuse d'ouvrir une session."},
      {CURLE_WEIRD_SERVER_REPLY, ES_Expediteur, true, "Le serveur de messagerie a refusé l'expéditeur."},
      {CURLE_SEND_ERROR, ES_Expediteur, true, "Le serveur de messagerie a refusé l'expéditeur."},
      {CURLE_SEND_ERROR, ES_Destinataire, true, "Le serveur de messagerie a refusé un destinataire."},
      {CURLE_SEND_ERROR, ES_Texte, true, "Le serveur de messagerie a refusé le texte du message."},
      {CURLE_WEIRD_SERVER_REPLY, ES_Texte, true, "Le serveur de messagerie a refusé le texte du message."},
      {CURLE_WEIRD_SERVER_REPLY, ES_Commande, true, "Le serveur de messagerie a refusé la commande."},
      {CURLE_SEND_ERROR, ES_Destinataire, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_RECV_ERROR, ES_Accueil, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_GOT_NOTHING, ES_Accueil, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_WEIRD_SERVER_REPLY, ES_Commande, false, "Le serveur de messagerie a répondu de façon inattendue."},
      {CURLE_UNSUPPORTED_PROTOCOL, ES_Connexion, false,
       "L'adresse du serveur de messagerie ne peut pas être utilisée."},
      {CURLE_OUT_OF_MEMORY, ES_Connexion, false, "Les ressources nécessaires à la connexion manquent."},
      {CURLE_READ_ERROR, ES_Texte, false, "Le texte du message n'a pas pu être transmis."},
      {CURLE_REMOTE_ACCESS_DENIED, ES_Presentation, true,
       "Le serveur de messagerie a refusé la présentation du client (EHLO).", true, 0, "EHLO"},
      {CURLE_REMOTE_ACCESS_DENIED, ES_Presentation, true,
       "Le serveur de messagerie a refusé la présentation du client (HELO).", true, 0, "HELO"},
      {CURLE_FILESIZE_EXCEEDED, ES_Texte, false,
       "La communication avec le serveur de messagerie a échoué (erreur 63)."},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(TClientSmtp::TexteEchec(C.Code, C.Etape, C.ReponseServeur, C.ConnexionEtablie, C.ErreurSysteme,
                                      C.DerniereCommande),
              C.Texte)
        << C.Code << " " << C.Etape << " " << C.ReponseServeur << " " << C.ConnexionEtablie;
}

// The step a failure came at: the connection when none was made; then what the library says of its
// own steps (TLS, the account, the greeting refused whole); then the last command sent.
TEST(ClientSmtp, TheStepOfAFailureIsTheLastCommandSentUnlessTheLibrarySaysWhich) {
  struct TCas {
    CURLcode Code;
    const char* DerniereCommande;
    bool ConnexionEtablie;
    TypeEtapeSmtp Etape;
  };
  const TCas Cas[] = {
      {CURLE_COULDNT_CONNECT, "", false, ES_Connexion},
      {CURLE_OPERATION_TIMEDOUT, "", false, ES_Connexion},
      {CURLE_OPERATION_TIMEDOUT, "", true, ES_Accueil},
      {CURLE_WEIRD_SERVER_REPLY, "", true, ES_Accueil},
      {CURLE_REMOTE_ACCESS_DENIED, "HELO", true, ES_Presentation},
      {CURLE_OPERATION_TIMEDOUT, "EHLO", true, ES_Presentation},
      {CURLE_USE_SSL_FAILED, "EHLO", true, ES_Chiffrement},
      {CURLE_PEER_FAILED_VERIFICATION, "STARTTLS", true, ES_Chiffrement},
      {CURLE_SSL_CONNECT_ERROR, "", true, ES_Chiffrement},  // port 465: TLS before the greeting
      {CURLE_OPERATION_TIMEDOUT, "STARTTLS", true, ES_Chiffrement},
      {CURLE_LOGIN_DENIED, "AUTH", true, ES_Authentification},
      {CURLE_OPERATION_TIMEDOUT, "AUTH", true, ES_Authentification},
      {CURLE_WEIRD_SERVER_REPLY, "NOOP", true, ES_Commande},
      {CURLE_WEIRD_SERVER_REPLY, "MAIL", true, ES_Expediteur},
      {CURLE_SEND_ERROR, "RCPT", true, ES_Destinataire},
      {CURLE_SEND_ERROR, "DATA", true, ES_Texte},
      {CURLE_WEIRD_SERVER_REPLY, "RSET", true, ES_Commande},
      {CURLE_GOT_NOTHING, "QUIT", true, ES_Commande},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(TClientSmtp::EtapeEchec(C.Code, C.DerniereCommande, C.ConnexionEtablie), C.Etape)
        << C.Code << " " << C.DerniereCommande << " " << C.ConnexionEtablie;
}

TEST_F(ClientSmtpServeur, AWholeMessageLongLinesCutADotLineIntact) {
  TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Serveur.Port())), nullptr);
  ASSERT_EQ(Client->Connecter(), nullptr);
  Client->SetOwnHeaders(true);
  Client->RcptName() = {"a@x.fr"};
  Client->MailMessage() =
      "Subject: essai\r\n\r\n.commence par un point\r\n" + std::string(2000, 'z') + "\r\n..deux\r\n";
  TErreur* Erreur = Client->EnvoyerCourrier();
  ASSERT_EQ(Erreur, nullptr) << Erreur->GetMessage();
  Client->RcptName() = {"b@x.fr"};
  ASSERT_EQ(Client->EnvoyerCourrier(), nullptr);  // a reset first
  ASSERT_EQ(Client->Deconnecter(), nullptr);
  EXPECT_EQ(Serveur.Courrier(1), "Subject: essai\r\n\r\n.commence par un point\r\n" + std::string(998, 'z') + "\r\n" +
                                     std::string(998, 'z') + "\r\n" + std::string(4, 'z') + "\r\n..deux\r\n");
  EXPECT_EQ(Serveur.Commandes(),
            "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 RCPT <a@x.fr>\n1 DATA\n1 RSET\n1 MAIL <kz@exemple.fr>\n"
            "1 RCPT <b@x.fr>\n1 DATA\n1 QUIT\n");
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// Authentication: over TLS only (STARTTLS, with the server's certificate checked); a server that
// offers no STARTTLS never sees the account, and a refused account is said as a failed authentication.
// The test server notes the mechanism, the account and password it was given, and the connection's
// state (CLAIR or TLS).
class AuthentificationSmtp : public ClientSmtpServeur {
 protected:
  void SetUp() override {
    ClientSmtpServeur::SetUp();
    if (IsSkipped()) return;
    char Modele[] = "/tmp/kz-smtp-tls-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
    const std::string Commande =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        (Dossier / "cle.pem").string() + " -out " + (Dossier / "certificat.pem").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(Commande.c_str()), 0);
  }
  void TearDown() override {
    TClientSmtp::DefinirFichierAutorites("");
    if (!Dossier.empty()) std::filesystem::remove_all(Dossier);
  }
  // Tls: the server offers STARTTLS, and AUTH in the clear too unless not EnClair (it would take the
  // password either way).
  std::vector<std::string> Options(bool Tls, bool EnClair = true) {
    std::vector<std::string> O = {"--utilisateur", "jean", "--mot-de-passe", MotDePasse};
    if (Tls)
      O.insert(O.end(),
               {"--certificat", (Dossier / "certificat.pem").string(), "--cle", (Dossier / "cle.pem").string()});
    if (Tls && EnClair) O.push_back("--auth-en-clair");
    return O;
  }
  TypeParametresInternet Parametres(int Port, const std::string& Secret) {
    TypeParametresInternet P = ParametresLocaux(Port);
    P.AvecAuthentification = true;
    P.Identifiant = "jean";
    P.MotDePasse = Secret;
    return P;
  }

  std::filesystem::path Dossier;
  const std::string MotDePasse = "plus de douze caracteres";
};

// The server offers AUTH and no STARTTLS: the client leaves after EHLO, before the account and the
// password, and says why; the server never sees them.
TEST_F(AuthentificationSmtp, AServerWithoutStarttlsNeverSeesTheAccount) {
  TServeurSmtpEssai Serveur(Options(false));
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(Parametres(Serveur.Port(), MotDePasse)), nullptr);
  TErreur* Erreur = Client->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Connexion chiffrée (TLS) avec le serveur \"127.0.0.1\" impossible.\r\n"
            "Le serveur de messagerie ne propose pas de connexion chiffrée (STARTTLS) : le mot de passe n'est "
            "jamais envoyé en clair.");
  EXPECT_FALSE(Client->Connecte());
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n");
}

TEST_F(AuthentificationSmtp, OverTlsWhenTheServerOffersItAndOnlyWithATrustedCertificate) {
  TServeurSmtpEssai Serveur(Options(true));
  ASSERT_TRUE(Serveur.Pret());
  {
    // The system's authorities do not know the server's certificate: nothing is sent in the clear.
    TPtr<TClientSmtp> Client(Create<TClientSmtp>());
    ASSERT_EQ(Client->AppliquerParametres(Parametres(Serveur.Port(), MotDePasse)), nullptr);
    TErreur* Refus = Client->Connecter();
    ASSERT_NE(Refus, nullptr);
    EXPECT_EQ(Refus->GetMessage(),
              "Connexion chiffrée (TLS) avec le serveur \"127.0.0.1\" impossible.\r\n"
              "Le certificat du serveur de messagerie n'a pas pu être vérifié : la connexion sécurisée "
              "est refusée.");
    EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n");
  }
  TClientSmtp::DefinirFichierAutorites((Dossier / "certificat.pem").string());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(Parametres(Serveur.Port(), MotDePasse)), nullptr);
  TErreur* Erreur = Client->Tester();
  EXPECT_EQ(Erreur, nullptr) << (Erreur ? Erreur->GetMessage() : "");
  // EHLO again once TLS is up, and only then the account.
  EXPECT_EQ(Serveur.Commandes(),
            "1 EHLO\n2 EHLO\n2 EHLO\n2 AUTH PLAIN jean:plus de douze caracteres TLS\n2 NOOP\n"
            "2 MAIL <kz@exemple.fr>\n2 QUIT\n");
}

// A password the server refuses, on a connection that was made (over TLS): an authentication that
// failed, with the server's reply, not a connection that could not be made.
TEST_F(AuthentificationSmtp, ARefusedPasswordIsSaidAsAFailedAuthentication) {
  TServeurSmtpEssai Serveur(Options(true));
  ASSERT_TRUE(Serveur.Pret());
  TClientSmtp::DefinirFichierAutorites((Dossier / "certificat.pem").string());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(Parametres(Serveur.Port(), "mauvais")), nullptr);
  TErreur* Erreur = Client->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Authentification auprès du serveur \"127.0.0.1\" impossible.\r\n"
            "Le serveur de messagerie a refusé le nom de compte ou le mot de passe.\r\n"
            "Message du serveur :\r\n535 5.7.8 Authentication credentials invalid");
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 EHLO\n1 AUTH PLAIN jean:mauvais TLS\n");
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// Every way the settings test, or a message's sending, can fail, the test server made to fail at each
// step in turn: the first line says what failed (for the test, the step of the exchange; for a
// message, that it was not delivered), the next one why, then the server's reply when it gave one:
// the reply of the command named, never one an earlier command had (EHLO refused, then HELO).
// A server that falls silent is waited for 2 seconds.
TEST_F(AuthentificationSmtp, EveryFailureSaysWhatFailedFirstThenWhy) {
  enum TypeServeur : uint8_t { SS_Sature, SS_Ferme, SS_Simple, SS_Compte, SS_Tls };
  struct TCas {
    const char* Nom;
    TypeServeur Serveur;
    std::vector<std::string> Conduite;
    const char* Attendu;
    bool Envoi = false;  // a message sent, not the settings test
    bool Muet = false;   // the server falls silent
    bool Autorites = true;
    const char* Secret = nullptr;  // the account's password, when not the right one
  };
  const TCas Cas[] = {
      {"nothing answers the connection",
       SS_Sature,
       {},
       "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie ne répond pas à cette adresse sur ce port (aucune réponse en 2 secondes).",
       false,
       true},
      {"the connection refused",
       SS_Ferme,
       {},
       "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie refuse la connexion sur ce port."},
      {"the greeting never comes",
       SS_Simple,
       {"muet ACCUEIL"},
       "Le serveur \"127.0.0.1\" a accepté la connexion mais n'a rien répondu.\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       false,
       true},
      {"the greeting refused",
       SS_Simple,
       {"refuser ACCUEIL"},
       "Ouverture de la session avec le serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie refuse d'ouvrir une session.\r\n"
       "Message du serveur :\r\n554 5.3.2 Accueil refuse"},
      {"EHLO and HELO refused",
       SS_Simple,
       {"refuser EHLO", "refuser HELO"},
       "Présentation au serveur \"127.0.0.1\" impossible (HELO).\r\n"
       "Le serveur de messagerie a refusé la présentation du client (HELO).\r\n"
       "Message du serveur :\r\n550 5.7.1 HELO refuse"},
      {"EHLO refused, HELO unanswered",
       SS_Simple,
       {"refuser EHLO", "muet HELO"},
       "Présentation au serveur \"127.0.0.1\" impossible (HELO).\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       false,
       true},
      {"EHLO refused, HELO taken, NOOP unanswered",
       SS_Simple,
       {"refuser EHLO", "muet NOOP"},
       "Échange avec le serveur \"127.0.0.1\" impossible (commande NOOP).\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       false,
       true},
      {"EHLO refused, HELO taken, NOOP refused",
       SS_Simple,
       {"refuser EHLO", "refuser NOOP"},
       "Échange avec le serveur \"127.0.0.1\" impossible (commande NOOP).\r\n"
       "Le serveur de messagerie a refusé la commande.\r\n"
       "Message du serveur :\r\n502 5.5.1 NOOP refuse"},
      {"EHLO refused to an account, which never falls back on HELO",
       SS_Compte,
       {"refuser EHLO"},
       "Présentation au serveur \"127.0.0.1\" impossible (EHLO).\r\n"
       "Le serveur de messagerie a refusé la présentation du client (EHLO).\r\n"
       "Message du serveur :\r\n550 5.7.1 EHLO refuse"},
      {"EHLO unanswered",
       SS_Simple,
       {"muet EHLO"},
       "Présentation au serveur \"127.0.0.1\" impossible (EHLO).\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       false,
       true},
      {"NOOP refused",
       SS_Simple,
       {"refuser NOOP"},
       "Échange avec le serveur \"127.0.0.1\" impossible (commande NOOP).\r\n"
       "Le serveur de messagerie a refusé la commande.\r\n"
       "Message du serveur :\r\n502 5.5.1 NOOP refuse"},
      {"the sender refused",
       SS_Simple,
       {"refuser MAIL"},
       "Le serveur a rejeté le nom d'utilisateur \"\"\"Contr\xf4leur\"\" <kz@exemple.fr>\".\r\n"
       "Le serveur de messagerie a refusé l'expéditeur.\r\n"
       "Message du serveur :\r\n553 5.7.1 Expediteur refuse"},
      {"the sender unanswered",
       SS_Simple,
       {"muet MAIL"},
       "Annonce de l'expéditeur \"Contr\xf4leur\" <kz@exemple.fr> au serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       false,
       true},
      {"STARTTLS not offered to an account",
       SS_Compte,
       {},
       "Connexion chiffrée (TLS) avec le serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie ne propose pas de connexion chiffrée (STARTTLS) : le mot de passe n'est jamais "
       "envoyé en clair."},
      {"STARTTLS refused",
       SS_Tls,
       {"refuser STARTTLS"},
       "Connexion chiffrée (TLS) avec le serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie a refusé la connexion chiffrée (STARTTLS) : le mot de passe n'est jamais envoyé "
       "en clair.\r\n"
       "Message du serveur :\r\n454 4.7.0 STARTTLS refuse"},
      {"TLS failed, the certificate unknown",
       SS_Tls,
       {},
       "Connexion chiffrée (TLS) avec le serveur \"127.0.0.1\" impossible.\r\n"
       "Le certificat du serveur de messagerie n'a pas pu être vérifié : la connexion sécurisée est refusée.",
       false,
       false,
       false},
      {"the account refused",
       SS_Tls,
       {},
       "Authentification auprès du serveur \"127.0.0.1\" impossible.\r\n"
       "Le serveur de messagerie a refusé le nom de compte ou le mot de passe.\r\n"
       "Message du serveur :\r\n535 5.7.8 Authentication credentials invalid",
       false,
       false,
       true,
       "mauvais"},
      {"a message's recipient refused",
       SS_Simple,
       {"refuser RCPT"},
       "Le courrier électronique n'a pas pu être délivré à a@x.fr.\r\n"
       "Le serveur de messagerie a refusé un destinataire.\r\n"
       "Message du serveur :\r\n550 5.1.1 Destinataire refuse",
       true},
      {"a message's sender refused",
       SS_Simple,
       {"refuser MAIL"},
       "Le courrier électronique n'a pas pu être délivré à a@x.fr.\r\n"
       "Le serveur de messagerie a refusé l'expéditeur.\r\n"
       "Message du serveur :\r\n553 5.7.1 Expediteur refuse",
       true},
      {"a message's text refused",
       SS_Simple,
       {"refuser DATA"},
       "Le courrier électronique n'a pas pu être délivré à a@x.fr.\r\n"
       "Le serveur de messagerie a refusé le texte du message.\r\n"
       "Message du serveur :\r\n554 5.6.0 Message refuse",
       true},
      {"a message's text unanswered",
       SS_Simple,
       {"muet DATA"},
       "Le courrier électronique n'a pas pu être délivré à a@x.fr.\r\n"
       "Le serveur de messagerie n'a pas répondu dans le délai imparti (2 secondes).",
       true,
       true},
  };
  const TPortLocal Sature(TPortLocal::Sature), Ferme(TPortLocal::Ferme);
  ASSERT_NE(Sature.Port(), 0);
  ASSERT_NE(Ferme.Port(), 0);
  // One server of each kind, started when a row first needs it; each row says what it does next.
  std::optional<TServeurSmtpEssai> Simple, Compte, Tls;
  const auto Serveur = [&](TypeServeur Genre) -> TServeurSmtpEssai& {
    std::optional<TServeurSmtpEssai>& S = Genre == SS_Compte ? Compte : Genre == SS_Tls ? Tls : Simple;
    if (!S) {
      if (Genre == SS_Simple)
        S.emplace();
      else
        S.emplace(Options(Genre == SS_Tls, false));
    }
    return *S;
  };
  const TALaSortie Retablir([] { TClientSmtp::DefinirDelai(30); });
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    int Port = C.Serveur == SS_Sature ? Sature.Port() : C.Serveur == SS_Ferme ? Ferme.Port() : 0;
    if (!Port) {
      TServeurSmtpEssai& S = Serveur(C.Serveur);
      ASSERT_TRUE(S.Pret());
      S.DefinirConduite(C.Conduite);
      Port = S.Port();
    }
    TClientSmtp::DefinirDelai(C.Muet ? 2 : 30);
    TClientSmtp::DefinirFichierAutorites(C.Autorites ? (Dossier / "certificat.pem").string() : "");
    TPtr<TClientSmtp> Client(Create<TClientSmtp>());
    const bool AvecCompte = C.Serveur == SS_Compte || C.Serveur == SS_Tls;
    ASSERT_EQ(Client->AppliquerParametres(AvecCompte ? Parametres(Port, C.Secret ? C.Secret : MotDePasse)
                                                     : ParametresLocaux(Port)),
              nullptr);
    TErreur* Erreur = nullptr;
    if (C.Envoi) {
      Erreur = Client->Connecter();
      ASSERT_EQ(Erreur, nullptr) << Erreur->GetMessage();
      Client->SetOwnHeaders(true);
      Client->RcptName() = {"a@x.fr"};
      Client->MailMessage() = "Subject: essai\r\n\r\ntexte\r\n";
      Erreur = Client->EnvoyerCourrier();
    } else {
      Erreur = Client->Tester();
    }
    ASSERT_NE(Erreur, nullptr);
    EXPECT_EQ(Erreur->GetMessage(), C.Attendu);
    EXPECT_FALSE(Client->Abandonne());
    (void)Client->Deconnecter();
  }
}

}  // namespace
}  // namespace kz
