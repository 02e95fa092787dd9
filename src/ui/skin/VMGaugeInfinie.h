#pragma once
// TVMGaugeInfinie: the gauge of operations whose length cannot be foreseen: a strip of NbImage tiles
// (the picture "ImageJaugeInfinie", or rounded blocks in Couleur without one) that slides from left
// to right forever in a rounded white box.
//
// The strip moves one pixel every 10 ms of the monotonic clock from Demarrer on: a timer of the
// user-interface thread repaints it whenever the loop turns, at the place the clock gives, so a busy
// loop makes the gauge jump rather than slow down. Widgets are never drawn from another thread.
#include <cstdint>

#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Regions.h"
#include "ui/skin/VMArrondi.h"

namespace kz {

// The strip's left edge before the first step: NbImage tiles and their gaps hidden on the left.
int32_t DepartJaugeInfinie(int32_t NbImage, int32_t LargeurTuile);
// Its left edge after Pas steps (one pixel each) in a gauge LargeurJauge wide: it starts again from
// DepartJaugeInfinie when it reaches LargeurJauge - 2.
int32_t PositionJaugeInfinie(int64_t Pas, int32_t LargeurJauge, int32_t NbImage, int32_t LargeurTuile);

class TVMGaugeInfinie : public TCustomControl {
  KZ_CLASSE(TVMGaugeInfinie, TCustomControl)
 public:
  static constexpr uint32_t IntervalleAnimation = 10;  // ms per pixel

  // 100 x 17, the picture "ImageJaugeInfinie" (height: its own + 4).
  explicit TVMGaugeInfinie(TComponent* Owner);
  ~TVMGaugeInfinie() override;

  // Starts the animation when the gauge becomes visible.
  bool StartAuto() const { return FStartAuto; }
  void SetStartAuto(bool V);
  TColor CouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor V);
  int32_t NbImage() const { return FNbImage; }
  void SetNbImage(int32_t V);
  bool ChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool V) { FChangeCouleurPicture = V; }
  // The blocks' colour when there is no picture.
  TColor Couleur() const { return FCouleur; }
  void SetCouleur(TColor V);
  TColor CouleurTransparente() const { return FCouleurTransparente; }
  // The tile; changing it rebuilds the strip (empty: the blocks are drawn).
  TBitmap* Image() const { return FImage.get(); }
  // NbImage copies of Image with 2-pixel gaps, on CouleurTransparente; null when Image is empty.
  TBitmap* Bande() const { return FBande.get(); }

  // Starts (or restarts from the left) the animation.
  void Demarrer();
  void Arreter();
  bool Anime() const { return FTimer->Enabled(); }
  // The strip's left edge in the drawing area (which starts at 2, 2).
  int32_t Position() const { return FPosition; }
  int32_t LargeurTuile() const { return std::max(0, Height() - 4); }
  // The animation's step: the place the clock gives, and a repaint when it moved.
  void Actualiser();

  void SetVisible(bool Valeur) override;
  void* GetInterface(const TGUID& IID) override;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  void ConstruireBande();
  void DessinerBande(TCanvas& C);

  bool FStartAuto = true;
  TColor FCouleurFond = clWhite;
  int32_t FNbImage = 3;
  bool FChangeCouleurPicture = false;
  TColor FCouleur = 0x0000FF;
  TColor FCouleurTransparente = 0xFF00FF;
  TPtr<TBitmap> FImage;
  TPtr<TBitmap> FBande;
  TPtr<TVMCustomArrondi> FArrondi;
  HRGN FRegion = nullptr;  // the window's shape, which the window owns
  TTimer* FTimer;          // owned as a component
  int64_t FDebut = 0;
  int32_t FPosition = 0;
};

}  // namespace kz
