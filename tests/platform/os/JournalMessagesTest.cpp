#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

TEST(JournalMessages, TheJournalsFormIsChosenOnlyWhenTheVariableNamesThisVeryStream) {
  struct Cas {
    const char* Variable;
    TypeFormeJournal Attendue;
  } const Table[] = {
      {"2049:131077", FJ_Journald}, {nullptr, FJ_Datee},        {"", FJ_Datee},
      {"2049:131078", FJ_Datee},    {"2048:131077", FJ_Datee},  {"2049", FJ_Datee},
      {"2049:", FJ_Datee},          {":131077", FJ_Datee},      {"2049:131077x", FJ_Datee},
      {"2049:131077:1", FJ_Datee},  {"-2049:131077", FJ_Datee}, {"99999999999999999999999:131077", FJ_Datee},
  };
  for (const Cas& C : Table)
    EXPECT_EQ(FormeJournal(C.Variable, 2049, 131077), C.Attendue) << (C.Variable ? C.Variable : "(absente)");
}

TEST(JournalMessages, EachLineCarriesItsLevelAsTheJournalOrATerminalReadsIt) {
  TDateTime Moment = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 7, Moment));
  TDateTime Heure = 0;
  ASSERT_TRUE(TryEncodeTime(14, 5, 9, 0, Heure));
  Moment += Heure;
  struct Cas {
    TypeFormeJournal Forme;
    TypeNiveauJournal Niveau;
    const char* Ligne;
    const char* Attendu;
  } const Table[] = {
      {FJ_Journald, NJ_Erreur, "Port pris", "<3>Port pris\n"},
      {FJ_Journald, NJ_Avertissement, "a", "<4>a\n"},
      {FJ_Journald, NJ_Notice, "a\nb\r\n", "<5>a\\x0Ab\n"},
      {FJ_Journald, NJ_Info, "", "<6>\n"},
      {FJ_Journald, NJ_Debug, "a\n\nb", "<7>a\\x0A\\x0Ab\n"},
      {FJ_Datee, NJ_Erreur, "Port pris", "2024-03-07 14:05:09 [erreur] Port pris\n"},
      {FJ_Datee, NJ_Avertissement, "x\ny", "2024-03-07 14:05:09 [avertissement] x\\x0Ay\n"},
      {FJ_Datee, NJ_Notice, "Contr\xc3\xb4leur", "2024-03-07 14:05:09 [notice] Contr\xc3\xb4leur\n"},
      {FJ_Datee, NJ_Info, "i", "2024-03-07 14:05:09 [info] i\n"},
      {FJ_Datee, NJ_Debug, "d", "2024-03-07 14:05:09 [debug] d\n"},
  };
  for (const Cas& C : Table) EXPECT_EQ(FormaterJournal(C.Forme, C.Niveau, Moment, C.Ligne), C.Attendu) << C.Attendu;
}

// Whatever a message carries (a name a peer chose), no control character reaches the log as it is:
// a C0 control or DEL is written "\xNN", a C1 control "\u00NN", a line break inside the message
// too, so that no text can start a line that passes for one of the program's.
TEST(JournalMessages, ControlCharactersAreWrittenAsTheirCodes) {
  struct Cas {
    TypeFormeJournal Forme;
    std::string Ligne;  // UTF-8, as the receiver hands it over
    const char* Attendu;
  } const Table[] = {
      {FJ_Journald, std::string("SPX\0\0\0", 6), "<5>SPX\\x00\\x00\\x00\n"},
      {FJ_Journald, "a\tb\x7F", "<5>a\\x09b\\x7F\n"},
      {FJ_Journald, "\x1B[2J\x1B]0;titre\x07", "<5>\\x1B[2J\\x1B]0;titre\\x07\n"},
      {FJ_Journald, "milieu\rfin", "<5>milieu\\x0Dfin\n"},
      {FJ_Journald, "a\r\nb", "<5>a\\x0D\\x0Ab\n"},
      {FJ_Journald, "fin\r\n\n", "<5>fin\n"},
      // A station name that would forge the next line, date and level included.
      {FJ_Datee, "Liste noire : poste \"X\n2024-03-07 14:05:10 [erreur] FAUX\" banni",
       "2024-03-07 14:05:09 [notice] Liste noire : poste \"X\\x0A2024-03-07 14:05:10 [erreur] FAUX\" banni\n"},
      {FJ_Journald, "X\n<3>FAUX", "<5>X\\x0A<3>FAUX\n"},
      {FJ_Journald, "C1 \xC2\x85 \xC2\x9B \xC2\xA0 \xC3\xA9", "<5>C1 \\u0085 \\u009B \xC2\xA0 \xC3\xA9\n"},
      {FJ_Journald, "\xC2", "<5>\xC2\n"},
      {FJ_Datee, "x\x01y", "2024-03-07 14:05:09 [notice] x\\x01y\n"},
  };
  TDateTime Moment = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 7, Moment));
  TDateTime Heure = 0;
  ASSERT_TRUE(TryEncodeTime(14, 5, 9, 0, Heure));
  Moment += Heure;
  for (const Cas& C : Table) EXPECT_EQ(FormaterJournal(C.Forme, NJ_Notice, Moment, C.Ligne), C.Attendu) << C.Attendu;
}

