#pragma once
// TVMCustomPanelTitre / TVMPanelTitre: the title band of the screens and of every rounded form: a
// caption (a word-wrapped label), an optional 18 x 18 picture at the left, and a row of 18 x 18 flat
// image buttons at the right (close, configuration, help, the two faces of the lessons toggle, then
// buttons added by name), over a gradient. It passes its Enabled state to its buttons and shows their
// hints itself when its form forwards the pointer to it (SurvolerBouton).
//
// Layout (DisposerTitre, pure): from the right edge, each button 26 pixels left of the previous edge
// (8 pixels apart, the close button rightmost); the picture at 8; the label 8 pixels right of the
// picture and as wide as the room left, its height following the text; with VertAutoSize the band is
// max(label height + 8, 22) high.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Bulles.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMFlatBoutonImage.h"
#include "ui/skin/VMHint.h"
#include "ui/skin/VMPanelArrondi.h"
#include "ui/skin/VMTransmetteurActivation.h"

namespace kz {

enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

using TChangementHauteurTitreEvent =
    std::function<void(TObject* Sender, int32_t AAncienneHauteur, int32_t ANouvelleHauteur)>;

// The side of the title band's buttons and picture, and the room between them.
constexpr int32_t CoteBoutonTitre = 18;
constexpr int32_t PasBoutonTitre = 26;

struct TDispositionTitre {
  std::vector<int32_t> GaucheBoutons;  // in the order given, right to left
  int32_t HautBoutons = 0;             // the picture's too
  int32_t GaucheImage = 8;
  TRect Libelle;
  int32_t Hauteur = 0;  // the band's, VertAutoSize applied
  friend bool operator==(const TDispositionTitre&, const TDispositionTitre&) = default;
};

// HauteurLibelle gives the label's height for a width.
TDispositionTitre DisposerTitre(int32_t Largeur, int32_t Hauteur, int32_t NombreBoutons, bool AvecImage,
                                bool VertAutoSize, TVerticalAlignment Alignement,
                                const std::function<int32_t(int32_t LargeurLibelle)>& HauteurLibelle);

class TVMCustomPanelTitre : public TVMCustomPanelArrondi {
  KZ_CLASSE(TVMCustomPanelTitre, TVMCustomPanelArrondi)
 public:
  explicit TVMCustomPanelTitre(TComponent* Owner);
  ~TVMCustomPanelTitre() override;
  void BeforeDestruction() override;
  void* GetInterface(const TGUID& IID) override;

  // The caption is the label's text (a text given to the panel's own caption moves there).
  const std::string& Caption() const;
  void SetCaption(const std::string& Texte);
  TLabel* LibelleTitre() const { return FLibelle; }
  TAlignment Alignment() const { return FLibelle ? FLibelle->Alignment() : taCenter; }
  void SetAlignment(TAlignment V);
  TVerticalAlignment VerticalAlignment() const { return FAlignementVertical; }
  void SetVerticalAlignment(TVerticalAlignment V);

  // The picture at the left (copied), shown over ImageTransparentColor.
  TPicture* Image() { return &FImage; }
  void SetImage(const TGraphic* Graphique);
  TImage* ImageTitre() const { return FImageTitre; }
  TColor ImageTransparentColor() const { return FImageTransparentColor; }
  void SetImageTransparentColor(TColor V);

  // True makes the button (its picture resource missing: it stays off), False frees it.
  bool BoutonFermer() const { return FBoutonFermer != nullptr; }
  void SetBoutonFermer(bool V);
  bool BoutonAide() const { return FBoutonAide != nullptr; }
  void SetBoutonAide(bool V);
  bool BoutonConfiguration() const { return FBoutonConfiguration != nullptr; }
  void SetBoutonConfiguration(bool V);
  bool BoutonConfigurationEnabled() const { return FBoutonConfiguration && FBoutonConfiguration->Enabled(); }
  void SetBoutonConfigurationEnabled(bool V);
  TVMFlatBoutonImage* BoutonFermerImage() const { return FBoutonFermer; }
  TVMFlatBoutonImage* BoutonAideImage() const { return FBoutonAide; }
  TVMFlatBoutonImage* BoutonConfigurationImage() const { return FBoutonConfiguration; }
  // The lessons toggle: two faces, the first shown while AfficherCoursSelection.
  bool BasculeCours() const { return FBasculeCours; }
  void SetBasculeCours(bool V);
  bool AfficherCoursSelection() const { return FAfficherCoursSelection; }
  void SetAfficherCoursSelection(bool V);
  TVMFlatBoutonImage* BoutonCoursSelection() const { return FCoursSelection; }
  TVMFlatBoutonImage* BoutonCoursTous() const { return FCoursTous; }

  // A button added under Nom: appended when Position < 0 or beyond the list, else inserted there.
  TVMFlatBoutonImage* AjouterBoutonTitre(int32_t Position, const std::string& Nom);
  // Frees the button of that name (nothing when unknown).
  void SupprimerBoutonTitre(const std::string& Nom);
  TVMFlatBoutonImage* BoutonNomme(const std::string& Nom) const;
  int32_t NombreBoutonsNommes() const { return static_cast<int32_t>(FBoutonsNommes.size()); }

  const std::string& IdentifiantAide() const { return FIdentifiantAide; }
  // Also takes the hint the application gives for it.
  void SetIdentifiantAide(const std::string& V);
  const std::string& HintBoutonAide() const { return FHintBoutonAide; }
  void SetHintBoutonAide(const std::string& V);

