// The TCP server socket given network loops: connections accepted on the server's loop, refused there
// or handed to the loop of their peer's address, whose thread alone then makes, serves and ends their
// client sockets. Clients connect from several loopback addresses, each on a thread of the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/BouclesReseau.h"
#include "platform/net/Sockets.h"
#include "platform/net/SocketsTcp.h"

namespace kz {
namespace {

sockaddr_in Adresse(const std::string& Texte, uint16_t Port) {
  sockaddr_in A{};
  AdresseDepuisTexte(Texte, Port, A);
  return A;
}

// A blocking client bound to Source (127.0.0.x), connected to the server's port.
TDescripteur ConnecterDepuis(const std::string& Source, uint16_t Port) {
  TDescripteur Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in Locale = Adresse(Source, 0);
  const sockaddr_in Serveur = Adresse("127.0.0.1", Port);
  if (::bind(Fd.Fd(), reinterpret_cast<const sockaddr*>(&Locale), sizeof Locale) != 0 ||
      ::connect(Fd.Fd(), reinterpret_cast<const sockaddr*>(&Serveur), sizeof Serveur) != 0)
    return {};
  return Fd;
}

void Ecrire(int Fd, const std::string& Texte) {
  ASSERT_EQ(::send(Fd, Texte.data(), Texte.size(), MSG_NOSIGNAL), static_cast<ssize_t>(Texte.size()));
}

// Reads Taille bytes (fewer if the end or 10 s come first).
std::string Lire(int Fd, std::size_t Taille) {
  std::string Lu;
  while (Lu.size() < Taille) {
    pollfd Attente{Fd, POLLIN, 0};
    if (::poll(&Attente, 1, 10000) != 1) break;
    char Tampon[4096];
    const ssize_t N = ::recv(Fd, Tampon, std::min(sizeof Tampon, Taille - Lu.size()), 0);
    if (N <= 0) break;
    Lu.append(Tampon, static_cast<std::size_t>(N));
  }
  return Lu;
}

// Whether the server's end comes (within 10 s), with nothing before it.
bool FinVue(int Fd) {
  pollfd Attente{Fd, POLLIN, 0};
  if (::poll(&Attente, 1, 10000) != 1) return false;
  char Octet;
  return ::recv(Fd, &Octet, 1, 0) == 0;
}

// Ends a client's connection: closed by the server ('F', which answers a last "bye" before its end)
// or by the client itself.
void Terminer(TDescripteur& Client, bool ParLeServeur) {
  if (ParLeServeur) {
    Ecrire(Client.Fd(), "F");
    EXPECT_EQ(Lire(Client.Fd(), 3), "bye");
    EXPECT_TRUE(FinVue(Client.Fd()));
  }
  Client.Fermer();
}

// An event of a client socket: what, and the loop of the thread it ran on (null: the test's thread).
struct TEvenement {
  std::string Nom;
  IBoucleEvenements* Boucle;
};

// The server's loop: the one over Qt (the desktop's) or the one without it (the service's).
using TFabriqueBoucle = std::unique_ptr<IBoucleEvenements> (*)();

// A server with Nombre network loops; every event noted with its thread's loop. The server's loop,
// run by the test's thread, comes from Principale: the network loops post to it often.
// The read handler echoes what it reads, but for three bytes: 'F' closes the socket with a last "bye",
// 'M' answers "L" and asks the server's loop to send "M1", "M2" and "M3" through PosterAuClient, 'R'
// gives the socket back to the server's loop (RendreAuServeur), which echoes what was read after it,
// 'G' sends GrandBloc, which the system takes short, and gives the socket back with the rest, which the
// server's loop sends on its write events.
struct TBancBoucles {
  explicit TBancBoucles(std::size_t Nombre, TFabriqueBoucle Principale = &CreerBoucleEvenementsAutonome,
                        std::size_t Ecriture = 1)
      : Boucle(Principale()), Boucles(std::make_unique<TBouclesReseau>(Nombre)) {
    for (std::size_t I = 0; I < Nombre; ++I) Siennes.push_back(&(*Boucles)[I].Boucle());
    // A writing loop is asked for by default: handed sockets write inline all the same, those given
    // back to the server's loop through it.
    Serveur = CreerSocketServeurTcp(*Boucle, Ecriture, Nombre ? Boucles.get() : nullptr);
    TEvenementsServeurTcp E;
    E.SurAcceptation = [this](uint64_t Numero, const sockaddr_in& Distante) {
      EXPECT_EQ(std::this_thread::get_id(), Principal);
      const bool Accepte = TexteAdresse(Distante) != Refusee;
      const std::lock_guard<std::mutex> Garde(Verrou);
      (Accepte ? Acceptes : Refuses).insert(Numero);
      return Accepte;
    };
    E.GarderSurServeur = [this](uint64_t, const sockaddr_in& Distante) {
      EXPECT_EQ(std::this_thread::get_id(), Principal);
      return TexteAdresse(Distante) == Gardee;
    };
    E.SurConnexion = [this](ISocketClientTcp& S) {
      Noter(S, "connexion");
      EXPECT_TRUE(S.Connecte());
    };
    E.SurLecture = [this](ISocketClientTcp& S) {
      Noter(S, "lecture");
      char Tampon[4096];
      for (int32_t N; (N = S.Recevoir(reinterpret_cast<uint8_t*>(Tampon), sizeof Tampon)) > 0;) {
        std::string Echo;
        for (int32_t I = 0; I < N && S.Connecte(); ++I) {
          if (Tampon[I] != 'F' && Tampon[I] != 'M' && Tampon[I] != 'R' && Tampon[I] != 'G') {
            Echo += Tampon[I];
            continue;
          }
          if (!Echo.empty()) Envoyer(S, std::exchange(Echo, {}));
          if (Tampon[I] == 'G') {
            const std::string Bloc = GrandBloc();
            const int32_t Pris =
                S.Envoyer(reinterpret_cast<const uint8_t*>(Bloc.data()), static_cast<int32_t>(Bloc.size()));
            EXPECT_GT(Pris, 0);
            EXPECT_LT(Pris, static_cast<int32_t>(Bloc.size()));
            // Noted first: the server's loop may take the socket up before the call returns.
            Noter(S, "rendre");
            EXPECT_TRUE(S.RendreAuServeur(
                [this, Reste = Bloc.substr(static_cast<std::size_t>(std::max(Pris, 0)))](ISocketClientTcp& Repris) {
                  Noter(Repris, "reprise");
                  const std::lock_guard<std::mutex> Garde(Verrou);
                  Restes[Repris.Numero()] = Reste;
                }));
            return;
          }
          if (Tampon[I] == 'R') {
            // What was read after it is the owner's: it goes with the socket.
            const std::string Lu(Tampon + I + 1, Tampon + N);
            Noter(S, "rendre");
            const bool Rendu = S.RendreAuServeur([this, Lu](ISocketClientTcp& Repris) {
              Noter(Repris, "reprise");
              EXPECT_TRUE(Repris.Connecte());
              if (!Lu.empty()) Envoyer(Repris, Lu);
            });
            if (!Rendu) Noter(S, "non rendu");
            if (Rendu) {
              EXPECT_FALSE(S.Connecte());
              EXPECT_FALSE(S.RendreAuServeur(nullptr));
              return;
            }
          } else if (Tampon[I] == 'F') {
            static constexpr uint8_t Adieu[] = {'b', 'y', 'e'};
            S.Fermer(Adieu);
          } else {
            Envoyer(S, "L");
            const uint64_t Numero = S.Numero();
            Boucle->Poster([this, Numero] {
              for (const char* Morceau : {"M1", "M2", "M3"})
                EXPECT_TRUE(Serveur->PosterAuClient(Numero, [this, Morceau](ISocketClientTcp& Client) {
                  Noter(Client, "poste");
                  Envoyer(Client, Morceau);
                }));
            });
          }
        }
        if (!Echo.empty() && S.Connecte()) Envoyer(S, Echo);
      }
    };
    E.SurErreur = [this](ISocketClientTcp& S, TErrorEvent, int32_t& Code) {
      Noter(S, "erreur");
      Code = 0;
      S.Fermer();
    };
    E.SurDeconnexion = [this](ISocketClientTcp& S) { Noter(S, "deconnexion"); };
    E.SurEcriture = [this](ISocketClientTcp& S) {
      Noter(S, "ecriture");
      std::string Reste;
      {
        const std::lock_guard<std::mutex> Garde(Verrou);
        Reste = std::exchange(Restes[S.Numero()], {});
      }
      if (Reste.empty()) return;
      const int32_t Pris =
          S.Envoyer(reinterpret_cast<const uint8_t*>(Reste.data()), static_cast<int32_t>(Reste.size()));
      const std::lock_guard<std::mutex> Garde(Verrou);
      Restes[S.Numero()] = Reste.substr(static_cast<std::size_t>(std::max(Pris, 0)));
    };
    Serveur->DefinirEvenements(std::move(E));
    Serveur->Ouvrir(Adresse("127.0.0.1", 0));
  }

