/*
 * Deflates text into memory and inflates it back, pinning the exact zlib bytes and the errors
 * raised for unsupported directions, moves and sizes. Most tests get their input from one
 * compressing helper, copy it into a memory stream and rewind that before inflating, because
 * writing leaves the position at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/server/FluxCompression.h"

namespace kz {
namespace {

std::vector<uint8_t> Compresser(const std::string& Texte) {
  TMemoryStream Destination;
  {
    TPtr<TCompressionStream> C{Create<TCompressionStream>(Destination)};
    C->WriteBuffer(Texte.data(), static_cast<int32_t>(Texte.size()));
    EXPECT_EQ(C->GetPosition(), static_cast<int64_t>(Texte.size()));
    C->Terminer();
    // A repeated finish must add nothing: a second trailer would break the golden bytes below.
    C->Terminer();
  }
  // The pointer is taken once the compressor is destroyed, so no later write can move the buffer.
  // Null gives an empty vector.
  const uint8_t* P = Destination.Memory();
  return P ? std::vector<uint8_t>(P, P + Destination.GetSize()) : std::vector<uint8_t>{};
}

std::string LireTout(TStream& S) {
  std::string Texte;
  // Deliberately small: 5000 bytes take 714 full reads and one of 2, so the inflater must keep its
  // state between calls.
  char Tampon[7];
  for (int32_t N; (N = S.Read(Tampon, sizeof Tampon)) > 0;) Texte.append(Tampon, static_cast<std::size_t>(N));
  return Texte;
}

TEST(FluxCompression, TheZlibFormatAtTheDefaultLevelGoldenBytes) {
  EXPECT_EQ(Compresser(""), (std::vector<uint8_t>{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
  // The last four bytes are the Adler-32, high byte first: 1+97+98+99 = 295 = 0x0127, and
  // 98+196+295 = 589 = 0x024D.
  EXPECT_EQ(Compresser("abc"),
            (std::vector<uint8_t>{0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27}));
}

TEST(FluxCompression, WritingAfterTheEndOrReadingIsRefused) {
  TMemoryStream Destination;
  TPtr<TCompressionStream> C{Create<TCompressionStream>(Destination)};
  char Octet = 0;
  EXPECT_THROW(C->Read(&Octet, 1), ECompressionError);
  EXPECT_THROW(C->Seek(0, soBeginning), ECompressionError);
  C->Terminer();
  EXPECT_THROW(C->Write(&Octet, 1), ECompressionError);
}

TEST(FluxCompression, InflatesWhatWasDeflatedInAnyPieces) {
  std::string Texte;
  for (int I = 0; I < 5000; ++I) Texte += static_cast<char>('a' + I * 7 % 26);
  const auto Z = Compresser(Texte);
  TMemoryStream Source;
  Source.WriteBuffer(Z.data(), static_cast<int32_t>(Z.size()));
  Source.SetPosition(0);
  // The limit equals the text's length, so the final read that finds the end must not count as an
  // overrun.
  TPtr<TDecompressionStream> D{Create<TDecompressionStream>(Source, 5000)};
  EXPECT_EQ(LireTout(*D), Texte);
  EXPECT_EQ(D->Read(nullptr, 0), 0);
}

TEST(FluxCompression, MovesForwardBackToTheStartAndNeverFromTheEnd) {
  const auto Z = Compresser("0123456789");
  TMemoryStream Source;
  Source.WriteBuffer(Z.data(), static_cast<int32_t>(Z.size()));
  Source.SetPosition(0);
  TPtr<TDecompressionStream> D{Create<TDecompressionStream>(Source, 100)};
  EXPECT_EQ(D->Seek(4, soCurrent), 4);
  char Octet = 0;
  ASSERT_EQ(D->Read(&Octet, 1), 1);
  EXPECT_EQ(Octet, '4');
  EXPECT_EQ(D->Seek(0, soBeginning), 0);
  ASSERT_EQ(D->Read(&Octet, 1), 1);
  EXPECT_EQ(Octet, '0');
  EXPECT_THROW(D->Seek(0, soEnd), EDecompressionError);
  // The position is 1 here, so the target would be 0, yet a backward relative move is refused;
  // only soBeginning goes back.
  EXPECT_THROW(D->Seek(-1, soCurrent), EDecompressionError);
  EXPECT_THROW(D->Write(&Octet, 1), EDecompressionError);
}

TEST(FluxCompression, InflationStopsAtItsLimit) {
  // A megabyte of zeros deflates to about a kilobyte.
  const auto Z = Compresser(std::string(1 << 20, '\0'));
  ASSERT_LT(Z.size(), 2000u);
  TMemoryStream Source;
  Source.WriteBuffer(Z.data(), static_cast<int32_t>(Z.size()));

  Source.SetPosition(0);
  TPtr<TDecompressionStream> Juste{Create<TDecompressionStream>(Source, 1 << 20)};
  EXPECT_EQ(LireTout(*Juste).size(), 1u << 20) << "exactly the limit is allowed";

  // The first inflater consumed the shared source, so it must be rewound.
  Source.SetPosition(0);
  TPtr<TDecompressionStream> Trop{Create<TDecompressionStream>(Source, 1000)};
  std::vector<char> Tampon(1 << 20);
  EXPECT_THROW(Trop->Read(Tampon.data(), static_cast<int32_t>(Tampon.size())), EDecompressionError);
}

TEST(FluxCompression, DamagedDataRaisesAndAStreamCutShortEnds) {
  auto Z = Compresser("Bonjour le contrôleur, bonjour encore");
  TMemoryStream Coupe;
  Coupe.WriteBuffer(Z.data(), static_cast<int32_t>(Z.size() / 2));
  Coupe.SetPosition(0);
  TPtr<TDecompressionStream> D{Create<TDecompressionStream>(Coupe, 1000)};
  EXPECT_LT(LireTout(*D).size(), 37u);

  Z[0] = 0x00;  // not a zlib header
  TMemoryStream Abime;
  Abime.WriteBuffer(Z.data(), static_cast<int32_t>(Z.size()));
  Abime.SetPosition(0);
  // Creation sits outside the expectation: the bad header must raise on reading, not here.
  TPtr<TDecompressionStream> E{Create<TDecompressionStream>(Abime, 1000)};
  EXPECT_THROW(LireTout(*E), EDecompressionError);
}

}  // namespace
}  // namespace kz
