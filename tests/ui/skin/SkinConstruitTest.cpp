// The skin file the build draws: it loads, it offers every element the skinned controls ask for by
// name with the parts they read, and its pictures recoloured into other schemes match their
// reference picture.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/gui/EnvironnementGui.h"
#include "platform/gui/ImagesReference.h"
#include "ui/skin/ApplicationSkinEssai.h"
#include "ui/skin/VMbsSkinData.h"

namespace kz {
namespace {

TEST(SkinConstruit, EveryElementTheControlsNameIsThereWithItsParts) {
  TPtr<TVMbsSkinData> Skin = SkinConstruit();
  const std::pair<const char*, std::vector<const char*>> Attendus[] = {
      {"button", {"Normal", "Survol", "Enfonce", "Inactif", "Client"}},
      {"hscrollbar", {"Piste", "PisteInactive", "Curseur", "CurseurSurvol", "CurseurEnfonce", "Haut", "Bas"}},
      {"vscrollbar", {"Piste", "PisteInactive", "Curseur", "CurseurSurvol", "CurseurEnfonce", "Haut", "Bas"}},
      {"gauge", {"Piste", "Barre"}},
      {"puce", {"Image"}},
      {"panel", {"Cadre"}},
      {"edit", {"Cadre", "CadreActif"}},
      {"slider", {"Piste", "Curseur", "CurseurSurvol"}},
  };
  for (const auto& [Nom, Parties] : Attendus) {
    const TElementSkin* E = Skin->Element(Skin->IndexElement(Nom));
    ASSERT_NE(E, nullptr) << Nom;
    ASSERT_NE(Skin->ImageElement(E->Image), nullptr) << Nom;
    for (const char* P : Parties) EXPECT_FALSE(E->Rectangle(P).Vide()) << Nom << "." << P;
  }
  const TElementSkin* Bouton = Skin->Element(Skin->IndexElement("button"));
  EXPECT_EQ(Bouton->Rectangle("Normal"), Rect(0, 0, 75, 26));  // the skinned button's size
  EXPECT_TRUE(Bouton->AvecPolice);
  EXPECT_TRUE(Skin->UtiliserPolicesSkin());
  // The bullet lets the background through where its picture is magenta.
  const TElementSkin* Puce = Skin->Element(Skin->IndexElement("puce"));
  EXPECT_EQ(Skin->ImageElement(Puce->Image)->Canvas()->Pixel(0, 0), clFuchsia);
}

// Every picture of the skin, three times larger, in "Olive" (as drawn), "Tomette" and "Souris", one
// scheme a column, on white where the pictures are transparent.
TEST(SkinConstruit, ThePicturesInThreeSchemesMatchTheirReference) {
  TPtr<TVMbsSkinData> Skin = SkinConstruit();
  Skin->SetSkinJeuxCouleurs(JeuCouleursSkin());
  const int Echelle = 3, Marge = 6;
  int Largeur = 0, Hauteur = Marge;
  for (int32_t I = 0; I < Skin->Images().Count(); ++I) {
    Largeur = std::max(Largeur, Skin->Images().Bitmap(I)->Width() * Echelle);
    Hauteur += Skin->Images().Bitmap(I)->Height() * Echelle + Marge;
  }
  QImage Planche(Marge + 3 * (Largeur + Marge), Hauteur, QImage::Format_ARGB32);
  Planche.fill(Qt::white);
  QPainter P(&Planche);
  const TJeuxCouleurs* Jeux[] = {&JeuCouleursSkin(), &JeuxCouleursNommes()[2], &JeuxCouleursNommes()[0]};
  for (int Colonne = 0; Colonne < 3; ++Colonne) {
    Skin->SetSkinJeuxCouleurs(*Jeux[Colonne]);
    int Y = Marge;
    for (int32_t I = 0; I < Skin->Images().Count(); ++I) {
      TBitmap* B = Skin->Images().Bitmap(I);
      const QImage Image = MasquerCouleur(B->Image(), clFuchsia);
      P.drawImage(QRect(Marge + Colonne * (Largeur + Marge), Y, B->Width() * Echelle, B->Height() * Echelle), Image);
      Y += B->Height() * Echelle + Marge;
    }
  }
  P.end();
  EXPECT_TRUE(ConformeAReference(Planche, "tests/ui/skin/references/skin-trois-jeux.png"));
}

}  // namespace
}  // namespace kz
