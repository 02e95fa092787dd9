/*
 * Recolours the skin's pictures and the application's named bitmaps from one colour scheme to
 * another, and holds the fonts that go with them. SetSkinJeuxCouleurs drives the work: the first
 * scheme only becomes the reference and has copies taken, and later ones start from those copies
 * when they were kept. ChangerCouleurs and ChangerCouleur load a TBitmapChangeColor with colour
 * pairs and let Parcourir apply it bitmap by bitmap. FJeu stands for the colours the pixels have
 * now, so it has to change together with them.
 */
#include "ui/skin/VMbsSkinData.h"

#include <algorithm>

#include "platform/os/JournalMessages.h"
#include "platform/rtl/Windows1252.h"
#include "ui/skin/BitmapChangeColor.h"
#include "ui/skin/UtilitairesCouleur.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMbsSkinData)

namespace {

TPtr<TBitmap> Copie(const TBitmap* Source) {
  TPtr<TBitmap> B(Create<TBitmap>());
  B->Assign(Source);
  return B;
}

// Pictures of the skin's own list that keep their colours.
bool ImageProtegee(const std::string& Nom) {
  // Upper-cased first, so the two marks match in either case and anywhere in the name: "BtnMask"
  // is protected as well as "MASK".
  const std::string M = UpperCase(Nom);
  return M.find("MASK") != std::string::npos || M.find("CI_") != std::string::npos;
}

// A recolouring that could not go on (an empty or missing bitmap answers False, anything else raises):
// the pictures keep what was done, and the reason is said here, once.
bool RecolorationAbandonnee(const std::exception& E) {
  Journaliser(NJ_Avertissement, std::string("Recoloration des images du skin abandonnée : ") + E.what());
  return false;
}

}  // namespace

TVMbsSkinData::TVMbsSkinData(TComponent* Owner) : TDonneesSkin(Owner) {
  struct TPoliceInitiale {
    TFontStyles Style;
    TColor Couleur;
    bool AvecCouleur;
  };
  const TPoliceInitiale Initiales[] = {
      {0, clBlack, true},
      {0, clBlack, true},
      {0, clBlack, true},
      {Styles({fsBold}), clWhite, true},
      {0, clBlack, true},
      {Styles({fsBold}), clBlack, true},
      {Styles({fsBold}), clBlack, false},  // the colour a new font has
  };
  for (const TPoliceInitiale& P : Initiales) {
    TPtr<TFont> F(Create<TFont>());
    F->SetName("Arial");
    F->SetSize(8);
    F->SetStyle(P.Style);
    if (P.AvecCouleur) F->SetColor(P.Couleur);
    FPolices.push_back(std::move(F));
  }
}

TVMbsSkinData::~TVMbsSkinData() = default;

TFont* TVMbsSkinData::Police(int32_t Index) {
  // The remainder keeps the sign in C++: 128 gives 0, but -1 stays -1 and raises below. With the
  // seven initial fonts, 7 or 135 inserts an eighth and 8 raises. As the index never exceeds 127,
  // the table stops growing at 128 fonts.
  Index %= 128;
  if (Index >= 0 && Index < NombrePolices()) return FPolices[static_cast<size_t>(Index)].get();
  if (Index < 0 || Index > NombrePolices()) throw EListError("Indice de liste hors limites");
  FPolices.insert(FPolices.begin() + Index, TPtr<TFont>(Create<TFont>()));
  return FPolices[static_cast<size_t>(Index)].get();
}

void TVMbsSkinData::AjouterBitmap(TBitmap* Image, const std::string& Nom, const TJeuxCouleurs* Couleurs,
                                  bool Recolorer) {
  if (!Image) return;
  Image->SetTransparent(true);
  Image->SetTransparentColor(clFuchsia);
  if (Recolorer) {
    // The copy has to be taken before the recolouring below, while the pixels still have their
    // source colours. Before the first scheme there is no list of originals yet; the bitmap is
    // then just stored, and the first assignment copies it with the others.
    if (FOriginauxBitmaps) FOriginauxBitmaps->Ajouter(Nom, Copie(Image).release());
    // Without a current scheme there is nothing to recolour towards.
    if (!FJeu.Vide())
      ChangerCouleurs(TCollectionBitmaps(Image), Couleurs ? *Couleurs : JeuCouleursSkin(), false, nullptr);
  }
  FBitmaps.Ajouter(Nom, Image);
}

