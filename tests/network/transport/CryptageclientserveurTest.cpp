#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "network/transport/Cryptageclientserveur.h"

namespace kz {
namespace {

std::vector<uint8_t> Hexa(const std::string& Texte) {
  std::vector<uint8_t> V;
  for (size_t i = 0; i + 1 < Texte.size(); i += 2)
    V.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(i, 2), nullptr, 16)));
  return V;
}

std::vector<uint8_t> Octets(const std::string& Texte) { return {Texte.begin(), Texte.end()}; }

// The tail the tests inject: A0 A1 ... AF.
void QueueFixe(std::span<uint8_t> Octets) {
  for (size_t i = 0; i < Octets.size(); ++i) Octets[i] = static_cast<uint8_t>(0xA0 + i);
}

std::vector<uint8_t> Crypter(TClassCryptageClientServeur& C, const std::vector<uint8_t>& Clair) {
  C.SetAction(Action_Cryptage);
  C.DefinirEntree(Clair.data(), Clair.size());
  std::vector<uint8_t> Sortie(C.TailleSortie());
  EXPECT_TRUE(C.CrypterTampon(Sortie.data()));
  return Sortie;
}

bool Decrypter(TClassCryptageClientServeur& C, const std::vector<uint8_t>& Enveloppe, std::vector<uint8_t>& Clair) {
  C.SetAction(Action_Decryptage);
  C.DefinirEntree(Enveloppe.data(), Enveloppe.size());
  Clair.assign(C.TailleSortie(), 0);
  return C.CrypterTampon(Clair.data());
}

struct TCrypteurAES {
  TPtr<TClassCryptageClientServeur> C{Create<TClassCryptageClientServeur>()};
  explicit TCrypteurAES(const std::string& Cle, bool QueueInjectee = true) {
    C->SetGenre(Genre_Cryptage_AES);
    C->SetCle(Cle);
    if (QueueInjectee) C->DefinirGenerateurAleatoire(QueueFixe);
  }
};

// Made once with the command-line tool (key = MD5 of the key text, IV = AES-ECB of a zero block):
//   openssl dgst -md5 ; openssl enc -aes-128-ecb -nopad -K <key> ; openssl enc -aes-128-ctr -K <key> -iv <iv>
struct TVecteurConnu {
  const char* Cle;
  const char* Clair;
  const char* Enveloppe;
};

const TVecteurConnu VecteursConnus[] = {
    // P = 21, T = 56: the filler shows the injected tail from A5 on.
    {"cle-de-session", "Bonjour le controleur",
     "b91de6b48f13274b7d64cdf2b2be003d"
     "38000000"
     "15000000"
     "510580a1f7508c585747f7a11d52a19d60515325a2bb25c817bbb492423d42aa"},
    // P = 40, T = 72: this key's initial counter ends in FF, so the third block carries into the
    // next byte of the 128-bit big-endian counter.
    {"cle-21", "Trois blocs pour franchir la retenue!!!!",
     "7be815b2211970fe31de1d2961861ae0"
     "48000000"
     "28000000"
     "bfec068f0a1f9572768290d9a90b6376f5056101288f1210a2ea722e29f6fdedbea6eb9b18a201b2014c9df56e772d25"},
};

TEST(TClassCryptageClientServeur, KnownAnswerVectors) {
  for (const auto& V : VecteursConnus) {
    TCrypteurAES A(V.Cle);
    const auto Enveloppe = Crypter(*A.C, Octets(V.Clair));
    EXPECT_EQ(Enveloppe, Hexa(V.Enveloppe)) << V.Cle;

    std::vector<uint8_t> Clair;
    EXPECT_TRUE(Decrypter(*A.C, Hexa(V.Enveloppe), Clair)) << V.Cle;
    EXPECT_EQ(Clair, Octets(V.Clair));
  }
}

