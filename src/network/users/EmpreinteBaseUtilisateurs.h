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
#include <span>

#include "framework/Formatter.h"

namespace kz {

constexpr std::size_t TailleEmpreinte = 44;

enum class TEtatEmpreinte : uint8_t {
  Absente,   // the file does not end with the record
  Correcte,  // the record's size and digest match the bytes before it
  Fausse,    // the record is there, but its size or its digest does not match: the file is damaged
};

struct TLectureEmpreinte {
  TEtatEmpreinte Etat = TEtatEmpreinte::Absente;
  // Where the record begins (the sections' size), for a record that is correct.
  int64_t TailleSections = 0;
};

// The record that follows these sections.
std::array<uint8_t, TailleEmpreinte> EmpreinteBaseUtilisateurs(std::span<const uint8_t> aSections);

// What the end of the formatter's data holds, the bytes before the record read through the digest a
// piece at a time (a large file is never held twice). The position is left anywhere.
TLectureEmpreinte LireEmpreinteBaseUtilisateurs(IFormatter& aFormatter);

// Whether the formatter's next bytes are the record's mark (the position is left anywhere): after the
// sections of a file that does not end with its record, a record cut short or followed by other bytes.
bool MarqueEmpreinteSuit(IFormatter& aFormatter);

}  // namespace kz
