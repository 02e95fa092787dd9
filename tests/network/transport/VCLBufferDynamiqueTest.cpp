#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "network/transport/SocketFactice.h"
#include "network/transport/VCLBufferDynamique.h"

namespace kz {
namespace {

using test::TSocketFactice;

std::vector<uint8_t> Suite(size_t Taille, uint8_t Depart = 0) {
  std::vector<uint8_t> V(Taille);
  std::iota(V.begin(), V.end(), Depart);
  return V;
}

std::vector<uint8_t> ToutLire(TBufferDynamique& File) {
  std::vector<uint8_t> V(File.TailleDisponible());
  EXPECT_TRUE(File.Lire(V.data(), V.size()));
  return V;
}

struct TFile {
  TPtr<TBufferDynamique> File{Create<TBufferDynamique>()};
  TBufferDynamique& operator*() { return *File; }
  TBufferDynamique* operator->() { return File.get(); }
};

TEST(TBufferDynamique, LectureAcrossChunksRollsBackToTheSavePoint) {
  TFile F;
  const auto A = Suite(6, 0), B = Suite(8, 6);
  F->Ajouter(A.data(), A.size());
  F->Ajouter(B.data(), B.size());
  ASSERT_EQ(F->TailleDisponible(), 14u);

  F->PoserPointDeSauvegarde();
  uint8_t Lus[10];
  ASSERT_TRUE(F->Lire(Lus, 10));
  EXPECT_EQ(std::vector<uint8_t>(Lus, Lus + 10), Suite(10));
  EXPECT_EQ(F->TailleDisponible(), 4u);

  F->RevenirAuPointDeSauvegarde();
  EXPECT_EQ(F->TailleDisponible(), 14u);
  EXPECT_EQ(ToutLire(*F), Suite(14));
}

// The frame reader's pattern on a frame that trickles in: save, read the header, go back, and a new
// chunk of one byte queued, again and again. What came after the save point counts after going back,
// and going back costs the same whatever the number of chunks (it used to walk every chunk, so a peer
// sending a frame a byte at a time made each read cost as much as all the reads before it).
TEST(TBufferDynamique, BytesQueuedAfterTheSavePointCountAfterGoingBackWithoutAWalkOfTheChunks) {
  TFile F;
  TSocketFactice Socket;
  const auto Entete = Suite(6);
  F->Ajouter(Entete.data(), Entete.size());
  constexpr std::size_t Octets = 100000;
  const auto Debut = std::chrono::steady_clock::now();
  for (std::size_t I = 0; I < Octets; ++I) {
    F->PoserPointDeSauvegarde();
    uint8_t Lus[6];
    ASSERT_TRUE(F->Lire(Lus, 6));
    const uint8_t Octet = static_cast<uint8_t>(I);
    if (I % 2) {
      F->Ajouter(&Octet, 1);
    } else {
      Socket.ARecevoir = {Octet};
      ASSERT_TRUE(F->LireSocket(Socket));
    }
    F->RevenirAuPointDeSauvegarde();
    ASSERT_EQ(F->TailleDisponible(), 6 + I + 1);
  }
  // A walk of every chunk makes this loop quadratic (minutes); the bound leaves room for a machine
  // busy with other builds, the chunk count below says the rest.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count(), 10.0);
  // The bytes were joined into chunks of about 4 KiB: a chunk per byte would hold many times the
  // frame's size while it arrives.
  EXPECT_LE(F->NombreMorceaux(), (6 + Octets) / TBufferDynamique::TailleFusionMorceaux + 2);
  const auto Tout = ToutLire(*F);
  ASSERT_EQ(Tout.size(), 6 + Octets);
  EXPECT_EQ(Tout[6 + 12345], static_cast<uint8_t>(12345));
}

// A chunk read to its end takes no more bytes (reading would not find them), and a large piece stays
// a chunk of its own.
TEST(TBufferDynamique, OnlyAnUnreadTailJoinsTheLastChunk) {
  TFile F;
  const auto A = Suite(10);
  F->Ajouter(A.data(), 4);
  F->Ajouter(A.data() + 4, 2);
  EXPECT_EQ(F->NombreMorceaux(), 1u);
  uint8_t Lus[6];
  ASSERT_TRUE(F->Lire(Lus, 6));
  F->Ajouter(A.data() + 6, 4);
  EXPECT_EQ(F->NombreMorceaux(), 2u);
  const std::vector<uint8_t> Grand(TBufferDynamique::TailleFusionMorceaux, 7);
  F->Ajouter(Grand.data(), Grand.size());
  EXPECT_EQ(F->NombreMorceaux(), 3u);
  uint8_t Reste[4];
  ASSERT_TRUE(F->Lire(Reste, 4));
  EXPECT_EQ(std::vector<uint8_t>(Reste, Reste + 4), std::vector<uint8_t>(A.begin() + 6, A.end()));
  EXPECT_EQ(F->TailleDisponible(), Grand.size());
}

TEST(TBufferDynamique, ReadingMoreThanAvailableMovesNothing) {
  TFile F;
  const auto A = Suite(5);
  F->Ajouter(A.data(), A.size());
  uint8_t Un;
  ASSERT_TRUE(F->Lire(&Un, 1));
  uint8_t Trop[5];
  EXPECT_FALSE(F->Lire(Trop, 5));
  EXPECT_EQ(F->TailleDisponible(), 4u);
  EXPECT_EQ(ToutLire(*F), Suite(4, 1));
}

TEST(TBufferDynamique, CommitReleasesWhatWasReadAndKeepsTheRest) {
  TFile F;
  const auto A = Suite(6, 0), B = Suite(8, 6);
  F->Ajouter(A.data(), A.size());
  F->Ajouter(B.data(), B.size());
  F->PoserPointDeSauvegarde();
  uint8_t Lus[10];
  F->Lire(Lus, 10);
  F->Valider();
  // A rollback after the commit has nothing to go back to.
  F->RevenirAuPointDeSauvegarde();
  EXPECT_EQ(ToutLire(*F), Suite(4, 10));
}

TEST(TBufferDynamique, AfterEverythingWasCommittedTheNextAppendStartsAFreshQueue) {
  TFile F;
  const auto A = Suite(3);
  F->Ajouter(A.data(), A.size());
  F->PoserPointDeSauvegarde();
  ToutLire(*F);
  F->Valider();
  EXPECT_TRUE(F->EstVide());
  EXPECT_EQ(F->TailleDisponible(), 0u);

  const auto B = Suite(2, 50);
  F->Ajouter(B.data(), B.size());
  EXPECT_FALSE(F->EstVide());
  F->PoserPointDeSauvegarde();
  EXPECT_EQ(ToutLire(*F), B);
  F->RevenirAuPointDeSauvegarde();
  EXPECT_EQ(ToutLire(*F), B);
}

TEST(TBufferDynamique, BytesAppendedAfterAFullReadAreReadable) {
  TFile F;
  const auto A = Suite(3), B = Suite(2, 3);
  F->Ajouter(A.data(), A.size());
  ToutLire(*F);
  F->Ajouter(B.data(), B.size());
  EXPECT_EQ(ToutLire(*F), B);
}

TEST(TBufferDynamique, ViderDropsEverythingAndTheSavePoint) {
  TFile F;
  const auto A = Suite(7);
  F->Ajouter(A.data(), A.size());
  F->PoserPointDeSauvegarde();
  uint8_t Lus[3];
  F->Lire(Lus, 3);
  F->Vider();
  EXPECT_TRUE(F->EstVide());
  F->RevenirAuPointDeSauvegarde();
  EXPECT_EQ(F->TailleDisponible(), 0u);
  EXPECT_TRUE(F->Ajouter(A.data(), 0));
  EXPECT_TRUE(F->EstVide());
}

TEST(TBufferDynamique, FlushLeavesTheBytesTheSocketDidNotTakeQueuedInOrder) {
  TFile F;
  const auto Donnees = Suite(1500);
  F->Ajouter(Donnees.data(), 700);
  F->Ajouter(Donnees.data() + 700, 800);
  TSocketFactice Socket;
  Socket.Script = {300};
  EXPECT_TRUE(F->EcrireSocket(Socket));
  EXPECT_EQ(Socket.Pieces, (std::vector<int32_t>{1024}));
  EXPECT_EQ(F->TailleDisponible(), 1200u);

  // The next write event goes on where the socket stopped.
  EXPECT_TRUE(F->EcrireSocket(Socket));
  EXPECT_EQ(Socket.Pieces, (std::vector<int32_t>{1024, 1024, 176}));
  EXPECT_EQ(Socket.Envoye, Donnees);
  EXPECT_TRUE(F->EstVide());
}

TEST(TBufferDynamique, FlushStopsOnAWouldBlockOrAnError) {
  for (int32_t Reponse : {0, ISocket::ErreurSocket}) {
    TFile F;
    const auto Donnees = Suite(100);
    F->Ajouter(Donnees.data(), Donnees.size());
    TSocketFactice Socket;
    Socket.Script = {Reponse};
    EXPECT_TRUE(F->EcrireSocket(Socket));
    EXPECT_EQ(Socket.Pieces.size(), 1u);
    EXPECT_EQ(ToutLire(*F), Donnees);
  }
}

TEST(TBufferDynamique, LireSocketQueuesWhatTheSocketGives) {
  TFile F;
  TSocketFactice Socket;
  EXPECT_FALSE(F->LireSocket(Socket));  // nothing waiting

  Socket.ARecevoir = Suite(10);
  Socket.LimiteLecture = 4;
  EXPECT_TRUE(F->LireSocket(Socket));
  EXPECT_EQ(F->TailleDisponible(), 4u);

  Socket.ErreurLecture = true;
  EXPECT_TRUE(F->LireSocket(Socket));
  EXPECT_EQ(F->TailleDisponible(), 4u);

  Socket.ErreurLecture = false;
  Socket.LimiteLecture = -1;
  EXPECT_TRUE(F->LireSocket(Socket));
  EXPECT_EQ(ToutLire(*F), Suite(10));
}

class TBufferCompte : public TBufferDynamique {
 public:
  explicit TBufferCompte(int& Destructions) : FDestructions(Destructions) {}
  ~TBufferCompte() override { ++FDestructions; }

