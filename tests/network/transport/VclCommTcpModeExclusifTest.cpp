// The exclusive mode, its lock and the long processing of the TCP server, seen from its clients.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/transport/SocketsTcpFactices.h"
#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using test::TClientTcpFactice;
using test::TServeurTcpFactice;

// SetUp stores these parameters in the server's record of a client, and Reception rebuilds them
// from the same key on the client's side, so the two ends must keep using the same Cle(I).
TypeParametresCryptage ParametresAES(const std::string& Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = Cle;
  return P;
}

// Stands in for the client's end of the connection so that LireTrame can decode what the server
// sent. It accepts every order without acting on it; the decoded order comes back through
// LireTrame's output argument instead.
class TLecteurPair : public ICommunicationTrames {
 public:
  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) override {
    return true;
  }
  // ADD_FAILURE is not fatal: the test is marked failed, under the SCOPED_TRACE of the current
  // case, and decoding goes on.
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ADD_FAILURE() << "damaged frame"; }

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

// Copies the bytes into a receive buffer, then takes frames from it until LireTrame returns false.
// The orders come back in the order they were sent, which the tables rely on. No bytes gives an
// empty list.
std::vector<TEnregistrementOrdre> Decoder(const std::vector<uint8_t>& Octets, const TypeParametresCryptage& Reception) {
  TLecteurPair Pair;
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};
  File->Ajouter(Octets.data(), Octets.size());
  std::vector<TEnregistrementOrdre> Ordres;
  TEnregistrementOrdre O;
  while (LireTrame(Pair, File.get(), sockaddr_in{}, Reception, O)) Ordres.push_back(O);
  // Bytes left over would be a truncated or unreadable frame. Without this check it would pass for
  // an order that was never sent.
  EXPECT_EQ(File->TailleDisponible(), 0u);
  return Ordres;
}

// An order as the table below writes it.
std::string Resume(const TEnregistrementOrdre& O) {
  // Payload bytes are read with at(), so a payload that is too short throws and fails the test
  // instead of reading past its end.
  const auto& D = O.Donnees;
  switch (O.Code) {
    case CM_CHANGEMENT_MODE_EXCLUSIF:
      // The scope comes first, then the state: "exclusif 2 1" is the server's exclusive mode
      // switched on, "exclusif 3 0" a client's switched off.
      return Format("exclusif %d %d", {D.at(0), D.at(1)});
    case CM_CHANGEMENT_VERROU_MODE_EXCLUSIF:
      return Format("verrou %d %d", {D.at(0), D.at(1)});
    case CM_CHANGEMENT_TRAITEMENT_LONG:
      return Format("long %d", {D.at(0)});
    case CM_REPONSE_TRAITEMENT_LONG:
      return Format("reponse %d", {D.at(0)});
    default:
      // An order the table doesn't know still yields a text, its code in hexadecimal, so an
      // unexpected order breaks the comparison rather than vanishing from it.
      return Format("%x", {O.Code});
  }
}

// Five clients: 1, 2 and 3 authenticated, logged-in workstations; 4 authenticated but not logged in;
// 5 logged in without having authenticated (its frames travel in clear).
class ModeExclusif : public ::testing::Test {
 public:
  // Each Recus row of the table needs this many entries, since the checking loop indexes it from 0
  // to NombreClients - 1.
  static constexpr int NombreClients = 5;

