#include <gtest/gtest.h>

#include <string>

#include "framework/Cryptage.h"
#include "framework/NombreAleatoire.h"

namespace kz {
namespace {

TEST(TZoneEncryption, FiveBytesTakeThreeDrawsAndComeBackWhenScrambledTwice) {
  const std::string Origine = "\x01\x02\x03\x04\x05";
  TNombreAleatoire::Initialiser("clef");
  const uint16_t T0 = TNombreAleatoire::Suivant();
  const uint16_t T1 = TNombreAleatoire::Suivant();
  const uint16_t T2 = TNombreAleatoire::Suivant();
  // Units are little-endian; the odd last byte takes the low byte of the third draw.
  const std::string Attendu = {static_cast<char>(0x01 ^ (T0 & 0xFF)), static_cast<char>(0x02 ^ (T0 >> 8)),
                               static_cast<char>(0x03 ^ (T1 & 0xFF)), static_cast<char>(0x04 ^ (T1 >> 8)),
                               static_cast<char>(0x05 ^ (T2 & 0xFF))};

  TPtr<TMemoryStream> Flux(Create<TMemoryStream>());
  Flux->WriteBuffer(Origine.data(), 5);
  Flux->SetPosition(2);  // the whole content is scrambled, whatever the position
  TPtr<TZoneEncryption> Zone(Create<TZoneEncryption>("clef"));
  Zone->Crypter(Flux.get());
  EXPECT_EQ(Flux->GetPosition(), 5);
  ASSERT_EQ(Flux->GetSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Flux->Memory()), 5), Attendu);

  Zone->Crypter(Flux.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Flux->Memory()), 5), Origine);
}

TEST(TZoneEncryption, TheResultDependsOnlyOnTheKeyAndTheBytes) {
  std::string A = "des octets quelconques";
  std::string B = A;
  TZoneEncryption("k").Crypter(A);
  TNombreAleatoire::Initialiser("autre chose");
  TNombreAleatoire::Suivant();
  TZoneEncryption("k").Crypter(B);
  EXPECT_EQ(A, B);
  std::string C = "des octets quelconques";
  TZoneEncryption("K").Crypter(C);
  EXPECT_NE(A, C);

  TPtr<TMemoryStream> Vide(Create<TMemoryStream>());
  TZoneEncryption("k").Crypter(Vide.get());
  EXPECT_EQ(Vide->GetSize(), 0);
}

TEST(TEncryption, KeepsTheKeyPrefixAndScramblesTheRestWithIt) {
  std::string Resultat;
  TEncryption::Crypter("ABCDtexte", 4, Resultat);
  std::string Reste = "texte";
  TZoneEncryption("ABCD").Crypter(Reste);
  EXPECT_EQ(Resultat, "ABCD" + Reste);

  // Applied again, the prefix being the same key, it restores the text.
  std::string Retour;
  TEncryption::Crypter(Resultat, 4, Retour);
  EXPECT_EQ(Retour, "ABCDtexte");

  // No more than the key: nothing to scramble.
  for (const char* Court : {"", "A", "ABCD"}) {
    TEncryption::Crypter(Court, 4, Resultat);
    EXPECT_EQ(Resultat, Court);
  }
  // The result may be the text itself.
  std::string Meme = "ABCDtexte";
  TEncryption::Crypter(Meme, 4, Meme);
  EXPECT_EQ(Meme, "ABCD" + Reste);
}

}  // namespace
}  // namespace kz
