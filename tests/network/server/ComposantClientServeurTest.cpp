// The client-server component: activation of its two communications, settings and events passed on,
// the disconnection notice to an upstream component, the relay mode and the user directory's changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "network/server/AideClientServeur.h"
#include "network/users/AideBaseUtilisateurs.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_cs;

// Drives the component without a real TCP peer and checks what comes out of it: handlers write
// each event as a short string into one list, compared whole so that order counts, and bytes
// written to scripted sockets are decoded back into orders. The fixture owns a hand-run event loop
// that replaces the current one during a test, so posted work happens only when a test runs the
// loop. Tests of a single component go through Construire and, once they have activated it, end
// with Liberer. Tests of an upstream link pair two TCote objects instead, and the last test has a
// fixture of its own over the user directory.
class ComposantClientServeur : public ::testing::Test {
 public:
  void SetUp() override {
    // The loop must be the current one before a component is built or activated, since
    // disconnections are posted to it.
    FInstallationBoucle.emplace(&Boucle);
    FInstallationJournal.emplace([](const std::string&) {});
    // Message boxes become "boite ..." entries in the same list as the events, so a test can check
    // where a failure message falls among them; 1 is the answer handed back to the caller.
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                             TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Evenements.push_back("boite " + Texte);
      return 1;
    });
  }
  void TearDown() override {
    // Removed in the reverse order of SetUp, the loop last. The fixture's own members outlive this
    // call, hence the need to free an activated component in the test body.
    FInstallationGestionnaire.reset();
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
  }

  // A component with both communications: UDP on an ephemeral port of 127.0.0.1, TCP over the
  // scripted sockets. Its activation and deactivation events are written down.
  void Construire() {
    Composant.reset(Create<TComposantEssai>());
    auto* Udp = Create<TCommunicationUdpServeur>();
    Udp->SetAdresseLiaison("127.0.0.1");
    Composant->SetCommunicationUdp(Udp);
    auto* Tcp = Create<TCommunicationTcpServeur>();
    auto S = std::make_unique<TServeurTcpFactice>();
    // The raw pointer is taken before the move, because the communication owns the sockets
    // afterwards. It is valid only until that communication is freed; the next Construire sets it
    // again.
    Serveur = S.get();
    Tcp->SetSocketServeur(std::move(S));
    Composant->SetCommunicationTcp(Tcp);
    // Puts the ports to "0", which is why the failed opening further down names port "0" in its
    // message.
    Composant->InitialiserPorts();
    // The events also come while the component is being freed.
    const auto Nom = [Udp](TCommunicationIp* C) { return C == Udp ? "udp" : "tcp"; };
    // The answer is passed by address and read when the event comes, so a test can change its mind
    // after Construire. Nom is copied into the handler, since the locals here end with this method
    // while the handlers stay; it only compares addresses and so never goes through the component.
    const auto Requete = [this, Nom](const char* Quoi, bool* Reponse) {
      return [this, Nom, Quoi, Reponse](TCommunicationIp* C) {
        Evenements.push_back(std::string(Quoi) + " " + Nom(C));
        return *Reponse;
      };
    };
    const auto Apres = [this, Nom](const char* Quoi) {
      return [this, Nom, Quoi](TCommunicationIp* C) { Evenements.push_back(std::string(Quoi) + " " + Nom(C)); };
    };
    // One flag per communication answers both its activation and its deactivation requests. To
    // refuse only a deactivation, a test must clear the flag after the activation.
    Composant->SetSurRequeteActivationUdp(Requete("requete-activation", &AccepterUdp));
    Composant->SetSurRequeteDesactivationUdp(Requete("requete-desactivation", &AccepterUdp));
    Composant->SetSurActivationUdp(Apres("activation"));
    Composant->SetSurDesactivationUdp(Apres("desactivation"));
    Composant->SetSurRequeteActivationTcp(Requete("requete-activation", &AccepterTcp));
    Composant->SetSurRequeteDesactivationTcp(Requete("requete-desactivation", &AccepterTcp));
    Composant->SetSurActivationTcp(Apres("activation"));
    Composant->SetSurDesactivationTcp(Apres("desactivation"));
  }
  // The sockets' disconnections are posted to the loop: they run while their server still stands.
  void Liberer() {
    // Forced, so a flag left at false by the test cannot keep a communication open.
    Composant->Desactiver(MDA_Aucun, CS_Toutes, true);
    Boucle.TraiterEnAttente();
    Composant.reset();
  }
  bool UdpActif() const { return Composant->CommunicationUdp()->Active(); }
  bool TcpActif() const { return Composant->EstActifTcp(); }

  // Declared before the component, so that it is destroyed after it.
  TBoucleEvenementsFactice Boucle;
  TPtr<TComposantEssai> Composant;
  TServeurTcpFactice* Serveur = nullptr;
  std::vector<std::string> Evenements;
  // Read through their addresses at each request; a table-driven test must set them back to true
  // between rows.
  bool AccepterUdp = true, AccepterTcp = true;

 private:
  // Optional, so that the hooks are put in place by SetUp and taken away by TearDown rather than
  // living as long as the fixture object.
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

