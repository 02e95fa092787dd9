// The keys and tokens of the login sequence: golden values (the worked example of docs/protocol.md),
// the same on the server's side and on the test client's, written apart from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "network/server/ClientEssai.h"
#include "network/server/IdentificationClientServeur.h"
#include "network/transport/Cryptageclientserveur.h"

namespace kz {
namespace {

std::vector<uint8_t> Hex(const std::string& Texte) {
  std::vector<uint8_t> O;
  for (std::size_t K = 0; K + 1 < Texte.size();) {
    if (Texte[K] == ' ') {
      ++K;
      continue;
    }
    O.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(K, 2), nullptr, 16)));
    K += 2;
  }
  return O;
}

template <class C>
std::vector<uint8_t> V(const C& Conteneur) {
  return std::vector<uint8_t>(Conteneur.begin(), Conteneur.end());
}

const std::array<uint8_t, 8> Aleatoire{1, 2, 3, 4, 5, 6, 7, 8};
const TypeBloc16 Defi{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};
const TypeBloc16 Nonce{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f};

std::array<uint8_t, 32> Remplissage() {
  std::array<uint8_t, 32> R{};
  for (int K = 0; K < 32; ++K) R[K] = static_cast<uint8_t>(0xA0 + K);
  return R;
}

TEST(IdentificationClientServeur, KeyTextsGoldenBytes) {
  const std::string Defaut = "@palmeçon82#";
  // Codes and passwords in capitals; the default password counts as none.
  const std::string KI =
      ConstruireCleIdentification(NormaliserCodeCle("dup"), NormaliserMotDePasseCle("secret", Defaut),
                                  NormaliserCodeCle(""), NormaliserMotDePasseCle("", Defaut));
  EXPECT_EQ(V(KI), Hex("4b 5a 2d 49 44 45 4e 54 00 44 55 50 00 53 45 43 52 45 54 00 00"));
  EXPECT_EQ(V(KI), V(essai::CleIdentification("dup", "secret", "", "")));
  const std::string KC = ConstruireCleConnexion("DUP", NormaliserMotDePasseCle("secret", Defaut), "",
                                                NormaliserMotDePasseCle(Defaut, Defaut));
  EXPECT_EQ(V(KC), Hex("4b 5a 2d 43 4e 58 00 44 55 50 00 53 45 43 52 45 54 00 00"));
  EXPECT_EQ(V(KC), V(essai::CleConnexion("DUP", "secret", "", "")));
  // Windows-1252 capitals.
  EXPECT_EQ(NormaliserMotDePasseCle("çaœÿé", Defaut), "ÇAŒŸÉ");
  EXPECT_EQ(essai::Majuscules("çaœÿé"), "ÇAŒŸÉ");
}

TEST(IdentificationClientServeur, MaskTokenAndAnswerGoldenBytes) {
  const std::string KI = essai::CleIdentification("DUP", "secret", "", "");
  const TypeBloc16 Masque = ConstruireMasqueIdentification(KI, Aleatoire);
  EXPECT_EQ(V(Masque), Hex("01 02 03 04 05 06 07 08 d4 02 6b 66 ae b1 4a de"));
  EXPECT_EQ(Masque, essai::Masque(KI, Aleatoire));
  EXPECT_TRUE(MasqueIdentificationValide(KI, Masque));
  TypeBloc16 Autre = Masque;
  Autre[15] ^= 1;
  EXPECT_FALSE(MasqueIdentificationValide(KI, Autre));
  EXPECT_FALSE(MasqueIdentificationValide(essai::CleIdentification("DUP", "secreT!", "", ""), Masque));

  EXPECT_EQ(V(PlacesReponseDefi(Masque)), Hex("01 03 05 07 09 0b 0d 0f 1c 04 1d 1b 17 0e 06 02"));
  EXPECT_EQ(PlacesReponseDefi(Masque), essai::Places(Masque));
  EXPECT_EQ(V(ReponseDefi(Defi, Masque, Nonce)), Hex("88 0b 06 f5 c6 8f 3d 3a ec 88 aa 9e ef 1c b7 d3"));

  const auto Jeton = ConstruireJetonAuthentification(Defi, Masque, Nonce, Remplissage());
  EXPECT_EQ(V(Jeton), Hex("a0 88 d3 0b 88 06 b7 f5 a8 c6 aa 8f ac 3d 1c 3a "
                          "b0 b1 b2 b3 b4 b5 b6 ef b8 b9 ba 9e ec aa be bf "
                          "20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f"));
  EXPECT_EQ(Jeton, essai::Jeton(Defi, Masque, Nonce, Remplissage()));
  EXPECT_TRUE(JetonAuthentificationValide(Jeton, Defi, Masque));

  const auto Reponse = ConstruireReponseAuthentification(Nonce, Masque);
  EXPECT_EQ(V(Reponse), Hex("ba ba 4c 5c 12 b0 27 2f 83 9b b7 5e 21 99 c1 8e "
                            "3b 1c 9e 71 91 be d5 45 f1 be 8b e9 1f 02 76 9c"));
  EXPECT_EQ(Reponse, essai::ReponseAttendue(Nonce, Masque));
}

