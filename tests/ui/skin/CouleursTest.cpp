// Colour schemes, colour conversions, piecewise lines and the dominant colour, as tables.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "ui/skin/DroitesParMorceaux.h"
#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMConstantes.h"

namespace kz {
namespace {

using U = TUtilitairesCouleur;

TEST(JeuxCouleurs, TheNamedSchemesAndTheirSignatures) {
  const auto& Jeux = JeuxCouleursNommes();
  ASSERT_EQ(Jeux.size(), 21u);
  struct TCas {
    int Index;
    const char* Nom;
    const char* Signature;
  };
  const TCas Cas[] = {
      {0, "Souris", "4D4D4D737373999999B3B3B3CCCCCCD9D9D9F2F2F2"},
      {3, "Olive", "A66631C8C893EB3AF66CCC98DD9D6C2F2F1E5FFFE"},  // no padding: 0A6663 gives A6663
      {7, "Givré", "73601799842EBFAA56D9C782E5DAACF2EACEFFFCF2"},
      {16, "Prairie",
       "15901177317"
       "36A8366DD06D8CD88CC8EFC8E5FFE5"},
      {20, "Azur", "D46300D37320D4853FE6A873E6C1A1F3D8C2FFF2E6"},
  };
  for (const TCas& C : Cas) {
    EXPECT_EQ(Jeux[static_cast<size_t>(C.Index)].Nom, C.Nom) << C.Index;
    EXPECT_EQ(SignatureJeuCouleurs(Jeux[static_cast<size_t>(C.Index)]), C.Signature) << C.Index;
  }
  EXPECT_EQ(&JeuCouleursDefaut(), &Jeux[0]);
  EXPECT_EQ(&JeuCouleursSkin(), &Jeux[3]);
  EXPECT_EQ(JeuCouleursDefaut().Couleur4, 0xB3B3B3);
  EXPECT_EQ(JeuCouleursSkin().Couleur(7), 0x0A6663);
  EXPECT_TRUE(TJeuxCouleurs{}.Vide());
  EXPECT_FALSE(JeuCouleursSkin().Vide());
}

TEST(UtilitairesCouleur, BytesAndPixels) {
  EXPECT_EQ(U::RVB(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(U::RVB(0x112, -1, 0x156), 0x56FF12);  // each byte masked
  EXPECT_EQ(U::InverserRougeBleu(0xAA123456u), 0x00563412u);
  EXPECT_EQ(U::PixelVersCouleur(0xFF102030u), 0x302010);
  EXPECT_TRUE(U::EstGris(0x7F7F7F));
  EXPECT_FALSE(U::EstGris(0x7F7F7E));
  EXPECT_TRUE(U::EstGrisPixel(0x55424242u));
  EXPECT_TRUE(U::MemeCouleur(0x00102030u, 0xFF102030u));
  EXPECT_FALSE(U::MemeCouleur(0x00102030u, 0x00102031u));
}

// Values computed by the conversions' formulas with halves rounded to even.
TEST(UtilitairesCouleur, ConversionsBothWays) {
  struct TCas {
    TColor Couleur;
    double Tsl[3];
    double Tsv[3];
    TColor DepuisTsl;
    TColor DepuisTsv;
  };
  const TCas Cas[] = {
      {0x0000FF, {0, 100, 50}, {0, 100, 100}, 0x0000FF, 0x0000FF},
      {0x00FF00, {120, 100, 50}, {120, 100, 100}, 0x00FF00, 0x00FF00},
      {0xFF0000, {240, 100, 50}, {240, 100, 100}, 0xFF0000, 0xFF0000},
      {0x808080, {0, 0, 50}, {0, 0, 50}, 0x808080, 0x808080},
      {0x66CCC9, {62, 50, 60}, {62, 50, 80}, 0x66CCC9, 0x66CCC9},
      {0x0A6663, {62, 82, 22}, {62, 90, 40}, 0x0A6663, 0x0A6663},
      {0xE5FFFE, {62, 100, 95}, {62, 10, 100}, 0xE5FFFE, 0xE6FFFE},
      {0x123456, {30, 65, 20}, {30, 79, 34}, 0x123354, 0x123457},
      {0xD46300, {212, 100, 42}, {212, 100, 83}, 0xD66400, 0xD46300},
      {0x010203, {30, 50, 1}, {30, 67, 1}, 0x010304, 0x010203},
      {0xFFFFFF, {0, 0, 100}, {0, 0, 100}, 0xFFFFFF, 0xFFFFFF},
      {0x000000, {0, 0, 0}, {0, 0, 0}, 0x000000, 0x000000},
  };
  for (const TCas& C : Cas) {
    double H, S, L, V;
    U::CouleurVersTSL(C.Couleur, H, S, L);
    EXPECT_EQ((std::array<double, 3>{H, S, L}), (std::array<double, 3>{C.Tsl[0], C.Tsl[1], C.Tsl[2]})) << C.Couleur;
    U::CouleurVersTSV(C.Couleur, H, S, V);
    EXPECT_EQ((std::array<double, 3>{H, S, V}), (std::array<double, 3>{C.Tsv[0], C.Tsv[1], C.Tsv[2]})) << C.Couleur;
    EXPECT_EQ(U::TSLVersCouleur(C.Tsl[0], C.Tsl[1], C.Tsl[2]), C.DepuisTsl) << C.Couleur;
    EXPECT_EQ(U::TSVVersCouleur(C.Tsv[0], C.Tsv[1], C.Tsv[2]), C.DepuisTsv) << C.Couleur;
  }
  // A hue of 360 counts as 0; a half byte rounds to even (127.5 -> 128).
  EXPECT_EQ(U::TSVVersCouleur(360, 100, 100), 0x0000FF);
  EXPECT_EQ(U::TSLVersCouleur(0, 0, 50), 0x808080);
  EXPECT_EQ(U::TSLVersCouleur(120, 100, 25), 0x008000);
  EXPECT_EQ(U::TSVVersCouleur(200, 40, 60), 0x99855C);
}

TEST(UtilitairesCouleur, TheContrastRatioOfTwoColours) {
  const struct {
    TColor A, B;
    double Rapport;
  } Cas[] = {
      {clBlack, clWhite, 21.0},       {clWhite, clBlack, 21.0},  {0x767676, clWhite, 4.54},
      {0x777777, clWhite, 4.48},      {clWhite, clWhite, 1.0},   {0x0000FF, clWhite, 4.0},  // red
      {0x00FF00, clBlack, 15.3},      {0xFF0000, clWhite, 8.59},                            // green, blue
      {clWindowText, clWindow, 21.0},  // system colours as they show
  };
  for (const auto& C : Cas)
    EXPECT_NEAR(U::RapportContraste(C.A, C.B), C.Rapport, 0.01) << std::hex << C.A << " / " << C.B;
}

TEST(UtilitairesCouleur, AReadableColourDarkensOrLightensOnlyAsFarAsNeeded) {
  // Readable already: unchanged.
  EXPECT_EQ(U::CouleurLisible(clBlack, 0xF0E0D0, 4.5), clBlack);
  EXPECT_EQ(U::CouleurLisible(0x767676, clWhite, 4.5), static_cast<TColor>(0x767676));
  // Pale blue on light blue: darkened, its hue kept (blue stays the strongest component).
  const TColor Pale = 0xE0A070, Fond = 0xF5E6D9;
  ASSERT_LT(U::RapportContraste(Pale, Fond), 4.5);
  const TColor Lisible = U::CouleurLisible(Pale, Fond, 4.5);
  EXPECT_GE(U::RapportContraste(Lisible, Fond), 4.5);
  EXPECT_LT(U::RapportContraste(Lisible, Fond), 5.5) << "darkened no further than needed";
  EXPECT_GT((Lisible >> 16) & 0xFF, (Lisible >> 8) & 0xFF);
  EXPECT_GT((Lisible >> 8) & 0xFF, Lisible & 0xFF);
  // On a dark background the text lightens instead.
  const TColor SurSombre = U::CouleurLisible(0x404040, 0x202020, 4.5);
  EXPECT_GT(SurSombre & 0xFF, 0x40u);
  EXPECT_GE(U::RapportContraste(SurSombre, 0x202020), 4.5);
  // Out of reach (a mid grey asks for more than black or white can give): the better extreme.
  EXPECT_EQ(U::CouleurLisible(0x808080, 0x777777, 21.0), clBlack);
}

TEST(DroitesParMorceaux, EvaluationInterpolatesAndExtrapolatesFromTheEndSegments) {
  TDroitesParMorceaux D;
  double Y = 0;
  EXPECT_FALSE(D.Evaluer(10, Y));
  D.AjouterPoint(100, 100);
  EXPECT_FALSE(D.Evaluer(10, Y));  // one point, no segment
  D.AjouterPoint(0, 0);
  D.AjouterPoint(50, 80);
  D.AjouterPoint(50, 10);  // an X already there: the first Y stays
  ASSERT_EQ(D.NombrePoints(), 3);
  EXPECT_EQ(D.Point(1).Y, 80);
  const std::pair<double, double> Table[] = {{25, 40}, {75, 90}, {150, 120}, {-50, -80}, {0, 0}, {50, 80}, {100, 100}};
  for (const auto& [X, Attendu] : Table) {
    ASSERT_TRUE(D.Evaluer(X, Y)) << X;
    EXPECT_DOUBLE_EQ(Y, Attendu) << X;
  }
}

TEST(DroitesParMorceaux, LinesAndPoints) {
  const TDroite2D Par(TPoint2D(1, 2), TPoint2D(3, 6), false);  // through both: direction (2, 4)
  double A, B, C, Y;
  ASSERT_TRUE(Par.Coefficients(A, B, C));
  EXPECT_EQ((std::array<double, 3>{A, B, C}), (std::array<double, 3>{4, -2, 0}));
  ASSERT_TRUE(Par.OrdonneeEn(2, Y));
  EXPECT_DOUBLE_EQ(Y, 4);
  const TDroite2D Dir(TPoint2D(1, 1), TPoint2D(0, 5), true);  // direction (1, 1) from (0, 5)
  ASSERT_TRUE(Dir.OrdonneeEn(3, Y));
  EXPECT_DOUBLE_EQ(Y, 8);
  EXPECT_FALSE(TDroite2D().Coefficients(A, B, C));
  EXPECT_FALSE(TDroite2D(TPoint2D(1, 0), TPoint2D(1, 5), false).OrdonneeEn(1, Y));  // vertical
  TPoint2D P(3, 4);
  EXPECT_EQ(P.Coordonnee(1), 4);
  P.SetCoordonnee(0, 7);
  EXPECT_EQ(Difference(P, TPoint2D(2, 1)).X, 5);
  EXPECT_FALSE(P.EstNul());
  P.Annuler();
  EXPECT_TRUE(P.EstNul());
}

// Pixels are read top row first, each row left to right: among equally frequent colours, the one whose
// count is reached first in that order wins.
TEST(UtilitairesCouleur, TheDominantColourIsTheMostFrequentFirstReachedTopDown) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->SetSize(3, 2);
  const TColor Haut[] = {clRed, clBlue, clBlue}, Bas[] = {clRed, clLime, clLime};
  for (int X = 0; X < 3; ++X) {
    B->Canvas()->SetPixel(X, 0, Haut[X]);
    B->Canvas()->SetPixel(X, 1, Bas[X]);
  }
  // Red, blue and lime twice each: blue reaches 2 at (2, 0), before red (0, 1) and lime (2, 1).
  EXPECT_EQ(U::CouleurDominante(*B), clBlue);
  B->Canvas()->SetPixel(2, 0, clRed);
  EXPECT_EQ(U::CouleurDominante(*B), clRed);
  B->Canvas()->Brush()->SetColor(0x1C8C89);
  B->Canvas()->FillRect(Rect(0, 0, 3, 2));
  EXPECT_EQ(U::CouleurDominante(*B), 0x1C8C89);
  TPtr<TBitmap> Vide(Create<TBitmap>());
  EXPECT_EQ(U::CouleurDominante(*Vide), clNone);
}

TEST(UtilitairesCouleur, AnActiveColourPairInvalidatesItsControl) {
  TVMCouleurActive Paire(nullptr);
  EXPECT_EQ(Paire.CouleurActive(), clBlack);
  EXPECT_EQ(Paire.CouleurInactive(), 0xB3B3B3);
  Paire.SetCouleur(false, clRed);
  Paire.SetCouleurActive(clBlue);
  EXPECT_EQ(Paire.Couleur(true), clBlue);
  EXPECT_EQ(Paire.Couleur(false), clRed);
}

}  // namespace
}  // namespace kz
