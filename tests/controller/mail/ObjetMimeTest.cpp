/*
 * Checks how mail text is built, from single header words up to the message handed to the SMTP
 * client. The first tests call the static encoders of TObjetMime alone; the next ones fill a
 * message or a part and compare what Generer writes, line ends included. The last test goes
 * through PreparerEnvoi and reads the message and the recipients back from the client. Header and
 * HTML input is single-byte text ("\xe9" for é) and comes out as UTF-8. The date test changes the
 * TZ of the whole process, so it has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "controller/mail/ClientSmtp.h"
#include "controller/mail/CourrierHtml.h"
#include "controller/mail/ObjetMime.h"

namespace kz {
namespace {

TEST(ObjetMime, HeaderWordsOutsideAsciiBecomeEncodedWords) {
  struct TCas {
    const char* Ligne;
    const char* Attendu;
  };
  // "\xe9" leaves as "=C3=A9": the line is converted to UTF-8 before its bytes are escaped. The
  // limit of 12 is the price of closing one word and opening the next, "?=" plus "=?utf-8?Q?". It
  // is compared with the escaped length: " ab " costs 3+1+1+3 = 8 and is joined, " ?_=?_ " costs 7
  // times 3 = 21 and is not.
  const TCas Cas[] = {
      {"Subject: R\xe9union du jour", "Subject: =?utf-8?Q?R=C3=A9union?= du jour"},
      // The blank between two encoded words joins them.
      {"Subject: \xc9t\xe9 r\xe9ussi", "Subject: =?utf-8?Q?=C3=89t=C3=A9=20r=C3=A9ussi?="},
      // A quoted name partly encoded is encoded whole, quotes included.
      {"From: \"Jean Dupr\xe9\" <jean@exemple.fr>", "From: =?utf-8?Q?=22Jean=20Dupr=C3=A9=22?= <jean@exemple.fr>"},
      {"From: \"Jean Dupont\" <jean@exemple.fr>", "From: \"Jean Dupont\" <jean@exemple.fr>"},
      // What lies between costs 12 characters or more: the words stay apart.
      {"Subject: \xe9 ?_=?_ \xe9", "Subject: =?utf-8?Q?=C3=A9?= ?_=?_ =?utf-8?Q?=C3=A9?="},
      {"Subject: \xe9 ab \xe9", "Subject: =?utf-8?Q?=C3=A9=20ab=20=C3=A9?="},
      {"X-Mailer: Contr\xf4leur\t1", "X-Mailer: =?utf-8?Q?Contr=C3=B4leur?=\t1"},
      {"", ""},
  };
  for (const TCas& C : Cas) EXPECT_EQ(TObjetMime::EncoderEnTete(C.Ligne), C.Attendu) << C.Ligne;
  // This encoder works on bytes and converts nothing: 0x80 gives "=80". Space, "=", "?" and "_"
  // are escaped because they have a meaning of their own inside an encoded word.
  EXPECT_EQ(TObjetMime::EncoderQuotedPrintable(" =?_!*+-/aZ9\x80"), "=20=3D=3F=5F!*+-/aZ9=80");
}

TEST(ObjetMime, EncodedWordsStayWithin75CharactersAndCutBetweenCharacters) {
  std::string Sujet = "Subject: ";
  for (int I = 0; I < 40; ++I) Sujet += "\xe9";  // é, two bytes in UTF-8: "=C3=A9"
  Sujet += "x";
  const std::string Ligne = TObjetMime::EncoderEnTete(Sujet);
  std::string Contenu;
  std::size_t Debut = 0;
  int Mots = 0;
  while (Debut < Ligne.size()) {
    std::size_t Fin = Ligne.find("\r\n ", Debut);
    if (Fin == std::string::npos) Fin = Ligne.size();
    std::string Mot = Ligne.substr(Debut, Fin - Debut);
    // The first piece also carries the header's name, which is not part of the encoded word.
    if (Mots == 0) Mot = Mot.substr(std::string("Subject: ").size());
    EXPECT_LE(Mot.size(), 75u) << Mot;
    // A failed ASSERT leaves the test: the cut by fixed lengths below counts on these ten
    // characters in front and the two at the end.
    ASSERT_EQ(Mot.rfind("=?utf-8?Q?", 0), 0u) << Mot;
    ASSERT_EQ(Mot.substr(Mot.size() - 2), "?=");
    const std::string Octets = Mot.substr(10, Mot.size() - 12);
    // Each é begins with the byte C3, so a word starting with "=A9" would show a cut inside one.
    EXPECT_EQ(Octets.rfind("=C3", 0), 0u) << "a character cut in two: " << Mot;
    Contenu += Octets;
    ++Mots;
    // Skips the "\r\n " of the fold. After the last piece Fin is the size, so Debut passes the end
    // and the loop stops.
    Debut = Fin + 3;
  }
  // The wrapping takes 12 of the 75 characters and leaves 63: ten é use 60, an eleventh would need
  // 66. The 40 é fill four words, and the "x" still fits in the last (61). Counting "Subject: " in
  // the first word would leave room for nine é there and need a fifth word.
  EXPECT_EQ(Mots, 4);
  std::string Attendu;
  for (int I = 0; I < 40; ++I) Attendu += "=C3=A9";
  EXPECT_EQ(Contenu, Attendu + "x");
}

TEST(ObjetMime, BodiesInQuotedPrintable) {
  // The body is given in UTF-8 already. A space or tab that ends a line is escaped, since mail
  // transport may strip it; the tab inside the line stays. The dot that begins a line is not
  // doubled at this stage.
  EXPECT_EQ(TObjetMime::EncoderCorpsQuotedPrintable("R\xc3\xa9union = 10 h \r\n.point\tfin\t\r\n"),
            "R=C3=A9union =3D 10 h=20\r\n.point\tfin=09\r\n");
  const std::string Longue(100, 'a');
  // 75 letters and the "=" of the soft break make 76 characters, the line limit of
  // quoted-printable.
  EXPECT_EQ(TObjetMime::EncoderCorpsQuotedPrintable(Longue), std::string(75, 'a') + "=\r\n" + std::string(25, 'a'));
  // A soft break never cuts an "=XX".
  const std::string Encodee = TObjetMime::EncoderCorpsQuotedPrintable(std::string(74, 'a') + "\xc3\xa9");
  // After 74 letters, "=C3" and a soft break would reach 78 characters, so the line ends early, at
  // 75.
  EXPECT_EQ(Encodee, std::string(74, 'a') + "=\r\n=C3=A9");
}

TEST(ObjetMime, AMessageWithItsHtmlPartAloneIsThatPart) {
  TPtr<TCourrierHtml> Courrier(Create<TCourrierHtml>("B"));
  // The blanks and the line end around the HTML are dropped. The "\r\n" expected after "</p>" is
  // not the one given here: the multipart test gets it too, from HTML without one.
  Courrier->DefinirHtml("  <p>R\xe9union \xe0 10 h</p>\r\n ");
  const std::vector<std::string> EnTetes = {"Subject: x"};
  std::string Texte;
  Courrier->Generer(&EnTetes, true, Texte);
  EXPECT_EQ(Texte,
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html;\r\n"
            " charset=\"utf-8\"\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "Subject: x\r\n"
            "\r\n"
            "<p>R=C3=A9union =C3=A0 10 h</p>\r\n");
}

TEST(ObjetMime, WithAnAttachmentTheMessageIsMultipart) {
  TPtr<TCourrierHtml> Courrier(Create<TCourrierHtml>("B"));
  Courrier->DefinirHtml("<p>x</p>");
  Courrier->AjouterPartie("text/plain; charset=\"us-ascii\"", "7bit")->Corps() = "pj";
  const std::vector<std::string> EnTetes = {"Subject: x"};
  std::string Texte;
  Courrier->Generer(&EnTetes, true, Texte);
  // The caller's headers stand in the top block and are not repeated in the parts. Each body ends
  // with its own "\r\n"; the one after it belongs to the delimiter that follows.
  EXPECT_EQ(Texte,
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed;\r\n"
            " boundary=\"B\"\r\n"
            "Subject: x\r\n"
            "\r\n"
            "This is a multi-part message in MIME format.\r\n"
            "\r\n"
            "--B\r\n"
            "Content-Type: text/html;\r\n"
            " charset=\"utf-8\"\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n"
            "\r\n"
            "<p>x</p>\r\n"
            "\r\n"
            "--B\r\n"
            "Content-Type: text/plain;\r\n"
            " charset=\"us-ascii\"\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "\r\n"
            "pj\r\n"
            "\r\n"
            "--B--\r\n");
}

TEST(ObjetMime, FoldingKeepsTheHeadersTextAndNoValueAddsAHeader) {
  TPtr<TObjetMime> Partie(Create<TObjetMime>("text/plain", ""));
  const std::vector<std::string> EnTetes = {"Subject: a; b ; c;d", "Subject: x\r\nBcc: y@z.fr"};
  std::string Texte;
  Partie->Generer(&EnTetes, false, Texte);
  // The fold goes before a blank already in the text, so taking it out gives "a; b ; c;d" again.
  // CR and LF in a value become one blank each, hence the two before "Bcc", which stays inside the
  // subject.
  EXPECT_EQ(Texte,
            "Content-Type: text/plain\r\n"
            "Subject: a;\r\n"
            " b ; c;d\r\n"
            "Subject: x  Bcc: y@z.fr\r\n"
            "\r\n"
            "\r\n");
}

TEST(CourrierHtml, AddressHeadersAndDates) {
  EXPECT_TRUE(TCourrierHtml::EnTetesAdresses("TO", {}).empty());
  EXPECT_EQ(TCourrierHtml::EnTetesAdresses("TO", {"a@b.fr"}), (std::vector<std::string>{"TO: a@b.fr"}));
  EXPECT_EQ(TCourrierHtml::EnTetesAdresses("CC", {"a@b.fr", "c@d.fr", "e@f.fr"}),
            (std::vector<std::string>{"CC: a@b.fr,", "\tc@d.fr,", "\te@f.fr"}));

  const char* Ancien = std::getenv("TZ");
  // Copied at once, because setenv may change or free the text that getenv pointed to.
  const std::string Sauve = Ancien ? Ancien : "";
  // The value holds no zone: 10:05:03 is expected unchanged under both UTC and CET, with another
  // offset behind it.
  const TDateTime Date = EncodeDate(2026, 12, 12) + EncodeTime(10, 5, 3, 0);
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  EXPECT_EQ(TCourrierHtml::DateRfc822(Date), "Sat, 12 Dec 2026 10:05:03 +0000");
  ::setenv("TZ", "CET-1", 1);
  ::tzset();
  // POSIX TZ strings count the hours west of Greenwich, so "CET-1" gives +0100 and "3:30" below
  // gives -0330.
  EXPECT_EQ(TCourrierHtml::DateRfc822(Date), "Sat, 12 Dec 2026 10:05:03 +0100");
  ::setenv("TZ", "<-0330>3:30", 1);
  ::tzset();
  EXPECT_EQ(TCourrierHtml::DateRfc822(EncodeDate(2027, 1, 3) + EncodeTime(0, 0, 0, 0)),
            "Sun, 3 Jan 2027 00:00:00 -0330");
  // A variable that was not set is removed again, not set to an empty text. The checks above are
  // EXPECTs, so a failed one still lets the test come here.
  if (Ancien)
    ::setenv("TZ", Sauve.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(CourrierHtml, TheClientGetsTheMessageAndOneSortedListOfRecipients) {
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  TypeParametresInternet P;
  P.NomServeur = "127.0.0.1";
  P.NomExpediteur = "Contr\xf4leur";
  P.AdresseExpediteur = "kz@exemple.fr";
  ASSERT_EQ(Client->AppliquerParametres(P), nullptr);
  TPtr<TCourrierHtml> Courrier(Create<TCourrierHtml>("B"));
  Courrier->Adresses(0) = {"b@x.fr", "A@x.fr"};
  Courrier->Adresses(1) = {"a@x.fr", "c@x.fr"};
  Courrier->Adresses(2) = {"cache@x.fr"};
  Courrier->Sujet() = "Essai\r\nBcc: pirate@x.fr";
  Courrier->Logiciel() = "KZ";
  Courrier->IdentifiantMessage() = "1.KZ@poste";
  Courrier->SetDateCourrier(EncodeDate(2026, 12, 12));
  Courrier->DefinirHtml("<p>x</p>");
  Courrier->PreparerEnvoi(*Client);
  EXPECT_TRUE(Client->OwnHeaders());
  EXPECT_EQ(Client->RcptName(), (std::vector<std::string>{"A@x.fr", "b@x.fr", "c@x.fr", "cache@x.fr"}));
  const std::string& Texte = Client->MailMessage();
  // The headers keep the lists as entered, with their order and the repeated address. The search
  // stops at "Date: " because the offset depends on the zone of the machine.
  EXPECT_NE(Texte.find("\r\nFrom: =?utf-8?Q?=22Contr=C3=B4leur=22?= <kz@exemple.fr>\r\nTO: b@x.fr,\r\n\tA@x.fr\r\n"
                       "CC: a@x.fr,\r\n\tc@x.fr\r\nSubject: Essai  Bcc: pirate@x.fr\r\nDate: "),
            std::string::npos)
      << Texte;
  EXPECT_NE(Texte.find("\r\nX-Mailer: KZ\r\nMessage-Id: <1.KZ@poste>\r\n\r\n<p>x</p>\r\n"), std::string::npos) << Texte;
  // The third list reaches the recipients alone: its address in the text would show it to
  // everybody who gets the message.
  EXPECT_EQ(Texte.find("cache@"), std::string::npos);
}

}  // namespace
}  // namespace kz