// Each row gets a new component. Preparation brings it to the starting state, Action is the step
// under test, and only the events of Action are compared.
TEST_F(ComposantClientServeur, ActivationAndDeactivationOfBothCommunications) {
  using VS = std::vector<std::string>;
  struct TCas {
    const char* Nom;
    std::function<void(ComposantClientServeur&)> Preparation;
    std::function<void(ComposantClientServeur&)> Action;
    VS Evenements;
    bool Udp, Tcp;
  };
  const auto Rien = [](ComposantClientServeur&) {};
  // Serves as the action in the activation rows and as the preparation in the deactivation rows.
  const auto LesDeux = [](ComposantClientServeur& F) { F.Composant->Activer(CS_Toutes); };
  const std::vector<TCas> Cas = {
      {"both: UDP first",
       Rien,
       LesDeux,
       {"requete-activation udp", "activation udp", "requete-activation tcp", "activation tcp"},
       true,
       true},
      {"UDP already active: its activation answers False and TCP is not touched",
       [](ComposantClientServeur& F) { F.Composant->Activer(CS_Udp); },
       LesDeux,
       {},
       true,
       false},
      {"UDP refused: TCP is not touched",
       [](ComposantClientServeur& F) { F.AccepterUdp = false; },
       LesDeux,
       {"requete-activation udp"},
       false,
       false},
      {"TCP alone failing: UDP is deactivated",
       [](ComposantClientServeur& F) {
         F.Composant->Activer(CS_Udp);
         // Set once UDP is up, so only the TCP opening fails. The action asks for TCP alone, yet
         // the expected events show UDP being asked and then deactivated as well.
         F.Serveur->EchecOuverture = true;
       },
       [](ComposantClientServeur& F) { F.Composant->Activer(CS_Tcp); },
       {"requete-activation tcp", "boite Impossible d'ouvrir le port TCP \"0\" (bind : Address already in use).",
        "requete-desactivation udp", "desactivation udp"},
       false,
       false},
      {"an empty set deactivates both",
       LesDeux,
       [](ComposantClientServeur& F) { F.Composant->Desactiver(MDA_Aucun, 0, false); },
       {"requete-desactivation udp", "desactivation udp", "requete-desactivation tcp", "desactivation tcp"},
       false,
       false},
      {"TCP alone leaves UDP",
       LesDeux,
       [](ComposantClientServeur& F) { F.Composant->Desactiver(MDA_Aucun, CS_Tcp, false); },
       {"requete-desactivation tcp", "desactivation tcp"},
       true,
       false},
      {"a refused UDP deactivation leaves TCP active",
       LesDeux,
       [](ComposantClientServeur& F) {
         // Refused here and not in the preparation: the same flag answers the activation request,
         // and UDP would never have come up.
         F.AccepterUdp = false;
         F.Composant->Desactiver(MDA_Aucun, CS_Toutes, false);
       },
       {"requete-desactivation udp"},
       true,
       true},
      {"forced, nobody is asked",
       LesDeux,
       [](ComposantClientServeur& F) {
         // Both would refuse if asked; the expected list holds no "requete-desactivation", which
         // proves that the forced flag skips the question.
         F.AccepterUdp = F.AccepterTcp = false;
         F.Composant->Desactiver(MDA_Aucun, CS_Toutes, true);
       },
       {"desactivation udp", "desactivation tcp"},
       false,
       false},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // An earlier row may have left them at false, which would make this row's preparation fail.
    AccepterUdp = AccepterTcp = true;
    Construire();
    C.Preparation(*this);
    // Drops the events of the preparation and those the previous row's Liberer left behind.
    Evenements.clear();
    C.Action(*this);
    EXPECT_EQ(Evenements, C.Evenements);
    EXPECT_EQ(UdpActif(), C.Udp);
    EXPECT_EQ(TcpActif(), C.Tcp);
    EXPECT_EQ(Composant->EstActif(), C.Udp || C.Tcp);
    Liberer();
  }
}

