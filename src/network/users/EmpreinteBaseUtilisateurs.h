#pragma once
// The integrity record that ends the user directory's file (netctrls.h): the proof that the file
// holds, byte for byte, what a save wrote. Every save puts it after the four sections
// (SectionsBaseUtilisateurs.h), as the file's last 44 bytes:
//
//   empreinte := marque:8 taille:u32 condense:32
//     marque    "EMPREINT" (45 4D 50 52 45 49 4E 54)
//     taille    the number of bytes before the record: the four sections
//     condense  SHA-256 of every byte of the file before it (the sections, the mark and the size)
//
// A reader of the sections ignores the bytes after the last one, so a file that carries the record
// is still read by a program that knows nothing of it. A file whose last 44 bytes do not begin with
// the mark carries none (a file of an earlier installation, or one it wrote).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/Formatter.h"
#include "platform/rtl/Streams.h"

namespace kz {

constexpr std::size_t TailleEmpreinte = 44;

enum class TEtatEmpreinte : uint8_t {
  Absente,   // the file does not end with the record
  Correcte,  // the record's size and digest match the bytes before it
  Fausse,    // the record is there, but its size or its digest does not match: the file is damaged
};

struct TLectureEmpreinte {
  TEtatEmpreinte Etat = TEtatEmpreinte::Absente;
  // Where the record begins: the file's size less 44 (the sections' size, for a record that is correct).
  int64_t TailleSections = 0;
  // The size the record gives, when it is there: another than TailleSections makes it Fausse.
  uint32_t TailleAnnoncee = 0;
  // The record's bytes, when it is there.
  std::array<uint8_t, TailleEmpreinte> Octets{};
};

// The record that follows these sections.
std::array<uint8_t, TailleEmpreinte> EmpreinteBaseUtilisateurs(std::span<const uint8_t> aSections);

// A read-only stream over another one that reads it ahead a piece of 64 KiB at a time and, on the way,
// computes the digest of the bytes an integrity record would cover (all but the last 44) and keeps the
// last 44: one pass over a file both reads its sections through it and checks its record (Terminer),
// with one system call per piece whatever the records' size. A seek moves forward only, by reading;
// one backward leaves the position where it was. The source is read from its position at construction,
// which counts as the first byte, up to its size then.
class TFluxEmpreinte : public TStream {
  KZ_CLASSE(TFluxEmpreinte, TStream)
 public:
  explicit TFluxEmpreinte(TStream& Source);
  ~TFluxEmpreinte() override;
  TFluxEmpreinte(const TFluxEmpreinte&) = delete;
  TFluxEmpreinte& operator=(const TFluxEmpreinte&) = delete;

  int32_t Read(void* Buffer, int32_t Count) override;
  // Nothing is written (0).
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FTaille; }
  // EStreamError.
  void SetSize(int64_t Taille) override;

  // Reads what is left to the end, then what the end holds. EReadError when the source gave fewer
  // bytes than its size said (a read error, or a file cut meanwhile): its end is not known.
  TLectureEmpreinte Terminer();

 private:
  // Refills the piece; False at the end of the data.
  bool Remplir();

  struct TCondense;
  TStream& FSource;
  int64_t FTaille = 0;
  // Where the record would begin (0 for data too short to hold one): the digest covers what precedes.
  int64_t FLimite = 0;
  int64_t FPosition = 0;
  // The piece read ahead: the data's bytes [FDebutMorceau, FDebutMorceau + size).
  std::vector<uint8_t> FMorceau;
  std::size_t FDansMorceau = 0;
  int64_t FDebutMorceau = 0;
  int64_t FLus = 0;
  bool FCourt = false;
  std::unique_ptr<TCondense> FCondense;
  std::array<uint8_t, TailleEmpreinte> FFin{};
};

// Whether the formatter's next bytes are the record's mark (the position is left anywhere): after the
// sections of a file that does not end with its record, a record cut short or followed by other bytes.
bool MarqueEmpreinteSuit(IFormatter& aFormatter);

}  // namespace kz
