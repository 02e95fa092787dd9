// The real TCP server socket when the process has no descriptor left: the connection waiting in the
// queue must not make the loop spin, the failure is reported once, and the connection is taken as
// soon as a descriptor frees.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/net/Sockets.h"
#include "platform/net/SocketsTcp.h"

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
  TEvenementsServeurTcp E;
  E.SurConnexion = [&](ISocketClientTcp&) { ++Connexions; };
  E.SurErreurAcceptation = [&](int32_t Code) { Erreurs.push_back(Code); };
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

}  // namespace
}  // namespace kz
