// The running controller's black list seen from outside with the protocol's test client:
// - against guessing spread over more loopback addresses than its watch table holds (1000 at level 3,
//   500 at level 4): each address makes two wrong identifications of the supervisor per pass, under
//   the ban's 300 points, and comes back. Its points are still there at its next pass, which bans it;
//   a client whose address the controller already knows goes on logging in, and the controller's
//   memory stays bounded;
// - against datagrams forged in a logged-in client's name: they cost that address its datagrams for a
//   while, never its connections.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AideControleur.h"
#include "network/server/ClientEssai.h"
#include "network/transport/CodesOrdres.h"
#include "network/transport/VclCommIp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/TypesBaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;
using essai::DelaiMs;
using essai::MemoireResidente;
using essai::Occurrences;
using essai::TClientEssai;
using essai::TControleur;
using essai::TEnvironnementControleur;
using essai::TOrdreRecu;
using essai::TVariableEnvironnement;

constexpr const char* MotDePasseSpr = "sesame";
constexpr const char* MotDePasseBon = "secret";

// What one guessing connection met: the results of its identifications answered, the mode of the
// CM_DECONNEXION that closed it (none when it was not closed), whether it had its connection number.
struct TIssue {
  bool Numerote = false;
  std::vector<int> Resultats;
  std::optional<int> Fin;
};

struct TCasDevinettes {
  const char* Nom;
  int Niveau;
  int Adresses;

  friend void PrintTo(const TCasDevinettes& Cas, std::ostream* Flux) { *Flux << Cas.Nom; }
};

// A controller's data folder and registry, with the directory the tests log in against.
template <typename TParametre>
class TListeNoire : public ::testing::TestWithParam<TParametre> {
 protected:
  void SetUp() override { ASSERT_TRUE(Env.Notification.Liee()); }
  void TearDown() override { essai::LibererAnnuaire(); }

  // The supervisor's password is MotDePasseSpr; "BON", who administers the server profile "Compta",
  // logs in with MotDePasseBon.
  void PreparerAnnuaire() {
    essai::OuvrirAnnuaire(Env.Annuaire());
    ASSERT_NO_FATAL_FAILURE(essai::DonnerMotDePasse("SPR", MotDePasseSpr));
    Compta = essai::AjouterAdministrateurCompta("BON", MotDePasseBon);
    essai::LibererAnnuaire();
  }

  // The security settings of the level, every address admitted unless banned.
  void Niveau(int Niveau) { Env.EcrireNiveauSecurite(Niveau); }

  // "BON" logs in with full access on "Compta" on Bon, from Source (127.0.0.1 when empty).
  void Loguer(TControleur& C, TClientEssai& Bon, const std::string& Source = {}) {
    ASSERT_TRUE(Bon.Connecter(Env.PortTcp, Source)) << C.Erreurs();
    ASSERT_TRUE(Bon.AnnoncerHost(GP_Client, "BON-POSTE"));
    ASSERT_EQ(Bon.Identifier("BON", MotDePasseBon, "", "", essai::CleConnexion("BON", MotDePasseBon, "", "")), 0);
    ASSERT_EQ(Bon.Authentifier(), 0);
    ASSERT_EQ(Bon.Login(Compta, 3), std::make_pair(uint8_t{0}, uint8_t{0})) << C.Erreurs();
  }
  // The same from 127.0.0.1, and BON leaves.
  void Loguer(TControleur& C) {
    TClientEssai Bon;
    Loguer(C, Bon);
  }

  TEnvironnementControleur Env;
  TVariableEnvironnement Machine{"KZ_REGISTRE_MACHINE", Env.Dossier.Sous("machine")};
  TVariableEnvironnement Utilisateur{"KZ_REGISTRE_UTILISATEUR", Env.Dossier.Sous("utilisateur")};
  uint32_t Compta = 0;
};

