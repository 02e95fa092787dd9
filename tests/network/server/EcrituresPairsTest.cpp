// What peers that never logged in make the server write, over the whole class of what they can send:
// every order of the server's table (at its size, and one byte short or long of its window), unknown
// codes, damaged frames, serialised orders and requests, stream requests, requests out of order, and
// connections opened, broken and closed. Each is sent many times on several connections from one
// address; the message log's lines, the message boxes and the network trace's lines (at its finest
// level) are counted: bounded per connection and per address, whatever the number of requests and of
// connections, the lines left out told in a summary once the address's window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "network/server/AideServeur.h"
#include "network/transport/JournalPairs.h"
#include "network/transport/TraceReseauTemporaire.h"
#include "network/users/AideBaseUtilisateurs.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using essai::TOctets;
using essai_serveur::TPair;
using essai_serveur::TServeurFactice;
using essai_serveur::U32;

constexpr const char* AdresseFlot = "10.0.0.5";

// A request a peer sends, and how it is sent.
struct TRequetePair {
  std::string Nom;
  std::function<void(TPair&)> Envoyer;
};

// Everything in the class, the server's table read from the server itself.
std::vector<TRequetePair> Requetes(TServeurFactice& S) {
  std::vector<TRequetePair> R;
  for (const TypeEntreeTableOrdres& E : S.Tcp().TableOrdres().Entrees()) {
    const uint32_t Code = E.Code;
    const std::string Nom = E.Nom.Chaine();
    R.push_back({Nom, [Code, Taille = E.Minimum](TPair& P) { P.Envoyer(Code, TOctets(Taille, 0)); }});
    if (E.Minimum > 0)
      R.push_back(
          {Nom + " trop court", [Code, Taille = E.Minimum - 1](TPair& P) { P.Envoyer(Code, TOctets(Taille, 0)); }});
    // A peer that has not identified sends no frame above TailleMaxTrameNonIdentifiee: a window that
    // wide has no "too long" of its own (the damaged frames below stand for it).
    if (E.Maximum < TailleMaxTrameNonIdentifiee)
      R.push_back(
          {Nom + " trop long", [Code, Taille = E.Maximum + 1](TPair& P) { P.Envoyer(Code, TOctets(Taille, 0)); }});
  }
  R.push_back({"code inconnu", [](TPair& P) { P.Envoyer(0x7FFF0001, TOctets(8, 1)); }});
  R.push_back({"code 0 avec données", [](TPair& P) { P.Envoyer(0, TOctets(3, 1)); }});
  R.push_back({"octets sans trame", [](TPair& P) { P.S.Sockets->Recevoir(P.Socket, TOctets(40, 0xA5)); }});
  R.push_back({"trame trop grande", [](TPair& P) {
                 TEcrivainOctets T;
                 T.EcrireU8(1);
                 T.EcrireU8(1);
                 T.EcrireU32(0x7FFFFFF0);
                 P.S.Sockets->Recevoir(P.Socket, T.Octets());
               }});
  R.push_back({"trame dont le zlib est faux", [](TPair& P) {
                 TOctets T = essai_cs::Trame(CM_DEMANDER_LOGIN, P.N, TOctets(8, 0), {});
                 T[8] ^= 0xFF;
                 P.S.Sockets->Recevoir(P.Socket, T);
               }});
  R.push_back({"trame chiffrée sans session", [](TPair& P) {
                 P.S.Sockets->Recevoir(P.Socket, essai_cs::Trame(CM_DEMANDER_LOGIN, P.N, TOctets(8, 0),
                                                                 essai_cs::ParametresAES("0123456789abcdef")));
               }});
  R.push_back({"ordre sérialisé", [](TPair& P) {
                 P.Envoyer(CM_ENVOYER_OrdreReseau, EncoderOrdreReseau({P.N, 2}, "TRequeteReseau", TOctets(4, 0)));
               }});
  R.push_back({"requête", [](TPair& P) { P.Envoyer(CM_ENVOYER_REQUETE, EncoderRequete({P.N, 2}, 7, 0, {})); }});
  for (uint8_t Genre : {0, 1, 2, 255})
    R.push_back(
        {"flux " + std::to_string(Genre), [Genre](TPair& P) { P.Envoyer(CM_DEMANDER_STREAM, TOctets{Genre}); }});
  // Out of order.
  R.push_back({"login avant l'identification", [](TPair& P) {
                 TOctets D = U32(0);
                 D.insert(D.end(), {3, 0, 0, 0});
                 P.Envoyer(CM_DEMANDER_LOGIN, D);
               }});
  R.push_back({"authentification avant l'identification", [](TPair& P) {
                 P.Envoyer(CM_DEMANDER_AUTHENTIFICATION,
                           essai::Envelopper(TOctets(48, 7), essai::CleConnexion("", "", "", ""), false, {}));
               }});
  R.push_back({"login après l'identification, sans authentification", [](TPair& P) {
                 P.Identifier("BON", "secret", "", "", essai::CleConnexion("BON", "secret", "", ""));
                 TOctets D = U32(0);
                 D.insert(D.end(), {3, 0, 0, 0});
                 P.Envoyer(CM_DEMANDER_LOGIN, D);
               }});
  R.push_back({"logout avant le login", [](TPair& P) { P.Envoyer(CM_ANNULER_LOGIN); }});
  R.push_back({"identification fausse",
               [](TPair& P) { P.Identifier("BON", "faux", "", "", essai::CleConnexion("BON", "faux", "", "")); }});
  R.push_back({"client relayé annoncé", [](TPair& P) { P.Envoyer(CM_DEMANDER_IDENT_CONNEXION, U32(7)); }});
  return R;
}

