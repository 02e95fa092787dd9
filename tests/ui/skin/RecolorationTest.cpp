// Recolouring: a small golden picture moved from the skin's scheme to others, the pixels that never
// change, the pristine originals (the same scheme twice gives the same pixels), the pictures that keep
// their colours, the font table and the named bitmaps.
#include <gtest/gtest.h>

#include "platform/gui/EnvironnementGui.h"
#include "platform/os/JournalMessages.h"
#include "platform/rtl/Installation.h"
#include "platform/rtl/SysUtils.h"
#include "ui/skin/BitmapChangeColor.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {
namespace {

// The golden picture: the seven colours of "Olive", then three shades between them, a grey, white,
// black, magenta and a colour of another hue.
const std::vector<TColor> Source = {0xE5FFFE, 0xC2F2F1, 0x8DD9D6, 0x66CCC9, 0x3EB3AF, 0x1C8C89, 0x0A6663, 0x50BFBC,
                                    0x2A9995, 0xB0E8E6, 0x7F7F7F, 0xFFFFFF, 0x000000, 0xFF00FF, 0x3366CC};
// Towards "Tomette": the seven colours exactly, the shades through the curves, the rest unchanged.
const std::vector<TColor> VersTomette = {0xF2F4FF, 0xCED3F2, 0xB8BDE5, 0x8D96D9, 0x606BBF, 0x364199, 0x1D2773, 0x747FCC,
                                         0x4651A6, 0xC6CBED, 0x7F7F7F, 0xFFFFFF, 0x000000, 0xFF00FF, 0x5766D9};
// Back to "Olive" from pristine Olive pictures: the scheme's colours stay, every other colour takes
// the scheme's hue and the curves' rounding.
const std::vector<TColor> VersOlive = {0xE5FFFE, 0xC2F2F1, 0x8DD9D6, 0x66CCC9, 0x3EB3AF, 0x1C8C89, 0x0A6663, 0x50BFBC,
                                       0x299995, 0xB0E8E6, 0x7F7F7F, 0xFFFFFF, 0x000000, 0xFF00FF, 0x33CCC7};
// Towards "Souris", a grey scheme: greys are recoloured too.
const std::vector<TColor> VersSouris = {0xF2F2F2, 0xD9D9D9, 0xCCCCCC, 0xB3B3B3, 0x999999, 0x737373, 0x4D4D4D, 0xA6A6A6,
                                        0x808080, 0xD4D4D4, 0x666666, 0xFFFFFF, 0x000000, 0xFF00FF, 0xB2B2B2};

TBitmap* Image(const std::vector<TColor>& Couleurs) {
  auto* B = Create<TBitmap>();
  B->SetSize(static_cast<int32_t>(Couleurs.size()), 1);
  for (size_t X = 0; X < Couleurs.size(); ++X) B->Canvas()->SetPixel(static_cast<int32_t>(X), 0, Couleurs[X]);
  return B;
}

std::vector<TColor> Pixels(TBitmap& B) {
  std::vector<TColor> R;
  for (int32_t X = 0; X < B.Width(); ++X) R.push_back(B.Canvas()->Pixel(X, 0));
  return R;
}

const TJeuxCouleurs& Jeu(int Index) { return JeuxCouleursNommes()[static_cast<size_t>(Index)]; }

TEST(Recoloration, AGoldenPictureMovesFromOliveToOtherSchemes) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  TPtr<TBitmap> B(Image(Source));
  EXPECT_TRUE(Skin->ChangerCouleurs(B.get(), JeuCouleursSkin(), false, &Jeu(2)));
  EXPECT_EQ(Pixels(*B), VersTomette);
  TPtr<TBitmap> G(Image(Source));
  EXPECT_TRUE(Skin->ChangerCouleurs(G.get(), JeuCouleursSkin(), false, &Jeu(0)));
  EXPECT_EQ(Pixels(*G), VersSouris);
}

TEST(Recoloration, TheAlphaOfEachPixelIsKept) {
  TPtr<TBitmap> B(Image({0x66CCC9, 0x3EB3AF}));
  B->ScanLine(0)[1] = (B->ScanLine(0)[1] & 0xFFFFFF) | 0x40000000u;
  TBitmapChangeColor R;
  R.AjouterCouple(0x66CCC9, 0x8D96D9);
  R.AjouterCouple(0x3EB3AF, 0x606BBF);
  ASSERT_TRUE(R.Recolorer(*B));
  EXPECT_EQ(B->ScanLine(0)[0], 0xFFD9968Du);
  EXPECT_EQ(B->ScanLine(0)[1], 0x40BF6B60u);
}

