// Stream transfer between two components, the controller's mode, the long-processing count and the
// refusals for a connection that did not authenticate and log in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/ServiceVerifiables.h"
#include "network/server/AideClientServeur.h"
#include "network/server/FluxCompression.h"
#include "platform/net/BoucleEvenementsFactice.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Installation.h"

namespace kz {
namespace {

using namespace essai_cs;

// Exchanges enciphered frames with components and checks the frames they send back, the streams
// they hold and the count of long processings. A transfer runs as request, announcement of the
// compressed size, piece requests that each name a position, pieces, then an acknowledgement. Some
// tests link two components and let them run the whole exchange; others play one end by hand with
// frames they build, so that sizes, counts and positions can be wrong on purpose. The fixtures
// install a fake event loop, a silent log and a recorder of message boxes before a component is
// made, and remove them after it is gone. The verification switch is shared by the whole process,
// so it is saved before each test and put back afterwards.
class StreamTransfert : public ::testing::Test {
 protected:
  void SetUp() override {
    FInstallationBoucle.emplace(&Boucle);
    FInstallationJournal.emplace([](const std::string&) {});
    // Takes the place of the message box: each call becomes one line,
    // title|text|kind|buttons|immediate, which tests compare whole, as in "Message du
    // serveur|...|0|8|1". It captures this, so it must be uninstalled before Boites goes.
    FInstallationGestionnaire.emplace([this](bool, const std::string& Texte, const std::string& Titre,
                                             TypeGenreMessage Genre, TypeBoutonsMessage Boutons, TObject*, int32_t,
                                             int32_t, int32_t, bool Immediat) {
      Boites.push_back(Titre + "|" + Texte + "|" + std::to_string(Genre) + "|" + std::to_string(Boutons) + "|" +
                       (Immediat ? "1" : "0"));
      return 1;
    });
    // Read before the test body runs, because tests turn the switch on and a long processing turns
    // it off.
    FVerificationPrecedente = TSingletonVerifiables::GetActif();
  }
  void TearDown() override {
    // The switch is restored first, then the installations end in the reverse of the order in
    // which SetUp made them.
    TSingletonVerifiables::SetActif(FVerificationPrecedente);
    FInstallationGestionnaire.reset();
    FInstallationJournal.reset();
    FInstallationBoucle.reset();
  }

  // Declared before the installations, which hold its address or a lambda that fills Boites:
  // members are destroyed in reverse order, so both outlive them.
  TBoucleEvenementsFactice Boucle;
  std::vector<std::string> Boites;

