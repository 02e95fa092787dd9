// The frames the server leaves for the pool: each recipient gets the frame of its own record, in the
// order the records were added, whether the lists were built at once or on the workers while more
// were added; records and buffers given back serve later records without a trace of what they held.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "network/transport/EnvoisDifferes.h"
#include "network/transport/TrameTransport.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {
namespace {

TypeParametresCryptage Parametres(const char* Cle) {
  TypeParametresCryptage P;
  if (Cle) {
    P.Mode = TypeParametresCryptage::ModeAES;
    P.Cle = Cle;
  }
  return P;
}

// Record N of a run: its size goes down and up, so that a reused buffer longer than the record would
// show.
std::vector<uint8_t> Enregistrement(uint32_t N) {
  std::vector<uint8_t> R(20 + (N * 37) % 700);
  for (std::size_t I = 0; I < R.size(); ++I) R[I] = static_cast<uint8_t>(N * 13 + I / 3);
  return R;
}

// A run of records through one list, as one loop adds them. Each record's recipients: one in clear,
// one or two enciphered, or six (a broadcast's second round) for every 50th. What the list answers is
// checked in order: each recipient gets the frame of its own record (Donnees(N) deflated, or Trame(N)
// when given), enciphered ones deciphering to it with their own key.
struct TSuiteEnvois {
  explicit TSuiteEnvois(std::size_t Conducteur = 0, const std::string& Cles = "")
      : Envois(Conducteur),
        Aes1(Parametres(("cle-un" + Cles).c_str())),
        Aes2(Parametres(("cle-deux" + Cles).c_str())) {}

  TEnvoisDifferes Envois;
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};
  TPtr<TClassCryptageClientServeur> Lecteur{Create<TClassCryptageClientServeur>()};
  const TypeParametresCryptage Clair = Parametres(nullptr), Aes1, Aes2;
  std::function<std::vector<uint8_t>(uint32_t)> Donnees = Enregistrement;
  std::function<std::vector<uint8_t>(uint32_t)> Trame;
  uint32_t Suivant = 0, Attendu = 0;

  void Ajouter() {
    const uint32_t N = Suivant++;
    TEnvoiDiffere& E = Envois.Ajouter(Donnees(N), N % 50 == 0);
    const std::size_t Nombre = N % 50 == 0 ? 6 : 1 + N % 3;
    for (std::size_t I = 0; I < Nombre; ++I)
      Envois.AjouterDestinataire(E, N * 10 + static_cast<uint32_t>(I), 7, I == 0 ? Clair : I % 2 ? Aes1 : Aes2);
  }

  void Verifier(std::vector<TEnvoiDiffere> Prets) {
    for (const TEnvoiDiffere& E : Prets) {
      const uint32_t N = Attendu++;
      ASSERT_TRUE(E.Construite) << N;
      std::vector<uint8_t> Reference;
      if (Trame)
        Reference = Trame(N);
      else
        ASSERT_TRUE(ConstruireTrameCompressee(Donnees(N), Reference));
      ASSERT_EQ(E.Enregistrement, Donnees(N)) << N;
      ASSERT_EQ(E.Destinataires.size(), N % 50 == 0 ? 6u : 1 + N % 3) << N;
      for (std::size_t I = 0; I < E.Destinataires.size(); ++I) {
        const TDestinataireDiffere& D = E.Destinataires[I];
        ASSERT_EQ(D.Connexion, N * 10 + I);
        if (!D.Envoi.EstAES()) {
          ASSERT_EQ(E.TrameDe(I), Reference) << N << " " << I;
          continue;
        }
        std::vector<uint8_t> Dechiffree;
        ASSERT_TRUE(DecrypterTrame(*Lecteur, E.TrameDe(I), D.Envoi, Dechiffree)) << N << " " << I;
        ASSERT_EQ(Dechiffree, Reference) << N << " " << I;
      }
    }
    Envois.Recycler(std::move(Prets));
  }
};

TEST(EnvoisDifferes, EveryRecipientGetsItsRecordsFrameInOrderWhetherBuiltAtOnceOrOnTheWorkers) {
  for (std::size_t Taille : {0u, 3u}) {
    SCOPED_TRACE("pool of " + std::to_string(Taille));
    TPoolTravailleurs Pool(Taille);
    TSuiteEnvois Suite;
    // Long runs handed to the workers a list at a time, then the rest at once; three times over, so
    // that the second and third runs use the buffers the first gave back.
    for (int Tour = 0; Tour < 3; ++Tour) {
      for (int K = 0; K < 1500 + Tour * 101; ++K) {
        Suite.Ajouter();
        if (Suite.Envois.Plein()) Suite.Verifier(Suite.Envois.Relayer(Pool, *Suite.Crypteur));
      }
      EXPECT_FALSE(Suite.Envois.Vide());
      Suite.Verifier(Suite.Envois.Preparer(Taille ? &Pool : nullptr, *Suite.Crypteur));
      EXPECT_TRUE(Suite.Envois.Vide());
      EXPECT_EQ(Suite.Attendu, Suite.Suivant);
    }
    // A few records alone are built at once.
    for (int K = 0; K < 2; ++K) Suite.Ajouter();
    Suite.Verifier(Suite.Envois.Preparer(&Pool, *Suite.Crypteur));
    EXPECT_EQ(Suite.Attendu, Suite.Suivant);
  }
}