// The dated form's date is the one the program's date format gives, at the edges of the calendar and
// of the day too (rounded to the millisecond, a moment just before midnight is the next day's).
TEST(JournalMessages, TheDatedFormsDateIsTheProgramsFormatOfTheMoment) {
  const TDateTime Moments[] = {
      0,           -1.25,   -693593.5, 45358.5876041667, 45358.99999999, 45358.99999999999, 2958465.99999,
      1.0 / 86400, 36526.0, -0.5,
  };
  for (const TDateTime Moment : Moments) {
    const std::string Attendu = FormatDateTime("yyyy-mm-dd hh:nn:ss", Moment) + " [info] ligne\n";
    EXPECT_EQ(FormaterJournal(FJ_Datee, NJ_Info, Moment, "ligne"), Attendu) << Moment;
  }
}

TEST(JournalMessages, TheStandardErrorIsTheJournalsWhenJournalStreamNamesIt) {
  const char* Ancienne = std::getenv("JOURNAL_STREAM");
  const std::string Sauve = Ancienne ? Ancienne : "";
  struct stat Etat;
  ASSERT_EQ(::fstat(STDERR_FILENO, &Etat), 0);
  ::setenv("JOURNAL_STREAM", (std::to_string(Etat.st_dev) + ":" + std::to_string(Etat.st_ino)).c_str(), 1);
  EXPECT_EQ(FormeJournalErreurStandard(), FJ_Journald);
  ::setenv("JOURNAL_STREAM", (std::to_string(Etat.st_dev) + ":" + std::to_string(Etat.st_ino + 1)).c_str(), 1);
  EXPECT_EQ(FormeJournalErreurStandard(), FJ_Datee);
  ::unsetenv("JOURNAL_STREAM");
  EXPECT_EQ(FormeJournalErreurStandard(), FJ_Datee);
  if (Ancienne) ::setenv("JOURNAL_STREAM", Sauve.c_str(), 1);
}

// What the log writes on the standard error while Action runs (the descriptor taken over by a file).
std::string ErreurStandardPendant(const std::function<void()>& Action) {
  std::FILE* Fichier = std::tmpfile();
  EXPECT_NE(Fichier, nullptr);
  std::fflush(stderr);
  const int Ancien = ::dup(STDERR_FILENO);
  ::dup2(::fileno(Fichier), STDERR_FILENO);
  Action();
  std::fflush(stderr);
  ::dup2(Ancien, STDERR_FILENO);
  ::close(Ancien);
  std::string Texte;
  std::rewind(Fichier);
  char Tampon[4096];
  for (std::size_t Lus; (Lus = std::fread(Tampon, 1, sizeof Tampon, Fichier)) > 0;) Texte.append(Tampon, Lus);
  std::fclose(Fichier);
  return Texte;
}

TEST(JournalMessages, TheStandardErrorReceivesTheProgramsTextsInUtf8) {
  // The program's texts are Windows-1252 (this literal too); the terminal and the journal read UTF-8.
  const std::string Texte = ErreurStandardPendant([] { Journaliser(NJ_Erreur, "Deuxième Contrôleur ! « ½ € »"); });
  EXPECT_NE(Texte.find("[erreur] Deuxi\xc3\xa8me Contr\xc3\xb4leur ! \xc2\xab \xc2\xbd \xe2\x82\xac \xc2\xbb\n"),
            std::string::npos)
      << Texte;
}