TBitmap* TVMbsSkinData::TrouverBitmap(const std::string& Nom) const { return FBitmaps.Trouver(Nom); }

bool TVMbsSkinData::Parcourir(std::span<const TCollectionBitmaps> Cibles,
                              const std::function<bool(TBitmap&)>& Recolorer) const {
  // A null pointer, whether a collection or a bitmap in it, counts as a failure and ends the walk;
  // an empty list succeeds.
  for (const TCollectionBitmaps& C : Cibles) {
    if (const auto* Seul = std::get_if<TBitmap*>(&C)) {
      if (!*Seul || !Recolorer(**Seul)) return false;
    } else if (const auto* L = std::get_if<const std::vector<TBitmap*>*>(&C)) {
      if (!*L) return false;
      for (TBitmap* B : **L)
        if (!B || !Recolorer(*B)) return false;
    } else {
      const TListeBitmaps* N = std::get<const TListeBitmaps*>(C);
      if (!N) return false;
      // The list is recognised by its address, so the protected names count only in the skin's own
      // pictures: a named bitmap called "MASK" is recoloured like the others.
      const bool ListeSkin = N == &Images();
      for (int32_t I = 0; I < N->Count(); ++I) {
        if (ListeSkin && ImageProtegee(N->Nom(I))) continue;
        TBitmap* B = N->Bitmap(I);
        if (!B || !Recolorer(*B)) return false;
      }
    }
  }
  return true;
}

bool TVMbsSkinData::ChangerCouleurs(std::span<const TCollectionBitmaps> Cibles, const TJeuxCouleurs& Depuis,
                                    bool SeulementConnues, const TJeuxCouleurs* Vers) {
  try {
    const TJeuxCouleurs& T = Vers ? *Vers : FJeu;
    TBitmapChangeColor Recoloreur;
    if (TUtilitairesCouleur::EstGris(T.Couleur7)) Recoloreur.IgnorerGris = false;
    Recoloreur.SeulementConnues = SeulementConnues;
    for (int N = 7; N >= 1; --N) Recoloreur.AjouterCouple(Depuis.Couleur(N), T.Couleur(N));
    return Parcourir(Cibles, [&](TBitmap& B) { return Recoloreur.Recolorer(B); });
  } catch (const std::exception& E) {
    return RecolorationAbandonnee(E);
  }
}

bool TVMbsSkinData::ChangerCouleurs(const TCollectionBitmaps& Cible, const TJeuxCouleurs& Depuis, bool SeulementConnues,
                                    const TJeuxCouleurs* Vers) {
  return ChangerCouleurs(std::span<const TCollectionBitmaps>(&Cible, 1), Depuis, SeulementConnues, Vers);
}

bool TVMbsSkinData::ChangerCouleur(const TCollectionBitmaps& Cible, TColor Source, TColor CibleCouleur,
                                   bool SeulementConnues) {
  try {
    TBitmapChangeColor Recoloreur;
    Recoloreur.SeulementConnues = SeulementConnues;
    Recoloreur.AjouterCouple(Source, CibleCouleur);
    return Parcourir(std::span<const TCollectionBitmaps>(&Cible, 1),
                     [&](TBitmap& B) { return Recoloreur.Recolorer(B); });
  } catch (const std::exception& E) {
    return RecolorationAbandonnee(E);
  }
}

// Copies follow the order of Images(), since they are put back by position and not by name.
TVMbsSkinData::TCopies TVMbsSkinData::CopierImagesSkin() const {
  TCopies Copies;
  for (int32_t I = 0; I < Images().Count(); ++I) Copies.push_back(Copie(Images().Bitmap(I)));
  return Copies;
}