// One cipher goes from key text to key text and back, as the server's does between connections: the
// kept schedules give the known answers every time, also once forgotten, and the memory stays bounded.
TEST(TClassCryptageClientServeur, KeptKeysGiveTheKnownAnswersInAnyOrder) {
  TCrypteurAES A("");
  for (int Tour = 0; Tour < 3; ++Tour) {
    for (const auto& V : VecteursConnus) {
      A.C->SetCle(V.Cle);
      EXPECT_EQ(Crypter(*A.C, Octets(V.Clair)), Hexa(V.Enveloppe)) << V.Cle << " round " << Tour;
      std::vector<uint8_t> Clair;
      EXPECT_TRUE(Decrypter(*A.C, Hexa(V.Enveloppe), Clair)) << V.Cle;
      EXPECT_EQ(Clair, Octets(V.Clair));
    }
    if (Tour == 1) {
      A.C->OublierCles();
      EXPECT_EQ(A.C->NombreClesGardees(), 0u);
    }
  }
  for (std::size_t N = 0; N <= TClassCryptageClientServeur::CapaciteCles; ++N) {
    A.C->SetCle("cle " + std::to_string(N));
    Crypter(*A.C, Octets("x"));
  }
  EXPECT_LE(A.C->NombreClesGardees(), TClassCryptageClientServeur::CapaciteCles);
  A.C->SetCle(VecteursConnus[0].Cle);
  EXPECT_EQ(Crypter(*A.C, Octets(VecteursConnus[0].Clair)), Hexa(VecteursConnus[0].Enveloppe));
}

// Keys kept by slot (the identification's scan) give what the same texts give by name; a slot given
// another text gives the new text's key, and forgetting empties the slots too.
TEST(TClassCryptageClientServeur, KeysKeptBySlotGiveTheKnownAnswers) {
  TCrypteurAES A("");
  const auto Verifier = [&](const TVecteurConnu& V, const char* Quand) {
    EXPECT_EQ(Crypter(*A.C, Octets(V.Clair)), Hexa(V.Enveloppe)) << V.Cle << ", " << Quand;
    std::vector<uint8_t> Clair;
    EXPECT_TRUE(Decrypter(*A.C, Hexa(V.Enveloppe), Clair)) << V.Cle << ", " << Quand;
  };
  const TVecteurConnu& V0 = VecteursConnus[0];
  const TVecteurConnu& V1 = VecteursConnus[1];
  A.C->SetCleEmplacement(3, V0.Cle);
  EXPECT_EQ(A.C->Cle(), V0.Cle);
  Verifier(V0, "slot 3, first use");
  A.C->SetCleEmplacement(0, V1.Cle);
  Verifier(V1, "slot 0");
  A.C->SetCleEmplacement(3, V0.Cle);
  Verifier(V0, "slot 3 again");
  EXPECT_EQ(A.C->NombreClesGardees(), 2u);
  A.C->SetCleEmplacement(3, V1.Cle);
  Verifier(V1, "slot 3 given the other text");
  EXPECT_EQ(A.C->NombreClesGardees(), 2u);
  // A key set by name after a slot is the name's.
  A.C->SetCle(V0.Cle);
  Verifier(V0, "by name after the slots");
  A.C->OublierCles();
  EXPECT_EQ(A.C->NombreClesGardees(), 0u);
  A.C->SetCleEmplacement(3, V0.Cle);
  Verifier(V0, "slot 3 after forgetting");
}