  void SetUp() override {
    // The event loop and the journal receiver are installed before the server is created, and
    // TearDown removes them after the server is destroyed.
    FInstallationBoucle.emplace(&Boucle);
    FInstallationJournal.emplace([](const std::string&) {});
    Com.reset(Create<TCommunicationTcpServeur>());
    auto S = std::make_unique<TServeurTcpFactice>();
    // The raw pointer has to be taken before the move below, which hands the socket over to Com.
    Serveur = S.get();
    Com->SetSocketServeur(std::move(S));
    Com->SetPortLocal("49300");
    ASSERT_TRUE(Com->Activer());
    for (int I = 1; I <= NombreClients; ++I) {
      Clients.push_back(&Serveur->Accepter("192.168.1.20"));
      const TClientTcp* Client = Com->Client(static_cast<uint32_t>(I));
      ASSERT_NE(Client, nullptr);
      // C is a copy: the changes below reach the server only through MettreAJourClientCourant.
      TypeConnexionClient C = Client->Valeurs();
      C.GenreProcess = GP_Client;
      // EtatLogin 0 is the logged-in state here; client 4 alone is held at EtatLoginInitial.
      C.EtatLogin = I == 4 ? EtatLoginInitial : 0;
      // The same key serves both directions, which lets Reception(I) encipher what a client sends
      // as well as decipher what it receives. Client 5 keeps the default parameters.
      if (I != 5) C.ParametresEnvoi = C.ParametresReception = ParametresAES(Cle(I));
      // With false the client isn't sent the server's exclusive state; the table has a case that
      // passes true to get it.
      ASSERT_TRUE(Com->MettreAJourClientCourant(C, false));
    }
    Com->EtatExclusif().SetSurChangementModeExclusif([this](TCommunicationTcp*, bool V, TypeGenreProcess P, uint32_t C,
                                                            bool, TypeActionExclusive, int32_t,
                                                            const TypeInfosDemandeur&) {
      // Events put the state first, then the scope and the connection, whereas Resume puts the
      // scope first. "exclusif 1 3 2" means on, client scope, connection 2; the matching order
      // reads "exclusif 3 1".
      Evenements.push_back(Format("exclusif %d %d %d", {V ? 1 : 0, static_cast<int32_t>(P), C}));
    });
    Com->EtatExclusif().SetSurChangementVerrouModeExclusif(
        [this](TCommunicationTcp*, bool V, TypeGenreProcess P, uint32_t C) {
          Evenements.push_back(Format("verrou %d %d %d", {V ? 1 : 0, static_cast<int32_t>(P), C}));
        });
    Com->EtatExclusif().SetSurChangementTraitementLongEnCours(
        [this](TCommunicationTcp*, bool V, TypeGenreProcess P, uint32_t C) {
          Evenements.push_back(Format("long %d %d %d", {V ? 1 : 0, static_cast<int32_t>(P), C}));
        });
  }

  // Called by the table between its cases as well as by the test framework, so it must also cope
  // with a server that a case has already deactivated.
  void TearDown() override {
    // The sockets' disconnections are posted: they run while their server still stands.
    if (Com && Com->Active()) Com->Desactiver(MDA_Aucun, true);
    Boucle.TraiterEnAttente();
    Com.reset();
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
  }

  static std::string Cle(int I) { return "cle-" + std::to_string(I); }
  TypeParametresCryptage Reception(int I) const { return I == 5 ? TypeParametresCryptage{} : ParametresAES(Cle(I)); }

