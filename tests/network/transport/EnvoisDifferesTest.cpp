// The frames the server leaves for the pool: each recipient gets the frame of its own record, in the
// order the records were added, whether the lists were built at once or on the workers while more
// were added; records and buffers given back serve later records without a trace of what they held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

TEST(EnvoisDifferes, EveryRecipientGetsItsRecordsFrameInOrderWhetherBuiltAtOnceOrOnTheWorkers) {
  const TypeParametresCryptage Clair = Parametres(nullptr), Aes1 = Parametres("cle-un"), Aes2 = Parametres("cle-deux");
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};
  TPtr<TClassCryptageClientServeur> Lecteur{Create<TClassCryptageClientServeur>()};
  for (std::size_t Taille : {0u, 3u}) {
    SCOPED_TRACE("pool of " + std::to_string(Taille));
    TPoolTravailleurs Pool(Taille);
    TEnvoisDifferes Envois;
    uint32_t Suivant = 0, Attendu = 0;
    // Each record's recipients: one in clear, one or two enciphered, or six (a broadcast's second
    // round) for every 50th.
    const auto Verifier = [&](std::vector<TEnvoiDiffere> Prets) {
      for (const TEnvoiDiffere& E : Prets) {
        const uint32_t N = Attendu++;
        ASSERT_TRUE(E.Construite) << N;
        std::vector<uint8_t> Reference;
        ASSERT_TRUE(ConstruireTrameCompressee(Enregistrement(N), Reference));
        ASSERT_EQ(E.Enregistrement, Enregistrement(N));
        ASSERT_EQ(E.Destinataires.size(), N % 50 == 0 ? 6u : 1 + N % 3) << N;
        for (std::size_t I = 0; I < E.Destinataires.size(); ++I) {
          const TDestinataireDiffere& D = E.Destinataires[I];
          ASSERT_EQ(D.Connexion, N * 10 + I);
          const std::vector<uint8_t>& Trame = E.TrameDe(I);
          if (!D.Envoi.EstAES()) {
            ASSERT_EQ(Trame, Reference) << N << " " << I;
            continue;
          }
          std::vector<uint8_t> Dechiffree;
          ASSERT_TRUE(DecrypterTrame(*Lecteur, Trame, D.Envoi, Dechiffree)) << N << " " << I;
          ASSERT_EQ(Dechiffree, Reference) << N << " " << I;
        }
      }
      Envois.Recycler(std::move(Prets));
    };
    const auto Ajouter = [&] {
      const uint32_t N = Suivant++;
      TEnvoiDiffere& E = Envois.Ajouter(Enregistrement(N), N % 50 == 0);
      const std::size_t Nombre = N % 50 == 0 ? 6 : 1 + N % 3;
      for (std::size_t I = 0; I < Nombre; ++I)
        Envois.AjouterDestinataire(E, N * 10 + static_cast<uint32_t>(I), 7, I == 0 ? Clair : I % 2 ? Aes1 : Aes2);
    };
    // Long runs handed to the workers a list at a time, then the rest at once; three times over, so
    // that the second and third runs use the buffers the first gave back.
    for (int Tour = 0; Tour < 3; ++Tour) {
      for (int K = 0; K < 1500 + Tour * 101; ++K) {
        Ajouter();
        if (Envois.Plein()) Verifier(Envois.Relayer(Pool, *Crypteur));
      }
      EXPECT_FALSE(Envois.Vide());
      Verifier(Envois.Preparer(Taille ? &Pool : nullptr, *Crypteur));
      EXPECT_TRUE(Envois.Vide());
      EXPECT_EQ(Attendu, Suivant);
    }
    // A few records alone are built at once.
    for (int K = 0; K < 2; ++K) Ajouter();
    Verifier(Envois.Preparer(&Pool, *Crypteur));
    EXPECT_EQ(Attendu, Suivant);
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

}  // namespace
}  // namespace kz
