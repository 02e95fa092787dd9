// The real TCP server socket when the process has no descriptor left: the connection waiting in the
// queue must not make the loop spin, the failure is reported once, and the connection is taken as
// soon as a descriptor frees. Its client sockets' contract on real connections, with their writes made
// inline and through writing loops.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Sockets.h"
#include "platform/net/SocketsTcp.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

double TempsProcesseurMs() {
  rusage U{};
  ::getrusage(RUSAGE_THREAD, &U);
  return (U.ru_utime.tv_sec + U.ru_stime.tv_sec) * 1000.0 + (U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1000.0;
}

// The soft descriptor limit lowered for the object's life, so that the next descriptor the process
// asks for is refused (EMFILE).
class TPlusDeDescripteurs {
 public:
  TPlusDeDescripteurs() {
    ::getrlimit(RLIMIT_NOFILE, &FAvant);
    // The lowest free descriptor: every one below it is taken.
    const int Libre = ::dup(0);
    ::close(Libre);
    rlimit Limite = FAvant;
    Limite.rlim_cur = static_cast<rlim_t>(Libre);
    FActif = ::setrlimit(RLIMIT_NOFILE, &Limite) == 0;
  }
  ~TPlusDeDescripteurs() { Rendre(); }
  TPlusDeDescripteurs(const TPlusDeDescripteurs&) = delete;
  TPlusDeDescripteurs& operator=(const TPlusDeDescripteurs&) = delete;
  bool Actif() const { return FActif; }
  void Rendre() {
    if (FActif) ::setrlimit(RLIMIT_NOFILE, &FAvant);
    FActif = false;
  }

 private:
  rlimit FAvant{};
  bool FActif = false;
};

TEST(SocketsTcp, OutOfDescriptorsTheServerWaitsWithoutSpinningAndTakesTheConnectionOnceOneFrees) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  auto Serveur = CreerSocketServeurTcp(*Boucle);
  int Connexions = 0;
  std::vector<int32_t> Erreurs;
  std::vector<uint64_t> Reserve;
  TEvenementsServeurTcp E;
  E.SurConnexion = [&](ISocketClientTcp&) { ++Connexions; };
  E.SurErreurAcceptation = [&](int32_t Code) { Erreurs.push_back(Code); };
  E.SurReserveDescripteurs = [&](uint64_t Numero, const TLimiteDescripteurs&) { Reserve.push_back(Numero); };
  Serveur->DefinirEvenements(std::move(E));
  sockaddr_in Adresse{};
  ASSERT_TRUE(AdresseDepuisTexte("127.0.0.1", 0, Adresse));
  Serveur->Ouvrir(Adresse);
  Adresse.sin_port = htons(Serveur->Port());
  // Under the sanitizers, the first check of a Qt object's type opens a pipe, which the lowered limit
  // would refuse: the loop's timers and watches are used once before.
  {
    sockaddr_in Locale = Adresse;
    Locale.sin_port = 0;
    TDescripteur Udp = OuvrirUdp(Locale, false);
    Boucle->Arreter(Boucle->DemarrerMinuterie(1000, false, [] {}));
    Boucle->Arreter(Boucle->SurveillerDescripteur(Udp.Fd(), TypeSurveillance::Ecriture, [] {}));
    Boucle->TraiterEnAttente();
  }
  // The system completes the connection in the listening queue: only the accept needs a descriptor.
  TDescripteur Client = ConnecterTcp(Adresse);

  bool Fini = false;
  Boucle->DemarrerMinuterie(500, false, [&] { Fini = true; });
  TPlusDeDescripteurs Limite;
  ASSERT_TRUE(Limite.Actif());
  const double Avant = TempsProcesseurMs();
  Boucle->ExecuterJusqua([&] { return Fini; });
  const double Consomme = TempsProcesseurMs() - Avant;
  // A failed expectation prints through a stream, which the sanitizers check as above.
  Limite.Rendre();
  EXPECT_EQ(Connexions, 0);
  EXPECT_EQ(Erreurs, std::vector<int32_t>{EMFILE});
  // Each try asks the owner to free descriptors, none accepted (0).
  EXPECT_FALSE(Reserve.empty());
  EXPECT_EQ(std::count(Reserve.begin(), Reserve.end(), 0u), static_cast<std::ptrdiff_t>(Reserve.size()));
  // Spinning would take the whole half second; a few retries take next to nothing.
  EXPECT_LT(Consomme, 150.0);

  Fini = false;
  Boucle->DemarrerMinuterie(3000, false, [&] { Fini = true; });
  const auto Debut = std::chrono::steady_clock::now();
  Boucle->ExecuterJusqua([&] { return Fini || Connexions > 0; });
  EXPECT_EQ(Connexions, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::milliseconds(1000));
  EXPECT_EQ(Erreurs.size(), 1u);
}