 private:
  bool FVerificationPrecedente = false;
  // Optional so that each installation starts in SetUp and ends in TearDown, not with the
  // construction and destruction of the fixture.
  std::optional<TInstallation<DefinirBoucleCourante>> FInstallationBoucle;
  std::optional<TInstallation<DefinirRecepteurJournalMessages, DefinirRecepteurJournal>> FInstallationJournal;
  std::optional<TInstallation<DefinirGestionnaireAfficherMessage>> FInstallationGestionnaire;
};

// The standard fixes the output of mt19937 for a given seed, so the bytes are the same on every
// run. Only the low 8 bits of each draw are kept. Such bytes hardly compress, which lets a test
// choose roughly how many pieces a transfer takes.
std::string Aleatoire(std::size_t Taille, uint32_t Graine) {
  std::mt19937 G(Graine);
  std::string Texte(Taille, '\0');
  for (auto& C : Texte) C = static_cast<char>(G());
  return Texte;
}

int64_t TailleCompressee(const std::string& Texte) {
  TMemoryStream M;
  TPtr<TCompressionStream> C{Create<TCompressionStream>(M)};
  C->WriteBuffer(Texte.data(), static_cast<int32_t>(Texte.size()));
  // zlib holds back output until the stream is finished; a size read before this call would be too
  // small.
  C->Terminer();
  return M.GetSize();
}

// Random bytes whose compressed size is exactly Cible.
std::string AleatoireCompresseA(int64_t Cible) {
  // Deflate can only store random bytes as they are and add a little framing, so the right length
  // lies just under the target. With a single stored block the framing is 2 + 5 + 4 = 11 bytes:
  // 4085 bytes would give 4096. The window of 64 below the target leaves margin.
  for (int64_t N = Cible - 64; N <= Cible; ++N) {
    std::string Texte = Aleatoire(static_cast<std::size_t>(N), 7);
    if (TailleCompressee(Texte) == Cible) return Texte;
  }
  // ADD_FAILURE marks the test failed without returning, so it can be used in a function that
  // returns a value, where the fatal macros do not compile.
  ADD_FAILURE() << "no payload compresses to " << Cible;
  return {};
}

std::string LireTout(TStream& S) {
  std::string Texte;
  char Tampon[1000];
  // Reads until nothing more comes, without asking the stream for its size. A decompression error
  // raised by Read passes through to the caller, which the test of the inflation limit relies on.
  for (int32_t N; (N = S.Read(Tampon, sizeof Tampon)) > 0;) Texte.append(Tampon, static_cast<std::size_t>(N));
  return Texte;
}

// Little-endian read of four bytes, which must all exist since the indexing is unchecked. Each
// byte is widened to uint32_t before its shift, so a high byte never lands in the sign bit of an
// int. Example: 04 10 00 00 gives 0x1004 = 4100.
uint32_t U32(const std::vector<uint8_t>& D, std::size_t Position) {
  return uint32_t{D[Position]} | uint32_t{D[Position + 1]} << 8 | uint32_t{D[Position + 2]} << 16 |
         uint32_t{D[Position + 3]} << 24;
}

// ---------------------------------------------------------------------------------------------------
// Two components in stream mode

TEST_F(StreamTransfert, TwoComponentsTransferStreamsOfEverySize) {
  struct TCas {
    const char* Nom;
    std::string Donnees;
    int64_t CompresseExact;  // 0: whatever zlib gives
  };
  // The sizes fall on both sides of the 4096-byte piece. 4096 random bytes grow slightly when
  // compressed and need two pieces, while 10000 identical letters fit in one. Empty content still
  // has a zlib header and trailer, so it needs one piece too.
  const std::vector<TCas> Cas = {
      {"0 bytes", "", 0},
      {"4096 bytes", Aleatoire(4096, 1), 0},
      {"8192 bytes", Aleatoire(8192, 2), 0},
      {"10000 bytes", Aleatoire(10000, 3), 0},
      {"10000 bytes that compress well", std::string(10000, 'k'), 0},
      {"compressed size exactly 4096: ends after the last full piece", AleatoireCompresseA(4096), 4096},
      {"compressed size exactly 8192", AleatoireCompresseA(8192), 8192},
  };
  for (const auto& C : Cas) {
    SCOPED_TRACE(C.Nom);
    TCote Serveur, Demandeur;
    TLiaison Liaison(Serveur, Demandeur, "cle-de-session");
    uint8_t GenreDemande = 99;
    Serveur.Composant->SetSurPreparerStream(
        [&](TObject* Sender, TStream* Stream, uint8_t Genre, const TypeCodeUtilisateur&) {
          EXPECT_EQ(Sender, Serveur.Composant.get());
          GenreDemande = Genre;
          // The handler writes plain bytes; the size announced later is that of their compressed
          // form, so compression is the component's work.
          Stream->WriteBuffer(C.Donnees.data(), static_cast<int32_t>(C.Donnees.size()));
          return true;
        });
    std::string Recu;
    int Lectures = 0;
    // The count catches a transfer handed over twice or not at all, which comparing the content
    // alone could miss.
    Demandeur.Composant->SetSurLireStream([&](TObject*, TStream* Stream, uint8_t Genre, const TypeCodeUtilisateur&) {
      EXPECT_EQ(Genre, StreamBase);
      ++Lectures;
      Recu = LireTout(*Stream);
      return true;
    });
    std::vector<std::pair<int32_t, int32_t>> Progression;
    Demandeur.Composant->SetSurProgressionStream(
        [&](TObject*, uint8_t, int32_t Position, int32_t Taille) { Progression.emplace_back(Position, Taille); });

    Demandeur.Tcp().DemanderStream({1, 2}, StreamBase);
    // DemanderStream only starts the exchange; the checks below hold once the link has carried the
    // frames both ways.
    Liaison.Pomper();

    EXPECT_EQ(GenreDemande, StreamBase);
    EXPECT_EQ(Lectures, 1);
    // Compared inside EXPECT_TRUE, so that a failure prints a size and not thousands of binary
    // characters.
    EXPECT_TRUE(Recu == C.Donnees) << Recu.size() << " bytes received";

    // What the asker sent: the request, one piece request per 4096 bytes, the acknowledgement.
    const auto DuServeur = Decoder(Liaison.PairDeA->Envoye, ParametresAES("cle-de-session"));
    // Even empty content gives an announcement and one piece; the fatal check also protects the
    // indexing that follows.
    ASSERT_GE(DuServeur.size(), 2u);
    ASSERT_EQ(DuServeur[0].Code, CM_STREAM_PRET);
    // Bytes 0 to 3 of the announcement hold the kind and bytes 4 to 7 the compressed size.
    const int64_t Compresse = U32(DuServeur[0].Donnees, 4);
    if (C.CompresseExact) {
      EXPECT_EQ(Compresse, C.CompresseExact);
    }
    // Rounds up: 4096 gives 1 piece, 4097 gives 2 and 8192 gives 2. A stream that ends exactly on
    // a piece boundary must therefore not cause one more, empty request.
    const int64_t Pieces = (Compresse + 4095) / 4096;
    const auto DuDemandeur = Codes(Decoder(Liaison.PairDeB->Envoye, ParametresAES("cle-de-session")));
    std::vector<uint32_t> Attendus{CM_DEMANDER_STREAM};
    for (int64_t I = 0; I < Pieces; ++I) Attendus.push_back(CM_DEMANDER_STREAM_SUIVANT);
    Attendus.push_back(CM_STREAM_BIEN_RECU);
    EXPECT_EQ(DuDemandeur, Attendus);

    // One report at position 0 when the size becomes known, then one per piece: a compressed size
    // of exactly 4096 gives (0, 4096) and (4096, 4096).
    ASSERT_EQ(Progression.size(), static_cast<std::size_t>(Pieces + 1));
    EXPECT_EQ(Progression.front(), std::make_pair(0, static_cast<int32_t>(Compresse)));
    EXPECT_EQ(Progression.back(), std::make_pair(static_cast<int32_t>(Compresse), static_cast<int32_t>(Compresse)));

    // Both sides let go of their streams; the long processing is over.
    EXPECT_EQ(Serveur.Enregistrement(1).StreamEnvoi(), nullptr);
    EXPECT_EQ(Demandeur.Enregistrement(1).StreamReception(), nullptr);
    EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 0);
  }
}

// Pins the bytes on the wire with literal codes, so that changing a constant or a record's layout
// fails here even if both components still understand each other.
TEST_F(StreamTransfert, OrdersGoldenBytes) {
  TCote Serveur, Demandeur;
  TLiaison Liaison(Serveur, Demandeur, "k");
  Serveur.Composant->SetSurPreparerStream([](TObject*, TStream* Stream, uint8_t, const TypeCodeUtilisateur&) {
    Stream->WriteBuffer("abc", 3);
    return true;
  });
  Demandeur.Tcp().DemanderStream({1, 2}, StreamInfosUtilisateur);
  Liaison.Pomper();

  const auto Demandes = Decoder(Liaison.PairDeB->Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(Demandes), (std::vector<uint32_t>{0x50001, 0x50004, 0x50006}));
  EXPECT_EQ(Demandes[0].Donnees, (std::vector<uint8_t>{1}));
  // Three little-endian 32-bit fields: kind 1, position 0, length 0x1000 = 4096. The length asked
  // for is a full piece although only 11 bytes remain.
  EXPECT_EQ(Demandes[1].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0}));
  EXPECT_EQ(Demandes[2].Donnees, (std::vector<uint8_t>{1}));
  EXPECT_EQ(Demandes[1].Infos, (TypeInfosEchange{1, 2}));

  const auto Reponses = Decoder(Liaison.PairDeA->Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(Reponses), (std::vector<uint32_t>{0x50002, 0x50005}));
  // The kind takes four bytes here but a single one in the request and in the acknowledgement. The
  // second field is the compressed size, 11.
  EXPECT_EQ(Reponses[0].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 11, 0, 0, 0}));
  // A piece has a fixed length: 8 bytes of kind and count, then a data area of 4100. The part the
  // 11 bytes leave unused must be zero.
  std::vector<uint8_t> Piece(4108, 0);
  Piece[0] = 1;
  Piece[4] = 11;
  // The exact zlib output for "abc". A library or compression level that encodes it differently
  // would fail here while staying readable to the other side.
  const uint8_t Zlib[] = {0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27};
  std::copy(std::begin(Zlib), std::end(Zlib), Piece.begin() + 8);
  EXPECT_EQ(Reponses[1].Donnees, Piece);
}