TEST(IdentificationClientServeur, TheTokenTestFailsOnAnyChangedPlaceNonceOrChallenge) {
  const TypeBloc16 Masque = ConstruireMasqueIdentification("cle", Aleatoire);
  const auto Jeton = ConstruireJetonAuthentification(Defi, Masque, Nonce, Remplissage());
  const auto Places = PlacesReponseDefi(Masque);
  for (std::size_t K = 0; K < Jeton.size(); ++K) {
    auto Change = Jeton;
    Change[K] ^= 0x40;
    const bool Place = std::find(Places.begin(), Places.end(), K) != Places.end();
    // Filler bytes do not count; a placed byte or a nonce byte does.
    EXPECT_EQ(JetonAuthentificationValide(Change, Defi, Masque), !Place && K < 32) << K;
  }
  TypeBloc16 AutreDefi = Defi;
  AutreDefi[0] ^= 1;
  EXPECT_FALSE(JetonAuthentificationValide(Jeton, AutreDefi, Masque));
  // The places are 16 distinct places of the block, whatever the mask.
  for (int Graine = 0; Graine < 64; ++Graine) {
    TypeBloc16 M{};
    for (int K = 0; K < 16; ++K) M[K] = static_cast<uint8_t>(Graine * 37 + K * 101);
    auto P = PlacesReponseDefi(M);
    std::sort(P.begin(), P.end());
    EXPECT_EQ(std::adjacent_find(P.begin(), P.end()), P.end());
    EXPECT_LT(P.back(), 32);
  }
}

TEST(IdentificationClientServeur, TheIdentificationEnvelopeGoldenBytes) {
  const std::string KI = essai::CleIdentification("DUP", "secret", "", "");
  const TypeBloc16 Masque = ConstruireMasqueIdentification(KI, Aleatoire);
  int N = 0;
  const auto Hasard = [&N] {
    essai::TBloc B{};
    for (int K = 0; K < 16; ++K) B[K] = static_cast<uint8_t>(0x80 + K + 16 * N);
    ++N;
    return B;
  };
  // Filler 80..8F, then the first field 90..9F in place of an MD5.
  const auto E = essai::Envelopper(V(Masque), KI, false, Hasard);
  EXPECT_EQ(E, Hex("90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f 38 00 00 00 10 00 00 00 "
                   "b6 29 ed d3 82 61 7e 2b a6 57 62 b8 77 ac 21 06 "
                   "5a b3 36 88 62 3e 10 67 36 31 d9 09 15 e7 5f 63"));
  // The controller's own envelope reader with the check off gives the mask back.
  TPtr<TClassCryptageClientServeur> D{Create<TClassCryptageClientServeur>()};
  D->SetGenre(Genre_Cryptage_AES);
  D->SetCle(KI);
  D->SetAction(Action_Decryptage);
  D->SetIgnorerLeMD5DuFlux(true);
  D->DefinirEntree(E.data(), E.size());
  ASSERT_EQ(D->TailleSortie(), 16u);
  TypeBloc16 Lu{};
  EXPECT_TRUE(D->CrypterTampon(Lu.data()));
  EXPECT_EQ(Lu, Masque);
}

// The mask as a scan finds it by deciphering: the envelope deciphered with its MD5 check off, then the
// mask checked with the key text.
bool ParDechiffrement(const std::string& Cle, const std::vector<uint8_t>& Enveloppe, TypeBloc16& Masque) {
  TPtr<TClassCryptageClientServeur> D{Create<TClassCryptageClientServeur>()};
  D->SetCle(Cle);
  return DechiffrerBlocLogin(*D, Enveloppe, Masque) && MasqueIdentificationValide(Cle, Masque);
}

