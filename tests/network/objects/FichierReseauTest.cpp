/*
 * Exercises TFichierReseau on real files in a temporary folder, then on a memory stream. The tests
 * open through the constructor and read or write through the IFormatter interface that Supports
 * finds on the file object. Failures surface as EFCreateError for a missing file and EFOpenError
 * for one held elsewhere. The scope of each TPtr matters, because it decides when the file is
 * released and can be opened or inspected again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "network/objects/FichierReseau.h"

namespace kz {
namespace {

class TFichierReseauTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char Modele[] = "/tmp/kz-fichierreseau-XXXXXX";
    ASSERT_NE(::mkdtemp(Modele), nullptr);
    Dossier = Modele;
  }
  // Runs even when a fatal assertion ended the test body early, so the folder is removed then too.
  void TearDown() override { std::system(("rm -rf '" + Dossier + "'").c_str()); }
  std::string Lire(const std::string& Chemin) {
    std::ifstream F(Chemin, std::ios::binary);
    // The length is whatever the stream yields, zero bytes included. A file that cannot be opened
    // reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  std::string Dossier;
};

TEST_F(TFichierReseauTest, AMissingFileWithoutCreationNamesItsExpandedPath) {
  const std::string Chemin = Dossier + "/absent.Profils";
  try {
    TFichierReseau Fichier(Chemin, false, false, false, nullptr, 1);
    FAIL() << "no error";
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Impossible de créer le fichier " + Chemin);
  }
  // The refused open must not have left a file behind.
  EXPECT_NE(::access(Chemin.c_str(), F_OK), 0);

  // A relative name is expanded against the current directory.
  char Courant[4096];
  ASSERT_NE(::getcwd(Courant, sizeof Courant), nullptr);
  // The current directory belongs to the whole process, so it is put back before the message is
  // compared. The message is copied out of the handler for that reason, and it stays empty,
  // failing the comparison, if nothing is thrown.
  ASSERT_EQ(::chdir(Dossier.c_str()), 0);
  std::string Message;
  try {
    TFichierReseau Fichier("relatif.bin", true, false, false, nullptr, 0);
  } catch (const EFCreateError& E) {
    Message = E.Message();
  }
  ASSERT_EQ(::chdir(Courant), 0);
  EXPECT_EQ(Message, "Impossible de créer le fichier " + Dossier + "/relatif.bin");
}

TEST_F(TFichierReseauTest, CreationMakesAnEmptyFileWhoseFirstReadFindsTheEnd) {
  const std::string Chemin = Dossier + "/nouveau.bin";
  TPtr<TFichierReseau> Fichier(Create<TFichierReseau>(Chemin, false, false, true, nullptr, 1));
  EXPECT_EQ(::access(Chemin.c_str(), F_OK), 0);
  auto* F = Supports<IFormatter>(Fichier.get());
  ASSERT_NE(F, nullptr);
  // The interface found on the file object is the formatter itself, not a wrapper around it.
  EXPECT_EQ(F, Fichier->GetFormatter());
  EXPECT_EQ(F->GetTaille(), 0);
  // Starting from 7 shows that a read at the end returns 0, raises the incomplete flag and leaves
  // the variable untouched.
  int32_t Valeur = 7;
  EXPECT_EQ(F->LireInteger(Valeur), 0);
  EXPECT_TRUE(F->GetLectureIncomplete());
  EXPECT_EQ(Valeur, 7);
}

TEST_F(TFichierReseauTest, WritesGoToTheFileThroughTheDelegatedInterface) {
  const std::string Chemin = Dossier + "/donnees.bin";
  {
    // The inner scope frees the file object before Lire opens the same path, so the written bytes
    // must have reached the file by then.
    TPtr<TFichierReseau> Fichier(Create<TFichierReseau>(Chemin, false, false, true, nullptr, 1));
    auto* F = Supports<IFormatter>(Fichier.get());
    F->EcrireChaine("AB");
    F->EcrireWord(0x0102);
    // The formatter's own queries come back to the file object and find the formatter again.
    EXPECT_EQ(Supports<IFormatter>(Fichier->Formatter()), F);
    EXPECT_EQ(Fichier->Formatter()->Controleur(), static_cast<IInterface*>(Fichier.get()));
  }
  // The explicit length is needed because the literal contains zeros. Its 8 bytes are the length 2
  // on four bytes, the two letters, then 0x0102 with the low byte first.
  EXPECT_EQ(Lire(Chemin), std::string("\x02\0\0\0AB\x02\x01", 8));
}

TEST_F(TFichierReseauTest, SharingModes) {
  const std::string Chemin = Dossier + "/partage.bin";
  std::ofstream(Chemin, std::ios::binary) << "contenu";
  struct TCas {
    uint8_t Premier, Second;
    bool SecondOuvert;
  };
  // Mode 1 is exclusive; any other mode reads and lets readers in but no writer.
  const TCas Cas[] = {{1, 1, false}, {1, 0, false}, {0, 1, false}, {0, 0, true}, {2, 7, true}, {7, 1, false}};
  for (const TCas& C : Cas) {
    SCOPED_TRACE(testing::Message() << int(C.Premier) << " then " << int(C.Second));
    // Held until the end of the iteration, so the next case starts with a free file. In the case
    // {0, 1} a reader is in and the exclusive open is refused.
    TPtr<TFichierReseau> Premier(Create<TFichierReseau>(Chemin, false, false, false, nullptr, C.Premier));
    if (C.SecondOuvert) {
      TPtr<TFichierReseau> Second(Create<TFichierReseau>(Chemin, false, false, false, nullptr, C.Second));
      EXPECT_EQ(Supports<IFormatter>(Second.get())->GetTaille(), 7);
    } else {
      EXPECT_THROW(TFichierReseau(Chemin, false, false, false, nullptr, C.Second), EFOpenError);
    }
  }
  // Once the first holder is gone the file opens again.
  TPtr<TFichierReseau> Apres(Create<TFichierReseau>(Chemin, false, false, false, nullptr, 1));
}

TEST_F(TFichierReseauTest, RetryingAHeldFileGivesUpQuicklyWithTheSystemError) {
  const std::string Chemin = Dossier + "/tenu.bin";
  TPtr<TFichierReseau> Premier(Create<TFichierReseau>(Chemin, false, false, true, nullptr, 1));
  const auto Debut = std::chrono::steady_clock::now();
  try {
    TFichierReseau Second(Chemin, true, false, true, nullptr, 1);
    FAIL() << "opened a held file";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Impossible d'ouvrir le fichier " + Chemin);
  }
  // Bounds the total time spent on retries, measured on a clock that system time changes do not
  // affect.
  EXPECT_LT(std::chrono::steady_clock::now() - Debut, std::chrono::milliseconds(200));
}

TEST_F(TFichierReseauTest, DeletionStartsFromAnEmptyFileButNotUnderAnotherHolder) {
  const std::string Chemin = Dossier + "/ancien.bin";
  std::ofstream(Chemin, std::ios::binary) << "ancien contenu";
  {
    TPtr<TFichierReseau> Fichier(Create<TFichierReseau>(Chemin, false, true, false, nullptr, 1));
    EXPECT_EQ(Supports<IFormatter>(Fichier.get())->GetTaille(), 0);
  }
  EXPECT_EQ(Lire(Chemin), "");

  std::ofstream(Chemin, std::ios::binary) << "tenu";
  // A holder in mode 0 admits other readers, yet it is enough to refuse the deletion, and the four
  // bytes must still be there afterwards.
  TPtr<TFichierReseau> Detenteur(Create<TFichierReseau>(Chemin, false, false, false, nullptr, 0));
  EXPECT_THROW(TFichierReseau(Chemin, false, true, false, nullptr, 1), EFOpenError);
  EXPECT_EQ(Lire(Chemin), "tenu");
}

TEST(TFichierReseau, OverAMemoryStream) {
  // Kept as a raw pointer because ownership changes during the test. The first file object gets
  // false and leaves the stream alive for the checks that follow; the second gets true, after
  // which Flux must not be used.
  auto* Flux = Create<TMemoryStream>();
  {
    // With no formatter class given, the binary one is chosen.
    TPtr<TFichierReseau> Fichier(Create<TFichierReseau>(Flux, nullptr, false));
    EXPECT_EQ(Fichier->Formatter()->ClassType().ClassName(), "TBinaryFormatter");
    Supports<IFormatter>(Fichier.get())->EcrireCardinal(0xA1B2C3D4);
  }
  ASSERT_EQ(Flux->GetSize(), 4);
  // Low byte first, so D4 leads the four bytes of 0xA1B2C3D4.
  EXPECT_EQ(Flux->Memory()[0], 0xD4);
  {
    // Handed over: freed with the formatter (the sanitizer checks the leak).
    TPtr<TFichierReseau> Fichier(Create<TFichierReseau>(Flux, &TBinaryFormatter::StaticClass(), true));
    EXPECT_EQ(Supports<IFormatter>(Fichier.get())->GetTaille(), 4);
  }
  // A class that is not a formatter class is refused.
  EXPECT_THROW(TFichierReseau(nullptr, &TMemoryStream::StaticClass(), false), EInvalidCast);
}

}  // namespace
}  // namespace kz
