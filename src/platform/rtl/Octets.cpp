/*
 * Converts values to and from little-endian bytes, and doubles to and from the 80-bit format by
 * integer arithmetic on their bits. The writer appends to a vector it owns, and its patches stay
 * within the bytes already there. The reader moves a position over a span it does not own, and
 * checks each length first, so a read that comes up short leaves the position where it was.
 */
#include "platform/rtl/Octets.h"

#include <bit>
#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

constexpr uint64_t BitEntier = uint64_t{1} << 63;
constexpr uint64_t MasqueFraction = (uint64_t{1} << 52) - 1;
constexpr int BiaisExtended = 16383;
constexpr int BiaisDouble = 1023;

// V must not be 0, which would give -1; the callers test for it first.
int PlusHautBit(uint64_t V) { return 63 - std::countl_zero(V); }

// V >> Decalage rounded to nearest, halves to even. Decalage >= 1.
uint64_t DecalerArrondi(uint64_t V, int Decalage) {
  // Past 64, any V is below half a unit and rounds to 0. At exactly 64 the shift itself would be
  // undefined, so V is compared with the half, 2^63; a tie goes to the even 0.
  if (Decalage > 64) return 0;
  if (Decalage == 64) return V > BitEntier ? 1 : 0;
  const uint64_t Quotient = V >> Decalage;
  const uint64_t Reste = V & ((uint64_t{1} << Decalage) - 1);
  const uint64_t Moitie = uint64_t{1} << (Decalage - 1);
  // With Decalage 2, both 6 and 10 are ties: 6 has the odd quotient 1 and goes up to 2, 10 has the
  // even quotient 2 and stays there.
  return Quotient + ((Reste > Moitie || (Reste == Moitie && (Quotient & 1))) ? 1 : 0);
}

}  // namespace

namespace detail {
void LectureHorsLimites() { throw EReadError("Lecture au-delà de la fin des données"); }
void EcritureHorsLimites() { throw EWriteError("Écriture au-delà de la fin des données"); }
}  // namespace detail

void EcrireOctetsA(std::span<uint8_t> Octets, std::size_t Position, std::span<const uint8_t> Source) {
  // Subtracting after the first test cannot wrap, whereas Position + Source.size() could.
  if (Position > Octets.size() || Octets.size() - Position < Source.size()) detail::EcritureHorsLimites();
  std::copy(Source.begin(), Source.end(), Octets.begin() + static_cast<std::ptrdiff_t>(Position));
}

std::array<uint8_t, 10> EncoderExtended(double Valeur) {
  const uint64_t Bits = std::bit_cast<uint64_t>(Valeur);
  const uint16_t Signe = (Bits >> 63) ? 0x8000 : 0;
  const int Exposant = static_cast<int>((Bits >> 52) & 0x7FF);
  const uint64_t Fraction = Bits & MasqueFraction;
  uint64_t Mantisse = 0;
  int ExposantX = 0;
  if (Exposant == 0x7FF) {  // infinities and NaNs keep their payload under the integer bit
    Mantisse = BitEntier | (Fraction << 11);
    ExposantX = 0x7FFF;
  } else if (Exposant != 0) {
    Mantisse = BitEntier | (Fraction << 11);
    // The 52 fraction bits sit just below bit 63, hence the shift by 11; only the bias changes.
    // 1.0 goes from exponent 1023 to 16383, with Mantisse 2^63.
    ExposantX = Exposant - BiaisDouble + BiaisExtended;
  } else if (Fraction != 0) {  // a subnormal double is a normal extended
    // The leading bit is moved up to bit 63 and the exponent lowered to match. The smallest
    // subnormal, Fraction 1, has Haut 0 and gives exponent 16383 - 1074 = 15309. A zero takes no
    // branch and keeps only its sign.
    const int Haut = PlusHautBit(Fraction);
    Mantisse = Fraction << (63 - Haut);
    ExposantX = BiaisExtended - 1074 + Haut;
  }
  std::array<uint8_t, 10> Octets{};
  for (int K = 0; K < 8; ++K) Octets[K] = static_cast<uint8_t>(Mantisse >> (8 * K));
  const uint16_t Haut = static_cast<uint16_t>(Signe | ExposantX);
  Octets[8] = static_cast<uint8_t>(Haut);
  Octets[9] = static_cast<uint8_t>(Haut >> 8);
  return Octets;
}

