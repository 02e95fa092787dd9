#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "network/transport/SocketsTcpFactices.h"
#include "network/transport/VclCommTcp.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/os/TextesBoitesEssai.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Horloge.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using test::TClientTcpFactice;
using test::TServeurTcpFactice;

std::vector<uint8_t> Hexa(std::string Texte) {
  std::erase(Texte, ' ');
  std::vector<uint8_t> V;
  for (size_t i = 0; i + 1 < Texte.size(); i += 2)
    V.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(i, 2), nullptr, 16)));
  return V;
}

void OctetsFixes(std::span<uint8_t> Octets) {
  for (size_t i = 0; i < Octets.size(); ++i) Octets[i] = static_cast<uint8_t>(0xA0 + i);
}

std::vector<uint8_t> Trame(uint32_t Code, TypeInfosEchange Infos, const std::vector<uint8_t>& Donnees = {}) {
  std::vector<uint8_t> T;
  EXPECT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, Infos, Donnees), T));
  return T;
}

TypeParametresCryptage ParametresAES(const std::string& Cle) {
  TypeParametresCryptage P;
  P.Mode = TypeParametresCryptage::ModeAES;
  P.Cle = Cle;
  return P;
}

// What a peer makes of the bytes it received: the orders, in order.
class TLecteurPair : public ICommunicationTrames {
 public:
  bool CommunicationActive() const override { return true; }
  TClassCryptageClientServeur& Crypteur() override { return *FCrypteur; }
  bool TraiterOrdreReseau(const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) override {
    return true;
  }
  void SignalerEchecEchangeDonnees(const sockaddr_in&) override { ++Echecs; }
  int Echecs = 0;

 private:
  TPtr<TClassCryptageClientServeur> FCrypteur{Create<TClassCryptageClientServeur>()};
};

std::vector<TEnregistrementOrdre> Decoder(const std::vector<uint8_t>& Octets, TypeParametresCryptage Reception = {}) {
  TLecteurPair Pair;
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};
  File->Ajouter(Octets.data(), Octets.size());
  std::vector<TEnregistrementOrdre> Ordres;
  TEnregistrementOrdre O;
  while (LireTrame(Pair, File.get(), sockaddr_in{}, Reception, O)) Ordres.push_back(O);
  EXPECT_EQ(Pair.Echecs, 0);
  EXPECT_EQ(File->TailleDisponible(), 0u) << "a frame was left incomplete";
  return Ordres;
}

std::vector<uint32_t> Codes(const std::vector<TEnregistrementOrdre>& Ordres) {
  std::vector<uint32_t> C;
  for (const auto& O : Ordres) C.push_back(O.Code);
  return C;
}

class VclCommTcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FBoucle.emplace(&Boucle);
    FHorloge.emplace(&Horloge);
    // Journal keeps the faults (warnings and errors); JournalNiveaux every line with its level.
    FJournal.emplace([this](TypeNiveauJournal N, const std::string& L) {
      JournalNiveaux.emplace_back(N, L);
      if (N <= NJ_Avertissement) Journal.push_back(L);
    });
    FGestionnaire.emplace([this](bool, const std::string& Texte, const std::string&, TypeGenreMessage,
                                 TypeBoutonsMessage, TObject*, int32_t, int32_t, int32_t, bool) {
      Boites.push_back(Texte);
      return 1;
    });
    BL.reset(Create<TClassBlackListageClientServeur>());
    BL->DefinirEtape(EtapeConnexion, 0, 1, 25, 0);
    BL->DefinirEtape(EtapeIdentification, 0, 1, 100, 0);
    BL->DefinirEtape(EtapeAuthentification, 0, 1, 330, 25);
    BL->DefinirEtape(EtapeEchangeDonnees, 0, 1, 500, 0);
    BL->Reglages().LimiteAdresse = 1000;
    BL->Reglages().LimitePoste = 1000;
    Com.reset(Create<TCommunicationTcpServeur>());
    auto S = std::make_unique<TServeurTcpFactice>();
    Serveur = S.get();
    Com->SetSocketServeur(std::move(S));
    Com->SetPortLocal("49300");
    Com->SetBlackListe(BL.get());
    Com->SetSurConnexion([this](TCommunicationIp*, uint32_t N, uint32_t A) {
      Evenements.push_back(Format("connexion %d %d", {N, A}));
    });
    Com->SetSurDeconnexion([this](TCommunicationIp*, uint32_t N, uint32_t A) {
      Evenements.push_back(Format("deconnexion %d %d", {N, A}));
    });
    Com->SetSurCommunicationPrete([this](TCommunicationIp*, uint32_t R, uint32_t N) {
      Evenements.push_back(Format("prete %d %d", {R, N}));
    });
    Com->SetSurSignalementDeconnexion([this](TCommunicationIp*, uint32_t N, uint32_t) { Signales.push_back(N); });
    ASSERT_TRUE(Com->Activer());
  }

  void TearDown() override {
    Com.reset();
    BL.reset();
  }

  TClientTcpFactice& Connecter(const char* Adresse = "192.168.1.20") { return Serveur->Accepter(Adresse); }

  void Envoyer(TClientTcpFactice& C, uint32_t Code, TypeInfosEchange Infos, const std::vector<uint8_t>& D = {}) {
    Serveur->Recevoir(C, Trame(Code, Infos, D));
  }

  // The record of N; the test stops when there is none.
  const TClientTcp& Enregistrement(uint32_t N) {
    const TClientTcp* C = Com->Client(N);
    if (!C) throw std::runtime_error("client #" + std::to_string(N) + " has no record");
    return *C;
  }
  TypeConnexionClient Client(uint32_t N) { return Enregistrement(N).Valeurs(); }

  void Loguer(uint32_t N) {
    TypeConnexionClient C = Client(N);
    C.EtatLogin = 0;
    ASSERT_TRUE(Com->MettreAJourClientCourant(C, false));
  }

  // Connection N as its identification leaves a program of that kind (the internal account with an
  // extended login), which may announce the clients it carries.
  void IdentifierCommeProgramme(uint32_t N, TypeGenreProcess Genre = GP_Relais) {
    TypeConnexionClient C = Client(N);
    C.GenreProcess = Genre;
    C.CodeUtilisateur = "INV";
    C.LoginEtendu = "SPR";
    ASSERT_TRUE(Com->MettreAJourClientCourant(C, false));
  }

  // A client announced by the relay whose socket is R, acting for connection Pour (the relay itself
  // or a client it carries), which identified as a relay first.
  uint32_t Annoncer(TClientTcpFactice& R, uint32_t Pour, uint32_t NumeroChezLeRelais) {
    if (Client(Pour).GenreProcess != GP_Relais) IdentifierCommeProgramme(Pour);
    const uint32_t N = Com->ProchainNumero();
    Envoyer(R, CM_DEMANDER_IDENT_CONNEXION, {Pour, 2}, {static_cast<uint8_t>(NumeroChezLeRelais), 0, 0, 0});
    return N;
  }

  // Registers the order 0x7777, without data; the codes it received, in order.
  const std::vector<uint32_t>& EnregistrerOrdreEssai() {
    Com->EnregistrerOrdre(0x7777, "ESSAI", 0, 0,
                          [this](const sockaddr_in&, const TypeInfosEchange&, uint32_t C, const uint8_t*, uint32_t) {
                            RecusEssai.push_back(C);
                            return true;
                          });
    return RecusEssai;
  }

  std::vector<uint32_t> NumerosClients() {
    std::vector<uint32_t> N;
    for (const auto& C : Com->ListeClients()) N.push_back(C.IdentConnexion);
    return N;
  }

  TBoucleEvenementsFactice Boucle;
  THorlogeFactice Horloge{EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)};
  TPtr<TClassBlackListageClientServeur> BL;
  TPtr<TCommunicationTcpServeur> Com;
  TServeurTcpFactice* Serveur = nullptr;
  std::vector<std::string> Journal;
  std::vector<std::pair<TypeNiveauJournal, std::string>> JournalNiveaux;
  std::vector<std::string> Boites;
  std::vector<std::string> Evenements;
  std::vector<uint32_t> Signales;
  std::vector<uint32_t> RecusEssai;

 private:
  // Installed by SetUp, put back in the reverse order once TearDown has freed the communication.
  std::optional<TInstallation<DefinirBoucleCourante>> FBoucle;
  std::optional<TInstallation<DefinirHorlogeCourante>> FHorloge;
  std::optional<TInstallation<DefinirRecepteurJournal>> FJournal;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FGestionnaire;
};

// ---------------------------------------------------------------------------------------------------
// Accepting, refusing, banning

