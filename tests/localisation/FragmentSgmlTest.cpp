/*
 * Checks that an SGML fragment keeps its meaning when its text moves between Unicode and a code
 * page. Going to Unicode, references above 127 become characters; going to a narrower page,
 * missing characters become references, named when the table has a name. Later tests set the text
 * in one encoding and read it in another, with and without a table, then decode the four markup
 * entities.
 */
#include <gtest/gtest.h>

#include "localisation/EntiteHtml.h"
#include "localisation/FragmentSgml.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

class FragmentSgml : public ::testing::Test {
 protected:
  // Fragments receive this table as a raw pointer. They are locals of the test bodies, so they are
  // gone before the fixture releases it.
  TPtr<TEntitesHtml> FEntites{Create<TEntitesHtml>()};
};

TEST_F(FragmentSgml, TowardsUnicodeReferencesAbove127BecomeCharacters) {
  TFragmentSgml F(FEntites.get());
  struct TCas {
    const char* Texte;  // Windows-1252
    std::u16string Attendu;
  };
  const TCas Cas[] = {
      {"&#233;t&eacute;", u"\u00e9t\u00e9"},
      {"&#38; &amp; &#60;", u"&amp; &amp; &lt;"},  // 127 and below stay references, named when they can
      {"&#65;&#127;", u"&#65;&#127;"},             // references without a name stay numeric
      {"&euro;\x80", u"\u20ac\u20ac"},             // the code page's own euro sign too
      {"plain", u"plain"},
  };
  for (const TCas& C : Cas) {
    std::u16string W;
    F.VersUnicode(C.Texte, 1252, W);
    EXPECT_EQ(W, C.Attendu) << C.Texte;
  }
  std::u16string W;
  EXPECT_THROW(F.VersUnicode("a & b", 1252, W), EConvertError);
  EXPECT_THROW(F.VersUnicode("&#70000;", 1252, W), EConvertError);
}

TEST_F(FragmentSgml, FromUnicodeMissingCharactersBecomeReferences) {
  TFragmentSgml F(FEntites.get());
  struct TCas {
    std::u16string Wide;
    uint32_t Page;
    const char* Attendu;
  };
  // 20127 is US-ASCII, which lacks é and €; 1252 has both, so the same characters become
  // references for one page and single bytes for the other.
  const TCas Cas[] = {
      {u"5 \u20ac", 20127, "5 &euro;"},
      {u"\u00e9t\u00e9 \u00e9", 20127, "&eacute;t&eacute; &eacute;"},
      {u"\u00e9t\u00e9 \u20ac", 1252, "\xe9t\xe9 \x80"},  // all in Windows-1252: nothing to do
      {u"\u0391\u2211", 1252, "&Alpha;&sum;"},
      {u"\u4e2d", 1252, "&#20013;"},  // no name: numeric
      {u"a &#38; b", 20127, "a &amp; b"},
  };
  for (const TCas& C : Cas) {
    std::string Texte;
    F.DepuisUnicode(C.Wide, C.Page, Texte);
    EXPECT_EQ(Texte, C.Attendu) << C.Attendu;
  }
}

TEST_F(FragmentSgml, TheTextConvertsThroughReferencesBothWays) {
  TFragmentSgml F(FEntites.get());
  F.SetTexteUTF8("\xe2\x82\xac 10, \xc3\xa9t\xc3\xa9");  // "€ 10, été"
  std::string Ascii;
  F.GetTextePageDeCode(20127, Ascii);
  EXPECT_EQ(Ascii, "&euro; 10, &eacute;t&eacute;");

  TFragmentSgml G(FEntites.get());
  G.SetTextePageDeCode(20127, "&euro; &lt;b&gt;");
  std::string UTF8;
  G.GetTexteUTF8(UTF8);
  // The euro reference becomes a character but "&lt;" stays, as 60 is not above 127; decoding it
  // would turn text into markup.
  EXPECT_EQ(UTF8, "\xe2\x82\xac &lt;b&gt;");

  // Without a table, plain conversions: references are text.
  TFragmentSgml Simple;
  Simple.SetTexteUTF8("\xe2\x82\xac &eacute;");
  Simple.GetTextePageDeCode(20127, Ascii);
  EXPECT_EQ(Ascii, "? &eacute;");
}

TEST_F(FragmentSgml, DecodingTheFourEntitiesDecodesEachOnce) {
  TFragmentSgml F;
  struct TCas {
    const char* UTF8;
    const char* Attendu;
  };
  // Decoding is a single pass: "&amp;amp;" gives "&amp;" and stops there. Other references and
  // unfinished ones are kept as they are.
  const TCas Cas[] = {
      {"&amp;amp;", "&amp;"},
      {"&amp;lt;", "&lt;"},
      {"&lt;b&gt; &quot;x&quot; &amp;", "<b> \"x\" &"},
      {"&eacute; &#38; & ;", "&eacute; &#38; & ;"},
      {"&am", "&am"},
  };
  for (const TCas& C : Cas) {
    F.SetTexteUTF8(C.UTF8);
    std::string Texte;
    F.TexteDecodeUTF8(Texte);
    EXPECT_EQ(Texte, C.Attendu) << C.UTF8;
  }
  F.SetTexteUTF8("R\xc3\xa9sum\xc3\xa9 &amp; \xe2\x82\xac");
  std::string Texte;
  F.TexteDecode(1252, Texte);
  EXPECT_EQ(Texte, "Résumé & €");
  // US-ASCII has neither character: é falls back to its base letter and € to '?', not to a
  // reference.
  F.TexteDecode(20127, Texte);
  EXPECT_EQ(Texte, "Resume & ?");
}

TEST_F(FragmentSgml, ANodeCarriesItsInteger) {
  TNoeudTexteSgml N(42, FEntites.get());
  EXPECT_EQ(N.Valeur(), 42);
  EXPECT_EQ(N.Entites(), FEntites.get());
  EXPECT_TRUE(N.Is<TFragmentSgml>());
  EXPECT_EQ(N.ClassName(), "TNoeudTexteSgml");
}

}  // namespace
}  // namespace kz