  bool VertAutoSize() const { return FVertAutoSize; }
  void SetVertAutoSize(bool V);
  bool Degrade() const { return FDegrade; }
  void SetDegrade(bool V);
  TColor CouleurDebutDegrade() const { return FDebutDegrade; }
  void SetCouleurDebutDegrade(TColor V);
  TColor CouleurFinDegrade() const { return FFinDegrade; }
  void SetCouleurFinDegrade(TColor V);
  bool EnBandeauFiche() const { return FEnBandeauFiche; }
  void SetEnBandeauFiche(bool V) { FEnBandeauFiche = V; }

  TNotifyEvent OnFermerClick;
  TNotifyEvent OnConfigurationClick;
  TNotifyEvent OnAideClick;
  TNotifyEvent OnBasculeCoursClick;
  TChangementHauteurTitreEvent SurHauteurChange;

  TNotifyEvent GetSurActivation() const { return FActivation->GetSurActivation(); }
  void SetSurActivation(TNotifyEvent E) { FActivation->SetSurActivation(std::move(E)); }
  TVMTransmetteurActivation* TransmetteurActivation() const { return FActivation.get(); }

  // -- The buttons' hints when the form forwards the pointer (band's client coordinates).
  // The enabled graphic child at that point, or null.
  TControl* ControleEn(int32_t X, int32_t Y) const;
  // Answers whether the hovered button changed (hints and hover looks follow).
  bool SurvolerBouton(int32_t X, int32_t Y);
  TControl* BoutonSurvole() const { return FBoutonSurvole; }
  const TClass* ClasseBulle() const { return FClasseBulle; }
  void SetClasseBulle(const TClass* Classe) { FClasseBulle = Classe; }
  THintWindow* Bulle() const { return FBulle; }
  TTimer* MinuterieAffichage() const { return FMinuterieAffichage; }
  TTimer* MinuterieMasquage() const { return FMinuterieMasquage; }
  TVMHintProprietes* ProprietesBulle() const { return FProprietesBulle.get(); }

  void SetEnabled(bool Valeur) override;
  // The band's layout again (after any change).
  void Disposer();
  void Resize() override;
  // The panel, the gradient, the region and border.
  void Paint() override;

 protected:
  void TextChanged() override;
  void FontChanged() override;
  void Notification(TComponent* Composant, TOperation Operation) override;

 private:
  TVMFlatBoutonImage* NouveauBouton(const std::string& Ressource, TNotifyEvent Clic, bool AvecBulle);
  void LibererBouton(TVMFlatBoutonImage*& Bouton);
  void ReconstruireImage();
  void MontrerBulle();
  void LibererBulle();
  void ClicAide();
  void ClicBascule();

  TPtr<TVMTransmetteurActivation> FActivation;
  TLabel* FLibelle = nullptr;
  TPicture FImage;
  TImage* FImageTitre = nullptr;
  TColor FImageTransparentColor = clFuchsia;
  TVMFlatBoutonImage* FBoutonConfiguration = nullptr;
  TVMFlatBoutonImage* FBoutonAide = nullptr;
  TVMFlatBoutonImage* FBoutonFermer = nullptr;
  TVMFlatBoutonImage* FCoursSelection = nullptr;
  TVMFlatBoutonImage* FCoursTous = nullptr;
  std::vector<std::pair<std::string, TVMFlatBoutonImage*>> FBoutonsNommes;
  bool FBasculeCours = false;
  bool FAfficherCoursSelection = true;
  std::string FIdentifiantAide;
  std::string FHintBoutonAide;
  bool FVertAutoSize = false;
  TVerticalAlignment FAlignementVertical = taAlignTop;
  bool FDegrade = true;
  TColor FDebutDegrade = 0x0000FF;
  TColor FFinDegrade = 0x008000;
  TControl* FBoutonSurvole = nullptr;
  TControl* FBoutonSousSouris = nullptr;
  TPoint FPositionSouris;
  const TClass* FClasseBulle;
  THintWindow* FBulle = nullptr;
  TTimer* FMinuterieAffichage = nullptr;
  TTimer* FMinuterieMasquage = nullptr;
  TPtr<TVMHintProprietes> FProprietesBulle;
  bool FEnBandeauFiche = false;
  bool FDisposition = false;
};

class TVMPanelTitre : public TVMCustomPanelTitre {
  KZ_CLASSE(TVMPanelTitre, TVMCustomPanelTitre)
 public:
  explicit TVMPanelTitre(TComponent* Owner) : TVMCustomPanelTitre(Owner) {}
};

// How a rounded form or a dialog box wants its title band: the radius and corners its own (false) or
// the window's, the font's size (0 keeps it) and where the band's buttons, a left press on its free
// part and a change of its height go.
struct TReglageBandeTitre {
  bool ArrondiDuParent = false;
  int32_t TaillePolice = 0;
  TNotifyEvent SurFermer;
  TNotifyEvent SurAide;
  TNotifyEvent SurConfiguration;
  std::function<void()> SurPression;
  TChangementHauteurTitreEvent SurHauteurChange;
};

// Sets a window's title band up: on Fenetre, the close button only, no picture, its height following
// its font with the text centred vertically, no fold button, its own colour; then Reglage.
void ReglerBandeTitre(TVMCustomPanelTitre& Bande, TWinControl* Fenetre, TReglageBandeTitre Reglage);

// A window's title band's help button pressed: the stored help text IdentifiantAide when the band
// (null for none) shows the help button and the identifier is set, else the window's SurAide.
void AideBandeTitre(TObject* Fenetre, const TVMCustomPanelTitre* Bande, const std::string& IdentifiantAide,
                    const TNotifyEvent& SurAide);

}  // namespace kz
