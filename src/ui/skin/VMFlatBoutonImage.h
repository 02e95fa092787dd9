#pragma once
// TVMFlatBoutonImage: a small button drawn from a strip of five pictures side by side (normal,
// disabled, pressed, down, hot), with an optional caption written over the picture. It carries the
// title band's buttons and the tab strips'.
//
// Buttons of the same parent and the same non-zero GroupIndex latch one at a time (with AllowAllUp,
// the one down may come up again); GroupIndex 0 never latches.
#include <cstdint>
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Graphics.h"

namespace kz {

// The states of the button (bits).
using TEtatsBouton = uint8_t;
constexpr TEtatsBouton ebHaut = 1;
constexpr TEtatsBouton ebInactif = 2;
constexpr TEtatsBouton ebPresse = 4;   // the left button is held on it
constexpr TEtatsBouton ebEnfonce = 8;  // latched down
constexpr TEtatsBouton ebSurvole = 16;

// The picture of the strip a button in these states shows: 1 disabled, 3 down, 2 pressed, 4 hot,
// 0 otherwise.
int32_t IndexImageBouton(TEtatsBouton Etats);

class TVMFlatBoutonImage : public TGraphicControl {
  KZ_CLASSE(TVMFlatBoutonImage, TGraphicControl)
 public:
  explicit TVMFlatBoutonImage(TComponent* Owner);
  ~TVMFlatBoutonImage() override;

  // The PNG resource of that name; EResNotFound when the program has none.
  void ChargerImageRessource(const std::string& Nom);
  // The strip (copied: a PNG laid on TransparentColor when Transparent); the button takes its height
  // and a fifth of its width. Null forgets the pictures.
  void SetImage(const TGraphic* Graphique);
  const TBitmap* Bande() const { return FBande.get(); }
  // The picture shown, with the caption on it; null without strip.
  const TBitmap* Affichage();

  TEtatsBouton Etats() const { return FEtats; }
  bool EstEnfonce() const { return FEtats & ebEnfonce; }
  bool EstSurvole() const { return FEtats & ebSurvole; }
  bool EstPresse() const { return FEtats & ebPresse; }
  void SetDown(bool Valeur);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Valeur);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Valeur);
  int32_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t Valeur) { FGroupIndex = Valeur; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Valeur);
  // Where the caption is centred; empty: the whole button.
  TRect ZoneTexte() const { return FZoneTexte; }
  void SetZoneTexte(const TRect& Zone);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void Paint() override;
  void Click() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  void EnabledChanged() override;
  void TextChanged() override;
  void FontChanged() override;

 private:
  void Rendre();
  void ChangerEtat(TEtatsBouton Etat, bool Present);
  // Tells the other buttons of the parent in the same group that this one changed.
  void PrevenirGroupe();
  // Emetteur, of the same group, changed: this one comes up when both are down, and takes its
  // AllowAllUp.
  void BoutonDuGroupeChange(const TVMFlatBoutonImage& Emetteur);

  TPtr<TBitmap> FBande;
  TPtr<TBitmap> FAffichage;
  TEtatsBouton FEtats = ebHaut;
  bool FTransparent = true;
  TColor FTransparentColor = clFuchsia;
  int32_t FGroupIndex = 0;
  bool FAllowAllUp = false;
  TRect FZoneTexte;
  bool FAppuye = false;
};

}  // namespace kz
