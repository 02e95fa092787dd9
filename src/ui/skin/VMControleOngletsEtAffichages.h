#pragma once
// TVMControleOngletsEtAffichages: the tab strip of a work group. Its tabs (TGraphicOnglet) show how
// many displays each tab holds; the current tab carries one flat image button per visible display
// (TVMFlatBoutonImageOptim), with a pointer under the current display, over two bands at the bottom
// of the strip in the work group's colours.
//
// The display buttons are placed one by one, 10 ms apart, on a timer (never a sleep): the strip
// stays responsive, and clicks and activation requests are refused until the last is placed.
#include <cstdint>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "ui/skin/VMControleCollectionAffichage.h"
#include "ui/skin/VMFlatBoutonImage.h"

namespace kz {

class TAffichage;
class TGroupeDeTravail;
class TOnglet;
class TOnglets;
class TVMControleOngletsEtAffichages;

// A display's button: it never asks its parent to realign.
class TVMFlatBoutonImageOptim : public TVMFlatBoutonImage {
  KZ_CLASSE(TVMFlatBoutonImageOptim, TVMFlatBoutonImage)
 public:
  explicit TVMFlatBoutonImageOptim(TComponent* Owner) : TVMFlatBoutonImage(Owner) {}
};

class TGraphicOnglet : public TGraphicTab {
  KZ_CLASSE(TGraphicOnglet, TGraphicTab)
 public:
  TGraphicOnglet(TVMControleCollectionAffichage* AControle, TObjetAffichage* AObjet);

  TVMControleOngletsEtAffichages* ControleOnglets() const;
  TOnglet* Onglet() const;
  // The visible displays of the tab.
  int32_t NombreAffichages() const;
  bool CourantActif() const;
  // Caption width + margin + radius, at least 40.
  int32_t LargeurBase(int32_t Mode) const;

  HRGN CreerRegion() const override;
  TColor CouleurSurvol() const override;
  TPoint PositionTexte() const override;
  TPoint PositionMenu() const override;
  int32_t LargeurPourMode(int32_t Mode) const override;
  bool DansZoneMenu(TPoint P) const override;
  bool DansRegion(TPoint P, bool EnCoordonneesClient) const override;
  void Paint() override;
};

class TVMControleOngletsEtAffichages : public TVMControleCollectionAffichage {
  KZ_CLASSE(TVMControleOngletsEtAffichages, TVMControleCollectionAffichage)
 public:
  explicit TVMControleOngletsEtAffichages(TComponent* Owner);
  ~TVMControleOngletsEtAffichages() override;
  void BeforeDestruction() override;

  TGroupeDeTravail* GroupeDeTravail() const { return FGroupe; }
  // Binds the work group's tabs: colours from its scheme, then the tabs (SetCollection).
  void SetOnglets(TOnglets* Onglets);
  const std::vector<TVMFlatBoutonImageOptim*>& BoutonsAffichages() const { return FBoutons; }
  TVMFlatBoutonImageOptim* BoutonSurvole() const { return FBoutonSurvole; }
  bool OngletJusteActive() const { return FOngletJusteActive; }
  // Whether the display buttons are being placed.
  bool DispositionEnCours() const { return FIndexDisposition >= 0; }
  TNotifyActionObjetAffichage OnAffichageActivate;

  void SetHauteurOnglet(uint32_t V) override;
  void ViderOnglets() override;
  void OrdonnerOnglets() override;
  void PageActivee(TGraphicTab* Onglet, bool Parametre) override;
  void AfficherBoutonsAffichages() override;
  void InitialiserCouleursPolices() override;
  void MettreAJourOnglets(bool SelectionSeule) override;
  void SetEnabled(bool Valeur) override;
  void Paint() override;

  // The tab of the current object, null when none.
  TGraphicOnglet* OngletCourant() const;
  // Builds the current tab's display buttons and places them (at once, or 10 ms apart).
  void ConstruireBoutons(bool SansDelai);

 private:
  void ViderBoutons();
  void PlacerBoutons(bool SansDelai);
  void PlacerBouton();
  void FinDisposition();
  void CliquerBouton(TVMFlatBoutonImageOptim* Bouton);
  TColor Couleur(int Numero) const;

  TGroupeDeTravail* FGroupe = nullptr;
  std::vector<TVMFlatBoutonImageOptim*> FBoutons;  // owned, in collection order
  TVMFlatBoutonImageOptim* FBoutonSurvole = nullptr;
  bool FOngletJusteActive = false;
  TTimer* FMinuterie;  // the staged placing, owned as a component
  int32_t FIndexDisposition = -1;
  int32_t FXDisposition = 0;
};

}  // namespace kz