TEST(Recoloration, TheRecolourerComputesEachColourOnceAndKeepsToKnownOnesWhenAsked) {
  TBitmapChangeColor R;
  R.AjouterCouple(0x0A6663, 0x1D2773);
  R.AjouterCouple(0xE5FFFE, 0xF2F4FF);
  ASSERT_TRUE(R.PreparerCourbes());
  // Two pairs (values 40 and 100) and the anchor at 0; the pair already fixed 100.
  EXPECT_EQ(R.CourbeValeur.NombrePoints(), 3);
  uint32_t Pixel = 0;
  ASSERT_TRUE(R.ConvertirCouleur(0x63660A, Pixel));  // pixel order of 0x0A6663
  EXPECT_EQ(Pixel, 0x73271Du);
  ASSERT_TRUE(R.ConvertirCouleur(0xBCBF50, Pixel));
  EXPECT_EQ(R.Couples.count(0x50BFBC), 1u);  // computed once, kept
  EXPECT_FALSE(R.ConvertirCouleur(0xFF00FF, Pixel));
  EXPECT_FALSE(R.ConvertirCouleur(0x424242, Pixel));
  TBitmapChangeColor Connues;
  Connues.SeulementConnues = true;
  Connues.AjouterCouple(0x66CCC9, 0x8D96D9);
  EXPECT_FALSE(Connues.ConvertirCouleur(0xBCBF50, Pixel));
  EXPECT_TRUE(Connues.ConvertirCouleur(0xC9CC66, Pixel));
  TPtr<TBitmap> Vide(Create<TBitmap>());
  EXPECT_FALSE(Connues.Recolorer(*Vide));
}

// A skin data with two skin pictures (one of them a mask) and one named bitmap, all in "Olive".
class SkinRecolore : public ::testing::Test {
 protected:
  SkinRecolore() : Skin(Create<TVMbsSkinData>(nullptr)) {
    Skin->Images().Ajouter("BoutonNormal", Image(Source));
    Skin->Images().Ajouter("boutonMask", Image(Source));
    Skin->Images().Ajouter("CI_Coin", Image(Source));
    Skin->AjouterBitmap(Image(Source), "crayon", nullptr, false);
  }
  TPtr<TVMbsSkinData> Skin;
};

TEST_F(SkinRecolore, TheFirstSchemeRecordsTheColoursAndLaterOnesRecolourFromTheOriginals) {
  EXPECT_TRUE(Skin->SkinJeuxCouleurs().Vide());
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  EXPECT_TRUE(Skin->JeuCouleursOrigine().MemesCouleurs(JeuCouleursSkin()));
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), Source);  // nothing recoloured
  Skin->SetSkinJeuxCouleurs(Jeu(0));
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), VersSouris);
  EXPECT_EQ(Pixels(*Skin->TrouverBitmap("CRAYON")), VersSouris);
  // Masks and corner pictures of the skin keep their colours.
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(1)), Source);
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(2)), Source);
  // From grey back to a coloured scheme: from the originals, not from the grey pixels.
  Skin->SetSkinJeuxCouleurs(Jeu(2));
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), VersTomette);
  Skin->SetSkinJeuxCouleurs(Jeu(2));
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), VersTomette);
  EXPECT_EQ(Pixels(*Skin->TrouverBitmap("crayon")), VersTomette);
  EXPECT_EQ(SignatureJeuCouleurs(Skin->SkinJeuxCouleurs()), SignatureJeuCouleurs(Jeu(2)));
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), VersOlive);
}

TEST_F(SkinRecolore, TheCacheOfTheFirstSchemeGivesItsPicturesBack) {
  Skin->SetOptionsCouleurs(ocConserverOriginaux | ocCacheParJeuCouleurs);
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  Skin->SetSkinJeuxCouleurs(Jeu(2));
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), VersTomette);
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  EXPECT_EQ(Pixels(*Skin->Images().Bitmap(0)), Source);  // the cached pictures themselves
  EXPECT_EQ(Pixels(*Skin->TrouverBitmap("crayon")), VersOlive);
}

