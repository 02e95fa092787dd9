#pragma once
// EcrListeProfilsUtilisateurs: the user profiles screen of the main window's users tab
// (TFicheProfilsUtilisateurs). On the left the profiles in name order, created, renamed, switched
// between modification and consultation and deleted in the list; on the right the rights of the
// selected profile, by category, as check boxes, and its automatic disconnection.
//
// The rights go through DroitsFonctionnels.h: storing the options changes only the rights the screen
// shows for the profile's kind, every other right of the set is kept. Every change is made through
// the directory's routines, which save and broadcast it; the screen shows the directory again on
// Actualiser (the main window calls it on the directory's change notifications). The lists draw
// from the screen's model (ModeleEcran.h), never from the directory's current profile.
//
// Who may edit: nobody edits the administration profile; a profile held by some user on some server
// profile only the supervisor edits or deletes.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/screens/DroitsFonctionnels.h"
#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ModeleEcran.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinGroupBox.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"

namespace kz {

// The profile selected in the list (0 when none), kept while the screen is rebuilt.
uint32_t ProfilSelectionne();
void DefinirProfilSelectionne(uint32_t Ident);

// The kind's text in the list and the title: administration, modification, or consultation for any
// other kind.
std::string TexteGenreProfil(uint8_t Genre);

// The rights boxes of the screen: the five of a profile shown as consultation, then the seven of the
// others.
constexpr int NombreBoitesDroits = 12;
// The box (0 to 11) that shows category Categorie for a profile of that kind.
int BoiteDeCategorie(uint8_t Genre, int Categorie);

// The rights boxes' layout, pure: each line's top in its box's client area, check boxes PasCaseDroit
// apart, a label (its text 2 pixels down, in line with the check boxes' captions) at least as far from
// what follows as it is high; the client height holds every line whole with MargeBoiteDroits below.
constexpr int32_t HauteurCaseDroit = 17;
constexpr int32_t PasCaseDroit = 16;
constexpr int32_t MargeBoiteDroits = 6;
struct TLigneBoiteDroits {
  bool Libelle = false;
  int32_t Hauteur = HauteurCaseDroit;
};
struct TDispositionBoiteDroits {
  std::vector<int32_t> Hauts;
  int32_t HauteurClient = 0;
};
TDispositionBoiteDroits DisposerBoiteDroits(const std::vector<TLigneBoiteDroits>& Lignes);
// The category list's width: LargeurListeCategoriesMin, or more when its longest text (LargeurTexte
// pixels) needs it, with the cell's margins (3 on the left, 6 on the right) and the list's side bar.
constexpr int32_t LargeurListeCategoriesMin = 160;
int32_t LargeurListeCategories(int32_t LargeurTexte);

// A row of the profiles list, as read from the directory.
struct TLigneProfil {
  uint32_t Ident = 0;
  std::string Nom;
  uint8_t Genre = 0;
};

class TFicheProfilsUtilisateurs : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFicheProfilsUtilisateurs, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFicheProfilsUtilisateurs(TComponent* Owner);
  bool InitialiserDepuisRessource() override;
  void Actualiser() override;

  TVMSkinListe* ListeProfilsUtilisateurs() const { return FListeProfils; }
  TVMSkinListe* ListeCategorie() const { return FListeCategorie; }
  TVMSkinPanelTitre* PanelTitreAutorisations() const { return FTitreAutorisations; }
  TVMSkinPanel* PanelDetailsAutorisations() const { return FPanelDetails; }
  TVMSkinGroupBox* Boite(int Numero) const { return FBoites[static_cast<std::size_t>(Numero)]; }
  // The check box of that name ("SBCreerMatiere1"...), null when there is none.
  TVMSkinCheckBox* CaseACocher(const std::string& Nom) const;
  TVMSkinCheckBox* CBDeconnexionAutomatique() const { return FCBDeconnexion; }
  TVMbsSkinEdit* EditDelaiDeconnexion() const { return FEditDelai; }
  TLabel* LabelFinDeconnexionAutomatique() const { return FLabelFinDeconnexion; }
  uint8_t Categorie() const { return FCategorie; }
  const TypeOptionsDroits& Options() const { return FOptions; }
  const TModeleEcran<TLigneProfil>& Modele() const { return FModele; }

  // What the list's events do, for the list and for tests.
  void SelectionProfil();
  void SelectionCategorie();
  // A change (or, with Suppression, a deletion) of the current profile: refused with a box that says
  // why for the administration profile, and for an assigned one when the operator is not the supervisor.
  bool RequeteModification(bool Suppression = false);
  void Suppression();
  // A check box was clicked: its option takes its state (with the cascades), then the rights are stored.
  void CaseCliquee(TVMSkinCheckBox* Case, int Option);
  void CBDeconnexionAutomatiqueClick();
  // The minutes typed over the delay entry; a text that is no number keeps the delay.
  void DefinirDelaiDeconnexion(const std::string& Minutes);

 private:
  struct TCaseOption {
    TVMSkinCheckBox* Case;
    int Option;
  };
  void Disposer();
  void DisposerDetails();
  void ActualiserCases();
  void ActualiserDeconnexion();
  // The selected profile's disconnection setting changed by Changer and stored, then shown as the
  // directory holds it (also after a refusal, which is told in a box).
  void ChangerDeconnexion(const std::function<void(TypeGroupeUtilisateurs&)>& Changer);
  void MontrerBoite(int Boite);
  void EditerNom(TZelStringList* Liste, int32_t Col, int32_t Row, bool& Continuer, TypeToucheDeValidation& Touche);
  void EditerGenre(int32_t Row, bool& Continuer);
  void EditDelaiDeconnexionEdit();
  // The profile of data row Ligne (name order), 0 when there is none.
  uint32_t IdentProfil(int32_t Ligne) const;
  // Makes the profile of data row Ligne current (the caller keeps the table's current record);
  // False when there is none.
  bool AllerAuProfil(int32_t Ligne) const;
  // The kind of the selected profile as the model holds it (modification when none).
  uint8_t GenreSelectionne() const;

  bool FOperateurSuperviseur = false;
  TModeleEcran<TLigneProfil> FModele;
  TypeOptionsDroits FOptions;
  uint8_t FCategorie = 0;
  bool FMiseAJour = false;  // check boxes being set by the screen itself
  TVMSkinPanel* FPanelPrincipal = nullptr;
  TVMSkinPanel* FPanelGauche = nullptr;
  TVMSkinPanel* FPanelDroit = nullptr;
  TVMSkinPanelTitre* FTitreListeProfils = nullptr;
  TVMSkinListe* FListeProfils = nullptr;
  TVMSkinPanelTitre* FTitreAutorisations = nullptr;
  TVMSkinPanel* FPanelDetails = nullptr;
  TVMSkinListe* FListeCategorie = nullptr;
  int32_t FLargeurCategories = LargeurListeCategoriesMin;
  std::array<TVMSkinGroupBox*, NombreBoitesDroits> FBoites{};
  std::array<int32_t, NombreBoitesDroits> FHauteursBoites{};  // the client height each box needs
  std::vector<TCaseOption> FCases;
  TVMSkinGroupBox* FGBDeconnexion = nullptr;
  TVMSkinCheckBox* FCBDeconnexion = nullptr;
  TVMbsSkinEdit* FEditDelai = nullptr;
  TLabel* FLabelFinDeconnexion = nullptr;
};

}  // namespace kz