TEST_F(VclCommTcpTest, AcceptedConnectionsGetTheirOwnRecordAndNumber) {
  auto& A = Connecter("192.168.1.20");
  auto& B = Connecter("192.168.1.20");
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Evenements, (std::vector<std::string>{"connexion 1 0", "prete 0 1", "connexion 2 0", "prete 0 2"}));

  const auto C = Client(2);
  EXPECT_EQ(Enregistrement(2).Socket(), &B);
  EXPECT_EQ(C.NumeroSocket, B.Numero());
  EXPECT_EQ(C.NumeroPorteur, 2u);
  EXPECT_EQ(C.Direct, 1);
  EXPECT_EQ(C.EtatLogin, 6);
  EXPECT_EQ(C.ParametresEnvoi.Mode, 1);
  EXPECT_EQ(C.ParametresReception.Mode, 1);
  EXPECT_EQ(C.HeureConnexion, Horloge.Maintenant());
  EXPECT_EQ(TIPAddress(C.AdresseDistante.sin_addr.s_addr).VersTexte(), "192.168.1.20");
  const TClientTcp* ParSocket = Com->ClientParSocket(&A);
  ASSERT_NE(ParSocket, nullptr);
  EXPECT_EQ(ParSocket->Connexion(), 1u);
  // Each connection is a failure of the step "Connexion" (the flood limit).
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";192.168.1.20;"), std::string::npos);
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";50;"), std::string::npos);
}

TEST_F(VclCommTcpTest, ARefusedConnectionRequestLeavesNoRecordAndClosesTheSocket) {
  Com->SetSurRequeteConnexion([](TCommunicationIp*, const sockaddr_in&) { return false; });
  auto& A = Connecter();
  EXPECT_EQ(Com->NombreClients(), 0u);
  EXPECT_TRUE(A.FermetureDemandee);
  EXPECT_TRUE(Evenements.empty());
  EXPECT_EQ(JournalNiveaux, (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                                {NJ_Avertissement, "Connexion TCP de 192.168.1.20 refusée."}}));
}

TEST_F(VclCommTcpTest, AForbiddenAddressIsToldThenClosedAfterItsLastFrame) {
  ASSERT_TRUE(BL->AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdresseInterdite));
  auto& A = Connecter("10.0.0.5");
  // The record stays until the socket's disconnection, without the connection callbacks.
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1}));
  EXPECT_TRUE(A.FermetureDemandee);
  EXPECT_TRUE(Evenements.empty());
  const auto Ordres = Decoder(A.ToutEnvoye());
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  EXPECT_EQ(Ordres[0].Donnees[0], MDA_AdresseIpInterdite);
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{1, 2}));

  Boucle.TraiterEnAttente();
  EXPECT_EQ(Com->NombreClients(), 0u);
  EXPECT_EQ(Evenements, (std::vector<std::string>{"deconnexion 1 0"}));
}

TEST_F(VclCommTcpTest, ABannedSenderIsClosedWithTheEndOfItsBanAndItsDataIsNotRead) {
  BL->AppliquerNiveau(3);
  auto& A = Connecter("192.168.1.30");
  // One damaged frame: 500 points, banned at once (limit 300).
  Serveur->Recevoir(A, Hexa("02 01 00 00 00 00"));
  EXPECT_FALSE(A.FermetureDemandee);
  const std::vector<uint32_t>& Recus = EnregistrerOrdreEssai();
  Envoyer(A, 0x7777, {1, 2});
  EXPECT_TRUE(Recus.empty());
  EXPECT_TRUE(A.FermetureDemandee);
  EXPECT_EQ(A.ARecevoir.size(), Trame(0x7777, {1, 2}).size()) << "the banned client's bytes stay unread";
  const auto Ordres = Decoder(A.ToutEnvoye());
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  EXPECT_EQ(Ordres[0].Donnees[0], MDA_AdresseIpBlacklistee);
  double Fin = 0;
  std::memcpy(&Fin, Ordres[0].Donnees.data() + 8, 8);
  EXPECT_DOUBLE_EQ(Fin, Horloge.Maintenant() + 59.0 / 86400);

  // A new connection from there is refused as forbidden.
  auto& B = Connecter("192.168.1.30");
  EXPECT_EQ(Decoder(B.ToutEnvoye())[0].Donnees[0], MDA_AdresseIpInterdite);
  // Each step is in the log, at its level.
  EXPECT_EQ(JournalNiveaux,
            (std::vector<std::pair<TypeNiveauJournal, std::string>>{
                {NJ_Info, "Connexion n°1 de 192.168.1.30 acceptée."},
                {NJ_Avertissement, "Liste noire : adresse 192.168.1.30 bannie (501 points, limite 300)."},
                {NJ_Avertissement, "Connexion n°1 de 192.168.1.30 fermée : adresse en liste noire."},
                {NJ_Avertissement, "Connexion n°2 de 192.168.1.30 refusée : adresse interdite."}}));
}

// What the server decides about an accepted address needs the address alone: it sends nothing, logs
// nothing and makes no record; a decision the connection-request event does not refuse takes the next
// number.
TEST_F(VclCommTcpTest, TheDecisionAboutAnAcceptedAddressNeedsOnlyTheAddress) {
  BL->AppliquerNiveau(3);  // a ban for 59 s at 300 points; a damaged frame is 500
  BL->SignalerEtape(EtapeEchangeDonnees, "10.0.2.3", "", true);
  Horloge.Avancer(30000);
  BL->SignalerEtape(EtapeEchangeDonnees, "10.0.2.2", "", true);
  BL->SignalerEtape(EtapeEchangeDonnees, "10.0.1.1", "", true);
  Horloge.Avancer(29000);  // 10.0.2.3's ban ended; the others run 30 s more
  ASSERT_TRUE(BL->AjouterPlageIP("10.0.0.1", "10.0.0.9", CategorieAdresseInterdite));
  ASSERT_TRUE(BL->AjouterPlageIP("10.0.1.1", "10.0.1.1", CategorieAdressePrivilegiee));
  // The application's own limit: it takes no more connections from 10.0.3.3.
  Com->SetSurRequeteConnexion(
      [](TCommunicationIp*, const sockaddr_in& A) { return TIPAddress(A.sin_addr.s_addr).VersTexte() != "10.0.3.3"; });
  JournalNiveaux.clear();
  const auto Adresse = [](const char* Texte) {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(50000);
    A.sin_addr.s_addr = AdresseDepuisTexte(Texte)->Adresse();
    return A;
  };
  struct TCas {
    const char* Quoi;
    const char* Adresse;
    TDecisionConnexion::TIssue Issue;
    uint32_t Connexion;
  };
  for (const TCas& C : {
           TCas{"fine", "192.168.1.20", TDecisionConnexion::Admise, 1},
           TCas{"forbidden by a range", "10.0.0.5", TDecisionConnexion::Interdite, 2},
           TCas{"suspended by its score", "10.0.2.2", TDecisionConnexion::Interdite, 3},
           TCas{"suspension ended", "10.0.2.3", TDecisionConnexion::Admise, 4},
           TCas{"privileged while suspended", "10.0.1.1", TDecisionConnexion::Admise, 5},
           TCas{"the application's limit reached", "10.0.3.3", TDecisionConnexion::Refusee, 0},
           TCas{"fine again", "192.168.1.21", TDecisionConnexion::Admise, 6},
       }) {
    SCOPED_TRACE(C.Quoi);
    const TDecisionConnexion D = Com->DeciderConnexion(Adresse(C.Adresse));
    EXPECT_EQ(D.Issue, C.Issue);
    EXPECT_EQ(D.Connexion, C.Connexion);
  }
  EXPECT_EQ(Com->ProchainNumero(), 7u);
  EXPECT_EQ(Com->NombreClients(), 0u);
  EXPECT_TRUE(JournalNiveaux.empty());
  EXPECT_TRUE(Evenements.empty());
  // The ended suspension was lifted with the residual points, and the list's snapshot says so.
  EXPECT_NE(BL->TexteAdressesSurveillees().find("No Black-Liste;10.0.2.3;"), std::string::npos);
  EXPECT_FALSE(BL->Instantane()->Bannie(*AdresseDepuisTexte("10.0.2.3"), Horloge.MillisecondesMonotones()));

  // Only controlled addresses: one outside the controlled ranges is refused by the list.
  BL->Reglages().GererParInterdiction = false;
  ASSERT_TRUE(BL->AjouterPlageIP("172.16.0.0", "172.16.255.255", CategorieAdresseControlee));
  EXPECT_EQ(Com->DeciderConnexion(Adresse("192.168.1.20")).Issue, TDecisionConnexion::Interdite);
  EXPECT_EQ(Com->DeciderConnexion(Adresse("172.16.4.4")).Issue, TDecisionConnexion::Admise);
}

// A connection served after the decision: the number decided is the record's; a decision made before
// a ban still serves the connection, whose first read then meets the ban.
TEST_F(VclCommTcpTest, AConnectionIsServedUnderTheNumberDecided) {
  BL->AppliquerNiveau(3);
  auto& A = Connecter("192.168.1.40");
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1}));
  // The read's check sees a ban decided on the list at once.
  BL->SignalerEtape(EtapeEchangeDonnees, "192.168.1.40", "", true);
  const std::vector<uint32_t>& Recus = EnregistrerOrdreEssai();
  Envoyer(A, 0x7777, {1, 2});
  EXPECT_TRUE(Recus.empty());
  EXPECT_TRUE(A.FermetureDemandee);

  // Once the ban ended, the read's check lifts it (one call back to the list) and reads.
  auto& B = Connecter("192.168.1.41");
  BL->SignalerEtape(EtapeEchangeDonnees, "192.168.1.41", "", true);
  Horloge.Avancer(59000);
  const uint64_t Avant = BL->Instantane()->Generation();
  Envoyer(B, 0x7777, {2, 2});
  EXPECT_EQ(Recus, (std::vector<uint32_t>{0x7777}));
  EXPECT_FALSE(B.FermetureDemandee);
  EXPECT_GT(BL->Instantane()->Generation(), Avant);
  EXPECT_NE(BL->TexteAdressesSurveillees().find("No Black-Liste;192.168.1.41;14:08:08;1;200;"), std::string::npos)
      << BL->TexteAdressesSurveillees();
}