class ListeNoireControleur : public TListeNoire<TCasDevinettes> {
 protected:
  // One pass: every address connects (a hundred at a time), sends its host record and two
  // identifications of the supervisor (the passwords Essais gives for it), and waits for their
  // answers, the close, or the end of its connection.
  std::vector<TIssue> Passe(int Adresses, const std::function<std::pair<std::string, std::string>(int)>& Essais) {
    std::vector<TIssue> Issues(static_cast<std::size_t>(Adresses));
    constexpr int Lot = 100;
    for (int Debut = 0; Debut < Adresses; Debut += Lot) {
      const int Fin = std::min(Adresses, Debut + Lot);
      std::vector<std::unique_ptr<TClientEssai>> Clients;
      for (int I = Debut; I < Fin; ++I) {
        Clients.push_back(std::make_unique<TClientEssai>());
        EXPECT_TRUE(Clients.back()->Ouvrir(Env.PortTcp, Source(I))) << Source(I);
      }
      for (int I = Debut; I < Fin; ++I) {
        TClientEssai& C = *Clients[static_cast<std::size_t>(I - Debut)];
        TIssue& Issue = Issues[static_cast<std::size_t>(I)];
        Issue.Numerote = C.RecevoirNumero();
        if (!Issue.Numerote) continue;
        C.Envoyer(CM_ENVOYER_HOST, essai::HostClient(GP_Client, "DEVIN"));
        const auto [Premier, Second] = Essais(I);
        C.EnvoyerIdentification("SPR", Premier, "", "", essai::CleConnexion("SPR", Premier, "", ""));
        C.EnvoyerIdentification("SPR", Second, "", "", essai::CleConnexion("SPR", Second, "", ""));
      }
      for (int I = Debut; I < Fin; ++I) {
        TClientEssai& C = *Clients[static_cast<std::size_t>(I - Debut)];
        TIssue& Issue = Issues[static_cast<std::size_t>(I)];
        const auto Reponses = [&] {
          std::size_t N = 0;
          for (const TOrdreRecu& O : C.Historique()) N += O.Code == CM_REPONSE_IDENTIFICATION;
          return N;
        };
        const auto Close = [&] {
          for (const TOrdreRecu& O : C.Historique())
            if (O.Code == CM_DECONNEXION) return true;
          return false;
        };
        C.AttendreQue([&] { return Reponses() == 2 || Close(); }, DelaiMs);
        // A close is followed by the end of the connection.
        if (Close()) C.AttendreQue([&] { return C.FinRecue(); }, DelaiMs);
        for (const TOrdreRecu& O : C.Historique()) {
          if (O.Code == CM_REPONSE_IDENTIFICATION) Issue.Resultats.push_back(O.Donnees.at(36));
          if (O.Code == CM_DECONNEXION && !Issue.Fin) Issue.Fin = O.Donnees.at(0);
        }
      }
    }
    return Issues;
  }

  // The guessing addresses: 127.10.0.1 on, 250 per third octet.
  static std::string Source(int I) { return "127.10." + std::to_string(I / 250) + "." + std::to_string(I % 250 + 1); }
};

