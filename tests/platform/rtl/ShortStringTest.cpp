/*
 * Checks a text of bounded length whose encoded form is one length byte, the characters, then
 * zeros up to the capacity, so that assigning, encoding and decoding agree on the same bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/ShortString.h"

namespace kz {
namespace {

TEST(ShortString, AssignmentClampsAndPadsWithZeros) {
  ShortString<5> Court = std::string("abcdefgh");
  EXPECT_EQ(Court.Length(), 5u);
  EXPECT_EQ(Court, "abcde");
  EXPECT_EQ(std::string(Court), "abcde");

  ShortString<8> Texte;
  EXPECT_TRUE(Texte.Vide());
  Texte = "abcdef";
  Texte = "x";  // the bytes of the longer text must not survive
  const std::array<uint8_t, 9> Attendu = {1, 'x', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Texte.Encoder(), Attendu);

  const std::string AvecNul("a\0b", 3);
  EXPECT_EQ(ShortString<4>(AvecNul).Length(), 3u);
}

TEST(ShortString, DecodingClampsTheLengthByte) {
  const std::vector<uint8_t> Octets = {200, 'w', 'x', 'y', 'z'};
  const auto Texte = ShortString<4>::Decoder(Octets);
  EXPECT_EQ(Texte, "wxyz");
  const std::vector<uint8_t> Bourre = {1, 'a', 'G', 'G', 'G'};
  EXPECT_EQ(ShortString<4>::Decoder(Bourre).Encoder(), (std::array<uint8_t, 5>{1, 'a', 0, 0, 0}));
  // Capacity 4 needs five bytes, the length byte included, so four are refused even though the
  // length says 0.
  EXPECT_THROW(ShortString<4>::Decoder(std::vector<uint8_t>{0, 0, 0, 0}), EReadError);
}

TEST(ShortString, RoundTrip) {
  const ShortString<30> Login = "ADMINISTRATEUR é";
  const auto Octets = Login.Encoder();
  // Fourteen letters, a space and a one-byte é; in UTF-8 the count would be 17.
  EXPECT_EQ(Octets[0], 16);
  EXPECT_EQ(ShortString<30>::Decoder(Octets), Login);
}

}  // namespace
}  // namespace kz