// ---------------------------------------------------------------------------------------------------
// The asking side against a scripted server

class CoteDemandeur : public StreamTransfert {
 protected:
  void SetUp() override {
    // The base installs the loop, log and box recorder before the component exists; TearDown
    // destroys the component before the base removes them.
    StreamTransfert::SetUp();
    Cote = std::make_unique<TCote>();
    Pair = &Cote->ConnecterAuthentifie("k");
    Cote->Composant->SetSurLireStream([this](TObject*, TStream* S, uint8_t, const TypeCodeUtilisateur&) {
      Lu.push_back(LireTout(*S));
      return true;
    });
  }
  void TearDown() override {
    Cote.reset();
    StreamTransfert::TearDown();
  }
  // Plays the server: the frame carries connection number 1 and must be enciphered with the key
  // given to ConnecterAuthentifie.
  void Envoyer(uint32_t Code, const std::vector<uint8_t>& D) {
    Cote->Serveur->Recevoir(*Pair, Trame(Code, 1, D, ParametresAES("k")));
  }
  // An announcement of kind 0 with the size in little-endian order: 9000 = 0x2328 becomes 28 23 00
  // 00 in the last four bytes.
  static std::vector<uint8_t> Pret(uint32_t Taille) {
    return {0,
            0,
            0,
            0,
            static_cast<uint8_t>(Taille),
            static_cast<uint8_t>(Taille >> 8),
            static_cast<uint8_t>(Taille >> 16),
            static_cast<uint8_t>(Taille >> 24)};
  }
  // Compte is written as given and is not tied to Octets, so a test can announce a count that the
  // data does not match. Octets must hold at most 4100 bytes, since the copy does not check the
  // end of the record.
  static std::vector<uint8_t> Piece(uint32_t Compte, const std::vector<uint8_t>& Octets = {}) {
    std::vector<uint8_t> P(4108, 0);
    P[4] = static_cast<uint8_t>(Compte);
    P[5] = static_cast<uint8_t>(Compte >> 8);
    P[6] = static_cast<uint8_t>(Compte >> 16);
    P[7] = static_cast<uint8_t>(Compte >> 24);
    std::copy(Octets.begin(), Octets.end(), P.begin() + 8);
    return P;
  }
  // Decodes all that was sent since the connection was made, so the expected lists grow through a
  // test unless Envoye is cleared.
  std::vector<TEnregistrementOrdre> Recus() { return Decoder(Pair->Envoye, ParametresAES("k")); }

