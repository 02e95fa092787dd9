#pragma once
// EcranSelection: the selection screen (TEcranSelec), a small skinned rounded form holding one list of
// users, opened next to the control that asked for it. It serves two choices of the administration
// screens: the administrators of a server profile (ChoisirAdministrateurs) and the users to add to a
// user profile on a server profile (AjouterUtilisateursProfil). Every change goes through the
// directory's routines, which save and broadcast it.
//
// The screen is modal: while it shows, the program's other windows are disabled, so nothing there can
// free the screen or the control that waits for it (switching displays, closing the screen). The
// auto-lock still ends it (a cancel), as it ends every modal form.
//
// Rows. For each choice the users offered are kept in a small record table (TVueSelection): user,
// position of the user in the directory's code index, ticked; the rows follow the code index, so the
// users appear in code order.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gui/Graphics.h"
#include "ui/skin/VMSkinFormArrondie.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

// One row of the selection.
struct TLigneSelection {
  uint32_t IdentUtilisateur = 0;
  int32_t RangCode = 0;  // the user's position in the users' code index
  bool Coche = false;
  friend bool operator==(const TLigneSelection&, const TLigneSelection&) = default;
};

// The rows of one choice: index 1 unique on the user, index 2 on the code position (the rows' order).
class TVueSelection {
 public:
  TVueSelection();
  ~TVueSelection();
  TVueSelection(const TVueSelection&) = delete;
  TVueSelection& operator=(const TVueSelection&) = delete;

  // False when the user is already there.
  bool Ajouter(const TLigneSelection& Ligne);
  uint32_t Nombre() const;
  // The row at Rang (from 1) in code order; none outside.
  std::optional<TLigneSelection> Ligne(uint32_t Rang) const;
  // Ticks or unticks the row at Rang; False outside.
  bool DefinirCoche(uint32_t Rang, bool Coche);
  // Each row in code order.
  void Parcourir(const std::function<void(const TLigneSelection&)>& Traitement) const;

 private:
  uint8_t* FTable = nullptr;
};

// What the screen asks before it closes with OK: True lets it close.
using TValidationSelection = std::function<bool()>;

class TEcranSelec : public TVMSkinFormArrondie {
  KZ_CLASSE(TEcranSelec, TVMSkinFormArrondie)
 public:
  explicit TEcranSelec(TComponent* Owner);
  ~TEcranSelec() override;
  // The content, once the rounded form has made its delegates.
  void AfterConstruction() override;

  TVMSkinListe* ListeSelection() const { return FListeSelection; }
  TVMSkinPanel* PanelBoutons() const { return FPanelBoutons; }
  TVMbsSkinButton* BoutonAnnuler() const { return FBoutonAnnuler; }
  TVMbsSkinButton* BoutonValider() const { return FBoutonValider; }
  // The tick shown in checked rows ("COCHEVERTE"), null when the resources lack it.
  TGraphic* ImageCoche() const { return FImageCoche.get(); }
  // The rows the list shows (set by the choice that opened the screen; not owned).
  TVueSelection* Vue() const { return FVue; }
  void SetVue(TVueSelection* Vue) { FVue = Vue; }

  // The validation the screen asks (none: OK always closes).
  TValidationSelection Validation;
  // Closes with OK when there is no validation or it agrees.
  void BoutonValiderClick();
  // Annuler takes the left half of the button panel, Valider the right half.
  void PanelBoutonsPostResize();
  // The client width the list's columns need, with room for a vertical scroll bar.
  int32_t LargeurClientPourColonnes() const;

 private:
  TVMSkinListe* FListeSelection = nullptr;
  TVMSkinPanel* FPanelBoutons = nullptr;
  TVMbsSkinButton* FBoutonAnnuler = nullptr;
  TVMbsSkinButton* FBoutonValider = nullptr;
  TPtr<TGraphic> FImageCoche;
  TVueSelection* FVue = nullptr;
};

// Where the screen goes for the rectangle of the control that asked (screen coordinates), the
// screen's size and the screen's area: its top at the rectangle's top less 12 when that top is
// positive (centred vertically when the form would pass the bottom); when the rectangle's left is not
// 0, at the rectangle's right when the form fits on the screen there, else ending at the rectangle's
// left when that stays on the screen, else centred horizontally. Unplaced coordinates stay as they are.
TPoint PlacerEcranSelection(const TRect& Rect, int32_t Largeur, int32_t Hauteur, const TRect& Ecran, TPoint Actuelle);

// Shows the screen for its rows next to Rect (screen coordinates) and waits until it closes (modal);
// answers the modal result (1 OK, 2 cancel, also when the program ends). Opened from a cell's edit
// callback, its list takes presses all the same.
int32_t AfficherSelection(TEcranSelec* Fiche, const TRect& Rect, TValidationSelection Validation);

// The administrators of the server profile: the potential administrators (other than the built-in
// accounts) that hold no profile there or hold the administration profile, ticked when they may
// administer it. On OK, each ticked user is given the administration profile on the server profile
// and each unticked one loses it (an assignment to another profile stays). Without a candidate an
// information box says so and nothing opens. Opened to the left of Controle, or to its right with
// ADroite. True when validated.
bool ChoisirAdministrateurs(TControl* Controle, uint32_t IdentProfilServeur, bool ADroite);

// The users to give the user profile on the server profile: those that hold no profile there (only
// potential administrators for the administration kind). A click on a row assigns the selected users
// at once and closes the screen. True when validated.
bool AjouterUtilisateursProfil(TVMSkinListe* Liste, uint32_t IdentGroupe, uint32_t IdentProfilServeur);

}  // namespace kz
