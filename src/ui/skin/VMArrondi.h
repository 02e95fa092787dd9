#pragma once
// IArrondi and its delegate TVMCustomArrondi: a rounded window region, a coloured border along it, and
// the radius and corners taken from the nearest rounded ancestor.
//
// A control answers IArrondi by handing out its delegate (InterfaceDeleguee in its GetInterface); the
// delegate belongs to the control and never owns it. The region is rebuilt lazily, on the next
// painting after a change (RegionARecalculer), so several changes in a row cost one rebuild.
//
// The radius and the corners follow the nearest ancestor that answers IArrondi while
// ParentRayonCourbure / ParentCoinsArrondis are set; a change is passed down to the children that
// follow, through plain containers in between. Setting a value that differs from the ancestor's on a
// following control makes it stop following.
#include <cstdint>
#include <memory>

#include "framework/ObjetInterfacable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Regions.h"
#include "ui/skin/UtilitairesCouleur.h"

namespace kz {

enum TCoinsArrondisKind : uint8_t { akHautGauche, akBasGauche, akHautDroit, akBasDroit };
using TCoinsArrondis = uint8_t;  // bit n for kind n: 1, 2, 4, 8
constexpr TCoinsArrondis Coin(TCoinsArrondisKind K) { return static_cast<TCoinsArrondis>(1u << K); }
// The default corners: all but the top-left one (value 14).
constexpr TCoinsArrondis CoinsArrondisDefaut = Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit);

class IArrondi : public virtual IInterface {
 public:
  KZ_IID("{0DFAF31E-B697-40A4-917B-A68180A263B6}")
  virtual int32_t GetRayonCourbure() = 0;
  virtual void SetRayonCourbure(int32_t Valeur) = 0;
  virtual bool GetParentRayonCourbure() = 0;
  virtual void SetParentRayonCourbure(bool Valeur) = 0;
  virtual TCoinsArrondis GetCoinsArrondis() = 0;
  virtual void SetCoinsArrondis(TCoinsArrondis Valeur) = 0;
  virtual bool GetParentCoinsArrondis() = 0;
  virtual void SetParentCoinsArrondis(bool Valeur) = 0;
  virtual bool GetBordure() = 0;
  virtual void SetBordure(bool Valeur) = 0;
  virtual uint32_t GetLargeurBordure() = 0;
  virtual void SetLargeurBordure(uint32_t Valeur) = 0;
  virtual TVMCouleurActive* GetCouleurBordure() = 0;
  // Only invalidates the control: the colours change through the object itself.
  virtual void SetCouleurBordure(TVMCouleurActive* Valeur) = 0;
  virtual bool GetRegionARecalculer() = 0;
  virtual void SetRegionARecalculer(bool Valeur) = 0;
  // Applies the region (Appliquer, on the control's window) and draws the border on Canevas; see
  // TVMCustomArrondi. Region receives the region built when it is not handed to the window.
  virtual void DessinerContour(bool Appliquer, TCanvas& Canevas, const TRect& Zone, HRGN& Region) = 0;
  virtual void ActualiserCadre() = 0;
};

// The region of a rounded rectangle: when Rect is narrower or lower than twice the radius, the radius
// becomes the smaller side; the rounded-rectangle region (Left, Top, Right + 1, Bottom + 1) with
// ellipses of 2 × radius + 1, then the corners not in Coins squared again. The caller owns it.
HRGN CreerRegionArrondie(const TRect& Zone, int32_t Rayon, TCoinsArrondis Coins);

// For a control's GetInterface: the delegate's interface I when IID asks for it, else null.
template <class I, class D>
void* InterfaceDeleguee(const TGUID& IID, D* Delegue) {
  return Delegue && IID == I::IID ? static_cast<void*>(static_cast<I*>(Delegue)) : nullptr;
}

class TVMCustomArrondi : public TObjetInterfacable, public IArrondi {
  KZ_CLASSE(TVMCustomArrondi, TObjetInterfacable)
  KZ_INTERFACES(IArrondi)
 public:
  explicit TVMCustomArrondi(TWinControl* Controle);
  ~TVMCustomArrondi() override;

  TWinControl* Controle() const { return FControle; }

  int32_t GetRayonCourbure() override { return FRayon; }
  void SetRayonCourbure(int32_t Valeur) override;
  bool GetParentRayonCourbure() override { return FParentRayon; }
  void SetParentRayonCourbure(bool Valeur) override;
  TCoinsArrondis GetCoinsArrondis() override { return FCoins; }
  void SetCoinsArrondis(TCoinsArrondis Valeur) override;
  bool GetParentCoinsArrondis() override { return FParentCoins; }
  void SetParentCoinsArrondis(bool Valeur) override;
  bool GetBordure() override { return FBordure; }
  void SetBordure(bool Valeur) override;
  uint32_t GetLargeurBordure() override { return FLargeurBordure; }
  void SetLargeurBordure(uint32_t Valeur) override;
  TVMCouleurActive* GetCouleurBordure() override { return FCouleurBordure.get(); }
  void SetCouleurBordure(TVMCouleurActive* Valeur) override;
  bool GetRegionARecalculer() override { return FRegionARecalculer; }
  void SetRegionARecalculer(bool Valeur) override { FRegionARecalculer = Valeur; }
  // Nothing while the region is being handed to the window. The canvas's brush takes the border
  // colour (enabled or disabled look) and is given back. With Appliquer on a windowed control whose
  // window exists: a region to rebuild is built from Zone and given to the window (which owns it),
  // then the window's region is framed on Canevas, LargeurBordure pixels wide, when Bordure.
  // Otherwise, with Bordure and a window: Region (which the caller owns) is rebuilt when needed and
  // framed.
  void DessinerContour(bool Appliquer, TCanvas& Canevas, const TRect& Zone, HRGN& Region) override;
  // The window lays out its non-client area again and repaints it (never through Invalidate, which a
  // control may extend with this very call).
  void ActualiserCadre() override;

 private:
  // The radius or corners, stored, passed down to the children that follow, the region to rebuild.
  void ChangerRayon(int32_t Valeur);
  void ChangerCoins(TCoinsArrondis Valeur);
  void Changement();

  TWinControl* FControle;
  int32_t FRayon = 8;
  TCoinsArrondis FCoins = CoinsArrondisDefaut;
  bool FBordure = false;
  uint32_t FLargeurBordure = 2;
  std::unique_ptr<TVMCouleurActive> FCouleurBordure;
  bool FParentRayon = true;
  bool FParentCoins = true;
  bool FRegionARecalculer = true;
  bool FEnApplication = false;
};

}  // namespace kz
