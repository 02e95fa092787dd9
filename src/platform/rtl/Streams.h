#pragma once
// The platform's byte streams: the abstract TStream, the in-memory TMemoryStream and the file-backed
// TFileStream. Only what the system uses of them.
//
// Positions and sizes are 64-bit; a single Read or Write moves at most 2^31 - 1 bytes. Read and Write
// answer the number of bytes moved, which may be fewer than asked (end of data, full disk, error) and
// is never negative; ReadBuffer and WriteBuffer raise EReadError "Erreur de lecture du flux" and
// EWriteError "Erreur d'écriture dans le flux" instead.
//
// A stream belongs to one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Descripteur.h"
#include "platform/rtl/System.h"

namespace kz {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  KZ_CLASSE(TStream, TObject)
 public:
  TStream() = default;

  // Up to Count bytes from the position into Buffer; the position moves past them.
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  // Up to Count bytes from Buffer at the position; the position moves past them.
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  // The new position. A position past the end is allowed: reading there gives nothing, writing there
  // fills the gap with zeros.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Position) { Seek(Position, soBeginning); }
  virtual int64_t GetSize();
  // Shortens or lengthens the stream; the position is kept unless it lay past the new end, in which
  // case it moves to the new end.
  virtual void SetSize(int64_t Taille) = 0;

  // Exactly Count bytes, or EReadError.
  void ReadBuffer(void* Buffer, int32_t Count);
  // Exactly Count bytes, or EWriteError.
  void WriteBuffer(const void* Buffer, int32_t Count);
  // Copies Count bytes of Source from its position; with Count 0, the whole of Source from its first
  // byte. Answers Count. A short read raises EReadError, a short write EWriteError.
  int64_t CopyFrom(TStream* Source, int64_t Count);
};

// A stream over a block of memory that grows as it is written. At most MaxInt (2^31 - 1) bytes, as the
// original's; beyond, or when memory runs out, EStreamError.
class TMemoryStream : public TStream {
  KZ_CLASSE(TMemoryStream, TStream)
 public:
  TMemoryStream() = default;

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FDonnees.size()); }
  // New bytes are zeros.
  void SetSize(int64_t Taille) override;

  // The block; valid until the next change of size. Null when the stream is empty.
  uint8_t* Memory() { return FDonnees.empty() ? nullptr : FDonnees.data(); }
  const uint8_t* Memory() const { return FDonnees.empty() ? nullptr : FDonnees.data(); }
  // Empty, at position 0.
  void Clear();

 private:
  std::vector<uint8_t> FDonnees;
  int64_t FPosition = 0;
};

// Opening modes of TFileStream, with the original's values: one access mode, or-ed with one share
// mode; fmCreate alone.
constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a file.
//
// fmCreate creates the file or empties an existing one, for reading and writing, exclusively. The other
// modes open an existing file, positioned at its first byte.
//
// Sharing. Windows refused an opening that conflicted with the share modes of the handles already
// open; here the share mode takes an advisory flock on the file, released when the stream is freed,
// and so only binds the processes that open the file through TFileStream:
//   fmShareDenyNone                                 no lock
//   fmShareDenyWrite, opened for reading only       shared lock: readers of that kind coexist
//   fmShareDenyWrite with write access,
//   fmShareDenyRead, fmShareExclusive, fmShareCompat,
//   fmCreate                                        exclusive lock
// A lock that cannot be had at once is a sharing violation. An existing file is never emptied by an
// opening that failed on its lock.
//
// A file that cannot be opened, or a sharing violation, raises EFOpenError "Impossible d'ouvrir le
// fichier <name>"; one that cannot be created, EFCreateError "Impossible de créer le fichier <name>".
// Names are Windows-1252 text, converted to the system's UTF-8 for the file system. New files get
// mode 0666 less the process's umask.
class TFileStream : public TStream {
  KZ_CLASSE(TFileStream, TStream)
 public:
  TFileStream(const std::string& NomFichier, uint16_t Mode);
  // Over a descriptor the caller opened (and checked), with the access it was opened with, no lock
  // taken, at its position; the stream owns it and closes it.
  TFileStream(TDescripteur Descripteur, const std::string& NomFichier);
  ~TFileStream() override;

  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  // EStreamError when the file cannot be resized.
  void SetSize(int64_t Taille) override;

  const std::string& FileName() const { return FNomFichier; }

 private:
  std::string FNomFichier;
  int FDescripteur = -1;
};

}  // namespace kz