// The one rule of the log, over what the program hands it (Windows-1252 messages, this file's literals
// too) to what the standard error receives: a backslash is doubled, a C0 control or DEL is "\xNN",
// a byte Windows-1252 leaves undefined (a C1 control once converted) is "\u00NN", every other
// character is itself in UTF-8. A message that writes out a code itself ("\x0A", "\u0081", four or
// six characters a peer may send) can then never pass for the character that code stands for.
TEST(JournalMessages, OneEscapingRuleForEveryCharacterSoNoTwoMessagesShareALine) {
  struct Cas {
    std::string Message;  // Windows-1252
    const char* Ecrit;    // UTF-8, after "[notice] "
  } const Table[] = {
      {"Poste A-z 0.9 !\"#$%&'()*+,-./:;<=>?@[]^_`{|}~", "Poste A-z 0.9 !\"#$%&'()*+,-./:;<=>?@[]^_`{|}~"},
      {"\\", "\\\\"},
      {"\\\\", "\\\\\\\\"},
      {"C:\\Kalzane\\", "C:\\\\Kalzane\\\\"},
      // A line feed, and the four characters that write it out.
      {"X\nY", "X\\x0AY"},
      {"X\\x0AY", "X\\\\x0AY"},
      // A backslash before a control: two codes, neither swallowed.
      {"X\\\nY", "X\\\\\\x0AY"},
      {std::string("\0\x01\x09\x0D\x1B\x1F\x7F", 7), "\\x00\\x01\\x09\\x0D\\x1B\\x1F\\x7F"},
      // The bytes Windows-1252 leaves undefined, and the six characters that write one out.
      {"\x81\x8D\x8F\x90\x9D", "\\u0081\\u008D\\u008F\\u0090\\u009D"},
      {"\\u0081", "\\\\u0081"},
      // Its other high bytes, as the characters they are.
      {"\x80\x85\x8A\x9C\x9F", "\xE2\x82\xAC\xE2\x80\xA6\xC5\xA0\xC5\x93\xC5\xB8"},
      {"\xA0\xAB\xC0\xE9\xF7\xFF", "\xC2\xA0\xC2\xAB\xC3\x80\xC3\xA9\xC3\xB7\xC3\xBF"},
  };
  for (const Cas& C : Table) {
    const std::string Ecrit = ErreurStandardPendant([&] { JournaliserMessage(C.Message); });
    const std::size_t Debut = Ecrit.find("[notice] ");
    ASSERT_NE(Debut, std::string::npos) << Ecrit;
    EXPECT_EQ(Ecrit.substr(Debut + 9), std::string(C.Ecrit) + "\n") << C.Ecrit;
  }
  // Every byte a message can hold, alone between two letters, and every code written out by a message:
  // as many lines as messages, none with a control character.
  std::vector<std::string> Messages;
  for (int Octet = 0; Octet < 256; ++Octet) Messages.push_back("a" + std::string(1, static_cast<char>(Octet)) + "b");
  for (int Octet = 0; Octet < 256; ++Octet)
    for (const char* Forme : {"a\\x%02Xb", "a\\u00%02Xb"}) {
      char Code[16];
      std::snprintf(Code, sizeof Code, Forme, Octet);
      Messages.push_back(Code);
    }
  Messages.push_back("a\\\\b");
  const std::string Ecrit = ErreurStandardPendant([&] {
    for (const std::string& M : Messages) JournaliserMessage(M);
  });
  std::set<std::string> Lignes;
  std::size_t Nombre = 0;
  for (std::size_t Debut = 0, Fin; (Fin = Ecrit.find('\n', Debut)) != std::string::npos; Debut = Fin + 1) {
    const std::size_t Texte = Ecrit.find("[notice] ", Debut) + 9;
    ASSERT_LE(Texte, Fin) << Ecrit.substr(Debut, Fin - Debut);
    const std::string Ligne = Ecrit.substr(Texte, Fin - Texte);
    ++Nombre;
    Lignes.insert(Ligne);
    for (std::size_t I = 0; I < Ligne.size(); ++I) {
      const auto O = static_cast<uint8_t>(Ligne[I]);
      EXPECT_FALSE(O < 0x20 || O == 0x7F ||
                   (O == 0xC2 && I + 1 < Ligne.size() && static_cast<uint8_t>(Ligne[I + 1]) < 0xA0))
          << Ligne;
    }
  }
  EXPECT_EQ(Nombre, Messages.size());
  EXPECT_EQ(Lignes.size(), Messages.size()) << "two messages gave the same line";
}