// Beyond the vectors' few blocks: the counter runs on across the passes of the cipher's own counter
// mode, as the library's counter mode runs (checked here against it, on the same key and counter).
TEST(TClassCryptageClientServeur, LongBuffersFollowTheLibrarysCounterMode) {
  const std::string Texte = "cle-21";
  const auto Clef =
      TClassCryptageClientServeur::CondenseMD5({{reinterpret_cast<const uint8_t*>(Texte.data()), Texte.size()}});
  std::array<uint8_t, 16> Compteur{}, Zeros{};
  int Longueur = 0;
  EVP_CIPHER_CTX* Contexte = EVP_CIPHER_CTX_new();
  ASSERT_TRUE(Contexte);
  ASSERT_EQ(EVP_EncryptInit_ex(Contexte, EVP_aes_128_ecb(), nullptr, Clef.data(), nullptr), 1);
  EVP_CIPHER_CTX_set_padding(Contexte, 0);
  ASSERT_EQ(EVP_EncryptUpdate(Contexte, Compteur.data(), &Longueur, Zeros.data(), 16), 1);
  for (const std::size_t P : {0u, 15u, 16u, 1000u, 1008u, 1009u, 3000u, 70000u}) {
    std::vector<uint8_t> Clair(P);
    for (std::size_t I = 0; I < P; ++I) Clair[I] = static_cast<uint8_t>(I * 7 + 1);
    TCrypteurAES A(Texte);
    const auto Enveloppe = Crypter(*A.C, Clair);
    const std::size_t T = TClassCryptageClientServeur::TailleEnveloppe(P);
    ASSERT_EQ(Enveloppe.size(), T);
    // The injected tail A0..AF in the last 16 bytes, the plaintext over the start, enciphered as one run.
    std::vector<uint8_t> Rempli(T - TClassCryptageClientServeur::TailleEntete, 0);
    QueueFixe(std::span<uint8_t>(Rempli).last(16));
    std::copy(Clair.begin(), Clair.end(), Rempli.begin());
    std::vector<uint8_t> Attendu(Rempli.size());
    ASSERT_EQ(EVP_EncryptInit_ex(Contexte, EVP_aes_128_ctr(), nullptr, Clef.data(), Compteur.data()), 1);
    ASSERT_EQ(EVP_EncryptUpdate(Contexte, Attendu.data(), &Longueur, Rempli.data(), static_cast<int>(Rempli.size())),
              1);
    EXPECT_TRUE(
        std::equal(Attendu.begin(), Attendu.end(), Enveloppe.begin() + TClassCryptageClientServeur::TailleEntete))
        << P << " plaintext bytes";
    std::vector<uint8_t> Retour;
    EXPECT_TRUE(Decrypter(*A.C, Enveloppe, Retour)) << P;
    EXPECT_EQ(Retour, Clair) << P;
  }
  EVP_CIPHER_CTX_free(Contexte);
}

// A digest given by the caller (one frame for many recipients) makes the envelope the cipher makes
// by itself.
TEST(TClassCryptageClientServeur, AGivenDigestMakesTheSameEnvelope) {
  const auto& V = VecteursConnus[0];
  TCrypteurAES A(V.Cle);
  const auto Clair = Octets(V.Clair);
  const auto Condense = TClassCryptageClientServeur::CondenseMD5({Clair});
  A.C->SetAction(Action_Cryptage);
  A.C->DefinirEntree(Clair.data(), Clair.size(), &Condense);
  std::vector<uint8_t> Sortie(A.C->TailleSortie());
  ASSERT_TRUE(A.C->CrypterTampon(Sortie.data()));
  EXPECT_EQ(Sortie, Hexa(V.Enveloppe));
}