  // More than the system's buffers of a connection whose peer does not read can hold.
  static std::string GrandBloc() {
    std::string Bloc(16 * 1024 * 1024, '\0');
    for (std::size_t I = 0; I < Bloc.size(); ++I) Bloc[I] = static_cast<char>('a' + (I * 7 + I / 4096) % 26);
    return Bloc;
  }

  static void Envoyer(ISocketClientTcp& S, const std::string& Texte) {
    EXPECT_EQ(S.Envoyer(reinterpret_cast<const uint8_t*>(Texte.data()), static_cast<int32_t>(Texte.size())),
              static_cast<int32_t>(Texte.size()));
  }

  void Noter(ISocketClientTcp& S, const std::string& Nom) {
    {
      const std::lock_guard<std::mutex> Garde(Verrou);
      Journal[S.Numero()].push_back({Nom, BoucleDuThread()});
      Adresses[S.Numero()] = TexteAdresse(S.AdresseDistante());
    }
    Notee.notify_all();
  }
  std::size_t Compte(const std::string& Nom) {
    const std::lock_guard<std::mutex> Garde(Verrou);
    return CompteTenu(Nom);
  }
  // Waits, without turning the server's loop, until an event Nom was noted (20 s at most).
  bool AttendreNote(const std::string& Nom) {
    std::unique_lock<std::mutex> Garde(Verrou);
    return Notee.wait_for(Garde, std::chrono::seconds(20), [&] { return CompteTenu(Nom) > 0; });
  }
  // The count of events Nom. REQUIRES: Verrou held.
  std::size_t CompteTenu(const std::string& Nom) const {
    std::size_t N = 0;
    for (const auto& [Numero, Evenements] : Journal)
      N += static_cast<std::size_t>(
          std::count_if(Evenements.begin(), Evenements.end(), [&](const TEvenement& E) { return E.Nom == Nom; }));
    return N;
  }