// The reserve kept below the descriptor limit: a sixteenth of it, between 64 and 1024; a descriptor
// lies in it when its number is within the reserve of the limit (the system gives the lowest free one).
TEST(LimiteDescripteurs, TheReserveAndTheDescriptorsInIt) {
  struct Cas {
    uint64_t Limite;
    uint64_t Reserve;
  } const Reserves[] = {{0, 64}, {256, 64}, {1024, 64}, {4096, 256}, {20000, 1024}, {1u << 20, 1024}};
  for (const Cas& C : Reserves) EXPECT_EQ(ReserveDescripteurs(C.Limite), C.Reserve) << C.Limite;
  const TLimiteDescripteurs L{1024, 64};
  EXPECT_FALSE(L.DansLaReserve(0));
  EXPECT_FALSE(L.DansLaReserve(959));
  EXPECT_TRUE(L.DansLaReserve(960));
  EXPECT_TRUE(L.DansLaReserve(1023));
  EXPECT_TRUE(L.DansLaReserve(5000)) << "opened before the limit was lowered";
  EXPECT_FALSE(L.DansLaReserve(-1));
  EXPECT_TRUE((TLimiteDescripteurs{50, 64}).DansLaReserve(3)) << "a limit below its reserve";
  EXPECT_FALSE((TLimiteDescripteurs{0, 64}).DansLaReserve(1 << 30)) << "no limit";
}

// A connection accepted into the reserve is said, with its socket's number, once it is served; one
// accepted below it is not.
TEST(SocketsTcp, AConnectionAcceptedIntoTheReserveIsSaid) {
  auto Boucle = CreerBoucleEvenementsSysteme();
  auto Serveur = CreerSocketServeurTcp(*Boucle);
  std::vector<uint64_t> Connectes;
  std::vector<uint64_t> Reserve;
  TEvenementsServeurTcp E;
  E.SurConnexion = [&](ISocketClientTcp& S) { Connectes.push_back(S.Numero()); };
  E.SurReserveDescripteurs = [&](uint64_t Numero, const TLimiteDescripteurs& L) {
    EXPECT_EQ(Connectes.empty() ? 0 : Connectes.back(), Numero) << "said once it is served";
    EXPECT_EQ(L.Reserve, 64u);
    Reserve.push_back(Numero);
  };
  Serveur->DefinirEvenements(std::move(E));
  sockaddr_in Adresse{};
  ASSERT_TRUE(AdresseDepuisTexte("127.0.0.1", 0, Adresse));
  Serveur->Ouvrir(Adresse);
  Adresse.sin_port = htons(Serveur->Port());
  const auto Accepter = [&](std::size_t Nombre) {
    bool Fini = false;
    const TIdentifiantSurveillance M = Boucle->DemarrerMinuterie(5000, false, [&] { Fini = true; });
    Boucle->ExecuterJusqua([&] { return Fini || Connectes.size() >= Nombre; });
    Boucle->Arreter(M);
  };
  TDescripteur Premier = ConnecterTcp(Adresse);
  Accepter(1);
  ASSERT_EQ(Connectes.size(), 1u);
  EXPECT_TRUE(Reserve.empty()) << "far below the limit";

  // The limit is lowered to 10 descriptors past those in use: the next one lies in its reserve.
  rlimit Avant{};
  ::getrlimit(RLIMIT_NOFILE, &Avant);
  TDescripteur Second = ConnecterTcp(Adresse);
  const int Libre = ::dup(0);
  ::close(Libre);
  rlimit Basse = Avant;
  Basse.rlim_cur = static_cast<rlim_t>(Libre + 10);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Basse), 0);
  Accepter(2);
  ::setrlimit(RLIMIT_NOFILE, &Avant);
  ASSERT_EQ(Connectes.size(), 2u);
  EXPECT_EQ(Reserve, std::vector<uint64_t>{Connectes[1]});
}

