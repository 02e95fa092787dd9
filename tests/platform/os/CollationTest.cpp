#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <string>
#include <vector>

#include "platform/os/Collation.h"
#include "platform/rtl/Windows1252.h"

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

// The comparison as it was first written, kept as the reference of the faster one: both texts
// converted to heap strings, the word sort's texts copied without their hyphens and apostrophes, ICU
// asked every time, identical texts included.
class TReference {
 public:
  TReference() {
    for (int K = 0; K < 2; ++K) {
      UErrorCode Statut = U_ZERO_ERROR;
      FCollateurs[K] = ucol_open("fr_FR", &Statut);
      ucol_setStrength(FCollateurs[K], K == 0 ? UCOL_TERTIARY : UCOL_SECONDARY);
      ucol_setAttribute(FCollateurs[K], UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &Statut);
      ucol_setAttribute(FCollateurs[K], UCOL_NORMALIZATION_MODE, UCOL_ON, &Statut);
      EXPECT_TRUE(U_SUCCESS(Statut));
    }
  }
  ~TReference() {
    for (UCollator* C : FCollateurs) ucol_close(C);
  }
  TReference(const TReference&) = delete;
  TReference& operator=(const TReference&) = delete;

  int32_t Comparer(const std::string& A, const std::string& B, uint32_t Options) const {
    const std::u16string a = Cp1252VersUtf16(A), b = Cp1252VersUtf16(B);
    if ((Options & COLLATION_TRI_CHAINES) == 0 && (Pondere(a) != a || Pondere(b) != b))
      if (const int32_t R = Collationner(Pondere(a), Pondere(b), Options)) return R;
    return Collationner(a, b, Options);
  }

 private:
  static std::u16string Pondere(const std::u16string& Texte) {
    std::u16string R;
    for (char16_t c : Texte)
      if (c != u'-' && c != u'\'') R += c;
    return R;
  }
  int32_t Collationner(const std::u16string& A, const std::u16string& B, uint32_t Options) const {
    const UCollator* C = FCollateurs[(Options & COLLATION_IGNORER_CASSE) != 0 ? 1 : 0];
    const UCollationResult R =
        ucol_strcoll(C, A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()));
    return R == UCOL_LESS ? -1 : R == UCOL_GREATER ? 1 : 0;
  }

  UCollator* FCollateurs[2] = {};
};

// Every pair of a list of texts chosen to cross the comparison's paths: texts short and long (around
// and beyond the 128 code units converted on the stack), identical or differing only in case, accents,
// hyphens or the bytes 0x80-0x9F of Windows-1252, under the four combinations of options, answered as
// the reference answers.
TEST(Collation, EveryPairAnswersAsTheReference) {
  const TReference Reference;
  const std::string Long127(127, 'a'), Long128(128, 'a'), Long129(129, 'a'), Long300(300, 'b');
  const std::vector<std::string> Textes{
      "",
      "a",
      "A",
      "abc",
      "ABC",
      "é",
      "É",
      "e",
      "coop",
      "co-op",
      "l'eau",
      "leau",
      "POSTE-07",
      "poste-07",
      "poste07",
      "\x80",  // €
      "\x81",  // undefined, kept as the C1 control
      "\x8C",  // Œ
      "\x9C",  // œ
      "\x9F",  // Ÿ
      "oe",
      "\x96\x97",  // en dash, em dash
      std::string("a\0b", 3),
      Long127,
      Long127 + "é",
      Long127 + "e",
      Long128,
      Long128 + "-",
      Long128 + "E",
      Long129,
      "-" + Long129,
      Long300,
      Long300 + "\x9C",
      Long300 + "OE",
      Long127 + "-" + Long300,
  };
  for (const uint32_t Options : {0u, SansCasse, COLLATION_TRI_CHAINES, SansCasseTriChaines})
    for (const std::string& A : Textes)
      for (const std::string& B : Textes) {
        ASSERT_EQ(ComparerTextesLocale(A, B, Options), Reference.Comparer(A, B, Options))
            << A.size() << " bytes \"" << A.substr(0, 12) << "\" / " << B.size() << " bytes \"" << B.substr(0, 12)
            << "\" / options " << Options;
        ASSERT_EQ(ComparerTextesLocale(Cp1252VersUtf16(A), Cp1252VersUtf16(B), Options),
                  Reference.Comparer(A, B, Options))
            << "wide: " << A.size() << " / " << B.size() << " / options " << Options;
      }
}

// A text always equals itself, and the copy of a long text equals it as a short one does.
TEST(Collation, IdenticalTextsAreEqualWhateverTheirLength) {
  for (const std::size_t Taille : {0u, 1u, 127u, 128u, 129u, 1000u, 70000u}) {
    std::string Texte;
    for (std::size_t K = 0; K < Taille; ++K) Texte += "aZé-'\x80\x9C"[K % 7];
    const std::string Copie = Texte;
    for (const uint32_t Options : {0u, SansCasse, COLLATION_TRI_CHAINES, SansCasseTriChaines}) {
      EXPECT_EQ(ComparerTextesLocale(Texte, Copie, Options), 0) << Taille << " / " << Options;
      EXPECT_EQ(ComparerTextesLocale(Cp1252VersUtf16(Texte), Cp1252VersUtf16(Copie), Options), 0) << Taille;
    }
    // The last code unit still counts beyond the stack's reach.
    if (Taille > 0) {
      std::string Autre = Texte;
      Autre.back() = 'z';
      EXPECT_NE(ComparerTextesLocale(Texte, Autre, 0), 0) << Taille;
    }
  }
}

}  // namespace
}  // namespace kz
