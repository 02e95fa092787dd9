#pragma once
// Streams that deflate what is written to them into another stream, and inflate what is read from
// another stream: the zlib format (RFC 1950, header and Adler-32), as the stream transfer carries it.
//
// TCompressionStream: write-only. Terminer writes the end of the zlib stream into the destination; a
// stream freed without it leaves the destination without its tail. TDecompressionStream: read-only,
// forward-only; it refuses to give more than a maximum of inflated bytes, so that a few compressed
// bytes from a peer cannot make the reader fill memory.
//
// Both work on a stream they do not own, which must outlive them. Main thread only.
#include <cstdint>
#include <memory>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_EXCEPTION(EZlibError, EStreamError)
KZ_EXCEPTION(ECompressionError, EZlibError)
KZ_EXCEPTION(EDecompressionError, EZlibError)

// zlib's default level (Z_DEFAULT_COMPRESSION).
constexpr int32_t NiveauCompressionDefaut = -1;

class TCompressionStream : public TStream {
  KZ_CLASSE(TCompressionStream, TStream)
 public:
  // Deflates into Destination from its current position. ECompressionError when zlib cannot start.
  explicit TCompressionStream(TStream& Destination, int32_t Niveau = NiveauCompressionDefaut);
  ~TCompressionStream() override;
  TCompressionStream(const TCompressionStream&) = delete;
  TCompressionStream& operator=(const TCompressionStream&) = delete;

  // ECompressionError.
  int32_t Read(void* Buffer, int32_t Count) override;
  // Deflates Count bytes; what is ready goes to the destination. Answers Count.
  int32_t Write(const void* Buffer, int32_t Count) override;
  // Only the position (Seek(0, soCurrent)): the count of bytes written so far. Anything else raises
  // ECompressionError.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t Taille) override;

  // Ends the zlib stream: its last bytes go to the destination. Writing afterwards raises; a second
  // call does nothing.
  void Terminer();

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

class TDecompressionStream : public TStream {
  KZ_CLASSE(TDecompressionStream, TStream)
 public:
  // Inflates from Source, from its current position. REQUIRES: TailleMax >= 0.
  TDecompressionStream(TStream& Source, int64_t TailleMax);
  ~TDecompressionStream() override;
  TDecompressionStream(const TDecompressionStream&) = delete;
  TDecompressionStream& operator=(const TDecompressionStream&) = delete;

  // Up to Count inflated bytes; fewer at the end of the zlib stream or of the source (a stream cut
  // short simply ends). EDecompressionError for damaged data, or once more than TailleMax bytes would
  // come out.
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  // The position (soCurrent 0) and moves from the current position or the beginning: forward, bytes
  // are inflated and dropped; backward, the source is rewound to where it was at the start and the
  // inflation starts again. Moves from the end raise EDecompressionError (the size is not known).
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t Taille) override;

 private:
  void Recommencer();

  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace kz