// A list still on the workers when the lists go: waited for, nothing runs on freed memory.
TEST(EnvoisDifferes, ListsStillOnTheWorkersAreWaitedForWhenTheyGo) {
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};
  TPoolTravailleurs Pool(2);
  {
    TEnvoisDifferes Envois;
    for (uint32_t N = 0; Envois.Vide() || !Envois.Plein(); ++N) {
      TEnvoiDiffere& E = Envois.Ajouter(Enregistrement(N), false);
      Envois.AjouterDestinataire(E, N, 1, Parametres("cle"));
    }
    EXPECT_TRUE(Envois.Relayer(Pool, *Crypteur).empty());
    EXPECT_FALSE(Envois.Vide());
  }
}

// Two loops drive one pool at once, each with its own list and cipher: many runs of records (long ones
// handed a list at a time, short ones built at once, broadcasts' second rounds) on the same workers,
// and every recipient of each loop gets its own record's frame, in order. The login request's record
// deflates to its known bytes, and deciphers to them for the enciphered recipients.
TEST(EnvoisDifferes, TwoLoopsDrivingOnePoolEachGetTheirOwnFramesInOrder) {
  const std::vector<uint8_t> DonneesLogin = {1, 0, 0, 0, 2, 0, 0, 0};
  const std::vector<uint8_t> Login = EncoderEnregistrementOrdre(0, 0x40001, {7, 2}, DonneesLogin);
  const std::vector<uint8_t> TrameLogin = {0x01, 0x01, 0x1a, 0x00, 0x00, 0x00, 0x78, 0xda, 0x63, 0x64, 0x60,
                                           0x64, 0x60, 0x61, 0x60, 0x67, 0x60, 0x60, 0x60, 0xe2, 0x00, 0x12,
                                           0x8c, 0x20, 0x06, 0x10, 0x03, 0x00, 0x01, 0x90, 0x00, 0x1b};
  for (std::size_t Taille : {0u, 3u}) {
    SCOPED_TRACE("pool of " + std::to_string(Taille));
    constexpr std::size_t Conducteurs = 2;
    TPoolTravailleurs Pool(Taille, Conducteurs);
    std::atomic<std::size_t> Verifies{0};
    const auto Boucle = [&](std::size_t Conducteur) {
      // Each loop its own keys, so that a frame enciphered with the other's cipher objects would show.
      TSuiteEnvois Suite(Conducteur, "-" + std::to_string(Conducteur));
      // Every 7th record is the login request's.
      Suite.Donnees = [&](uint32_t N) { return N % 7 == 3 ? Login : Enregistrement(N * 3 + Conducteur); };
      Suite.Trame = [&](uint32_t N) {
        if (N % 7 == 3) return TrameLogin;
        std::vector<uint8_t> Reference;
        EXPECT_TRUE(ConstruireTrameCompressee(Suite.Donnees(N), Reference)) << N;
        return Reference;
      };
      for (int Tour = 0; Tour < 40; ++Tour) {
        // Long runs go to the workers a list at a time; short ones (a login's answers) are built at once.
        const int Nombre = Tour % 4 == 0 ? 700 + Tour : 3 + Tour % 5;
        for (int K = 0; K < Nombre; ++K) {
          Suite.Ajouter();
          if (Suite.Envois.Plein()) Suite.Verifier(Suite.Envois.Relayer(Pool, *Suite.Crypteur));
        }
        Suite.Verifier(Suite.Envois.Preparer(&Pool, *Suite.Crypteur));
        ASSERT_TRUE(Suite.Envois.Vide());
        ASSERT_EQ(Suite.Attendu, Suite.Suivant);
      }
      Verifies += Suite.Attendu;
    };
    std::vector<std::thread> Boucles;
    for (std::size_t C = 0; C < Conducteurs; ++C) Boucles.emplace_back(Boucle, C);
    for (std::thread& B : Boucles) B.join();
    EXPECT_GT(Verifies.load(), 2u * 7000u);
  }
}

}  // namespace
}  // namespace kz
