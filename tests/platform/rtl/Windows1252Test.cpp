#include <gtest/gtest.h>

#include "platform/rtl/Windows1252.h"

namespace kz {
namespace {

std::string TousLesOctets() {
  std::string Texte;
  for (int K = 0; K < 256; ++K) Texte += static_cast<char>(K);
  return Texte;
}

TEST(Windows1252, EveryByteRoundTripsThroughUtf16AndUtf8) {
  const std::string Octets = TousLesOctets();
  const std::u16string Utf16 = Cp1252VersUtf16(Octets);
  ASSERT_EQ(Utf16.size(), 256u);
  EXPECT_EQ(Utf16VersCp1252(Utf16), Octets);
  EXPECT_EQ(Utf8VersCp1252(Cp1252VersUtf8(Octets)), Octets);
  for (int K = 0; K < 256; ++K) {
    if (K < 0x80 || K >= 0xA0) {
      EXPECT_EQ(Utf16[K], K) << K;
    }
  }
}

TEST(Windows1252, TheC1RangeIsTheWindowsTable) {
  const char16_t Attendu[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (int K = 0; K < 32; ++K) EXPECT_EQ(Cp1252VersUnicode(0x80 + K), Attendu[K]) << K;
  uint8_t Octet = 0;
  EXPECT_TRUE(UnicodeVersCp1252(0x20AC, Octet));
  EXPECT_EQ(Octet, 0x80);
  EXPECT_TRUE(UnicodeVersCp1252(0x0178, Octet));
  EXPECT_EQ(Octet, 0x9F);
  EXPECT_FALSE(UnicodeVersCp1252(0x0100, Octet));
  EXPECT_FALSE(UnicodeVersCp1252(0x1F600, Octet));
}

TEST(Windows1252, Utf8GoldenBytes) {
  EXPECT_EQ(Cp1252VersUtf8("\xE9t\xE9 \x80 \x8C"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\x92");
  EXPECT_EQ(Utf8VersCp1252("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC5\x92"), "\xE9t\xE9 \x80 \x8C");
}

TEST(Windows1252, UnmappableAndMalformedBecomeQuestionMarks) {
  struct {
    const char* Utf8;
    const char* Attendu;
  } const Table[] = {
      {"\xE4\xB8\xAD", "?"},        // a character outside the code page
      {"\xF0\x9F\x98\x80!", "?!"},  // outside the BMP
      {"\xC3", "?"},                // truncated
      {"\xE2\x82\x41", "?A"},       // truncated before an ASCII letter
      {"\xC0\x80", "??"},           // overlong
      {"\xED\xA0\x80", "??"},       // surrogate
      {"\xF4\x90\x80\x80", "???"},  // beyond U+10FFFF
      {"\x80x", "?x"},              // stray continuation byte
  };
  for (const auto& Cas : Table) EXPECT_EQ(Utf8VersCp1252(Cas.Utf8), Cas.Attendu) << Cas.Attendu;
  // A pair is one character; a lone surrogate is one too.
  EXPECT_EQ(Utf16VersCp1252(u"a\U0001F600b\xD800\x0063\x0152"), "a?b?c\x8C");
}

// What can be stored and what is refused: a text is refused for the characters this table names, never
// stored with a substitute.
TEST(Windows1252, TheCharactersOutsideTheCodePageAreNamedEachOnceInOrder) {
  struct TCas {
    std::u16string Texte;
    std::u32string Refuses;
    const char* Designation;
  };
  const TCas Table[] = {
      {u"", U"", ""},
      {u"Jérôme Œuvre €‰ ÿ", U"", ""},               // the whole of Windows-1252 passes
      {u"\u0081\u008D\u008F\u0090\u009D", U"", ""},  // its five undefined bytes too (C1 controls)
      {u"Jérôme Дмитрий", U"Дмитрй", "U+0414, U+043C, U+0438, U+0442, U+0440, U+0439"},  // и once
      {u"éж", U"ж", "U+0436"},
      {u"\u0080", U"\u0080", "U+0080"},             // 0x80 is the euro sign, not U+0080
      {u"a\U0001F600b", U"\U0001F600", "U+1F600"},  // a pair is one character
      {std::u16string(1, char16_t{0xD800}) + u"z", std::u32string(1, char32_t{0xD800}), "U+D800"},  // alone
      {u"\u2013\u2014\u2019", U"", ""},                      // dashes and quote of the table
      {u"\u2010\u2212", U"\u2010\u2212", "U+2010, U+2212"},  // other dashes are not
  };
  for (const TCas& C : Table) {
    EXPECT_EQ(CaracteresHorsCp1252(C.Texte), C.Refuses) << C.Designation;
    EXPECT_EQ(DesignationCaracteres(C.Refuses), C.Designation);
  }
}

// A message may show the refused characters themselves: each travels in the Windows-1252 text as 0x81,
// its code in hexadecimal, 0x81, which only the painted text turns into the character.
TEST(Windows1252, ARefusedCharacterIsShownBesideItsCodeWhereTheMessageAcceptsIt) {
  const auto SaufEspaces = [](char32_t C) { return C != U'\u200B'; };
  EXPECT_EQ(DesignationCaracteres(U"\u0414\u200B\U0001F600", SaufEspaces),
            "\x81"
            "414\x81 (U+0414), U+200B, \x81"
            "1F600\x81 (U+1F600)");
  EXPECT_EQ(TexteAfficheVersUtf16(DesignationCaracteres(U"\u0414\u200B\U0001F600", SaufEspaces)),
            u"\u0414 (U+0414), U+200B, \U0001F600 (U+1F600)");
  EXPECT_EQ(CaractereAffiche(U'\u0436'),
            "\x81"
            "436\x81");

  // Anything else near the mark stays the bytes it is.
  struct TCas {
    std::string Texte;
    std::u16string Affiche;
  };
  const TCas Table[] = {
      {"a\x81"
       "414\x81"
       "b",
       u"a\u0414b"},
      {"\x81"
       "10FFFF\x81",
       u"\U0010FFFF"},
      {"\x81"
       "414",
       u"\u0081"
       "414"},  // not closed
      {"\x81"
       "4\x81",
       u"\u0081"
       "4\u0081"},  // one digit
      {"\x81"
       "1000000\x81",
       u"\u0081"
       "1000000\u0081"},  // seven digits
      {"\x81"
       "110000\x81",
       u"\u0081"
       "110000\u0081"},  // past U+10FFFF
      {"\x81"
       "D800\x81",
       u"\u0081"
       "D800\u0081"},  // a surrogate
      {"\x81"
       "e9\x81",
       u"\u0081"
       "e9\u0081"},  // lower case
      {"\x81"
       "E9\x81",
       u"\u0081"
       "E9\u0081"},  // Windows-1252 holds it: é is written as é
      {"\x81\x81"
       "414\x81",
       u"\u0081\u0414"},  // the first mark opens nothing
      {"\xe9\x80", u"\u00e9\u20ac"},
  };
  for (const TCas& C : Table) EXPECT_EQ(TexteAfficheVersUtf16(C.Texte), C.Affiche) << C.Texte;
}

TEST(Windows1252, CaseMappings) {
  EXPECT_EQ(AnsiUpperCase("été, œuvre, ÿ, š, ž, àâçèêëîïôùûü"), "ÉTÉ, ŒUVRE, Ÿ, Š, Ž, ÀÂÇÈÊËÎÏÔÙÛÜ");
  EXPECT_EQ(AnsiLowerCase("ÉTÉ, ŒUVRE, Ÿ, Š, Ž, ÀÂÇÈÊËÎÏÔÙÛÜ"), "été, œuvre, ÿ, š, ž, àâçèêëîïôùûü");
  EXPECT_EQ(AnsiUpperCase("ß µ ÷ ×"), "ß µ ÷ ×");
  EXPECT_EQ(AnsiLowerCase("ß µ ÷ ×"), "ß µ ÷ ×");
  EXPECT_EQ(UpperCase("été"), "éTé");
  EXPECT_EQ(LowerCase("ÉTÉ"), "ÉtÉ");
  // Upper and lower case agree on every byte.
  const std::string Octets = TousLesOctets();
  EXPECT_EQ(AnsiLowerCase(AnsiUpperCase(Octets)), AnsiLowerCase(Octets));
  EXPECT_EQ(AnsiUpperCase(AnsiLowerCase(Octets)), AnsiUpperCase(Octets));
}

}  // namespace
}  // namespace kz
