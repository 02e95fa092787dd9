#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/net/BouclesReseau.h"

namespace kz {
namespace {

sockaddr_in Adresse(const char* Texte, uint16_t Port) {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(Port);
  A.sin_addr.s_addr = inet_addr(Texte);
  return A;
}

// Waits, on the test's thread, for what a loop's thread signals.
class TSignal {
 public:
  void Donner() {
    const std::lock_guard<std::mutex> Garde(FMutex);
    FDonne = true;
    FCondition.notify_all();
  }
  void Attendre() {
    std::unique_lock<std::mutex> Garde(FMutex);
    FCondition.wait(Garde, [this] { return FDonne; });
  }

 private:
  std::mutex FMutex;
  std::condition_variable FCondition;
  bool FDonne = false;
};

// What runs on a loop runs on its own thread, where the current loop is that loop; the main thread
// keeps the program's.
TEST(BoucleReseau, SesAppelsTournentSurSonThreadOuSaBoucleEstLaCourante) {
  IBoucleEvenements* const Programme = BoucleCourante();
  TBoucleReseau Boucle(3);
  EXPECT_EQ(Boucle.Numero(), 3u);
  EXPECT_FALSE(Boucle.SurSonThread());
  TSignal Fait;
  bool SurSonThread = false;
  IBoucleEvenements* Courante = nullptr;
  std::thread::id Identite;
  Boucle.Poster([&] {
    SurSonThread = Boucle.SurSonThread();
    Courante = BoucleCourante();
    Identite = std::this_thread::get_id();
    Fait.Donner();
  });
  Fait.Attendre();
  EXPECT_TRUE(SurSonThread);
  EXPECT_EQ(Courante, &Boucle.Boucle());
  EXPECT_NE(Identite, std::this_thread::get_id());
  EXPECT_EQ(BoucleCourante(), Programme);
}

// A descriptor handed to a loop reaches it (the loop reads what was written to its peer); one handed
// to a loop that ends before it runs the hand-over is closed, never leaked.
TEST(BoucleReseau, UnDescripteurConfieEstLuParLaBoucleOuFermeSiElleFinit) {
  int Paire[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Paire), 0);
  TDescripteur Local(Paire[0]);
  {
    TBoucleReseau Boucle(0);
    TSignal Lu;
    std::string Recu;
    ASSERT_EQ(::write(Local.Fd(), "abc", 3), 3);
    Boucle.Confier(TDescripteur(Paire[1]), [&](TDescripteur D) {
      char Tampon[8];
      const ssize_t N = ::read(D.Fd(), Tampon, sizeof Tampon);
      if (N > 0) Recu.assign(Tampon, static_cast<std::size_t>(N));
      // The loop keeps it for a while: it is its own now.
      auto Garde = std::make_shared<TDescripteur>(std::move(D));
      Boucle.Boucle().DemarrerMinuterie(1, false, [Garde, &Lu] { Lu.Donner(); });
    });
    Lu.Attendre();
    EXPECT_EQ(Recu, "abc");
  }
  // The loop's timer released its descriptor: the peer sees the end.
  char Octet;
  EXPECT_EQ(::read(Local.Fd(), &Octet, 1), 0);

  int Autre[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Autre), 0);
  TDescripteur Pair(Autre[0]);
  std::atomic<bool> Recu{false};
  {
    TBoucleReseau Boucle(1);
    TSignal Occupee;
    // The loop is busy until it is asked to quit; the hand-over queued meanwhile never runs.
    Boucle.Poster([&] {
      Occupee.Donner();
      while (!Boucle.Boucle().QuitterDemande()) std::this_thread::yield();
    });
    Occupee.Attendre();
    Boucle.Confier(TDescripteur(Autre[1]), [&](TDescripteur) { Recu = true; });
  }
  EXPECT_FALSE(Recu);
  EXPECT_EQ(::read(Pair.Fd(), &Octet, 1), 0);
}

// Every connection of one address goes to one loop whatever its port; neighbouring addresses spread
// over the loops.
TEST(BouclesReseau, UneAdresseUneBoucleEtLesVoisinesReparties) {
  EXPECT_EQ(IndiceBoucleAdresse(Adresse("10.1.2.3", 1000), 0), 0u);
  EXPECT_EQ(IndiceBoucleAdresse(Adresse("10.1.2.3", 1000), 1), 0u);
  for (std::size_t Nombre : {2u, 4u, 7u, 16u}) {
    SCOPED_TRACE(Nombre);
    std::vector<std::size_t> Parts(Nombre);
    for (int Hote = 0; Hote < 256; ++Hote) {
      const std::string Texte = "192.168.7." + std::to_string(Hote);
      const std::size_t Indice = IndiceBoucleAdresse(Adresse(Texte.c_str(), 49300), Nombre);
      ASSERT_LT(Indice, Nombre);
      for (uint16_t Port : {1u, 40000u, 65535u})
        EXPECT_EQ(IndiceBoucleAdresse(Adresse(Texte.c_str(), Port), Nombre), Indice) << Texte;
      ++Parts[Indice];
    }
    // An even spread gives 256 / Nombre each; no loop gets less than half or more than twice that.
    for (std::size_t Part : Parts) {
      EXPECT_GE(Part * 2 * Nombre, 256u);
      EXPECT_LE(Part * Nombre, 512u);
    }
  }
  TBouclesReseau Boucles(3);
  ASSERT_EQ(Boucles.Taille(), 3u);
  const sockaddr_in Poste = Adresse("172.16.0.9", 5000);
  EXPECT_EQ(&Boucles.BouclePour(Poste), &Boucles[IndiceBoucleAdresse(Poste, 3)]);
  EXPECT_EQ(Boucles.IndiceBoucleAdresse(Poste), IndiceBoucleAdresse(Poste, 3));
  for (std::size_t I = 0; I < 3; ++I) EXPECT_EQ(Boucles[I].Numero(), I);
}

TEST(BouclesReseau, NombreDemandeSelonLesProcesseurs) {
  // (setting, processors, loops): -1 leaves the main thread its processor, keeps one loop and at most 16.
  const std::vector<std::tuple<int32_t, std::size_t, std::size_t>> Cas = {
      {-1, 8, 7}, {-1, 2, 1}, {-1, 1, 1}, {-1, 64, 16}, {0, 8, 0}, {3, 8, 3}, {16, 2, 16},
  };
  for (const auto& [Valeur, Processeurs, Attendu] : Cas)
    EXPECT_EQ(NombreBouclesReseauDemande(Valeur, Processeurs), Attendu) << Valeur << " / " << Processeurs;
}

}  // namespace
}  // namespace kz
