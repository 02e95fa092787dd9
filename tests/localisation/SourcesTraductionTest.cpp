/*
 * Checks the two parsers that supply translation texts: AnalyserChaines, which turns the markup of
 * a language module into key and text pairs, and TAnalyseurDrc, which reads resource-string
 * definitions. The second is used as a pair of forward walks over one text: Suivant goes through
 * the #define lines for names and identifiers, and TexteDe searches the quoted texts by name. The
 * small tests fix the rules on literal inputs, then the last one runs both walks over the DRC
 * embedded in the program and compares them with TableChainesRessources.
 */
#include <gtest/gtest.h>

#include "framework/RetourChariot.h"
#include "localisation/HooksTraduction.h"
#include "localisation/SourcesTraduction.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

TEST(SourcesTraduction, ChainesElementsGiveKeysAndTexts) {
  struct TCas {
    const char* Nom;
    std::string Ressource;                                     // UTF-8
    std::vector<std::pair<std::string, std::string>> Attendu;  // key (Windows-1252), text (UTF-8)
  };
  // Accented letters typed directly stand for Windows-1252 bytes, while UTF-8 is spelled in
  // escapes. Entities are decoded in a single pass, so "&amp;amp;" ends as "&amp;" and not "&". A
  // lone LF, a lone CR and a CR LF pair each give one CR LF. Broken markup loses only the element
  // it occurs in and what follows: "A" is still returned when "B" is unclosed.
  const TCas Cas[] = {
      {"empty", "", {}},
      {"two elements among other markup",
       "<?xml?><chaines>\n<chaine cle=\"Un\">premier</chaine>\n<chaine cle=\"Deux\">second</chaine></chaines>",
       {{"Un", "premier"}, {"Deux", "second"}}},
      {"the element name plays no part", "<x cle=\"K\">v</chaine>", {{"K", "v"}}},
      {"entities in the text: the four decoded once, the others kept",
       "<chaine cle=\"K\">a &amp; b &lt;i&gt; &quot;c&quot; &amp;amp; &eacute;</chaine>",
       {{"K", "a & b <i> \"c\" &amp; &eacute;"}}},
      {"entities in the key", "<chaine cle=\"A&amp;B &lt;x&gt;\">t</chaine>", {{"A&B <x>", "t"}}},
      {"a key in UTF-8 becomes Windows-1252", "<chaine cle=\"Cl\xc3\xa9\">t</chaine>", {{"Clé", "t"}}},
      {"texts stay UTF-8 with CR LF line breaks",
       "<chaine cle=\"K\">\xc3\xa9t\xc3\xa9\nligne\rfin\r\n</chaine>",
       {{"K", "\xc3\xa9t\xc3\xa9\r\nligne\r\nfin\r\n"}}},
      {"blanks around a key are kept", "<chaine cle=\" K \">t</chaine>", {{" K ", "t"}}},
      {"an empty text", "<chaine cle=\"K\"></chaine>", {{"K", ""}}},
      {"no end of start tag: the parse ends", "<chaine cle=\"A\">a</chaine><chaine cle=\"B></chaine>", {{"A", "a"}}},
      {"no end tag: the parse ends", "<chaine cle=\"A\">a</chaine><chaine cle=\"B\">b", {{"A", "a"}}},
  };
  for (const TCas& C : Cas) {
    const auto Entrees = AnalyserChaines(C.Ressource);
    // The sizes must match before the loop below indexes Attendu with positions from Entrees.
    ASSERT_EQ(Entrees.size(), C.Attendu.size()) << C.Nom;
    for (std::size_t i = 0; i < Entrees.size(); ++i) {
      EXPECT_EQ(Entrees[i].Cle, C.Attendu[i].first) << C.Nom;
      EXPECT_EQ(Entrees[i].TexteUTF8, C.Attendu[i].second) << C.Nom;
    }
  }
}

TEST(SourcesTraduction, KeysWithBlanksAreReportedWhenAReporterListens) {
  std::vector<std::string> Rapport;
  const auto Entrees =
      AnalyserChaines("<c cle=\"Bon\">1</chaine><c cle=\"Mauvais \">2</chaine><c cle=\"\tX\">3</chaine>",
                      [&](const std::string& Texte) { Rapport.push_back(Texte); });
  // Reporting filters nothing: the two keys with blanks, one trailing space and one leading tab,
  // are still returned as entries.
  ASSERT_EQ(Entrees.size(), 3u);
  ASSERT_EQ(Rapport.size(), 2u);
  EXPECT_EQ(Rapport[0], "    Il y a des espaces en début ou en fin de la clé 'Mauvais '");
  EXPECT_EQ(Rapport[1], "    Il y a des espaces en début ou en fin de la clé '\tX'");
}