TEST_F(ComposantClientServeur, StoppingWithAModeTellsEveryConnectionAndEndsAWaitingSend) {
  Construire();
  Composant->Activer(CS_Toutes);
  auto& Client = Serveur->Accepter("192.168.1.20");
  // The reference point for the check after the stop: no answer has come in, so a later true can
  // only be due to the deactivation.
  EXPECT_FALSE(Composant->ReponseArrivee());
  // The empty set 0 stands for both communications, as in the table above.
  Composant->Desactiver(MDA_ArretFonctionServeur, 0, false);
  EXPECT_FALSE(Composant->EstActif());
  EXPECT_TRUE(Composant->ReponseArrivee());
  // Decoded without key parameters, as this client never authenticated and its frames are in
  // clear.
  const auto Ordres = Decoder(Client.ToutEnvoye(), {});
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  // The first data byte carries the mode given to Desactiver, so the client learns why it is cut
  // off.
  EXPECT_EQ(Ordres[0].Donnees[0], MDA_ArretFonctionServeur);
  Liberer();
}

TEST_F(ComposantClientServeur, SettingsReachBothCommunications) {
  Construire();
  auto& Udp = *Composant->CommunicationUdp();
  auto& Tcp = *Composant->CommunicationTcp();
  EXPECT_EQ(Composant->GenreApplication(), GP_Client);
  Composant->SetGenreApplication(GP_Serveur);
  EXPECT_EQ(Udp.GenreProcess(), GP_Serveur);
  EXPECT_EQ(Tcp.GenreProcess(), GP_Serveur);
  Composant->SetNomApplication("KALZANE-CONTROLEUR");
  // The name is cut to 10 characters: the 18 of "KALZANE-CONTROLEUR" become "KALZANE-CO", in the
  // component and in both communications.
  EXPECT_EQ(Composant->NomApplication().Chaine(), "KALZANE-CO");
  EXPECT_EQ(Udp.NomApplication().Chaine(), "KALZANE-CO");
  EXPECT_EQ(Tcp.NomApplication().Chaine(), "KALZANE-CO");

  Composant->SetPortLocalUdp("49300");
  Composant->SetPortServeurUdp("49301");
  Composant->SetPortLocalTcp("49302");
  Composant->SetPortServeurTcp("49303");
  // The four port texts are joined into one. As they all differ, two swapped ports or one sent to
  // the wrong communication would change the result.
  EXPECT_EQ(Udp.PortLocal() + Udp.PortServeur() + Tcp.PortLocal() + Tcp.PortServeur(), "49300493014930249303");
  Composant->InitialiserPorts();
  EXPECT_EQ(Udp.PortLocal() + Udp.PortServeur() + Tcp.PortLocal() + Tcp.PortServeur(), "0000");

  Composant->SetKeepSocketTcpAlive(true);
  EXPECT_TRUE(Tcp.KeepSocketTcpAlive());
  // Changed behind the component's back: its getter must give the communication's present value,
  // not one remembered from its own setter.
  Tcp.SetKeepSocketTcpAlive(false);
  EXPECT_FALSE(Composant->KeepSocketTcpAlive());
}