  // What client I sent, as a frame enciphered with its own key when it has one.
  void Envoyer(int I, uint32_t Code, const std::vector<uint8_t>& Donnees) {
    std::vector<uint8_t> Trame;
    // A fatal assertion leaves this helper only: nothing is sent, but the calling test continues.
    ASSERT_TRUE(
        ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, {static_cast<uint32_t>(I), 2}, Donnees), Trame));
    std::vector<uint8_t> Stockage;
    const auto Chiffree = CrypterTrame(*Crypteur, Trame, Reception(I), Stockage);
    Serveur->Recevoir(*Clients[I - 1], Chiffree);
  }
  void AnnoncerTraitementLong(int I, uint8_t Etat) {
    // The payload has a fixed size; the state goes in byte 0 and the rest stays zero.
    std::vector<uint8_t> D(TailleEtatTraitementLong, 0);
    D[0] = Etat;
    Envoyer(I, CM_ENVOYER_TRAITEMENT_LONG, D);
  }
  void Quitter(int I) {
    Serveur->FermetureDistante(*Clients[I - 1]);
    // Runs what the closing has posted, so that its effects on the other clients are complete
    // before the test looks at them.
    Boucle.TraiterEnAttente();
  }

  std::vector<TEnregistrementOrdre> Recus(int I) { return Decoder(Clients[I - 1]->ToutEnvoye(), Reception(I)); }
  std::vector<std::string> Resumes(int I) {
    std::vector<std::string> R;
    for (const auto& O : Recus(I)) R.push_back(Resume(O));
    return R;
  }
  // Drops the recorded events and sent bytes but leaves the server's state alone, so what the
  // preparation set up still holds while its traffic no longer counts.
  void Oublier() {
    Evenements.clear();
    for (auto* C : Clients) C->Envoye.clear();
  }

  // One loop serves all the cases of the table. It is declared before Com, hence destroyed after
  // it.
  TBoucleEvenementsFactice Boucle;
  TPtr<TCommunicationTcpServeur> Com;
  // Not owned: the socket belongs to Com, so this pointer is stale from Com.reset() until the next
  // SetUp.
  TServeurTcpFactice* Serveur = nullptr;
  // Not owned either. SetUp only appends, so whoever calls it again must clear this list first.
  std::vector<TClientTcpFactice*> Clients;
  std::vector<std::string> Evenements;
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};

 private:
  // Optional, so that SetUp can make the installation and TearDown undo it, once per table case,
  // while the fixture object lives on.
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
};

using VS = std::vector<std::string>;

// One scenario: Preparation brings the server to its starting state, Action is the part whose
// events and orders are compared, exactly and in order.
struct TCasModeExclusif {
  const char* Nom;
  // Run before the events and the sockets are forgotten.
  std::function<void(ModeExclusif&)> Preparation;
  // May hold expectations of its own, such as the returned value of a change, which the common
  // checks don't see.
  std::function<void(ModeExclusif&)> Action;
  VS Evenements;
  // What each of the five clients received, in order (an empty entry: nothing).
  std::vector<VS> Recus;
  // The server-wide exclusive mode, lock and long processing afterwards ("100": exclusive mode only).
  const char* Etats;
};