  std::unique_ptr<TCote> Cote;
  // Not owned here: it points to the object ConnecterAuthentifie returned by reference.
  TClientTcpFactice* Pair = nullptr;
  std::vector<std::string> Lu;
};

TEST_F(CoteDemandeur, ACompressedSizeOf0CompletesWithTheFirstPiece) {
  Envoyer(CM_STREAM_PRET, Pret(0));
  ASSERT_EQ(Codes(Recus()), (std::vector<uint32_t>{CM_DEMANDER_STREAM_SUIVANT}));
  // Completion is decided when a piece arrives, not at the announcement: 0 bytes received out of 0
  // is the end. The reader then gets an empty text although no zlib header ever came.
  Envoyer(CM_ENVOYER_STREAM, Piece(0));
  EXPECT_EQ(Codes(Recus()), (std::vector<uint32_t>{CM_DEMANDER_STREAM_SUIVANT, CM_STREAM_BIEN_RECU}));
  EXPECT_EQ(Lu, (std::vector<std::string>{""}));
  EXPECT_EQ(Cote->Enregistrement(1).StreamReception(), nullptr);
}

TEST_F(CoteDemandeur, APieceWithCount0BeforeTheEndAsksAgainForTheSamePosition) {
  TMemoryStream Z;
  {
    TPtr<TCompressionStream> C{Create<TCompressionStream>(Z)};
    C->WriteBuffer("bonjour", 7);
    C->Terminer();
  }
  const std::vector<uint8_t> Octets(Z.Memory(), Z.Memory() + Z.GetSize());
  Envoyer(CM_STREAM_PRET, Pret(static_cast<uint32_t>(Octets.size())));
  // Nothing was received, so the position stays at 0 and is asked for again; the next piece moves
  // it to 5 and the last one to the announced size, which brings the acknowledgement. The cut at 5
  // falls inside the compressed data, so the pieces must be joined before they are inflated.
  Envoyer(CM_ENVOYER_STREAM, Piece(0));
  Envoyer(CM_ENVOYER_STREAM, Piece(5, {Octets.begin(), Octets.begin() + 5}));
  Envoyer(CM_ENVOYER_STREAM, Piece(static_cast<uint32_t>(Octets.size() - 5), {Octets.begin() + 5, Octets.end()}));
  const auto R = Recus();
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{0x50004, 0x50004, 0x50004, 0x50006}));
  EXPECT_EQ(U32(R[0].Donnees, 4), 0u);
  EXPECT_EQ(U32(R[1].Donnees, 4), 0u) << "the same position again";
  EXPECT_EQ(U32(R[2].Donnees, 4), 5u);
  EXPECT_EQ(Lu, (std::vector<std::string>{"bonjour"}));
}

