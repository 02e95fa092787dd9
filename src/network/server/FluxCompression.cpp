/*
 * Wraps zlib's deflate and inflate as streams that pass data through a 16384-byte buffer to or
 * from another stream. On the way out, Write and Terminer both go through Deflater, which empties
 * the buffer into the destination; Terminer has to come last. On the way in, Read refills the
 * buffer from the source and inflates straight into the caller's memory, and Seek is built on Read
 * and Recommencer. The zlib counters total_in and total_out serve as the stream positions, so no
 * separate position is kept.
 */
#include "network/server/FluxCompression.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "platform/rtl/Format.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TCompressionStream)
KZ_IMPLEMENTER_CLASSE(TDecompressionStream)

namespace {

constexpr std::size_t TailleTampon = 16384;

// zlib leaves msg null for some errors; the numeric code is then shown instead.
std::string TexteZlib(const z_stream& Z, int Code) { return Z.msg ? std::string(Z.msg) : Format("code %d", {Code}); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TCompressionStream

struct TCompressionStream::TEtat {
  TStream& Destination;
  // Zeroed so that zlib uses its default allocators. zlib's internal state points back to this
  // structure, so it must stay at one address, which the heap-allocated TEtat provides.
  z_stream Z{};
  bool Ouvert = false;
  bool Termine = false;
  std::array<uint8_t, TailleTampon> Sortie{};

  explicit TEtat(TStream& D) : Destination(D) {}

  // Runs deflate with Flush until it has nothing more to give for the input it holds.
  void Deflater(int Flush) {
    // A full output buffer means deflate may hold more, so the loop goes on until some room is
    // left; Z_FINISH goes on until Z_STREAM_END. If the output is exactly 16384 bytes, a second
    // turn produces nothing, answers Z_BUF_ERROR with all the room left, and ends the loop. That
    // code is therefore not treated as an error.
    for (;;) {
      Z.next_out = Sortie.data();
      Z.avail_out = static_cast<uInt>(Sortie.size());
      const int Code = deflate(&Z, Flush);
      if (Code == Z_STREAM_ERROR) throw ECompressionError("Erreur de compression (" + TexteZlib(Z, Code) + ")");
      const auto Produits = static_cast<int32_t>(Sortie.size() - Z.avail_out);
      if (Produits > 0) Destination.WriteBuffer(Sortie.data(), Produits);
      if (Flush == Z_FINISH ? Code == Z_STREAM_END : Z.avail_out != 0) return;
    }
  }
};

TCompressionStream::TCompressionStream(TStream& Destination, int32_t Niveau)
    : FEtat(std::make_unique<TEtat>(Destination)) {
  if (deflateInit(&FEtat->Z, Niveau) != Z_OK) throw ECompressionError("Erreur de compression (initialisation)");
  FEtat->Ouvert = true;
}

TCompressionStream::~TCompressionStream() {
  if (FEtat->Ouvert) deflateEnd(&FEtat->Z);
}

int32_t TCompressionStream::Read(void*, int32_t) { throw ECompressionError("Opération invalide sur le flux"); }

int32_t TCompressionStream::Write(const void* Buffer, int32_t Count) {
  if (FEtat->Termine) throw ECompressionError("Opération invalide sur le flux");
  if (Count <= 0) return 0;
  FEtat->Z.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
  FEtat->Z.avail_in = static_cast<uInt>(Count);
  // Deflater returns only once all the input is consumed, so zlib does not need the caller's
  // buffer after this call.
  FEtat->Deflater(Z_NO_FLUSH);
  return Count;
}

int64_t TCompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return static_cast<int64_t>(FEtat->Z.total_in);
  throw ECompressionError("Opération invalide sur le flux");
}

void TCompressionStream::SetSize(int64_t) { throw ECompressionError("Opération invalide sur le flux"); }

void TCompressionStream::Terminer() {
  if (FEtat->Termine) return;
  // Set before the last flush: if the destination raises, a further Terminer does nothing and
  // Write stays refused.
  FEtat->Termine = true;
  FEtat->Z.next_in = nullptr;
  FEtat->Z.avail_in = 0;
  FEtat->Deflater(Z_FINISH);
}

// ---------------------------------------------------------------------------------------------------
// TDecompressionStream

struct TDecompressionStream::TEtat {
  TStream& Source;
  // Where the zlib data begins in the source, which need not be 0; Recommencer goes back there.
  int64_t Depart;
  int64_t TailleMax;
  z_stream Z{};
  bool Ouvert = false;
  bool Fin = false;
  std::array<uint8_t, TailleTampon> Entree{};

