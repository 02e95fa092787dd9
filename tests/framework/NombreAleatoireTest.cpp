#include <gtest/gtest.h>

#include <vector>

#include "framework/NombreAleatoire.h"

namespace kz {
namespace {

// The expected values below were derived by hand from the scheme's description (a step on x, y and
// k: s = x + y + k, k + 1, x takes y, y takes s byte-swapped), not from this implementation. They also
// pin the start values, which other programs share.

TEST(TGraineFibonacci, SeedingWithTheEmptyTextFillsTheTableFromTheStartValues) {
  TGraineFibonacci G;
  G.Initialiser("");
  // T[0] = swap(A + C + K) with the start values: 4B1D + A52C + 0D47 = FD90.
  EXPECT_EQ(G.T[0], 0x90FD);
  EXPECT_EQ(G.T[1], 0x7143);
  EXPECT_EQ(G.T[2], 0x890F);
  EXPECT_EQ(G.T[3], 0x9C07);
  // Only A, C and K take part in the fill: 146 steps.
  EXPECT_EQ(G.A, 0xE21E);
  EXPECT_EQ(G.B, TGraineFibonacci::DepartB);
  EXPECT_EQ(G.C, 0xEF96);
  EXPECT_EQ(G.D, TGraineFibonacci::DepartD);
  EXPECT_EQ(G.K, TGraineFibonacci::DepartK + 146);
  EXPECT_EQ(G.L, TGraineFibonacci::DepartL);
}

TEST(TGraineFibonacci, EachByteOfTheSeedMovesTheFourRegisters) {
  TGraineFibonacci G;
  G.Initialiser("a");
  EXPECT_EQ(G.A, 0x1AC9);
  EXPECT_EQ(G.B, 0x9CD0);
  EXPECT_EQ(G.C, 0x1FAF);
  EXPECT_EQ(G.D, 0x179C);
  EXPECT_EQ(G.K, TGraineFibonacci::DepartK + 4 + 146);
  EXPECT_EQ(G.T[0], 0xDDB6);

  // A NUL byte is part of the seed like any other.
  TGraineFibonacci Nul, Vide;
  Nul.Initialiser(std::string_view("\0", 1));
  Vide.Initialiser("");
  EXPECT_NE(Nul.T, Vide.T);
}

TEST(TGraineFibonacci, DrawsFollowTheSeed) {
  TGraineFibonacci G;
  G.Initialiser("Kz7#");
  const std::vector<uint16_t> Attendus = {0x3BEA, 0x4466, 0x47EA, 0x6915, 0xC6E4};
  for (uint16_t Attendu : Attendus) EXPECT_EQ(G.Suivant(), Attendu);
  EXPECT_EQ(G.L, TGraineFibonacci::DepartL + 5);

  // Seeding again starts the same sequence over, whatever was drawn before.
  G.Initialiser("Kz7#");
  EXPECT_EQ(G.Suivant(), Attendus[0]);
}

// The whole state: registers, counters and table.
std::vector<uint16_t> Etat(const TGraineFibonacci& G) {
  std::vector<uint16_t> E = {G.A, G.B, G.C, G.D, G.K, G.L};
  E.insert(E.end(), G.T.begin(), G.T.end());
  return E;
}

TEST(TGraineFibonacci, SeedingAgainGivesTheStateOfAFreshSeedingWhateverCameBetween) {
  for (const std::string_view Texte : {std::string_view("Kz7#"), std::string_view("Kz7"), std::string_view("")}) {
    TGraineFibonacci Neuve;
    Neuve.Initialiser(Texte);
    TGraineFibonacci G;
    G.Initialiser(Texte);
    for (int I = 0; I < 300; ++I) G.Suivant();
    G.A = 1;
    G.Initialiser(Texte);
    EXPECT_EQ(Etat(G), Etat(Neuve)) << Texte;
    // Another text in between, a longer one sharing its start, then the text again.
    G.Initialiser("Kz7#x");
    EXPECT_NE(Etat(G), Etat(Neuve)) << Texte;
    G.Initialiser(Texte);
    EXPECT_EQ(Etat(G), Etat(Neuve)) << Texte;
  }
}

TEST(TGraineFibonacci, TextsSeededInTurnGiveTheirOwnStates) {
  const std::vector<std::string_view> Textes = {"sel", "cle", "sel", "cle", "autre", "sel", "cle", "cle", "autre"};
  TGraineFibonacci G;
  for (std::size_t I = 0; I < Textes.size(); ++I) {
    TGraineFibonacci Neuve;
    Neuve.Initialiser(Textes[I]);
    G.Initialiser(Textes[I]);
    EXPECT_EQ(Etat(G), Etat(Neuve)) << I << " " << Textes[I];
    G.Suivant();
  }
}

TEST(TGraineFibonacci, TheMainCounterGoesBackToItsStartValueAt65534) {
  TGraineFibonacci G;
  G.Initialiser("x");
  G.K = 65534;
  G.Suivant();
  EXPECT_EQ(G.K, TGraineFibonacci::DepartK + 1);
  // 65535 is not a reset point: it wraps to 0 on its own.
  G.K = 65535;
  G.Suivant();
  EXPECT_EQ(G.K, 0);
}

TEST(TNombreAleatoire, IsTheSharedGenerator) {
  TNombreAleatoire::Initialiser("Kz7#");
  EXPECT_EQ(TNombreAleatoire::Suivant(), 0x3BEA);
  EXPECT_EQ(TNombreAleatoire::Graine().L, TGraineFibonacci::DepartL + 1);
}

}  // namespace
}  // namespace kz