TEST(SourcesTraduction, DrcDefinesGiveNamesAndIdentifiers) {
  TAnalyseurDrc Drc(
      "/* c */\r\n#define Un_RS_A 65535\r\n#define Un_RS_B 00012\r\nSTRINGTABLE\r\nBEGIN\r\n"
      "\tUn_RS_A,\t\"texte A\"\r\n\tUn_RS_B,\t\"texte B\"\r\nEND\r\n");
  std::string Nom;
  int32_t Id = 0;
  ASSERT_TRUE(Drc.Suivant(Nom, Id));
  EXPECT_EQ(Nom, "Un_RS_A");
  EXPECT_EQ(Id, 65535);
  ASSERT_TRUE(Drc.Suivant(Nom, Id));
  EXPECT_EQ(Nom, "Un_RS_B");
  // The leading zeros of "00012" are padding to five digits; the value is read as decimal.
  EXPECT_EQ(Id, 12);
  EXPECT_FALSE(Drc.Suivant(Nom, Id));
  // The end is stable: asking again neither restarts the walk nor throws.
  EXPECT_FALSE(Drc.Suivant(Nom, Id));

  // An identifier that is not five digits is a conversion error.
  TAnalyseurDrc Court("#define X 123\r\n");
  EXPECT_THROW(Court.Suivant(Nom, Id), EConvertError);
  TAnalyseurDrc Lettres("#define X 6553A\r\n");
  EXPECT_THROW(Lettres.Suivant(Nom, Id), EConvertError);
  TAnalyseurDrc SansBlanc("#define X");
  // With no blank after the name there is no identifier to convert, so the answer is false rather
  // than an exception.
  EXPECT_FALSE(SansBlanc.Suivant(Nom, Id));
}

TEST(SourcesTraduction, DrcTextsAreReadForwardWithTheirEscapes) {
  struct TCas {
    const char* Nom;
    const char* Drc;
    std::vector<std::pair<std::string, std::string>> Lectures;  // name asked, text expected ("!" none)
  };
  // In the first case "\n" alone and "\r\n" both give one CR LF, and a backslash before any other
  // character, as in "\#" or "\x", is simply dropped.
  const TCas Cas[] = {
      {"escapes", "\tA,\t\"l1\\nl2\\r\\n\\\"q\\\" \\\\ \\# \\x\"\r\n", {{"A", "l1\r\nl2\r\n\"q\" \\ # x"}}},
      {"a name is a whole name", "\tAB,\t\"ab\"\r\n\tB,\t\"b\"\r\n", {{"B", "b"}}},
      {"texts are read forward only", "\tA,\t\"a\"\r\n\tB,\t\"b\"\r\n", {{"B", "b"}, {"A", "!"}}},
      {"a failed search does not move", "\tA,\t\"a\"\r\n\tB,\t\"b\"\r\n", {{"C", "!"}, {"A", "a"}, {"B", "b"}}},
      {"an unclosed text runs to the end", "\tA,\t\"abc", {{"A", "abc"}, {"A", "!"}}},
      {"Windows-1252 bytes stay", "\tA,\t\"\xe9t\xe9\"", {{"A", "\xe9t\xe9"}}},
  };
  for (const TCas& C : Cas) {
    // One parser serves all the reads of a case, so their order matters: each starts where the
    // last successful one stopped.
    TAnalyseurDrc Drc(C.Drc);
    for (const auto& [Nom, Attendu] : C.Lectures) {
      // The initial value shows that a failed search empties the output instead of leaving it
      // untouched.
      std::string Texte = "avant";
      const bool Trouve = Drc.TexteDe(Nom, Texte);
      EXPECT_EQ(Trouve, Attendu != "!") << C.Nom << " / " << Nom;
      EXPECT_EQ(Texte, Attendu == "!" ? "" : Attendu) << C.Nom << " / " << Nom;
    }
  }
}

// The program's embedded DRC, read as the dictionary reads it, gives every resource string its
// identifier and its French text.
TEST(SourcesTraduction, TheProgramsDrcGivesEveryResourceString) {
  std::string Texte;
  LireDrcModule(HInstance(), {}, Texte);
  ASSERT_FALSE(Texte.empty());
  TAnalyseurDrc Drc(Texte);
  std::size_t n = 0;
  std::string Nom;
  int32_t Id = 0;
  // Both walks only go forward, so the DRC must list its defines and its texts in the order of
  // this table. The calls also alternate, so reading a text must not move the position among the
  // defines.
  for (const TResStringRec& Chaine : TableChainesRessources()) {
    ASSERT_TRUE(Drc.Suivant(Nom, Id));
    EXPECT_EQ(Nom, Chaine.Nom);
    EXPECT_EQ(Id, Chaine.Identifiant);
    std::string Lu, Attendu;
    ASSERT_TRUE(Drc.TexteDe(Nom, Lu));
    // TexteDe returns line breaks as CR LF, so the table's text is brought to the same form before
    // comparing.
    ConvertirRetoursChariot(Chaine.Texte, 0, Attendu);
    EXPECT_EQ(Lu, Attendu) << Nom;
    ++n;
  }
  // A define left over here would be a string that the DRC has and the table lacks.
  EXPECT_FALSE(Drc.Suivant(Nom, Id));
  EXPECT_EQ(n, TableChainesRessources().size());

  std::vector<std::string> Rapport;
  LireDrcModule(
      HInstance(), [&](const std::string& R) { Rapport.push_back(R); }, Texte);
  ASSERT_EQ(Rapport.size(), 1u);
  EXPECT_EQ(Rapport[0], "Analyse du DRC en ressource dans le module $1 (" + NomFichierModule(HInstance()) + ")");
  // Texte goes in still holding the result of the previous read, so the check also covers the
  // clearing of old content.
  LireDrcProgramme({}, Texte);
  EXPECT_TRUE(Texte.empty());
}

}  // namespace
}  // namespace kz