TEST_F(ModeExclusif, ScenariosAsOneTable) {
  const auto Rien = [](ModeExclusif&) {};
  const std::vector<TCasModeExclusif> Cas = {
      {"server scope: every logged-in client is told",
       Rien,
       [](ModeExclusif& F) { EXPECT_TRUE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0)); },
       {"exclusif 1 2 0"},
       {{"exclusif 2 1"}, {"exclusif 2 1"}, {"exclusif 2 1"}, {}, {"exclusif 2 1"}},
       "100"},
      {"the same value again changes nothing",
       [](ModeExclusif& F) { F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0); },
       [](ModeExclusif& F) { EXPECT_FALSE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0)); },
       {},
       {{}, {}, {}, {}, {}},
       "100"},
      {"lock set, then the exclusive mode is refused and nothing is sent",
       Rien,
       [](ModeExclusif& F) {
         // Once set, the lock refuses the exclusive mode for the server's scope and for a client's
         // alike, so the only traffic is the lock's own and the states end at "010".
         EXPECT_TRUE(F.Com->EtatExclusif().ChangerVerrou(true, GP_Serveur, 0));
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0));
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 1));
       },
       {"verrou 1 2 0"},
       {{"verrou 2 1"}, {"verrou 2 1"}, {"verrou 2 1"}, {}, {"verrou 2 1"}},
       "010"},
      {"a scope other than server or client changes nothing",
       Rien,
       [](ModeExclusif& F) {
         // Each of the three operations gets a different unsupported scope, and each must return
         // false.
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Inconnu, 1));
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerVerrou(true, GP_Relais, 1));
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Controleur, 1));
       },
       {},
       {{}, {}, {}, {}, {}},
       "000"},
      {"client scope: the server follows, everybody is told, then the client",
       Rien,
       [](ModeExclusif& F) { EXPECT_TRUE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 2)); },
       {"exclusif 1 3 2", "exclusif 1 2 0"},
       {{"exclusif 2 1"}, {"exclusif 2 1", "exclusif 3 1"}, {"exclusif 2 1"}, {}, {"exclusif 2 1"}},
       "100"},
      {"a client not logged in counts for nothing server-wide",
       Rien,
       [](ModeExclusif& F) { EXPECT_TRUE(F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 4)); },
       {"exclusif 1 3 4"},
       {{}, {}, {}, {"exclusif 3 1"}, {}},
       "000"},
      {"a client not logged in holding the flag does not hide a logged-in one when the server recomputes",
       [](ModeExclusif& F) {
         // Client 4 alone leaves the server-wide mode off; client 2 then turns it on. The
         // recomputation has to find client 2 again, and as the result is still on, no event or
         // order is expected.
         F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 4);
         F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 2);
       },
       [](ModeExclusif& F) { F.Com->NotifierChangementClients(0); },
       {},
       {{}, {}, {}, {}, {}},
       "100"},
      {"the same for the long processing",
       [](ModeExclusif& F) {
         F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Client, 4);
         F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Client, 3);
       },
       [](ModeExclusif& F) { F.Com->NotifierChangementClients(0); },
       {},
       {{}, {}, {}, {}, {}},
       "001"},
      {"the client holding the exclusive mode leaves: it ends",
       [](ModeExclusif& F) { F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 2); },
       [](ModeExclusif& F) { F.Quitter(2); },
       {"exclusif 0 2 0"},
       {{"exclusif 2 0"}, {}, {"exclusif 2 0"}, {}, {"exclusif 2 0"}},
       "000"},
      {"a client updated with its exclusive state asked is told the server's",
       [](ModeExclusif& F) { F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 2); },
       [](ModeExclusif& F) {
         // The values are written back unchanged, so the order client 4 receives comes from the
         // second argument alone, even though that client isn't logged in.
         const TClientTcp* C = F.Com->Client(4);
         ASSERT_NE(C, nullptr);
         EXPECT_TRUE(F.Com->MettreAJourClientCourant(C->Valeurs(), true));
       },
       {},
       {{}, {}, {}, {"exclusif 2 1"}, {}},
       "100"},
      {"the server-wide exclusive mode follows the clients: a client change recomputes it",
       [](ModeExclusif& F) { F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0); },
       [](ModeExclusif& F) { F.Com->NotifierChangementClients(0); },
       {"exclusif 0 2 0"},
       {{"exclusif 2 0"}, {"exclusif 2 0"}, {"exclusif 2 0"}, {}, {"exclusif 2 0"}},
       "000"},
      {"client lock: the server-wide lock follows, then the client is told",
       Rien,
       [](ModeExclusif& F) { EXPECT_TRUE(F.Com->EtatExclusif().ChangerVerrou(true, GP_Client, 1)); },
       {"verrou 1 2 0", "verrou 1 3 1"},
       {{"verrou 2 1", "verrou 3 1"}, {"verrou 2 1"}, {"verrou 2 1"}, {}, {"verrou 2 1"}},
       "010"},
      {"a client not logged in that asks for the lock is left unchanged",
       Rien,
       [](ModeExclusif& F) {
         EXPECT_FALSE(F.Com->EtatExclusif().ChangerVerrou(true, GP_Client, 4));
         const TClientTcp* C = F.Com->Client(4);
         ASSERT_NE(C, nullptr);
         // The refusal is checked on the client's own record too, because the final states show
         // only the server-wide flags.
         EXPECT_FALSE(C->Valeurs().VerrouDemande);
       },
       {},
       {{}, {}, {}, {}, {}},
       "000"},
      {"client lock for connection 0: every logged-in workstation, told to every client",
       Rien,
       [](ModeExclusif& F) {
         // Connection 0 addresses the clients as a group: one event with connection 0, not one per
         // client. Client 4 gets the client-scope order although its own flag stays off.
         EXPECT_TRUE(F.Com->EtatExclusif().ChangerVerrou(true, GP_Client, 0));
         std::string Drapeaux;
         // One character per client in list order: "11101" has its only 0 at client 4, which isn't
         // logged in.
         for (const auto& C : F.Com->ListeClients()) Drapeaux += C.VerrouDemande ? '1' : '0';
         EXPECT_EQ(Drapeaux, "11101");
       },
       {"verrou 1 2 0", "verrou 1 3 0"},
       {{"verrou 2 1", "verrou 3 1"},
        {"verrou 2 1", "verrou 3 1"},
        {"verrou 2 1", "verrou 3 1"},
        {"verrou 3 1"},
        {"verrou 2 1", "verrou 3 1"}},
       "010"},
      {"the client holding the lock leaves: the lock goes with it",
       [](ModeExclusif& F) { F.Com->EtatExclusif().ChangerVerrou(true, GP_Client, 1); },
       [](ModeExclusif& F) { F.Quitter(1); },
       {"verrou 0 2 0"},
       {{}, {"verrou 2 0"}, {"verrou 2 0"}, {}, {"verrou 2 0"}},
       "000"},
      {"a long processing announced: the server follows and the sender gets its state back",
       Rien,
       [](ModeExclusif& F) { F.AnnoncerTraitementLong(1, 1); },
       {"long 1 3 1", "long 1 2 0"},
       {{"long 1", "reponse 1"}, {"long 1"}, {"long 1"}, {}, {"long 1"}},
       "001"},
      {"the state the server already has is answered 0 and changes nothing",
       Rien,
       [](ModeExclusif& F) { F.AnnoncerTraitementLong(1, 0); },
       {},
       {{"reponse 0"}, {}, {}, {}, {}},
       "000"},
      {"an announcement from a client not logged in is answered 0",
       Rien,
       [](ModeExclusif& F) { F.AnnoncerTraitementLong(4, 1); },
       {},
       {{}, {}, {}, {"reponse 0"}, {}},
       "000"},
      {"an announcement from a client that did not authenticate is answered 0",
       Rien,
       [](ModeExclusif& F) { F.AnnoncerTraitementLong(5, 1); },
       {},
       {{}, {}, {}, {}, {"reponse 0"}},
       "000"},
      {"two clients in long processing: the first leaves, it stays on",
       [](ModeExclusif& F) {
         // Client 1 raises its flag through a network frame, client 2 through a direct call. When
         // client 1 leaves, client 2's flag keeps the server-wide state on, so nothing is
         // announced.
         F.AnnoncerTraitementLong(1, 1);
         F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Client, 2);
       },
       [](ModeExclusif& F) { F.Quitter(1); },
       {},
       {{}, {}, {}, {}, {}},
       "001"},
      {"... and when the second leaves it goes off and every client is told",
       [](ModeExclusif& F) {
         F.AnnoncerTraitementLong(1, 1);
         F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Client, 2);
         // The first departure belongs to the preparation, so only the second is observed. Rows 1
         // and 2 are empty because both clients are gone.
         F.Quitter(1);
       },
       [](ModeExclusif& F) { F.Quitter(2); },
       {"long 0 2 0"},
       {{}, {}, {"long 0"}, {}, {"long 0"}},
       "000"},
      {"deactivation clears the exclusive mode and the long processing, not the lock",
       [](ModeExclusif& F) {
         F.Com->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0);
         F.Com->EtatExclusif().ChangerTraitementLong(true, GP_Serveur, 0);
         // The lock must come last: set earlier, it would refuse the exclusive mode and the case
         // would no longer show that mode being cleared.
         F.Com->EtatExclusif().ChangerVerrou(true, GP_Serveur, 0);
       },
       [](ModeExclusif& F) { EXPECT_TRUE(F.Com->Desactiver(MDA_Aucun, true)); },
       {},
       {{}, {}, {}, {}, {}},
       "010"},
  };

  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // The framework has already run SetUp, so the first pass tears that server down. Each case
    // then starts from a new server and five new clients.
    TearDown();
    // Cleared after TearDown, which leaves both lists as they are. Otherwise Clients[0] would
    // still be a socket of the previous server, and events raised while closing could leak into
    // the next case.
    Clients.clear();
    Evenements.clear();
    SetUp();
    C.Preparation(*this);
    Oublier();
    C.Action(*this);
    EXPECT_EQ(Evenements, C.Evenements);
    for (int I = 1; I <= NombreClients; ++I) EXPECT_EQ(Resumes(I), C.Recus[I - 1]) << "client " << I;
    // Three characters in a fixed order: exclusive mode, lock, long processing. "001" is long
    // processing alone.
    const std::string Etats = {Com->ModeExclusif() ? '1' : '0', Com->VerrouModeExclusif() ? '1' : '0',
                               Com->TraitementLongEnCours() ? '1' : '0'};
    EXPECT_EQ(Etats, C.Etats);
  }
}