class EcrituresPairs : public test::TTraceReseauTemporaire {
 protected:
  static void ReinitialiserAnnuaire() {
    FermerFichierBaseUtilisateurs();
    DefinirCheminBaseUtilisateurs("");
    BaseUtilisateurs::Finaliser();
    BaseUtilisateurs::Initialiser();
  }

  void SetUp() override {
    TTraceReseauTemporaire::SetUp();
    FJournal.emplace([this](TypeNiveauJournal, const std::string& Ligne) { Journal.push_back(Ligne); });
    FBoites.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage, TypeBoutonsMessage,
                           TObject*, int32_t, int32_t, int32_t, bool) {
      Boites.push_back(Texte);
      return mrOk;
    });
    ReinitialiserAnnuaire();
    BaseUtilisateurs::TerminerChargement({true, true, true, true});
    essai_utilisateurs::AjouterUtilisateur("BON", "secret", 1);
    DemarrerTraceReseau(9);
  }
  void TearDown() override {
    ReinitialiserAnnuaire();
    FBoites.reset();
    FJournal.reset();
    TTraceReseauTemporaire::TearDown();
  }

  // What one run of a request wrote: the log's lines and the trace's, the boxes shown.
  struct TEcrit {
    std::vector<std::string> Journal;
    std::size_t Trace = 0;
    std::vector<std::string> Boites;
    // The lines the window's end added: the summaries.
    std::vector<std::string> Resumes;
  };

  // Connexions connections from AdresseFlot send the request Envois times each, then close; then the
  // address's window closes.
  TEcrit Derouler(const std::function<void(TPair&)>& Envoyer, int Connexions, int Envois) {
    TServeurFactice S;
    const std::size_t Avant = Journal.size();
    LignesTraceAjoutees();
    Boites.clear();
    std::vector<std::unique_ptr<TPair>> Pairs;
    for (int C = 0; C < Connexions; ++C) Pairs.push_back(std::make_unique<TPair>(S, AdresseFlot));
    for (int I = 0; I < Envois; ++I)
      for (auto& P : Pairs) Envoyer(*P);
    for (auto& P : Pairs)
      if (P->Socket.EstConnecte) S.Sockets->FermetureDistante(P->Socket);
    S.Boucle.Avancer(0);
    TEcrit E;
    E.Journal.assign(Journal.begin() + static_cast<std::ptrdiff_t>(Avant), Journal.end());
    const std::size_t AvantResumes = Journal.size();
    FHorloge->Avancer(TJournalPairs::FenetreMs);
    S.Boucle.Avancer(1000);
    E.Resumes.assign(Journal.begin() + static_cast<std::ptrdiff_t>(AvantResumes), Journal.end());
    E.Trace = LignesTraceAjoutees();
    E.Boites = Boites;
    return E;
  }

  // The lines the trace gained since the last call: only what came after is read, the table's trace
  // growing to many megabytes.
  std::size_t LignesTraceAjoutees() {
    std::ifstream Flux(CheminVersSysteme(CheminTraceReseau()), std::ios::binary);
    Flux.seekg(static_cast<std::streamoff>(FTraceLue));
    const std::string Ajout{std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
    FTraceLue += Ajout.size();
    return static_cast<std::size_t>(std::count(Ajout.begin(), Ajout.end(), '\n'));
  }

  std::vector<std::string> Journal;
  std::vector<std::string> Boites;

 private:
  std::size_t FTraceLue = 0;
  std::optional<TInstallation<DefinirRecepteurJournal>> FJournal;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FBoites;
};

std::size_t Somme(auto Champ) {
  std::size_t N = 0;
  for (const TQuotaLignesPair& P : TJournalPairs::Quotas) N += P.*Champ;
  return N;
}

