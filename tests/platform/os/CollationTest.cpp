#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Collation.h"

namespace kz {
namespace {

constexpr uint32_t SansCasse = COLLATION_IGNORER_CASSE;
constexpr uint32_t SansCasseTriChaines = COLLATION_IGNORER_CASSE | COLLATION_TRI_CHAINES;

struct TCas {
  std::string A, B;
  uint32_t Options;
  int32_t Attendu;
};

// Narrow literals are Windows-1252 bytes, as the core's strings.
TEST(Collation, PairsOfTexts) {
  const std::vector<TCas> Cas{
      {"abc", "ABC", SansCasse, 0},
      {"abc", "ABC", 0, -1},  // case counts without the flag: lower case first
      {"TAB", "TAb", SansCasseTriChaines, 0},
      {"TA_B", "TAB", SansCasseTriChaines, -1},
      {"TA_B", "TAb", SansCasse, -1},
      {"e", "é", SansCasse, -1},
      {"é", "f", SansCasse, -1},
      {"é", "É", SansCasse, 0},
      {"É", "e", SansCasse, 1},
      {"œuvre", "ŒUVRE", SansCasse, 0},
      {"coté", "côte", SansCasse, -1},  // fixed French (France) order, whatever the machine's locale
      {"abc", "abcd", SansCasse, -1},
      {"", "a", SansCasse, -1},
      {"", "", SansCasse, 0},
      {"Zoé", "zoe", SansCasse, 1},
      {std::string("a\0b", 3), "a", SansCasse, 1},  // a NUL does not end a text
      // Word sort: hyphens and apostrophes weigh nothing at first, so co-op stays among the coo... words.
      {"co-op", "coo", SansCasse, 1},
      {"co-op", "coopa", SansCasse, -1},
      {"co-op", "coop", SansCasse, -1},  // a tie broken as the string sort does
      {"l'eau", "leau", SansCasse, -1},
      // String sort: they are ordinary symbols, before digits and letters.
      {"co-op", "coo", SansCasseTriChaines, -1},
      {"-a", "1", SansCasseTriChaines, -1},
      {"1", "a", SansCasseTriChaines, -1},
  };
  for (const TCas& C : Cas) {
    EXPECT_EQ(ComparerTextesLocale(C.A, C.B, C.Options), C.Attendu) << C.A << " / " << C.B << " / " << C.Options;
    EXPECT_EQ(ComparerTextesLocale(C.B, C.A, C.Options), -C.Attendu) << C.B << " / " << C.A << " / " << C.Options;
  }
}

TEST(Collation, ASortedListIsStrictlyOrderedPairwise) {
  const std::vector<std::string> Liste{"",     "-a",   "1",    "a", "à", "abc", "b", "cote",
                                       "coté", "côte", "côté", "e", "é", "ê",   "f", "z"};
  for (std::size_t i = 0; i < Liste.size(); ++i)
    for (std::size_t j = 0; j < Liste.size(); ++j)
      EXPECT_EQ(ComparerTextesLocale(Liste[i], Liste[j], SansCasseTriChaines), i < j   ? -1
                                                                               : i > j ? 1
                                                                                       : 0)
          << Liste[i] << " / " << Liste[j];
}

TEST(Collation, WideTextsFollowTheSameOrder) {
  EXPECT_EQ(ComparerTextesLocale(u"é", u"É", SansCasse), 0);
  EXPECT_EQ(ComparerTextesLocale(u"e", u"é", SansCasse), -1);
  EXPECT_EQ(ComparerTextesLocale(u"é", u"f", SansCasse), -1);
  EXPECT_EQ(ComparerTextesLocale(u"TAB", u"TA_B", SansCasse), 1);
  // Characters outside Windows-1252 are compared too.
  EXPECT_EQ(ComparerTextesLocale(u"\u0101", u"\u0100", SansCasse), 0);
  EXPECT_EQ(ComparerTextesLocale(u"a", u"\u03B1", SansCasse), -1);
}

TEST(Collation, EveryByteGivesAnAnswerOfMinusOneZeroOrOne) {
  // Including the five bytes Windows-1252 leaves undefined and the C0 controls.
  for (int a = 0; a < 256; ++a) {
    const std::string A(1, static_cast<char>(a));
    for (int b : {0, 0x20, 0x41, 0x61, 0x81, 0x8D, 0xE9, 0xFF}) {
      const std::string B(1, static_cast<char>(b));
      const int32_t R = ComparerTextesLocale(A, B, SansCasseTriChaines);
      EXPECT_TRUE(R >= -1 && R <= 1);
      EXPECT_EQ(ComparerTextesLocale(B, A, SansCasseTriChaines), -R) << a << " / " << b;
    }
  }
}

}  // namespace
}  // namespace kz