// Compares codes, exchange infos and whole payloads, where the table only sees the first byte or
// two of each payload.
TEST_F(ModeExclusif, OrdersGoldenBytes) {
  Com->EtatExclusif().ChangerModeExclusif(true, GP_Client, 1);
  AnnoncerTraitementLong(2, 1);
  // The lock comes after the exclusive mode, which it would otherwise refuse, and so is the last
  // order each client receives.
  Com->EtatExclusif().ChangerVerrou(true, GP_Serveur, 0);

  std::vector<uint8_t> Exclusif(TailleChangementModeExclusif, 0);
  Exclusif[0] = 3;  // scope: the client
  Exclusif[1] = 1;  // exclusive; valider 0, action 0 (manual), requester 0, empty description
  // The two orders differ in the scope byte alone: 2 for the server, 3 for the client.
  std::vector<uint8_t> ExclusifServeur = Exclusif;
  ExclusifServeur[0] = 2;
  std::vector<uint8_t> Long(TailleEtatTraitementLong, 0);
  Long[0] = 1;

  const auto O1 = Recus(1);
  // Fatal, because the lines below index up to O1[3]. Client 1 gets the exclusive mode twice, for
  // the server and then for itself, followed by the long processing and the lock.
  ASSERT_EQ(O1.size(), 4u);
  EXPECT_EQ(O1[0].Code, 0x60005u);
  EXPECT_EQ(O1[0].Infos, (TypeInfosEchange{0, 1}));
  EXPECT_EQ(O1[0].Donnees, ExclusifServeur);
  EXPECT_EQ(O1[1].Code, 0x60005u);
  // The client-scope order carries connection 1 in its infos, while the server-scope one above
  // carries 0.
  EXPECT_EQ(O1[1].Infos, (TypeInfosEchange{1, 2}));
  EXPECT_EQ(O1[1].Donnees, Exclusif);
  EXPECT_EQ(O1[2].Code, 0xC0003u);
  EXPECT_EQ(O1[2].Infos, (TypeInfosEchange{0, 1}));
  EXPECT_EQ(O1[2].Donnees, Long);
  EXPECT_EQ(O1[3].Code, 0x60011u);
  // The lock's payload is just two bytes, scope then state.
  EXPECT_EQ(O1[3].Donnees, (std::vector<uint8_t>{2, 1}));

  const auto O2 = Recus(2);
  ASSERT_EQ(O2.size(), 4u);
  // Client 2 holds no exclusive mode of its own, so its list is exclusive mode, long processing,
  // reply, lock, which puts the reply at index 2.
  EXPECT_EQ(O2[2].Code, 0xC0002u);
  EXPECT_EQ(O2[2].Infos, (TypeInfosEchange{2, 2}));
  // The reply is a single byte: 1 because the announcement was accepted, where a refused one is
  // answered 0.
  EXPECT_EQ(O2[2].Donnees, (std::vector<uint8_t>{1}));
}

}  // namespace
}  // namespace kz