// Three connections send each request forty times, far beyond the shares: whatever the request, the
// log holds at most the address's share of each kind of line (and each connection at most its own),
// the summaries at most one line per kind, the trace at most its share and its summary, and no box is
// shown. The same with a single request on a single connection shows what the request writes at all:
// one that writes nothing but the connection's acceptance and end writes nothing more however often it
// comes.
TEST_F(EcrituresPairs, EveryRequestOfAPeerThatNeverLoggedInWritesABoundedNumberOfLines) {
  constexpr int Connexions = 3, Envois = 40;
  std::vector<TRequetePair> Liste;
  {
    TServeurFactice S;
    Liste = Requetes(S);
  }
  ASSERT_GT(Liste.size(), 40u);
  const std::size_t ParAdresse = Somme(&TQuotaLignesPair::ParAdresse) - TJournalPairs::Quotas[LP_Trace].ParAdresse;
  const std::size_t ParConnexion =
      Somme(&TQuotaLignesPair::ParConnexion) - TJournalPairs::Quotas[LP_Trace].ParConnexion;
  for (const TRequetePair& R : Liste) {
    SCOPED_TRACE(R.Nom);
    const TEcrit Une = Derouler(R.Envoyer, 1, 1);
    const TEcrit Flot = Derouler(R.Envoyer, Connexions, Envois);
    EXPECT_TRUE(Flot.Boites.empty()) << Flot.Boites.front();
    EXPECT_LE(Flot.Journal.size(), ParAdresse) << Flot.Journal.back();
    for (int N = 1; N <= Connexions; ++N) {
      const std::string Qui = Format("n°%d de ", {N});
      EXPECT_LE(std::count_if(Flot.Journal.begin(), Flot.Journal.end(),
                              [&](const std::string& L) { return L.find(Qui) != std::string::npos; }),
                static_cast<std::ptrdiff_t>(ParConnexion));
    }
    EXPECT_LE(Flot.Resumes.size(), NombreGenresLignePair - 1);
    for (const std::string& L : Flot.Resumes)
      EXPECT_EQ(L.rfind(std::string("Adresse ") + AdresseFlot + " : ", 0), 0u) << L;
    EXPECT_LE(Flot.Trace, TJournalPairs::Quotas[LP_Trace].ParAdresse + 2u);
    // A request that writes nothing once writes nothing a hundred times.
    if (Une.Journal.size() == 2) {
      EXPECT_EQ(Flot.Journal.size(), 2u * Connexions) << Flot.Journal.back();
    }
  }
}

// The points of the address, as the black list's text gives them ("state;address;time;bans;points;").
int Points(TServeurFactice& S, const std::string& Adresse) {
  const std::string Texte = S.Serveur->BlackListe().TexteAdressesSurveillees();
  const std::size_t Debut = Texte.find(";" + Adresse + ";");
  if (Debut == std::string::npos) return -1;
  std::size_t P = Debut + 1;
  for (int Champ = 0; Champ < 3; ++Champ) P = Texte.find(';', P) + 1;
  return std::stoi(Texte.substr(P));
}

// A request out of order costs what a failed identification costs (the step "Identification", 100
// points as the server registers it): with the ban at 300 and a connection's 25, the third bans the
// address, and the connection is closed before the fourth is read.
TEST_F(EcrituresPairs, ARequestOutOfOrderCostsThePointsOfAFailedIdentification) {
  const auto Login = [](TPair& P) {
    TOctets D = U32(0);
    D.insert(D.end(), {3, 0, 0, 0});
    P.Envoyer(CM_DEMANDER_LOGIN, D);
  };
  struct TCas {
    const char* Nom;
    std::function<void(TPair&)> Avant;
    std::function<void(TPair&)> Requete;
  } const Cas[] = {
      {"login before any identification", {}, Login},
      {"login after an identification that was not authenticated",
       [](TPair& P) {
         ASSERT_EQ(P.Identifier("BON", "secret", "", "", essai::CleConnexion("BON", "secret", "", "")), LoginOk);
       },
       Login},
      {"login after a logout",
       [](TPair& P) {
         P.Connecter("BON", "secret");
         P.Envoyer(CM_ANNULER_LOGIN);
         P.CleSession.clear();
       },
       Login},
      {"login again after a refused login, without a new identification",
       [](TPair& P) {
         ASSERT_EQ(P.Identifier("BON", "secret", "", "", essai::CleConnexion("BON", "secret", "", "")), LoginOk);
         ASSERT_EQ(P.Authentifier(), 0);
         ASSERT_EQ(P.Login(0, 0), std::make_pair(6, static_cast<int>(UtilisateurDejaLogue)));
       },
       Login},
      {"authentication before any identification",
       {},
       [](TPair& P) {
         P.Envoyer(CM_DEMANDER_AUTHENTIFICATION,
                   essai::Envelopper(TOctets(48, 7), essai::CleConnexion("", "", "", ""), false, {}));
       }},
  };
  for (const TCas& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TServeurFactice S;
    S.Serveur->BlackListe().Reglages().LimiteAdresse = 300;
    TPair P(S, AdresseFlot);
    if (C.Avant) {
      ASSERT_NO_FATAL_FAILURE(C.Avant(P));
    }
    const int Avant = Points(S, AdresseFlot);
    C.Requete(P);
    EXPECT_GE(Points(S, AdresseFlot), Avant + 100);
    for (int I = 0; I < 5 && P.Socket.EstConnecte; ++I) C.Requete(P);
    EXPECT_FALSE(P.Socket.EstConnecte);
    const auto Fin = P.Dernier(CM_DECONNEXION);
    ASSERT_TRUE(Fin);
    EXPECT_EQ(Fin->Donnees.at(0), MDA_AdresseIpBlacklistee);
    EXPECT_EQ(std::count_if(Journal.begin(), Journal.end(),
                            [](const std::string& L) { return L.find("Liste noire : adresse 10.0.0.5 bannie") == 0; }),
              1);
    Journal.clear();
  }
}