  // Runs the server's loop until Condition holds, for at most Delai ms.
  bool Jusqua(const std::function<bool()>& Condition, int32_t Delai = 20000) {
    bool Expire = false;
    const TIdentifiantSurveillance Minuterie = Boucle->DemarrerMinuterie(Delai, false, [&] { Expire = true; });
    // What other threads do raises no event here: the condition is looked at every 5 ms too.
    const TIdentifiantSurveillance Tic = Boucle->DemarrerMinuterie(5, true, [] {});
    Boucle->ExecuterJusqua([&] { return Expire || Condition(); });
    Boucle->Arreter(Tic);
    Boucle->Arreter(Minuterie);
    return Condition();
  }
  // Runs the server's loop while Pairs plays the clients on a thread of its own.
  void Jouer(const std::function<void()>& Pairs) {
    std::atomic<bool> Fini{false};
    std::thread Fil([&] {
      Pairs();
      Fini = true;
    });
    EXPECT_TRUE(Jusqua([&] { return Fini.load(); }, 60000));
    Fil.join();
  }

  // A client from each source, answered once (an echo): each connection is on its loop.
  std::vector<TDescripteur> ConnecterChaqueSource();
  // Each event noted ran on the loop of its socket's address. REQUIRES: Verrou held.
  void VerifierBoucles() {
    for (const auto& [Numero, Evenements] : Journal)
      for (const TEvenement& E : Evenements) EXPECT_EQ(E.Boucle, BouclePour(Adresses[Numero])) << E.Nom;
  }