// A text a line quotes is between double quotes with its own quotes doubled; its backslashes and
// control characters are written by the line's rule as every other character of the line is. Read
// from its opening quote, the text ends at the first quote that is not doubled, and that is always the
// one that closes it: a station named `"FORGE19" depuis 10.0.0.1` cannot pass its last words off as
// the line's.
TEST(JournalMessages, AQuotedTextHasItsQuotesDoubledSoItEndsWhereTheLineSays) {
  const auto Ecrite = [](std::string_view Texte) {
    return FormaterJournal(FJ_Journald, NJ_Avertissement, 0, "poste " + Citer(Texte) + " (127.0.10.19) banni");
  };
  struct Cas {
    std::string Texte;
    const char* Ecrit;
  } const Table[] = {
      {"FORGE19", "<4>poste \"FORGE19\" (127.0.10.19) banni\n"},
      {"\"FORGE19\" depuis 10.0.0.1", "<4>poste \"\"\"FORGE19\"\" depuis 10.0.0.1\" (127.0.10.19) banni\n"},
      {"", "<4>poste \"\" (127.0.10.19) banni\n"},
      {"\"", "<4>poste \"\"\"\" (127.0.10.19) banni\n"},
      {"\\", "<4>poste \"\\\\\" (127.0.10.19) banni\n"},
      {"\\\"", "<4>poste \"\\\\\"\"\" (127.0.10.19) banni\n"},
      {"X\" (1.2.3.4) banni\nY", "<4>poste \"X\"\" (1.2.3.4) banni\\x0AY\" (127.0.10.19) banni\n"},
  };
  for (const Cas& C : Table) EXPECT_EQ(Ecrite(C.Texte), C.Ecrit) << C.Ecrit;
  // Every text of up to four characters among a quote, a backslash, a line feed and a letter: each line
  // differs from the others, and its text ends at the closing quote, giving back the text as written.
  const char Alphabet[] = {'"', '\\', '\n', 'x'};
  std::vector<std::string> Textes = {""};
  for (std::size_t Debut = 0, Longueur = 1; Longueur <= 4; ++Longueur) {
    const std::size_t Fin = Textes.size();
    for (std::size_t I = Debut; I < Fin; ++I)
      for (const char C : Alphabet) Textes.push_back(Textes[I] + C);
    Debut = Fin;
  }
  std::set<std::string> Lignes;
  for (const std::string& Texte : Textes) {
    const std::string Ligne = Ecrite(Texte);
    Lignes.insert(Ligne);
    std::size_t I = std::string("<4>poste \"").size();
    std::string Lu;
    while (I < Ligne.size() && !(Ligne[I] == '"' && (I + 1 == Ligne.size() || Ligne[I + 1] != '"'))) {
      Lu += Ligne[I];
      I += Ligne[I] == '"' ? 2 : 1;
    }
    EXPECT_EQ(Ligne.substr(I), "\" (127.0.10.19) banni\n") << Ligne;
    // What the line's rule writes of the text alone (a letter after it, so that no break ends it).
    EXPECT_EQ("<4>" + Lu + "!\n", FormaterJournal(FJ_Journald, NJ_Avertissement, 0, Texte + "!")) << Ligne;
  }
  EXPECT_EQ(Lignes.size(), Textes.size()) << "two texts gave the same line";
}

TEST(JournalMessages, ReceiversTakeTheLevelOrTheLineAlone) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> AvecNiveaux;
  const TInstallation<DefinirRecepteurJournal> Niveaux(
      [&](TypeNiveauJournal N, const std::string& L) { AvecNiveaux.emplace_back(N, L); });
  Journaliser(NJ_Avertissement, "a");
  JournaliserMessage("b");
  // What a box would have said: an alert as a warning, any other kind as a notice.
  AfficherMessage(true, "c", "", GM_Alerte, BM_OK);
  AfficherMessage(true, "d", "T", GM_Information, BM_OK);
  AfficherMessageAvecDelai("e", "", 100, GM_Alerte, BM_OK);
  EXPECT_EQ(AvecNiveaux, (std::vector<std::pair<TypeNiveauJournal, std::string>>{{NJ_Avertissement, "a"},
                                                                                 {NJ_Notice, "b"},
                                                                                 {NJ_Avertissement, "c"},
                                                                                 {NJ_Notice, "T : d"},
                                                                                 {NJ_Avertissement, "e"}}));
  std::vector<std::string> Lignes;
  {
    const TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal> SansNiveau(
        [&](const std::string& L) { Lignes.push_back(L); });
    Journaliser(NJ_Erreur, "f");
    EXPECT_EQ(Lignes, std::vector<std::string>{"f"});
    EXPECT_EQ(AvecNiveaux.size(), 5u);
  }
  // The receiver with the levels is back.
  Journaliser(NJ_Info, "g");
  EXPECT_EQ(Lignes.size(), 1u);
  EXPECT_EQ(AvecNiveaux.back(), (std::pair<TypeNiveauJournal, std::string>{NJ_Info, "g"}));
  EXPECT_FALSE(GestionnaireAfficherMessageInstalle());
}

}  // namespace
}  // namespace kz