TEST_F(CoteDemandeur, AnnouncedSizesAndPieceCountsAreBounded) {
  // Past the limit nothing is made and nothing asked.
  Envoyer(CM_STREAM_PRET, Pret(static_cast<uint32_t>(TailleMaxStream) + 1));
  EXPECT_TRUE(Recus().empty());
  EXPECT_EQ(Cote->Enregistrement(1).StreamReception(), nullptr);
  // Read as a signed 32-bit number this is -1, which an upper bound alone would let through.
  Envoyer(CM_STREAM_PRET, Pret(0xFFFFFFFF));
  EXPECT_TRUE(Recus().empty());

  // A piece without an announcement finds nothing to fill.
  Envoyer(CM_ENVOYER_STREAM, Piece(10));
  EXPECT_TRUE(Recus().empty());

  // A count past the data area is taken as the area.
  Envoyer(CM_STREAM_PRET, Pret(9000));
  // The count is cut to 4100, still short of the 9000 announced, so the next request starts at
  // 4100. The announcement being accepted also shows that the refused ones left nothing behind
  // that blocks a new transfer.
  Envoyer(CM_ENVOYER_STREAM, Piece(0xFFFFFFFF));
  const auto R = Recus();
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{0x50004, 0x50004}));
  EXPECT_EQ(U32(R[1].Donnees, 4), 4100u);
  EXPECT_EQ(Cote->Client(1).RecuStreamReception, 4100);
}

TEST_F(CoteDemandeur, AStreamThatInflatesPastTheLimitIsRefusedAndReleased) {
  // Zeros deflate a thousandfold: 11 MiB of them fit in a few pieces.
  TMemoryStream Z;
  {
    TPtr<TCompressionStream> C{Create<TCompressionStream>(Z)};
    const std::vector<uint8_t> Zeros(1 << 20, 0);
    for (int I = 0; I < 11; ++I) C->WriteBuffer(Zeros.data(), static_cast<int32_t>(Zeros.size()));
    C->Terminer();
  }
  const std::vector<uint8_t> Octets(Z.Memory(), Z.Memory() + Z.GetSize());
  bool Refuse = false;
  // Replaces the reader set in SetUp. The error is noted and thrown again, so the component meets
  // it as it would from a reader that does not catch it.
  Cote->Composant->SetSurLireStream([&](TObject*, TStream* S, uint8_t, const TypeCodeUtilisateur&) {
    try {
      LireTout(*S);
    } catch (const EDecompressionError&) {
      Refuse = true;
      throw;
    }
    return true;
  });
  // The announced size is the small compressed one and passes the bound on announcements; the
  // excess only shows while the content is being inflated.
  Envoyer(CM_STREAM_PRET, Pret(static_cast<uint32_t>(Octets.size())));
  for (std::size_t Debut = 0; Debut < Octets.size(); Debut += 4096) {
    const std::size_t Fin = std::min(Octets.size(), Debut + 4096);
    Envoyer(CM_ENVOYER_STREAM,
            Piece(static_cast<uint32_t>(Fin - Debut), {Octets.begin() + static_cast<std::ptrdiff_t>(Debut),
                                                       Octets.begin() + static_cast<std::ptrdiff_t>(Fin)}));
  }
  // The acknowledgement goes out even though the reader failed, and the exception does not leave
  // Recevoir, or the loop above would have ended the test.
  EXPECT_EQ(Codes(Recus()).back(), CM_STREAM_BIEN_RECU);
  EXPECT_TRUE(Refuse);
  EXPECT_EQ(Cote->Enregistrement(1).StreamReception(), nullptr);
}

TEST_F(CoteDemandeur, ARefusalRaisesTheRefusedEvent) {
  std::vector<int> Refus;
  // A refusal has no content, so the handler gets a null stream and must not read from it. The
  // kind comes from the first field of the frame, here 1.
  Cote->Composant->SetSurStreamRefuse([&](TObject*, TStream* S, uint8_t Genre, const TypeCodeUtilisateur& Code) {
    EXPECT_EQ(S, nullptr);
    EXPECT_EQ(Code.Chaine(), "");
    Refus.push_back(Genre);
    return true;
  });
  Envoyer(CM_STREAM_REFUSE, {1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Refus, (std::vector<int>{1}));
}

// ---------------------------------------------------------------------------------------------------
// The serving side

TEST_F(StreamTransfert, TwoStreamsServedAtOnceKeepTheVerificationOffUntilBothAreGivenBack) {
  TSingletonVerifiables::SetActif(true);
  TCote Serveur;
  auto& P1 = Serveur.ConnecterAuthentifie("k1");
  auto& P2 = Serveur.ConnecterAuthentifie("k2");
  auto& P3 = Serveur.ConnecterAuthentifie("k3");
  // Each connection has its own number and key, and a frame must use the pair that belongs to the
  // connection it arrives on.
  const auto Envoyer = [&](TClientTcpFactice& P, uint32_t N, const std::string& Cle, uint32_t Code) {
    Serveur.Serveur->Recevoir(P, Trame(Code, N, {0}, ParametresAES(Cle)));
  };

  Envoyer(P1, 1, "k1", CM_DEMANDER_STREAM);
  Envoyer(P2, 2, "k2", CM_DEMANDER_STREAM);
  // Counting this request again would give 3, and the single release for this connection could
  // then never bring the count back to 0. No preparation handler is set in this test, and the
  // streams are served all the same.
  Envoyer(P2, 2, "k2", CM_DEMANDER_STREAM);  // asked again: still one stream for that connection
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 2);
  EXPECT_FALSE(TSingletonVerifiables::GetActif());

  Envoyer(P1, 1, "k1", CM_STREAM_BIEN_RECU);
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 1);
  EXPECT_FALSE(TSingletonVerifiables::GetActif());
  EXPECT_EQ(Serveur.Enregistrement(1).StreamEnvoi(), nullptr);

  // An acknowledgement from a connection served nothing changes nothing.
  Envoyer(P3, 3, "k3", CM_STREAM_BIEN_RECU);
  // P1 has already given its stream back. The count drops for a stream released, not for a message
  // received; otherwise verification would come back on while P2 is still being served.
  Envoyer(P1, 1, "k1", CM_STREAM_BIEN_RECU);
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 1);
  EXPECT_FALSE(TSingletonVerifiables::GetActif());

  // The second asker leaves without acknowledging: its stream is given back all the same.
  Serveur.Serveur->FermetureDistante(P2);
  // Runs what the closure left waiting on the fake loop, before the count is read.
  Boucle.TraiterEnAttente();
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 0);
  EXPECT_TRUE(TSingletonVerifiables::GetActif());
}