  // The loop a peer's address is served by.
  IBoucleEvenements* BouclePour(const std::string& Source) const {
    return Siennes.empty() ? nullptr : Siennes[IndiceBoucleAdresse(Adresse(Source, 0), Siennes.size())];
  }

  // What the handlers note, declared first: it outlives the server and its loops.
  std::mutex Verrou;
  std::condition_variable Notee;
  std::map<uint64_t, std::vector<TEvenement>> Journal;
  std::map<uint64_t, std::string> Adresses;
  std::set<uint64_t> Acceptes, Refuses;
  std::string Refusee;
  // The address whose connections the server's loop keeps.
  std::string Gardee;
  // What the server's loop still has to send to a socket given back (its write events send it).
  std::map<uint64_t, std::string> Restes;

  const std::thread::id Principal = std::this_thread::get_id();
  std::unique_ptr<IBoucleEvenements> Boucle;
  std::unique_ptr<TBouclesReseau> Boucles;
  std::vector<IBoucleEvenements*> Siennes;
  std::unique_ptr<ISocketServeurTcp> Serveur;
};

const std::vector<std::string> Sources = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};

std::vector<TDescripteur> TBancBoucles::ConnecterChaqueSource() {
  std::vector<TDescripteur> Clients;
  Jouer([&] {
    for (const std::string& Source : Sources) {
      Clients.push_back(ConnecterDepuis(Source, Serveur->Port()));
      Ecrire(Clients.back().Fd(), "?");
      EXPECT_EQ(Lire(Clients.back().Fd(), 1), "?");
    }
  });
  return Clients;
}

// The events of the latest socket from Source, in order, and the loop each ran on.
std::vector<TEvenement> EvenementsDe(TBancBoucles& Banc, const std::string& Source) {
  const std::lock_guard<std::mutex> Garde(Banc.Verrou);
  for (auto It = Banc.Adresses.rbegin(); It != Banc.Adresses.rend(); ++It)
    if (It->second == Source) return Banc.Journal[It->first];
  return {};
}

// The cases where the network loops post most to the server's loop run with either loop.
class SocketsTcpBouclesPrincipale : public ::testing::TestWithParam<TFabriqueBoucle> {};
INSTANTIATE_TEST_SUITE_P(Boucles, SocketsTcpBouclesPrincipale,
                         ::testing::Values(&CreerBoucleEvenementsSysteme, &CreerBoucleEvenementsAutonome),
                         [](const ::testing::TestParamInfo<TFabriqueBoucle>& Info) {
                           return std::string(Info.index == 0 ? "Qt" : "Autonome");
                         });

// Three loops, three clients from each of four addresses: each socket's events, from its connection to
// its end, run on its address's loop only; the echo comes back whole; half of the sockets are closed
// by their peer, half by their own loop (after a last "bye"), each with one disconnection event, last.
TEST_P(SocketsTcpBouclesPrincipale, ChaqueConnexionEstServieParLaBoucleDeSonAdresse) {
  TBancBoucles Banc(3, GetParam());
  Banc.Jouer([&] {
    std::vector<TDescripteur> Clients;
    for (std::size_t K = 0; K < 3; ++K)
      for (const std::string& Source : Sources) Clients.push_back(ConnecterDepuis(Source, Banc.Serveur->Port()));
    for (std::size_t I = 0; I < Clients.size(); ++I) {
      ASSERT_TRUE(Clients[I].Valide());
      const std::string Message = "echo" + std::to_string(I) + std::string(I * 300, 'x');
      Ecrire(Clients[I].Fd(), Message);
      EXPECT_EQ(Lire(Clients[I].Fd(), Message.size()), Message) << I;
    }
    for (std::size_t I = 0; I < Clients.size(); ++I) Terminer(Clients[I], I % 2);
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") == 12 && Banc.Serveur->NombreConnexions() == 0; }));
  const std::lock_guard<std::mutex> Garde(Banc.Verrou);
  EXPECT_EQ(Banc.Journal.size(), 12u);
  std::set<IBoucleEvenements*> Servantes;
  for (const auto& [Numero, Evenements] : Banc.Journal) {
    SCOPED_TRACE(Banc.Adresses[Numero]);
    IBoucleEvenements* const Attendue = Banc.BouclePour(Banc.Adresses[Numero]);
    Servantes.insert(Attendue);
    ASSERT_GE(Evenements.size(), 3u);
    EXPECT_EQ(Evenements.front().Nom, "connexion");
    EXPECT_EQ(Evenements.back().Nom, "deconnexion");
    for (const TEvenement& E : Evenements) {
      EXPECT_EQ(E.Boucle, Attendue) << E.Nom;
      EXPECT_NE(E.Nom, "erreur");
    }
    EXPECT_EQ(
        std::count_if(Evenements.begin(), Evenements.end(), [](const TEvenement& E) { return E.Nom == "deconnexion"; }),
        1);
  }
  EXPECT_GE(Servantes.size(), 2u);
  EXPECT_EQ(Banc.Acceptes.size(), 12u);
}

// What the server's loop asks of a handed socket is posted to its loop: sends reach the client behind
// the loop's own answer and in the order asked, round after round; a close asked from there ends the
// connection behind them; a socket that is gone takes nothing.
TEST_P(SocketsTcpBouclesPrincipale, UnEnvoiDemandeParLaBouclePrincipaleSuitLesEnvoisDeLaBoucle) {
  TBancBoucles Banc(3, GetParam());
  std::vector<TDescripteur> Clients;
  Banc.Jouer([&] {
    for (const std::string& Source : Sources) Clients.push_back(ConnecterDepuis(Source, Banc.Serveur->Port()));
    for (int Tour = 0; Tour < 50; ++Tour)
      for (const TDescripteur& Client : Clients) {
        Ecrire(Client.Fd(), "M");
        ASSERT_EQ(Lire(Client.Fd(), 7), "LM1M2M3") << Tour;
      }
  });
  uint64_t Cible = 0, Autre = 0;
  {
    const std::lock_guard<std::mutex> Garde(Banc.Verrou);
    ASSERT_EQ(Banc.Acceptes.size(), 4u);
    for (const auto& [Numero, Texte] : Banc.Adresses) (Texte == Sources[0] ? Cible : Autre) = Numero;
  }
  ASSERT_NE(Cible, 0u);
  static constexpr uint8_t Fin[] = {'f', 'i', 'n'};
  EXPECT_TRUE(Banc.Serveur->PosterAuClient(Cible, [](ISocketClientTcp& S) { TBancBoucles::Envoyer(S, "dernier"); }));
  EXPECT_TRUE(Banc.Serveur->PosterAuClient(Cible, [](ISocketClientTcp& S) { S.Fermer(Fin); }));
  Banc.Jouer([&] {
    EXPECT_EQ(Lire(Clients[0].Fd(), 10), "dernierfin");
    EXPECT_TRUE(FinVue(Clients[0].Fd()));
    Clients[0].Fermer();
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") == 1 && Banc.Serveur->NombreConnexions() == 3; }));
  EXPECT_FALSE(Banc.Serveur->PosterAuClient(Cible, [](ISocketClientTcp&) { ADD_FAILURE(); }));
  EXPECT_FALSE(Banc.Serveur->PosterAuClient(Cible + 1000, [](ISocketClientTcp&) { ADD_FAILURE(); }));
  std::atomic<bool> Servi{false};
  EXPECT_TRUE(Banc.Serveur->PosterAuClient(Autre, [&](ISocketClientTcp& S) { Servi = S.Connecte(); }));
  EXPECT_TRUE(Banc.Jusqua([&] { return Servi.load(); }));
  const std::lock_guard<std::mutex> Garde(Banc.Verrou);
  Banc.VerifierBoucles();
}

// The loops end while connections are open: each loop closes its sockets on its own thread as it
// ends, each with one disconnection event there, and the peers see the end; the server forgets them,
// and a connection accepted afterwards for an ended loop is served on the server's loop.
TEST(SocketsTcpBoucles, LaFinDesBouclesFermeLeursConnexions) {
  TBancBoucles Banc(3);
  const std::vector<TDescripteur> Clients = Banc.ConnecterChaqueSource();
  EXPECT_EQ(Banc.Serveur->NombreConnexions(), 4u);
  Banc.Boucles.reset();
  for (const TDescripteur& Client : Clients) EXPECT_TRUE(FinVue(Client.Fd()));
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Serveur->NombreConnexions() == 0; }));
  {
    const std::lock_guard<std::mutex> Garde(Banc.Verrou);
    ASSERT_EQ(Banc.Journal.size(), 4u);
    for (const auto& [Numero, Evenements] : Banc.Journal) {
      SCOPED_TRACE(Banc.Adresses[Numero]);
      ASSERT_EQ(Evenements.size(), 3u);
      EXPECT_EQ(Evenements.back().Nom, "deconnexion");
    }
    Banc.VerifierBoucles();
  }
  Banc.Jouer([&] {
    TDescripteur Tardif = ConnecterDepuis("127.0.0.2", Banc.Serveur->Port());
    ASSERT_TRUE(Tardif.Valide());
    Ecrire(Tardif.Fd(), "?");
    EXPECT_EQ(Lire(Tardif.Fd(), 1), "?");
    Terminer(Tardif, true);
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Serveur->NombreConnexions() == 0; }));
  EXPECT_EQ(Banc.Acceptes.size(), 5u);
  EXPECT_EQ(Banc.Compte("connexion"), 5u);
  const std::vector<TEvenement> Tardifs = EvenementsDe(Banc, "127.0.0.2");
  ASSERT_FALSE(Tardifs.empty());
  EXPECT_EQ(Tardifs.back().Nom, "deconnexion");
  EXPECT_EQ(Tardifs.back().Boucle, nullptr);
}

// The server goes while its loops run with connections open: the loops let its sockets go without an
// event, the peers see the end, and the loops go on serving what else they serve.
TEST(SocketsTcpBoucles, LeServeurPartAvantSesBoucles) {
  TBancBoucles Banc(3);
  const std::vector<TDescripteur> Clients = Banc.ConnecterChaqueSource();
  Banc.Serveur.reset();
  EXPECT_EQ(Banc.Compte("deconnexion"), 0u);
  for (const TDescripteur& Client : Clients) EXPECT_TRUE(FinVue(Client.Fd()));
  for (std::size_t I = 0; I < Banc.Boucles->Taille(); ++I) {
    std::atomic<bool> Fait{false};
    (*Banc.Boucles)[I].Poster([&] { Fait = true; });
    EXPECT_TRUE(Banc.Jusqua([&] { return Fait.load(); }));
  }
  EXPECT_EQ(Banc.Compte("deconnexion"), 0u);
}

// A connection the owner keeps on the server's loop is served there from its connection to its end,
// writing through the server's writing loop; the others go to their loops.
TEST(SocketsTcpBoucles, UneConnexionGardeeEstServieParLaBoucleDuServeur) {
  TBancBoucles Banc(3);
  Banc.Gardee = Sources[1];
  std::vector<TDescripteur> Clients = Banc.ConnecterChaqueSource();
  Banc.Jouer([&] {
    Ecrire(Clients[1].Fd(), "M");
    EXPECT_EQ(Lire(Clients[1].Fd(), 7), "LM1M2M3");
    Ecrire(Clients[1].Fd(), "F");
    EXPECT_EQ(Lire(Clients[1].Fd(), 3), "bye");
    EXPECT_TRUE(FinVue(Clients[1].Fd()));
  });
  for (TDescripteur& Client : Clients) Client.Fermer();
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") == 4 && Banc.Serveur->NombreConnexions() == 0; }));
  for (const std::string& Source : Sources) {
    SCOPED_TRACE(Source);
    const std::vector<TEvenement> Evenements = EvenementsDe(Banc, Source);
    ASSERT_GE(Evenements.size(), 3u);
    for (const TEvenement& E : Evenements)
      EXPECT_EQ(E.Boucle, Source == Banc.Gardee ? nullptr : Banc.BouclePour(Source)) << E.Nom;
  }
}

// A connection the owner refuses on the server's loop is closed there and never handed: its socket
// is never made and raises nothing; the others are served. With no network loop, the same.
TEST(SocketsTcpBoucles, UneConnexionRefuseeNEstJamaisConfiee) {
  for (const std::size_t Nombre : {0u, 3u}) {
    SCOPED_TRACE(Nombre);
    TBancBoucles Banc(Nombre);
    Banc.Refusee = "127.0.0.3";
    std::vector<TDescripteur> Clients;
    Banc.Jouer([&] {
      for (const std::string& Source : Sources) Clients.push_back(ConnecterDepuis(Source, Banc.Serveur->Port()));
      for (std::size_t I = 0; I < Clients.size(); ++I) {
        // Nothing is written to the refused one: unread bytes would turn its end into a reset.
        if (Sources[I] == Banc.Refusee) {
          EXPECT_TRUE(FinVue(Clients[I].Fd()));
          continue;
        }
        Ecrire(Clients[I].Fd(), "?");
        EXPECT_EQ(Lire(Clients[I].Fd(), 1), "?");
      }
    });
    EXPECT_EQ(Banc.Serveur->NombreConnexions(), 3u);
    const std::lock_guard<std::mutex> Garde(Banc.Verrou);
    EXPECT_EQ(Banc.Refuses.size(), 1u);
    EXPECT_EQ(Banc.Acceptes.size(), 3u);
    EXPECT_EQ(Banc.Journal.size(), 3u);
    for (const uint64_t Numero : Banc.Refuses) EXPECT_FALSE(Banc.Journal.contains(Numero));
    for (const auto& [Numero, Texte] : Banc.Adresses) EXPECT_NE(Texte, Banc.Refusee);
    Banc.VerifierBoucles();
  }
}

// A network loop gives each of its connections back to the server's loop in the middle of a read: the
// bytes it read after the give-back go with the socket, those the system still held are read there,
// and from then on every event of the socket (its reads, the calls posted to it, its end, whether its
// peer or the server closes it) runs there, under the same number; the server counts each connection
// once all along.
TEST_P(SocketsTcpBouclesPrincipale, UneConnexionRendueEstServieParLaBoucleDuServeur) {
  TBancBoucles Banc(3, GetParam());
  std::vector<TDescripteur> Clients;
  Banc.Jouer([&] {
    for (const std::string& Source : Sources) {
      Clients.push_back(ConnecterDepuis(Source, Banc.Serveur->Port()));
      Ecrire(Clients.back().Fd(), "a");
      EXPECT_EQ(Lire(Clients.back().Fd(), 1), "a");
    }
    for (const TDescripteur& Client : Clients) {
      Ecrire(Client.Fd(), "xRbc");
      EXPECT_EQ(Lire(Client.Fd(), 3), "xbc");
    }
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("reprise") == 4; }));
  EXPECT_EQ(Banc.Serveur->NombreConnexions(), 4u);
  Banc.Jouer([&] {
    for (std::size_t I = 0; I < Clients.size(); ++I) {
      Ecrire(Clients[I].Fd(), "de");
      EXPECT_EQ(Lire(Clients[I].Fd(), 2), "de");
      Ecrire(Clients[I].Fd(), "M");
      EXPECT_EQ(Lire(Clients[I].Fd(), 7), "LM1M2M3");
      Terminer(Clients[I], I % 2);
    }
  });
  ASSERT_TRUE(Banc.Jusqua([&] { return Banc.Compte("deconnexion") == 4 && Banc.Serveur->NombreConnexions() == 0; }));
  for (const std::string& Source : Sources) {
    SCOPED_TRACE(Source);
    const std::vector<TEvenement> Evenements = EvenementsDe(Banc, Source);
    const auto Rendu =
        std::find_if(Evenements.begin(), Evenements.end(), [](const TEvenement& E) { return E.Nom == "rendre"; });
    ASSERT_NE(Rendu, Evenements.end());
    for (auto It = Evenements.begin(); It != Evenements.end(); ++It)
      EXPECT_EQ(It->Boucle, It <= Rendu ? Banc.BouclePour(Source) : nullptr) << It->Nom;
    ASSERT_GE(Evenements.size(), 5u);
    EXPECT_EQ(Evenements.front().Nom, "connexion");
    EXPECT_EQ(std::next(Rendu)->Nom, "reprise");
    EXPECT_EQ(Evenements.back().Nom, "deconnexion");
    for (const char* Unique : {"connexion", "rendre", "reprise", "deconnexion"})
      EXPECT_EQ(
          std::count_if(Evenements.begin(), Evenements.end(), [&](const TEvenement& E) { return E.Nom == Unique; }), 1)
          << Unique;
  }
}