// Numbers past 0xFFFFFFFF: the count goes on from 1, past the numbers live connections still hold, for
// a connection as for a client a relay announces; nothing is refused for want of a number.
TEST_F(VclCommTcpTest, ConnectionNumbersWrapPastTheNumbersInUse) {
  auto& Relais = Connecter("192.168.1.60");  // 1
  Connecter("192.168.1.61");                 // 2
  Com->SetProchainNumero(0xFFFFFFFE);
  Connecter("192.168.1.62");
  Connecter("192.168.1.63");
  Connecter("192.168.1.64");
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2, 3, 0xFFFFFFFE, 0xFFFFFFFF}));
  Annoncer(Relais, 1, 7);
  EXPECT_EQ(Client(4).NumeroPorteur, 1u) << "the announced client";
  Connecter("192.168.1.65");
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 0xFFFFFFFE, 0xFFFFFFFF}));
  EXPECT_TRUE(Journal.empty()) << Journal.front();
}

// ---------------------------------------------------------------------------------------------------
// Relays

TEST_F(VclCommTcpTest, ARelayLeavingRemovesEverythingBehindIt) {
  auto& R = Connecter("192.168.1.50");
  auto& Autre = Connecter("192.168.1.51");
  const uint32_t C3 = Annoncer(R, 1, 77);
  const uint32_t C4 = Annoncer(R, 1, 78);
  // A client announced by the relayed client 3 (a relay behind the relay).
  const uint32_t C5 = Annoncer(R, C3, 79);
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Client(C3).NumeroPorteur, 1u);
  EXPECT_EQ(Client(C5).NumeroPorteur, C3);
  EXPECT_EQ(Enregistrement(C3).Socket(), nullptr);
  EXPECT_FALSE(Client(C3).EstDirect());
  EXPECT_EQ(std::vector<std::string>(Evenements.begin() + 4, Evenements.end()),
            (std::vector<std::string>{"prete 77 3", "prete 78 4", "prete 79 5"}));
  // Frames for a relayed client travel on its relay's socket, with its own number.
  Com->ReponsesLogin().EnvoyerReponseLogin(C5, 0x0100);
  const auto Ordres = Decoder(R.ToutEnvoye());
  ASSERT_EQ(Ordres.size(), 1u);
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{C5, 2}));

  Serveur->FermetureDistante(R);
  Boucle.TraiterEnAttente();
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Signales, (std::vector<uint32_t>{C5, C3, C4, 1})) << "those behind go first";
  EXPECT_EQ(Evenements.back(), "deconnexion 1 0");
  EXPECT_FALSE(Autre.FermetureDemandee);
}

TEST_F(VclCommTcpTest, AnOrderActsForItsOwnConnectionOrOneItRelaysAndIsAnsweredThereAlone) {
  auto& A = Connecter("192.168.1.20");
  auto& B = Connecter("192.168.1.21");
  Loguer(1);
  Loguer(2);
  // A names B's connection and asks for every logged-in client: the answer goes to A alone.
  Envoyer(A, CM_DEMANDER_INFOS_VERSION, {2, 1});
  EXPECT_TRUE(B.Envoye.empty());
  auto Ordres = Decoder(A.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_ENVOYER_INFOS_VERSION}));
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{1, 2}));

  // A relay speaking for a client it carries keeps that client's number.
  const uint32_t C3 = Annoncer(A, 1, 5);
  A.Envoye.clear();
  Envoyer(A, CM_DEMANDER_INFOS_VERSION, {C3, 0});
  Ordres = Decoder(A.Envoye);
  ASSERT_EQ(Ordres.size(), 1u);
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{C3, 2}));
  // B cannot speak for A's relayed client.
  Envoyer(B, CM_DEMANDER_INFOS_VERSION, {C3, 2});
  EXPECT_EQ(Decoder(B.Envoye)[0].Infos, (TypeInfosEchange{2, 2}));
}

// Who may announce a client, and how many: the rule alone.
TEST(AdmissionClientRelaye, OnlyAProgramThatCarriesClientsAnnouncesThemWithinTheBounds) {
  struct TCas {
    const char* Quoi;
    TypeGenreProcess Genre;
    const char* Code;
    const char* LoginEtendu;
    uint32_t Profondeur;
    uint32_t Portes;
    TypeAdmissionRelaye Attendu;
  };
  using A = TypeAdmissionRelaye;
  const TCas Cas[] = {
      {"a relay identified", GP_Relais, "INV", "SPR", 0, 0, A::Admis},
      {"a data server identified", GP_Serveur, "INV", "DUP", 0, 0, A::Admis},
      {"an HTTP server identified", GP_ServeurHttp, "INV", "DUP", 0, 0, A::Admis},
      {"a relay that never identified", GP_Relais, "", "", 0, 0, A::NonPorteur},
      {"a workstation that never identified", GP_Client, "", "", 0, 0, A::NonPorteur},
      {"a workstation identified", GP_Client, "DUP", "", 0, 0, A::NonPorteur},
      {"a workstation identified, then announcing itself a relay", GP_Relais, "DUP", "", 0, 0, A::NonPorteur},
      {"a web service identified", GP_ServiceWeb, "DUP", "", 0, 0, A::NonPorteur},
      {"no kind", GP_Inconnu, "INV", "SPR", 0, 0, A::NonPorteur},
      {"another controller", GP_Controleur, "INV", "SPR", 0, 0, A::NonPorteur},
      {"a relay behind relays, the last level", GP_Relais, "INV", "SPR", ProfondeurMaxRelais - 1, 0, A::Admis},
      {"a relay at the deepest level", GP_Relais, "INV", "SPR", ProfondeurMaxRelais, 0, A::TropProfond},
      {"one below the cap", GP_Relais, "INV", "SPR", 0, 9, A::Admis},
      {"at the cap", GP_Relais, "INV", "SPR", 0, 10, A::Plafond},
      {"past the cap", GP_Relais, "INV", "SPR", 2, 11, A::Plafond},
  };
  for (const TCas& C : Cas) {
    TypeConnexionClient Porteur;
    Porteur.GenreProcess = C.Genre;
    Porteur.CodeUtilisateur = C.Code;
    Porteur.LoginEtendu = C.LoginEtendu;
    EXPECT_EQ(AdmettreClientRelaye(Porteur, C.Profondeur, C.Portes, 10), C.Attendu) << C.Quoi;
  }
}

TEST_F(VclCommTcpTest, AConnectionThatIsNoIdentifiedCarrierAnnouncesNobody) {
  auto& A = Connecter("192.168.1.60");
  // A workstation that never identified, then one identified as a user.
  for (int I = 0; I < 50; ++I)
    Envoyer(A, CM_DEMANDER_IDENT_CONNEXION, {1 + static_cast<uint32_t>(I), 2}, {static_cast<uint8_t>(I), 0, 0, 0});
  TypeConnexionClient C = Client(1);
  C.GenreProcess = GP_Client;
  C.CodeUtilisateur = "DUP";
  ASSERT_TRUE(Com->MettreAJourClientCourant(C, false));
  Envoyer(A, CM_DEMANDER_IDENT_CONNEXION, {1, 2}, {7, 0, 0, 0});
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Com->ProchainNumero(), 2u) << "no number is given";
  EXPECT_TRUE(A.Envoye.empty()) << "nothing is answered";
  ASSERT_EQ(Journal.size(), 1u) << "one line per connection";
  EXPECT_EQ(Journal[0],
            "Connexion n°1 de 192.168.1.60 : client relayé refusé, la connexion n°1 n'est pas identifiée comme "
            "relais, serveur de données ou serveur HTTP.");

  // Identified as a relay, it announces.
  IdentifierCommeProgramme(1, GP_Relais);
  Envoyer(A, CM_DEMANDER_IDENT_CONNEXION, {1, 2}, {7, 0, 0, 0});
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Evenements.back(), "prete 7 2");
}