// The digest of parts put end to end is the digest of their whole, whatever the cut: the published
// MD5 test suite, cut into parts that are empty, cross a 64-byte block or end on one, and a key text
// followed by an identification's eight random bytes.
TEST(TClassCryptageClientServeur, TheDigestOfPartsIsTheDigestOfTheirWhole) {
  const std::string Chiffres = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  const std::pair<std::string, const char*> Suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {Chiffres.substr(0, 55), "c9ccf168914a1bcfc3229f1948e67da0"},
      {Chiffres, "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // A text of at most 55 bytes as its one padded block: the text, 0x80, zeros, its length in bits.
  const auto BlocUnique = [](const std::string& T) {
    std::array<uint8_t, 64> Bloc{};
    std::copy(T.begin(), T.end(), Bloc.begin());
    Bloc[T.size()] = 0x80;
    for (std::size_t K = 0; K < 8; ++K) Bloc[56 + K] = static_cast<uint8_t>((T.size() * 8) >> (8 * K));
    return Bloc;
  };
  const auto Morceau = [](const std::string& T, std::size_t Debut, std::size_t Fin) {
    Debut = std::min(Debut, T.size());
    Fin = std::min(Fin, T.size());
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(T.data()) + Debut, Fin - Debut);
  };
  for (const auto& [Texte, Attendu] : Suite) {
    const auto Entier = Hexa(Attendu);
    const auto Comparer = [&](const std::array<uint8_t, 16>& D, const char* Coupe) {
      EXPECT_EQ(std::vector<uint8_t>(D.begin(), D.end()), Entier) << '"' << Texte << "\" " << Coupe;
    };
    Comparer(TClassCryptageClientServeur::CondenseMD5({Morceau(Texte, 0, SIZE_MAX)}), "whole");
    Comparer(TClassCryptageClientServeur::CondenseMD5({{}, Morceau(Texte, 0, 1), {}, Morceau(Texte, 1, SIZE_MAX)}),
             "after the first byte, empty parts between");
    Comparer(TClassCryptageClientServeur::CondenseMD5({Morceau(Texte, 0, 64), Morceau(Texte, 64, SIZE_MAX)}),
             "at a block's end");
    Comparer(TClassCryptageClientServeur::CondenseMD5(
                 {Morceau(Texte, 0, 3), Morceau(Texte, 3, 63), Morceau(Texte, 63, 70), Morceau(Texte, 70, SIZE_MAX)}),
             "across a block's end");
    if (Texte.size() <= 55) Comparer(TClassCryptageClientServeur::CondenseMD5Bloc(BlocUnique(Texte)), "one block");
  }
  // A key text and eight random bytes, as the identification digests them (openssl dgst -md5 of the
  // 23 bytes "KZ-IDENT\0DUP\0\0\0" then 01 02 ... 08).
  const std::string Cle("KZ-IDENT\0DUP\0\0\0", 15);
  const std::array<uint8_t, 8> Aleatoire{1, 2, 3, 4, 5, 6, 7, 8};
  const auto Condense = TClassCryptageClientServeur::CondenseMD5({Morceau(Cle, 0, SIZE_MAX), Aleatoire});
  EXPECT_EQ(std::vector<uint8_t>(Condense.begin(), Condense.end()), Hexa("9c04509ee70a7f78e5c697da1089a104"));
  std::string Message = Cle;
  Message.append(Aleatoire.begin(), Aleatoire.end());
  EXPECT_EQ(TClassCryptageClientServeur::CondenseMD5Bloc(BlocUnique(Message)), Condense);

  // A lot of blocks at once gives each the library's digest: the known answers in every lane, then
  // messages of every length that fits a block, with every byte value, a lot at a time.
  std::vector<std::string> Messages;
  for (const auto& [Texte, Attendu] : Suite)
    if (Texte.size() <= 55) Messages.push_back(Texte);
  for (std::size_t Longueur = 0; Longueur <= 55; ++Longueur)
    for (std::size_t Graine = 0; Graine < 4; ++Graine) {
      std::string T(Longueur, '\0');
      for (std::size_t K = 0; K < Longueur; ++K)
        T[K] = static_cast<char>((K * 97 + Graine * 61 + Longueur * 13) & 0xFF);
      Messages.push_back(T);
    }
  Messages.push_back(Message);
  for (std::size_t Debut = 0; Debut < Messages.size(); ++Debut) {
    std::array<std::array<uint8_t, 64>, TClassCryptageClientServeur::BlocsMD5ParLot> Blocs;
    for (std::size_t Voie = 0; Voie < Blocs.size(); ++Voie)
      Blocs[Voie] = BlocUnique(Messages[(Debut + Voie) % Messages.size()]);
    std::array<std::array<uint8_t, 16>, TClassCryptageClientServeur::BlocsMD5ParLot> Condenses;
    TClassCryptageClientServeur::CondenseMD5Blocs(Blocs, Condenses);
    for (std::size_t Voie = 0; Voie < Blocs.size(); ++Voie) {
      const std::string& T = Messages[(Debut + Voie) % Messages.size()];
      EXPECT_EQ(Condenses[Voie], TClassCryptageClientServeur::CondenseMD5({Morceau(T, 0, SIZE_MAX)}))
          << "message " << (Debut + Voie) % Messages.size() << ", lane " << Voie;
    }
  }
}

TEST(TClassCryptageClientServeur, TotalSizeFollowsThePlaintextSize) {
  const std::pair<size_t, size_t> Table[] = {{0, 40}, {16, 56}, {17, 56}, {31, 56}, {32, 72}};
  for (auto [P, T] : Table) {
    EXPECT_EQ(TClassCryptageClientServeur::TailleEnveloppe(P), T) << P;
    TCrypteurAES A("k");
    std::vector<uint8_t> Clair(P, 0x5A);
    const auto Enveloppe = Crypter(*A.C, Clair);
    ASSERT_EQ(Enveloppe.size(), T) << P;
    std::vector<uint8_t> Relu;
    EXPECT_TRUE(Decrypter(*A.C, Enveloppe, Relu)) << P;
    EXPECT_EQ(Relu, Clair) << P;
  }
}

