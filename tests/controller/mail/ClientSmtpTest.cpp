#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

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
            "Le serveur a rejet\xe9 le nom d'utilisateur \"\"Contr\xf4leur\" <kz@exemple.fr>\".\r\n"
            "Le serveur de messagerie a refus\xe9 la commande.\r\n"
            "Message du serveur :\r\n553 5.7.1 Expediteur refuse");
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 QUIT\n");
}

// A server that refuses the client's greeting (EHLO, then HELO): the test says so in words, with the
// server's reply, and goes no further.
TEST_F(ClientSmtpServeur, ARefusedGreetingIsSaidInWords) {
  TServeurSmtpEssai Serveur({"--refuser-ehlo"});
  ASSERT_TRUE(Serveur.Pret());
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  ASSERT_EQ(Client->AppliquerParametres(ParametresLocaux(Serveur.Port())), nullptr);
  TErreur* Erreur = Client->Tester();
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->GetMessage(),
            "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
            "Le serveur de messagerie a refusé la présentation du client (EHLO).\r\n"
            "Message du serveur :\r\n550 5.7.1 HELO refuse");
  EXPECT_FALSE(Client->Connecte());
  EXPECT_EQ(Serveur.Commandes(), "1 EHLO\n1 HELO\n");
}

// A port of 127.0.0.1 that listens and never accepts: the system completes the connections, and
// nothing is ever said on them (a server that does not answer).
class TServeurMuet {
 public:
  TServeurMuet() : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Longueur = sizeof A;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0 && ::listen(FSocket, 4) == 0 &&
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&A), &Longueur) == 0)
      FPort = ntohs(A.sin_port);
  }
  ~TServeurMuet() { ::close(FSocket); }
  TServeurMuet(const TServeurMuet&) = delete;
  TServeurMuet& operator=(const TServeurMuet&) = delete;
  int Port() const { return FPort; }
  int Socket() const { return FSocket; }

 private:
  int FSocket;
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

  const TServeurMuet Muet;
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
  const TServeurMuet Muet;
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
  EXPECT_EQ(Erreur->GetMessage(),
            "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
            "L'échange avec le serveur de messagerie a été abandonné.");
  EXPECT_FALSE(Client->Connecte());
  // Closed, and not a byte on it.
  pollfd P{Connexion, POLLIN, 0};
  ASSERT_EQ(::poll(&P, 1, 5000), 1);
  char Octet = 0;
  EXPECT_EQ(::recv(Connexion, &Octet, 1, 0), 0);
}

// Each kind of failure the library reports has its own French text; a failed send tells a refused
// sender or recipient (the server answered) from a broken connection (it did not); a delay passed
// tells a server that took the connection from an address where nothing answers, and a refused
// connection is said as one.
TEST(ClientSmtp, EachKindOfFailureHasItsOwnFrenchText) {
  struct TCas {
    CURLcode Code;
    bool ReponseServeur;
    const char* Texte;
    bool ConnexionEtablie = false;
    int ErreurSysteme = 0;
  };
  const TCas Cas[] = {
      {CURLE_COULDNT_RESOLVE_HOST, false, "Le nom du serveur de messagerie ne correspond à aucune adresse connue."},
      {CURLE_COULDNT_CONNECT, false,
       "Le serveur de messagerie ne répond pas à cette adresse sur ce port, ou refuse la connexion."},
      {CURLE_COULDNT_CONNECT, false, "Le serveur de messagerie refuse la connexion sur ce port.", false, ECONNREFUSED},
      {CURLE_OPERATION_TIMEDOUT, false,
       "Le serveur de messagerie ne répond pas à cette adresse sur ce port (aucune réponse en 30 secondes)."},
      {CURLE_OPERATION_TIMEDOUT, false, "Le serveur de messagerie n'a pas répondu dans le délai imparti (30 secondes).",
       true},
      {CURLE_PEER_FAILED_VERIFICATION, false,
       "Le certificat du serveur de messagerie n'a pas pu être vérifié : la connexion sécurisée est "
       "refusée."},
      {CURLE_SSL_CONNECT_ERROR, false,
       "La connexion sécurisée (TLS) avec le serveur de messagerie n'a pas pu être établie."},
      {CURLE_USE_SSL_FAILED, false,
       "Le serveur de messagerie ne propose pas de connexion chiffrée (STARTTLS) : le mot de passe n'est jamais "
       "envoyé en clair."},
      {CURLE_USE_SSL_FAILED, true,
       "Le serveur de messagerie a refusé la connexion chiffrée (STARTTLS) : le mot de passe n'est jamais envoyé "
       "en clair."},
      {CURLE_LOGIN_DENIED, true, "Le serveur de messagerie a refusé le nom de compte ou le mot de passe."},
      {CURLE_AUTH_ERROR, false, "Le serveur de messagerie a refusé le nom de compte ou le mot de passe."},
      {CURLE_SEND_ERROR, true, "Le serveur de messagerie a refusé l'expéditeur ou un destinataire."},
      {CURLE_SEND_ERROR, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_RECV_ERROR, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_GOT_NOTHING, false, "La connexion avec le serveur de messagerie a été interrompue."},
      {CURLE_WEIRD_SERVER_REPLY, true, "Le serveur de messagerie a refusé la commande."},
      {CURLE_WEIRD_SERVER_REPLY, false, "Le serveur de messagerie a répondu de façon inattendue."},
      {CURLE_UNSUPPORTED_PROTOCOL, false, "L'adresse du serveur de messagerie ne peut pas être utilisée."},
      {CURLE_OUT_OF_MEMORY, false, "Les ressources nécessaires à la connexion manquent."},
      {CURLE_READ_ERROR, false, "Le texte du message n'a pas pu être transmis."},
      {CURLE_REMOTE_ACCESS_DENIED, true, "Le serveur de messagerie a refusé la présentation du client (EHLO)."},
      {CURLE_FILESIZE_EXCEEDED, false, "La communication avec le serveur de messagerie a échoué (erreur 63)."},
  };
  for (const TCas& C : Cas)
    EXPECT_EQ(TClientSmtp::TexteEchec(C.Code, C.ReponseServeur, C.ConnexionEtablie, C.ErreurSysteme), C.Texte)
        << C.Code << " " << C.ReponseServeur << " " << C.ConnexionEtablie;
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
  // Tls: the server offers STARTTLS, and AUTH in the clear too (it would take the password either way).
  std::vector<std::string> Options(bool Tls) {
    std::vector<std::string> O = {"--utilisateur", "jean", "--mot-de-passe", MotDePasse};
    if (Tls)
      O.insert(O.end(), {"--certificat", (Dossier / "certificat.pem").string(), "--cle", (Dossier / "cle.pem").string(),
                         "--auth-en-clair"});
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
            "Authentification auprès du serveur \"127.0.0.1\" impossible.\r\n"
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
              "Connexion au serveur \"127.0.0.1\" impossible.\r\n"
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
