#pragma once
// For the tests of actions: image lists of pictures transparent but for a red square, and the table of
// what a button's glyph shows as its action changes, run on each kind of button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/ActnList.h"
#include "platform/gui/ImgList.h"

namespace kz {

// One Largeur x Hauteur picture per square of Carres, transparent but for that red square.
inline TPtr<TImageList> ListeImages(int32_t Largeur, int32_t Hauteur, const std::vector<TRect>& Carres) {
  TPtr<TImageList> L(Create<TImageList>(Largeur, Hauteur));
  for (const TRect& Carre : Carres) {
    TPtr<TBitmap> B(Create<TBitmap>());
    B->SetSize(Largeur, Hauteur);
    B->Canvas()->Brush()->SetColor(clOlive);
    B->Canvas()->FillRect(Rect(0, 0, Largeur, Hauteur));
    B->Canvas()->Brush()->SetColor(clRed);
    B->Canvas()->FillRect(Carre);
    L->AddMasked(B.get(), clOlive);
  }
  return L;
}

inline TPtr<TImageList> ListeUneImage(int32_t Largeur, int32_t Hauteur, const TRect& Carre) {
  return ListeImages(Largeur, Hauteur, {Carre});
}

// What the glyph of a button linked to an action shows after each step: a glyph taken from the action
// follows its picture; one of the button's own stays.
template <class TBouton>
void VerifierQueLeGlypheSuitLAction(TComponent* Proprietaire) {
  enum TPas : uint8_t {
    LierA,
    LierB,
    Delier,
    IndexA0,
    IndexA1,
    IndexAAucun,
    AutresImages,
    SansImages,
    GlyphePropre,
    SansGlyphe
  };
  // What the glyph shows: nothing, the button's own (blue), or a picture of the action's lists.
  enum TVu : uint8_t { Vide, Propre, Liste0, Liste1, Autre0 };
  struct TCas {
    const char* Nom;
    std::vector<TPas> Pas;
    TVu Attendu;
  };
  // The action's list: two 16 x 16 pictures, the red square at (2, 2) or (10, 10); the other images,
  // one 24 x 24 picture with its square at (18, 4). B shows picture 1 of the same list.
  const TPtr<TImageList> Images = ListeImages(16, 16, {Bounds(2, 2, 3, 3), Bounds(10, 10, 3, 3)});
  const TPtr<TImageList> Autres = ListeImages(24, 24, {Bounds(18, 4, 3, 3)});
  TPtr<TBitmap> Bleu(Create<TBitmap>());
  Bleu->SetSize(8, 8);
  Bleu->Canvas()->Brush()->SetColor(clBlue);
  Bleu->Canvas()->FillRect(Rect(0, 0, 8, 8));
  // A lambda, so that a failed assertion ends only its case.
  const auto Verifier = [](TBitmap& G, TVu Attendu) {
    if (Attendu == Vide) {
      EXPECT_TRUE(G.Empty());
    } else if (Attendu == Propre) {
      ASSERT_EQ(G.Width(), 8);
      EXPECT_EQ(G.Canvas()->Pixel(0, 0), clBlue);
    } else {
      const int32_t Cote = Attendu == Autre0 ? 24 : 16;
      const TPoint Carre = Attendu == Liste0 ? TPoint{2, 2} : Attendu == Liste1 ? TPoint{10, 10} : TPoint{18, 4};
      ASSERT_EQ(G.Width(), Cote);
      ASSERT_EQ(G.Height(), Cote);
      EXPECT_EQ(G.Canvas()->Pixel(0, 0), clFuchsia);
      EXPECT_EQ(G.Canvas()->Pixel(Carre.X + 1, Carre.Y + 1), clRed);
    }
  };
  for (const TCas& Cas : {
           TCas{"une image donnee apres le lien", {LierA, IndexA0}, Liste0},
           TCas{"sans image, rien", {LierA}, Vide},
           TCas{"un autre numero", {IndexA0, LierA, IndexA1}, Liste1},
           TCas{"les images changent", {IndexA0, LierA, AutresImages}, Autre0},
           TCas{"une autre action", {IndexA0, LierA, LierB}, Liste1},
           TCas{"plus de numero, plus d'image", {IndexA0, LierA, IndexAAucun}, Vide},
           TCas{"plus d'images, plus d'image", {IndexA0, LierA, SansImages}, Vide},
           TCas{"une image de nouveau", {IndexA0, LierA, IndexAAucun, IndexA1}, Liste1},
           TCas{"le glyphe propre reste", {GlyphePropre, IndexA0, LierA, IndexA1, LierB}, Propre},
           TCas{"le glyphe propre donne ensuite reste", {IndexA0, LierA, GlyphePropre, IndexA1}, Propre},
           TCas{"le glyphe propre retire laisse la place", {GlyphePropre, LierA, SansGlyphe, IndexA1}, Liste1},
           TCas{"delie, il garde l'image", {IndexA0, LierA, Delier, IndexA1}, Liste0},
       }) {
    SCOPED_TRACE(Cas.Nom);
    TPtr<TActionList> Liste(Create<TActionList>(Proprietaire));
    Liste->SetImages(Images.get());
    TPtr<TAction> A(Create<TAction>(Proprietaire));
    TPtr<TAction> B(Create<TAction>(Proprietaire));
    A->SetActionList(Liste.get());
    B->SetActionList(Liste.get());
    B->SetImageIndex(1);
    TPtr<TBouton> Bouton(Create<TBouton>(Proprietaire));
    for (TPas P : Cas.Pas) {
      switch (P) {
        case LierA:
          Bouton->SetAction(A.get());
          break;
        case LierB:
          Bouton->SetAction(B.get());
          break;
        case Delier:
          Bouton->SetAction(nullptr);
          break;
        case IndexA0:
          A->SetImageIndex(0);
          break;
        case IndexA1:
          A->SetImageIndex(1);
          break;
        case IndexAAucun:
          A->SetImageIndex(-1);
          break;
        case AutresImages:
          Liste->SetImages(Autres.get());
          break;
        case SansImages:
          Liste->SetImages(nullptr);
          break;
        case GlyphePropre:
          Bouton->SetGlyph(Bleu.get());
          break;
        case SansGlyphe:
          Bouton->SetGlyph(nullptr);
          break;
      }
    }
    Verifier(*Bouton->Glyph(), Cas.Attendu);
  }
}

}  // namespace kz
