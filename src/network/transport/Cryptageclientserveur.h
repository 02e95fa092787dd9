#pragma once
// TClassCryptageClientServeur: turns one buffer into an enciphered envelope and back. It carries the
// mode-2 frames of the transport and the challenge and key blocks of identification and
// authentication. docs/protocol.md gives the envelope byte by byte.
//
// Envelope of a plaintext of P bytes, T = P - (P mod 16) + 40 bytes in all (little-endian):
//   0  16     MD5 of the plaintext (16 random bytes when IgnorerLeMD5DuFlux is set)
//   16 4      T
//   20 4      P
//   24 T - 24 AES-128-CTR of the padded plaintext: the P bytes, then filler up to the end; the
//             filler is the tail of 16 random bytes (0 to 254 each) laid at the last 16 positions.
// Key: MD5 of the key text. Initial counter: the AES encryption of 16 zero bytes under that key,
// incremented as a 128-bit big-endian number after each block, restarted for every buffer. With the
// kind none, the same envelope holds the plaintext in the clear with zero filler.
//
// Usage: set kind, key text and action; DefinirEntree; allocate TailleSortie bytes; CrypterTampon.
// One instance serves one thread; it keeps a work buffer between calls (see PreparerTampon).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/ShortString.h"
#include "platform/rtl/System.h"

namespace kz {

enum TypeGenreCryptage : uint8_t { Genre_Cryptage_Aucun, Genre_Cryptage_AES };
enum TypeActionCryptage : uint8_t { Action_Cryptage, Action_Decryptage };

// The crypt setting of one direction of a connection: 68 bytes, the mode byte (1 none, 2 AES), then
// the key text as a short string of at most 66 characters. A connection starts with both of its
// settings in mode 1 with an empty key.
struct TypeParametresCryptage {
  static constexpr uint8_t ModeAucun = 1;
  static constexpr uint8_t ModeAES = 2;
  static constexpr std::size_t TailleEncodee = 68;

  uint8_t Mode = ModeAucun;
  ShortString<66> Cle;

  // Mode 3 is taken as AES wherever settings are looked at.
  bool EstAES() const { return Mode == ModeAES || Mode == 3; }

  std::array<uint8_t, TailleEncodee> Encoder() const;
  // REQUIRES: at least 68 bytes (EReadError otherwise).
  static TypeParametresCryptage Decoder(std::span<const uint8_t> Octets);

  friend bool operator==(const TypeParametresCryptage&, const TypeParametresCryptage&) = default;
};

// Fills the span with random bytes. The default draws from the operating system's random source.
using TGenerateurAleatoire = std::function<void(std::span<uint8_t>)>;

class TClassCryptageClientServeur : public TObject {
  KZ_CLASSE(TClassCryptageClientServeur, TObject)
 public:
  static constexpr std::size_t TailleEntete = 24;
  static constexpr std::size_t TailleMinimale = 40;
  // After this many consecutive smaller uses, the work buffer is reallocated to the size then needed.
  static constexpr int32_t LimiteUsagesPlusPetits = 50;

  // Kind none, action encipher, empty key, no work buffer.
  TClassCryptageClientServeur();
  ~TClassCryptageClientServeur() override;

  // T for a plaintext of P bytes.
  static std::size_t TailleEnveloppe(std::size_t P) { return P - P % 16 + TailleMinimale; }

  TypeGenreCryptage Genre() const { return FGenre; }
  void SetGenre(TypeGenreCryptage Valeur) { FGenre = Valeur; }
  // The key text (Windows-1252 bytes, may hold any byte).
  const std::string& Cle() const { return FCle; }
  void SetCle(std::string Valeur) {
    FCle = std::move(Valeur);
    FCleEmplacement = nullptr;
  }
  // The key text, kept by slot: a caller that goes through many keys in the same order again and
  // again (the identification's scan over the directory's users) names each by its slot, whose text
  // is then compared instead of looked up among the kept ones. A slot's text and what it gives are
  // kept until another text takes the slot or OublierCles; the slots do not count in CapaciteCles.
  void SetCleEmplacement(std::size_t Emplacement, const std::string& Valeur);
  TypeActionCryptage Action() const { return FAction; }
  void SetAction(TypeActionCryptage Valeur) { FAction = Valeur; }
  // Nothing in the system sets it: the MD5 is then neither written nor checked.
  bool IgnorerLeMD5DuFlux() const { return FIgnorerLeMD5DuFlux; }
  void SetIgnorerLeMD5DuFlux(bool Valeur) { FIgnorerLeMD5DuFlux = Valeur; }