// A send the system took short before the give-back: the server's loop gets the write event and sends
// the rest, and the peer receives every byte in order, whether the server's loop writes inline or
// through a writing loop.
TEST(SocketsTcpBoucles, UnEnvoiPrisEnPartieAvantLeRenduSeFinitSurLaBoucleDuServeur) {
  for (const std::size_t Ecriture : {0u, 1u}) {
    SCOPED_TRACE(Ecriture);
    TBancBoucles Banc(2, &CreerBoucleEvenementsAutonome, Ecriture);
    const std::string Bloc = TBancBoucles::GrandBloc();
    Banc.Jouer([&] {
      TDescripteur Client = ConnecterDepuis(Sources[0], Banc.Serveur->Port());
      Ecrire(Client.Fd(), "G");
      // Nothing is read before the give-back: the system cannot take the whole block at once.
      EXPECT_TRUE(Banc.AttendreNote("rendre"));
      EXPECT_EQ(Banc.Compte("rendre"), 1u);
      EXPECT_TRUE(Lire(Client.Fd(), Bloc.size()) == Bloc);
    });
    const std::vector<TEvenement> Evenements = EvenementsDe(Banc, Sources[0]);
    const auto Evenement =
        std::find_if(Evenements.begin(), Evenements.end(), [](const TEvenement& E) { return E.Nom == "ecriture"; });
    ASSERT_NE(Evenement, Evenements.end());
    EXPECT_EQ(Evenement->Boucle, nullptr);
  }
}

