#pragma once
// TVMCustomFormArrondie: the base of the system's dialog windows. A frameless form with rounded
// corners (all but the top-left one) and a 2-pixel border, whose title band (a TVMCustomPanelTitre)
// lies in its non-client area above the client area, BorderWidth of frame around both. It does what
// the window system's frame would: dragging by the title, the title's buttons (close, help,
// configuration, named ones), resizing by the edges and the bottom-right grip when Resizeable, Escape
// closing it.
//
// Window layout, for a band of height T: the client area starts T + 4 + BorderWidth from the top and
// BorderWidth from the other sides; the band lies at (4, 4) of the window, as wide as the window
// less 8.
#include <cstdint>
#include <string>

#include "platform/gui/Forms.h"
#include "ui/skin/VMArrondi.h"
#include "ui/skin/VMPanelTitre.h"

namespace kz {

// What the hit-test of a rounded form needs to know, in the form's client coordinates.
struct TZonesFormeArrondie {
  int32_t Largeur = 0;  // the window's
  int32_t Hauteur = 0;
  int32_t HauteurBande = 0;  // the band's when it is visible, else 0
  bool AvecBande = false;    // a band, AvecTitre
  TRect Bande;               // the band's bounds
  bool Resizeable = false;
  TRect ZoneRedimensionnement;  // the bottom-right grip
};

// What lies at P (client coordinates): on the band HTBORDER over a visible title button (SurBouton)
// and HTOBJECT elsewhere (the draggable title); then, when Resizeable, the grip HTBOTTOMRIGHT and the
// edges HTBOTTOM, HTRIGHT, HTTOP, HTLEFT, the first that matches winning; else HTCLIENT inside the
// client area (ClientW x ClientH) and HTNOWHERE outside.
int32_t CodeZoneFormeArrondie(const TZonesFormeArrondie& Z, TPoint P, int32_t ClientW, int32_t ClientH, bool SurBouton);

// What the system's dialog windows (the rounded forms, the dialog boxes) share: their rounded frame,
// a delegate of their own made on Fenetre (radius 8, a 2-pixel border of CouleurBordure while
// active), owned by the caller...
TVMCustomArrondi* CreerArrondiFenetre(TForm* Fenetre, TColor CouleurBordure);
// ... and their window: frameless, without the window system's buttons, 424 x 211 where it stands,
// centred on the screen, the keys previewed by the form, a normal window.
void ReglerFenetreDialogue(TForm& Fenetre);

// The bottom-right grip: the client rectangle widened by 2 × BorderWidth to the right and downwards,
// reduced to its bottom-right Largeur × Hauteur corner.
TRect ZonePoignee(int32_t ClientW, int32_t ClientH, int32_t BorderWidth, int32_t Largeur, int32_t Hauteur);

class TVMCustomFormArrondie : public TForm {
  KZ_CLASSE(TVMCustomFormArrondie, TForm)
 public:
  explicit TVMCustomFormArrondie(TComponent* Owner);
  ~TVMCustomFormArrondie() override;
  void AfterConstruction() override;
  void* GetInterface(const TGUID& IID) override;

  TVMCustomArrondi* Arrondi() const { return FArrondi.get(); }
  TVMCustomPanelTitre* PanelTitre() const { return FPanelTitre; }
  int32_t RayonInitial() const { return FRayonInitial; }

  bool AvecTitre() const { return FAvecTitre; }
  // Keeps the client height: the window grows or shrinks by the band.
  void SetAvecTitre(bool V);
  bool Resizeable() const { return FResizeable; }
  void SetResizeable(bool V) { FResizeable = V; }
  const TRect& ZoneRedimensionnement() const { return FZoneRedimensionnement; }
  bool HauteurTitreChangee() const { return FHauteurTitreChangee; }

  // The title band's buttons and picture.
  bool Aide() const;
  void SetAide(bool V);
  bool Fermer() const;
  void SetFermer(bool V);
  bool Configuration() const;
  void SetConfiguration(bool V);
  void SetImage(const TGraphic* Graphique);
  const std::string& IdentifiantAide() const { return FIdentifiantAide; }
  // Also the help button's hint: the application's text for the identifier (empty for none).
  void SetIdentifiantAide(const std::string& V);
  virtual void AjouterBoutonTitre(int32_t Position, const std::string& Nom);
  virtual void SupprimerBoutonTitre(const std::string& Nom);

  TNotifyEvent OnBoutonAideTitreClick;
  TNotifyEvent OnBoutonFermerTitreClick;
  TNotifyEvent OnBoutonConfigutationTitreClick;

  // At least the border's width + round(radius × 0.3), so the client area stays off the corners.
  void SetBorderWidth(int32_t Valeur) override;
  // The frame computed again, then the platform's invalidation.
  void Invalidate() override;

  void WMNCCalcSize(TRect& Zone) const override;
  void WMNCPaint(TCanvas& Canevas) override;
  int32_t WMNCHitTest(TPoint P) override;
  void WMNCLButtonDown(int32_t CodeZone, TPoint P) override;
  void WMNCMouseMove(int32_t CodeZone, TPoint P) override;
  void WndProc(TMessage& Message) override;

  // The title band repaints (posted: several changes in a row repaint once).
  static constexpr uint32_t WM_REPEINDRETITRE = WM_USER + 1;

 protected:
  // The initial values: frameless, 424 × 211, centred, Escape closes, the band.
  virtual void InitialiserForme();
  // A TVMPanelTitre: bold white 9 points on Couleur6 of the default scheme.
  virtual TVMCustomPanelTitre* CreerPanelTitre();
  void Resize() override;
  void TextChanged() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Notification(TComponent* Composant, TOperation Operation) override;
  void PosterRepeintTitre();

 private:
  void ClicFermer();
  void ClicAide();
  void ClicConfiguration();
  void HauteurBandeChangee(int32_t Ancienne, int32_t Nouvelle);
  int32_t HauteurBande() const;

  TPtr<TVMCustomArrondi> FArrondi;
  TVMCustomPanelTitre* FPanelTitre = nullptr;
  int32_t FRayonInitial = 8;
  bool FAvecTitre = true;
  bool FResizeable = false;
  TRect FZoneRedimensionnement;
  int32_t FLargeurPoignee = 16;
  int32_t FHauteurPoignee = 16;
  bool FHauteurTitreChangee = false;
  std::string FIdentifiantAide;
  HRGN FRegionFenetre = nullptr;  // given to the window, which owns it
  bool FRepeintPoste = false;
};

}  // namespace kz
