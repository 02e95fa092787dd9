/*
 * Fixes the binary layout that the byte writer and reader share: little-endian fields packed
 * without padding, with ten-byte extended floats among them. Expected bytes are spelled out by
 * hand first, so that a mistake made alike on both sides cannot cancel out in the round trips that
 * follow. The same layout is then read and patched at given offsets in an existing record. Out of
 * range access must raise and leave the position or the bytes as they were.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

using TOctets = std::vector<uint8_t>;

TEST(Octets, WriterGoldenBytes) {
  TEcrivainOctets E;
  E.EcrireU8(0x01);
  E.EcrireU16(0x0302);
  E.EcrireU32(0x07060504);
  E.EcrireU64(0x0F0E0D0C0B0A0908);
  E.EcrireI8(-1);
  E.EcrireI16(-2);
  E.EcrireI32(-3);
  E.EcrireI64(-4);
  E.EcrireDouble(1.0);
  E.EcrireSingle(-2.0f);
  E.EcrireChaine("AB");
  E.EcrireZeros(2);
  E.EcrireShortString(ShortString<3>("xy"));
  // Overwrites bytes 1 to 4, which straddle two fields: both bytes of the u16 and the low two of
  // the u32. Only 06 07 remain of the latter in the expected bytes.
  E.EcrireU32A(1, 0xAABBCCDD);
  const TOctets Attendu = {
      0x01,                                            // u8
      0xDD, 0xCC, 0xBB, 0xAA, 0x06, 0x07,              // u16, u32, patched at 1
      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,  // u64
      0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,        // i8, i16, i32
      0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // i64
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // double 1.0
      0x00, 0x00, 0x00, 0xC0,                          // single -2.0
      'A',  'B',  0x00, 0x00,                          // bytes, padding
      0x02, 'x',  'y',  0x00,                          // string[3]
  };
  EXPECT_EQ(E.Octets(), Attendu);
  // Three bytes from the end, a four-byte patch would overrun by one; it must raise, not grow the
  // buffer.
  EXPECT_THROW(E.EcrireU32A(E.Taille() - 3, 0), EWriteError);
  EXPECT_THROW(E.EcrireU16A(E.Taille() + 1, 0), EWriteError);
  EXPECT_EQ(E.Octets(), Attendu);
}

TEST(Octets, ReaderReadsTheSameValues) {
  TEcrivainOctets E;
  E.EcrireU8(200);
  E.EcrireI16(-12345);
  E.EcrireU32(4000000000u);
  E.EcrireI64(INT64_MIN);
  E.EcrireDouble(-0.1);
  E.EcrireSingle(0.5f);
  E.EcrireExtended(3.5);
  E.EcrireChaine("texte");
  E.EcrireShortString(ShortString<4>("ab"));
  const TOctets Octets = E.Extraire();

  TLecteurOctets L(Octets);
  EXPECT_EQ(L.LireU8(), 200);
  EXPECT_EQ(L.LireI16(), -12345);
  EXPECT_EQ(L.LireU32(), 4000000000u);
  EXPECT_EQ(L.LireI64(), INT64_MIN);
  EXPECT_EQ(L.LireDouble(), -0.1);
  EXPECT_EQ(L.LireSingle(), 0.5f);
  EXPECT_EQ(L.LireExtended(), 3.5);
  EXPECT_EQ(L.LireChaine(5), "texte");
  EXPECT_EQ(L.LireShortString<4>(), "ab");
  EXPECT_EQ(L.Restant(), 0u);
  EXPECT_EQ(L.Position(), Octets.size());
}

TEST(Octets, ReadingPastTheEndRaisesAndConsumesNothing) {
  const TOctets Octets = {1, 2, 3};
  TLecteurOctets L(Octets);
  L.Sauter(1);
  EXPECT_THROW(L.LireU32(), EReadError);
  // With the position at 1, adding this count would wrap round to 0 and look in range, so the
  // check has to hold without that sum.
  EXPECT_THROW(L.LireOctets(std::numeric_limits<std::size_t>::max()), EReadError);
  EXPECT_THROW(L.LireChaine(3), EReadError);
  EXPECT_THROW(L.LireExtended(), EReadError);
  EXPECT_THROW(L.Sauter(3), EReadError);
  // A string[2] takes three bytes, its length byte included, and two are left.
  EXPECT_THROW(L.LireShortString<2>(), EReadError);
  EXPECT_EQ(L.Position(), 1u);
  EXPECT_EQ(L.LireU16(), 0x0302);
  EXPECT_THROW(L.LireU8(), EReadError);
  try {
    L.LireU8();
  } catch (const EReadError& Erreur) {
    EXPECT_EQ(Erreur.Message(), "Lecture au-delà de la fin des données");
  }
  L.Positionner(0);
  EXPECT_EQ(L.LireOctets(3), Octets);
  EXPECT_THROW(L.Positionner(4), EReadError);
}

TEST(Extended, GoldenBytes) {
  using T10 = std::array<uint8_t, 10>;
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // Ten bytes: a 64-bit mantissa whose top bit is the explicit leading 1, then the sign and a
  // 15-bit exponent biased by 0x3FFF. For instance -2.5 is -1.25 x 2^1: mantissa A0 then zeros,
  // exponent 0x4000, and with the sign 0xC000. The smallest subnormal double, 2^-1074, becomes a
  // normal number with exponent 0x3FFF - 1074 = 0x3BCD.
  struct {
    double Valeur;
    T10 Octets;
  } const Table[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
      {1e-310, {0x00, 0x00, 0x58, 0x31, 0x87, 0x5B, 0x44, 0x93, 0xF9, 0x3B}},  // subnormal double
      {4.9406564584124654e-324, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
      {Inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {-Inf, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
      {Nan, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}},
  };
  for (const auto& Cas : Table) {
    EXPECT_EQ(EncoderExtended(Cas.Valeur), Cas.Octets) << Cas.Valeur;
    const double Lu = DecoderExtended(Cas.Octets);
    // Bits are compared because NaN differs from itself and -0.0 equals 0.0 as values.
    EXPECT_EQ(std::bit_cast<uint64_t>(Lu), std::bit_cast<uint64_t>(Cas.Valeur)) << Cas.Valeur;
  }
}

TEST(Extended, EveryKindOfDoubleRoundTrips) {
  std::mt19937_64 Aleatoire(42);
  for (int K = 0; K < 200000; ++K) {
    // Shifting by 12 clears the sign and the eleven exponent bits, leaving only a subnormal's
    // fraction.
    const uint64_t Bits = Aleatoire() >> (K % 3 == 0 ? 12 : 0);  // a third are subnormal or tiny
    const double V = std::bit_cast<double>(Bits);
    ASSERT_EQ(std::bit_cast<uint64_t>(DecoderExtended(EncoderExtended(V))), Bits) << std::hex << Bits;
  }
  for (double V : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   -std::numeric_limits<double>::denorm_min(), M_PI})
    EXPECT_EQ(DecoderExtended(EncoderExtended(V)), V);
}

TEST(Extended, DecodingRoundsToNearestEven) {
  using T10 = std::array<uint8_t, 10>;
  const auto Paquet = [](uint64_t Mantisse, uint16_t Haut) {
    T10 O{};
    for (int K = 0; K < 8; ++K) O[K] = static_cast<uint8_t>(Mantisse >> (8 * K));
    O[8] = static_cast<uint8_t>(Haut);
    O[9] = static_cast<uint8_t>(Haut >> 8);
    return O;
  };
  // 1 + 2^-53 is a tie: to even (1); 1 + 3 x 2^-53 rounds up.
  EXPECT_EQ(DecoderExtended(Paquet(0x8000000000000400, 0x3FFF)), 1.0);
  // Narrowing to 53 bits drops the low 11 bits of the mantissa, so one unit is 0x800 and a half is
  // 0x400. 0xC00 is one and a half units, a tie that goes to the even 2; 0x401 on the next line is
  // just over a half and goes up to 1.
  EXPECT_EQ(DecoderExtended(Paquet(0x8000000000000C00, 0x3FFF)), 1.0 + 4 * 0x1p-53);
  EXPECT_EQ(DecoderExtended(Paquet(0x8000000000000401, 0x3FFF)), 1.0 + 0x1p-52);
  // Largest extended below 2^1024 overflows to infinity; 2^-1080 underflows to zero.
  EXPECT_EQ(DecoderExtended(Paquet(0xFFFFFFFFFFFFFFFF, 0x43FE)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(DecoderExtended(Paquet(0x8000000000000000, 0x3FFF - 1080)), 0.0);
  EXPECT_EQ(DecoderExtended(Paquet(0x8000000000000000, 0xFFFF)), -std::numeric_limits<double>::infinity());
  // The only fraction bit set is one that narrowing drops: NaN must be recognised before the cut,
  // or this would read as infinity.
  EXPECT_TRUE(std::isnan(DecoderExtended(Paquet(0x8000000000000001, 0x7FFF))));
}

#if defined(__x86_64__) || defined(__i386__)
// On x87 hardware the native long double is the same format: a check of our arithmetic against it.
TEST(Extended, AgreesWithTheX87Format) {
  std::mt19937_64 Aleatoire(7);
  for (int K = 0; K < 200000; ++K) {
    // Forces the explicit leading bit, so that only normalised mantissas are compared.
    uint64_t Mantisse = Aleatoire() | (uint64_t{1} << 63);
    // Exponents run from -1100 to 1099, past both ends of the double range, so underflow and
    // overflow are met as well.
    const uint16_t Haut = static_cast<uint16_t>((Aleatoire() & 0x8000) | (0x3FFF - 1100 + Aleatoire() % 2200));
    std::array<uint8_t, 10> Octets{};
    std::memcpy(Octets.data(), &Mantisse, 8);
    std::memcpy(Octets.data() + 8, &Haut, 2);
    long double Natif = 0;
    std::memcpy(&Natif, Octets.data(), 10);
    ASSERT_EQ(DecoderExtended(Octets), static_cast<double>(Natif)) << std::hex << Mantisse << " " << Haut;
    const double V = static_cast<double>(Natif);
    long double Large = V;
    // Ten bytes only: a long double takes more room in memory, and the rest is padding.
    ASSERT_EQ(std::memcmp(EncoderExtended(V).data(), &Large, 10), 0);
  }
}
#endif

}  // namespace
}  // namespace kz

namespace kz {
namespace {
TEST(Octets, ReadingZeroBytesFromAnEmptyBuffer) {
  TLecteurOctets Lecteur(std::span<const uint8_t>{});
  EXPECT_TRUE(Lecteur.LireOctets(0).empty());
  EXPECT_THROW(Lecteur.LireOctets(1), EReadError);
}
// A record read and patched in place: the same layout as the writer's, at the offsets given.
TEST(OctetsEnPlace, ReadsAndWritesTheWritersLayoutAtAnOffset) {
  TEcrivainOctets E;
  E.EcrireU8(0xAA);
  E.EcrireU16(0x0302);
  E.EcrireU32(0x07060504);
  E.EcrireU64(0x0F0E0D0C0B0A0908);
  E.EcrireI32(-3);
  E.EcrireI64(-4);
  E.EcrireDouble(-1.5);
  const TOctets Attendu = E.Octets();
  // Offsets are the running sum of the field sizes 1, 2, 4, 8, 4, 8, 8. The leading single byte
  // leaves the wider fields unaligned.
  EXPECT_EQ(LireU8A(Attendu, 0), 0xAA);
  EXPECT_EQ(LireU16A(Attendu, 1), 0x0302);
  EXPECT_EQ(LireU32A(Attendu, 3), 0x07060504u);
  EXPECT_EQ(LireU64A(Attendu, 7), 0x0F0E0D0C0B0A0908u);
  EXPECT_EQ(LireI32A(Attendu, 15), -3);
  EXPECT_EQ(LireI64A(Attendu, 19), -4);
  EXPECT_EQ(LireDoubleA(Attendu, 27), -1.5);

  TOctets Enregistrement(Attendu.size(), 0);
  EcrireU8A(Enregistrement, 0, 0xAA);
  EcrireU16A(Enregistrement, 1, 0x0302);
  EcrireU32A(Enregistrement, 3, 0x07060504);
  EcrireU64A(Enregistrement, 7, 0x0F0E0D0C0B0A0908);
  EcrireI32A(Enregistrement, 15, -3);
  EcrireI64A(Enregistrement, 19, -4);
  EcrireDoubleA(Enregistrement, 27, -1.5);
  EXPECT_EQ(Enregistrement, Attendu);
}

TEST(OctetsEnPlace, AFieldOutsideTheRecordRaisesAndTouchesNothing) {
  TOctets Enregistrement = {1, 2, 3, 4, 5};
  const TOctets Avant = Enregistrement;
  struct TCas {
    std::size_t Position;
    bool Dedans;
  };
  // A 4-byte field: at 0 and 1 it fits, from 2 on (or at an offset that would wrap) it does not.
  for (const TCas C : {TCas{0, true}, TCas{1, true}, TCas{2, false}, TCas{5, false}, TCas{6, false},
                       TCas{static_cast<std::size_t>(-1), false}}) {
    if (C.Dedans) {
      // Only the read is tried where the field fits, so the record still equals Avant for the rows
      // that follow.
      EXPECT_NO_THROW(LireU32A(Enregistrement, C.Position)) << C.Position;
      continue;
    }
    EXPECT_THROW(LireU32A(Enregistrement, C.Position), EReadError) << C.Position;
    EXPECT_THROW(EcrireU32A(Enregistrement, C.Position, 0xFFFFFFFF), EWriteError) << C.Position;
    EXPECT_THROW(EcrireOctetsA(Enregistrement, C.Position, std::array<uint8_t, 4>{}), EWriteError) << C.Position;
    EXPECT_EQ(Enregistrement, Avant) << C.Position;
  }
  EXPECT_THROW(LireU8A({}, 0), EReadError);
  // Writing no bytes at the very end is allowed: position 5 equals the size.
  EXPECT_NO_THROW(EcrireOctetsA(Enregistrement, 5, {}));
}

}  // namespace
}  // namespace kz
