/*
 * Checks ConvertirRetoursChariot with a table of texts: CR, LF and CRLF each count as one break
 * and come out in the form chosen by modes 0 to 4, while another mode leaves the result untouched.
 */
#include <gtest/gtest.h>

#include "framework/RetourChariot.h"

namespace kz {
namespace {

TEST(RetourChariot, EachModeNormalisesEveryKindOfBreak) {
  struct {
    const char* Texte;
    int32_t Mode;
    const char* Attendu;
  } const Cas[] = {
      {"a\rb\nc\r\nd", 0, "a\r\nb\r\nc\r\nd"},
      {"a\rb\nc\r\nd", 1, "a\nb\nc\nd"},
      {"a\rb\nc\r\nd", 2, "a\rb\rc\rd"},
      {"a\rb\nc\r\nd", 3, "a<BR/>b<BR/>c<BR/>d"},
      {"a\rb\nc\r\nd", 4, "a\\nb\\nc\\nd"},
      {"\n\r", 0, "\r\n\r\n"},  // LF then CR: two breaks
      {"\r\n\n", 2, "\r\r"},
      {"\r\r\n", 1, "\n\n"},
      {"sans saut", 0, "sans saut"},
      {"", 3, ""},
  };
  for (const auto& C : Cas) {
    // Filled beforehand to show that the result is replaced, even by an empty text, and not
    // appended to.
    std::string Resultat = "avant";
    ConvertirRetoursChariot(C.Texte, C.Mode, Resultat);
    EXPECT_EQ(Resultat, C.Attendu) << "mode " << C.Mode << " on " << ::testing::PrintToString(std::string(C.Texte));
  }
}

TEST(RetourChariot, AnUnknownModeLeavesTheResultAsItWas) {
  for (int32_t Mode : {-1, 5, 255}) {
    std::string Resultat = "inchangé";
    ConvertirRetoursChariot("a\r\nb", Mode, Resultat);
    EXPECT_EQ(Resultat, "inchangé");
  }
  std::string Meme = "a\rb";
  // Source and result are the same string, and the text grows from 3 to 4 characters.
  ConvertirRetoursChariot(Meme, 0, Meme);
  EXPECT_EQ(Meme, "a\r\nb");
}

}  // namespace
}  // namespace kz