TEST_F(StreamTransfert, TheCounterNeverGoesBelow0) {
  TSingletonVerifiables::SetActif(true);
  TCote Serveur;
  // If the count went to -1, the following +1 would only bring it to 0 and verification would stay
  // on during a long processing.
  Serveur.Composant->AjusterTraitementsLongs(-1);
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 0);
  EXPECT_TRUE(TSingletonVerifiables::GetActif());
  Serveur.Composant->AjusterTraitementsLongs(+1);
  EXPECT_FALSE(TSingletonVerifiables::GetActif());
  Serveur.Composant->AjusterTraitementsLongs(-1);
  EXPECT_TRUE(TSingletonVerifiables::GetActif());
}

TEST_F(StreamTransfert, AStreamNotReadyIsNotAnnouncedButStaysPrepared) {
  TCote Serveur;
  auto& P = Serveur.ConnecterAuthentifie("k");
  Serveur.Composant->SetSurPreparerStream(
      [](TObject*, TStream*, uint8_t, const TypeCodeUtilisateur&) { return false; });
  Serveur.Serveur->Recevoir(P, Trame(CM_DEMANDER_STREAM, 1, {0}, ParametresAES("k")));
  EXPECT_TRUE(P.Envoye.empty());
  // The prepared stream is kept but not counted, so the count is not the number of streams held.
  EXPECT_NE(Serveur.Enregistrement(1).StreamEnvoi(), nullptr);
  EXPECT_EQ(Serveur.Composant->CompteurTraitementsLongs(), 0);
}

TEST_F(StreamTransfert, APieceRequestLargerThanTheDataAreaIsServedWithWhatFits) {
  TCote Serveur;
  auto& P = Serveur.ConnecterAuthentifie("k");
  // Random, so that the compressed form stays well above 4100 bytes: the data area, not the end of
  // the stream, then limits the first piece.
  const std::string Donnees = Aleatoire(9000, 5);
  Serveur.Composant->SetSurPreparerStream([&](TObject*, TStream* S, uint8_t, const TypeCodeUtilisateur&) {
    S->WriteBuffer(Donnees.data(), static_cast<int32_t>(Donnees.size()));
    return true;
  });
  Serveur.Serveur->Recevoir(P, Trame(CM_DEMANDER_STREAM, 1, {0}, ParametresAES("k")));
  // Asks from position 0 for 0x10000 = 65536 bytes.
  Serveur.Serveur->Recevoir(
      P, Trame(CM_DEMANDER_STREAM_SUIVANT, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, ParametresAES("k")));
  // A position past the end gives an empty piece.
  Serveur.Serveur->Recevoir(
      P, Trame(CM_DEMANDER_STREAM_SUIVANT, 1, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0x10, 0, 0}, ParametresAES("k")));
  const auto R = Decoder(P.Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_STREAM_PRET, CM_ENVOYER_STREAM, CM_ENVOYER_STREAM}));
  EXPECT_EQ(U32(R[1].Donnees, 4), 4100u);
  EXPECT_EQ(U32(R[2].Donnees, 4), 0u);
}

// ---------------------------------------------------------------------------------------------------
// The controller's mode, and the refusals

