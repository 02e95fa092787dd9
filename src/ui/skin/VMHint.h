#pragma once
// The system's hint windows and its hint manager.
//
// TVMHint decides when its hint closes (TVMHintProprietes::FermetureStandard False: only on buttons,
// the wheel, activation changes and menu commands, never on a key); TVMHintBulle is a balloon whose
// tail points at the control, TVMHintArrondi a rounded box, TVMHintArrondiBlanc the same on white.
// THintManager, owned by the application, answers the application's show-hint event: the hint window
// class registered for the control, else for its exact class, else its default class, and a
// TVMHintData (the manager's properties, the control) for the window.
//
// The balloon's geometry is pure (TailleBulle, PlacerBulle, RegionBulle, RectTexteBulle), so it is
// tested without a window.
#include <cstdint>
#include <string>

#include "containers/AssociationClasseClasse.h"
#include "containers/AssociationObjetClasse.h"
#include "platform/gui/Bulles.h"
#include "platform/gui/Regions.h"

namespace kz {

class TVMHintProprietes : public TObject {
  KZ_CLASSE(TVMHintProprietes, TObject)
 public:
  TVMHintProprietes() = default;
  // False: the hint closes only on the messages TVMHint lists, not on keys.
  bool FermetureStandard = true;
};

// Made for each hint and handed to its window, which reads it while it is activated.
class TVMHintData : public TObject {
  KZ_CLASSE(TVMHintData, TObject)
 public:
  TVMHintData(const TVMHintProprietes* Proprietes, TControl* Controle) : FProprietes(Proprietes), FControle(Controle) {}
  const TVMHintProprietes* Proprietes() const { return FProprietes; }
  TControl* Controle() const { return FControle; }

 private:
  const TVMHintProprietes* FProprietes;
  TControl* FControle;
};

class TVMHint : public THintWindow {
  KZ_CLASSE(TVMHint, THintWindow)
 public:
  explicit TVMHint(TComponent* Owner);

  // The properties of the hint shown (copied at its activation).
  const TVMHintProprietes& Proprietes() const { return FProprietes; }
  // Takes the data's properties and control (when AData is a TVMHintData), then shows.
  void ActivateHintData(TRect Rect, const std::string& AHint, TObject* AData) override;
  bool IsHintMsg(const TMessage& Msg) override;
  // Only from the user interface's thread.
  bool ShouldHideHint() override;

 protected:
  // The control of the hint shown, null when none (or when it went).
  TControl* ControleBulle() const { return FControle.get(); }

 private:
  TVMHintProprietes FProprietes;
  TReferenceFaible<TControl> FControle;
};

// The system's tooltip animation is a desktop-wide switch the program never changes: nothing to add.
class TVMHintSansAnimation : public TVMHint {
  KZ_CLASSE(TVMHintSansAnimation, TVMHint)
 public:
  explicit TVMHintSansAnimation(TComponent* Owner) : TVMHint(Owner) {}
};

// -- The balloon's geometry.

struct TTailleBulle {
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
  int32_t Rayon = 0;
  friend bool operator==(const TTailleBulle&, const TTailleBulle&) = default;
};
// From the text's rectangle: Rayon = min(width div 2, height div 2, 8), then 2 Rayon + 10 wider and
// 10 higher (room for the tail).
TTailleBulle TailleBulle(int32_t LargeurTexte, int32_t HauteurTexte);

struct TPlacementBulle {
  TRect Rect;
  // 0 below the control with the tail on the left, 1 below on the right, 2 above on the left, 3 above
  // on the right.
  int32_t Coin = 0;
  friend bool operator==(const TPlacementBulle&, const TPlacementBulle&) = default;
};
// Places the balloon (screen rectangle, size kept) against the control's client area (screen) inside
// the desktop, and chooses the corner of its tail.
TPlacementBulle PlacerBulle(TRect Bulle, const TRect& Controle, const TRect& Bureau);
// The window's shape: the rounded body and the tail's triangle in the corner Coin. The caller owns it.
HRGN RegionBulle(int32_t Coin, int32_t Largeur, int32_t Hauteur, int32_t Rayon);
// Where the text goes: the client area without the tail's band, Rayon in from the sides and 1 from
// the top and bottom.
TRect RectTexteBulle(int32_t Coin, const TRect& Client, int32_t Rayon);

class TVMHintBulle : public TVMHintSansAnimation {
  KZ_CLASSE(TVMHintBulle, TVMHintSansAnimation)
 public:
  explicit TVMHintBulle(TComponent* Owner);

  int32_t Coin() const { return FCoin; }
  int32_t Rayon() const { return FRayon; }
  bool RegionARefaire() const { return FRegionARefaire; }

  // A plain popup: no frame of the platform's.
  void CreateParams(TCreateParams& Params) const override;
  // The text's rectangle for 200 pixels at most (whatever MaxWidth asks), grown for the body and tail.
  TRect CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData) override;
  // Placed against the hint's control (PlacerBulle), the region to make again.
  void ActivateHint(TRect Rect, const std::string& AHint) override;
  void Paint() override;

 private:
  bool FRegionARefaire = false;
  int32_t FCoin = 0;
  int32_t FRayon = 8;
};

class TVMHintArrondi : public TVMHintSansAnimation {
  KZ_CLASSE(TVMHintArrondi, TVMHintSansAnimation)
 public:
  explicit TVMHintArrondi(TComponent* Owner);

  int32_t Rayon() const { return FRayon; }

  void CreateParams(TCreateParams& Params) const override;
  // The text's rectangle for MaxWidth, 2 Rayon wider.
  TRect CalcHintRect(int32_t MaxWidth, const std::string& AHint, TObject* AData) override;
  void ActivateHint(TRect Rect, const std::string& AHint) override;
  void Paint() override;
  // The text, centred and word-wrapped.
  virtual void DessinerTexte(TRect Rect);

 private:
  bool FRegionARefaire = false;
  int32_t FRayon = 8;
};

class TVMHintArrondiBlanc : public TVMHintArrondi {
  KZ_CLASSE(TVMHintArrondiBlanc, TVMHintArrondi)
 public:
  explicit TVMHintArrondiBlanc(TComponent* Owner) : TVMHintArrondi(Owner) {}
  // On white, whatever hint colour the application gives.
  void ActivateHint(TRect Rect, const std::string& AHint) override;
  void Paint() override;
};

class THintManager : public TObject {
  KZ_CLASSE(THintManager, TObject)
 public:
  THintManager();
  ~THintManager() override;

  // The hint window class per control object and per exact control class (absent: TObject's class).
  TAssociationObjetClasse& ClassesParObjet() { return *FClassesParObjet; }
  TAssociationClasseClasse& ClassesParClasse() { return *FClassesParClasse; }
  const TClass* ClasseParDefaut() const { return FClasseParDefaut; }
  void SetClasseParDefaut(const TClass* Classe) { FClasseParDefaut = Classe; }
  TVMHintProprietes& Proprietes() { return *FProprietes; }

  // The application's show-hint event: nothing for an empty text; else the window class and the data.
  void SurAfficherBulle(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

 private:
  TPtr<TAssociationObjetClasse> FClassesParObjet;
  TPtr<TAssociationClasseClasse> FClassesParClasse;
  const TClass* FClasseParDefaut;
  TPtr<TVMHintProprietes> FProprietes;
};

}  // namespace kz
