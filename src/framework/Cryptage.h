#pragma once
// The XOR scrambler of the scrambled strings (Codage.h). It hides bytes from casual reading; it is not
// encryption: the keystream depends only on the key text and the generator's fixed start values.
//
// Every scrambling reseeds the program's generator (NombreAleatoire.h) with its key first, so its
// result depends only on the key and the bytes, and scrambling twice with the same key restores them.
// Main thread only, as the generator.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/rtl/Streams.h"
#include "platform/rtl/System.h"

namespace kz {

// Scrambles a zone of bytes keyed by a text.
class TZoneEncryption : public TObject {
  KZ_CLASSE(TZoneEncryption, TObject)
 public:
  TZoneEncryption() = default;
  explicit TZoneEncryption(std::string Cle) : FCle(std::move(Cle)) {}

  const std::string& Cle() const { return FCle; }

  // Scrambles the whole content of Flux in place: the bytes are read from position 0, taken as 16-bit
  // little-endian units each XORed with the next draw of the generator seeded by the key (an odd last
  // byte with the low byte of its draw), and written back from position 0. The position ends after
  // the last byte. Errors of the stream (EReadError, EWriteError) reach the caller.
  void Crypter(TStream* Flux) const;
  // The same on bytes held in memory.
  void Crypter(std::string& Zone) const;

 private:
  std::string FCle;
};

class TEncryption : public TObject {
  KZ_CLASSE(TEncryption, TObject)
 public:
  // Resultat: the first n bytes of Texte unchanged, then the rest of Texte scrambled with those n bytes
  // as key. A Texte of n bytes or fewer comes back unchanged.
  static void Crypter(std::string_view Texte, uint16_t n, std::string& Resultat);
  // The same in place.
  static void Crypter(std::string& Texte, uint16_t n);
};

}  // namespace kz