TEST_F(ComposantClientServeur, TheTcpCommunicationsEventsArePassedOn) {
  Construire();
  auto* Tcp = Composant->CommunicationTcp();
  const auto Nom = [Tcp](TCommunicationIp* S) { return S == Tcp ? "tcp" : "?"; };
  Composant->SetSurConnexionServeur([&](TCommunicationIp* S, uint32_t N, uint32_t A) {
    Evenements.push_back(Format("connexion %s %d %d", {Nom(S), N, A}));
  });
  Composant->SetSurDeconnexionServeur([&](TCommunicationIp* S, uint32_t N, uint32_t A) {
    Evenements.push_back(Format("deconnexion %s %d %d", {Nom(S), N, A}));
  });
  Composant->SetSurCommunicationPrete([&](TCommunicationTcp* S, uint32_t N) {
    Evenements.push_back(Format("prete %s %d", {Nom(S), N}));
  });
  // The values are written in the order state, kind of program, connection, requester: "exclusif
  // tcp 1 2 0" is true, GP_Serveur (2), 0, followed by an empty requester between quotes.
  Composant->SetSurChangementModeExclusif([&](TCommunicationTcp* S, bool V, TypeGenreProcess P, uint32_t C, bool,
                                              TypeActionExclusive, int32_t, const TypeInfosDemandeur& D) {
    Evenements.push_back(
        Format("exclusif %s %d %d %d \"%s\"", {Nom(S), V ? 1 : 0, static_cast<int32_t>(P), C, D.Chaine()}));
  });
  Composant->SetSurChangementVerrouModeExclusif([&](TCommunicationTcp* S, bool V, TypeGenreProcess P, uint32_t C) {
    Evenements.push_back(Format("verrou %s %d %d %d", {Nom(S), V ? 1 : 0, static_cast<int32_t>(P), C}));
  });
  Composant->SetSurChangementTraitementLongEnCours([&](TCommunicationTcp* S, bool V, TypeGenreProcess, uint32_t) {
    Evenements.push_back(Format("long %s %d", {Nom(S), V ? 1 : 0}));
  });
  Composant->SetDeconnexionApplicatif(
      [&](TCommunicationTcp* S, uint32_t N, TypeModeDeconnexionApplicatif M, TDateTime P) {
        Evenements.push_back(Format("applicatif %s %d %d %s", {Nom(S), N, static_cast<int32_t>(M), FloatToStr(P)}));
      });
  Composant->Activer(CS_Tcp);
  // Drops the activation events, so that the expected list starts with the connection.
  Evenements.clear();

  auto& Client = Serveur->Accepter("192.168.1.20");
  // The state is changed on the communication itself, so the events can reach the handlers only if
  // the component passes them on.
  Tcp->EtatExclusif().ChangerModeExclusif(true, GP_Serveur, 0);
  Tcp->EtatExclusif().ChangerVerrou(true, GP_Serveur, 0);
  Tcp->EtatExclusif().ChangerTraitementLong(true, GP_Serveur, 0);
  // The mode and the delay travel in the order's data and come out as "applicatif tcp 1 4 2,5":
  // connection 1, mode 4, and 2.5 written with a decimal comma.
  Serveur->Recevoir(Client, Trame(CM_DECONNEXION, 1, EncoderDeconnexion(MDA_VersionsIncompatibles, 2.5), {}));
  Serveur->FermetureDistante(Client);
  // The disconnection is only posted by the remote closing; without this run the last events would
  // be missing.
  Boucle.TraiterEnAttente();
  EXPECT_EQ(Evenements, (std::vector<std::string>{"connexion tcp 1 0", "prete tcp 1", "exclusif tcp 1 2 0 \"\"",
                                                  "verrou tcp 1 2 0", "long tcp 1", "applicatif tcp 1 4 2,5",
                                                  // the server-wide state follows the clients when one goes
                                                  "long tcp 0", "deconnexion tcp 1 0"}));
  // The handlers hold the local Nom by reference, so the component must be freed before the test
  // returns.
  Liberer();
}