TEST(TClassCryptageClientServeur, AnotherKeyTextIsRefused) {
  TCrypteurAES A("bonne cle"), B("mauvaise cle");
  const auto Enveloppe = Crypter(*A.C, Octets("secret du controleur"));
  std::vector<uint8_t> Clair;
  EXPECT_FALSE(Decrypter(*B.C, Enveloppe, Clair));
  EXPECT_TRUE(Decrypter(*A.C, Enveloppe, Clair));
}

TEST(TClassCryptageClientServeur, DamagedCiphertextIsRefused) {
  TCrypteurAES A("k");
  auto Enveloppe = Crypter(*A.C, Octets("quelques octets"));
  Enveloppe[30] ^= 1;
  std::vector<uint8_t> Clair;
  EXPECT_FALSE(Decrypter(*A.C, Enveloppe, Clair));
}

TEST(TClassCryptageClientServeur, TheFillerChangesButThePlaintextPartDoesNot) {
  TCrypteurAES A("k", false);  // the operating system's random source
  const auto Clair = Octets("dix-sept octets !");
  const auto E1 = Crypter(*A.C, Clair);
  const auto E2 = Crypter(*A.C, Clair);
  ASSERT_EQ(E1.size(), 56u);
  const size_t Fixe = 24 + Clair.size();
  EXPECT_TRUE(std::equal(E1.begin(), E1.begin() + Fixe, E2.begin()));
  EXPECT_NE(std::vector<uint8_t>(E1.begin() + Fixe, E1.end()), std::vector<uint8_t>(E2.begin() + Fixe, E2.end()));
}

TEST(TClassCryptageClientServeur, DefaultFillerBytesAreBelow255) {
  // With P = 0 the body is the keystream's first block XOR the filler; with 16 zero bytes of
  // plaintext the body's first block is the keystream itself.
  TCrypteurAES A("k", false);
  const auto Flux = Crypter(*A.C, std::vector<uint8_t>(16, 0));
  for (int i = 0; i < 200; ++i) {
    const auto Enveloppe = Crypter(*A.C, {});
    ASSERT_EQ(Enveloppe.size(), 40u);
    for (int j = 0; j < 16; ++j) ASSERT_NE(Enveloppe[24 + j] ^ Flux[24 + j], 255);
  }
}

TEST(TClassCryptageClientServeur, KindNoneCarriesThePlaintextWithZeroFiller) {
  auto C = TPtr<TClassCryptageClientServeur>(Create<TClassCryptageClientServeur>());
  C->DefinirGenerateurAleatoire(QueueFixe);
  const auto Clair = Octets("en clair");
  const auto Enveloppe = Crypter(*C, Clair);
  ASSERT_EQ(Enveloppe.size(), 40u);
  std::vector<uint8_t> Corps(Clair);
  Corps.resize(16, 0);
  EXPECT_EQ(std::vector<uint8_t>(Enveloppe.begin() + 24, Enveloppe.end()), Corps);
  std::vector<uint8_t> Relu;
  EXPECT_TRUE(Decrypter(*C, Enveloppe, Relu));
  EXPECT_EQ(Relu, Clair);
}

TEST(TClassCryptageClientServeur, WithoutTheCheckTheDigestIsRandomAndNotVerified) {
  TCrypteurAES A("k");
  A.C->SetIgnorerLeMD5DuFlux(true);
  auto Enveloppe = Crypter(*A.C, Octets("abc"));
  EXPECT_EQ(std::vector<uint8_t>(Enveloppe.begin(), Enveloppe.begin() + 16), Hexa("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"));
  std::vector<uint8_t> Clair;
  EXPECT_TRUE(Decrypter(*A.C, Enveloppe, Clair));
  EXPECT_EQ(Clair, Octets("abc"));
}