 private:
  int& FDestructions;
};

TEST(TBufferDynamique, TheLastReleaseFreesTheQueueOnce) {
  int Destructions = 0;
  auto* File = Create<TBufferCompte>(Destructions);
  const auto A = Suite(4);
  File->Ajouter(A.data(), A.size());
  File->AjouterReference();
  EXPECT_EQ(File->References(), 2);
  File->RelacherReference();
  EXPECT_EQ(Destructions, 0);
  File->RelacherReference();
  EXPECT_EQ(Destructions, 1);
}

// An event that holds a queue while its owner lets it go: the queue lives until the event's own
// reference goes.
TEST(TBufferDynamique, AReferenceTakenOnAQueueOutlivesItsOwner) {
  int Destructions = 0;
  TReferenceFile Proprietaire(Create<TBufferCompte>(Destructions));
  TReferenceFile Evenement = ReferenceSur(*Proprietaire);
  EXPECT_EQ(Evenement.get(), Proprietaire.get());
  EXPECT_EQ(Evenement->References(), 2);
  Proprietaire.reset();
  EXPECT_EQ(Destructions, 0);
  const auto A = Suite(4);
  EXPECT_TRUE(Evenement->Ajouter(A.data(), A.size()));
  EXPECT_EQ(Evenement->References(), 1);
  Evenement.reset();
  EXPECT_EQ(Destructions, 1);
}

}  // namespace
}  // namespace kz