// The rows differ from the first by what should silence the notice: the mode, a missing upstream
// number (0) or an inactive upstream. Dit says whether the upstream connection must carry it.
TEST_F(ComposantClientServeur, AConnectionLeavingIsToldToTheUpstreamComponentUnderItsNumberThere) {
  struct TCas {
    const char* Nom;
    uint8_t Mode;
    uint32_t NumeroAmont;
    bool AmontActif;
    bool Dit;
  };
  const std::vector<TCas> Cas = {
      {"serving mode", ModeClientServeurServir, 1, true, true},
      {"relay mode", ModeClientServeurRelayer, 1, true, true},
      {"the controller's mode", ModeClientServeurAucun, 1, true, false},
      {"no upstream number", ModeClientServeurServir, 0, true, false},
      {"upstream inactive", ModeClientServeurServir, 1, false, false},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    // Amont is declared first and so destroyed last: Aval keeps a plain pointer to its component.
    TCote Amont, Aval;
    auto& VersAval = Amont.Connecter({}, {}, 0);
    Aval.Composant->SetComposantAmont(Amont.Composant.get());
    Aval.Composant->SetMode(C.Mode);
    auto& Client = Aval.Connecter({}, {}, 0);
    // Works on a copy of the client's record; the new upstream number counts only once
    // MettreAJourClientCourant has stored it.
    TypeConnexionClient R = Aval.Client(1);
    R.NumeroAmont = C.NumeroAmont;
    ASSERT_TRUE(Aval.Tcp().MettreAJourClientCourant(R, false));
    if (!C.AmontActif) Amont.Tcp().Desactiver(MDA_Aucun, true);
    // Emptied after the optional deactivation, so that only what the client's departure causes is
    // looked at.
    VersAval.Envoye.clear();
    Aval.Serveur->FermetureDistante(Client);
    Boucle.TraiterEnAttente();
    const auto Ordres = Decoder(VersAval.ToutEnvoye(), {});
    if (C.Dit) {
      ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
      // 1 is the connection's number on the upstream side and 2 the kind of exchange.
      EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{1, 2}));
      EXPECT_EQ(Ordres[0].Donnees, EncoderDeconnexion(MDA_Silencieux, 0));
    } else {
      EXPECT_TRUE(Ordres.empty());
    }
  }
  // Runs what the sides of the last row may have left in the loop, while it is still the current
  // one.
  Boucle.TraiterEnAttente();
}

