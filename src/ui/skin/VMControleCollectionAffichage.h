#pragma once
// TVMControleCollectionAffichage: a strip of owner-drawn tabs (TGraphicTab) showing one display
// collection, each tab rounded on its right; clicking a tab activates its object through the display
// model's consent protocol; hovering a tab 1.5 s opens a popup menu of the object's children. The
// hover is counted by one timer shared by every strip (TUTabTimer), bound to the tab hovered.
//
// The strip lays its tabs out on every resize: captions, or short captions when the captions do not
// fit (see DispositionOnglets.h). Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Regions.h"
#include "ui/skin/CollectionAffichage.h"
#include "ui/skin/DispositionOnglets.h"
#include "ui/skin/ObjetAffichage.h"

namespace kz {

class TGraphicTab;
class TVMControleCollectionAffichage;
class TVMPopupMenu;

using TNotifyActionObjetAffichage = std::function<void(TObject* ASender, TObjetAffichage* AObjetAffichage)>;
using TNotifyQueryActionObjetAffichage =
    std::function<void(TObject* ASender, TObjetAffichage* AObjetAffichage, bool& AActive)>;
enum TLeftRight : uint8_t { taLeftJustifyLR, taRightJustifyLR };

// The caption of a menu item for an object: its caption, or its key followed by a warning.
std::string LibelleMenuObjet(const TObjetAffichage& Objet);

// The shared hover timer (100 ms ticks).
class TUTabTimer : public TTimer {
  KZ_CLASSE(TUTabTimer, TTimer)
 public:
  explicit TUTabTimer(TComponent* Owner);
  // The one timer, made on first use; null when none was made.
  static TUTabTimer* Instance(bool Creer);
  static void Liberer();

  TGraphicTab* OngletSurvole() const { return FOngletSurvole; }
  void SetOngletSurvole(TGraphicTab* Onglet) { FOngletSurvole = Onglet; }
  int32_t Compteur() const { return FEtat.Compteur; }
  void SetCompteur(int32_t V) { FEtat.Compteur = V; }
  const TEtatSurvol& Etat() const { return FEtat; }
  int32_t Delai() const { return 1500; }
  // A popup menu closed now (monotonic ms).
  void MenuFerme(int64_t Maintenant);
  // The tick: see TicSurvol.
  void Tic();
  // The tab forgets the timer: it stops when bound to it.
  void OublierOnglet(TGraphicTab* Onglet);

 private:
  TGraphicTab* FOngletSurvole = nullptr;
  TEtatSurvol FEtat;
};

class TGraphicTab : public TGraphicControl {
  KZ_CLASSE(TGraphicTab, TGraphicControl)
 public:
  TGraphicTab(TVMControleCollectionAffichage* AControle, TObjetAffichage* AObjet);
  // Stops the shared timer when it is bound to this tab.
  void BeforeDestruction() override;

  TObjetAffichage* ObjetAffiche() const { return FObjet; }
  TVMControleCollectionAffichage* Controle() const { return FControle; }
  bool Survole() const { return FSurvole; }
  bool Presse() const { return FPresse; }
  // The popup menu while it is open, null otherwise.
  TVMPopupMenu* MenuOuvert() const { return FMenu; }
  bool EstCourant() const;

  // The popup menu of the object's children (owned by the caller).
  virtual TVMPopupMenu* CreerMenu();
  // Whether the point (client coordinates) is in the zone below the tab that keeps a menu open.
  virtual bool DansZoneMenu(TPoint P) const {
    (void)P;
    return false;
  }
  virtual void Cliquer();
  // The tab's shape (the caller owns it).
  virtual HRGN CreerRegion() const;
  virtual TColor CouleurSurvol() const;
  virtual TPoint PositionTexte() const;
  // Where the popup menu opens, in screen coordinates.
  virtual TPoint PositionMenu() const;
  virtual int32_t LargeurPourMode(int32_t Mode) const;
  virtual bool DansRegion(TPoint P, bool EnCoordonneesClient) const;

  // Hover (the mouse entered or left; also from the timer).
  void Entrer();
  void Quitter();

  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // Opens the popup menu below the tab and waits until it closes.
  void OuvrirMenu();

 protected:
  // The caption for the mode in force.
  std::string Texte() const;

