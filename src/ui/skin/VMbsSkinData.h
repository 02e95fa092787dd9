#pragma once
// TVMbsSkinData: the skin data of the skinned controls. It is the skin layer's skin data
// (platform/gui/DonneesSkin.h: the elements and pictures of the skin file) plus a current colour
// scheme, a table of fonts and the application's named bitmaps. Assigning a scheme recolours every
// skin picture and named bitmap in place, from pristine copies taken at the first assignment (the
// scheme the pictures are drawn in), so one skin file serves every scheme and a scheme given twice
// gives the same pixels.
//
// Controls keep a skin data without owning it and learn of its destruction through free
// notification (ui/skin/VMSkinnable.h): a control may outlive its skin data.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/gui/DonneesSkin.h"
#include "ui/skin/VMConstantes.h"

namespace kz {

// Options of the recolouring (bits of a set).
using TOptionsCouleurs = uint8_t;
constexpr TOptionsCouleurs ocConserverOriginaux = 2;   // keep pristine copies and recolour from them
constexpr TOptionsCouleurs ocCacheParJeuCouleurs = 4;  // keep the skin pictures of the first scheme

// A collection of bitmaps to recolour: one bitmap, a list of them, or a named list (the skin data's
// own picture list among them: there, pictures whose name holds "MASK" or "CI_" keep their colours).
using TCollectionBitmaps = std::variant<TBitmap*, const std::vector<TBitmap*>*, const TListeBitmaps*>;

class TVMbsSkinData : public TDonneesSkin {
  KZ_CLASSE(TVMbsSkinData, TDonneesSkin)
 public:
  explicit TVMbsSkinData(TComponent* Owner);
  ~TVMbsSkinData() override;

  // The current scheme, all zero until the first assignment; JeuCouleursOrigine is the first one
  // assigned (the colours the pictures are drawn in).
  const TJeuxCouleurs& SkinJeuxCouleurs() const { return FJeu; }
  void SetSkinJeuxCouleurs(const TJeuxCouleurs& Jeu);
  const TJeuxCouleurs& JeuCouleursOrigine() const { return FOrigine; }
  TOptionsCouleurs OptionsCouleurs() const { return FOptions; }
  void SetOptionsCouleurs(TOptionsCouleurs Options) { FOptions = Options; }

  // The font at Index (taken modulo 128); a font is inserted there when the table is that long, and
  // an index beyond the end plus one raises EListError. Seven fonts exist from construction.
  TFont* Police(int32_t Index);
  int32_t NombrePolices() const { return static_cast<int32_t>(FPolices.size()); }

  // The named bitmaps the application registered (owned).
  const TListeBitmaps& Bitmaps() const { return FBitmaps; }
  // Makes the bitmap transparent (magenta) and adds it under Nom; with Recolorer, also keeps a copy
  // among the originals (once they exist) and recolours it from Couleurs (JeuCouleursSkin when null)
  // to the current scheme. The skin data owns the bitmap from then on.
  void AjouterBitmap(TBitmap* Image, const std::string& Nom, const TJeuxCouleurs* Couleurs, bool Recolorer);
  // The named bitmap (ASCII case ignored), null when unknown.
  TBitmap* TrouverBitmap(const std::string& Nom) const;

  // Recolours the collections from Depuis to *Vers (the current scheme when null): pairs Couleur7 to
  // Couleur1, greys recoloured too when the target's Couleur7 is grey. True when every bitmap was
  // recoloured; the first failure stops the walk (what was done stays done). Never raises: a walk
  // that cannot go on (memory, a bitmap's OnChange that raises) is logged once, with its reason, as a
  // warning, and answers False.
  bool ChangerCouleurs(std::span<const TCollectionBitmaps> Cibles, const TJeuxCouleurs& Depuis, bool SeulementConnues,
                       const TJeuxCouleurs* Vers);
  bool ChangerCouleurs(const TCollectionBitmaps& Cible, const TJeuxCouleurs& Depuis, bool SeulementConnues,
                       const TJeuxCouleurs* Vers);
  // The same walk with one explicit pair.
  bool ChangerCouleur(const TCollectionBitmaps& Cible, TColor Source, TColor CibleCouleur, bool SeulementConnues);

 private:
  using TCopies = std::vector<TPtr<TBitmap>>;
  bool Parcourir(std::span<const TCollectionBitmaps> Cibles, const std::function<bool(TBitmap&)>& Recolorer) const;
  TCopies CopierImagesSkin() const;

  TJeuxCouleurs FJeu;
  TJeuxCouleurs FOrigine;
  TOptionsCouleurs FOptions = ocConserverOriginaux;
  std::vector<TPtr<TFont>> FPolices;
  TListeBitmaps FBitmaps;
  std::unique_ptr<TCopies> FOriginauxSkin;
  std::unique_ptr<TListeBitmaps> FOriginauxBitmaps;
  std::vector<std::pair<std::string, TCopies>> FCacheJeux;
};

}  // namespace kz