  TEtat(TStream& S, int64_t Max) : Source(S), Depart(S.GetPosition()), TailleMax(Max) {}
};

TDecompressionStream::TDecompressionStream(TStream& Source, int64_t TailleMax)
    : FEtat(std::make_unique<TEtat>(Source, std::max<int64_t>(TailleMax, 0))) {
  if (inflateInit(&FEtat->Z) != Z_OK) throw EDecompressionError("Erreur de décompression (initialisation)");
  FEtat->Ouvert = true;
}

TDecompressionStream::~TDecompressionStream() {
  if (FEtat->Ouvert) inflateEnd(&FEtat->Z);
}

int32_t TDecompressionStream::Read(void* Buffer, int32_t Count) {
  TEtat& E = *FEtat;
  if (Count <= 0 || E.Fin) return 0;
  auto* Sortie = static_cast<uint8_t*>(Buffer);
  int32_t Produits = 0;
  while (Produits < Count && !E.Fin) {
    if (E.Z.avail_in == 0) {
      // The source is read a block at a time, so its position can end up beyond the end of the
      // zlib data; the bytes read too far stay in Entree.
      const int32_t Lus = E.Source.Read(E.Entree.data(), static_cast<int32_t>(E.Entree.size()));
      if (Lus <= 0) break;
      E.Z.next_in = E.Entree.data();
      E.Z.avail_in = static_cast<uInt>(Lus);
    }
    // One byte more than the allowance is enough to see that the data goes past it.
    const int64_t Permis = E.TailleMax - static_cast<int64_t>(E.Z.total_out) + 1;
    // With TailleMax 100 and 100 bytes already out, Permis is 1: data that ends there gives
    // Z_STREAM_END and no byte, while one more byte brings total_out to 101 and raises below.
    const auto Place = static_cast<uInt>(std::min<int64_t>(Count - Produits, Permis));
    E.Z.next_out = Sortie + Produits;
    E.Z.avail_out = Place;
    const int Code = inflate(&E.Z, Z_NO_FLUSH);
    Produits += static_cast<int32_t>(Place - E.Z.avail_out);
    if (static_cast<int64_t>(E.Z.total_out) > E.TailleMax)
      throw EDecompressionError("Erreur de décompression (données trop volumineuses)");
    if (Code == Z_STREAM_END) {
      E.Fin = true;
    } else if (Code == Z_BUF_ERROR) {
      // No progress possible with what is held: more input is needed (or the source is done).
      if (E.Z.avail_in != 0) break;
    } else if (Code != Z_OK) {
      // Damaged data ends here, and so does a stream that asks for a preset dictionary, since
      // Z_NEED_DICT is not Z_OK.
      throw EDecompressionError("Erreur de décompression (" + TexteZlib(E.Z, Code) + ")");
    }
  }
  return Produits;
}

int32_t TDecompressionStream::Write(const void*, int32_t) {
  throw EDecompressionError("Opération invalide sur le flux");
}

// inflateReset puts total_out back to 0, so the position and the TailleMax allowance both start
// afresh. The buffered input is dropped because the source is moved back to Depart and will
// deliver it again.
void TDecompressionStream::Recommencer() {
  TEtat& E = *FEtat;
  if (inflateReset(&E.Z) != Z_OK) throw EDecompressionError("Erreur de décompression (réinitialisation)");
  E.Z.next_in = nullptr;
  E.Z.avail_in = 0;
  E.Fin = false;
  E.Source.SetPosition(E.Depart);
}

int64_t TDecompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const auto Position = static_cast<int64_t>(FEtat->Z.total_out);
  int64_t Cible = -1;
  if (Origin == soCurrent && Offset >= 0) Cible = Position + Offset;
  if (Origin == soBeginning && Offset >= 0) Cible = Offset;
  // Cible is still -1 for a move from the end or any negative offset. Going back is thus possible
  // only with soBeginning.
  if (Cible < 0) throw EDecompressionError("Opération invalide sur le flux");
  if (Cible < Position) Recommencer();
  std::array<uint8_t, 4096> Rebut{};
  while (static_cast<int64_t>(FEtat->Z.total_out) < Cible) {
    const auto N = static_cast<int32_t>(
        std::min<int64_t>(Cible - static_cast<int64_t>(FEtat->Z.total_out), static_cast<int64_t>(Rebut.size())));
    // A target beyond the data stops at its end, and the position really reached is answered.
    // Going from 0 to 10000 drops 4096, 4096, then 1808 bytes; the TailleMax check in Read applies
    // here too.
    if (Read(Rebut.data(), N) == 0) break;
  }
  return static_cast<int64_t>(FEtat->Z.total_out);
}

void TDecompressionStream::SetSize(int64_t) { throw EDecompressionError("Opération invalide sur le flux"); }

}  // namespace kz
