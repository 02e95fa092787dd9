/*
 * Checks the sending of batches of HTML e-mails, from the wording of a batch's combined result
 * down to the SMTP commands and bytes that a local server receives. The first test builds results
 * by hand and needs no server. The others go through a fixture that keeps the mail settings in a
 * temporary store and answers message boxes in place of a user. Each of them fills a batch, calls
 * Envoyer, then looks at the returned result and at what is left in the batch. Where a server is
 * used, its port must be saved in the settings before Envoyer is called.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ServeurSmtpEssai.h"
#include "controller/mail/ClientSmtp.h"
#include "controller/mail/EnvoiCourriersHtml.h"
#include "controller/mail/ParametresInternet.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "platform/os/Registre.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::TServeurSmtpEssai;

TEST(ResultatEnvoiCourriersHtml, TheTextSaysHowManyWentAndWhoDidNotGetIt) {
  struct TCas {
    int Succes;
    // One inner list for each failed message, holding its recipients. The outer size is therefore
    // the number of failures, and an empty inner list is a failure that names nobody.
    std::vector<std::vector<std::string>> Echecs;
    const char* Texte;
  };
  // The total in each text is successes plus failures: in the last case 2 and 3 give "sur 5",
  // though only two addresses are named because the third failure has none. Accented letters are
  // single bytes here, such as \xe9, not UTF-8.
  const TCas Cas[] = {
      {1, {}, "Le courrier \xe9lectronique a \xe9t\xe9 envoy\xe9 avec succ\xe8s."},
      {3, {}, "Les 3 courriers \xe9lectroniques ont \xe9t\xe9 envoy\xe9s avec succ\xe8s."},
      {0,
       {{"a@x.fr"}},
       "Le courrier \xe9lectronique n'a pas pu \xeatre envoy\xe9.\r\nLe destinataire concern\xe9 est a@x.fr."},
      // The same recipient twice, whatever the case, is named once.
      {0,
       {{"b@x.fr"}, {"B@X.FR", "a@x.fr"}},
       "Aucun courrier \xe9lectronique sur 2 n'a pu \xeatre envoy\xe9.\r\nLes destinataires concern\xe9s sont "
       ":\r\n\ta@x.fr"
       "\r\n\tb@x.fr"},
      {0,
       {{"b@x.fr"}, {"b@x.fr"}},
       "Aucun courrier \xe9lectronique sur 2 n'a pu \xeatre envoy\xe9.\r\nLe destinataire concern\xe9 est b@x.fr."},
      {1,
       {{"a@x.fr"}},
       "Un courrier \xe9lectronique sur 2 a \xe9t\xe9 envoy\xe9 avec succ\xe8s.\r\nUn courrier \xe9lectronique sur 2 "
       "n'a pas "
       "pu \xeatre envoy\xe9.\r\nLe destinataire concern\xe9 est a@x.fr."},
      {2,
       {{"a@x.fr"}, {"c@x.fr"}, {}},
       "2 courriers \xe9lectroniques sur 5 ont \xe9t\xe9 envoy\xe9s avec succ\xe8s.\r\n3 courriers \xe9lectroniques "
       "sur 5 "
       "n'ont pas pu \xeatre envoy\xe9s.\r\nLes destinataires concern\xe9s sont :\r\n\ta@x.fr\r\n\tc@x.fr"},
  };
  for (const TCas& C : Cas) {
    TResultatEnvoiCourriersHtml* R = TResultatEnvoiCourriersHtml::Creer();
    for (int I = 0; I < C.Succes; ++I) R->AjouterSucces();
    for (const auto& Destinataires : C.Echecs) R->AjouterEchec(Create<TErreur>("refus"), Destinataires);
    EXPECT_EQ(R->GetMessage(), C.Texte);
    EXPECT_EQ(R->EstErreur(), !C.Echecs.empty());
    EXPECT_EQ(R->NombreFils(), static_cast<int32_t>(C.Echecs.size()));  // the errors, below, not in the text
  }
  // Its class is known by name, as every result's (the module of the mail layer).
  EXPECT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TResultatEnvoiCourriersHtml", false),
            &TResultatEnvoiCourriersHtml::StaticClass());
  // A disconnection that went wrong after every message was sent is no failure of the sending.
  TResultatEnvoiCourriersHtml* R = TResultatEnvoiCourriersHtml::Creer();
  R->AjouterSucces();
  // AjouterResultat attaches the error as a child without counting a failure, unlike AjouterEchec,
  // so the result holds one child and still reports no error.
  R->AjouterResultat(Create<TErreur>("QUIT"));
  EXPECT_FALSE(R->EstErreur());
  EXPECT_EQ(R->NombreFils(), 1);
}

// A batch against the local server, with the settings in a temporary store.
class EnvoiCourriersHtml : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the message box: the text is kept for the test to compare, and the answer
    // comes from Repondre, or is mrOk while Repondre is empty.
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                             TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Confirmations.push_back(Texte);
      return Repondre ? Repondre() : mrOk;
    });
  }
  // The handler captures this, and Repondre may hold references to locals of a test body that has
  // ended, so the installation is dropped as soon as the test is over.
  void TearDown() override { FInstallationGestionnaire.reset(); }
  // The sender's domain, exemple.fr, matters to the tests on the internal domain. A failing
  // ASSERT_TRUE leaves only this helper, not the test that called it.
  static void Enregistrer(int Port) {
    TypeParametresInternet P;
    P.Valide = true;
    P.NomServeur = "127.0.0.1";
    P.PortIpServeur = Port;
    P.NomExpediteur = "Contr\xf4leur KZ";
    P.AdresseExpediteur = "kz@exemple.fr";
    P.AdresseReponse = "support@exemple.fr";
    ASSERT_TRUE(EnregistrerParametresInternet(P));
  }
  // Adds a message to the batch with its TO list in slot 0 and a body made from the subject. The
  // returned pointer lets a test change the message before it is sent.
  static TCourrierHtml* Ajouter(TEnvoiCourriersHtml& Lot, std::vector<std::string> A, const std::string& Sujet) {
    TCourrierHtml* Courrier = Lot.AjouterCourrier();
    Courrier->Adresses(0) = std::move(A);
    Courrier->Sujet() = Sujet;
    Courrier->DefinirHtml("<p>" + Sujet + "</p>");
    return Courrier;
  }

  std::vector<std::string> Confirmations;
  std::function<int32_t()> Repondre;

 private:
  // googletest builds a new fixture for each test, so settings saved by one test are not there for
  // the next. The test that expects no settings relies on this.
  essai::TRegistreTemporaire FRegistre;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

TEST_F(EnvoiCourriersHtml, ABatchOfThreeWithOneRecipientRefused) {
  if (!essai::ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  Enregistrer(Serveur.Port());
  TPtr<TEnvoiCourriersHtml> Lot(Create<TEnvoiCourriersHtml>("KZ", "Contr\xf4leur KZ 6.0"));
  TCourrierHtml* Premier = Ajouter(*Lot, {"a@x.fr"}, "R\xe9union du jour");
  // Slot 1 comes out as the CC header and slot 2 as the blind copy, which shows up in the envelope
  // alone.
  Premier->Adresses(1) = {"c@x.fr"};
  Premier->Adresses(2) = {"cache@x.fr"};
  // Replaces the body set by Ajouter. SMTP ends a message with a line holding a single dot, so a
  // line that begins with one needs escaping on the way and must arrive unchanged.
  Premier->DefinirHtml("<p>R\xe9union</p>\r\n.ligne qui commence par un point\r\n<p>fin</p>");
  Ajouter(*Lot, {"refuse@x.fr"}, "Deux");
  Ajouter(*Lot, {"b@x.fr"}, "Trois");
  const std::string Horodatage = Lot->Horodatage();

  TResultat* Resultat = Lot->Envoyer();
  ASSERT_NE(Resultat, nullptr);
  EXPECT_EQ(
      Resultat->GetMessage(),
      "2 courriers \xe9lectroniques sur 3 ont \xe9t\xe9 envoy\xe9s avec succ\xe8s.\r\nUn courrier \xe9lectronique "
      "sur 3 n'a pas pu \xeatre envoy\xe9.\r\nLe destinataire concern\xe9 est refuse@x.fr.");
  EXPECT_TRUE(Resultat->EstErreur());
  ASSERT_EQ(Resultat->NombreFils(), 1);
  EXPECT_EQ(Resultat->Resultat(0)->GetMessage(),
            "Le courrier \xe9lectronique n'a pas pu \xeatre d\xe9livr\xe9 \xe0 refuse@x.fr.\r\n"
            "Le serveur de messagerie a refus\xe9 un destinataire.\r\nMessage du serveur :\r\n550 5.1.1 Destinataire "
            "inconnu");
  // The batch is emptied once its messages have been tried, the refused one included.
  EXPECT_EQ(Lot->NombreCourriers(), 0u);
  EXPECT_TRUE(Confirmations.empty());  // the sender is outside the internal domain

  // A reset between messages and a final QUIT. A refused recipient makes libcurl leave that
  // connection (with a QUIT); the next message goes over a new one.
  EXPECT_EQ(Serveur.Commandes(),
            "1 EHLO\n1 NOOP\n1 MAIL <kz@exemple.fr>\n1 RCPT <a@x.fr>\n1 RCPT <c@x.fr>\n1 RCPT <cache@x.fr>\n1 DATA\n"
            "1 RSET\n1 MAIL <kz@exemple.fr>\n1 RCPT <refuse@x.fr>\n1 QUIT\n"
            "2 EHLO\n2 RSET\n2 MAIL <kz@exemple.fr>\n2 RCPT <b@x.fr>\n2 DATA\n2 QUIT\n");

  // The first message as received: headers in order, the subject encoded, the blind copy only in the
  // envelope, the body in UTF-8 quoted-printable with its line starting with "." intact.
  const std::string Courrier = Serveur.Courrier(1);
  const std::size_t Date = Courrier.find("\r\nDate: ");
  ASSERT_NE(Date, std::string::npos) << Courrier;
  // The Date header varies from run to run, so the headers are compared in two parts around it.
  // The Latin-1 \xe9 of the subject becomes the UTF-8 pair C3 A9, and only the word that needs it
  // is encoded.
  EXPECT_EQ(Courrier.substr(0, Date),
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html;\r\n"
            " charset=\"utf-8\"\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "From: =?utf-8?Q?=22Contr=C3=B4leur=20KZ=22?= <kz@exemple.fr>\r\n"
            "Reply-To: support@exemple.fr\r\n"
            "TO: a@x.fr\r\n"
            "CC: c@x.fr\r\n"
            "Subject: =?utf-8?Q?R=C3=A9union?= du jour");
  // Date points at the line break before the header; adding 2 steps over it, so the search finds
  // the break that ends the Date line.
  const std::size_t FinDate = Courrier.find("\r\n", Date + 2);
  const std::string Suite = Courrier.substr(FinDate);
  const std::string Identifiant =
      "\r\nX-Mailer: =?utf-8?Q?Contr=C3=B4leur?= KZ 6.0\r\nMessage-Id: <" + Horodatage + "0.KZ@";
  // rfind with position 0 can match only at the start, which makes this a prefix test. What
  // follows the @ in the Message-Id is not compared, and Corps takes up again at the closing ">".
  EXPECT_EQ(Suite.rfind(Identifiant, 0), 0u) << Suite;
  const std::string Corps =
      ">\r\n"
      "\r\n"
      "<p>R=C3=A9union</p>\r\n"
      ".ligne qui commence par un point\r\n"
      "<p>fin</p>\r\n";
  EXPECT_TRUE(Suite.ends_with(Corps)) << Suite;
  EXPECT_EQ(Courrier.find("cache@"), std::string::npos);
  EXPECT_EQ(Serveur.Enveloppe(1), "FROM kz@exemple.fr\nTO a@x.fr\nTO c@x.fr\nTO cache@x.fr\n");
  // Messages are numbered from 1 as the server receives them, so "Trois" is number 2.
  EXPECT_EQ(Serveur.Enveloppe(2), "FROM kz@exemple.fr\nTO b@x.fr\n");
}

TEST_F(EnvoiCourriersHtml, ABatchThatCouldNotConnectIsKeptAndSaysNothingWasSent) {
  Enregistrer(1);  // nothing listens there
  TPtr<TEnvoiCourriersHtml> Lot(Create<TEnvoiCourriersHtml>("KZ", "KZ"));
  Ajouter(*Lot, {"b@x.fr"}, "Un");
  Ajouter(*Lot, {"a@x.fr"}, "Deux");
  TResultat* Resultat = Lot->Envoyer();
  // Both messages count as failed, and their recipients are listed in alphabetical order, not in
  // the order they were added.
  EXPECT_EQ(
      Resultat->GetMessage(),
      "Aucun courrier \xe9lectronique sur 2 n'a pu \xeatre envoy\xe9.\r\nLes destinataires concern\xe9s sont :\r\n"
      "\ta@x.fr\r\n\tb@x.fr");
  EXPECT_TRUE(Resultat->EstErreur());
  // The failed connection gives one error for the whole batch, not one for each message.
  ASSERT_EQ(Resultat->NombreFils(), 1);
  EXPECT_EQ(Resultat->Resultat(0)->GetMessage().rfind("Connexion au serveur \"127.0.0.1\" impossible.", 0), 0u);
  EXPECT_EQ(Lot->NombreCourriers(), 2u);
  EXPECT_EQ(Lot->Client(), nullptr);
}

TEST_F(EnvoiCourriersHtml, NothingToSendNoSettingsAndReentrance) {
  TPtr<TEnvoiCourriersHtml> Lot(Create<TEnvoiCourriersHtml>("KZ", "KZ"));
  TResultat* Vide = Lot->Envoyer();
  EXPECT_EQ(Vide->GetMessage(), "Il n'y a aucun courrier \xe9lectronique \xe0 envoyer.");
  EXPECT_TRUE(Vide->EstErreur());
  EXPECT_FALSE(Vide->EstAnnulation());

  Ajouter(*Lot, {"a@x.fr"}, "Un");
  // Missing settings end in a cancellation that empties the batch, whereas a failed connection
  // keeps it.
  TResultat* Annule = Lot->Envoyer();  // no settings, nobody to ask for them
  EXPECT_EQ(Annule->GetMessage(), "Envoi annul\xe9.");
  EXPECT_TRUE(Annule->EstAnnulation());
  EXPECT_EQ(Lot->NombreCourriers(), 0u);

  // Placed after the checks that need no server, so those still run where the test is skipped.
  if (!essai::ServeurSmtpDisponible()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  TServeurSmtpEssai Serveur;
  ASSERT_TRUE(Serveur.Pret());
  Enregistrer(Serveur.Port());
  // The sender inside the internal domain: recipients outside it are confirmed, Cancel drops one, and
  // a second sending asked from the confirmation box is refused without touching the batch.
  ASSERT_EQ(RegistreProcessus().CreerCle(RR_Machine, CatalogueParametres::CleSmtp), RG_Succes);
  ASSERT_EQ(RegistreProcessus().EcrireValeur(RR_Machine, CatalogueParametres::CleSmtp, "Domaine Interne",
                                             {VR_Chaine, "Exemple"}),
            RG_Succes);
  Ajouter(*Lot, {"interne@exemple.fr", "dehors@x.fr"}, "Un");
  Ajouter(*Lot, {"ailleurs@y.fr"}, "Deux");
  TResultat* Reentrance = nullptr;
  Repondre = [&] {
    // Reentrance is still null until the inner Envoyer returns, so that call must be refused
    // before it asks anything, or this function would call itself again. The first question is
    // then answered mrOk and the second mrCancel.
    if (!Reentrance) {
      Reentrance = Lot->Envoyer();
      EXPECT_EQ(Lot->NombreCourriers(), 2u);
      return mrOk;
    }
    return mrCancel;
  };
  TResultat* Resultat = Lot->Envoyer();
  ASSERT_NE(Reentrance, nullptr);
  // The literal is split because a hexadecimal escape takes in every hex digit after it, and the
  // "e" of "entrance" is one.
  EXPECT_EQ(Reentrance->GetMessage(),
            "Erreur interne (r\xe9"
            "entrance)");
  EXPECT_TRUE(Reentrance->EstAnnulation());
  EXPECT_EQ(Confirmations, (std::vector<std::string>{
                               "Le destinataire dehors@x.fr n'appartient pas au domaine de messagerie interne. "
                               "Voulez-vous lui envoyer ce courrier \xe9lectronique ?",
                               "Le destinataire ailleurs@y.fr n'appartient pas au domaine de messagerie interne. "
                               "Voulez-vous lui envoyer ce courrier \xe9lectronique ?"}));
  EXPECT_EQ(
      Resultat->GetMessage(),
      "Un courrier \xe9lectronique sur 2 a \xe9t\xe9 envoy\xe9 avec succ\xe8s.\r\nUn courrier \xe9lectronique sur 2 "
      "n'a pas pu \xeatre envoy\xe9.\r\nLes destinataires concern\xe9s sont :");
  ASSERT_EQ(Resultat->NombreFils(), 1);
  EXPECT_EQ(Resultat->Resultat(0)->GetMessage(), "Impossible d'envoyer un courrier \xe9lectronique sans destinataire.");
  EXPECT_EQ(Serveur.Enveloppe(1), "FROM kz@exemple.fr\nTO dehors@x.fr\nTO interne@exemple.fr\n");
}

}  // namespace
}  // namespace kz