// Envelopes whose own sizes disagree with what was received: refused without reading past the input
// (the sanitizers watch the reads).
TEST(TClassCryptageClientServeur, MalformedSizesAreRefused) {
  TCrypteurAES A("k");
  const auto Bonne = Crypter(*A.C, Octets("dix-sept octets !"));  // P = 17, T = 56
  ASSERT_EQ(Bonne.size(), 56u);
  auto AvecTP = [&](uint32_t T, uint32_t P) {
    auto E = Bonne;
    for (int i = 0; i < 4; ++i)
      E[16 + i] = static_cast<uint8_t>(T >> (8 * i)), E[20 + i] = static_cast<uint8_t>(P >> (8 * i));
    return E;
  };
  struct TCas {
    const char* Nom;
    std::vector<uint8_t> Enveloppe;
  };
  const TCas Table[] = {
      {"T above the received size", AvecTP(57, 17)},
      {"T below the received size", AvecTP(40, 16)},
      {"T huge", AvecTP(0xFFFFFFFF, 17)},
      {"P above T - 24", AvecTP(56, 33)},
      {"P huge", AvecTP(56, 0xFFFFFFFF)},
      {"shorter than 40", std::vector<uint8_t>(Bonne.begin(), Bonne.begin() + 39)},
      {"header cut", std::vector<uint8_t>(Bonne.begin(), Bonne.begin() + 10)},
      {"empty", {}},
  };
  for (const auto& Cas : Table) {
    A.C->SetAction(Action_Decryptage);
    // An exact-size copy, so that any read past the end is caught.
    auto* Tas = new uint8_t[Cas.Enveloppe.size() ? Cas.Enveloppe.size() : 1];
    std::copy(Cas.Enveloppe.begin(), Cas.Enveloppe.end(), Tas);
    A.C->DefinirEntree(Tas, Cas.Enveloppe.size());
    EXPECT_EQ(A.C->TailleSortie(), 0u) << Cas.Nom;
    uint8_t Garde[1] = {0x77};
    EXPECT_FALSE(A.C->CrypterTampon(Garde)) << Cas.Nom;
    EXPECT_EQ(Garde[0], 0x77) << Cas.Nom;
    delete[] Tas;
  }
  // A consistent envelope with P below T - 24 deciphers to those P bytes (and fails the digest).
  std::vector<uint8_t> Clair;
  EXPECT_FALSE(Decrypter(*A.C, AvecTP(56, 5), Clair));
  EXPECT_EQ(Clair.size(), 5u);
}

TEST(TClassCryptageClientServeur, TheWorkBufferShrinksAfterMoreThan50SmallerUses) {
  TCrypteurAES A("k");
  const std::vector<uint8_t> Grand(1000, 1), Petit(10, 2);
  Crypter(*A.C, Grand);
  EXPECT_EQ(A.C->TailleTamponTravail(), 1008u);
  // An equal need resets the count of smaller uses.
  for (int i = 0; i < 30; ++i) Crypter(*A.C, Petit);
  Crypter(*A.C, Grand);
  for (int i = 0; i < 50; ++i) Crypter(*A.C, Petit);
  EXPECT_EQ(A.C->TailleTamponTravail(), 1008u);
  Crypter(*A.C, Petit);  // the 51st: the size is forgotten
  EXPECT_EQ(A.C->TailleTamponTravail(), 1008u);
  Crypter(*A.C, Petit);
  EXPECT_EQ(A.C->TailleTamponTravail(), 16u);
}

TEST(TypeParametresCryptage, SixtyEightBytes) {
  TypeParametresCryptage P;
  EXPECT_EQ(P.Mode, TypeParametresCryptage::ModeAucun);
  EXPECT_FALSE(P.EstAES());
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = "abc";
  const auto Octets = P.Encoder();
  std::array<uint8_t, 68> Attendu{};
  Attendu[0] = 2, Attendu[1] = 3, Attendu[2] = 'a', Attendu[3] = 'b', Attendu[4] = 'c';
  EXPECT_EQ(Octets, Attendu);
  EXPECT_EQ(TypeParametresCryptage::Decoder(Octets), P);
  P.Mode = 3;
  EXPECT_TRUE(P.EstAES());
  EXPECT_THROW(TypeParametresCryptage::Decoder(std::span<const uint8_t>(Octets.data(), 67)), EReadError);
}

}  // namespace
}  // namespace kz
