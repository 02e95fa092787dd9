#include <gtest/gtest.h>

#include <string>

#include "framework/Mathematique.h"

namespace kz {
namespace {

TEST(Mathematique, CrcStartsFromZeroWithoutFinalInversion) {
  EXPECT_EQ(TMethodesMathematique::CalculerCRCChaine("123456789"), 0x2DFD2D88u);
  EXPECT_EQ(TMethodesMathematique::CalculerCRCChaine(""), 0u);
  EXPECT_EQ(TMethodesMathematique::CalculerCRCChaine("a"), 0x3AB551CEu);
  // Leading zero bytes leave a zero CRC unchanged: a property of the start value 0.
  EXPECT_EQ(TMethodesMathematique::CalculerCRC("\0\0\0\0", 4), 0u);
  std::string Tous;
  for (int I = 0; I < 256; ++I) Tous += static_cast<char>(I);
  EXPECT_EQ(TMethodesMathematique::CalculerCRC(Tous.data(), Tous.size()), 0x2493092Bu);
  EXPECT_EQ(TMethodesMathematique::CalculerCRCChaine(Tous), 0x2493092Bu);
}

}  // namespace
}  // namespace kz
