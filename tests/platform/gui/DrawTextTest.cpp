// The line cutting and placing of the text routine, with a measure of 10 pixels a character.
#include <gtest/gtest.h>

#include "platform/gui/DrawText.h"

namespace kz {
namespace {

int32_t Mesure(std::string_view T) { return static_cast<int32_t>(T.size()) * 10; }

std::vector<std::string> Textes(const std::vector<TLigneTexte>& Lignes) {
  std::vector<std::string> R;
  for (const auto& L : Lignes) R.push_back(L.Texte);
  return R;
}

TEST(DrawText, PrefixesShowTheAcceleratorUnderlinedAndDoubledAmpersandsOnce) {
  struct TCas {
    const char* Texte;
    uint32_t Format;
    const char* Attendu;
    int32_t Soulignement;
  };
  const TCas Cas[] = {
      {"&Oui", 0, "Oui", 0},      {"Oui pour &tous", 0, "Oui pour tous", 9},
      {"A && B", 0, "A & B", -1}, {"&&&Non", 0, "&Non", 1},
      {"Fin&", 0, "Fin", -1},     {"&Oui", DT_NOPREFIX, "&Oui", -1},
  };
  for (const auto& C : Cas) {
    const auto L = DecouperLignes(C.Texte, C.Format | DT_SINGLELINE, 1000, Mesure);
    ASSERT_EQ(L.size(), 1u) << C.Texte;
    EXPECT_EQ(L[0].Texte, C.Attendu) << C.Texte;
    EXPECT_EQ(L[0].Soulignement, C.Soulignement) << C.Texte;
    EXPECT_EQ(L[0].Largeur, Mesure(C.Attendu));
  }
}

TEST(DrawText, LineBreaksCountUnlessSingleLine) {
  EXPECT_EQ(Textes(DecouperLignes("a\r\nb\rc\nd", 0, 1000, Mesure)), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Textes(DecouperLignes("a\r\nb", DT_SINGLELINE, 1000, Mesure)), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(Textes(DecouperLignes("a\r\n", 0, 1000, Mesure)), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(DecouperLignes("", 0, 1000, Mesure).empty());
}

TEST(DrawText, WordBreakFillsLinesWithWholeWordsAndDropsTheBlanksAtBreaks) {
  // 80 pixels hold 8 characters.
  EXPECT_EQ(Textes(DecouperLignes("un deux trois quatre", DT_WORDBREAK, 80, Mesure)),
            (std::vector<std::string>{"un deux", "trois", "quatre"}));
  // A word wider than the rectangle stands alone, whole.
  EXPECT_EQ(Textes(DecouperLignes("a anticonstitutionnel b", DT_WORDBREAK, 80, Mesure)),
            (std::vector<std::string>{"a", "anticonstitutionnel", "b"}));
  // Blanks at a break are dropped, those inside a line kept.
  EXPECT_EQ(Textes(DecouperLignes("ab  cd     efghijk", DT_WORDBREAK, 60, Mesure)),
            (std::vector<std::string>{"ab  cd", "efghijk"}));
  // Hard breaks still cut, and the accelerator follows its word.
  const auto L = DecouperLignes("x\nun &deux", DT_WORDBREAK, 30, Mesure);
  EXPECT_EQ(Textes(L), (std::vector<std::string>{"x", "un", "deux"}));
  EXPECT_EQ(L[2].Soulignement, 0);
  // A blank before a high punctuation mark does not break: the mark goes down with its word.
  const struct {
    const char* Texte;
    int32_t Largeur;
    std::vector<std::string> Lignes;
  } Ponctuation[] = {
      {"Supprimer le profil ?", 190, {"Supprimer le", "profil ?"}},
      {"Attention : fin", 110, {"Attention :", "fin"}},
      {"Attention : fin", 90, {"Attention :", "fin"}},  // wider than the rectangle with its mark, whole
      {"Oui ! Non ; Peut-être \xBB", 60, {"Oui !", "Non ;", "Peut-être \xBB"}},
      {"Un ?", 20, {"Un ?"}},  // wider than the rectangle, whole
      {"? au début", 50, {"? au", "début"}},
  };
  for (const auto& C : Ponctuation)
    EXPECT_EQ(Textes(DecouperLignes(C.Texte, DT_WORDBREAK, C.Largeur, Mesure)), C.Lignes) << C.Texte;
  // DT_SINGLELINE wins over DT_WORDBREAK.
  EXPECT_EQ(DecouperLignes("un deux trois", DT_WORDBREAK | DT_SINGLELINE, 30, Mesure).size(), 1u);
}

TEST(DrawText, TabsExpandToTheNextEighthColumn) {
  const auto L = DecouperLignes("ab\tc&d", DT_EXPANDTABS | DT_SINGLELINE, 1000, Mesure);
  EXPECT_EQ(L[0].Texte, "ab      cd");
  EXPECT_EQ(L[0].Soulignement, 9);
}

TEST(DrawText, LinesArePlacedAsTheAlignmentFlagsSay) {
  const TRect R = Rect(10, 20, 110, 80);  // 100 x 60, lines 12 high
  auto Placer = [&](const char* T, uint32_t F) { return DisposerTexte(T, R, F, 12, Mesure); };
  EXPECT_EQ(Placer("abcd", DT_SINGLELINE).Positions[0], (TPoint{10, 20}));
  EXPECT_EQ(Placer("abcd", DT_SINGLELINE | DT_CENTER).Positions[0], (TPoint{40, 20}));
  EXPECT_EQ(Placer("abcd", DT_SINGLELINE | DT_RIGHT).Positions[0], (TPoint{70, 20}));
  EXPECT_EQ(Placer("abcd", DT_SINGLELINE | DT_VCENTER).Positions[0], (TPoint{10, 44}));
  EXPECT_EQ(Placer("abcd", DT_SINGLELINE | DT_BOTTOM).Positions[0], (TPoint{10, 68}));
  // Vertical placing needs a single line.
  EXPECT_EQ(Placer("abcd", DT_VCENTER).Positions[0], (TPoint{10, 20}));
  // A line wider than the rectangle starts left of it when centred.
  EXPECT_EQ(Placer("abcdefghijkl", DT_SINGLELINE | DT_CENTER).Positions[0], (TPoint{0, 20}));
  const auto D = Placer("abc defgh ij", DT_WORDBREAK | DT_CENTER);
  ASSERT_EQ(D.Lignes.size(), 2u);
  EXPECT_EQ(D.Positions[0], (TPoint{15, 20}));
  EXPECT_EQ(D.Positions[1], (TPoint{50, 32}));
  EXPECT_EQ(D.Hauteur, 24);
}

TEST(DrawText, CalculatingGivesTheWidestLineAndTheLinesHeight) {
  const auto D = DisposerTexte("un deux trois", Rect(5, 7, 85, 100), DT_WORDBREAK, 13, Mesure);
  EXPECT_EQ(D.Calcul, Rect(5, 7, 5 + 70, 7 + 26));
  EXPECT_EQ(DisposerTexte("", Rect(5, 7, 85, 100), 0, 13, Mesure).Calcul, Rect(5, 7, 5, 7));
}

}  // namespace
}  // namespace kz
