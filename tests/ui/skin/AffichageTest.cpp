// The display model of the main window: keys, visible ranks, the activation protocol's order of
// consent and events, the colours each level takes from its work group, the displays' glyphs and the
// work group's picture cache.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "platform/gui/EnvironnementGui.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/Affichage.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/GroupeDeTravail.h"
#include "ui/skin/GroupeDeTravailKZ.h"
#include "ui/skin/Onglet.h"
#include "ui/skin/Onglets.h"

namespace kz {
namespace {

// Lookups ignore case as well, both through Trouver and through the typed TrouverOnglet, so any
// spelling finds the one object.
TEST(CollectionAffichage, KeysAreUniqueWithoutRegardToCase) {
  TPtr<TGroupeDeTravail> G(Create<TGroupeDeTravail>("G"));
  TOnglet* Premier = Create<TOnglet>(G->Onglets(), "UTLS");
  EXPECT_EQ(Premier->Collection(), G->Onglets());
  EXPECT_EQ(Premier->Rang(), 0);

  // Ajouter refuses the same key in lower case; the object stays outside.
  TPtr<TOnglet> Second(Create<TOnglet>(nullptr, "utls"));
  // A refused Ajouter returns -1 and does not take ownership: Second stays with its TPtr, which
  // frees it at the end of the test.
  EXPECT_EQ(G->Onglets()->Ajouter(Second.get()), -1);
  EXPECT_EQ(Second->Collection(), nullptr);
  EXPECT_EQ(Second->Rang(), -1);
  EXPECT_EQ(G->Onglets()->Nombre(), 1);
  EXPECT_EQ(G->Onglets()->Trouver("Utls"), Premier);
  EXPECT_EQ(G->Onglets()->TrouverOnglet("uTLS"), Premier);
  EXPECT_EQ(G->Onglets()->Trouver("autre"), nullptr);

  // Made for the collection with a key it holds: refused, never left owned by nobody.
  EXPECT_THROW(Create<TOnglet>(G->Onglets(), "utls"), ECleAffichageDupliquee);
}

TEST(CollectionAffichage, PositionsCountsAndFreeing) {
  TPtr<TGroupeDeTravail> G(Create<TGroupeDeTravail>("G"));
  TOnglets& O = *G->Onglets();
  TOnglet* A = Create<TOnglet>(&O, "A");
  TOnglet* B = Create<TOnglet>(&O, "B");
  TOnglet* C = Create<TOnglet>(&O, "C");
  // Positions outside 0 to Nombre - 1 give null instead of an error.
  EXPECT_EQ(O.Objet(-1), nullptr);
  EXPECT_EQ(O.Objet(3), nullptr);
  EXPECT_EQ(O.Objet(2), C);
  EXPECT_EQ(O.IndiceDe(B), 1);

  // The visible rank is the number of visible objects placed before this one, whether or not the
  // object itself is visible. With only B hidden, B and C both have rank 1, since A alone counts
  // before each of them.
  struct TCas {
    bool VisibleA, VisibleB, VisibleC;
    int32_t RangA, RangB, RangC, Visibles;
  };
  const TCas Cas[] = {
      {true, true, true, 0, 1, 2, 3},
      {false, true, true, 0, 0, 1, 2},  // the third, the first hidden: 1
      {true, false, true, 0, 1, 1, 2},
      {false, false, false, 0, 0, 0, 0},
  };
  for (const TCas& K : Cas) {
    A->SetVisible(K.VisibleA);
    B->SetVisible(K.VisibleB);
    C->SetVisible(K.VisibleC);
    EXPECT_EQ(A->RangVisible(), K.RangA);
    EXPECT_EQ(B->RangVisible(), K.RangB);
    EXPECT_EQ(C->RangVisible(), K.RangC);
    EXPECT_EQ(O.NombreVisibles(), K.Visibles);
  }
  TPtr<TOnglet> Seul(Create<TOnglet>(nullptr, "S"));
  // An object outside any collection has no rank, which -1 tells apart from the 0 of a first
  // object.
  EXPECT_EQ(Seul->RangVisible(), -1);
  EXPECT_FALSE(Seul->EstCourant());

  // SetCourant notifies nobody; an object freed leaves its collection and stops being current.
  bool Entendu = false;
  B->OnActivation = [&](TObjetAffichage*, bool, bool) { Entendu = true; };
  O.SetCourant(B);
  EXPECT_TRUE(B->EstCourant());
  EXPECT_FALSE(Entendu);
  // Freeing B closes the gap, so C moves from rank 2 to 1. Courant becomes null rather than
  // passing to a neighbour or pointing at the freed object.
  B->Free();
  EXPECT_EQ(O.Nombre(), 2);
  EXPECT_EQ(O.Courant(), nullptr);
  EXPECT_EQ(C->Rang(), 1);
}

// A work group with two tabs: T1 (current, showing D11) and T2 (showing D21, holding D22 too). Every
// object writes what it hears.
class TProtocoleActivation : public ::testing::Test {
 protected:
  // The current objects are set before the handlers are attached, and through SetCourant, so the
  // journal is empty when a test begins. D22 is added but never made current, which gives the
  // tests a display to switch to.
  TProtocoleActivation() : G(Create<TGroupeDeTravail>("G")) {
    T1 = Create<TOnglet>(G->Onglets(), "T1");
    T2 = Create<TOnglet>(G->Onglets(), "T2");
    D11 = Create<TAffichage>(T1->Affichages(), "D11");
    D21 = Create<TAffichage>(T2->Affichages(), "D21");
    D22 = Create<TAffichage>(T2->Affichages(), "D22");
    G->Onglets()->SetCourant(T1);
    T1->Affichages()->SetCourant(D11);
    T2->Affichages()->SetCourant(D21);
    for (TObjetAffichage* O : std::initializer_list<TObjetAffichage*>{G.get(), T1, T2, D11, D21, D22}) {
      // A journal line holds the event, the key, and the flag as 1 or 0; this flag comes from the
      // second argument of Activer. Accepter is written only to refuse, so an object that is not
      // named in Refus leaves the answer as it received it.
      O->OnRequeteActivation = [this](TObjetAffichage* S, bool P, bool& Accepter) {
        Journal.push_back("consent " + S->Cle() + (P ? " 1" : " 0"));
        if (S->Cle() == Refus) Accepter = false;
      };
      O->OnDesactivation = [this](TObjetAffichage* S, bool P) {
        Journal.push_back("leave " + S->Cle() + (P ? " 1" : " 0"));
      };
      O->OnActivation = [this](TObjetAffichage* S, bool P, bool Cible) {
        Journal.push_back("enter " + S->Cle() + (P ? " 1" : " 0") + (Cible ? " target" : ""));
      };
    }
  }
  TPtr<TGroupeDeTravail> G;
  TOnglet *T1, *T2;
  TAffichage *D11, *D21, *D22;
  std::string Refus;
  std::vector<std::string> Journal;
};

// All consents come first, from the root down to the target, and only then do the changes start.
// At each level the old object leaves before the new one enters: T1 and its display D11 go, T2
// enters, then D21, still current in T2, makes way for D22. Only the object Activer was called on
// is marked as target. G is asked but neither left nor entered, as nothing replaces it.
TEST_F(TProtocoleActivation, DisplayOfAnotherTabWithItsParents) {
  EXPECT_TRUE(D22->Activer(true, false));
  const std::vector<std::string> Attendu = {"consent G 0",       "consent T2 0", "consent D22 0",                 //
                                            "leave T1 0",        "leave D11 0",  "enter T2 0",    "leave D21 0",  //
                                            "enter D22 0 target"};
  EXPECT_EQ(Journal, Attendu);
  EXPECT_EQ(G->Onglets()->OngletCourant(), T2);
  EXPECT_EQ(T2->Affichages()->AffichageCourant(), D22);
  EXPECT_EQ(T1->Affichages()->AffichageCourant(), D11) << "the old tab keeps its display";
}

// The three rounds share one fixture, which works only because a refusal leaves the current
// objects untouched. The refusing object must be the last line of the journal: with T2 refusing, G
// and T2 are asked and D22 is not.
TEST_F(TProtocoleActivation, ARefusalChangesNothing) {
  for (const char* Qui : {"G", "T2", "D22"}) {
    Journal.clear();
    Refus = Qui;
    EXPECT_FALSE(D22->Activer(true, true)) << Qui;
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(Journal.empty());
    EXPECT_EQ(Journal.back(), std::string("consent ") + Qui + " 1");
    // rfind with position 0 can match only at the start, so this checks that each line is a
    // consent and that nobody was left or entered.
    for (const std::string& L : Journal) EXPECT_EQ(L.rfind("consent", 0), 0u) << Qui << ": " << L;
    EXPECT_EQ(G->Onglets()->Courant(), T1);
    EXPECT_EQ(T2->Affichages()->Courant(), D21);
  }
}

TEST_F(TProtocoleActivation, TabWithoutParentsBringsItsCurrentDisplay) {
  // The chain is D21 (T2's current display), T2: consent from T2 down, changes in the same order.
  EXPECT_TRUE(T2->Activer(false, true));
  // G is missing because parents were not requested. D21 is already current in T2 and still leaves
  // and enters again, this time without the target mark, which belongs to T2. Its leave carries 0
  // although Activer was given true; the other lines carry 1.
  const std::vector<std::string> Attendu = {"consent T2 1", "consent D21 1",                                      //
                                            "leave T1 1",   "leave D11 1",   "enter T2 1 target", "leave D21 0",  //
                                            "enter D21 1"};
  EXPECT_EQ(Journal, Attendu);
  EXPECT_EQ(G->Onglets()->Courant(), T2);
}

TEST_F(TProtocoleActivation, ObjectsWithoutHandlersAgree) {
  for (TObjetAffichage* O : std::initializer_list<TObjetAffichage*>{G.get(), T1, T2, D11, D21, D22}) {
    // Calling an empty std::function throws, so the activation has to test each handler first and
    // take a missing one as consent.
    O->OnRequeteActivation = nullptr;
    O->OnActivation = nullptr;
    O->OnDesactivation = nullptr;
  }
  // D11 is already current in a current tab, and activating it again still succeeds.
  EXPECT_TRUE(D11->Activer(false, false));
  EXPECT_EQ(G->Onglets()->Courant(), T1) << "without parents the tab stays where it is";
  EXPECT_TRUE(D21->Activer(true, false));
  EXPECT_EQ(G->Onglets()->Courant(), T2);
  EXPECT_TRUE(G->Activer(true, false)) << "the root sits in no collection";
}

TEST(CouleursAffichage, EachLevelReadsItsWorkGroup) {
  TPtr<TGroupeDeTravail> G(Create<TGroupeDeTravail>("G"));
  TJeuxCouleurs J;
  // Colour N is N repeated in every byte, so an expected value names its source: 0x040404 is
  // colour 4 and 0x060606 is colour 6.
  for (int N = 1; N <= 7; ++N) J.SetCouleur(N, 0x010101 * N);
  G->SetJeuxCouleurs(J);
  TJeuxCouleurs Lu;
  G->GetJeuxCouleurs(Lu);
  EXPECT_TRUE(Lu.MemesCouleurs(J));
  TOnglet* T = Create<TOnglet>(G->Onglets(), "T");
  TAffichage* D = Create<TAffichage>(T->Affichages(), "D");
  TPtr<TOnglet> Seul(Create<TOnglet>(nullptr, "S"));
  TPtr<TAffichage> SeuleA(Create<TAffichage>(nullptr, "A"));

  struct TCas {
    const char* Nom;
    TObjetAffichage* O;
    TColor Selection, Fond, Surbrillance, Claire;
  };
  // A group selects with colour 4, a tab with colour 6. A display takes only its selection colour
  // from the group and otherwise answers with the same defaults as an object that has no group.
  // Without a group the selection colour is 0.
  const TCas Cas[] = {
      {"group", G.get(), 0x040404, 0x040404, 0x060606, 0x010101},
      {"tab", T, 0x060606, 0x040404, 0x060606, 0x010101},
      {"display", D, 0x040404, clBtnFace, clHighlight, 0},
      {"lone tab", Seul.get(), 0, clBtnFace, clHighlight, 0},
      {"lone display", SeuleA.get(), 0, clBtnFace, clHighlight, 0},
  };
  for (const TCas& K : Cas) {
    EXPECT_EQ(K.O->CouleurSelection(), K.Selection) << K.Nom;
    EXPECT_EQ(K.O->CouleurFond(), K.Fond) << K.Nom;
    EXPECT_EQ(K.O->CouleurSurbrillance(), K.Surbrillance) << K.Nom;
    EXPECT_EQ(K.O->CouleurClaire(), K.Claire) << K.Nom;
  }
  // The links upwards run through the collections: the display finds its tab, and through it the
  // group.
  EXPECT_EQ(D->Onglet(), T);
  EXPECT_EQ(D->GroupeDeTravail(), G.get());
  EXPECT_EQ(T->GroupeDeTravail(), G.get());
  EXPECT_EQ(G->Glyphe(), nullptr);
}

// A strip of square tiles h high: tile i filled with Couleurs[i]; the top-left pixel of each tile is
// fully transparent.
void PeindreBande(TPNGObject& Png, int32_t Largeur, int32_t H, const std::vector<QColor>& Couleurs) {
  // Each tile is H pixels wide, so X / H is the tile number and X % H the column inside it. The
  // number wraps round the colour list, so a single colour fills every tile. H must not be 0.
  Png.SetSize(Largeur, H);
  QImage& I = Png.Image();
  for (int32_t X = 0; X < Largeur; ++X)
    for (int32_t Y = 0; Y < H; ++Y)
      I.setPixelColor(
          X, Y, X % H == 0 && Y == 0 ? QColor(0, 0, 0, 0) : Couleurs[static_cast<size_t>(X / H) % Couleurs.size()]);
  // The pixels were written straight into the image, so the change is announced once they are all
  // in place.
  Png.Changed();
}

TEST(GlypheAffichage, TheFifthTileOnTheTransparentColour) {
  TPtr<TAffichage> D(Create<TAffichage>(nullptr, "D"));
  ASSERT_NE(D->Image(), nullptr);
  EXPECT_TRUE(D->ImagePropre());
  EXPECT_TRUE(D->Transparent());
  EXPECT_EQ(D->CouleurTransparente(), 0xFF00FF);
  // The fifth tile covers columns 64 to 79. Its colour differs from the other four, so a glyph cut
  // from the wrong tile would show.
  PeindreBande(*D->Image(), 80, 16, {Qt::red, Qt::green, Qt::blue, Qt::yellow, QColor(0x12, 0x34, 0x56)});
  // Nothing is built before the first call of Glyphe; GlypheCache only reports what exists and
  // must not create it.
  EXPECT_EQ(D->GlypheCache(), nullptr);
  TBitmap* Glyphe = D->Glyphe();
  ASSERT_NE(Glyphe, nullptr);
  EXPECT_EQ(D->GlypheCache(), Glyphe);
  EXPECT_EQ(Glyphe->Width(), 16);
  EXPECT_EQ(Glyphe->Height(), 16);
  // QColor takes red, green, blue, while TColor keeps red in the lowest byte: 0x12, 0x34, 0x56
  // reads back as 0x563412.
  EXPECT_EQ(Glyphe->Canvas()->Pixel(5, 5), 0x563412);
  EXPECT_EQ(Glyphe->Canvas()->Pixel(15, 15), 0x563412);
  EXPECT_EQ(Glyphe->Canvas()->Pixel(0, 0), 0xFF00FF) << "the strip's transparent pixel";
  EXPECT_TRUE(Glyphe->Transparent());
  EXPECT_EQ(Glyphe->TransparentColor(), 0xFF00FF);
  // Kept: a new picture does not change it.
  PeindreBande(*D->Image(), 80, 16, {Qt::black});
  // The strip is now black in every tile, so the old colour in the glyph proves that it was not
  // rebuilt.
  EXPECT_EQ(D->Glyphe(), Glyphe);
  EXPECT_EQ(Glyphe->Canvas()->Pixel(5, 5), 0x563412);
}

TEST(GlypheAffichage, AStripNarrowerThanFiveTilesGivesAnEmptyPicture) {
  // Five tiles of 16 need 80 columns. 79 is the closest miss, with four whole tiles and a cut
  // fifth; 0 leaves the display's own picture unpainted. The caller still gets a bitmap object,
  // only an empty one, so it need not test for null.
  for (const int32_t Largeur : {0, 16, 79}) {
    TPtr<TAffichage> D(Create<TAffichage>(nullptr, "D"));
    D->SetTransparent(false);
    if (Largeur) PeindreBande(*D->Image(), Largeur, 16, {Qt::red});
    TBitmap* Glyphe = D->Glyphe();
    ASSERT_NE(Glyphe, nullptr);
    EXPECT_TRUE(Glyphe->Empty()) << Largeur;
  }
}

TEST(GlypheAffichage, SetImageTakesAPictureItDoesNotOwn) {
  TPtr<TPNGObject> Externe(Create<TVMPngObject>());
  // With a height of 20 the fifth tile starts at column 80 and is the only blue one. The glyph's
  // size follows the strip's height, and blue reads as 0xFF0000 in a TColor.
  PeindreBande(*Externe, 100, 20, {Qt::red, Qt::red, Qt::red, Qt::red, Qt::blue});
  TPtr<TAffichage> D(Create<TAffichage>(nullptr, "D"));
  D->SetImage(Externe.get());  // the owned empty picture is freed (the sanitizer sees a leak otherwise)
  EXPECT_FALSE(D->ImagePropre());
  EXPECT_EQ(D->Image(), Externe.get());
  EXPECT_EQ(D->Glyphe()->Width(), 20);
  EXPECT_EQ(D->Glyphe()->Canvas()->Pixel(10, 10), 0xFF0000);
  // The display goes first, on purpose: reading Externe afterwards shows that it was left alone,
  // and its own TPtr remains the one to free it.
  D.reset();
  EXPECT_EQ(Externe->Width(), 100) << "still alive after the display";
}

// A name without a picture still gives an object, and that object is kept like any other: asking
// again, even in another case, returns the same pointer and adds nothing to the count. A different
// name gets its own object. The pointers belong to the group, so the test never frees them.
TEST(GroupeDeTravailKZ, PicturesAreLoadedOnceByName) {
  TPtr<TGroupeDeTravailKZ> G(Create<TGroupeDeTravailKZ>("G"));
  TPNGObject* Manquante = G->TrouverImage("PasDeTelleImage");
  ASSERT_NE(Manquante, nullptr);
  EXPECT_EQ(G->TrouverImage("PASDETELLEIMAGE"), Manquante);
  EXPECT_EQ(G->NombreImages(), 1);
  EXPECT_NE(G->TrouverImage("Autre"), Manquante);
  EXPECT_EQ(G->NombreImages(), 2);
}

}  // namespace
}  // namespace kz