TEST_F(ComposantClientServeur, InRelayModeStreamOrdersGoUpstreamUnchanged) {
  TCote Amont, Relais;
  auto& VersRelais = Amont.Connecter({}, {}, 0);
  Relais.Composant->SetComposantAmont(Amont.Composant.get());
  Relais.Composant->SetMode(ModeClientServeurRelayer);
  // Ties the relay's connection 1 to number 1 upstream; the orders below are expected under that
  // number.
  Relais.Composant->Amont[1] = 1;
  auto& Client = Relais.ConnecterAuthentifie("k");
  const auto Envoyer = [&](uint32_t Code, const std::vector<uint8_t>& D) {
    // The client's frames are enciphered with its session key "k", while those going upstream are
    // decoded without a key: the relay deciphers them and builds new frames, and it is the data
    // that stays unchanged.
    Relais.Serveur->Recevoir(Client, Trame(Code, 1, D, ParametresAES("k")));
  };
  std::vector<uint8_t> Piece(4108, 0);
  Piece[0] = 1;
  Piece[4] = 3;
  // The last byte is marked, far behind the three letters, so that a relay that cut or cleared the
  // tail of the piece would fail the comparison.
  Piece[8] = 'x', Piece[9] = 'y', Piece[10] = 'z', Piece[4107] = 0xEE;

  Envoyer(CM_DEMANDER_STREAM, {1});
  Envoyer(CM_STREAM_PRET, {1, 0, 0, 0, 9, 0, 0, 0});
  Envoyer(CM_DEMANDER_STREAM_SUIVANT, {1, 0, 0, 0, 4, 0, 0, 0, 0, 0x10, 0, 0});
  Envoyer(CM_ENVOYER_STREAM, Piece);
  Envoyer(CM_STREAM_BIEN_RECU, {1});
  Envoyer(CM_STREAM_REFUSE, {1, 0, 0, 0, 0, 0, 0, 0});
  const auto Ordres = Decoder(VersRelais.Envoye, {});
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DEMANDER_STREAM, CM_STREAM_PRET, CM_DEMANDER_STREAM_SUIVANT,
                                                  CM_ENVOYER_STREAM, CM_STREAM_BIEN_RECU, CM_STREAM_REFUSE}));
  for (const auto& O : Ordres) EXPECT_EQ(O.Infos, (TypeInfosEchange{1, 2}));
  EXPECT_EQ(Ordres[1].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(Ordres[2].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 4, 0, 0, 0, 0, 0x10, 0, 0}));
  EXPECT_EQ(Ordres[3].Donnees, Piece);
  EXPECT_TRUE(Client.Envoye.empty()) << "nothing is answered on the relay's side";

  // With the upstream gone, nothing is done.
  Amont.Tcp().Desactiver(MDA_Aucun, true);
  // An order that was relayed a moment ago now gets no answer at all, not even a refusal.
  Envoyer(CM_DEMANDER_STREAM, {1});
  EXPECT_TRUE(Client.Envoye.empty());
  Boucle.TraiterEnAttente();
}

// An empty class that gives the directory's fixture a suite name of its own for this test.
class ComposantAnnuaire : public essai_utilisateurs::TAnnuaire {};

TEST_F(ComposantAnnuaire, TheDirectorysChangesBecomeTheComponentsEvents) {
  // Outside the inner block, because the handlers refer to it and it must still be readable once
  // the component is freed.
  std::vector<std::string> Vus;
  {
    // Created without any communication: the directory's events depend on neither UDP nor TCP.
    TPtr<TComposantEssai> Composant{Create<TComposantEssai>()};
    Composant->SetSurChangementUtilisateurs([&](TypeGenreModif G, uint32_t I) {
      Vus.push_back(Format("utilisateur %d %d", {static_cast<int32_t>(G), I}));
    });
    Composant->SetSurChangementGroupesUtilisateurs([&](TypeGenreModif G, uint32_t I) {
      Vus.push_back(Format("groupe %d %d", {static_cast<int32_t>(G), I}));
    });
    ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("ABC")));
    // The creation leaves the new user as the current one, which is how its identifier is known
    // here; the group below works the same way.
    const uint32_t Ident = BaseUtilisateurs::UtilisateurCourant().Ident;
    ASSERT_TRUE(BaseUtilisateurs::CreerGroupeUtilisateurs(ShortString<32>("Comptables")));
    const uint32_t Groupe = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
    EXPECT_EQ(Vus, (std::vector<std::string>{Format("utilisateur 0 %d", {Ident}), Format("groupe 0 %d", {Groupe})}));
  }
  // Gone: its subscriptions went with it.
  Vus.clear();
  // The creation must still succeed, otherwise the empty list would prove nothing about the
  // subscriptions.
  ASSERT_TRUE(BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur("DEF")));
  EXPECT_TRUE(Vus.empty());
}

}  // namespace
}  // namespace kz