// --- The client socket's contract, written inline or through writing loops (0 loops: every write on
// the loop's thread; 1 or 2: the writes and closes on threads of their own).

// A peer on its own thread: connects with a small receive buffer, reads slowly (a pause every
// Pas bytes) until the server's end, and keeps what it read.
class TPairLente {
 public:
  TPairLente(uint16_t Port, std::size_t Pas, bool Lire = true) : FPas(Pas) {
    FFd = TDescripteur(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int Tampon = 8192;
    ::setsockopt(FFd.Fd(), SOL_SOCKET, SO_RCVBUF, &Tampon, sizeof Tampon);
    sockaddr_in Adresse{};
    AdresseDepuisTexte("127.0.0.1", Port, Adresse);
    FConnecte = ::connect(FFd.Fd(), reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse) == 0;
    if (Lire) Commencer();
  }
  // A test that stops early (a failed assertion) leaves the server's side open: the reads are ended
  // here, so that the test fails instead of waiting for an end that never comes.
  ~TPairLente() {
    if (FLecteur.joinable() && FFd.Valide()) ::shutdown(FFd.Fd(), SHUT_RDWR);
    Attendre();
  }
  TPairLente(const TPairLente&) = delete;
  TPairLente& operator=(const TPairLente&) = delete;

  bool Connecte() const { return FConnecte; }
  int Fd() const { return FFd.Fd(); }
  void Commencer() {
    FLecteur = std::thread([this] {
      uint8_t Tampon[4096];
      std::size_t DepuisPause = 0;
      for (;;) {
        const ssize_t N = ::recv(FFd.Fd(), Tampon, sizeof Tampon, 0);
        if (N < 0) FErreur = errno;
        if (N <= 0) break;
        FLus.insert(FLus.end(), Tampon, Tampon + N);
        FCompte += static_cast<std::size_t>(N);
        DepuisPause += static_cast<std::size_t>(N);
        if (FPas && DepuisPause >= FPas) {
          DepuisPause = 0;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      FFin = true;
    });
  }
  // What the reads came to so far, for a failure's message: the count, whether they ended, and how.
  std::string Etat() const {
    return "the peer read " + std::to_string(FCompte) + " bytes" +
           (FFin ? ", then its reads ended" + (FErreur ? " on error " + std::to_string(FErreur) : std::string()) : "");
  }
  // Waits for the end of the reads; what was read, and whether the server's end was seen.
  const std::vector<uint8_t>& Lus() {
    Attendre();
    return FLus;
  }
  bool FinVue() {
    Attendre();
    return FFin;
  }
  // The count read so far, while reading.
  std::size_t Compte() const { return FCompte; }
  // Abortive close (REQUIRES: not reading): the server's side gets a reset.
  void Rompre() {
    const linger Sans{1, 0};
    ::setsockopt(FFd.Fd(), SOL_SOCKET, SO_LINGER, &Sans, sizeof Sans);
    FFd.Fermer();
  }

 private:
  void Attendre() {
    if (FLecteur.joinable()) FLecteur.join();
  }

  TDescripteur FFd;
  bool FConnecte = false;
  std::size_t FPas;
  std::thread FLecteur;
  std::vector<uint8_t> FLus;
  std::atomic<std::size_t> FCompte{0};
  std::atomic<bool> FFin{false};
  std::atomic<int> FErreur{0};
};

// A server socket on the system's loop, with every event of its client sockets noted in order.
struct TBancServeur {
  explicit TBancServeur(std::size_t BouclesEcriture)
      : Boucle(CreerBoucleEvenementsSysteme()), Serveur(CreerSocketServeurTcp(*Boucle, BouclesEcriture)) {
    TEvenementsServeurTcp E;
    E.SurConnexion = [this](ISocketClientTcp& S) {
      Client = &S;
      Journal.push_back("connexion");
    };
    E.SurLecture = [this](ISocketClientTcp& S) {
      if (SurLecture) return SurLecture(S);
      uint8_t Tampon[4096];
      while (S.Recevoir(Tampon, sizeof Tampon) > 0) {
      }
    };
    E.SurEcriture = [this](ISocketClientTcp& S) {
      Journal.push_back("ecriture");
      if (SurEcriture) SurEcriture(S);
    };
    E.SurErreur = [this](ISocketClientTcp& S, TErrorEvent, int32_t& Code) {
      Journal.push_back("erreur");
      Code = 0;
      // As the transport does: a failed connection is closed.
      S.Fermer();
    };
    E.SurDeconnexion = [this](ISocketClientTcp& S) {
      Journal.push_back("deconnexion");
      if (&S == Client) Client = nullptr;
    };
    Serveur->DefinirEvenements(std::move(E));
    sockaddr_in Adresse{};
    AdresseDepuisTexte("127.0.0.1", 0, Adresse);
    Serveur->Ouvrir(Adresse);
  }
  uint16_t Port() const { return Serveur->Port(); }
  // Runs the loop until Condition holds, for at most Delai ms.
  bool Jusqua(const std::function<bool()>& Condition, int32_t Delai = 10000) {
    bool Expire = false;
    const TIdentifiantSurveillance Minuterie = Boucle->DemarrerMinuterie(Delai, false, [&] { Expire = true; });
    // What the peer's threads do raises no event here: the condition is looked at every 5 ms too.
    const TIdentifiantSurveillance Tic = Boucle->DemarrerMinuterie(5, true, [] {});
    const bool Resultat = Boucle->ExecuterJusqua([&] { return Expire || Condition(); }) && !Expire;
    Boucle->Arreter(Tic);
    Boucle->Arreter(Minuterie);
    return Resultat || Condition();
  }
  std::size_t Compte(const std::string& Evenement) const {
    return static_cast<std::size_t>(std::count(Journal.begin(), Journal.end(), Evenement));
  }

  std::unique_ptr<IBoucleEvenements> Boucle;
  std::unique_ptr<ISocketServeurTcp> Serveur;
  ISocketClientTcp* Client = nullptr;
  std::vector<std::string> Journal;
  std::function<void(ISocketClientTcp&)> SurLecture;
  std::function<void(ISocketClientTcp&)> SurEcriture;
};

std::vector<uint8_t> Motif(std::size_t Taille, uint32_t Graine) {
  std::vector<uint8_t> Octets(Taille);
  for (std::size_t I = 0; I < Taille; ++I) Octets[I] = static_cast<uint8_t>((I * 131 + Graine * 7 + I / 251) & 0xFF);
  return Octets;
}

class SocketsTcpEcriture : public ::testing::TestWithParam<std::size_t> {};

INSTANTIATE_TEST_SUITE_P(BouclesEcriture, SocketsTcpEcriture, ::testing::Values(0u, 1u, 2u));

// Many small sends, then one large one that the socket takes short (its queue or the system's buffer
// is full while the peer reads slowly): the rest goes on the write events, the socket is closed with
// a last piece while bytes are still on their way, and the peer reads every byte in order, the last
// piece last, then the end; one disconnection, after the close, never inside a call.
TEST_P(SocketsTcpEcriture, BytesArriveInOrderPacedByWriteEventsAndTheLastPieceBeforeTheEnd) {
  TBancServeur Banc(GetParam());
  TPairLente Pair(Banc.Port(), 64 * 1024, false);
  ASSERT_TRUE(Pair.Connecte());
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
  ISocketClientTcp& Socket = *Banc.Client;

  std::vector<uint8_t> Attendu;
  for (uint32_t I = 0; I < 2000; ++I) {
    const std::vector<uint8_t> Petit = Motif(1 + I % 97, I);
    ASSERT_EQ(Socket.Envoyer(Petit.data(), static_cast<int32_t>(Petit.size())), static_cast<int32_t>(Petit.size()));
    Attendu.insert(Attendu.end(), Petit.begin(), Petit.end());
  }
  // More than the system's send buffer and a writing loop's queue together.
  const std::vector<uint8_t> Grand = Motif(16 * 1024 * 1024, 99);
  std::size_t Envoye = 0;
  int CourtsPris = 0;
  bool DansUnAppel = false;
  const auto Pousser = [&](ISocketClientTcp& S) {
    DansUnAppel = true;
    while (Envoye < Grand.size()) {
      const int32_t Morceau = static_cast<int32_t>(std::min<std::size_t>(64 * 1024, Grand.size() - Envoye));
      const int32_t Pris = S.Envoyer(Grand.data() + Envoye, Morceau);
      ASSERT_GE(Pris, 0);
      Envoye += static_cast<std::size_t>(Pris);
      if (Pris < Morceau) {
        ++CourtsPris;
        break;
      }
    }
    DansUnAppel = false;
  };
  Banc.SurEcriture = [&](ISocketClientTcp& S) {
    EXPECT_FALSE(DansUnAppel);
    Pousser(S);
  };
  Pousser(Socket);
  EXPECT_GE(CourtsPris, 1);
  Pair.Commencer();
  ASSERT_TRUE(Banc.Jusqua([&] { return Envoye == Grand.size(); }));
  Attendu.insert(Attendu.end(), Grand.begin(), Grand.end());
  EXPECT_GE(Banc.Compte("ecriture"), 1u);

  // Closed at once: the queue (and the system's buffer) still hold most of the large send.
  const std::vector<uint8_t> Reste = Motif(100 * 1024, 7);
  Attendu.insert(Attendu.end(), Reste.begin(), Reste.end());
  Socket.Fermer(Reste);
  Socket.Fermer(Reste);  // a second close does nothing
  EXPECT_FALSE(Socket.Connecte());
  EXPECT_EQ(Banc.Compte("deconnexion"), 0u);
  // The peer sees the end once it has read everything, and then closes: the socket goes.
  const bool FinVue = Pair.FinVue();
  ::shutdown(Pair.Fd(), SHUT_RDWR);
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") > 0; }));
  EXPECT_TRUE(FinVue);
  EXPECT_EQ(Pair.Lus().size(), Attendu.size());
  EXPECT_TRUE(Pair.Lus() == Attendu);
  Banc.Jusqua([] { return false; }, 100);
  EXPECT_EQ(Banc.Compte("deconnexion"), 1u);
  EXPECT_EQ(Banc.Compte("erreur"), 0u);
  EXPECT_EQ(Banc.Serveur->NombreConnexions(), 0u);
}

// Answers sent from read events (a turn of the loop each, as the transport answers orders): the
// server echoes what it reads, keeping what a short take left for the write event; the peer, sending
// small and large messages from one thread and reading on another, gets every byte back in order.
TEST_P(SocketsTcpEcriture, AnswersFromReadEventsArriveInOrder) {
  TBancServeur Banc(GetParam());
  TPairLente Pair(Banc.Port(), 0);
  ASSERT_TRUE(Pair.Connecte());
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
  std::vector<uint8_t> EnAttente;
  const auto Pousser = [&](ISocketClientTcp& S) {
    std::size_t Fait = 0;
    while (Fait < EnAttente.size()) {
      const int32_t Morceau = static_cast<int32_t>(std::min<std::size_t>(64 * 1024, EnAttente.size() - Fait));
      const int32_t Pris = S.Envoyer(EnAttente.data() + Fait, Morceau);
      ASSERT_GE(Pris, 0);
      Fait += static_cast<std::size_t>(Pris);
      if (Pris < Morceau) break;
    }
    EnAttente.erase(EnAttente.begin(), EnAttente.begin() + static_cast<std::ptrdiff_t>(Fait));
  };
  Banc.SurLecture = [&](ISocketClientTcp& S) {
    uint8_t Tampon[16384];
    for (int32_t N; (N = S.Recevoir(Tampon, sizeof Tampon)) > 0;) EnAttente.insert(EnAttente.end(), Tampon, Tampon + N);
    Pousser(S);
  };
  Banc.SurEcriture = Pousser;
  std::vector<uint8_t> Attendu;
  for (uint32_t I = 0; I < 300; ++I) {
    const std::vector<uint8_t> Message = Motif(I % 50 == 49 ? 3 * 1024 * 1024 : 1 + I * 37 % 2000, I);
    Attendu.insert(Attendu.end(), Message.begin(), Message.end());
  }
  std::size_t Envoye = 0;
  int ErreurEnvoi = 0;
  std::thread Emetteur([&] {
    while (Envoye < Attendu.size()) {
      const ssize_t N = ::send(Pair.Fd(), Attendu.data() + Envoye, std::min<std::size_t>(Attendu.size() - Envoye, 1500),
                               MSG_NOSIGNAL);
      if (N < 0) ErreurEnvoi = errno;
      if (N <= 0) break;
      Envoye += static_cast<std::size_t>(N);
    }
  });
  const bool Tout = Banc.Jusqua([&] { return Pair.Compte() >= Attendu.size(); }, 30000);
  Emetteur.join();
  std::string Evenements;
  for (const std::string& E : Banc.Journal) Evenements += " " + E;
  ASSERT_TRUE(Tout) << Pair.Etat() << " of " << Attendu.size() << "; it sent " << Envoye << " (error " << ErreurEnvoi
                    << "); the server holds " << EnAttente.size() << " bytes back; its events:" << Evenements;
  Banc.Client->Fermer();
  EXPECT_TRUE(Pair.FinVue());
  EXPECT_TRUE(Pair.Lus() == Attendu);
  EXPECT_EQ(Banc.Compte("erreur"), 0u);
}

// One answer per read event to a peer that reads nothing yet: each turn leaves its writing loop one
// queue, which the loop's thread may send itself at the turn's end; once the system takes short, the
// rest, the later answers and the write events are the writing loop's. The peer then reads every
// answer, whole and in order.
TEST_P(SocketsTcpEcriture, AnswersOfSingleQueueTurnsToAPeerThatDoesNotReadArriveInOrder) {
  TBancServeur Banc(GetParam());
  TPairLente Pair(Banc.Port(), 0, false);
  ASSERT_TRUE(Pair.Connecte());
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
  std::vector<uint8_t> EnAttente;
  std::size_t Demandes = 0;
  const auto Pousser = [&](ISocketClientTcp& S) {
    std::size_t Fait = 0;
    while (Fait < EnAttente.size()) {
      const int32_t Pris = S.Envoyer(EnAttente.data() + Fait, static_cast<int32_t>(EnAttente.size() - Fait));
      ASSERT_GE(Pris, 0);
      if (Pris == 0) break;
      Fait += static_cast<std::size_t>(Pris);
    }
    EnAttente.erase(EnAttente.begin(), EnAttente.begin() + static_cast<std::ptrdiff_t>(Fait));
  };
  // Each byte asks for an answer of 40 KiB (under the size that wakes a writing loop at once).
  Banc.SurLecture = [&](ISocketClientTcp& S) {
    uint8_t Tampon[64];
    for (int32_t N; (N = S.Recevoir(Tampon, sizeof Tampon)) > 0;)
      for (int32_t I = 0; I < N; ++I) {
        const std::vector<uint8_t> Reponse = Motif(40 * 1024, Tampon[I]);
        EnAttente.insert(EnAttente.end(), Reponse.begin(), Reponse.end());
        ++Demandes;
      }
    Pousser(S);
  };
  Banc.SurEcriture = Pousser;
  std::vector<uint8_t> Attendu;
  for (uint32_t I = 0; I < 120; ++I) {
    const auto Octet = static_cast<uint8_t>(I);
    ASSERT_EQ(::send(Pair.Fd(), &Octet, 1, MSG_NOSIGNAL), 1);
    ASSERT_TRUE(Banc.Jusqua([&] { return Demandes == I + 1; }));
    const std::vector<uint8_t> Reponse = Motif(40 * 1024, Octet);
    Attendu.insert(Attendu.end(), Reponse.begin(), Reponse.end());
  }
  Pair.Commencer();
  ASSERT_TRUE(Banc.Jusqua([&] { return Pair.Compte() >= Attendu.size() && EnAttente.empty(); }, 30000));
  Banc.Client->Fermer();
  EXPECT_TRUE(Pair.FinVue());
  EXPECT_EQ(Pair.Lus().size(), Attendu.size());
  EXPECT_TRUE(Pair.Lus() == Attendu);
  EXPECT_EQ(Banc.Compte("erreur"), 0u);
}

// A peer that resets while bytes are on their way: one error event, one disconnection, nothing after.
TEST_P(SocketsTcpEcriture, APeerThatResetsGivesOneErrorAndOneDisconnection) {
  TBancServeur Banc(GetParam());
  TPairLente Pair(Banc.Port(), 0, false);
  ASSERT_TRUE(Pair.Connecte());
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
  const std::vector<uint8_t> Octets = Motif(200 * 1024, 3);
  ASSERT_GT(Banc.Client->Envoyer(Octets.data(), static_cast<int32_t>(Octets.size())), 0);
  Banc.Jusqua([] { return false; }, 50);
  Pair.Rompre();
  // The socket keeps being given bytes until it reports the failure.
  const TIdentifiantSurveillance Envois = Banc.Boucle->DemarrerMinuterie(5, true, [&] {
    if (Banc.Client && Banc.Client->Connecte()) Banc.Client->Envoyer(Octets.data(), 1000);
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") > 0; }));
  Banc.Jusqua([] { return false; }, 100);
  Banc.Boucle->Arreter(Envois);
  EXPECT_EQ(Banc.Journal, (std::vector<std::string>{"connexion", "erreur", "deconnexion"}));
}

// The peer's close and the owner's close each end in exactly one disconnection, raised from the loop
// after the call, never inside it; the socket is no longer connected from the close on.
TEST_P(SocketsTcpEcriture, EveryEndGivesExactlyOneDisconnectionAfterTheClose) {
  for (const bool ParLePair : {true, false}) {
    SCOPED_TRACE(ParLePair ? "the peer closes" : "the owner closes");
    TBancServeur Banc(GetParam());
    auto Pair = std::make_unique<TPairLente>(Banc.Port(), 0);
    ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
    const std::vector<uint8_t> Octets = Motif(5000, 1);
    ASSERT_EQ(Banc.Client->Envoyer(Octets.data(), 5000), 5000);
    if (ParLePair) {
      ::shutdown(Pair->Fd(), SHUT_RDWR);
    } else {
      Banc.Client->Fermer();
      EXPECT_FALSE(Banc.Client->Connecte());
      EXPECT_EQ(Banc.Client->Envoyer(Octets.data(), 10), 0);
      EXPECT_EQ(Banc.Compte("deconnexion"), 0u);
      // The socket waits for the peer's end: the peer reads everything and the end, then closes.
      EXPECT_TRUE(Pair->FinVue());
      EXPECT_EQ(Pair->Lus(), Octets);
      Pair.reset();
    }
    ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") > 0; }, 3000));
    Banc.Jusqua([] { return false; }, 100);
    EXPECT_EQ(Banc.Journal, (std::vector<std::string>{"connexion", "deconnexion"}));
    EXPECT_EQ(Banc.Client, nullptr);
  }
}

// A cut ends the connection at once, where a close waits for a peer that neither reads nor closes
// (up to ISocketClientTcp::DelaiMaxFermeture): the peer sees the end, one disconnection follows, and a
// socket already closing is cut as well.
TEST_P(SocketsTcpEcriture, ACutEndsTheConnectionAtOnceWhateverWaits) {
  for (const bool Fermee : {false, true}) {
    SCOPED_TRACE(Fermee ? "closing already" : "connected");
    TBancServeur Banc(GetParam());
    TPairLente Pair(Banc.Port(), 0, false);
    ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
    const std::vector<uint8_t> Octets = Motif(16 * 1024 * 1024, 3);
    EXPECT_LT(Banc.Client->Envoyer(Octets.data(), static_cast<int32_t>(Octets.size())),
              static_cast<int32_t>(Octets.size()));
    if (Fermee) Banc.Client->Fermer(Octets);
    const auto Debut = std::chrono::steady_clock::now();
    Banc.Client->Couper();
    Banc.Client->Couper();  // again: nothing
    ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") > 0; }, 4000));
    EXPECT_LT(std::chrono::steady_clock::now() - Debut,
              std::chrono::milliseconds(ISocketClientTcp::DelaiMaxFermeture / 2));
    Pair.Commencer();
    EXPECT_TRUE(Pair.FinVue());
    EXPECT_LT(Pair.Lus().size(), Octets.size()) << "what waited was dropped";
    Banc.Jusqua([] { return false; }, 100);
    EXPECT_EQ(Banc.Journal, (std::vector<std::string>{"connexion", "deconnexion"}));
  }
}

// Destroying the server while a writing loop still holds bytes for a socket that nobody reads closes
// everything without an event and without waiting.
TEST_P(SocketsTcpEcriture, TheServerGoesWhileBytesAreStillQueued) {
  auto Banc = std::make_unique<TBancServeur>(GetParam());
  TPairLente Pair(Banc->Port(), 0, false);
  ASSERT_TRUE(Banc->Jusqua([&] { return Banc->Client != nullptr; }));
  const std::vector<uint8_t> Octets = Motif(16 * 1024 * 1024, 5);
  EXPECT_LT(Banc->Client->Envoyer(Octets.data(), static_cast<int32_t>(Octets.size())),
            static_cast<int32_t>(Octets.size()));
  Banc->Client->Fermer(Octets);
  const auto Debut = std::chrono::steady_clock::now();
  Banc.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::milliseconds(1000));
  // The peer sees the end of the connection.
  Pair.Commencer();
  EXPECT_TRUE(Pair.FinVue());
}

// A send of a writing loop's bytes that the system takes short once, when made on the event loop's
// thread (the thread named here), as a full buffer would for a moment; every other send is the
// system's.
std::atomic<std::thread::id> GThreadEvenements;
std::atomic<int> GPrisesCourtes{0};

long EnvoiCourtSurLaBoucle(int Fd, const void* Donnees, size_t Taille) {
  if (std::this_thread::get_id() == GThreadEvenements.load() && Taille > 1 && GPrisesCourtes.fetch_sub(1) > 0)
    return EcrireSocket(Fd, Donnees, Taille / 2);
  return EcrireSocket(Fd, Donnees, Taille);
}

// A quiet turn's queue is sent by the event loop's thread itself; taken short there, it goes back to
// the writing loop, which then sends the rest whole. The socket's later answers must still go out:
// the queue waits for the system no more.
TEST(SocketsTcpEcritureSurPlace, AQueueTakenShortOnTheEventLoopThenSentWholeGoesOnSending) {
  GThreadEvenements = std::this_thread::get_id();
  GPrisesCourtes = 1;
  const TInstallation<DefinirEnvoiEcriture> Envoi(&EnvoiCourtSurLaBoucle);
  TBancServeur Banc(1);
  TPairLente Pair(Banc.Port(), 0);
  ASSERT_TRUE(Pair.Connecte());
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Client != nullptr; }));
  // Each byte asks for an answer of 1,000 bytes: a turn's one small queue, served on the loop's thread
  // when the writing loop sleeps.
  Banc.SurLecture = [&](ISocketClientTcp& S) {
    uint8_t Tampon[64];
    for (int32_t N; (N = S.Recevoir(Tampon, sizeof Tampon)) > 0;)
      for (int32_t I = 0; I < N; ++I) {
        const std::vector<uint8_t> Reponse = Motif(1000, Tampon[I]);
        EXPECT_EQ(S.Envoyer(Reponse.data(), static_cast<int32_t>(Reponse.size())), 1000);
      }
  };
  std::vector<uint8_t> Attendu;
  for (uint32_t I = 0; I < 20; ++I) {
    const auto Octet = static_cast<uint8_t>(I);
    ASSERT_EQ(::send(Pair.Fd(), &Octet, 1, MSG_NOSIGNAL), 1);
    const std::vector<uint8_t> Reponse = Motif(1000, Octet);
    Attendu.insert(Attendu.end(), Reponse.begin(), Reponse.end());
    ASSERT_TRUE(Banc.Jusqua([&] { return Pair.Compte() >= Attendu.size(); }, 5000))
        << "answer " << I << ": " << Pair.Etat() << " of " << Attendu.size();
  }
  // The short take was made (on the event loop's thread, so in some turn that served its queue there).
  EXPECT_LE(GPrisesCourtes.load(), 0);
  Banc.Client->Fermer();
  EXPECT_TRUE(Pair.FinVue());
  EXPECT_TRUE(Pair.Lus() == Attendu);
  EXPECT_EQ(Banc.Compte("erreur"), 0u);
}

}  // namespace
}  // namespace kz
