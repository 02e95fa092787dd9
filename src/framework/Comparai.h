#pragma once
// The column comparators of the record tables (Xi): callbacks handed to XiDefinirColonne.
//
// A comparator receives the address of a field in record A, the address of the same field in record
// B and the field's size in bytes. It answers -1 when A's field sorts before B's, 0 when they are
// equal and 1 when A's sorts after. Fields are read byte by byte or with unaligned loads, little-endian
// as the records are laid out, so a field may sit at any offset of a record.
#include <cstdint>

namespace kz {

using TComparateur = int32_t (*)(const uint8_t* A, const uint8_t* B, int32_t Taille);

// Taille bytes as unsigned values; the first difference decides. 0 when Taille <= 0.
int32_t ComparerOctets(const uint8_t* A, const uint8_t* B, int32_t Taille);

// A short string (length byte, then the characters) in the locale order, ignoring case, hyphens and
// apostrophes comparing as ordinary symbols (CompareStringA with NORM_IGNORECASE | SORT_STRINGSORT).
// A length byte larger than the field (Taille - 1 characters) is clamped to it, so a damaged record
// is never read past its field. When Taille <= 0 the length bytes are taken as they stand.
int32_t ComparerChaines(const uint8_t* A, const uint8_t* B, int32_t Taille);

// One unsigned byte; Taille is not used.
int32_t ComparerByte(const uint8_t* A, const uint8_t* B, int32_t Taille);
int32_t ComparerByteDecroissant(const uint8_t* A, const uint8_t* B, int32_t Taille);

// A 32-bit unsigned value; always reads 4 bytes, whatever Taille says.
int32_t ComparerCardinal(const uint8_t* A, const uint8_t* B, int32_t Taille);
int32_t ComparerCardinalDecroissant(const uint8_t* A, const uint8_t* B, int32_t Taille);

// Taille / 8 consecutive doubles, by ComparerTableauDoubles.
int32_t ComparerDouble(const uint8_t* A, const uint8_t* B, int32_t Taille);
int32_t ComparerDoubleDecroissant(const uint8_t* A, const uint8_t* B, int32_t Taille);

// Element by element: two doubles are equal when |a - b| <= max(1e-12 * min(|a|, |b|), 1e-12); the
// first unequal pair decides. Only whole 8-byte elements are read (a trailing partial one is ignored).
// This tolerant order is not a strict weak order: never hand it to the standard library's sorts.
int32_t ComparerTableauDoubles(const uint8_t* A, const uint8_t* B, int32_t Taille);

}  // namespace kz