TEST_F(StreamTransfert, TheControllersModeAnswersARefusedRequestOnlyAndNeverReceives) {
  TCote Controleur;
  // In this mode the component does not serve streams: an authorised request reaches neither the
  // preparation handler nor the wire.
  Controleur.Composant->SetMode(ModeClientServeurAucun);
  auto& P = Controleur.ConnecterAuthentifie("k");
  bool Prepare = false;
  Controleur.Composant->SetSurPreparerStream([&](TObject*, TStream*, uint8_t, const TypeCodeUtilisateur&) {
    Prepare = true;
    return true;
  });
  const auto Envoyer = [&](uint32_t Code, const std::vector<uint8_t>& D) {
    Controleur.Serveur->Recevoir(P, Trame(Code, 1, D, ParametresAES("k")));
  };

  Envoyer(CM_DEMANDER_STREAM, {0});
  EXPECT_TRUE(P.Envoye.empty()) << "an authorised request is left unanswered";
  EXPECT_FALSE(Prepare);

  // Only a refusal is answered. It repeats the requested kind, widened to four bytes, and carries
  // the exchange information of the request.
  Controleur.Composant->Autorise = false;
  Envoyer(CM_DEMANDER_STREAM, {1});
  const auto R = Decoder(P.Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_STREAM_REFUSE}));
  EXPECT_EQ(R[0].Donnees, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(R[0].Infos, (TypeInfosEchange{1, 2}));

  // Cleared so that the empty check below concerns the announcement and not the refusal just sent.
  P.Envoye.clear();
  Envoyer(CM_STREAM_PRET, {0, 0, 0, 0, 10, 0, 0, 0});
  EXPECT_TRUE(P.Envoye.empty());
  EXPECT_EQ(Controleur.Enregistrement(1).StreamReception(), nullptr);
}

TEST_F(StreamTransfert, AConnectionThatDidNotAuthenticateAndLogInIsRefused) {
  struct TEtat {
    const char* Nom;
    bool EnvoiAES, ReceptionAES;
    uint8_t EtatLogin;
    bool Accepte;
  };
  // The first two rows fail on the cipher alone and the next two on the login state alone, so each
  // condition is tested by itself. The last row meets both and shows that the same frames are
  // otherwise accepted.
  const std::vector<TEtat> Etats = {
      {"in clear, logged in", false, false, 0, false},
      {"enciphered one way only, logged in", true, false, 1, false},
      {"authenticated, not logged in (state 3)", true, true, 3, false},
      {"authenticated, never logged in", true, true, EtatLoginInitial, false},
      {"authenticated and logged in", true, true, 2, true},
  };
  std::vector<uint8_t> Message(296, 0);
  // The text field starts at byte 32 with its length, followed by the characters.
  Message[32] = 2;
  Message[33] = 'O';
  Message[34] = 'K';
  std::vector<uint8_t> TraitementLong(202, 0);
  TraitementLong[0] = 1;

  for (const auto& E : Etats) {
    SCOPED_TRACE(E.Nom);
    // Boites belongs to the fixture and outlives each TCote, so boxes from the previous state
    // would otherwise be counted again.
    Boites.clear();
    TCote Cote;
    const auto Envoi = E.EnvoiAES ? ParametresAES("k") : TypeParametresCryptage{};
    const auto Reception = E.ReceptionAES ? ParametresAES("k") : TypeParametresCryptage{};
    auto& P = Cote.Connecter(Envoi, Reception, E.EtatLogin);
    // The directions are those of the component: frames to it use Reception and its replies are
    // read with Envoi. Clearing first makes each result hold the replies to one frame only.
    const auto Envoyer = [&](uint32_t Code, const std::vector<uint8_t>& D) {
      P.Envoye.clear();
      Cote.Serveur->Recevoir(P, Trame(Code, 1, D, Reception));
      return Decoder(P.Envoye, Envoi);
    };

    const auto Demande = Envoyer(CM_DEMANDER_STREAM, {0});
    EXPECT_EQ(Codes(Demande), (std::vector<uint32_t>{E.Accepte ? CM_STREAM_PRET : CM_STREAM_REFUSE}));

    // Unlike a request, an announcement from a refused connection gets no reply at all, and no
    // receiving stream is made.
    const auto Annonce = Envoyer(CM_STREAM_PRET, {0, 0, 0, 0, 10, 0, 0, 0});
    EXPECT_EQ(Codes(Annonce), E.Accepte ? std::vector<uint32_t>{CM_DEMANDER_STREAM_SUIVANT} : std::vector<uint32_t>{});
    EXPECT_EQ(Cote.Enregistrement(1).StreamReception() != nullptr, E.Accepte);

    Envoyer(CM_ENVOYER_MESSAGE, Message);
    EXPECT_EQ(Boites.size(), E.Accepte ? 1u : 0u);

    // This order is answered in both cases: the byte is 1 when the processing is taken up and 0
    // when it is refused, so the sender is not left waiting.
    const auto Long = Envoyer(CM_ENVOYER_TRAITEMENT_LONG, TraitementLong);
    ASSERT_EQ(Codes(Long).back(), CM_REPONSE_TRAITEMENT_LONG);
    EXPECT_EQ(Long.back().Donnees, (std::vector<uint8_t>{static_cast<uint8_t>(E.Accepte ? 1 : 0)}));
    EXPECT_EQ(Cote.Tcp().TraitementLongEnCours(), E.Accepte);
  }
}