TEST_F(VclCommTcpTest, AnnouncementsPastTheCapAreRefusedAndWrittenOnce) {
  Com->SetClientsRelayesMax(3);
  auto& R = Connecter("192.168.1.61");
  auto& Autre = Connecter("192.168.1.62");
  IdentifierCommeProgramme(1, GP_Relais);
  IdentifierCommeProgramme(2, GP_Serveur);
  // Two of its own, one behind the second: three on the relay's socket.
  const uint32_t C3 = Annoncer(R, 1, 10);
  Annoncer(R, 1, 11);
  Annoncer(R, C3, 12);
  for (uint8_t I = 0; I < 20; ++I) Envoyer(R, CM_DEMANDER_IDENT_CONNEXION, {1, 2}, {I, 0, 0, 0});
  EXPECT_EQ(Com->NombreClients(), 5u);
  EXPECT_EQ(Com->ProchainNumero(), 6u);
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0], "Connexion n°1 de 192.168.1.61 : client relayé refusé, la connexion porte déjà 3 clients.");
  // The cap is per connection: the data server still announces its own.
  Envoyer(Autre, CM_DEMANDER_IDENT_CONNEXION, {2, 2}, {1, 0, 0, 0});
  EXPECT_EQ(Com->NombreClients(), 6u);
  // A client gone makes room again.
  Com->ClientCourantDeconnecte(C3, true);
  EXPECT_EQ(Com->NombreClients(), 4u);
  Annoncer(R, 1, 13);
  Annoncer(R, 1, 14);
  EXPECT_EQ(Com->NombreClients(), 6u);
  Envoyer(R, CM_DEMANDER_IDENT_CONNEXION, {1, 2}, {15, 0, 0, 0});
  EXPECT_EQ(Com->NombreClients(), 6u);
  EXPECT_EQ(Journal.size(), 1u);
}

TEST_F(VclCommTcpTest, AChainOfRelaysStopsAtItsDeepestLevel) {
  auto& R = Connecter("192.168.1.63");
  uint32_t Dernier = 1;
  for (uint32_t Niveau = 1; Niveau <= ProfondeurMaxRelais; ++Niveau) Dernier = Annoncer(R, Dernier, Niveau);
  EXPECT_EQ(Com->NombreClients(), ProfondeurMaxRelais + 1);
  EXPECT_EQ(Com->ClientDirect(Dernier), Com->Client(1));
  IdentifierCommeProgramme(Dernier);
  Envoyer(R, CM_DEMANDER_IDENT_CONNEXION, {Dernier, 2}, {99, 0, 0, 0});
  EXPECT_EQ(Com->NombreClients(), ProfondeurMaxRelais + 1);
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0], Format("Connexion n°1 de 192.168.1.63 : client relayé refusé, plus de %d relais à la suite.",
                               {ProfondeurMaxRelais}));
}

// Runs Action on a thread of its own whose stack holds Taille bytes, and waits for its end (the
// communication is touched by that thread alone meanwhile).
void SurPetitePile(std::size_t Taille, std::function<void()> Action) {
  pthread_attr_t Attributs;
  ASSERT_EQ(pthread_attr_init(&Attributs), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&Attributs, Taille), 0);
  pthread_t Fil;
  ASSERT_EQ(pthread_create(
                &Fil, &Attributs,
                [](void* A) -> void* {
                  (*static_cast<std::function<void()>*>(A))();
                  return nullptr;
                },
                &Action),
            0);
  pthread_join(Fil, nullptr);
  pthread_attr_destroy(&Attributs);
}

// A chain far deeper than the bound (allowed here) goes without recursion, on a stack of 256 KiB: when
// its relay leaves, and when the server stops.
TEST_F(VclCommTcpTest, AChainOfTwelveThousandGoesWithItsRelayDeepestFirst) {
  constexpr uint32_t Profondeur = 12000;
  Com->SetProfondeurMaxRelais(Profondeur + 1);
  Com->SetClientsRelayesMax(Profondeur + 1);
  for (const bool ParArret : {false, true}) {
    Signales.clear();
    auto& R = Connecter("192.168.1.64");
    const uint32_t Relais = Com->ProchainNumero() - 1;
    uint32_t Dernier = Relais;
    for (uint32_t Niveau = 1; Niveau <= Profondeur; ++Niveau) Dernier = Annoncer(R, Dernier, Niveau);
    ASSERT_EQ(Com->NombreClients(), Profondeur + 1);
    EXPECT_EQ(Com->ClientDirect(Dernier), Com->Client(Relais));
    SurPetitePile(256 * 1024, [&] {
      if (ParArret)
        Com->Desactiver(MDA_ArretFonctionServeur, false);
      else
        Com->ClientCourantDeconnecte(Relais, true);
    });
    EXPECT_EQ(Com->NombreClients(), 0u);
    ASSERT_EQ(Signales.size(), Profondeur + 1);
    EXPECT_EQ(Signales.front(), Dernier) << "the deepest goes first";
    EXPECT_EQ(Signales.back(), Relais);
  }
}

// ---------------------------------------------------------------------------------------------------
// Sending to a selection

TEST_F(VclCommTcpTest, EachDestinationKindReachesItsRecipients) {
  auto& C1 = Connecter();
  auto& C2 = Connecter();
  auto& C3 = Connecter();
  const uint32_t C4 = Annoncer(C3, 3, 9);  // relayed by 3
  Loguer(1);
  Loguer(3);
  Loguer(C4);
  struct TCas {
    TypeInfosEchange Infos;
    std::vector<int> Atteints;  // which of sockets 1, 2, 3 receive the frame
  };
  const TCas Cas[] = {
      {{1, 0}, {2, 3}},  // every direct connection but the one named
      {{0, 0}, {1, 2, 3}},
      {{0, 1}, {1, 3}},  // logged in only; the relayed client is reached through its relay's own
                         // copy
      {{3, 3}, {1, 2}},
      {{3, 4}, {1}},
      {{2, 2}, {2}},
      {{C4, 2}, {3}},  // the relay's socket carries it
      {{0, 5}, {}},
      {{1, 200}, {}},
      {{99, 2}, {}},  // unknown connection
  };
  TClientTcpFactice* Sockets[] = {&C1, &C2, &C3};
  for (const auto& Cas1 : Cas) {
    for (auto* S : Sockets) S->Envoye.clear();
    Com->EnvoyerOrdreAvecDonnees(Cas1.Infos, 0x4242, std::vector<uint8_t>{1, 2, 3});
    std::vector<int> Atteints;
    for (int I = 0; I < 3; ++I)
      if (!Sockets[I]->Envoye.empty()) {
        Atteints.push_back(I + 1);
        const auto Ordres = Decoder(Sockets[I]->Envoye);
        ASSERT_EQ(Ordres.size(), 1u);
        EXPECT_EQ(Ordres[0].Infos, Cas1.Infos) << "the record keeps the exchange record it was sent with";
      }
    EXPECT_EQ(Atteints, Cas1.Atteints) << "kind " << int(Cas1.Infos.Genre) << ", connection "
                                       << Cas1.Infos.IdentConnexion;
  }
}

TEST_F(VclCommTcpTest, EachRecipientGetsTheFrameEncipheredWithItsOwnSetting) {
  auto& C1 = Connecter();
  auto& C2 = Connecter();
  Com->Crypteur().DefinirGenerateurAleatoire(OctetsFixes);
  std::array<uint8_t, 136> Parametres{};
  const auto Envoi = ParametresAES("cle-client-1").Encoder();
  std::copy(Envoi.begin(), Envoi.end(), Parametres.begin());
  const auto Reception = ParametresAES("cle-client-1").Encoder();
  std::copy(Reception.begin(), Reception.end(), Parametres.begin() + 68);
  ASSERT_TRUE(Com->EcrireParametresCryptage(&C1, Parametres));
  std::array<uint8_t, 136> Relus{};
  ASSERT_TRUE(Com->LireParametresCryptage(&C1, Relus));
  EXPECT_EQ(Relus, Parametres);

  Com->EnvoyerOrdreAvecDonnees({0, 0}, 0x4242, std::vector<uint8_t>{7, 7});
  ASSERT_GE(C1.Envoye.size(), 2u);
  EXPECT_EQ(C1.Envoye[1], ModeTrameCryptee);
  EXPECT_EQ(C2.Envoye[1], ModeTrameCompressee);
  const auto Ordres = Decoder(C1.Envoye, ParametresAES("cle-client-1"));
  ASSERT_EQ(Ordres.size(), 1u);
  EXPECT_EQ(Ordres[0].Donnees, (std::vector<uint8_t>{7, 7}));
  EXPECT_EQ(Decoder(C2.Envoye)[0].Donnees, (std::vector<uint8_t>{7, 7}));
}

// ---------------------------------------------------------------------------------------------------
// Writing: partial writes, queue, overflow, closing

TEST_F(VclCommTcpTest, PartialWritesAreQueuedAndFlushedInOrder) {
  auto& C = Connecter();
  std::mt19937 Alea(7);
  std::vector<uint8_t> Grand(3000);
  for (auto& O : Grand) O = static_cast<uint8_t>(Alea());
  C.Script = {1024, 300};
  Com->EnvoyerOrdreAvecDonnees({1, 2}, 0x4243, Grand);
  EXPECT_EQ(C.Pieces, (std::vector<int32_t>{1024, 1024}));
  EXPECT_EQ(C.Envoye.size(), 1324u);
  // Bytes wait: the next frame goes behind them, without touching the socket.
  Com->EnvoyerOrdreAvecDonnees({1, 2}, 0x4244, std::vector<uint8_t>{1});
  EXPECT_EQ(C.Pieces.size(), 2u);
  Serveur->SignalerEcriture(C);
  const auto Ordres = Decoder(C.Envoye);
  EXPECT_EQ(Codes(Ordres), (std::vector<uint32_t>{0x4243, 0x4244}));
  EXPECT_EQ(Ordres[0].Donnees, Grand);
  for (size_t I = 2; I < C.Pieces.size(); ++I) EXPECT_LE(C.Pieces[I], 1024);
}