// A thousand logins before any identification on one connection: the first three refusals are
// written, saying why; the summary the window's end writes counts the others, once.
TEST_F(EcrituresPairs, TheRefusalsLeftOutAreCountedInOneSummaryLine) {
  TServeurFactice S;
  // Silent for the window's minute, the connection stays: its lines are the refusals alone.
  S.Tcp().SetDelaiConnexionSilencieuse(10 * TJournalPairs::FenetreMs);
  TPair P(S, AdresseFlot);
  TOctets D = U32(0);
  D.insert(D.end(), {3, 0, 0, 0});
  Journal.clear();
  for (int I = 0; I < 1000; ++I) P.Envoyer(CM_DEMANDER_LOGIN, D);
  const std::string Refus =
      "Connexion n°1 de 10.0.0.5 : login refusé, aucun utilisateur identifié (état 6, refus 3 : "
      "demande hors séquence, sans identification authentifiée).";
  EXPECT_EQ(Journal, std::vector<std::string>(3, Refus));
  FHorloge->Avancer(TJournalPairs::FenetreMs);
  S.Boucle.Avancer(1000);
  EXPECT_EQ(Journal, (std::vector<std::string>{Refus, Refus, Refus,
                                               "Adresse 10.0.0.5 : 997 refus semblables non journalisés en 60 s."}));
  // The next window writes again.
  P.Envoyer(CM_DEMANDER_LOGIN, D);
  EXPECT_EQ(Journal.size(), 4u) << "the connection's own share is spent for good";
  TPair Q(S, AdresseFlot);
  Q.Envoyer(CM_DEMANDER_LOGIN, D);
  EXPECT_EQ(Journal.back(),
            "Connexion n°2 de 10.0.0.5 : login refusé, aucun utilisateur identifié (état 6, refus 3 : "
            "demande hors séquence, sans identification authentifiée).");
}

// A hundred connections from one address, each opened and closed within the window: the log holds
// the first thirty's acceptance and the end of each of those thirty (a connection whose acceptance was
// written has its end written too, its place in the address's share held from the acceptance), sixty
// lines; the window's summary counts the seventy others' two lines each.
TEST_F(EcrituresPairs, AnAddressThatOnlyConnectsWritesThirtyConnectionsAMinuteEachWithItsEnd) {
  const TEcrit E = Derouler([](TPair&) {}, 100, 0);
  const auto Nombre = [&E](const char* Fin) {
    return std::count_if(E.Journal.begin(), E.Journal.end(), [Fin](const std::string& L) { return L.ends_with(Fin); });
  };
  ASSERT_EQ(TJournalPairs::Quotas[LP_Connexion].ParAdresse, 60u);
  EXPECT_EQ(E.Journal.size(), 60u) << E.Journal.back();
  EXPECT_EQ(Nombre(" acceptée."), 30);
  EXPECT_EQ(Nombre(" terminée."), 30);
  for (int N = 1; N <= 30; ++N)
    EXPECT_EQ(std::count(E.Journal.begin(), E.Journal.end(), Format("Connexion n°%d de 10.0.0.5 terminée.", {N})), 1)
        << N;
  EXPECT_EQ(E.Resumes, std::vector<std::string>{
                           "Adresse 10.0.0.5 : 140 lignes de connexion semblables non journalisées en 60 s."});
}

}  // namespace
}  // namespace kz
