/*
 * Checks that AllouerMemoire, RedimensionnerMemoire and LibererMemoire hand out zero-filled bytes
 * and keep the caller's pointer current: it stays valid across a resize and becomes null once the
 * block is gone. ToutAZero does the byte-by-byte check for both tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "framework/Memoire.h"

namespace kz {
namespace {

bool ToutAZero(const void* Bloc, std::size_t Taille) {
  const auto* P = static_cast<const uint8_t*>(Bloc);
  for (std::size_t i = 0; i < Taille; ++i)
    if (P[i] != 0) return false;
  return true;
}

TEST(Memoire, AllocationIsZeroFilledAndSizeZeroGivesNull) {
  void* Bloc = AllouerMemoire(100);
  ASSERT_NE(Bloc, nullptr);
  EXPECT_TRUE(ToutAZero(Bloc, 100));
  LibererMemoire(Bloc, 100);
  EXPECT_EQ(Bloc, nullptr);
  EXPECT_EQ(AllouerMemoire(0), nullptr);
  LibererMemoire(Bloc);  // null is accepted
}

TEST(Memoire, ResizingKeepsTheCommonBytesAndZeroesTheRest) {
  uint8_t* Bloc = static_cast<uint8_t*>(AllouerMemoire(8));
  for (int i = 0; i < 8; ++i) Bloc[i] = static_cast<uint8_t>(i + 1);

  uint8_t* Meme = Bloc;
  EXPECT_EQ(RedimensionnerMemoire(Bloc, 8, 8), Meme);  // equal sizes: nothing happens

  RedimensionnerMemoire(Bloc, 8, 12);
  const uint8_t Grandi[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(Bloc, Grandi, 12), 0);

  // Marks a byte just past the coming cut. Shrinking to 8 and then growing to 16 must clear it: a
  // 9 still found at index 8 would fail the ToutAZero check.
  Bloc[8] = 9;
  RedimensionnerMemoire(Bloc, 12, 8);
  EXPECT_EQ(std::memcmp(Bloc, Grandi, 8), 0);
  RedimensionnerMemoire(Bloc, 8, 16);
  EXPECT_TRUE(ToutAZero(Bloc + 8, 8));  // what was cut off does not come back

  RedimensionnerMemoire(Bloc, 16, 0);
  EXPECT_EQ(Bloc, nullptr);
  RedimensionnerMemoire(Bloc, 0, 4);
  ASSERT_NE(Bloc, nullptr);
  EXPECT_TRUE(ToutAZero(Bloc, 4));
  LibererMemoire(Bloc);
}

}  // namespace
}  // namespace kz