TEST_F(VclCommTcpTest, MoreThanTenMebibytesWaitingClosesTheConnectionWithoutOrder) {
  auto& C = Connecter();
  C.Bloque = true;
  std::mt19937 Alea(11);
  std::vector<uint8_t> Donnees(static_cast<size_t>(TailleMaxTrame));
  for (auto& O : Donnees) O = static_cast<uint8_t>(Alea());
  Com->EnvoyerOrdreAvecDonnees({1, 2}, 0x4245, Donnees);
  EXPECT_TRUE(C.FermetureDemandee);
  EXPECT_TRUE(C.Reste.empty()) << "what waited is dropped";
  Boucle.TraiterEnAttente();
  EXPECT_EQ(Com->NombreClients(), 0u);
}

// A frame header: protocol byte 1, the mode, the payload length.
std::vector<uint8_t> Entete(uint8_t Mode, uint32_t Longueur) {
  return {1,
          Mode,
          static_cast<uint8_t>(Longueur),
          static_cast<uint8_t>(Longueur >> 8),
          static_cast<uint8_t>(Longueur >> 16),
          static_cast<uint8_t>(Longueur >> 24)};
}

std::vector<uint8_t> Joindre(std::vector<uint8_t> A, const std::vector<uint8_t>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Until it identified, a connection's frames are small: a larger header is a damaged frame, reported,
// its input dropped, whole or not; once identified, it may send a frame of up to 10 MiB.
TEST_F(VclCommTcpTest, AFrameIsSmallUntilItsConnectionIdentified) {
  auto& A = Connecter("192.168.1.70");
  Serveur->Recevoir(A, Joindre(Entete(1, TailleMaxTrameNonIdentifiee), std::vector<uint8_t>(100, 0)));
  EXPECT_EQ(Enregistrement(1).FileEntree()->TailleDisponible(), 106u) << "the largest waits for its bytes";
  auto& B = Connecter("192.168.1.71");
  Serveur->Recevoir(B, Joindre(Entete(1, TailleMaxTrame - 1), std::vector<uint8_t>(100, 0)));
  EXPECT_EQ(Enregistrement(2).FileEntree()->TailleDisponible(), 0u);
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";192.168.1.71;"), std::string::npos);
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";525;"), std::string::npos) << "the connection, then the frame";
  // The same once identified (a relay, here): the frame waits for its bytes.
  IdentifierCommeProgramme(2);
  Serveur->Recevoir(B, Joindre(Entete(1, TailleMaxTrame - 1), std::vector<uint8_t>(100, 0)));
  EXPECT_EQ(Enregistrement(2).FileEntree()->TailleDisponible(), 106u);
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";525;"), std::string::npos) << "nothing more counted";
}

// What waits in the inputs of the connections that have not identified: past 1 MiB all together, the
// connections silent longest lose it and are closed, until three quarters of it are left. A connection
// that identified neither counts nor is closed for it.
TEST_F(VclCommTcpTest, InputPastTheBudgetOfUnidentifiedConnectionsClosesTheSilentLongestFirst) {
  auto& Relais = Connecter("10.9.0.1");
  IdentifierCommeProgramme(1);
  Serveur->Recevoir(Relais, Joindre(Entete(1, 4 << 20), std::vector<uint8_t>(2 << 20, 0)));
  EXPECT_EQ(Com->Surveillance().EnAttente(), 0u);
  // Part of a frame of 4096 bytes, 4006 bytes, from each connection in turn, 10 ms apart: 261 fit.
  const std::vector<uint8_t> Partie = Joindre(Entete(1, 4096), std::vector<uint8_t>(4000, 0));
  std::vector<TClientTcpFactice*> Muets;
  const auto Ajouter = [&] {
    const std::size_t I = Muets.size();
    const std::string Adresse =
        Format("10.1.%d.%d", {static_cast<int32_t>(I / 200), static_cast<int32_t>(I % 200 + 1)});
    Muets.push_back(&Connecter(Adresse.c_str()));
    Horloge.Avancer(10);
    Serveur->Recevoir(*Muets.back(), Partie);
  };
  while (Muets.size() < 261) Ajouter();
  EXPECT_EQ(Com->Surveillance().EnAttente(), 261u * 4006);
  // The first one goes on with its frame: it is no longer the one silent longest.
  Horloge.Avancer(10);
  Serveur->Recevoir(*Muets[0], std::vector<uint8_t>(1, 0));
  JournalNiveaux.clear();
  Ajouter();
  // 262 x 4006 + 1 bytes: 66 connections go to come down to 786,432.
  for (std::size_t I = 0; I < Muets.size(); ++I) {
    const bool Fermee = I >= 1 && I <= 66;
    EXPECT_EQ(Muets[I]->FermetureDemandee, Fermee) << I;
    if (Fermee) {
      EXPECT_EQ(Com->ClientParSocket(Muets[I])->FileEntree()->TailleDisponible(), 0u) << I;
    }
  }
  EXPECT_FALSE(Relais.FermetureDemandee);
  EXPECT_EQ(Com->Surveillance().EnAttente(), 196u * 4006 + 1);
  std::vector<std::string> Notices;
  for (const auto& [Niveau, Ligne] : JournalNiveaux)
    if (Niveau == NJ_Notice) Notices.push_back(Ligne);
  ASSERT_EQ(Notices.size(), 66u);
  EXPECT_EQ(Notices[0],
            "Connexion n°3 de 10.1.0.2 fermée : 4006 octets en attente, au-delà de 1024 Kio en attente pour les "
            "connexions non identifiées.");
  // The records go with their sockets, and what they held with them.
  Boucle.TraiterEnAttente();
  EXPECT_EQ(Com->NombreClients(), 1u + 262 - 66);
}

// Near the descriptor limit: the oldest connections that never identified are cut, those closing
// already first, a quarter of the reserve at a time (those cut count until they are gone), never one
// that identified (even logged out since) nor the one just accepted; the message log says so once per
// run of a minute.
TEST_F(VclCommTcpTest, NearTheDescriptorLimitTheOldestUnidentifiedConnectionsAreCutFirst) {
  const TLimiteDescripteurs Limite{1000, 64};  // 16 at a time
  std::vector<TClientTcpFactice*> S;
  for (int I = 0; I < 24; ++I) S.push_back(&Connecter(Format("10.2.0.%d", {I + 1}).c_str()));  // connections 1 to 24
  // 1 logged in; 2 identified, then logged out (its code cleared); 5 closing already.
  TypeConnexionClient C1 = Client(1);
  C1.CodeUtilisateur = "DUP";
  C1.Identifiee = true;
  C1.EtatLogin = 0;
  ASSERT_TRUE(Com->MettreAJourClientCourant(C1, false));
  TypeConnexionClient C2 = Client(2);
  C2.Identifiee = true;
  ASSERT_TRUE(Com->MettreAJourClientCourant(C2, false));
  Com->FermerClientNumero(5, MDA_Aucun, 0);
  Serveur->Recevoir(*S[2], Joindre(Entete(1, 100), {1, 2, 3}));  // 3 holds part of a frame
  Journal.clear();
  const auto Coupees = [&] {
    std::vector<uint32_t> N;
    for (std::size_t I = 0; I < S.size(); ++I)
      if (S[I]->Coupee) N.push_back(static_cast<uint32_t>(I + 1));
    return N;
  };

  Serveur->SignalerReserve(S[23], Limite);
  EXPECT_EQ(Coupees(), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_TRUE(S[2]->Reste.empty()) << "nothing goes out of a cut";
  EXPECT_EQ(Com->Surveillance().EnAttente(), 0u);
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0],
            "Limite de descripteurs presque atteinte (1000, dont 64 en réserve) : les connexions les plus anciennes "
            "qui ne se sont pas identifiées sont fermées.");
  // Cut, they are still going: a turn of accepts asks again, for nothing.
  Serveur->SignalerReserve(S[23], Limite);
  EXPECT_EQ(Coupees().size(), 16u);
  Boucle.TraiterEnAttente();
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2, 19, 20, 21, 22, 23, 24}));
  // Once gone, the next ones go, the one just accepted last; the log said it already.
  Horloge.Avancer(59000);
  Serveur->SignalerReserve(nullptr, Limite);
  Boucle.TraiterEnAttente();
  EXPECT_EQ(NumerosClients(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Journal.size(), 1u);
  // A minute later it is a new run.
  auto& Nouvelle = Connecter("10.2.1.1");
  Horloge.Avancer(60000);
  Serveur->SignalerReserve(nullptr, Limite);
  EXPECT_TRUE(Nouvelle.Coupee);
  EXPECT_EQ(Journal.size(), 2u);
}

