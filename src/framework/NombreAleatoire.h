#pragma once
// The pseudo-random generator of the scrambled strings (Cryptage.h, Codage.h): 16-bit values drawn
// from a table refilled by byte-swapped Fibonacci-like steps, seeded by a text.
//
// The start values below are part of the scheme: every program that reads or writes the same scrambled
// strings must use the same ones, so they never change (docs/design.md, "Scrambled strings").
//
// Thread rule: the program's one generator (TNombreAleatoire) is shared and unlocked; it is used from
// the main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ObjetInterfacable.h"

namespace kz {

// The generator's state: four registers, the main counter K, the index counter L and the table.
class TGraineFibonacci {
 public:
  static constexpr uint16_t DepartA = 0x4B1D;
  static constexpr uint16_t DepartB = 0x7E93;
  static constexpr uint16_t DepartC = 0xA52C;
  static constexpr uint16_t DepartD = 0x31F6;
  static constexpr uint16_t DepartK = 0x0D47;
  static constexpr uint16_t DepartL = 0x6C88;
  static constexpr int TailleTable = 146;

  // Resets the registers and counters to their start values, mixes in every byte of Texte (a NUL
  // included) and fills the table.
  void Initialiser(std::string_view Texte);
  // The next value; refills the slot it came from.
  uint16_t Suivant();

  // The state, readable for tests. Before the first Initialiser it is all zeros.
  uint16_t A = 0, B = 0, C = 0, D = 0, K = 0, L = 0;
  std::array<uint16_t, TailleTable> T{};

 private:
  // The states the last two seedings made, and from which texts: scrambling a string seeds twice, with
  // the clock's salt and with the key salted by it, and both stay the same for the strings scrambled
  // within one millisecond (the three of each user in a directory's dump); a copy costs less than
  // the seeding. FPlusAncien: the entry the next new text replaces.
  struct TEtatInitial {
    bool Valide = false;
    std::string Texte;
    uint16_t A = 0, B = 0, C = 0, D = 0, K = 0, L = 0;
    std::array<uint16_t, TailleTable> T{};
  };
  std::array<TEtatInitial, 2> FInitiaux;
  std::size_t FPlusAncien = 0;
};

// The program's one generator, at class level.
class TNombreAleatoire : public TClasseNonInstanciable {
  KZ_CLASSE(TNombreAleatoire, TClasseNonInstanciable)
 public:
  static void Initialiser(std::string_view Texte) { Graine().Initialiser(Texte); }
  static uint16_t Suivant() { return Graine().Suivant(); }
  // The shared state, made on first use.
  static TGraineFibonacci& Graine();
};

// The module's initialisation: seeds the generator with the empty text.
void InitialiserNombreAleatoire();

}  // namespace kz
