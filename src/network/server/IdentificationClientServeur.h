#pragma once
// The secrets of the login sequence: the key texts of identification and of the connection, the
// identification mask, the challenge answer of authentication and the server's answer block. The
// server component (VclServeur.h) and every client program compute them the same way;
// docs/protocol.md ("Login sequence") gives each one byte by byte, with worked values.
//
// Texts are Windows-1252 bytes. A user code is compared in capitals (AnsiUpperCase); a password too,
// a password that is the directory's default password (a user who never chose one) counting as the
// empty password, as the controller's own login check does. Key texts are never sent nor stored: the
// envelope of Cryptageclientserveur.h turns a key text into the AES key by its MD5.
//
// What proves what:
// - identification: the client enciphers a 16-byte mask under the identification key of its user;
//   the mask's last 8 bytes are a keyed digest of its first 8, so that a key that is not the user's
//   is recognised without the envelope's MD5 (the server deciphers with that check switched off);
// - the server answers a random challenge enciphered under the connection key (whose MD5 the client
//   checks: only a server that knows the password could encipher it);
// - authentication: the client sends 48 bytes under the connection key: a 32-byte block in which the
//   16 bytes of its challenge answer sit at places chosen by the mask, random filler elsewhere, then
//   16 random bytes of its own; the server answers 32 bytes derived from those 16 and the mask.
//
// Pure functions; any thread (DechiffrerBlocLogin uses the caller's decrypter).
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kz {

class TClassCryptageClientServeur;

using TypeBloc16 = std::array<uint8_t, 16>;

// The most data an identification order, and an authentication order, may carry (the order table's
// bounds).
constexpr uint32_t TailleMaxDemandeIdentification = 500;
constexpr uint32_t TailleMaxDemandeAuthentification = 800;
constexpr std::size_t TailleJetonAuthentification = 48;
constexpr std::size_t TailleReponseAuthentificationBloc = 32;

// A user code as the keys take it: in capitals.
std::string NormaliserCodeCle(const std::string& Code);
// A clear password as the keys take it: empty when it is the default password (or empty), in
// capitals otherwise.
std::string NormaliserMotDePasseCle(const std::string& MotDePasse, const std::string& MotDePasseParDefaut);

// "KZ-IDENT" NUL code1 NUL password1 NUL code2 NUL password2, each part normalised by the caller
// (NormaliserCodeCle, NormaliserMotDePasseCle); an empty code has an empty password.
std::string ConstruireCleIdentification(const std::string& Code1, const std::string& MotDePasse1,
                                        const std::string& Code2, const std::string& MotDePasse2);
// "KZ-CNX" NUL code NUL second password NUL extended login NUL password, normalised by the caller.
std::string ConstruireCleConnexion(const std::string& Code, const std::string& MotDePasse2,
                                   const std::string& LoginEtendu, const std::string& MotDePasse);

// The mask a client enciphers: Aleatoire (8 bytes), then the first 8 bytes of MD5(key text, Aleatoire).
TypeBloc16 ConstruireMasqueIdentification(const std::string& CleIdentification, std::span<const uint8_t, 8> Aleatoire);
// Whether a deciphered mask was made with that key text.
bool MasqueIdentificationValide(const std::string& CleIdentification, std::span<const uint8_t, 16> Masque);

// Deciphers a blob of the login sequence under D's key as set: an envelope of exactly Sortie.size()
// plain bytes, its MD5 check off (the blobs carry none: their own content proves the key). False when
// it is not one.
bool DechiffrerBlocLogin(TClassCryptageClientServeur& D, std::span<const uint8_t> Enveloppe, std::span<uint8_t> Sortie);

// One identification key text made ready for the server's scan, which tries the same texts on every
// mask envelope. The mask is the envelope's bytes 24 to 40 under the first block of the text's
// keystream, which follows from the text alone (not from the envelope); and when the text is at most
// TailleCleEnUnBloc bytes, its digest with the mask's first 8 bytes is one MD5 block, kept padded with
// those 8 bytes left to fill. One try is then 16 XORs and one MD5 compression, and gives the same
// answer and the same mask as deciphering the envelope and MasqueIdentificationValide.
// Both blocks follow from the password: key material, wiped by Effacer (its owner calls it where it
// wipes the key text). Prepared on one thread; Essayer may then run on any number at once.
class TEssaiMasqueIdentification {
 public:
  static constexpr std::size_t TailleCleEnUnBloc = 47;

  // Ready for key text Cle when it is at most TailleCleEnUnBloc bytes; otherwise not Pret, and the
  // caller deciphers and checks the mask with the text itself.
  void Preparer(const std::string& Cle);
  bool Pret() const { return FPret; }
  // REQUIRES: Pret(), and Enveloppe a well-formed envelope of 16 plain bytes (False otherwise when it is
  // shorter than one). The mask it holds under the key into Masque; whether that key made it.
  bool Essayer(std::span<const uint8_t> Enveloppe, std::span<uint8_t, 16> Masque) const;
  // Up to TClassCryptageClientServeur::BlocsMD5ParLot ready tries on one envelope at once, their
  // compressions side by side: for each, the mask into Masques and the answer into Valides, as Essayer
  // gives them. REQUIRES: 1 to BlocsMD5ParLot tries, each Pret(); Masques and Valides as many.
  static void EssayerLot(std::span<const TEssaiMasqueIdentification* const> Essais, std::span<const uint8_t> Enveloppe,
                         std::span<TypeBloc16> Masques, std::span<bool> Valides);
  void Effacer();

 private:
  // The mask under this key and the block to digest, from the envelope's enciphered bytes.
  void Remplir(const uint8_t* Chiffre, std::span<uint8_t, 16> Masque, std::array<uint8_t, 64>& Bloc) const;
  // Whether the digest of the block made from the mask proves it.
  static bool Prouve(const TypeBloc16& Condense, std::span<const uint8_t, 16> Masque);

  TypeBloc16 FFlux{};
  std::array<uint8_t, 64> FBloc{};
  std::size_t FPlace = 0;
  bool FPret = false;
};

// The 16 places (0 to 31) of the challenge answer inside the 32-byte block, in the order of its bytes:
// from the list 0..31, place i is the entry at Masque[i] mod (32 - i), which then leaves the list.
std::array<uint8_t, 16> PlacesReponseDefi(std::span<const uint8_t, 16> Masque);
// The challenge answer: MD5(Defi, Masque, Nonce).
TypeBloc16 ReponseDefi(std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque,
                       std::span<const uint8_t, 16> Nonce);
// The 48 bytes a client enciphers: Remplissage (32 bytes) with the challenge answer laid at its places,
// then Nonce.
std::array<uint8_t, TailleJetonAuthentification> ConstruireJetonAuthentification(
    std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque, std::span<const uint8_t, 16> Nonce,
    std::span<const uint8_t, 32> Remplissage);
// The server's test: the 16 bytes at the mask's places equal the challenge answer for the nonce
// carried in the last 16 bytes. Every byte is compared, whatever the first difference.
bool JetonAuthentificationValide(std::span<const uint8_t, TailleJetonAuthentification> Jeton,
                                 std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque);
// The server's answer block: MD5(Nonce, Masque), then MD5(Masque, Nonce).
std::array<uint8_t, TailleReponseAuthentificationBloc> ConstruireReponseAuthentification(
    std::span<const uint8_t, 16> Nonce, std::span<const uint8_t, 16> Masque);

}  // namespace kz