// Three passes; the supervisor's right password is each address's second guess of the third. An
// address ends its first pass at 201 points at level 3 (1 per connection, 100 per failure) or 202 at
// level 4 (2 per connection). Its second pass's first failure takes it past 300: the ban closes the
// connection before the second guess (mode 7), and the third pass is refused at the connection (mode
// 5), unless the ban (59 s at level 3, 300 s at level 4) ended meanwhile on a slow machine, when the
// residual 200 points see the first guess banned again. No guess ever finds the password.
TEST_P(ListeNoireControleur, GuessingFromMoreAddressesThanTheWatchTableHoldsEndsInBans) {
  const TCasDevinettes& Cas = GetParam();
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  Niveau(Cas.Niveau);
  // The sanitizer keeps freed memory aside for a while: only what is kept counts here.
  const char* Options = std::getenv("ASAN_OPTIONS");
  auto Variables = Env.Environnement();
  Variables["ASAN_OPTIONS"] = std::string(Options ? Options : "") + ":quarantine_size_mb=1";
  TControleur C({"-svc"}, Variables, Env.Sortie("devinettes.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C.Erreurs();
  // The good client's address is known before the guessing starts.
  ASSERT_NO_FATAL_FAILURE(Loguer(C));
  const long Avant = MemoireResidente(C.Pid());
  ASSERT_GT(Avant, 0);

  const auto Faux = [](int Passe) {
    return [Passe](int I) {
      const std::string Base = "essai" + std::to_string(Passe) + "-" + std::to_string(I);
      return std::make_pair(Base + "a", Base + "b");
    };
  };
  const std::vector<TIssue> Premiere = Passe(Cas.Adresses, Faux(1));
  ASSERT_NO_FATAL_FAILURE(Loguer(C));
  const std::vector<TIssue> Deuxieme = Passe(Cas.Adresses, Faux(2));
  ASSERT_NO_FATAL_FAILURE(Loguer(C));
  const std::vector<TIssue> Troisieme = Passe(
      Cas.Adresses, [](int I) { return std::make_pair("essai3-" + std::to_string(I), std::string(MotDePasseSpr)); });
  ASSERT_NO_FATAL_FAILURE(Loguer(C));
  const long Apres = MemoireResidente(C.Pid());

  std::size_t Trouve = 0;
  for (const std::vector<TIssue>* Issues : {&Premiere, &Deuxieme, &Troisieme})
    for (const TIssue& Issue : *Issues) Trouve += std::count(Issue.Resultats.begin(), Issue.Resultats.end(), 0);
  EXPECT_EQ(Trouve, 0u) << "times the supervisor's password was found";
  for (int I = 0; I < Cas.Adresses; ++I) {
    SCOPED_TRACE(Source(I));
    const TIssue& P1 = Premiere[static_cast<std::size_t>(I)];
    const TIssue& P2 = Deuxieme[static_cast<std::size_t>(I)];
    const TIssue& P3 = Troisieme[static_cast<std::size_t>(I)];
    ASSERT_TRUE(P1.Numerote);
    ASSERT_EQ(P1.Resultats, (std::vector<int>{LoginInconnu, LoginInconnu}));
    ASSERT_EQ(P1.Fin, std::nullopt);
    ASSERT_TRUE(P2.Numerote);
    ASSERT_EQ(P2.Resultats, (std::vector<int>{LoginInconnu})) << "its points were forgotten";
    ASSERT_EQ(P2.Fin, std::optional<int>(MDA_AdresseIpBlacklistee));
    if (P3.Numerote) {
      ASSERT_EQ(P3.Resultats, (std::vector<int>{LoginInconnu}));
      ASSERT_EQ(P3.Fin, std::optional<int>(MDA_AdresseIpBlacklistee));
    } else {
      ASSERT_EQ(P3.Resultats, std::vector<int>{});
      ASSERT_EQ(P3.Fin, std::optional<int>(MDA_AdresseIpInterdite));
    }
  }
  const std::string Journal = C.Erreurs();
  EXPECT_GE(Occurrences(Journal, "Liste noire : adresse 127.10."), static_cast<std::size_t>(Cas.Adresses));
  // Far below its bound, the table never refused an address for want of room.
  EXPECT_EQ(Journal.find("table des adresses"), std::string::npos);
  RecordProperty("rss_kib_before", static_cast<int>(Avant));
  RecordProperty("rss_kib_after", static_cast<int>(Apres));
  EXPECT_LT(Apres - Avant, 32 * 1024) << Avant << " KiB, then " << Apres << " KiB";

  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

INSTANTIATE_TEST_SUITE_P(Niveaux, ListeNoireControleur,
                         ::testing::Values(TCasDevinettes{"Niveau3", 3, 1100}, TCasDevinettes{"Niveau4", 4, 520}),
                         [](const ::testing::TestParamInfo<TCasDevinettes>& Info) { return Info.param.Nom; });

// The security level.
class DatagrammeForge : public TListeNoire<int> {};

std::vector<uint32_t> Codes(const std::vector<TOrdreRecu>& Ordres) {
  std::vector<uint32_t> C;
  for (const TOrdreRecu& O : Ordres) C.push_back(O.Code);
  return C;
}

// "BON" is logged in from 127.0.0.5 when one datagram of garbage comes "from" 127.0.0.5 (a socket bound
// to that address stands in for a forger on the network; on a LAN the source of a datagram is whatever
// its sender writes). Its 500 points are held against that address's datagrams alone: the presence
// request it sends next is dropped while 127.0.0.6's is answered, and BON's session is served its next
// order, and BON logs in again from 127.0.0.5.
TEST_P(DatagrammeForge, LeavesTheSessionOfItsSourceAndItsNextLoginAlone) {
  ASSERT_NO_FATAL_FAILURE(PreparerAnnuaire());
  Niveau(GetParam());
  TControleur C({"-svc"}, Env.Environnement(), Env.Sortie("forge.txt"));
  ASSERT_EQ(Env.Notification.Recevoir(DelaiMs), "READY=1") << C.Erreurs();
  TClientEssai Bon;
  ASSERT_NO_FATAL_FAILURE(Loguer(C, Bon, "127.0.0.5"));

  essai::TPairUdp Forge("127.0.0.5"), Voisin("127.0.0.6");
  ASSERT_TRUE(Forge.Lie());
  ASSERT_TRUE(Voisin.Lie());
  ASSERT_TRUE(Forge.Envoyer(Env.PortUdp, essai::TOctets(64, 0xA5)));
  ASSERT_TRUE(Forge.DemanderPresence(Env.PortUdp, "KZ", GP_Client));
  ASSERT_TRUE(Voisin.DemanderPresence(Env.PortUdp, "KZ", GP_Client));
  // The controller reads its socket in order: once 127.0.0.6 is answered, it has read both datagrams
  // of 127.0.0.5 and answered what it would.
  ASSERT_TRUE(Voisin.AttendreQue([&] { return Voisin.Recus().size() == 2; }, DelaiMs)) << C.Erreurs();
  EXPECT_EQ(Codes(Voisin.Recus()), (std::vector<uint32_t>{CM_DEMANDER_HOST, CM_SIGNALER_PRESENCE}));
  Forge.AttendreQue([] { return false; }, 0);
  EXPECT_EQ(Codes(Forge.Recus()), std::vector<uint32_t>{CM_DEMANDER_HOST}) << "its presence request was answered";

  const std::vector<TOrdreRecu> Annuaire = Bon.DemanderAnnuaire(DelaiMs);
  EXPECT_FALSE(Annuaire.empty());
  for (const TOrdreRecu& O : Bon.Historique())
    EXPECT_NE(O.Code, CM_DECONNEXION) << "BON's session was cut, mode " << int(O.Donnees.at(0));
  TClientEssai Encore;
  ASSERT_NO_FATAL_FAILURE(Loguer(C, Encore, "127.0.0.5"));
  EXPECT_EQ(C.Erreurs().find("Liste noire : adresse 127.0.0.5"), std::string::npos) << C.Erreurs();

  // Closed first: the stop waits a few seconds for connected programs to close.
  Bon.Fermer();
  Encore.Fermer();
  ASSERT_TRUE(C.Signaler(SIGTERM));
  EXPECT_EQ(C.Attendre(), 0) << C.Erreurs();
}

INSTANTIATE_TEST_SUITE_P(Niveaux, DatagrammeForge, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& Info) {
                           return "Niveau" + std::to_string(Info.param);
                         });

}  // namespace
}  // namespace kz