void TVMbsSkinData::SetSkinJeuxCouleurs(const TJeuxCouleurs& Jeu) {
  // An empty scheme given here leaves FJeu empty, so the next call is still treated as the first.
  if (FJeu.Vide()) {
    // The first scheme: the colours everything is drawn in. Nothing is recoloured.
    FJeu = Jeu;
    // The originals are taken only at this moment. If the option is set later, there are none, and
    // each change recolours the pixels left by the previous one.
    if (FOptions & ocConserverOriginaux) {
      FOrigine = Jeu;
      FOriginauxSkin = std::make_unique<TCopies>(CopierImagesSkin());
      FOriginauxBitmaps = std::make_unique<TListeBitmaps>();
      for (int32_t I = 0; I < FBitmaps.Count(); ++I)
        FOriginauxBitmaps->Ajouter(FBitmaps.Nom(I), Copie(FBitmaps.Bitmap(I)).release());
    }
    // The cache is filled only here, with the pictures still unchanged, so coming back to the
    // first scheme restores them without recolouring.
    if (FOptions & ocCacheParJeuCouleurs) FCacheJeux.emplace_back(SignatureJeuCouleurs(Jeu), CopierImagesSkin());
    return;
  }
  const bool Originaux = (FOptions & ocConserverOriginaux) && FOriginauxSkin && FOriginauxBitmaps;
  // Named bitmaps back to their originals (and their names), in list order.
  auto RestaurerBitmaps = [&] {
    const int32_t N = std::min(FBitmaps.Count(), FOriginauxBitmaps->Count());
    for (int32_t I = 0; I < N; ++I) {
      FBitmaps.Bitmap(I)->Assign(FOriginauxBitmaps->Bitmap(I));
      FBitmaps.SetNom(I, FOriginauxBitmaps->Nom(I));
    }
  };
  const std::string Signature = SignatureJeuCouleurs(Jeu);
  const auto Cache =
      std::find_if(FCacheJeux.begin(), FCacheJeux.end(), [&](const auto& Entree) { return Entree.first == Signature; });
  if ((FOptions & ocCacheParJeuCouleurs) && Cache != FCacheJeux.end()) {
    // The shorter length bounds the loop, as the picture list may have changed size since the
    // copies were taken.
    const size_t N = std::min(static_cast<size_t>(Images().Count()), Cache->second.size());
    for (size_t I = 0; I < N; ++I) Images().Bitmap(static_cast<int32_t>(I))->Assign(Cache->second[I].get());
    if (Originaux) {
      // The restored pixels are in the first scheme's colours again, so FJeu, the source of the
      // recolouring below, must go back with them. Going from A to B and then to C thus recolours
      // A to C, and colours that B had merged stay distinct.
      FJeu = FOrigine;
      RestaurerBitmaps();
    }
    // The skin pictures already have their final colours from the cache; only the named bitmaps,
    // which it does not hold, are left to recolour.
    ChangerCouleurs(TCollectionBitmaps(&FBitmaps), FJeu, false, &Jeu);
  } else {
    if (Originaux) {
      FJeu = FOrigine;
      const size_t N = std::min(static_cast<size_t>(Images().Count()), FOriginauxSkin->size());
      for (size_t I = 0; I < N; ++I) Images().Bitmap(static_cast<int32_t>(I))->Assign((*FOriginauxSkin)[I].get());
      RestaurerBitmaps();
    }
    // One walk covers both lists, skin pictures first, so a failure among them leaves the named
    // bitmaps untouched by the recolouring.
    const TCollectionBitmaps Cibles[] = {&Images(), &FBitmaps};
    ChangerCouleurs(Cibles, FJeu, false, &Jeu);
  }
  // Assigned last because the walk above reads its source colours from FJeu by reference.
  FJeu = Jeu;
}

}  // namespace kz