TEST_F(SkinRecolore, NamedBitmapsAreTransparentAndRecolouredWhenAsked) {
  TBitmap* Crayon = Skin->TrouverBitmap("Crayon");
  ASSERT_NE(Crayon, nullptr);
  EXPECT_TRUE(Crayon->Transparent());
  EXPECT_EQ(Crayon->TransparentColor(), clFuchsia);
  EXPECT_EQ(Skin->TrouverBitmap("gomme"), nullptr);
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  Skin->SetSkinJeuxCouleurs(Jeu(2));
  // Added now with recolouring: drawn in Olive, shown in the current scheme, and kept pristine for
  // the next change.
  Skin->AjouterBitmap(Image(Source), "gomme", nullptr, true);
  EXPECT_EQ(Pixels(*Skin->TrouverBitmap("gomme")), VersTomette);
  Skin->SetSkinJeuxCouleurs(Jeu(0));
  EXPECT_EQ(Pixels(*Skin->TrouverBitmap("gomme")), VersSouris);
}

TEST_F(SkinRecolore, AFailedBitmapStopsTheWalk) {
  TPtr<TBitmap> Vide(Create<TBitmap>());
  TPtr<TBitmap> Apres(Image(Source));
  const std::vector<TBitmap*> Liste = {Vide.get(), Apres.get()};
  EXPECT_FALSE(Skin->ChangerCouleurs(&Liste, JeuCouleursSkin(), false, &Jeu(2)));
  EXPECT_EQ(Pixels(*Apres), Source);
  EXPECT_FALSE(Skin->ChangerCouleurs(static_cast<TBitmap*>(nullptr), JeuCouleursSkin(), false, &Jeu(2)));
  // One explicit pair, known colours only.
  EXPECT_TRUE(Skin->ChangerCouleur(Apres.get(), 0x66CCC9, 0x33FF33, true));
  std::vector<TColor> Attendu = Source;
  Attendu[3] = 0x33FF33;
  EXPECT_EQ(Pixels(*Apres), Attendu);
}

// A bitmap whose recolouring raises (its OnChange, here) stops the walk, and the log says why.
TEST_F(SkinRecolore, ARecolouringThatRaisesIsLoggedWithItsReason) {
  std::vector<std::pair<TypeNiveauJournal, std::string>> Journal;
  const TInstallation<DefinirRecepteurJournal> Recepteur(
      [&](TypeNiveauJournal Niveau, const std::string& Ligne) { Journal.emplace_back(Niveau, Ligne); });
  TPtr<TBitmap> Refuse(Image(Source));
  Refuse->OnChange = [] { throw Exception("image verrouillée"); };
  EXPECT_FALSE(Skin->ChangerCouleur(Refuse.get(), 0x66CCC9, 0x33FF33, true));
  const decltype(Journal) Attendu = {
      {NJ_Avertissement, "Recoloration des images du skin abandonnée : image verrouillée"}};
  EXPECT_EQ(Journal, Attendu);
}

TEST(SkinData, TheFontTable) {
  TPtr<TVMbsSkinData> Skin(Create<TVMbsSkinData>(nullptr));
  ASSERT_EQ(Skin->NombrePolices(), 7);
  struct TCas {
    int Index;
    TFontStyles Style;
    TColor Couleur;
  };
  const TCas Cas[] = {{0, 0, clBlack},
                      {2, 0, clBlack},
                      {3, Styles({fsBold}), clWhite},
                      {5, Styles({fsBold}), clBlack},
                      {6, Styles({fsBold}), TFont().Color()}};
  for (const TCas& C : Cas) {
    TFont* F = Skin->Police(C.Index);
    EXPECT_EQ(F->Name(), "Arial") << C.Index;
    EXPECT_EQ(F->Size(), 8) << C.Index;
    EXPECT_EQ(F->Style(), C.Style) << C.Index;
    EXPECT_EQ(F->Color(), C.Couleur) << C.Index;
  }
  EXPECT_EQ(Skin->Police(128 + 3), Skin->Police(3));  // modulo 128
  TFont* Nouvelle = Skin->Police(7);                  // one past the end: a new font
  EXPECT_EQ(Skin->NombrePolices(), 8);
  EXPECT_EQ(Skin->Police(7), Nouvelle);
  EXPECT_THROW(Skin->Police(20), EListError);
}

}  // namespace
}  // namespace kz