TEST_F(VclCommTcpTest, ClosingAClientSendsItsDisconnectionThenClosesAfterTheLastFrame) {
  auto& C = Connecter();
  C.Script = {10};
  Com->FermerClientNumero(1, MDA_DeconnexionParAdministrateur, 2.5);
  // Nothing waited: the call returned at once, the socket holds the rest of the frame to write out.
  EXPECT_EQ(C.Envoye.size(), 10u);
  EXPECT_TRUE(C.FermetureDemandee);
  EXPECT_FALSE(C.Reste.empty());
  EXPECT_TRUE(Client(1).FermetureDemandee);
  EXPECT_EQ(Enregistrement(1).FileSortie()->TailleDisponible(), 0u);
  // The record goes with the socket's disconnection.
  EXPECT_EQ(Com->NombreClients(), 1u);
  Boucle.TraiterEnAttente();
  EXPECT_EQ(Com->NombreClients(), 0u);
  const auto Ordres = Decoder(C.ToutEnvoye());
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  EXPECT_EQ(Ordres[0].Donnees, EncoderDeconnexion(MDA_DeconnexionParAdministrateur, 2.5));
  // Closing twice asks once.
  Com->FermerClientNumero(1, MDA_Silencieux, 0);
}

TEST_F(VclCommTcpTest, DeactivationTellsEveryClientAndEmptiesTheTable) {
  auto& C1 = Connecter();
  auto& C2 = Connecter();
  C2.Bloque = true;
  Annoncer(C1, 1, 4);
  ASSERT_TRUE(Com->Desactiver(MDA_ArretFonctionServeur, false));
  EXPECT_EQ(Com->NombreClients(), 0u);
  EXPECT_FALSE(Serveur->Ouvert());
  EXPECT_FALSE(Com->ContactActif());
  for (auto* C : {&C1, &C2}) {
    EXPECT_TRUE(C->FermetureDemandee);
    const auto Ordres = Decoder(C->ToutEnvoye());
    ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
    EXPECT_EQ(Ordres[0].Donnees[0], MDA_ArretFonctionServeur);
  }
  EXPECT_EQ(Signales, (std::vector<uint32_t>{3, 1, 2}));
  // The sockets' late disconnections find nothing to do.
  Boucle.TraiterEnAttente();
  EXPECT_EQ(std::count(Evenements.begin(), Evenements.end(), "deconnexion 1 0"), 1);
}

// ---------------------------------------------------------------------------------------------------
// Server-level orders

std::vector<uint8_t> HostClient(uint8_t Genre, const char* Poste, size_t Taille = 305) {
  std::vector<uint8_t> H(Taille, 0);
  H[0] = Genre;
  const auto Nom = ShortString<31>(Poste).Encoder();
  std::copy(Nom.begin(), Nom.end(), H.begin() + 1);
  TypeVersion V;
  V.Nom = "KALZANE";
  V.Parties = {6, 0, 7, 2};
  const auto Ver = V.Encoder();
  if (Taille >= 305) std::copy(Ver.begin(), Ver.end(), H.begin() + 33);
  return H;
}

TEST_F(VclCommTcpTest, AHostRecordOf305BytesIsStoredAndAnsweredWithOurs) {
  auto& C = Connecter();
  std::vector<uint32_t> Recus;
  Com->SetSurReceptionHostClient([&](TCommunicationIp*, uint32_t N, const TypeHostClient& H) {
    Recus.push_back(N);
    EXPECT_EQ(H[0], GP_Client);
  });
  Envoyer(C, CM_ENVOYER_HOST, {1, 2}, HostClient(GP_Client, "POSTE-12"));
  const auto Rec = Client(1);
  EXPECT_EQ(Rec.GenreProcess, GP_Client);
  EXPECT_EQ(Rec.NomPoste, "POSTE-12");
  EXPECT_EQ(Rec.Version.Nom, "KALZANE");
  EXPECT_EQ(Rec.Version.Parties, (TypePartiesVersion{6, 0, 7, 2}));
  EXPECT_EQ(Recus, (std::vector<uint32_t>{1}));
  const auto Ordres = Decoder(C.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_ENVOYER_HOST}));
  EXPECT_EQ(Ordres[0].Donnees.size(), TailleHostServeur);
}

TEST_F(VclCommTcpTest, AHostRecordOf304BytesIsIgnoredWithoutClosing) {
  auto& C = Connecter();
  Envoyer(C, CM_ENVOYER_HOST, {1, 2}, HostClient(GP_Client, "POSTE-12", 304));
  EXPECT_EQ(Client(1).GenreProcess, GP_Inconnu);
  EXPECT_TRUE(C.Envoye.empty());
  EXPECT_FALSE(C.FermetureDemandee);
}

TEST_F(VclCommTcpTest, AKindTheAddressMayNotBeIsClosedAndTheRestOfTheReadWaits) {
  BL->Reglages().FiltrageDesApplications = true;
  auto& C = Connecter("192.168.1.40");
  std::vector<uint8_t> Deux = Trame(CM_ENVOYER_HOST, {1, 2}, HostClient(GP_Relais, "RELAIS"));
  const auto Suite = Trame(CM_DEMANDER_INFOS_VERSION, {1, 2});
  Deux.insert(Deux.end(), Suite.begin(), Suite.end());
  Serveur->Recevoir(C, Deux);
  EXPECT_EQ(Client(1).GenreProcess, GP_Inconnu);
  EXPECT_TRUE(C.FermetureDemandee);
  const auto Ordres = Decoder(C.ToutEnvoye());
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DECONNEXION}));
  EXPECT_EQ(Ordres[0].Donnees[0], MDA_AdresseIpInterditeACeTypeDeClient);
}

TEST_F(VclCommTcpTest, VersionRequestIsAnsweredWithTheApplicationsVersion) {
  auto& C = Connecter();
  DefinirCrochetVersion([](TypeVersion& V) {
    V.Nom = "KALZANE";
    V.Parties = {6, 0, 7, 2};
  });
  Envoyer(C, CM_DEMANDER_INFOS_VERSION, {1, 2});
  DefinirCrochetVersion(nullptr);
  Envoyer(C, CM_DEMANDER_INFOS_VERSION, {1, 2});
  const auto Ordres = Decoder(C.Envoye);
  ASSERT_EQ(Ordres.size(), 2u);
  ASSERT_EQ(Ordres[0].Donnees.size(), 272u);
  EXPECT_EQ(Ordres[0].Donnees[0], 7);
  EXPECT_EQ(std::string(Ordres[0].Donnees.begin() + 1, Ordres[0].Donnees.begin() + 8), "KALZANE");
  EXPECT_EQ(Ordres[0].Donnees[256 + 8], 7);
  EXPECT_EQ(Ordres[1].Donnees, std::vector<uint8_t>(272, 0));
}

// The answers of one read go out together, in one write, after its last frame; the bytes are those
// the frames would have made one by one.
TEST_F(VclCommTcpTest, TheAnswersOfOneReadGoOutInOneWrite) {
  auto& C = Connecter();
  const std::size_t Avant = C.Pieces.size();
  std::vector<uint8_t> Trois;
  for (int I = 0; I < 3; ++I) {
    const auto Demande = Trame(CM_DEMANDER_INFOS_VERSION, {1, 2});
    Trois.insert(Trois.end(), Demande.begin(), Demande.end());
  }
  Serveur->Recevoir(C, Trois);
  ASSERT_EQ(C.Pieces.size(), Avant + 1);
  const auto Ordres = Decoder(C.ToutEnvoye());
  EXPECT_EQ(Codes(Ordres),
            (std::vector<uint32_t>{CM_ENVOYER_INFOS_VERSION, CM_ENVOYER_INFOS_VERSION, CM_ENVOYER_INFOS_VERSION}));
}

TEST_F(VclCommTcpTest, ClientInformationIsStoredAndHandedOn) {
  auto& C = Connecter();
  std::vector<uint8_t> Vu;
  Com->SetReceptionInfoClient([&](uint32_t N, std::span<const uint8_t> D) {
    EXPECT_EQ(N, 1u);
    Vu.assign(D.begin(), D.end());
  });
  const auto Infos = ShortString<100>("Poste de la comptabilité").Encoder();
  Envoyer(C, CM_ENVOYER_INFO_CLIENT_CONNECTE, {1, 2}, {Infos.begin(), Infos.end()});
  EXPECT_EQ(Client(1).InfosClient, "Poste de la comptabilité");
  EXPECT_EQ(Vu.size(), 101u);
}

TEST_F(VclCommTcpTest, StreamSavingAsksTheSenderForItsStream) {
  auto& C = Connecter();
  Envoyer(C, CM_SAUVER_STREAM, {0, 1}, {1});
  const auto Ordres = Decoder(C.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_DEMANDER_STREAM}));
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{1, 2}));
  EXPECT_EQ(Ordres[0].Donnees, (std::vector<uint8_t>{1}));
}

