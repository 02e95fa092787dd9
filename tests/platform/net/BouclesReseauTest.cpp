#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/net/BouclesReseau.h"
#include "platform/net/Sockets.h"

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

// What a loop's thread owns is let go there as the loop ends: the calls kept for its end run on its
// thread, in order, while its loop is still the current one; the posts it never ran stay unrun; a call
// withdrawn does not run.
TEST(BoucleReseau, SesAppelsDeFinTournentSurSonThreadQuandElleSeTermine) {
  std::vector<std::string> Journal;
  std::atomic<bool> PosteExecute{false};
  IBoucleEvenements* Sienne = nullptr;
  std::vector<IBoucleEvenements*> Courantes;
  auto Boucle = std::make_unique<TBoucleReseau>(0);
  Sienne = &Boucle->Boucle();
  TSignal Occupee;
  // Busy until asked to quit: the post queued meanwhile never runs.
  IBoucleEvenements& SaBoucle = Boucle->Boucle();
  Boucle->Poster([&] {
    Occupee.Donner();
    while (!SaBoucle.QuitterDemande()) std::this_thread::yield();
  });
  Occupee.Attendre();
  Boucle->Poster([&] { PosteExecute = true; });
  EXPECT_NE(Boucle->AuTerme([&] {
    Journal.push_back("premier");
    Courantes.push_back(BoucleCourante());
  }),
            0u);
  const uint64_t Retire = Boucle->AuTerme([&] { Journal.push_back("retire"); });
  EXPECT_NE(Boucle->AuTerme([&] {
    Journal.push_back("second");
    Courantes.push_back(BoucleCourante());
  }),
            0u);
  Boucle->RetirerAuTerme(Retire);
  Boucle.reset();
  EXPECT_EQ(Journal, (std::vector<std::string>{"premier", "second"}));
  EXPECT_EQ(Courantes, (std::vector<IBoucleEvenements*>{Sienne, Sienne}));
  EXPECT_FALSE(PosteExecute);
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

// The hand-over as the server will make it: the main thread accepts, and each connection goes to the
// loop of its peer's address, which alone watches, reads, answers and closes it. Clients from four
// loopback addresses, four connections each, over three loops; each answer names the loop that served
// it.
TEST(BouclesReseau, UneConnexionAccepteeEstServieParLaBoucleDeSonAdresse) {
  constexpr std::size_t Nombre = 3, Adresses = 4, ParAdresse = 4;
  TDescripteur Ecoute = EcouterTcp(Adresse("127.0.0.1", 0));
  const sockaddr_in Serveur = Adresse("127.0.0.1", PortLocal(Ecoute.Fd()));
  std::atomic<bool> HorsDeSonThread{false};
  std::atomic<int> Fermees{0};
  std::vector<TDescripteur> Clients;
  std::vector<std::size_t> Attendus;
  {
    TBouclesReseau Boucles(Nombre);
    for (std::size_t A = 0; A < Adresses; ++A) {
      const std::string Source = "127.0.0." + std::to_string(2 + A);
      for (std::size_t K = 0; K < ParAdresse; ++K) {
        TDescripteur Client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_TRUE(Client.Valide());
        const sockaddr_in Locale = Adresse(Source.c_str(), 0);
        ASSERT_EQ(::bind(Client.Fd(), reinterpret_cast<const sockaddr*>(&Locale), sizeof Locale), 0) << Source;
        ASSERT_EQ(::connect(Client.Fd(), reinterpret_cast<const sockaddr*>(&Serveur), sizeof Serveur), 0);
        Clients.push_back(std::move(Client));
        Attendus.push_back(IndiceBoucleAdresse(Locale, Nombre));
      }
    }
    for (std::size_t Acceptees = 0; Acceptees < Clients.size();) {
      sockaddr_in Distante{};
      TDescripteur Connexion = AccepterTcp(Ecoute.Fd(), Distante);
      if (!Connexion.Valide()) {
        pollfd Attente{Ecoute.Fd(), POLLIN, 0};
        ASSERT_GE(::poll(&Attente, 1, 10000), 1) << "a connection was never accepted";
        continue;
      }
      ++Acceptees;
      TBoucleReseau& Boucle = Boucles.BouclePour(Distante);
      Boucle.Confier(std::move(Connexion), [&Boucle, &HorsDeSonThread, &Fermees](TDescripteur D) {
        if (!Boucle.SurSonThread()) HorsDeSonThread = true;
        IBoucleEvenements& Sienne = *BoucleCourante();
        const auto Socket = std::make_shared<TDescripteur>(std::move(D));
        const auto Surveillance = std::make_shared<TIdentifiantSurveillance>(0);
        // The watch holds the socket: stopping it at the peer's end closes the socket after the call.
        *Surveillance = Sienne.SurveillerDescripteur(Socket->Fd(), TypeSurveillance::Lecture,
                                                     [=, &Sienne, &Boucle, &HorsDeSonThread, &Fermees] {
                                                       if (!Boucle.SurSonThread()) HorsDeSonThread = true;
                                                       char Octet;
                                                       const ssize_t Lus = ::read(Socket->Fd(), &Octet, 1);
                                                       if (Lus > 0) {
                                                         const char Reponse = static_cast<char>('0' + Boucle.Numero());
                                                         EXPECT_EQ(::write(Socket->Fd(), &Reponse, 1), 1);
                                                       } else if (Lus == 0) {
                                                         Sienne.Arreter(*Surveillance);
                                                         ++Fermees;
                                                       }
                                                     });
      });
    }
    for (std::size_t I = 0; I < Clients.size(); ++I) {
      ASSERT_EQ(::write(Clients[I].Fd(), "?", 1), 1);
      char Reponse = 0;
      ASSERT_EQ(::read(Clients[I].Fd(), &Reponse, 1), 1);
      EXPECT_EQ(Reponse, static_cast<char>('0' + Attendus[I])) << "client " << I;
      Clients[I].Fermer();
    }
    // Each loop sees its peers' ends and lets their sockets go.
    for (int Essais = 0; Fermees < static_cast<int>(Adresses * ParAdresse) && Essais < 10000; ++Essais)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Fermees, static_cast<int>(Adresses * ParAdresse));
  EXPECT_FALSE(HorsDeSonThread);
  // Four addresses over three loops: at least two loops served.
  EXPECT_GE(std::set<std::size_t>(Attendus.begin(), Attendus.end()).size(), 2u);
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
