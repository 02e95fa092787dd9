/*
 * Checks byte streams held in memory and in files. Reads, writes and seeks share one current
 * position, so most expectations depend on where the previous call left it. Read and Write report
 * a short transfer by their count, while ReadBuffer and WriteBuffer raise an exception for it. The
 * file tests work in a temporary directory made for each test and check contents through the
 * standard library, not through the stream under test. They end one stream before opening the
 * next, because an open stream can hold a lock.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/Streams.h"

namespace kz {
namespace {

std::string Contenu(TMemoryStream& Flux) {
  return std::string(reinterpret_cast<const char*>(Flux.Memory()), static_cast<std::size_t>(Flux.GetSize()));
}

TEST(TMemoryStream, WritesReadsAndSeeks) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  EXPECT_EQ(Flux->GetSize(), 0);
  EXPECT_EQ(Flux->Memory(), nullptr);
  EXPECT_EQ(Flux->Write("abcdef", 6), 6);
  EXPECT_EQ(Flux->GetPosition(), 6);
  // Six bytes written leave the position at 6, so four back is 2 and "cdef" remains to be read.
  EXPECT_EQ(Flux->Seek(-4, soCurrent), 2);
  char Tampon[8] = {};
  EXPECT_EQ(Flux->Read(Tampon, 8), 4);  // only what is left
  EXPECT_EQ(std::string(Tampon, 4), "cdef");
  EXPECT_EQ(Flux->Read(Tampon, 1), 0);
  EXPECT_EQ(Flux->Seek(-1, soEnd), 5);
  // From position 5, X replaces the f and Y becomes the seventh byte.
  EXPECT_EQ(Flux->Write("XY", 2), 2);  // overwrites, then grows
  EXPECT_EQ(Contenu(*Flux), "abcdeXY");
}

TEST(TMemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  // Moving past the end does not fill anything by itself: the read finds nothing, and it is the
  // write at 3 that makes the size 4.
  Flux->SetPosition(3);
  char Tampon[4];
  EXPECT_EQ(Flux->Read(Tampon, 4), 0);
  Flux->Write("z", 1);
  EXPECT_EQ(Contenu(*Flux), std::string("\0\0\0z", 4));
  Flux->SetPosition(-1);  // allowed, but reads and writes nothing there
  EXPECT_EQ(Flux->Read(Tampon, 1), 0);
  EXPECT_EQ(Flux->Write("q", 1), 0);
}

TEST(TMemoryStream, SetSizeKeepsOrClampsThePosition) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  Flux->Write("abcdef", 6);
  Flux->SetPosition(2);
  Flux->SetSize(10);
  EXPECT_EQ(Flux->GetPosition(), 2);
  EXPECT_EQ(Contenu(*Flux), std::string("abcdef\0\0\0\0", 10));
  Flux->SetPosition(8);
  // Position 8 no longer exists in a stream of 4 bytes, so it comes back to the new end; the
  // growth to 10 above had left position 2 alone.
  Flux->SetSize(4);
  EXPECT_EQ(Flux->GetPosition(), 4);
  Flux->Clear();
  EXPECT_EQ(Flux->GetSize(), 0);
  EXPECT_EQ(Flux->GetPosition(), 0);
}

TEST(TMemoryStream, RefusesToGrowBeyondMaxInt) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  // 2^31 is one more than the largest int32_t. The write below meets the same limit through its
  // position, since one byte at 2^40 would need a larger stream still.
  EXPECT_THROW(Flux->SetSize(int64_t{1} << 31), EStreamError);
  Flux->SetPosition(int64_t{1} << 40);
  EXPECT_THROW(Flux->Write("a", 1), EStreamError);
  Flux->Seek(INT64_MAX, soCurrent);  // saturates instead of wrapping
  EXPECT_EQ(Flux->GetPosition(), INT64_MAX);
}

TEST(TStream, ReadBufferAndWriteBufferRaiseOnShortTransfers) {
  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  Flux->WriteBuffer("abc", 3);
  Flux->SetPosition(1);
  char Tampon[4];
  try {
    // Only "bc" is left after position 1, one byte less than asked. The try block is there to
    // compare the message too, and FAIL is reached only if nothing was raised.
    Flux->ReadBuffer(Tampon, 3);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Erreur de lecture du flux");
  }
  Flux->SetPosition(-5);
  try {
    Flux->WriteBuffer("abc", 3);
    FAIL();
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Erreur d'écriture dans le flux");
  }
}

TEST(TStream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
  TPtr<TMemoryStream> Source(Create<TMemoryStream>()), Destination(Create<TMemoryStream>());
  std::string Grand(200000, 'x');
  Grand[0] = 'A';
  Grand.back() = 'Z';
  Source->WriteBuffer(Grand.data(), static_cast<int32_t>(Grand.size()));
  Destination->WriteBuffer("<<", 2);
  // The source stands at its end after being written, so a count of 0 must first take it back to
  // the start. The destination is not rewound: the copy lands after "<<".
  EXPECT_EQ(Destination->CopyFrom(Source.get(), 0), 200000);
  EXPECT_EQ(Contenu(*Destination), "<<" + Grand);

  // With a count other than 0 the copy starts at the source's current position: two bytes from
  // 199998 reach the end at 200000.
  Source->SetPosition(199998);
  EXPECT_EQ(Destination->CopyFrom(Source.get(), 2), 2);
  EXPECT_THROW(Destination->CopyFrom(Source.get(), 1), EReadError);  // nothing left in the source
}

// --- TFileStream

class TFileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to the literal.
    char Modele[] = "/tmp/kz-streams-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
  }
  void TearDown() override { std::system(("rm -rf '" + Dossier + "'").c_str()); }

  std::string Chemin(const std::string& Nom) const { return Dossier + "/" + Nom; }
  static std::string Lire(const std::string& CheminSysteme) {
    std::ifstream F(CheminSysteme, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  static void EcrireFichier(const std::string& CheminSysteme, const std::string& Texte) {
    // The temporary closes at the end of the statement, so the text is in the file before a stream
    // opens it.
    std::ofstream(CheminSysteme, std::ios::binary) << Texte;
  }

  std::string Dossier;
};

TEST_F(TFileStreamTest, CreateEmptiesAndOpenKeepsTheContent) {
  EcrireFichier(Chemin("f"), "ancien contenu");
  {
    TPtr<TFileStream> Flux(Create<TFileStream>(Chemin("f"), fmCreate));
    EXPECT_EQ(Flux->GetSize(), 0);
    Flux->WriteBuffer("0123456789", 10);
  }
  EXPECT_EQ(Lire(Chemin("f")), "0123456789");
  {
    TPtr<TFileStream> Flux(Create<TFileStream>(Chemin("f"), fmOpenWrite));
    EXPECT_EQ(Flux->GetPosition(), 0);
    Flux->WriteBuffer("ab", 2);  // in place, not shortened
  }
  EXPECT_EQ(Lire(Chemin("f")), "ab23456789");
  {
    TPtr<TFileStream> Flux(Create<TFileStream>(Chemin("f"), fmOpenReadWrite));
    EXPECT_EQ(Flux->Seek(-3, soEnd), 7);
    char Tampon[8];
    EXPECT_EQ(Flux->Read(Tampon, 8), 3);
    EXPECT_EQ(std::string(Tampon, 3), "789");
    Flux->SetSize(4);
    // The read had reached 10, so shortening the file to 4 has to move the position as well.
    EXPECT_EQ(Flux->GetPosition(), 4);
    EXPECT_EQ(Flux->GetSize(), 4);
  }
  EXPECT_EQ(Lire(Chemin("f")), "ab23");
  TPtr<TFileStream> Lecture(Create<TFileStream>(Chemin("f"), fmOpenRead));
  EXPECT_EQ(Lecture->Write("x", 1), 0);  // read-only access writes nothing
  EXPECT_THROW(Lecture->WriteBuffer("x", 1), EWriteError);
}

TEST_F(TFileStreamTest, FailuresRaiseWithTheFileName) {
  try {
    Create<TFileStream>(Chemin("absent"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Impossible d'ouvrir le fichier " + Chemin("absent"));
  }
  try {
    Create<TFileStream>(Chemin("pas/de/dossier"), fmCreate);
    FAIL();
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Impossible de créer le fichier " + Chemin("pas/de/dossier"));
  }
}

TEST_F(TFileStreamTest, NamesAreWindows1252AndTheFileSystemGetsUtf8) {
  // Each é is the single byte E9 here and the two bytes C3 A9 on disk; stat receives those bytes
  // directly, without the conversion being tested.
  TPtr<TFileStream> Flux(Create<TFileStream>(Chemin("\xE9t\xE9.bin"), fmCreate));
  struct stat Etat {};
  EXPECT_EQ(::stat(Chemin("\xC3\xA9t\xC3\xA9.bin").c_str(), &Etat), 0);
}

// Whether a second opening succeeds while the first is held, for the share modes the system uses.
TEST_F(TFileStreamTest, ShareModesMapToAdvisoryLocks) {
  struct TCas {
    uint16_t Premier, Second;
    bool Permis;
  };
  // The rows fit one rule: fmShareDenyNone takes no lock, a reader with fmShareDenyWrite takes a
  // shared one, and the other openings take an exclusive one.
  const TCas Cas[] = {
      {fmOpenWrite | fmShareDenyWrite, fmOpenWrite | fmShareDenyWrite, false},  // a second writer
      {fmOpenWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},     // a reader of the trace
      {fmOpenWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},  // readers together
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyWrite, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyWrite, false},
      {fmOpenRead, fmOpenRead, false},  // compat is exclusive
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareExclusive, true},
      {fmOpenRead | fmShareDenyWrite, fmCreate, false},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(::testing::Message() << std::hex << C.Premier << " puis " << C.Second);
    EcrireFichier(Chemin("p"), "contenu");
    // Premier must live until the end of the iteration, as the second opening is judged against
    // its lock.
    TPtr<TFileStream> Premier(Create<TFileStream>(Chemin("p"), C.Premier));
    if (C.Permis) {
      // No expectation is needed: a refused opening would throw and fail the test.
      TPtr<TFileStream> Second(Create<TFileStream>(Chemin("p"), C.Second));
    } else if (C.Second == fmCreate) {
      EXPECT_THROW(Create<TFileStream>(Chemin("p"), C.Second), EFCreateError);
      // The file must therefore be emptied only once the lock is obtained. Lire can read it
      // meanwhile because the locks are advisory.
      EXPECT_EQ(Lire(Chemin("p")), "contenu");  // a refused creation empties nothing
    } else {
      EXPECT_THROW(Create<TFileStream>(Chemin("p"), C.Second), EFOpenError);
    }
  }
  // The lock goes with the stream.
  { TPtr<TFileStream> Premier(Create<TFileStream>(Chemin("p"), fmOpenReadWrite | fmShareExclusive)); }
  TPtr<TFileStream> Ensuite(Create<TFileStream>(Chemin("p"), fmOpenReadWrite | fmShareExclusive));
}

}  // namespace
}  // namespace kz