 private:
  friend class TVMControleCollectionAffichage;
  TVMControleCollectionAffichage* FControle;
  TObjetAffichage* FObjet;
  bool FSurvole = false;
  bool FPresse = false;
  TVMPopupMenu* FMenu = nullptr;
};

using TClasseOnglet = std::function<TGraphicTab*(TVMControleCollectionAffichage*, TObjetAffichage*)>;

class TVMControleCollectionAffichage : public TCustomPanel {
  KZ_CLASSE(TVMControleCollectionAffichage, TCustomPanel)
 public:
  explicit TVMControleCollectionAffichage(TComponent* Owner);
  ~TVMControleCollectionAffichage() override;
  void BeforeDestruction() override;

  TColor CouleurNonSelectionne() const { return FCouleurNonSelectionne; }
  void SetCouleurNonSelectionne(TColor V);
  TLeftRight Alignement() const { return FAlignement; }
  void SetAlignement(TLeftRight V);
  uint32_t Chevauchement() const { return FChevauchement; }
  void SetChevauchement(uint32_t V);
  uint32_t HauteurOnglet() const { return FHauteurOnglet; }
  // Also makes the control that high + 3.
  virtual void SetHauteurOnglet(uint32_t V);
  uint32_t RayonCourbure() const { return FRayonCourbure; }
  void SetRayonCourbure(uint32_t V);
  uint32_t MargeTexte() const { return FMargeTexte; }
  void SetMargeTexte(uint32_t V);
  bool CocheSurMenuObjetCourant() const { return FCocheSurMenuObjetCourant; }
  void SetCocheSurMenuObjetCourant(bool V) { FCocheSurMenuObjetCourant = V; }
  TFont* PoliceCourant() { return &FPoliceCourant; }
  TFont* PolicePassive() { return &FPolicePassive; }
  TFont* PoliceSurvol() { return &FPoliceSurvol; }
  // 0: captions; 1: short captions.
  int32_t ModeTexte() const { return FModeTexte; }

  TNotifyQueryActionObjetAffichage OnQueryPageActivate;
  TNotifyActionObjetAffichage OnPageActivate;
  TNotifyActionObjetAffichage OnPageEnter;
  TNotifyActionObjetAffichage OnPageLeave;
  // A click on the tab that is already current (which activates nothing).
  TNotifyActionObjetAffichage OnClicPageCourante;

  TCollectionAffichage* CollectionAffichee() const { return FCollection; }
  // Binds the strip (not owned; null: none) and builds its tabs.
  void SetCollection(TCollectionAffichage* Collection);
  // Reconciles the tabs with the collection (unless SelectionSeule), then shows the current one.
  virtual void MettreAJourOnglets(bool SelectionSeule);
  const std::vector<TGraphicTab*>& OngletsGraphiques() const { return FOnglets; }
  TGraphicTab* OngletDe(const TObjetAffichage* Objet) const;

  virtual void ViderOnglets();
  virtual void OrdonnerOnglets();
  virtual bool RequeteActivationPage(TGraphicTab* Onglet);
  virtual void PageActivee(TGraphicTab* Onglet, bool Parametre);
  virtual void AfficherBoutonsAffichages() {}
  virtual void InitialiserCouleursPolices();
  // Places the tabs (captions or short captions).
  void DisposerOnglets();

  void SetEnabled(bool Valeur) override;

  // The popup menu of a tab, freed once its click (posted) has run.
  void LibererMenuPlusTard(TVMPopupMenu* Menu);

 protected:
  void Resize() override;
  // The overlap, margin and radius set without laying the tabs out (a descendant's defaults).
  void DefinirGeometrie(uint32_t Chevauchement, uint32_t MargeTexte, uint32_t Rayon);
  TClasseOnglet ClasseOnglet;
  TGraphicTab* CreerOnglet(TObjetAffichage* Objet);

 private:
  TColor FCouleurNonSelectionne = 0xC0C0C0;
  TLeftRight FAlignement = taLeftJustifyLR;
  uint32_t FChevauchement = 5;
  uint32_t FHauteurOnglet = 20;
  uint32_t FRayonCourbure = 13;
  uint32_t FMargeTexte = 10;
  bool FCocheSurMenuObjetCourant = false;
  int32_t FModeTexte = 0;
  TFont FPoliceCourant;
  TFont FPolicePassive;
  TFont FPoliceSurvol;
  TCollectionAffichage* FCollection = nullptr;
  std::vector<TGraphicTab*> FOnglets;  // owned; from the last object to the first
};

// While display buttons are laid out, clicks and activation requests are refused.
bool DispositionBoutonsEnCours();
void DefinirDispositionBoutonsEnCours(bool V);

// The tab strips' module end: the shared timer goes.
void FinaliserModuleVMControleCollectionAffichage();

}  // namespace kz
