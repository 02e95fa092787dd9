/*
 * Exercises TCommunicationIp without a network: a derived class keeps the frames it is asked to
 * send, and the tests decode them to check code, recipient and payload bytes. In the other
 * direction, frames built here go through a queue and TraiterTrames, or a test calls
 * TraiterOrdreReseau directly, to check size windows, handler results and what stays queued. Other
 * tests cover the order table, the protocol trace, activation, the text trace and the number of
 * network loops. The trace list, the current clock and the loop count outlive a single object, so
 * the tests that depend on them set them up first.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "network/transport/TraceReseauTemporaire.h"
#include "network/transport/VCLBufferDynamique.h"
#include "network/transport/VclCommIp.h"
#include "platform/net/BouclesReseau.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/PoolTravailleurs.h"

namespace kz {
namespace {

// Hexadecimal digits; blanks only separate the fields for the reader.
std::vector<uint8_t> Hexa(std::string Texte) {
  // Blanks go before the digits are paired, so a group may be split anywhere. A last digit without
  // a partner is dropped by the i + 1 bound.
  std::erase(Texte, ' ');
  std::vector<uint8_t> V;
  for (size_t i = 0; i + 1 < Texte.size(); i += 2)
    V.push_back(static_cast<uint8_t>(std::stoi(Texte.substr(i, 2), nullptr, 16)));
  return V;
}

// The peer used for each dispatched or decoded order. Port and address are in network order; the
// journal and the failure reports are expected to show it as 192.168.1.20.
sockaddr_in AdresseDistante() {
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_port = htons(49300);
  A.sin_addr.s_addr = inet_addr("192.168.1.20");
  return A;
}

// Infos is the recipient given to EnvoyerTrame. The record inside the frame carries its own copy,
// so a test can check that the two agree.
struct TTrameEnvoyee {
  TypeInfosEchange Infos;
  std::vector<uint8_t> Trame;
};

// The data is copied, so it can be examined after the handler has returned. PointeurNul is kept
// apart because an empty vector cannot tell a null pointer from a valid one with no bytes behind
// it.
struct TOrdreRecu {
  TypeInfosEchange Infos;
  uint32_t Code;
  std::vector<uint8_t> Donnees;
  bool PointeurNul;
};

// A communication whose frames are kept instead of sent, and whose virtual operations leave a line in
// a journal.
class TCommunicationEssai : public TCommunicationIp {
 public:
  std::vector<TTrameEnvoyee> Envoyees;
  std::vector<std::string> Journal;
  std::vector<std::tuple<std::string, std::string, std::string, bool>> Signalements;

  TCommunicationEssai() {
    SetGenreTransport(GenreTransportTcp);
    FNomOrdinateur = "POSTE-ESSAI";
    // The callback holds this, so the object must stay at its address as long as the callback can
    // run. The tests keep it behind a TPtr, which may itself move without moving the object.
    SetSignalerEtapeBlackListe([this](const std::string& Etape, const std::string& Adresse, const std::string& Poste,
                                      bool Echec) { Signalements.emplace_back(Etape, Adresse, Poste, Echec); });
  }

  void ChangerGenreTransport(uint8_t Genre) { SetGenreTransport(Genre); }

  std::string Port() const override { return "49300"; }
  // The span does not own its bytes, so they are copied before the call returns.
  void EnvoyerTrame(const TypeInfosEchange& Infos, std::span<const uint8_t> Trame) override {
    Envoyees.push_back({Infos, {Trame.begin(), Trame.end()}});
  }
  // Called for each order that arrives, before the code and the size are judged: the dispatch test
  // expects this line for unknown codes and refused sizes too.
  void AvantTraitementOrdre(const TIPAddress& Adresse, const TypeInfosEchange&, uint32_t Code) override {
    Journal.push_back(Format("Avant %s %x", {Adresse.VersTexte(), Code}));
  }
  // The line is written before the base class runs, so the journal gives the order in which
  // operations begin, and the base result is passed on unchanged.
  bool ActiverCommunication() override {
    Journal.push_back("ActiverCommunication");
    return TCommunicationIp::ActiverCommunication();
  }
  bool DesactiverCommunication(TypeModeDeconnexionApplicatif Mode) override {
    Journal.push_back(Format("DesactiverCommunication(%d)", {static_cast<int>(Mode)}));
    return TCommunicationIp::DesactiverCommunication(Mode);
  }

  // Registers an order whose handler records what it receives and answers Reponse.
  void EnregistrerEssai(uint32_t Code, const std::string& Nom, uint32_t Min, uint32_t Max,
                        std::vector<TOrdreRecu>& Recus, bool Reponse = true) {
    // Recus is captured by reference: the caller's vector has to outlive any dispatch of this
    // order. Reponse is captured by value, so two registrations of one code can answer
    // differently.
    EnregistrerOrdre(
        Code, Nom, Min, Max,
        [&Recus, Reponse](const sockaddr_in&, const TypeInfosEchange& Infos, uint32_t C, const uint8_t* D, uint32_t T) {
          // An order without data arrives with a null D and T at 0; the range from D to D + T is
          // then empty, which is valid.
          Recus.push_back({Infos, C, std::vector<uint8_t>(D, D + T), D == nullptr});
          return Reponse;
        });
  }
};

using TCommunication = TPtr<TCommunicationEssai>;
TCommunication NouvelleCommunication() { return TCommunication(Create<TCommunicationEssai>()); }

// The order record a frame carries.
TEnregistrementOrdre Decoder(TCommunicationIp& Com, const std::vector<uint8_t>& Trame) {
  // The frame is read from a queue of its own, so the second check shows that it ends exactly
  // where the reader stops, with no stray byte after it. EXPECT is used because ASSERT needs a
  // function returning void; if the reading fails, the caller still gets a record and its own
  // checks go on.
  TPtr<TBufferDynamique> File(Create<TBufferDynamique>());
  File->Ajouter(Trame.data(), Trame.size());
  TEnregistrementOrdre Ordre;
  EXPECT_TRUE(LireTrame(Com, File.get(), AdresseDistante(), TypeParametresCryptage{}, Ordre));
  EXPECT_EQ(File->TailleDisponible(), 0u);
  return Ordre;
}

std::vector<uint8_t> TrameOrdre(uint32_t Code, TypeInfosEchange Infos, const std::vector<uint8_t>& Donnees) {
  std::vector<uint8_t> Trame;
  // The counterpart of Decoder: protocol 1, the record, then the compressed frame around it, ready
  // to be put in a connection's queue.
  EXPECT_TRUE(ConstruireTrameCompressee(EncoderEnregistrementOrdre(1, Code, Infos, Donnees), Trame));
  return Trame;
}

// Trace lines identify a communication by its address in hexadecimal. It is known only at run
// time, so the expected lines are built around it.
std::string Composant(const TCommunicationIp* Com) { return Format("%x", {reinterpret_cast<uintptr_t>(Com)}); }

// ---------------------------------------------------------------------------------------------------
// Order table

TEST(TableOrdres, BornesNomsEtPremiereEntreeDUnCode) {
  TTableOrdres Table;
  const auto Rien = [](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) {
    return true;
  };
  // Both bounds are capped at 10485760: the maximum 0xFFFFFFFF comes back as that, and so does the
  // minimum 10485761. A name keeps its first 50 characters of 60. A second entry for code 0x6 is
  // accepted and counted, but a search finds the first. Only the empty handler is refused, so five
  // calls leave four entries.
  EXPECT_TRUE(Table.Enregistrer(0x70001, "CM_ENVOYER_REQUETE", 19, 0xFFFFFFFF, Rien));
  EXPECT_TRUE(Table.Enregistrer(0x50, std::string(60, 'N'), 10485761, 20000000, Rien));
  EXPECT_TRUE(Table.Enregistrer(0x6, "premier", 33, 361, Rien));
  EXPECT_TRUE(Table.Enregistrer(0x6, "second", 0, 0, Rien));
  EXPECT_FALSE(Table.Enregistrer(0x7, "sans traitement", 0, 0, TTraitementOrdre()));
  EXPECT_EQ(Table.Nombre(), 4u);

  // A successful search makes the entry current, and EntreeCourante reads that one. ASSERT stops
  // the test before an entry left by an earlier search could be examined in its place.
  ASSERT_TRUE(Table.Chercher(0x70001));
  EXPECT_EQ(Table.EntreeCourante().Minimum, 19u);
  EXPECT_EQ(Table.EntreeCourante().Maximum, 10485760u);  // -1, "any size"
  ASSERT_TRUE(Table.Chercher(0x50));
  EXPECT_EQ(Table.EntreeCourante().Nom, std::string(50, 'N'));
  EXPECT_EQ(Table.EntreeCourante().Minimum, 10485760u);
  EXPECT_EQ(Table.EntreeCourante().Maximum, 10485760u);
  ASSERT_TRUE(Table.Chercher(0x6));
  EXPECT_EQ(Table.EntreeCourante().Nom, "premier");

  // A failed search only returns false. Nom gives an unknown code as hexadecimal text, so 0xA0002
  // reads "A0002".
  EXPECT_FALSE(Table.Chercher(0x5));
  EXPECT_EQ(Table.Nom(0x6), "premier");
  EXPECT_EQ(Table.Nom(0xA0002), "A0002");
}

// A handler that registers orders while it runs (the table's handlers then move) goes on with its own
// state: the dispatch holds the handler it runs (the address sanitizer would show a handler read after
// it moved).
TEST(TableOrdres, UnTraitementQuiEnregistreDesOrdresContinueAvecSonEtat) {
  TTableOrdres Table;
  const auto Rien = [](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) {
    return true;
  };
  std::vector<uint32_t> Vus;
  // Captured by value, so these 64 numbers live inside the handler. Element 63 is read after the
  // 256 registrations, when the table has grown around the running handler: 0x100 + 7 gives the
  // 0x107 expected below.
  const std::vector<uint32_t> Etat(64, 7);
  ASSERT_TRUE(Table.Enregistrer(
      0x100, "enregistre", 0, 0,
      [&, Etat](const sockaddr_in&, const TypeInfosEchange&, uint32_t Code, const uint8_t*, uint32_t) {
        for (uint32_t C = 0x200; C < 0x300; ++C) Table.Enregistrer(C, "nouveau", 0, 0, Rien);
        Vus.push_back(Code + Etat[63]);
        return true;
      }));
  EXPECT_TRUE(ExecuterOrdre(Table, sockaddr_in{}, {1, 2}, 0x100, nullptr, 0));
  EXPECT_EQ(Vus, (std::vector<uint32_t>{0x107}));
  // The running order plus codes 0x200 to 0x2FF: 1 + 256. The last of them is then dispatched to
  // show that the new entries are usable.
  EXPECT_EQ(Table.Nombre(), 257u);
  EXPECT_TRUE(ExecuterOrdre(Table, sockaddr_in{}, {1, 2}, 0x2FF, nullptr, 0));
}

// A clock that cannot be read.
class THorlogeEnPanne : public IHorloge {
 public:
  TDateTime Maintenant() const override { throw Exception("horloge en panne"); }
  int64_t MillisecondesMonotones() const override { return 0; }
};

// Tracing an order looks the order up on the dispatch's behalf: whatever happens meanwhile (here the
// clock of the trace's date fails), the table's current entry is the one it had.
TEST(TableOrdres, TracerUnOrdreLaisseLEntreeCouranteMemeSurUneErreur) {
  TTableOrdres Table;
  const auto Rien = [](const sockaddr_in&, const TypeInfosEchange&, uint32_t, const uint8_t*, uint32_t) {
    return true;
  };
  ASSERT_TRUE(Table.Enregistrer(0x10, "courant", 0, 0, Rien));
  ASSERT_TRUE(Table.Enregistrer(0x20, "trace", 0, 0, Rien));
  CreerListeTraceProtocole();
  // Set right after the list is created, so it is freed on the way out even when an ASSERT leaves
  // the test early.
  const TALaSortie Fin([] { LibererListeTraceProtocole(); });
  THorlogeEnPanne Horloge;
  // The clock is declared before its installation and so destroyed after it: the installed pointer
  // never refers to a dead clock.
  const TInstallation<DefinirHorlogeCourante> Installation(&Horloge);
  ASSERT_TRUE(Table.Chercher(0x10));
  // Order 0x20 is traced while 0x10 is current. The failing clock must neither leave 0x20 as the
  // current entry nor leave a half-made entry in the list.
  EXPECT_THROW(TracerOrdreProtocole(Table, sockaddr_in{}, 1, 0x20, 0), Exception);
  EXPECT_EQ(Table.EntreeCourante().Code, 0x10u);
  EXPECT_EQ(NombreTracesProtocole(), 0u);
}

TEST(CommunicationIp, ValeursInitialesEtOrdresCommuns) {
  auto Com = NouvelleCommunication();
  EXPECT_FALSE(Com->Active());
  EXPECT_EQ(Com->AdresseLiaison(), "0.0.0.0");
  EXPECT_EQ(Com->AdresseServeur(), "127.0.0.1");
  EXPECT_EQ(Com->PortLocal(), "0");
  EXPECT_EQ(Com->PortServeur(), "0");
  EXPECT_EQ(Com->GenreProcess(), GP_Client);
  EXPECT_TRUE(Com->NomApplication().Vide());
  EXPECT_EQ(Com->Crypteur().Genre(), Genre_Cryptage_AES);
  EXPECT_EQ(Com->DestinataireParDefaut(), (TypeInfosEchange{0, 0}));

  // The windows agree with the payloads checked further down: a disconnection is exactly 16 bytes,
  // and the host record sent there is 361, the top of its range.
  const struct {
    uint32_t Code;
    const char* Nom;
    uint32_t Min, Max;
  } Communs[] = {{CM_DEMANDER_HOST, "CM_DEMANDER_HOST", 0, 0},
                 {CM_ENVOYER_HOST, "CM_ENVOYER_HOST", 33, 361},
                 {CM_DECONNEXION, "CM_DECONNEXION", 16, 16}};
  EXPECT_EQ(Com->TableOrdres().Nombre(), 3u);
  for (const auto& C : Communs) {
    // OrdreConnu also makes the order current in the table, which is what the next statement
    // reads.
    ASSERT_TRUE(Com->OrdreConnu(C.Code)) << C.Nom;
    const auto E = Com->TableOrdres().EntreeCourante();
    EXPECT_EQ(E.Nom, C.Nom);
    EXPECT_EQ(E.Minimum, C.Min) << C.Nom;
    EXPECT_EQ(E.Maximum, C.Max) << C.Nom;
  }

  EXPECT_EQ(Com->TexteGenreCommunication(), "TCP");
  Com->ChangerGenreTransport(TCommunicationIp::GenreTransportUdp);
  EXPECT_EQ(Com->TexteGenreCommunication(), "UDP");
  // 7 is neither transport, so the text falls back on question marks instead of failing.
  Com->ChangerGenreTransport(7);
  EXPECT_EQ(Com->TexteGenreCommunication(), "???");
}

// ---------------------------------------------------------------------------------------------------
// Dispatch

TEST(CommunicationIp, DistributionFenetresDeTailleEtCodesInconnus) {
  auto Com = NouvelleCommunication();
  std::vector<TOrdreRecu> Recus;
  Com->EnregistrerEssai(CM_ENVOYER_REQUETE, "CM_ENVOYER_REQUETE", 19, 0xFFFFFFFF, Recus);
  Com->EnregistrerEssai(CM_ENVOYER_STREAM, "CM_ENVOYER_STREAM", 4108, 4108, Recus);
  Com->EnregistrerEssai(0x99, "premier", 0, 0, Recus, true);
  Com->EnregistrerEssai(0x99, "second", 0, 0, Recus, false);
  // One byte above the ceiling, so this one buffer serves each size in the table, including
  // 10485761, which must be refused although CM_ENVOYER_REQUETE was registered without a limit.
  const std::vector<uint8_t> Grand(10485761, 0x5A);

  // Resultat tells whether the frame loop may go on: a refused size or an unknown code is reported
  // against the sender, yet still gives true. Traite and Signale are both false in two cases: the
  // 16-byte disconnection, which the base handler takes, and code 0 without data, which is passed
  // over silently. Code 0 with 4 bytes is reported like an unknown one.
  const struct {
    uint32_t Code;
    uint32_t Taille;
    bool Traite;   // the registered handler ran (0x99: the first one)
    bool Signale;  // one "EchangeDonnées" failure against the sender
    bool Resultat;
  } Cas[] = {
      {CM_ENVOYER_REQUETE, 19, true, false, true},
      {CM_ENVOYER_REQUETE, 18, false, true, true},
      {CM_ENVOYER_REQUETE, 10485760, true, false, true},
      {CM_ENVOYER_REQUETE, 10485761, false, true, true},
      {CM_ENVOYER_STREAM, 4107, false, true, true},
      {CM_ENVOYER_STREAM, 4108, true, false, true},
      {CM_ENVOYER_STREAM, 4109, false, true, true},
      {CM_DECONNEXION, 15, false, true, true},
      {CM_DECONNEXION, 17, false, true, true},
      {CM_DECONNEXION, 16, false, false, false},  // the base handler stops the loop
      {0x99, 0, true, false, true},               // the first registration wins
      {0x98, 0, false, true, true},
      {0x70005, 19, false, true, true},
      {0, 0, false, false, true},  // a frame that did not decipher
      {0, 4, false, true, true},
  };
  for (const auto& C : Cas) {
    // The cases share one communication, so what the previous one recorded has to go before the
    // counts mean anything.
    Recus.clear();
    Com->Signalements.clear();
    Com->Journal.clear();
    const bool R =
        Com->TraiterOrdreReseau(AdresseDistante(), {12, 2}, C.Code, C.Taille ? Grand.data() : nullptr, C.Taille);
    const std::string Contexte = Format("code %x, %d octets", {C.Code, C.Taille});
    EXPECT_EQ(R, C.Resultat) << Contexte;
    // Exactly one line for each case, whether the order ran, was refused or was unknown.
    EXPECT_EQ(Com->Journal, std::vector<std::string>{Format("Avant 192.168.1.20 %x", {C.Code})}) << Contexte;
    ASSERT_EQ(Recus.size(), C.Traite ? 1u : 0u) << Contexte;
    if (C.Traite) {
      EXPECT_EQ(Recus[0].Code, C.Code);
      EXPECT_EQ(Recus[0].Infos, (TypeInfosEchange{12, 2}));
      EXPECT_EQ(Recus[0].Donnees.size(), C.Taille);
      EXPECT_EQ(Recus[0].PointeurNul, C.Taille == 0);
    }
    if (C.Signale)
      EXPECT_EQ(Com->Signalements, (std::vector<std::tuple<std::string, std::string, std::string, bool>>{
                                       {"EchangeDonnées", "192.168.1.20", "", true}}))
          << Contexte;
    else
      EXPECT_TRUE(Com->Signalements.empty()) << Contexte;
  }
}

TEST(CommunicationIp, SansListeNoireRienNEstCompteNiLeve) {
  auto Com = NouvelleCommunication();
  Com->SetSignalerEtapeBlackListe(nullptr);
  // Code 0x98 is not registered, which would be reported if the callback were set. Without it the
  // report is skipped and the result stays true.
  EXPECT_TRUE(Com->TraiterOrdreReseau(AdresseDistante(), {1, 2}, 0x98, nullptr, 0));
}

// The connection's queue, processed as a read event does.
struct TConnexionEssai {
  TCommunication Com = NouvelleCommunication();
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};

  void Recevoir(const std::vector<uint8_t>& Octets) { File->Ajouter(Octets.data(), Octets.size()); }
  // Runs the frame loop over what is queued, until the queue is used up or a handler stops it. Com
  // has to be active, otherwise no order is dispatched.
  void Traiter() { TraiterTrames(*Com, File.get(), AdresseDistante(), TypeParametresCryptage{}); }
};

TEST(CommunicationIp, UnTraitementQuiLeveArreteLaBoucleEtLaisseLaSuiteEnAttente) {
  // The two rounds differ only in the kind of exception: EConvertError is stopped inside
  // TraiterTrames, while std::runtime_error goes through to the caller. The queue has to be in the
  // same state after both.
  for (const bool ExceptionDuSysteme : {true, false}) {
    TConnexionEssai Cnx;
    ASSERT_TRUE(Cnx.Com->Activer());
    std::vector<uint32_t> Vus;
    const auto Noter = [&Vus](const sockaddr_in&, const TypeInfosEchange&, uint32_t Code, const uint8_t*, uint32_t) {
      Vus.push_back(Code);
      return true;
    };
    Cnx.Com->EnregistrerOrdre(0x101, "A", 0, 0, Noter);
    Cnx.Com->EnregistrerOrdre(0x102, "B", 0, 0,
                              [&Vus, ExceptionDuSysteme](const sockaddr_in&, const TypeInfosEchange&, uint32_t Code,
                                                         const uint8_t*, uint32_t) -> bool {
                                Vus.push_back(Code);
                                if (ExceptionDuSysteme) throw EConvertError("panne");
                                throw std::runtime_error("panne");
                              });
    Cnx.Com->EnregistrerOrdre(0x103, "C", 0, 0, Noter);
    // Kept aside because its size is the measure of what should remain queued once the second
    // order has thrown.
    const auto TrameC = TrameOrdre(0x103, {4, 2}, {});
    Cnx.Recevoir(TrameOrdre(0x101, {4, 2}, {}));
    Cnx.Recevoir(TrameOrdre(0x102, {4, 2}, {}));
    Cnx.Recevoir(TrameC);

    if (ExceptionDuSysteme)
      EXPECT_NO_THROW(Cnx.Traiter());  // swallowed: the loop just stops
    else
      EXPECT_THROW(Cnx.Traiter(), std::runtime_error);  // up to the event loop's dispatch point
    // The third order has not run, and only its frame is left: the frame that failed was taken out
    // of the queue before its handler ran. The next call therefore starts at 0x103 and does not
    // repeat 0x102.
    EXPECT_EQ(Vus, (std::vector<uint32_t>{0x101, 0x102}));
    EXPECT_EQ(Cnx.File->TailleDisponible(), TrameC.size());
    // A handler that throws is not counted against the sender, unlike a refused size.
    EXPECT_TRUE(Cnx.Com->Signalements.empty());

    Cnx.Traiter();  // the next input event of the connection
    EXPECT_EQ(Vus, (std::vector<uint32_t>{0x101, 0x102, 0x103}));
    EXPECT_EQ(Cnx.File->TailleDisponible(), 0u);
  }
}

TEST(CommunicationIp, UneDeconnexionLaisseLOrdreSuivantEnAttente) {
  TConnexionEssai Cnx;
  ASSERT_TRUE(Cnx.Com->Activer());
  std::vector<TOrdreRecu> Recus;
  Cnx.Com->EnregistrerEssai(0x101, "A", 0, 0, Recus);
  const auto Suivante = TrameOrdre(0x101, {4, 2}, {});
  // Sixteen bytes is the one size this order accepts, so the base handler runs, and its false
  // stops the loop. Its own frame is consumed; the one behind it stays whole.
  Cnx.Recevoir(TrameOrdre(CM_DECONNEXION, {4, 2}, std::vector<uint8_t>(16)));
  Cnx.Recevoir(Suivante);
  Cnx.Traiter();
  EXPECT_TRUE(Recus.empty());
  EXPECT_EQ(Cnx.File->TailleDisponible(), Suivante.size());
}

TEST(CommunicationIp, InactiveNeTraiteRien) {
  TConnexionEssai Cnx;
  std::vector<TOrdreRecu> Recus;
  Cnx.Com->EnregistrerEssai(0x101, "A", 0, 0, Recus);
  Cnx.Recevoir(TrameOrdre(0x101, {4, 2}, {}));
  // Activer was not called. The order is registered and its size accepted, so inactivity alone
  // keeps the handler from running.
  Cnx.Traiter();
  EXPECT_TRUE(Recus.empty());
}

// A communication that runs order 0x101 ("ORDRE_ESSAI"), a fresh trace list and a clock of the test's.
struct TTraceEssai {
  TCommunication Com = NouvelleCommunication();
  std::vector<TOrdreRecu> Recus;
  THorlogeFactice Horloge;
  // Members are built in declaration order and destroyed in reverse, so Horloge exists before it
  // is installed here and outlives the installation. Keep the two in this order.
  TInstallation<DefinirHorlogeCourante> InstallationHorloge{&Horloge};
  explicit TTraceEssai(TDateTime Depart) : Horloge(Depart) {
    Com->EnregistrerEssai(0x101, "ORDRE_ESSAI", 0, 0, Recus);
    // A new list, so entries left by an earlier test do not count towards the limit.
    CreerListeTraceProtocole();
  }
};

TEST(TraceProtocole, GardeLesDeuxMilleDerniersOrdresDistribues) {
  // A clock that does not move: the order of arrival alone tells the oldest.
  TTraceEssai Essai(45000.25);
  auto& Com = Essai.Com;
  // Five more than the list holds: connections 1 to 5 are pushed out, which leaves 6 at the front
  // and 2005 at the back.
  for (uint32_t Cnx = 1; Cnx <= 2005; ++Cnx) Com->TraiterOrdreReseau(AdresseDistante(), {Cnx, 2}, 0x101, nullptr, 0);
  Com->TraiterOrdreReseau(AdresseDistante(), {3000, 2}, 0x98, nullptr, 0);   // unknown: not traced
  Com->TraiterOrdreReseau(AdresseDistante(), {3001, 2}, 0x101, nullptr, 1);  // refused size: not run

  // The entries are taken out and the list made anew before the assertions, so a failure that ends
  // the test early does not leave 2000 entries behind.
  const auto Entrees = TracesProtocole();
  CreerListeTraceProtocole();
  ASSERT_EQ(Entrees.size(), 2000u);
  EXPECT_EQ(Entrees.front().Connexion, 6u);
  EXPECT_EQ(Entrees.back().Connexion, 2005u);
  const auto& E = Entrees.back();
  // A quarter is exact in binary, so the dates can be compared without a tolerance.
  EXPECT_EQ(E.DateHeure, 45000.25);
  EXPECT_EQ(E.Code, 0x101u);
  EXPECT_EQ(E.Nom, "ORDRE_ESSAI");
  EXPECT_EQ(E.Adresse.sin_family, AF_INET);
  EXPECT_EQ(ntohs(E.Adresse.sin_port), 49300);
  EXPECT_EQ(E.Adresse.sin_addr.s_addr, inet_addr("192.168.1.20"));
  EXPECT_EQ(E.Sens, 0);
}

// The list is in date order: an order dispatched after the system's date went back takes its place
// among the earlier ones, and is the first to go when it is the oldest.
TEST(TraceProtocole, AnEntryDatedBeforeTheLastTakesItsPlaceByDate) {
  TTraceEssai Essai(45000.5);
  THorlogeFactice& Horloge = Essai.Horloge;
  const auto Distribuer = [&](uint32_t Cnx) {
    Essai.Com->TraiterOrdreReseau(AdresseDistante(), {Cnx, 2}, 0x101, nullptr, 0);
  };
  const auto Connexions = [] {
    std::vector<uint32_t> Numeros;
    for (const auto& E : TracesProtocole()) Numeros.push_back(E.Connexion);
    return Numeros;
  };
  Distribuer(1);
  Distribuer(2);
  // The clock goes back, so entry 3 is placed before 1 and 2. Entry 4 then has the same date as
  // those two and goes after them: equal dates keep their order of arrival, giving 3, 1, 2, 4.
  Horloge.Definir(45000.25);
  Distribuer(3);
  Horloge.Definir(45000.5);
  Distribuer(4);
  EXPECT_EQ(Connexions(), (std::vector<uint32_t>{3, 1, 2, 4}));
  Horloge.Definir(45000.75);
  // Four entries plus 1996 fill the list to 2000. The next one pushes out 3, the oldest by date
  // although it arrived third, and 1 comes to the front.
  for (uint32_t Cnx = 5; Cnx <= 2000; ++Cnx) Distribuer(Cnx);
  ASSERT_EQ(NombreTracesProtocole(), 2000u);
  Distribuer(2001);
  const auto Apres = Connexions();
  CreerListeTraceProtocole();
  ASSERT_EQ(Apres.size(), 2000u);
  EXPECT_EQ(std::vector<uint32_t>(Apres.begin(), Apres.begin() + 3), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(Apres.back(), 2001u);
}

// ---------------------------------------------------------------------------------------------------
// Activation and deactivation

TEST(CommunicationIp, SequencesDActivationEtDeDesactivation) {
  auto Com = NouvelleCommunication();
  // Captured by reference and read by both request events: changing it between steps switches
  // their answer from refusal to consent and back.
  bool Accepter = false;
  Com->SetSurRequeteActivation([&](TCommunicationIp* S) {
    EXPECT_EQ(S, Com.get());
    Com->Journal.push_back("RequeteActivation");
    return Accepter;
  });
  Com->SetSurActivation([&](TCommunicationIp*) { Com->Journal.push_back("Activation"); });
  Com->SetSurRequeteDesactivation([&](TCommunicationIp*) {
    Com->Journal.push_back("RequeteDesactivation");
    return Accepter;
  });
  Com->SetSurDesactivation([&](TCommunicationIp*) { Com->Journal.push_back("Desactivation"); });
  using TJ = std::vector<std::string>;

  EXPECT_FALSE(Com->Desactiver(MDA_Aucun, true));  // not active: nothing asked
  EXPECT_EQ(Com->Journal, TJ{});

  // A refused request ends the activation before ActiverCommunication is called, so the journal
  // stops at the question.
  EXPECT_FALSE(Com->Activer());
  EXPECT_EQ(Com->Journal, TJ{"RequeteActivation"});
  EXPECT_FALSE(Com->Active());

  Com->Journal.clear();
  Accepter = true;
  EXPECT_TRUE(Com->Activer());
  // The notification comes last, after the virtual operation has run. The first activation may
  // thus be refused, but not from the Activation event.
  EXPECT_EQ(Com->Journal, (TJ{"RequeteActivation", "ActiverCommunication", "Activation"}));
  EXPECT_TRUE(Com->Active());

  Com->Journal.clear();
  EXPECT_FALSE(Com->Activer());  // already active
  EXPECT_EQ(Com->Journal, TJ{});

  Accepter = false;
  // Without force the request event decides, and its refusal leaves the communication active and
  // untouched.
  EXPECT_FALSE(Com->Desactiver(MDA_Aucun, false));
  EXPECT_EQ(Com->Journal, TJ{"RequeteDesactivation"});
  EXPECT_TRUE(Com->Active());

  Com->Journal.clear();
  EXPECT_TRUE(Com->Desactiver(MDA_Aucun, true));  // forced: the request is not asked
  EXPECT_EQ(Com->Journal, (TJ{"DesactiverCommunication(0)", "Desactivation"}));
  EXPECT_FALSE(Com->Active());
  // Deactivating with MDA_Aucun sends nothing; the next but one test shows a mode that does.
  EXPECT_TRUE(Com->Envoyees.empty());
}

TEST(CommunicationIp, SansEvenementsLActivationVaDeSoi) {
  // With no request event set, consent is taken for granted, even for a deactivation that is not
  // forced. Only the two virtual operations appear.
  auto Com = NouvelleCommunication();
  EXPECT_TRUE(Com->Activer());
  EXPECT_TRUE(Com->Desactiver(MDA_Aucun, false));
  EXPECT_EQ(Com->Journal, (std::vector<std::string>{"ActiverCommunication", "DesactiverCommunication(0)"}));
}

TEST(CommunicationIp, DesactiverEnMode3EnvoieUneDeconnexionAuDestinataireParDefaut) {
  auto Com = NouvelleCommunication();
  ASSERT_TRUE(Com->Activer());
  // This mode makes the deactivation send an order. It goes to the default recipient {0, 0}, both
  // beside the frame and in the record.
  ASSERT_TRUE(Com->Desactiver(MDA_ArretFonctionServeur, false));
  ASSERT_EQ(Com->Envoyees.size(), 1u);
  EXPECT_EQ(Com->Envoyees[0].Infos, (TypeInfosEchange{0, 0}));
  const auto Ordre = Decoder(*Com, Com->Envoyees[0].Trame);
  EXPECT_EQ(Ordre.Code, CM_DECONNEXION);
  EXPECT_EQ(Ordre.Infos, (TypeInfosEchange{0, 0}));
  // The mode is the first byte, seven zero bytes follow, and a double of zero fills the last
  // eight: 16 bytes in all, the only size accepted on reception.
  EXPECT_EQ(Ordre.Donnees, Hexa("03 00000000000000 0000000000000000"));
}

// ---------------------------------------------------------------------------------------------------
// Payloads of the common orders

TEST(CommunicationIp, RequeteDoree) {
  auto Com = NouvelleCommunication();
  Com->EnvoyerRequete({7, 2}, 0x1234, 99, Hexa("aabbcc"));
  ASSERT_EQ(Com->Envoyees.size(), 1u);
  EXPECT_EQ(Com->Envoyees[0].Infos, (TypeInfosEchange{7, 2}));
  const auto Ordre = Decoder(*Com, Com->Envoyees[0].Trame);
  EXPECT_EQ(Ordre.Protocole, 1);
  EXPECT_EQ(Ordre.Code, CM_ENVOYER_REQUETE);
  EXPECT_EQ(Ordre.Infos, (TypeInfosEchange{7, 2}));
  // Two zero bytes, the request number 0x1234, the connection 7, the byte 2, then 99 as 0x63 and
  // the data length 3, with integers low byte first. The header takes 2 + 4 + 4 + 1 + 4 + 4 = 19
  // bytes, the minimum with which the dispatch test registers this order.
  EXPECT_EQ(Ordre.Donnees, Hexa("0000 34120000 07000000 02 63000000 03000000 aabbcc"));
  EXPECT_EQ(Ordre.Donnees.size(), 19u + 3);
}

TEST(CommunicationIp, OrdreReseauAuNomCoupeA128) {
  auto Com = NouvelleCommunication();
  // 200 characters, with the letter changing exactly at the cut: a single b in the payload would
  // show that too much was kept.
  const std::string Nom = std::string(128, 'a') + std::string(72, 'b');
  Com->EnvoyerOrdreReseau({5, 2}, Nom, Hexa("0102"));
  ASSERT_EQ(Com->Envoyees.size(), 1u);
  const auto Ordre = Decoder(*Com, Com->Envoyees[0].Trame);
  EXPECT_EQ(Ordre.Code, CM_ENVOYER_OrdreReseau);
  // The byte 0x80 is the length after the cut, 128. The part before the data takes 2 + 4 + 1 + 1 +
  // 128 + 4 = 140 bytes; the name is followed directly by the data length.
  std::vector<uint8_t> Attendu = Hexa("0000 05000000 02 80");
  Attendu.insert(Attendu.end(), 128, 'a');
  const auto Fin = Hexa("02000000 0102");
  Attendu.insert(Attendu.end(), Fin.begin(), Fin.end());
  EXPECT_EQ(Ordre.Donnees.size(), 140u + 2);
  EXPECT_EQ(Ordre.Donnees, Attendu);
}

TEST(CommunicationIp, DeconnexionDoree) {
  auto Com = NouvelleCommunication();
  Com->EnvoyerDeconnexion({3, 2}, MDA_AdresseIpBlacklistee, 1.5);
  ASSERT_EQ(Com->Envoyees.size(), 1u);
  const auto Ordre = Decoder(*Com, Com->Envoyees[0].Trame);
  EXPECT_EQ(Ordre.Code, CM_DECONNEXION);
  EXPECT_EQ(Ordre.Infos, (TypeInfosEchange{3, 2}));
  // 1.5 is 0x3FF8000000000000 as a double and is written low byte first, from offset 8 on.
  EXPECT_EQ(Ordre.Donnees, Hexa("07 00000000000000 000000000000f83f"));
}

TEST(CommunicationIp, HostDuNomDeLOrdinateurAuDecalage51) {
  auto Com = NouvelleCommunication();
  // The event fills everything, the name's place included; the name is written over it afterwards.
  Com->SetRemplirHostServeur([](TCommunicationIp*, TypeHostServeur& Host) {
    // The record reaches the event zeroed, so an event may fill only the fields it knows.
    for (auto Octet : Host) EXPECT_EQ(Octet, 0);
    Host.fill(0xEE);
  });
  Com->EnvoyerHost({9, 2});
  // The second sending goes without an event, which shows that the name is written in that case as
  // well, over a record of zeros.
  Com->SetRemplirHostServeur(nullptr);
  Com->EnvoyerHost({9, 2});
  ASSERT_EQ(Com->Envoyees.size(), 2u);

  for (int Cas = 0; Cas < 2; ++Cas) {
    const auto Ordre = Decoder(*Com, Com->Envoyees[Cas].Trame);
    EXPECT_EQ(Ordre.Code, CM_ENVOYER_HOST);
    EXPECT_EQ(Ordre.Infos, (TypeInfosEchange{9, 2}));
    const uint8_t Fond = Cas == 0 ? 0xEE : 0x00;
    std::vector<uint8_t> Attendu(361, Fond);
    const std::string Nom = "POSTE-ESSAI";
    // The name's place is offsets 51 to 81: a length byte, here 11, then 30 characters. The name
    // covers 52 to 62 and the rest is zeroed up to 81, so none of the event's 0xEE remains there.
    // From 82 on the background is back.
    Attendu[51] = static_cast<uint8_t>(Nom.size());
    std::copy(Nom.begin(), Nom.end(), Attendu.begin() + 52);
    std::fill(Attendu.begin() + 52 + Nom.size(), Attendu.begin() + 82, 0);
    EXPECT_EQ(Ordre.Donnees, Attendu) << "cas " << Cas;
  }
}

TEST(CommunicationIp, DemandeHostEtOctetDeProtocole) {
  auto Com = NouvelleCommunication();
  Com->EnvoyerDemandeHost({2, 2});
  // The 5 comes back as the record's protocol byte, while the 0 ending the next call comes back as
  // 1, as when no value is given.
  Com->EnvoyerOrdre({2, 2}, 0x40002, 5);
  Com->EnvoyerOrdreAvecDonnees({2, 0}, 0x12, Hexa("0102"), 0);
  ASSERT_EQ(Com->Envoyees.size(), 3u);
  const auto Host = Decoder(*Com, Com->Envoyees[0].Trame);
  EXPECT_EQ(Host.Code, CM_DEMANDER_HOST);
  EXPECT_TRUE(Host.Donnees.empty());
  EXPECT_EQ(Host.Protocole, 1);
  EXPECT_EQ(Decoder(*Com, Com->Envoyees[1].Trame).Protocole, 5);
  const auto Message = Decoder(*Com, Com->Envoyees[2].Trame);
  EXPECT_EQ(Message.Protocole, 1);
  EXPECT_EQ(Message.Infos, (TypeInfosEchange{2, 0}));
  EXPECT_EQ(Message.Donnees, Hexa("0102"));
}

TEST(CommunicationIp, AvisTransmisAuxEvenements) {
  auto Com = NouvelleCommunication();
  // Without an event a connection is allowed; once set, the event decides, and this one turns away
  // just the test's address.
  EXPECT_TRUE(Com->ConnexionAutorisee(AdresseDistante()));
  Com->SetSurRequeteConnexion(
      [](TCommunicationIp*, const sockaddr_in& A) { return A.sin_addr.s_addr != inet_addr("192.168.1.20"); });
  EXPECT_FALSE(Com->ConnexionAutorisee(AdresseDistante()));

  Com->SignalerDeconnexion(4, 0);  // no event: nothing
  std::vector<std::pair<uint32_t, uint32_t>> Deconnexions;
  Com->SetSurSignalementDeconnexion(
      [&](TCommunicationIp*, uint32_t C, uint32_t A) { Deconnexions.emplace_back(C, A); });
  Com->SignalerDeconnexion(4, 11);
  EXPECT_EQ(Deconnexions, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 11}}));

  TypeHostClient Host{};
  // A mark in the first byte, so the event can tell that it was given this record and not a blank
  // one.
  Host[0] = GP_Serveur;
  uint32_t Recu = 0;
  Com->SetSurReceptionHostClient([&](TCommunicationIp*, uint32_t C, const TypeHostClient& H) {
    Recu = C;
    EXPECT_EQ(H[0], GP_Serveur);
  });
  Com->SignalerReceptionHost(8, Host);
  EXPECT_EQ(Recu, 8u);
}

// ---------------------------------------------------------------------------------------------------
// Trace lines

using TraceCommunicationIp = test::TTraceReseauTemporaire;

TEST_F(TraceCommunicationIp, LignesDActivationAuNiveau1) {
  DemarrerTraceReseau(1);
  auto Com = NouvelleCommunication();
  ASSERT_TRUE(Com->Activer());
  EXPECT_FALSE(Com->Activer());                 // no trace
  Com->EnvoyerOrdre({1, 2}, CM_DEMANDER_HOST);  // level 9: not written
  // This mode also sends a disconnection order, which leaves no line at level 1 either.
  ASSERT_TRUE(Com->Desactiver(MDA_ArretFonctionServeur, false));
  const std::string X = Composant(Com.get());
  // What is written between an entry line and its exit line is indented by two spaces. The refused
  // second activation leaves neither.
  EXPECT_EQ(Lignes(CheminTraceReseau()),
            (std::vector<std::string>{
                std::string(Horodatage) + "Trace activée (1).",
                Horodatage + ("TCommunicationIp(" + X + "-TCP).Activer () --->"),
                Horodatage + ("  TCommunicationIp(" + X + "-TCP).ActiverCommunication () !"),
                Horodatage + ("TCommunicationIp(" + X + "-TCP).Activer () <---"),
                Horodatage + ("TCommunicationIp(" + X + "-TCP).Desactiver () --->"),
                Horodatage + ("  TCommunicationIp(" + X + "-TCP).DesactiverCommunication () !"),
                Horodatage + ("TCommunicationIp(" + X + "-TCP).Desactiver () <---"),
            }));
}

TEST_F(TraceCommunicationIp, LignesDOrdresAuNiveau9) {
  DemarrerTraceReseau(9);
  auto Com = NouvelleCommunication();
  // An order in the table is traced by name, one that is not by its hexadecimal code.
  Com->EnvoyerOrdre({7, 2}, CM_DEMANDER_HOST);
  Com->EnvoyerOrdre({7, 2}, 0x40003);
  // EnvoyerRequete and EnvoyerOrdreReseau each write a line of their own and then one through
  // EnvoyerOrdre. Their codes are not registered here, so that second line shows 70001 and 70003.
  // The request number is decimal, 0x21 as 33, and the 130-character name appears cut to 128.
  Com->EnvoyerRequete({7, 2}, 0x21, 0, {});
  Com->EnvoyerOrdreReseau({7, 2}, std::string(130, 'T'), {});
  Com->TraiterOrdreReseau(AdresseDistante(), {8, 2}, CM_DEMANDER_HOST, nullptr, 0);
  Com->TraiterOrdreReseau(AdresseDistante(), {8, 2}, 0x98, nullptr, 0);  // unknown: not traced
  const std::string X = Composant(Com.get());
  const std::string H = Horodatage;
  EXPECT_EQ(Lignes(CheminTraceReseau()),
            (std::vector<std::string>{
                H + "Trace activée (9).",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerOrdre (Ordre : CM_DEMANDER_HOST)",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerOrdre (Ordre : 40003)",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerRequete (Requete : 33)",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerOrdre (Ordre : 70001)",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerOrdreReseau (OrdreReseau : " + std::string(128, 'T') + ")",
                H + "TCommunicationIp(" + X + ", #7).EnvoyerOrdre (Ordre : 70003)",
                H + "TCommunicationIp(" + X + ", #8).TraiterOrdreReseau (Ordre : CM_DEMANDER_HOST(3)) !",
            }));
}

// ---------------------------------------------------------------------------------------------------
// The network's threads, as the settings store asks for them at start

using DimensionsReseau = test::TTraceReseauTemporaire;

TEST_F(DimensionsReseau, LeNombreDeBouclesSuitLeParametreDansSesBornes) {
  const std::size_t TaillePool = PoolReseau() ? PoolReseau()->Taille() : 0;
  const std::size_t Boucles = NombreBouclesReseau();
  // Puts back the pool size and the loop count found at the start, whichever way the test ends,
  // because both are changed in each case below. No pool counts as size 0.
  const TALaSortie Remettre([&] {
    DefinirTaillePoolReseau(TaillePool);
    DefinirNombreBouclesReseau(Boucles);
  });
  namespace C = CatalogueParametres;
  EXPECT_EQ(C::BouclesReseau.Maximum, BouclesReseauMaximum);
  // One processor is left out, but at least one loop remains. The stored value -1 asks for this
  // count, limited to 16: 8 processors give 7, 32 give 16.
  const std::size_t ParProcesseur = std::max<std::size_t>(1, NombreProcesseurs() - 1);
  // Computed rather than written down, since the result may depend on the machine. Values outside
  // the range, 17 and -2, are expected to give this default and not the nearest bound.
  const std::size_t Defaut = NombreBouclesReseauDemande(C::BouclesReseau.Defaut, NombreProcesseurs());
  // The stored value (none: nothing stored) and the count of loops it gives.
  const std::vector<std::pair<std::optional<int32_t>, std::size_t>> Cas = {
      {std::nullopt, Defaut}, {0, 0},       {-1, std::min<std::size_t>(ParProcesseur, 16)}, {1, 1}, {16, 16},
      {17, Defaut},           {-2, Defaut},
  };
  for (const auto& [Valeur, Attendu] : Cas) {
    SCOPED_TRACE(Valeur ? std::to_string(*Valeur) : "absent");
    TRegistre Registre;
    Registre.SetRacine(C::BouclesReseau.Cle);
    if (Valeur) {
      Registre.EcrireEntierMachine(C::BouclesReseau.Nom, *Valeur);
    } else {
      // A value already stored would otherwise be read, and this case would not test an absent
      // one.
      Registre.SupprimerValeurMachine(C::BouclesReseau.Nom);
    }
    // Each case starts from a request for 99, so the count left by the previous case cannot pass
    // for the result of this one.
    DefinirNombreBouclesReseau(99);
    DimensionnerPoolReseau();
    EXPECT_EQ(NombreBouclesReseau(), Attendu);
  }
}

}  // namespace
}  // namespace kz
