/*
 * Runs the comparators of raw memory over a table of cases. Small builders turn readable values
 * into byte buffers, and each row gives a comparator, two buffers, a size in bytes and the exact
 * result expected. A last test covers a short string whose length byte exceeds its field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Comparai.h"

namespace kz {
namespace {

std::vector<uint8_t> Octets(std::initializer_list<int> Valeurs) {
  std::vector<uint8_t> R;
  for (int v : Valeurs) R.push_back(static_cast<uint8_t>(v));
  return R;
}

// Least significant byte first: 256 becomes 0, 1, 0, 0. Compared byte by byte, 1 would rank above
// 256, so the "cardinal" row fails if the comparator does not read whole integers.
std::vector<uint8_t> Cardinal(uint32_t v) {
  return Octets({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF),
                 static_cast<int>(v >> 24)});
}

std::vector<uint8_t> Doubles(std::initializer_list<double> Valeurs) {
  // Eight bytes per value, allocated beforehand because memcpy does not extend the vector.
  std::vector<uint8_t> R(Valeurs.size() * 8);
  std::size_t i = 0;
  for (double v : Valeurs) std::memcpy(R.data() + 8 * i++, &v, 8);
  return R;
}

// A short string field of Capacite characters: length byte, text, zero padding.
std::vector<uint8_t> Courte(const std::string& Texte, std::size_t Capacite = 20) {
  // One more byte than Capacite, for the length: the default 20 gives the 21 used in the table.
  // Texte must not be longer than Capacite, or the copy below runs past the buffer.
  std::vector<uint8_t> R(Capacite + 1, 0);
  R[0] = static_cast<uint8_t>(Texte.size());
  std::memcpy(R.data() + 1, Texte.data(), Texte.size());
  return R;
}

// Taille counts bytes, not elements: two doubles take 16.
struct TCas {
  const char* Nom;
  TComparateur Comparateur;
  std::vector<uint8_t> A, B;
  int32_t Taille;
  int32_t Attendu;
};

// The double rows pin the tolerance: around 1.0 a gap of 1e-13 is equal and 1e-11 is not, while at
// 1e6 a gap of 1e-7 still is, so it grows with the values. A size of 12 holds one whole double,
// and the 4 bytes left over are ignored. The cardinal comparator reads 4 bytes even when the size
// given is 1.
TEST(Comparai, TableOfCases) {
  const std::vector<TCas> Cas{
      {"octets taille 0", ComparerOctets, Octets({1}), Octets({2}), 0, 0},
      {"octets non signes", ComparerOctets, Octets({0x80}), Octets({0x7F}), 1, 1},
      {"octets premier ecart", ComparerOctets, Octets({1, 2, 9}), Octets({1, 3, 0}), 3, -1},
      {"octets egaux", ComparerOctets, Octets({1, 2, 3}), Octets({1, 2, 3}), 3, 0},
      {"chaines casse", ComparerChaines, Courte("abc"), Courte("ABC"), 21, 0},
      {"chaines prefixe", ComparerChaines, Courte("abc"), Courte("abcd"), 21, -1},
      {"chaines accents", ComparerChaines, Courte("é"), Courte("f"), 21, -1},
      {"chaines tiret ordinaire", ComparerChaines, Courte("co-op"), Courte("coo"), 21, -1},
      {"byte", ComparerByte, Octets({200}), Octets({3}), 1, 1},
      {"byte inverse", ComparerByte, Octets({3}), Octets({200}), 1, -1},
      {"byte egal", ComparerByte, Octets({7}), Octets({7}), 1, 0},
      {"byte decroissant", ComparerByteDecroissant, Octets({200}), Octets({3}), 1, -1},
      {"cardinal", ComparerCardinal, Cardinal(1), Cardinal(256), 4, -1},
      {"cardinal max", ComparerCardinal, Cardinal(0xFFFFFFFF), Cardinal(0x7FFFFFFF), 4, 1},
      {"cardinal lit 4 octets", ComparerCardinal, Cardinal(0x01000000), Cardinal(0x02000000), 1, -1},
      {"cardinal decroissant", ComparerCardinalDecroissant, Cardinal(1), Cardinal(2), 4, 1},
      {"cardinal decroissant egal", ComparerCardinalDecroissant, Cardinal(5), Cardinal(5), 4, 0},
      {"double tolerance", ComparerDouble, Doubles({1.0}), Doubles({1.0 + 1e-13}), 8, 0},
      {"double different", ComparerDouble, Doubles({1.0}), Doubles({1.0 + 1e-11}), 8, -1},
      {"double pres de zero", ComparerDouble, Doubles({0.0}), Doubles({5e-13}), 8, 0},
      {"double grand", ComparerDouble, Doubles({1e6}), Doubles({1e6 + 1e-7}), 8, 0},
      {"double deux elements", ComparerDouble, Doubles({1.0, 3.0}), Doubles({1.0, 2.0}), 16, 1},
      {"double second ignore", ComparerDouble, Doubles({1.0, 3.0}), Doubles({1.0, 2.0}), 8, 0},
      {"double decroissant", ComparerDoubleDecroissant, Doubles({1.0, 3.0}), Doubles({1.0, 2.0}), 16, -1},
      {"double taille 0", ComparerDouble, Doubles({1.0}), Doubles({2.0}), 0, 0},
      {"double element partiel", ComparerDouble, Doubles({1.0, 1.0}), Doubles({1.0, 2.0}), 12, 0},
  };
  // The name of the row is printed on failure, since the loop gives the same source line for each
  // case.
  for (const TCas& C : Cas) EXPECT_EQ(C.Comparateur(C.A.data(), C.B.data(), C.Taille), C.Attendu) << C.Nom;
}

TEST(Comparai, ShortStringLengthIsClampedToTheField) {
  // A damaged length byte (200) in a string[3] field: only the 3 characters of the field are read.
  std::vector<uint8_t> A = Courte("abc", 3), B = Courte("ABC", 3);
  // The buffer has just 4 bytes, so trusting 200 would read past its end. Cut to 3, "abc" equals
  // "ABC" because case is ignored.
  A[0] = 200;
  EXPECT_EQ(ComparerChaines(A.data(), B.data(), 4), 0);
}

}  // namespace
}  // namespace kz
