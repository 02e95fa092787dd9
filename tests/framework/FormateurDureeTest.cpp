/*
 * Checks the debugger's conversion between a duration in days and its text, which is the number
 * followed by a breakdown into days, hours and smaller units. Reading uses the leading number and
 * ignores the rest, answering null on success or an error object on failure. The last tests send
 * that error through the object stream and read written texts back as numbers.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/FormateurDuree.h"
#include "framework/Formatter.h"
#include "framework/GestionnaireNomsDeClasse.h"

namespace kz {
namespace {

constexpr double Infini = std::numeric_limits<double>::infinity();

TEST(FormateurDuree, DureeEnTexte) {
  struct TCas {
    double Duree;
    const char* Texte;
  };
  // Units whose count is zero are left out. For 0.5009765625, half a day gives 12 hours and the
  // remaining 0.0009765625 * 86400 = 84.375 seconds give 1 minute 24 seconds 375. The value 2e-12
  // lies outside the zero tolerance but is under a millisecond, so no unit follows "soit".
  const TCas Cas[] = {
      {1.5, "1.5 soit 1 jour 12 heures"},
      {0.25, "0.25 soit 6 heures"},
      {1, "1 soit 1 jour"},
      {-2, "-2 soit-  2 jours"},
      {2.0625, "2.0625 soit 2 jours 1 heure 30 minutes"},
      {0.5009765625, "0.5009765625 soit 12 heures 1 minute 24 secondes 375 milli-secondes"},
      {-0.5009765625, "-0.5009765625 soit-  12 heures 1 minute 24 secondes 375 milli-secondes"},
      {0, "0"},
      {1e-13, "0"},
      {-1e-13, "0"},
      {2e-12, "2E-12 soit"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {Infini, "+ infini"},
      {-Infini, "- infini"},
      // Whole days beyond 32 bits are written in full.
      {3e9, "3000000000 soit 3000000000 jours"},
      {1e20, "1E20 soit 100000000000000000000 jours"},
  };
  TPtr<TFormateurDureePourDebogage> F(Create<TFormateurDureePourDebogage>());
  for (const TCas& C : Cas) EXPECT_EQ(F->DureeEnTexte(C.Duree), C.Texte) << C.Duree;
}

TEST(FormateurDuree, TexteEnDuree) {
  struct TCas {
    const char* Texte;
    double Duree;
  };
  const TCas Cas[] = {
      {"12.5 soit 12 jours 12 heures", 12.5},
      {"12.5 n'importe quoi", 12.5},
      {"12.5", 12.5},
      {"-2 soit-  2 jours", -2},
      {"2E-12 soit", 2e-12},
      {"1E20 soit 100000000000000000000 jours", 1e20},
      {"0", 0},
      {"+ infini", Infini},
      {"- infini", -Infini},
  };
  TPtr<TFormateurDureePourDebogage> F(Create<TFormateurDureePourDebogage>());
  for (const TCas& C : Cas) {
    double Duree = 0;
    EXPECT_EQ(F->TexteEnDuree(C.Texte, Duree), nullptr) << C.Texte;
    EXPECT_EQ(Duree, C.Duree) << C.Texte;
  }
  double Duree = 0;
  EXPECT_EQ(F->TexteEnDuree("NAN", Duree), nullptr);
  // The bits are compared because a NaN is not equal to itself. This exact pattern, sign bit set,
  // is also what a refused text leaves in the variable.
  EXPECT_EQ(std::bit_cast<uint64_t>(Duree), 0xFFF8000000000000ull);
}

TEST(FormateurDuree, TextThatIsNotADuration) {
  TPtr<TFormateurDureePourDebogage> F(Create<TFormateurDureePourDebogage>());
  // The number must start the text, use a point and fit a double: 1E400 overflows. The special
  // words are matched exactly, so "NAN" and "+ infini" are read while "nan" and "+infini" are
  // refused.
  for (const char* Texte : {"12,5", "", " 12.5", "abc", "nan", "INF", "+infini", "12.5.3", "1E400"}) {
    double Duree = 0;
    TErreur* Erreur = F->TexteEnDuree(Texte, Duree);
    ASSERT_NE(Erreur, nullptr) << Texte;
    // An error as every other: held by the collector, no parent.
    EXPECT_TRUE(Erreur->EstDansRamasseMiettes()) << Texte;
    EXPECT_TRUE(Erreur->EstErreur());
    EXPECT_EQ(Erreur->GetParent(), nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(Duree), 0xFFF8000000000000ull) << Texte;
    EXPECT_EQ(Erreur->LeMessage(), std::string("Impossible de convertir en durée la chaîne \"") + Texte + "\".");
    EXPECT_EQ(Erreur->ClassName(), "TErreurChaineEnDuree");
  }
  // The message is made of Windows-1252 bytes.
  double Duree = 0;
  // The message quotes the whole text, not just the part taken as the number. The literal is cut
  // after \xE9 because a hexadecimal escape would swallow the following "e" as one more digit.
  EXPECT_EQ(F->TexteEnDuree("12,5 soit", Duree)->LeMessage(),
            "Impossible de convertir en dur\xE9"
            "e la cha\xEE"
            "ne \"12,5 soit\".");
}

TEST(FormateurDuree, ErrorComplementFollowsABlank) {
  TPtr<TErreurChaineEnDuree> E(Create<TErreurChaineEnDuree>("x", "(colonne 3)"));
  EXPECT_EQ(E->LeMessage(), "Impossible de convertir en durée la chaîne \"x\". (colonne 3)");
  EXPECT_EQ(E->GetMessage(), E->LeMessage());
}

TEST(FormateurDuree, TheErrorTravelsInTheObjectStreamUnderItsOwnName) {
  ASSERT_EQ(TGestionnaireNomsDeClasse::TrouverClasse("TErreurChaineEnDuree"), &TErreurChaineEnDuree::StaticClass());
  TPtr<TErreurChaineEnDuree> E(Create<TErreurChaineEnDuree>("12,5", ""));
  TPtr<TBinaryFormatter> Formatter(Create<TBinaryFormatter>());
  Formatter->EcrireObjet(E.get(), nullptr);
  // Writing leaves the position at the end, so without this the read would find no bytes.
  Formatter->SetPosition(0);
  TPtr<TObject> Lu(Formatter->LireObjet(nullptr));
  auto* Erreur = dynamic_cast<TErreurChaineEnDuree*>(Lu.get());
  ASSERT_NE(Erreur, nullptr);
  EXPECT_EQ(Erreur->LeMessage(), "Impossible de convertir en durée la chaîne \"12,5\".");
}

TEST(FormateurDuree, EveryTextReadsBackAsItsNumber) {
  TPtr<TFormateurDureePourDebogage> F(Create<TFormateurDureePourDebogage>());
  for (double D : {1.0 / 3, -7.25, 1.0 / 86400, 123456.789, 2e-12, -1e300, 0.0, Infini, -Infini}) {
    double Relue = 0;
    EXPECT_EQ(F->TexteEnDuree(F->DureeEnTexte(D), Relue), nullptr) << D;
    // The tolerant comparison is enough here, since the text need not carry the last bits of a
    // value such as 1/3.
    EXPECT_EQ(ComparerDurees(Relue, D), 0) << D << " -> " << F->DureeEnTexte(D);
  }
  double Relue = 0;
  EXPECT_EQ(F->TexteEnDuree(F->DureeEnTexte(std::nan("")), Relue), nullptr);
  // NaN is tested apart from the loop because ComparerDurees answers 0 for a NaN against anything,
  // and would accept a wrong result.
  EXPECT_TRUE(DureeNAN(Relue));
}

}  // namespace
}  // namespace kz
