/*
 * Checks the fixed-size binary records of the user database: groups on 80 bytes, server profiles
 * on 664, assignments on 20. Each layout test fills a structure, writes the expected bytes by hand
 * with TOctets and compares the encoder's output with them, then decodes those same hand-written
 * bytes. Decoding does not start from the encoder's output, so an error made alike on both sides
 * still shows. The last test covers records one byte short and a name length larger than its
 * field.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <span>

#include "AideBaseUtilisateurs.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "platform/rtl/SysUtils.h"

namespace kz {
namespace {

using essai_utilisateurs::Hex;
using essai_utilisateurs::TOctets;

template <std::size_t N>
std::string Texte(const std::array<uint8_t, N>& Octets) {
  // The length N is passed because the records contain zero bytes, at which a plain C string copy
  // would stop.
  return std::string(reinterpret_cast<const char*>(Octets.data()), N);
}

// The span does not own its bytes, so the string must outlive it. A temporary built in the call,
// as in the truncation test, lasts until the end of that full expression, long enough for the
// decoder.
std::span<const uint8_t> Vue(const std::string& Octets) {
  return {reinterpret_cast<const uint8_t*>(Octets.data()), Octets.size()};
}

TEST(TypesBaseUtilisateurs, GroupeUtilisateursSur80Octets) {
  TypeGroupeUtilisateurs G;
  G.Ident = 0x01020304;
  G.Nom = "Profs";
  G.Genre = GenreConsultation;
  // Right N is bit N % 8 of byte N / 8: 1 gives 0x02 in byte 0, 9 gives 0x02 in byte 1, 255 gives
  // 0x80 in byte 31, with 29 zero bytes between the last two.
  G.Droits.set(1);
  G.Droits.set(9);
  G.Droits.set(255);
  G.DeconnexionAutomatique = 1;
  G.DelaiDeconnexion = 900;
  G.Marque = 1;
  const std::string Attendu = TOctets()
                                  .U32(0x01020304)
                                  .Court(32, "Profs")
                                  .U8(3)
                                  .U8(0x02)
                                  .U8(0x02)
                                  .Zeros(29)
                                  .U8(0x80)
                                  .U8(1)
                                  .Zeros(1)
                                  .U32(900)
                                  .U8(1)
                                  .Zeros(3);
  ASSERT_EQ(Attendu.size(), TailleGroupeUtilisateurs);
  EXPECT_EQ(Hex(Texte(EncoderGroupeUtilisateurs(G))), Hex(Attendu));

  const TypeGroupeUtilisateurs Relu = DecoderGroupeUtilisateurs(Vue(Attendu));
  EXPECT_EQ(Relu.Ident, G.Ident);
  EXPECT_EQ(Relu.Nom, "Profs");
  EXPECT_EQ(Relu.Genre, GenreConsultation);
  EXPECT_EQ(Relu.Droits, G.Droits);
  EXPECT_EQ(Relu.DeconnexionAutomatique, 1);
  EXPECT_EQ(Relu.DelaiDeconnexion, 900u);
  EXPECT_EQ(Relu.Marque, 1);
}

TEST(TypesBaseUtilisateurs, ProfilServeurSur664OctetsGardeSesOctetsReserves) {
  TypeProfilServeur P;
  P.Ident = 7;
  P.Nom = "Lycée";
  P.PortTcp = "49200";
  P.CheminBase = "C:\\Bases\\Lycee.kz";
  P.NomMachineServeur = "SRV1";
  P.AdresseServeur.sin_family = AF_INET;
  // htons puts the high byte first, so the record holds 0x12 then 0x34 whatever the machine's byte
  // order.
  P.AdresseServeur.sin_port = htons(0x1234);
  P.AdresseServeur.sin_addr.s_addr = inet_addr("192.168.1.20");
  P.BaseChargee = 1;
  P.BasePubliee = 1;
  P.Reserve374 = {0xAA, 0xBB};
  P.Option1 = 3;
  P.Option2 = 4;
  P.Reserve380.fill(0x5A);
  P.DatePublication = 1.5;
  P.Marque = 1;
  // The date 1.5 is the double 0x3FF8000000000000, stored lowest byte first. Its literal begins
  // with zeros, hence the explicit length of 8.
  const std::string Attendu = TOctets()
                                  .U32(7)
                                  .Court(32, "Lycée")
                                  .Court(30, "49200")
                                  .Court(255, "C:\\Bases\\Lycee.kz")
                                  .Court(30, "SRV1")
                                  .Zeros(1)
                                  .U16(2)
                                  .U8(0x12)
                                  .U8(0x34)
                                  .U8(192)
                                  .U8(168)
                                  .U8(1)
                                  .U8(20)
                                  .Zeros(8)
                                  .U8(1)
                                  .U8(1)
                                  .U8(0xAA)
                                  .U8(0xBB)
                                  .U8(3)
                                  .U8(4)
                                  .Zeros(2)
                                  .Brut(std::string(268, '\x5A'))
                                  .Brut(std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8))
                                  .U8(1)
                                  .Zeros(7);
  ASSERT_EQ(Attendu.size(), TailleProfilServeur);
  EXPECT_EQ(Hex(Texte(EncoderProfilServeur(P))), Hex(Attendu));

  const TypeProfilServeur Relu = DecoderProfilServeur(Vue(Attendu));
  // Encoding the decoded profile again compares all 664 bytes at once, the reserved ones included,
  // without naming each field.
  EXPECT_EQ(Texte(EncoderProfilServeur(Relu)), Attendu);
  EXPECT_EQ(Relu.PortTcp, "49200");
  EXPECT_EQ(ntohs(Relu.AdresseServeur.sin_port), 0x1234);
  EXPECT_EQ(Relu.DatePublication, 1.5);
}

TEST(TypesBaseUtilisateurs, AffectationSur20Octets) {
  // The first four values differ, so two of those fields swapped would change the bytes.
  const TypeAffectationUtilisateur A{5, 6, 7, 8, 1};
  const std::string Attendu = TOctets().U32(5).U32(6).U32(7).U32(8).U32(1);
  EXPECT_EQ(Texte(EncoderAffectationUtilisateur(A)), Attendu);
  const auto Relu = DecoderAffectationUtilisateur(Vue(Attendu));
  EXPECT_EQ(Relu.IdentProfilServeur, 6u);
  EXPECT_EQ(Relu.IdentGroupe, 7u);
  EXPECT_EQ(Relu.IdentUtilisateur, 8u);
  EXPECT_EQ(Relu.Marque, 1u);
}

TEST(TypesBaseUtilisateurs, UnEnregistrementTronqueEstRefuse) {
  const std::string Court(79, '\0');
  EXPECT_THROW(DecoderGroupeUtilisateurs(Vue(Court)), EReadError);
  EXPECT_THROW(DecoderProfilServeur(Vue(std::string(663, '\0'))), EReadError);
  EXPECT_THROW(DecoderAffectationUtilisateur(Vue(std::string(19, '\0'))), EReadError);
  // A length byte above its field is clamped to the field.
  std::string Groupe(80, '\0');
  // Byte 4 follows the 4-byte number and is the name's length: 200 is cut to the 32 characters the
  // field can hold.
  Groupe[4] = static_cast<char>(200);
  EXPECT_EQ(DecoderGroupeUtilisateurs(Vue(Groupe)).Nom.Length(), 32u);
}

}  // namespace
}  // namespace kz