TEST_F(VclCommTcpTest, ARequestNeedsAnEncipheredConnectionAndTheServersConsent) {
  auto& C = Connecter();
  std::vector<std::string> Executees;
  Com->SetExecuterRequete(
      [&](TCommunicationTcp*, uint32_t N, uint32_t Code, uint32_t Valeur, const uint8_t* D, uint32_t T) {
        Executees.push_back(Format("%d %x %d %d", {N, Code, Valeur, T}));
        EXPECT_EQ(D[0], 0xAA);
      });
  Com->SetAutorisationRequete([](uint32_t, uint32_t Code) { return Code != 0x99; });
  const auto Requete = EncoderRequete({1, 2}, 0x1234, 99, std::vector<uint8_t>{0xAA, 0xBB});
  Envoyer(C, CM_ENVOYER_REQUETE, {1, 2}, Requete);
  auto Ordres = Decoder(C.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_REPONDRE_REQUETE}));
  EXPECT_EQ(Ordres[0].Donnees, (std::vector<uint8_t>{0}));
  EXPECT_TRUE(Executees.empty());

  // Both settings in AES: the request runs (the peer's frames are now enciphered too).
  TypeConnexionClient Rec = Client(1);
  Rec.ParametresEnvoi = Rec.ParametresReception = ParametresAES("cle-session");
  ASSERT_TRUE(Com->MettreAJourClientCourant(Rec, false));
  C.Envoye.clear();
  std::vector<uint8_t> Stockage;
  const auto Clair = Trame(CM_ENVOYER_REQUETE, {1, 2}, Requete);
  const auto Chiffree = CrypterTrame(Com->Crypteur(), Clair, ParametresAES("cle-session"), Stockage);
  Serveur->Recevoir(C, std::vector<uint8_t>(Chiffree.begin(), Chiffree.end()));
  EXPECT_EQ(Executees, (std::vector<std::string>{"1 1234 99 2"}));
  EXPECT_TRUE(C.Envoye.empty());

  // A data length past the payload is refused as damaged.
  auto Faux = Requete;
  Faux[15] = 3;
  const auto Clair2 = Trame(CM_ENVOYER_REQUETE, {1, 2}, Faux);
  const auto Chiffree2 = CrypterTrame(Com->Crypteur(), Clair2, ParametresAES("cle-session"), Stockage);
  Serveur->Recevoir(C, std::vector<uint8_t>(Chiffree2.begin(), Chiffree2.end()));
  EXPECT_EQ(Executees.size(), 1u);
  EXPECT_NE(BL->TexteAdressesSurveillees().find(";525;"), std::string::npos);
}

TEST_F(VclCommTcpTest, ADisconnectionOrderStopsTheReadAndLeavesTheNextOrderWaiting) {
  auto& C = Connecter();
  std::vector<std::string> Vus;
  Com->SetOnDeconnexionApplicatif([&](TCommunicationTcp*, uint32_t N, TypeModeDeconnexionApplicatif M, TDateTime P) {
    Vus.push_back(Format("%d %d %s", {N, static_cast<int>(M), FloatToStr(P)}));
  });
  auto Deux = Trame(CM_DECONNEXION, {1, 2}, EncoderDeconnexion(MDA_Silencieux, 1.5));
  const auto Suite = Trame(CM_DEMANDER_INFOS_VERSION, {1, 2});
  Deux.insert(Deux.end(), Suite.begin(), Suite.end());
  Serveur->Recevoir(C, Deux);
  EXPECT_EQ(Vus, (std::vector<std::string>{"1 1 1,5"}));
  EXPECT_TRUE(C.Envoye.empty());
  EXPECT_EQ(Enregistrement(1).FileEntree()->TailleDisponible(), Suite.size());
}

// A relay reports its clients' departures with the orders of its other clients: they are all read in
// the one write, up to the relay's own departure, which stops the read.
TEST_F(VclCommTcpTest, DeparturesOfRelayedClientsLeaveTheReadGoingUpToTheRelaysOwn) {
  auto& R = Connecter();
  const uint32_t C2 = Annoncer(R, 1, 1);
  const uint32_t C3 = Annoncer(R, 1, 2);
  const uint32_t C4 = Annoncer(R, 1, 3);
  std::vector<uint32_t> Partis;
  Com->SetOnDeconnexionApplicatif(
      [&](TCommunicationTcp*, uint32_t N, TypeModeDeconnexionApplicatif, TDateTime) { Partis.push_back(N); });
  R.Envoye.clear();
  std::vector<uint8_t> Octets;
  for (const auto& T : {Trame(CM_DECONNEXION, {C2, 2}, EncoderDeconnexion(MDA_Silencieux, 0)),
                        Trame(CM_DECONNEXION, {C3, 2}, EncoderDeconnexion(MDA_Silencieux, 0)),
                        Trame(CM_DEMANDER_INFOS_VERSION, {C4, 2}),
                        Trame(CM_DECONNEXION, {1, 2}, EncoderDeconnexion(MDA_Silencieux, 0))})
    Octets.insert(Octets.end(), T.begin(), T.end());
  const auto Suite = Trame(CM_DEMANDER_INFOS_VERSION, {C4, 2});
  Octets.insert(Octets.end(), Suite.begin(), Suite.end());
  Serveur->Recevoir(R, Octets);
  EXPECT_EQ(Partis, (std::vector<uint32_t>{C2, C3, 1}));
  const auto Ordres = Decoder(R.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_ENVOYER_INFOS_VERSION}));
  EXPECT_EQ(Ordres[0].Infos, (TypeInfosEchange{C4, 2}));
  EXPECT_EQ(Enregistrement(1).FileEntree()->TailleDisponible(), Suite.size());
}

TEST_F(VclCommTcpTest, AnExceptionOutsideTheSystemsFamilyStopsAtTheSocketEvent) {
  auto& C = Connecter();
  Com->EnregistrerOrdre(0x7778, "LEVE", 0, 0,
                        [](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) -> bool {
                          throw std::runtime_error("panne");
                        });
  EXPECT_NO_THROW(Envoyer(C, 0x7778, {1, 2}));
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_NE(Journal[0].find("LireSocketClient"), std::string::npos);
  EXPECT_NE(Journal[0].find("panne"), std::string::npos);
  // The connection goes on.
  Envoyer(C, CM_DEMANDER_INFOS_VERSION, {1, 2});
  EXPECT_EQ(Codes(Decoder(C.Envoye)), (std::vector<uint32_t>{CM_ENVOYER_INFOS_VERSION}));
}

// ---------------------------------------------------------------------------------------------------
// Socket errors

TEST_F(VclCommTcpTest, SocketErrorsAreLoggedAndCloseTheSocketExceptOnSending) {
  auto& C1 = Connecter("192.168.1.20");
  auto& C2 = Connecter("192.168.1.21");
  auto& C3 = Connecter("192.168.1.22");
  Serveur->SignalerErreur(C1, eeConnect, 10061);
  EXPECT_TRUE(C1.FermetureDemandee);
  EXPECT_EQ(Com->CodeErreur(), 10061);
  EXPECT_EQ(Com->ErreurEvenement(), eeConnect);
  ASSERT_EQ(Journal.size(), 1u);
  EXPECT_EQ(Journal[0], "Erreur de connexion sur la connexion avec 192.168.1.20. " + TexteVerifierTcpIp());
  EXPECT_TRUE(Boites.empty()) << "no box per error";

  Serveur->SignalerErreur(C2, eeSend, 32);
  EXPECT_FALSE(C2.FermetureDemandee);
  EXPECT_EQ(Journal.size(), 2u);

  Serveur->SignalerErreur(C3, eeDisconnect, 104);
  EXPECT_TRUE(C3.FermetureDemandee);
  EXPECT_EQ(Journal.size(), 2u) << "a disconnection error writes nothing";

  std::vector<int32_t> Vus;
  Com->SetSurErreurSocket([&](TCommunicationTcp*, ISocketClientTcp&, TErrorEvent, int32_t& Code) {
    Vus.push_back(Code);
    Code = 0;
  });
  Serveur->SignalerErreur(C2, eeReceive, 5);
  EXPECT_EQ(Vus, (std::vector<int32_t>{5}));
  EXPECT_FALSE(C2.FermetureDemandee);
  EXPECT_EQ(Journal.size(), 2u);
}