  // The input to process. The bytes are read by CrypterTampon: keep them alive until then. When
  // enciphering the same bytes for several recipients, the caller may give their MD5 (CondenseMD5),
  // computed once, in place of computing it again for each envelope.
  void DefinirEntree(const uint8_t* Tampon, std::size_t Taille, const std::array<uint8_t, 16>* Condense = nullptr);
  // The MD5 of the parts put end to end.
  static std::array<uint8_t, 16> CondenseMD5(std::initializer_list<std::span<const uint8_t>> Parties);
  // The MD5 of a message of at most 55 bytes given as its one padded block: the message, 0x80, zeros,
  // and the message's length in bits as 8 little-endian bytes at 56. One compression, for a caller
  // that fills the same prepared block again and again (the identification's scan).
  static std::array<uint8_t, 16> CondenseMD5Bloc(std::span<const uint8_t, 64> Bloc);
  // The same for four prepared blocks at once, each digest the one CondenseMD5Bloc gives: the
  // compressions run side by side in the lanes of the processor's vector registers.
  static constexpr std::size_t BlocsMD5ParLot = 4;
  static void CondenseMD5Blocs(std::span<const std::array<uint8_t, 64>, BlocsMD5ParLot> Blocs,
                               std::span<std::array<uint8_t, 16>, BlocsMD5ParLot> Condenses);
  // Enciphering: T. Deciphering: P read from the envelope, or 0 when the envelope is not well formed
  // (shorter than 40 bytes, T not equal to the input size, or P above T - 24).
  std::size_t TailleSortie() const;
  // Processes the input into Sortie, which holds TailleSortie() bytes. Enciphering answers True.
  // Deciphering answers whether the envelope was well formed and the MD5 of the plaintext equals the
  // envelope's (a wrong key or damaged bytes answer False); the check is skipped with
  // IgnorerLeMD5DuFlux. Raises Exception when the cipher library fails.
  bool CrypterTampon(uint8_t* Sortie);

  // Replaces the random source of the filler (tests); an empty function restores the default.
  void DefinirGenerateurAleatoire(TGenerateurAleatoire Generateur);
  // Whether a test replaced the random source: the envelopes then depend on the order they are made in.
  bool GenerateurRemplace() const { return static_cast<bool>(FGenerateur); }
  // Bytes held by the work buffer.
  std::size_t TailleTamponTravail() const { return FTampon.size(); }

  // What each key text gives (the MD5 of the text as the AES key, its key schedule and the initial
  // counter) is kept between uses, for at most CapaciteCles texts: one more empties the memory.
  // OublierCles wipes and drops them all at once, the slots' too; NombreClesGardees counts both.
  static constexpr std::size_t CapaciteCles = 4096;
  void OublierCles();
  std::size_t NombreClesGardees() const;

 private:
  void Tirer(std::span<uint8_t> Octets);
  bool EnveloppeValide() const;
  uint8_t* PreparerTampon(std::size_t Besoin);
  void Chiffrer(const uint8_t* Entree, uint8_t* Sortie, std::size_t Taille);
  void Crypter(uint8_t* Sortie);
  bool Decrypter(uint8_t* Sortie);

  struct TContexte;
  struct TCleDerivee;
  std::unique_ptr<TContexte> FContexte;
  // What the slot named by the last SetCleEmplacement gives; null after SetCle.
  const TCleDerivee* FCleEmplacement = nullptr;
  TypeGenreCryptage FGenre = Genre_Cryptage_Aucun;
  std::string FCle;
  TypeActionCryptage FAction = Action_Cryptage;
  std::array<uint8_t, 16> FMD5Flux{};
  std::array<uint8_t, 16> FMD5Calcule{};
  std::array<uint8_t, 16> FQueueAleatoire{};
  std::vector<uint8_t> FTampon;
  std::size_t FTailleTampon = 0;
  int32_t FUsagesPlusPetits = 0;
  const uint8_t* FEntree = nullptr;
  std::size_t FTailleEntree = 0;
  const std::array<uint8_t, 16>* FCondenseEntree = nullptr;
  bool FIgnorerLeMD5DuFlux = false;
  TGenerateurAleatoire FGenerateur;
};

}  // namespace kz