double DecoderExtended(std::span<const uint8_t, 10> Octets) {
  uint64_t Mantisse = 0;
  for (int K = 0; K < 8; ++K) Mantisse |= uint64_t{Octets[K]} << (8 * K);
  const int Haut = Octets[8] | (Octets[9] << 8);
  const uint64_t Signe = (Haut & 0x8000) ? uint64_t{1} << 63 : 0;
  const int ExposantX = Haut & 0x7FFF;

  if (ExposantX == 0x7FFF) {
    // The integer bit is ignored here: with no other bit set the value is an infinity, otherwise a
    // NaN.
    if ((Mantisse & ~BitEntier) == 0) return std::bit_cast<double>(Signe | (uint64_t{0x7FF} << 52));
    uint64_t Fraction = (Mantisse >> 11) & MasqueFraction;
    if (Fraction == 0) Fraction = uint64_t{1} << 51;  // payload lost below the double: quiet NaN
    return std::bit_cast<double>(Signe | (uint64_t{0x7FF} << 52) | Fraction);
  }
  // A zero significand gives a signed zero whatever the exponent, and PlusHautBit below needs a
  // non-zero value.
  if (Mantisse == 0) return std::bit_cast<double>(Signe);

  // Value = Mantisse x 2^(E - 16383 - 63); an exponent field of 0 counts as 1 (denormals).
  const int E = ExposantX == 0 ? 1 : ExposantX;
  const int Tete = PlusHautBit(Mantisse);
  // For 1.0, Tete is 63 and E is 16383, which gives 0. Using Tete rather than 63 also handles
  // significands whose integer bit is clear.
  const int ExposantBinaire = Tete + E - BiaisExtended - 63;  // of the leading bit
  uint64_t Bits;
  if (ExposantBinaire >= -1022) {
    if (ExposantBinaire > 1023) return std::bit_cast<double>(Signe | (uint64_t{0x7FF} << 52));
    // 53 significant bits; a carry out of the rounding moves into the exponent field by itself.
    const uint64_t Significande = Tete > 52 ? DecalerArrondi(Mantisse, Tete - 52) : Mantisse << (52 - Tete);
    // Significande still holds its leading bit at 2^52, which adds one to the exponent field,
    // hence the - 1. For 1.0: (1022 << 52) + 2^52 is 1023 << 52.
    Bits = (static_cast<uint64_t>(ExposantBinaire + BiaisDouble - 1) << 52) + Significande;
    // Rounding can carry a value just under 2^1024 into the exponent 0x7FF; returning here leaves
    // no fraction bits, so it is an infinity and not a NaN.
    if ((Bits >> 52) >= 0x7FF) return std::bit_cast<double>(Signe | (uint64_t{0x7FF} << 52));
  } else {
    // Subnormal: units of 2^-1074; reaching 2^52 after rounding gives the smallest normal.
    // Here Tete + Echelle < 52, so a left shift cannot overflow.
    const int Echelle = E - BiaisExtended - 63 + 1074;
    // For 2^-1074, E is 15309 and Echelle -63: Mantisse 2^63 shifted right by 63 gives 1, the
    // smallest subnormal.
    Bits = Echelle >= 0 ? Mantisse << Echelle : DecalerArrondi(Mantisse, -Echelle);
  }
  return std::bit_cast<double>(Signe | Bits);
}

// ---------------------------------------------------------------------------------------------------

void TEcrivainOctets::Ajouter(uint64_t V, int Nombre) {
  // Low byte first: 0x1234 over 2 bytes is appended as 34 12.
  for (int K = 0; K < Nombre; ++K) FOctets.push_back(static_cast<uint8_t>(V >> (8 * K)));
}

