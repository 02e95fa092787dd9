#pragma once
// Little-endian readers and writers of byte buffers, for every record of the files and of the wire.
//
// Records are encoded field by field at fixed offsets, never by copying a struct. The reader checks
// every length against the bytes left before it touches them and raises EReadError when a record is
// shorter than its fields; the writer's offset writes (a length patched after the data) must fall
// inside what was already written (EWriteError otherwise).
//
// A record read or patched in place (a row of a record table, an order's payload as received) goes
// through the positional accessors LireU32A(Octets, Position), EcrireU32A(Octets, Position, Valeur)...
// over a span of the record: the same little-endian layout and the same checks (EReadError,
// EWriteError, nothing touched). These and the two classes below are the only byte codec of the
// system: no module keeps a reader or writer of its own.
//
// Extended is the x87 80-bit format (64-bit significand with an explicit integer bit, 15-bit
// exponent biased by 16383, sign), packed and unpacked from the double's bits by explicit
// arithmetic. A double converts to it exactly; unpacking rounds to the nearest double, halves to
// even, with gradual underflow and overflow to infinity.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/ShortString.h"

namespace kz {

std::array<uint8_t, 10> EncoderExtended(double Valeur);
double DecoderExtended(std::span<const uint8_t, 10> Octets);

namespace detail {
[[noreturn]] void LectureHorsLimites();
[[noreturn]] void EcritureHorsLimites();

template <class T>
T LireEntierA(std::span<const uint8_t> Octets, std::size_t Position) {
  if (Position > Octets.size() || Octets.size() - Position < sizeof(T)) LectureHorsLimites();
  std::make_unsigned_t<T> V = 0;
  for (std::size_t K = sizeof(T); K-- > 0;)
    V = static_cast<std::make_unsigned_t<T>>((uint64_t{V} << 8) | Octets[Position + K]);
  return static_cast<T>(V);
}

template <class T>
void EcrireEntierA(std::span<uint8_t> Octets, std::size_t Position, T Valeur) {
  if (Position > Octets.size() || Octets.size() - Position < sizeof(T)) EcritureHorsLimites();
  const auto V = static_cast<std::make_unsigned_t<T>>(Valeur);
  for (std::size_t K = 0; K < sizeof(T); ++K) Octets[Position + K] = static_cast<uint8_t>(uint64_t{V} >> (8 * K));
}
}  // namespace detail

// The little-endian value at Position of a record (see the top).
inline uint8_t LireU8A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<uint8_t>(O, P); }
inline uint16_t LireU16A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<uint16_t>(O, P); }
inline uint32_t LireU32A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<uint32_t>(O, P); }
inline uint64_t LireU64A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<uint64_t>(O, P); }
inline int32_t LireI32A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<int32_t>(O, P); }
inline int64_t LireI64A(std::span<const uint8_t> O, std::size_t P) { return detail::LireEntierA<int64_t>(O, P); }
inline double LireDoubleA(std::span<const uint8_t> O, std::size_t P) { return std::bit_cast<double>(LireU64A(O, P)); }
inline void EcrireU8A(std::span<uint8_t> O, std::size_t P, uint8_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireU16A(std::span<uint8_t> O, std::size_t P, uint16_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireU32A(std::span<uint8_t> O, std::size_t P, uint32_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireU64A(std::span<uint8_t> O, std::size_t P, uint64_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireI32A(std::span<uint8_t> O, std::size_t P, int32_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireI64A(std::span<uint8_t> O, std::size_t P, int64_t V) { detail::EcrireEntierA(O, P, V); }
inline void EcrireDoubleA(std::span<uint8_t> O, std::size_t P, double V) {
  EcrireU64A(O, P, std::bit_cast<uint64_t>(V));
}
// The same for any integer type, for code written over the type (a formatter's integers of every size).
template <class T>
T LireEntierA(std::span<const uint8_t> O, std::size_t P) {
  return detail::LireEntierA<T>(O, P);
}
template <class T>
void EcrireEntierA(std::span<uint8_t> O, std::size_t P, T V) {
  detail::EcrireEntierA(O, P, V);
}
// Count bytes of Source at Position of a record.
void EcrireOctetsA(std::span<uint8_t> Octets, std::size_t Position, std::span<const uint8_t> Source);

class TEcrivainOctets {
 public:
  const std::vector<uint8_t>& Octets() const { return FOctets; }
  std::vector<uint8_t> Extraire() { return std::move(FOctets); }
  std::size_t Taille() const { return FOctets.size(); }

  void EcrireU8(uint8_t V) { FOctets.push_back(V); }
  void EcrireU16(uint16_t V) { Ajouter(V, 2); }
  void EcrireU32(uint32_t V) { Ajouter(V, 4); }
  void EcrireU64(uint64_t V) { Ajouter(V, 8); }
  void EcrireI8(int8_t V) { EcrireU8(static_cast<uint8_t>(V)); }
  void EcrireI16(int16_t V) { EcrireU16(static_cast<uint16_t>(V)); }
  void EcrireI32(int32_t V) { EcrireU32(static_cast<uint32_t>(V)); }
  void EcrireI64(int64_t V) { EcrireU64(static_cast<uint64_t>(V)); }
  void EcrireDouble(double V);
  void EcrireSingle(float V);
  void EcrireExtended(double V);
  void EcrireOctets(std::span<const uint8_t> Octets);
  // The bytes of a string as they are, without length.
  void EcrireChaine(std::string_view Texte);
  void EcrireZeros(std::size_t Nombre);
  template <std::size_t N>
  void EcrireShortString(const ShortString<N>& Texte) {
    EcrireOctets(Texte.Encoder());
  }

  // Overwrites bytes already written, at Position. REQUIRES: Position + size <= Taille().
  void EcrireU16A(std::size_t Position, uint16_t V) { Remplacer(Position, V, 2); }
  void EcrireU32A(std::size_t Position, uint32_t V) { Remplacer(Position, V, 4); }
  void EcrireI32A(std::size_t Position, int32_t V) { EcrireU32A(Position, static_cast<uint32_t>(V)); }
  void EcrireOctetsA(std::size_t Position, std::span<const uint8_t> Octets);

 private:
  void Ajouter(uint64_t V, int Nombre);
  void Remplacer(std::size_t Position, uint64_t V, int Nombre);

  std::vector<uint8_t> FOctets;
};

// Reads a buffer that the caller keeps alive and unchanged while the reader lives.
class TLecteurOctets {
 public:
  explicit TLecteurOctets(std::span<const uint8_t> Octets) : FOctets(Octets) {}

  std::size_t Position() const { return FPosition; }
  std::size_t Taille() const { return FOctets.size(); }
  std::size_t Restant() const { return FOctets.size() - FPosition; }
  // REQUIRES: Position <= Taille().
  void Positionner(std::size_t Position);
  void Sauter(std::size_t Nombre);

  uint8_t LireU8();
  uint16_t LireU16() { return static_cast<uint16_t>(Lire(2)); }
  uint32_t LireU32() { return static_cast<uint32_t>(Lire(4)); }
  uint64_t LireU64() { return Lire(8); }
  int8_t LireI8() { return static_cast<int8_t>(LireU8()); }
  int16_t LireI16() { return static_cast<int16_t>(LireU16()); }
  int32_t LireI32() { return static_cast<int32_t>(LireU32()); }
  int64_t LireI64() { return static_cast<int64_t>(LireU64()); }
  double LireDouble();
  float LireSingle();
  double LireExtended();
  std::vector<uint8_t> LireOctets(std::size_t Nombre);
  void LireDans(std::span<uint8_t> Destination);
  std::string LireChaine(std::size_t Nombre);
  template <std::size_t N>
  ShortString<N> LireShortString() {
    Verifier(N + 1);
    const auto Resultat = ShortString<N>::Decoder(FOctets.subspan(FPosition, N + 1));
    FPosition += N + 1;
    return Resultat;
  }

 private:
  // Raises EReadError unless Nombre bytes are left.
  void Verifier(std::size_t Nombre) const;
  uint64_t Lire(int Nombre);

  std::span<const uint8_t> FOctets;
  std::size_t FPosition = 0;
};

}  // namespace kz
