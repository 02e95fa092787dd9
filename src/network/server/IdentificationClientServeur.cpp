/*
 * Builds and checks the proofs by which two peers show that they hold the same codes and
 * passwords. The normalised texts are joined into a key; the key and 8 random bytes give a 16-byte
 * mask; the mask then enters the MD5 digests of the challenge token and of the answer to it.
 * TEssaiMasqueIdentification tests a candidate key against a login envelope quickly: Preparer does
 * the work that depends on the key alone, and Essayer or EssayerLot then needs one XOR and one MD5
 * block for each key. Both sides must build every text and digest in the same order.
 */
#include "network/server/IdentificationClientServeur.h"

#include <string.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "network/transport/Cryptageclientserveur.h"
#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

namespace kz {

namespace {

TypeBloc16 MD5(std::initializer_list<std::span<const uint8_t>> Parties) {
  return TClassCryptageClientServeur::CondenseMD5(Parties);
}

// A view, not a copy: Texte must outlive the span.
std::span<const uint8_t> Octets(const std::string& Texte) {
  return {reinterpret_cast<const uint8_t*>(Texte.data()), Texte.size()};
}

// A zero byte goes before each part, even an empty one, so that moving a character from one part
// to the next changes the key: AB then C differs from A then BC. The prefix keeps the
// identification and connection keys apart when their parts are equal.
std::string Assembler(const char* Prefixe, std::initializer_list<const std::string*> Parties) {
  std::string Cle = Prefixe;
  for (const std::string* P : Parties) {
    Cle += '\0';
    Cle += *P;
  }
  return Cle;
}

}  // namespace

std::string NormaliserCodeCle(const std::string& Code) { return AnsiUpperCase(Code); }

// An empty password and the default one both give an empty text, hence the same key. The default
// is compared exactly, before the upper-casing, so the default typed in another case counts as an
// ordinary password.
std::string NormaliserMotDePasseCle(const std::string& MotDePasse, const std::string& MotDePasseParDefaut) {
  if (MotDePasse.empty() || MotDePasse == MotDePasseParDefaut) return {};
  return AnsiUpperCase(MotDePasse);
}

std::string ConstruireCleIdentification(const std::string& Code1, const std::string& MotDePasse1,
                                        const std::string& Code2, const std::string& MotDePasse2) {
  return Assembler("KZ-IDENT", {&Code1, &MotDePasse1, &Code2, &MotDePasse2});
}

std::string ConstruireCleConnexion(const std::string& Code, const std::string& MotDePasse2,
                                   const std::string& LoginEtendu, const std::string& MotDePasse) {
  return Assembler("KZ-CNX", {&Code, &MotDePasse2, &LoginEtendu, &MotDePasse});
}

// Bytes 0 to 7 are the random bytes in clear, and bytes 8 to 15 the first half of MD5(key,
// random). The mask thus carries all that a holder of the key needs to check it.
TypeBloc16 ConstruireMasqueIdentification(const std::string& CleIdentification, std::span<const uint8_t, 8> Aleatoire) {
  const TypeBloc16 Condense = MD5({Octets(CleIdentification), Aleatoire});
  TypeBloc16 Masque{};
  std::copy(Aleatoire.begin(), Aleatoire.end(), Masque.begin());
  std::copy_n(Condense.begin(), 8, Masque.begin() + 8);
  return Masque;
}

bool MasqueIdentificationValide(const std::string& CleIdentification, std::span<const uint8_t, 16> Masque) {
  const TypeBloc16 Attendu = ConstruireMasqueIdentification(CleIdentification, Masque.first<8>());
  uint8_t Difference = 0;
  // All 8 bytes are compared without an early exit, so the time taken does not depend on where the
  // first difference lies.
  for (std::size_t K = 8; K < 16; ++K) Difference |= static_cast<uint8_t>(Attendu[K] ^ Masque[K]);
  return Difference == 0;
}

// The caller sets the key on D beforehand. The MD5 carried in the envelope is ignored here, so
// success does not show that the key was right; the mask check does that.
bool DechiffrerBlocLogin(TClassCryptageClientServeur& D, std::span<const uint8_t> Enveloppe,
                         std::span<uint8_t> Sortie) {
  D.SetGenre(Genre_Cryptage_AES);
  D.SetAction(Action_Decryptage);
  D.SetIgnorerLeMD5DuFlux(true);
  D.DefinirEntree(Enveloppe.data(), Enveloppe.size());
  // The size is compared first because CrypterTampon receives only a pointer and cannot know how
  // much room Sortie has.
  if (D.TailleSortie() != Sortie.size()) return false;
  return D.CrypterTampon(Sortie.data());
}

// On a key too long for one block, or a failed decipherment, the object stays cleared with FPret
// false. Essayer and EssayerLot do not test FPret, so the caller must make sure the preparation
// succeeded.
void TEssaiMasqueIdentification::Preparer(const std::string& Cle) {
  Effacer();
  if (Cle.size() > TailleCleEnUnBloc) return;
  // The first keystream block is what a well-formed envelope of 16 zero bytes deciphers to.
  std::array<uint8_t, TClassCryptageClientServeur::TailleMinimale> Zeros{};
  const std::span<uint8_t> Entete(Zeros);
  // The envelope header holds the total size at offset 16 and the size of the plain data at offset
  // 20.
  EcrireU32A(Entete, 16, static_cast<uint32_t>(Zeros.size()));
  EcrireU32A(Entete, 20, static_cast<uint32_t>(FFlux.size()));
  TPtr<TClassCryptageClientServeur> D{Create<TClassCryptageClientServeur>()};
  D->SetCle(Cle);
  if (!DechiffrerBlocLogin(*D, Zeros, FFlux)) {
    Effacer();
    return;
  }
  // The key text, the 8 bytes of each try, the end mark, zeros, then the length in bits.
  FPlace = Cle.size();
  // For a 20-byte key, the random bytes go to 20 to 27, the mark 0x80 to 28, and the length 28 * 8
  // = 224 to offset 56. The mark must fall before offset 56, so one block can take at most 47
  // bytes of key.
  std::copy(Cle.begin(), Cle.end(), FBloc.begin());
  FBloc[FPlace + 8] = 0x80;
  EcrireU64A(std::span<uint8_t>(FBloc), 56, static_cast<uint64_t>(FPlace + 8) * 8);
  FPret = true;
}

// Chiffre must have 16 readable bytes, which the callers ensure by checking TailleMinimale. The
// prepared FBloc is copied, not changed, so one preparation serves many envelopes.
void TEssaiMasqueIdentification::Remplir(const uint8_t* Chiffre, std::span<uint8_t, 16> Masque,
                                         std::array<uint8_t, 64>& Bloc) const {
  for (std::size_t K = 0; K < 16; ++K) Masque[K] = static_cast<uint8_t>(Chiffre[K] ^ FFlux[K]);
  Bloc = FBloc;
  std::copy_n(Masque.begin(), 8, Bloc.begin() + static_cast<std::ptrdiff_t>(FPlace));
}

bool TEssaiMasqueIdentification::Prouve(const TypeBloc16& Condense, std::span<const uint8_t, 16> Masque) {
  uint8_t Difference = 0;
  for (std::size_t K = 0; K < 8; ++K) Difference |= static_cast<uint8_t>(Condense[K] ^ Masque[8 + K]);
  return Difference == 0;
}

// Masque is written even when the answer is false, and then holds meaningless bytes; an envelope
// that is too short leaves it untouched.
bool TEssaiMasqueIdentification::Essayer(std::span<const uint8_t> Enveloppe, std::span<uint8_t, 16> Masque) const {
  if (Enveloppe.size() < TClassCryptageClientServeur::TailleMinimale) return false;
  std::array<uint8_t, 64> Bloc;
  Remplir(Enveloppe.data() + TClassCryptageClientServeur::TailleEntete, Masque, Bloc);
  const TypeBloc16 Condense = TClassCryptageClientServeur::CondenseMD5Bloc(Bloc);
  ::explicit_bzero(Bloc.data(), Bloc.size());
  return Prouve(Condense, Masque);
}

// Tries at most Voies keys, so a longer list must be cut up by the caller. Masques and Valides
// need room for every key tried; the masks of failed keys are written too, and only Valides tells
// them apart.
void TEssaiMasqueIdentification::EssayerLot(std::span<const TEssaiMasqueIdentification* const> Essais,
                                            std::span<const uint8_t> Enveloppe, std::span<TypeBloc16> Masques,
                                            std::span<bool> Valides) {
  constexpr std::size_t Voies = TClassCryptageClientServeur::BlocsMD5ParLot;
  const std::size_t N = std::min(Essais.size(), Voies);
  std::fill(Valides.begin(), Valides.end(), false);
  // The test for an empty list also protects N - 1 below, which would wrap around for an unsigned
  // 0.
  if (N == 0 || Enveloppe.size() < TClassCryptageClientServeur::TailleMinimale) return;
  const uint8_t* Chiffre = Enveloppe.data() + TClassCryptageClientServeur::TailleEntete;
  std::array<std::array<uint8_t, 64>, Voies> Blocs;
  std::array<TypeBloc16, Voies> Masque;
  // Lanes without a try of their own digest the last one again, for nothing.
  for (std::size_t Voie = 0; Voie < Voies; ++Voie)
    Essais[std::min(Voie, N - 1)]->Remplir(Chiffre, Masque[Voie], Blocs[Voie]);
  std::array<TypeBloc16, Voies> Condenses;
  TClassCryptageClientServeur::CondenseMD5Blocs(Blocs, Condenses);
  ::explicit_bzero(Blocs.data(), sizeof Blocs);
  for (std::size_t Voie = 0; Voie < N; ++Voie) {
    Masques[Voie] = Masque[Voie];
    Valides[Voie] = Prouve(Condenses[Voie], Masque[Voie]);
  }
  ::explicit_bzero(Masque.data(), sizeof Masque);
}

void TEssaiMasqueIdentification::Effacer() {
  ::explicit_bzero(FFlux.data(), FFlux.size());
  ::explicit_bzero(FBloc.data(), FBloc.size());
  FPlace = 0;
  FPret = false;
}

// Draws 16 different places among 0 to 31, one for each mask byte, from a list that shrinks from
// 32 to 17 entries. If the first two bytes are both 33, then 33 % 32 = 1 takes place 1, and 33 %
// 31 = 2 takes place 3, since 1 has left the list. Erasing keeps the order of the rest, which both
// sides must share.
std::array<uint8_t, 16> PlacesReponseDefi(std::span<const uint8_t, 16> Masque) {
  std::vector<uint8_t> Libres(32);
  for (uint8_t K = 0; K < 32; ++K) Libres[K] = K;
  std::array<uint8_t, 16> Places{};
  for (std::size_t I = 0; I < 16; ++I) {
    const std::size_t J = Masque[I] % Libres.size();
    Places[I] = Libres[J];
    Libres.erase(Libres.begin() + static_cast<std::ptrdiff_t>(J));
  }
  return Places;
}

TypeBloc16 ReponseDefi(std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque,
                       std::span<const uint8_t, 16> Nonce) {
  return MD5({Defi, Masque, Nonce});
}

// The token holds 32 bytes of filler, 16 of them overwritten by the response at places only the
// mask tells, then the nonce in clear from offset 32.
std::array<uint8_t, TailleJetonAuthentification> ConstruireJetonAuthentification(
    std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque, std::span<const uint8_t, 16> Nonce,
    std::span<const uint8_t, 32> Remplissage) {
  std::array<uint8_t, TailleJetonAuthentification> Jeton{};
  std::copy(Remplissage.begin(), Remplissage.end(), Jeton.begin());
  const TypeBloc16 Reponse = ReponseDefi(Defi, Masque, Nonce);
  const auto Places = PlacesReponseDefi(Masque);
  for (std::size_t I = 0; I < 16; ++I) Jeton[Places[I]] = Reponse[I];
  std::copy(Nonce.begin(), Nonce.end(), Jeton.begin() + 32);
  return Jeton;
}

bool JetonAuthentificationValide(std::span<const uint8_t, TailleJetonAuthentification> Jeton,
                                 std::span<const uint8_t, 16> Defi, std::span<const uint8_t, 16> Masque) {
  // The nonce is taken from the end of the token itself; the 16 filler bytes left over are not
  // checked.
  const TypeBloc16 Reponse = ReponseDefi(Defi, Masque, Jeton.last<16>());
  const auto Places = PlacesReponseDefi(Masque);
  uint8_t Difference = 0;
  for (std::size_t I = 0; I < 16; ++I) Difference |= static_cast<uint8_t>(Jeton[Places[I]] ^ Reponse[I]);
  return Difference == 0;
}

// The two halves digest the same 32 bytes in opposite orders, which gives 32 bytes of answer from
// one nonce and one mask.
std::array<uint8_t, TailleReponseAuthentificationBloc> ConstruireReponseAuthentification(
    std::span<const uint8_t, 16> Nonce, std::span<const uint8_t, 16> Masque) {
  std::array<uint8_t, TailleReponseAuthentificationBloc> Reponse{};
  const TypeBloc16 A = MD5({Nonce, Masque});
  const TypeBloc16 B = MD5({Masque, Nonce});
  std::copy(A.begin(), A.end(), Reponse.begin());
  std::copy(B.begin(), B.end(), Reponse.begin() + 16);
  return Reponse;
}

}  // namespace kz