void TEcrivainOctets::Remplacer(std::size_t Position, uint64_t V, int Nombre) {
  if (Position > FOctets.size() || FOctets.size() - Position < static_cast<std::size_t>(Nombre))
    throw EWriteError("Écriture au-delà de la fin des données");
  for (int K = 0; K < Nombre; ++K) FOctets[Position + K] = static_cast<uint8_t>(V >> (8 * K));
}

void TEcrivainOctets::EcrireDouble(double V) { EcrireU64(std::bit_cast<uint64_t>(V)); }
void TEcrivainOctets::EcrireSingle(float V) { EcrireU32(std::bit_cast<uint32_t>(V)); }
void TEcrivainOctets::EcrireExtended(double V) { EcrireOctets(EncoderExtended(V)); }

void TEcrivainOctets::EcrireOctets(std::span<const uint8_t> Octets) {
  // Octets must not view this writer's own buffer: vector::insert does not accept a range of
  // itself.
  FOctets.insert(FOctets.end(), Octets.begin(), Octets.end());
}

void TEcrivainOctets::EcrireChaine(std::string_view Texte) {
  FOctets.insert(FOctets.end(), Texte.begin(), Texte.end());
}

void TEcrivainOctets::EcrireZeros(std::size_t Nombre) { FOctets.resize(FOctets.size() + Nombre, 0); }

void TEcrivainOctets::EcrireOctetsA(std::size_t Position, std::span<const uint8_t> Octets) {
  kz::EcrireOctetsA(FOctets, Position, Octets);
}

// ---------------------------------------------------------------------------------------------------

void TLecteurOctets::Verifier(std::size_t Nombre) const {
  // FPosition never passes the end, so Restant() cannot wrap, and even a huge Nombre compares
  // correctly.
  if (Nombre > Restant()) detail::LectureHorsLimites();
}

void TLecteurOctets::Positionner(std::size_t Position) {
  // The position just after the last byte is allowed; nothing is left to read there.
  if (Position > FOctets.size()) detail::LectureHorsLimites();
  FPosition = Position;
}

void TLecteurOctets::Sauter(std::size_t Nombre) {
  Verifier(Nombre);
  FPosition += Nombre;
}

// Nombre is at most 8, the bytes V can hold.
uint64_t TLecteurOctets::Lire(int Nombre) {
  Verifier(static_cast<std::size_t>(Nombre));
  uint64_t V = 0;
  for (int K = 0; K < Nombre; ++K) V |= uint64_t{FOctets[FPosition + K]} << (8 * K);
  FPosition += static_cast<std::size_t>(Nombre);
  return V;
}

uint8_t TLecteurOctets::LireU8() { return static_cast<uint8_t>(Lire(1)); }
double TLecteurOctets::LireDouble() { return std::bit_cast<double>(LireU64()); }
float TLecteurOctets::LireSingle() { return std::bit_cast<float>(LireU32()); }

double TLecteurOctets::LireExtended() {
  // Checked before the subspan, which is undefined when it goes past the end.
  Verifier(10);
  const double V = DecoderExtended(FOctets.subspan(FPosition).first<10>());
  FPosition += 10;
  return V;
}

void TLecteurOctets::LireDans(std::span<uint8_t> Destination) {
  Verifier(Destination.size());
  if (Destination.empty()) return;  // memcpy with a null pointer is undefined even for 0 bytes
  std::memcpy(Destination.data(), FOctets.data() + FPosition, Destination.size());
  FPosition += Destination.size();
}

std::vector<uint8_t> TLecteurOctets::LireOctets(std::size_t Nombre) {
  // Checked before the allocation, so an oversized length raises EReadError instead of reserving
  // memory. LireDans then advances the position.
  Verifier(Nombre);
  std::vector<uint8_t> Resultat(Nombre);
  LireDans(Resultat);
  return Resultat;
}

std::string TLecteurOctets::LireChaine(std::size_t Nombre) {
  Verifier(Nombre);
  // The length is explicit, so zero bytes inside the text are kept.
  std::string Resultat(reinterpret_cast<const char*>(FOctets.data() + FPosition), Nombre);
  FPosition += Nombre;
  return Resultat;
}

}  // namespace kz