// The golden envelope of the worked example gives its mask back through a key text made ready.
TEST(IdentificationClientServeur, AKeyTextMadeReadyFindsTheGoldenMask) {
  const std::string KI = essai::CleIdentification("DUP", "secret", "", "");
  const auto E =
      Hex("90 91 92 93 94 95 96 97 98 99 9a 9b 9c 9d 9e 9f 38 00 00 00 10 00 00 00 "
          "b6 29 ed d3 82 61 7e 2b a6 57 62 b8 77 ac 21 06 "
          "5a b3 36 88 62 3e 10 67 36 31 d9 09 15 e7 5f 63");
  TEssaiMasqueIdentification Essai;
  Essai.Preparer(KI);
  ASSERT_TRUE(Essai.Pret());
  TypeBloc16 Masque{};
  EXPECT_TRUE(Essai.Essayer(E, Masque));
  EXPECT_EQ(V(Masque), Hex("01 02 03 04 05 06 07 08 d4 02 6b 66 ae b1 4a de"));
  Essai.Effacer();
  EXPECT_FALSE(Essai.Pret());
}

// A key text made ready answers as deciphering the envelope and checking its mask does, with the same
// mask, for key texts of every length up to the longest that fits one MD5 block with the mask's 8
// bytes (47); a longer one is not made ready (the scan deciphers it), whatever the text made ready
// before in the same place.
TEST(IdentificationClientServeur, AKeyTextMadeReadyAnswersAsDecipheringDoes) {
  TEssaiMasqueIdentification Essai;
  for (std::size_t Longueur = 0; Longueur <= 64; ++Longueur) {
    SCOPED_TRACE(Longueur);
    std::string KI(Longueur, '\0');
    for (std::size_t K = 0; K < Longueur; ++K) KI[K] = static_cast<char>(K * 37 + Longueur * 11);
    // Another key text of the same length.
    std::string Autre = KI.empty() ? std::string("x") : KI;
    if (!KI.empty()) Autre.back() ^= 1;
    const TypeBloc16 M = ConstruireMasqueIdentification(KI, Aleatoire);
    const std::vector<uint8_t> Bonne = essai::Envelopper(V(M), KI, false, {});
    // An envelope of 72 bytes that says 16 plain bytes: the mask is its first block still.
    std::vector<uint8_t> Clair = V(M);
    Clair.resize(32, 0x5a);
    std::vector<uint8_t> Longue = essai::Envelopper(Clair, KI, false, {});
    Longue[20] = 16;
    const auto Change = [&Bonne](std::size_t Place) {
      std::vector<uint8_t> E = Bonne;
      E[Place] ^= 0x10;
      return E;
    };
    struct TCas {
      const char* Nom;
      std::string Cle;
      std::vector<uint8_t> Enveloppe;
      bool Valide;
    };
    const TCas Suite[] = {
        {"the right key", KI, Bonne, true},
        {"another key", Autre, Bonne, false},
        {"T above 56, P 16", KI, Longue, true},
        {"the first field changed", KI, Change(0), true},
        {"the filler changed", KI, Change(40), true},
        {"a random byte of the mask changed", KI, Change(24), false},
        {"the last random byte changed", KI, Change(31), false},
        {"a digest byte of the mask changed", KI, Change(32), false},
        {"the last byte of the mask changed", KI, Change(39), false},
    };
    for (const TCas& Cas : Suite) {
      SCOPED_TRACE(Cas.Nom);
      TypeBloc16 Attendu{};
      EXPECT_EQ(ParDechiffrement(Cas.Cle, Cas.Enveloppe, Attendu), Cas.Valide);
      Essai.Preparer(Cas.Cle);
      EXPECT_EQ(Essai.Pret(), Cas.Cle.size() <= TEssaiMasqueIdentification::TailleCleEnUnBloc);
      if (!Essai.Pret()) continue;
      TypeBloc16 Obtenu{};
      EXPECT_EQ(Essai.Essayer(Cas.Enveloppe, Obtenu), Cas.Valide);
      EXPECT_EQ(Obtenu, Attendu);
    }
  }
}

}  // namespace
}  // namespace kz