// The line of a socket error is the program's own words, its two sentences on one line: nothing in it
// is written as a code, as a line break a peer's text held would be.
TEST_F(VclCommTcpTest, EachSocketErrorIsOneLineOfTheProgramsWords) {
  struct Cas {
    TErrorEvent Evenement;
    const char* Attendue;
  } const Table[] = {
      {eeGeneral, "Erreur générale sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du poste."},
      {eeSend, "Erreur d'envoi sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du poste."},
      {eeReceive, "Erreur de lecture sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du poste."},
      {eeConnect, "Erreur de connexion sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du poste."},
      {eeAccept,
       "Erreur d'acceptation de connexion sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du "
       "poste."},
      {eeLookup, "Erreur inconnue sur la connexion avec 192.168.1.20. Vérifiez la configuration TCP/IP du poste."},
  };
  for (const Cas& C : Table) {
    SCOPED_TRACE(C.Attendue);
    auto& Socket = Connecter("192.168.1.20");
    Journal.clear();
    Serveur->SignalerErreur(Socket, C.Evenement, 5);
    ASSERT_EQ(Journal.size(), 1u);
    EXPECT_EQ(Journal[0], C.Attendue);
    EXPECT_EQ(FormaterJournal(FJ_Journald, NJ_Avertissement, 0, Journal[0]).find('\\'), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------------------
// Answers built for the server component

TEST_F(VclCommTcpTest, IdentificationAnswerGoldenBytes) {
  Connecter();
  Com->ReponsesLogin().DefinirGenerateurAleatoire(OctetsFixes);
  Com->Crypteur().DefinirGenerateurAleatoire(OctetsFixes);
  TypeConnexionClient C = Client(1);
  C.CodeUtilisateur = "ABC";
  ASSERT_TRUE(Com->MettreAJourClientCourant(C, false));
  auto& S = *static_cast<TClientTcpFactice*>(Enregistrement(1).Socket());
  Com->ReponsesLogin().EnvoyerReponseIdentification(1, 0x01020304, "cle-reponse", true, 0);
  Com->ReponsesLogin().EnvoyerReponseIdentification(1, 0, "cle-reponse", false, 4);
  const auto Ordres = Decoder(S.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_REPONSE_IDENTIFICATION, CM_REPONSE_IDENTIFICATION}));
  ASSERT_EQ(Ordres[0].Donnees.size(), TailleReponseIdentification);
  const std::string Attendu = "03414243" + std::string(27 * 2, '0') + "00" + "04030201" + "00" +
                              // envelope: MD5 of A0..AF, T = 56, P = 16, AES-128-CTR of A0..AF A0..AF under
                              // MD5("cle-reponse") (computed apart with openssl enc -aes-128-ctr)
                              "7a9f7727b9c86c1d99f77fbb06fc16bd"
                              "38000000"
                              "10000000"
                              "a4b9497b6101fe79fe077d383837b81e64589b00cc9742a0a07da3bc269a18ea"
                              "0000";
  EXPECT_EQ(Ordres[0].Donnees, Hexa(Attendu));
  EXPECT_EQ(Client(1).Defi, (std::array<uint8_t, 16>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
                                                     0xAB, 0xAC, 0xAD, 0xAE, 0xAF}));
  // Not relayed: no user code; the result byte.
  EXPECT_EQ(std::vector<uint8_t>(Ordres[1].Donnees.begin(), Ordres[1].Donnees.begin() + 37),
            Hexa(std::string(32 * 2, '0') + "00000000" + "04"));
}

TEST_F(VclCommTcpTest, AuthenticationAnswerCarriesTheSessionKeyEnciphered) {
  auto& S = Connecter();
  int Appel = 0;
  Com->ReponsesLogin().DefinirGenerateurAleatoire([&](std::span<uint8_t> O) {
    for (size_t i = 0; i < O.size(); ++i) O[i] = static_cast<uint8_t>(0x10 * (Appel + 1) + i);
    ++Appel;
  });
  std::array<uint8_t, 32> Reponse{};
  for (size_t i = 0; i < 32; ++i) Reponse[i] = static_cast<uint8_t>(0xC0 + i);
  const auto Cle = Com->ReponsesLogin().EnvoyerReponseAuthentification(1, 0, Reponse, false, "cle-connexion");
  const auto CleRelais = Com->ReponsesLogin().EnvoyerReponseAuthentification(1, 0, Reponse, true, "cle-connexion");
  const auto Ordres = Decoder(S.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_REPONSE_AUTHENTIFICATION, CM_REPONSE_AUTHENTIFICATION}));
  for (const auto& O : Ordres) ASSERT_EQ(O.Donnees.size(), TailleReponseAuthentification);
  const auto& D = Ordres[0].Donnees;
  EXPECT_EQ(D[0], 0);
  EXPECT_TRUE(std::equal(Reponse.begin(), Reponse.end(), D.begin() + 1));
  EXPECT_EQ(Cle[0], 0x10);
  EXPECT_EQ(D[33], 0x20) << "16 random bytes, not the key, for a direct client";
  EXPECT_EQ(std::vector<uint8_t>(D.begin() + 49, D.begin() + 56), Hexa("000000 38000000"));
  EXPECT_EQ(std::vector<uint8_t>(D.end() - 3, D.end()), Hexa("000000"));
  // The envelope at 56 deciphers with the connection's key text to the session key.
  TPtr<TClassCryptageClientServeur> Crypteur{Create<TClassCryptageClientServeur>()};
  Crypteur->SetGenre(Genre_Cryptage_AES);
  Crypteur->SetCle("cle-connexion");
  Crypteur->SetAction(Action_Decryptage);
  Crypteur->DefinirEntree(D.data() + 56, 56);
  ASSERT_EQ(Crypteur->TailleSortie(), 16u);
  std::array<uint8_t, 16> Clair{};
  ASSERT_TRUE(Crypteur->CrypterTampon(Clair.data()));
  EXPECT_EQ(Clair, Cle);
  // For a relay the key also travels in clear at 33.
  EXPECT_TRUE(std::equal(CleRelais.begin(), CleRelais.end(), Ordres[1].Donnees.begin() + 33));
}

TEST_F(VclCommTcpTest, LoginAnswerAndConnectionNumberOrderGoldenBytes) {
  auto& S = Connecter();
  Com->ReponsesLogin().EnvoyerReponseLogin(1, 0x0306);
  Com->EnvoyerIdentConnexion(1, 0, 1);
  Com->EnvoyerDemandeLogin(1, 12, 9);
  const auto Ordres = Decoder(S.Envoye);
  ASSERT_EQ(Codes(Ordres), (std::vector<uint32_t>{CM_REPONSE_LOGIN, CM_ENVOYER_IDENT_CONNEXION, CM_DEMANDER_LOGIN}));
  EXPECT_EQ(Ordres[0].Donnees, Hexa("0603"));
  EXPECT_EQ(Ordres[1].Donnees, Hexa("00000000 01000000"));
  EXPECT_EQ(Ordres[2].Donnees, Hexa("0c000000 09000000"));
  for (const auto& O : Ordres) EXPECT_EQ(O.Infos, (TypeInfosEchange{1, 2}));
}

// ---------------------------------------------------------------------------------------------------
// Activation, timers

TEST(VclCommTcpActivation, APortThatIsNeitherANumberNorAServiceShowsItsMessage) {
  TBoucleEvenementsFactice Boucle;
  const TInstallation<DefinirBoucleCourante> InstallationBoucle(&Boucle);
  std::vector<std::string> Boites;
  const TInstallation<DefinirGestionnaireAfficherMessage> Gestionnaire(CapturerTextesBoites(Boites));
  TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
  auto S = std::make_unique<TServeurTcpFactice>();
  auto* Serveur = S.get();
  Com->SetSocketServeur(std::move(S));
  Com->SetPortLocal("service-kz-inconnu");
  EXPECT_FALSE(Com->Activer());
  EXPECT_FALSE(Com->Active());
  EXPECT_FALSE(Com->ContactActif());
  ASSERT_EQ(Boites.size(), 1u);
  EXPECT_NE(Boites[0].find("\"service-kz-inconnu\""), std::string::npos);
  EXPECT_EQ(Com->EchecActivation(), Boites[0]);

  // A port the system refuses: the box gives the system's reason, and so does EchecActivation.
  Com->SetPortLocal("49301");
  Serveur->EchecOuverture = true;
  EXPECT_FALSE(Com->Activer());
  ASSERT_EQ(Boites.size(), 2u);
  EXPECT_EQ(Boites[1], "Impossible d'ouvrir le port TCP \"49301\" (bind : Address already in use).");
  EXPECT_EQ(Com->EchecActivation(), Boites[1]);

  Serveur->EchecOuverture = false;
  EXPECT_TRUE(Com->Activer());
  EXPECT_EQ(Com->EchecActivation(), "");
  EXPECT_TRUE(Com->ContactActif());
  EXPECT_EQ(Serveur->AdresseOuverte.sin_port, htons(49301));
  EXPECT_EQ(Com->PortEcoute(), 49301);
  Com.reset();
}

TEST_F(VclCommTcpTest, TheKeepAliveTimerRunsBetweenSocketEventsOnlyWhenAsked) {
  auto& C = Connecter();
  Envoyer(C, CM_DEMANDER_INFOS_VERSION, {1, 2});
  EXPECT_FALSE(Com->MinuterieVeilleActive());
  Com->SetKeepSocketTcpAlive(true);
  Envoyer(C, CM_DEMANDER_INFOS_VERSION, {1, 2});
  EXPECT_TRUE(Com->MinuterieVeilleActive());
  Com->Desactiver(MDA_Aucun, true);
  EXPECT_FALSE(Com->MinuterieVeilleActive());
}

TEST(VclCommTcpFermeture, DestroyingAnActiveServerClosesEverythingWithoutEvents) {
  TBoucleEvenementsFactice Boucle;
  const TInstallation<DefinirBoucleCourante> InstallationBoucle(&Boucle);
  std::vector<uint32_t> Deconnectes;
  {
    TPtr<TCommunicationTcpServeur> Com{Create<TCommunicationTcpServeur>()};
    auto S = std::make_unique<TServeurTcpFactice>();
    auto* Serveur = S.get();
    Com->SetSocketServeur(std::move(S));
    Com->SetPortLocal("49300");
    Com->SetSurDeconnexion([&](TCommunicationIp*, uint32_t N, uint32_t) { Deconnectes.push_back(N); });
    ASSERT_TRUE(Com->Activer());
    Serveur->Accepter("192.168.1.9");
  }
  EXPECT_EQ(Deconnectes, (std::vector<uint32_t>{1})) << "deactivation (mode 0) removed the client";
}

}  // namespace
}  // namespace kz