// The server goes while a socket given back is on its way to the server's loop: its descriptor closes
// (the peer sees the end) and nothing is raised for it. Without network loops a socket is never given
// back: it is served where it is.
TEST(SocketsTcpBoucles, UneConnexionRendueAUnServeurPartiSeFerme) {
  TBancBoucles Banc(3);
  const std::vector<TDescripteur> Clients = Banc.ConnecterChaqueSource();
  // The server's loop does not turn: the give-back waits there.
  Ecrire(Clients[0].Fd(), "R");
  ASSERT_TRUE(Banc.AttendreNote("rendre"));
  EXPECT_EQ(Banc.Compte("rendre"), 1u);
  Banc.Serveur.reset();
  bool Tourne = false;
  Banc.Boucle->Poster([&] { Tourne = true; });
  ASSERT_TRUE(Banc.Jusqua([&] { return Tourne; }));
  for (const TDescripteur& Client : Clients) EXPECT_TRUE(FinVue(Client.Fd()));
  EXPECT_EQ(Banc.Compte("reprise"), 0u);
  EXPECT_EQ(Banc.Compte("deconnexion"), 0u);

  TBancBoucles Seul(0);
  Seul.Jouer([&] {
    TDescripteur Client = ConnecterDepuis(Sources[0], Seul.Serveur->Port());
    Ecrire(Client.Fd(), "Rbc");
    EXPECT_EQ(Lire(Client.Fd(), 2), "bc");
  });
  EXPECT_EQ(Seul.Compte("non rendu"), 1u);
  EXPECT_EQ(Seul.Compte("reprise"), 0u);
}

}  // namespace
}  // namespace kz