// ---------------------------------------------------------------------------------------------------
// Server messages

TEST(TypeMessageStr, GoldenBytes) {
  TypeMessageStr M;
  M.Genre = 5;
  M.IdentConnexion = 0x01020304;
  M.CodeUtilisateur = "ABC";
  M.DateHeure = 1.5;
  M.Texte = "Salut";
  M.Valeur = 7;
  // Starts as zeros, so the gaps between fields and the unused ends of the strings must be encoded
  // as zeros too.
  std::array<uint8_t, 296> Attendu{};
  Attendu[0] = 5;
  Attendu[8] = 4, Attendu[9] = 3, Attendu[10] = 2, Attendu[11] = 1;
  Attendu[16] = 3, Attendu[17] = 'A', Attendu[18] = 'B', Attendu[19] = 'C';
  // The double 1.5 is 0x3FF8000000000000. Stored little-endian from byte 24, only its last two
  // bytes, 30 and 31, are not zero.
  Attendu[30] = 0xF8, Attendu[31] = 0x3F;
  // The hex escape stops at S, which is not a hex digit; a text starting with a letter from a to f
  // would be swallowed by it.
  const std::string Texte = "\x05Salut";
  std::copy(Texte.begin(), Texte.end(), Attendu.begin() + 32);
  // The text field runs from 32 to 287, one length byte and up to 255 characters, which puts this
  // value at 288.
  Attendu[288] = 7;
  EXPECT_EQ(M.Encoder(), Attendu);
  const auto D = TypeMessageStr::Decoder(Attendu);
  EXPECT_EQ(D.Genre, 5);
  EXPECT_EQ(D.IdentConnexion, 0x01020304u);
  EXPECT_EQ(D.CodeUtilisateur.Chaine(), "ABC");
  EXPECT_EQ(D.DateHeure, 1.5);
  EXPECT_EQ(D.Texte.Chaine(), "Salut");
  EXPECT_EQ(D.Valeur, 7u);
}

TEST_F(StreamTransfert, AMessageIsShownUnlessTheEventShowedItAndA295ByteOneIsRefused) {
  TCote Cote;
  auto& P = Cote.ConnecterAuthentifie("k");
  TypeMessageStr M;
  M.Texte = "Arrêt du serveur à midi";
  const auto Octets = M.Encoder();
  const std::vector<uint8_t> Donnees(Octets.begin(), Octets.end());

  Cote.Serveur->Recevoir(P, Trame(CM_ENVOYER_MESSAGE, 1, Donnees, ParametresAES("k")));
  EXPECT_EQ(Boites, (std::vector<std::string>{"Message du serveur|Arrêt du serveur à midi|0|8|1"}));

  std::vector<std::string> Vus;
  // Returning true tells the component that the message has been shown, so the count of boxes
  // stays at 1.
  Cote.Composant->SetSurReceptionMessage([&](const TypeMessageStr& R) {
    Vus.push_back(R.Texte.Chaine());
    return true;
  });
  Cote.Serveur->Recevoir(P, Trame(CM_ENVOYER_MESSAGE, 1, Donnees, ParametresAES("k")));
  EXPECT_EQ(Vus.size(), 1u);
  EXPECT_EQ(Boites.size(), 1u);

  // One byte short of the 296-byte record: it is dropped before the event is raised.
  Cote.Serveur->Recevoir(P, Trame(CM_ENVOYER_MESSAGE, 1, {Donnees.begin(), Donnees.end() - 1}, ParametresAES("k")));
  EXPECT_EQ(Vus.size(), 1u);

  // EnvoyerMessageVers sends the record as it is.
  P.Envoye.clear();
  Cote.Composant->EnvoyerMessageVers({1, 2}, M);
  const auto R = Decoder(P.Envoye, ParametresAES("k"));
  ASSERT_EQ(Codes(R), (std::vector<uint32_t>{CM_ENVOYER_MESSAGE}));
  EXPECT_EQ(R[0].Donnees, Donnees);
}

}  // namespace
}  // namespace kz
