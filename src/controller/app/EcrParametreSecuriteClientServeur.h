#pragma once
// The security settings screen (TFicheParametreSecuriteClientServeur, display "LISTE" of the security
// tab), over its state (controller/screens/ParametresSecuriteEcran.h): the security level on a slider
// with its explanations, the controlled addresses managed by prohibition or by authorisation, the
// privileged addresses, and the filtering of the suite's server programs with its ranges and boxes.
//
// Every change builds the whole settings line and hands it to the main window's core, which applies
// it, writes "controleur.txt" and starts the connection-log timer again with the new level's interval.
// The slider applies its level once the choice settles (TempsStabilisationNiveau after the last move,
// or when the screen goes), not at every step. A change that would leave authorisation with no
// controlled range (every ordinary address then refused) is asked first; refused, the screen goes
// back to the settings in force.
//
// Only the boxes a rule of the black list reads are offered; the others keep what the file holds.
// Nothing can be changed while the server runs; Actualiser follows its state.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ParametresSecuriteEcran.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMSkinCheckBoxGroupBox.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinGroupBox.h"
#include "ui/skin/VMSkinListe.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"
#include "ui/skin/VMSkinRadioButton.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

constexpr uint32_t TempsStabilisationNiveau = 700;  // ms

class TFicheParametreSecuriteClientServeur : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFicheParametreSecuriteClientServeur, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFicheParametreSecuriteClientServeur(TComponent* Owner);
  // A level chosen and not yet applied is applied now.
  void BeforeDestruction() override;
  bool InitialiserDepuisRessource() override;

  // Enabled states after the server's state: nothing changes while it runs.
  void Actualiser() override;

  // The slider moved: captions and explanations now, the settings once the choice settles.
  void ChangerLeNiveauDeSecurite();
  // A radio button or a check box changed.
  void SurModificationCheckBox();
  // The filtering group box's check box changed.
  void GroupBoxAdresseServeurCBClick();
  // Applies the level chosen, when one waits.
  void AppliquerNiveauEnAttente();

  TModeleParametresSecurite& Modele() { return FModele; }
  bool NiveauEnAttente() const { return FMinuterieNiveau->Enabled(); }
  TVMbsSkinSlider* TrackBarNiveauSecurite() const { return FSlider; }
  TLabel* LabelTitreTexteNiveauSecurite() const { return FLabelTitreNiveau; }
  TLabel* LabelProtectionDesIdentifiants() const { return FLabelsNiveau[0]; }
  // "The controller must be stopped", shown while it runs.
  TLabel* LabelCommentaire() const { return FLabelArret; }
  TVMSkinRadioButton* RadioButtonadresseinterdiction() const { return FRadioInterdiction; }
  TVMSkinRadioButton* RadioButtonadresseautorisation() const { return FRadioAutorisation; }
  TVMSkinCheckBoxGroupBox* GroupBoxAdresseServeur() const { return FGroupeServeur; }
  // The box of a case; null for a box the screen does not offer.
  TVMSkinCheckBox* CheckBox(TCaseParametresSecurite Case) const { return FCases[Case]; }
  TVMSkinListe* ZelStringListAdresseInterditeCLient() const { return FListeControlees; }
  TVMSkinListe* ZelStringListAdressesPrivilegieesClient() const { return FListePrivilegiees; }
  TVMSkinListe* ZelStringListSaisissezIPPosteServeur() const { return FListeServeurs; }
  const TSaisiePlage& Saisie() const { return FSaisie; }

 private:
  TLabel* Libelle(TWinControl* Parent, const char* Nom, const std::string& Texte, int32_t Gauche, int32_t Haut);
  TVMSkinListe* ListePlages(TWinControl* Parent, const char* Nom, int32_t Categorie, int32_t Gauche, int32_t Haut,
                            int32_t Hauteur);
  // The category a range list shows now (the controlled list changes with the radio buttons).
  int32_t CategorieListe(TVMSkinListe* Liste) const;
  void EditerPlage(TZelStringList* Liste, int32_t Col, bool& Continuer, TypeToucheDeValidation& Touche);
  void SupprimerPlageSelectionnee(TVMSkinListe* Liste);
  // The creation rows after the entry: the list whose first address waits shows it, the others
  // "< Saisir ici >".
  void MontrerSaisie(TVMSkinListe* Liste);
  // The controls after the state: slider, radio buttons, filtering, boxes, lists.
  void AfficherModele();
  void AfficherNiveau();
  void ReconstruireListes();
  // The change handler: applies the settings text through the main window's core.
  void Appliquer(const std::string& Texte);

  TModeleParametresSecurite FModele;
  TSaisiePlage FSaisie;
  std::string FTexteApplique;  // the settings in force, as last applied or loaded
  bool FAffichage = false;     // controls set by the screen itself
  TVMSkinPanel* FConteneur = nullptr;
  TVMSkinPanelTitre* FTitre = nullptr;
  TVMSkinGroupBox* FGroupeNiveau = nullptr;
  TVMbsSkinSlider* FSlider = nullptr;
  TLabel* FCaptionsNiveau[4] = {};
  TLabel* FLabelTitreNiveau = nullptr;
  TLabel* FLabelsNiveau[3] = {};
  TLabel* FLabelArret = nullptr;
  TVMSkinGroupBox* FGroupeControlees = nullptr;
  TVMSkinRadioButton* FRadioInterdiction = nullptr;
  TVMSkinRadioButton* FRadioAutorisation = nullptr;
  TVMSkinListe* FListeControlees = nullptr;
  TVMSkinGroupBox* FGroupePrivilegiees = nullptr;
  TVMSkinListe* FListePrivilegiees = nullptr;
  TVMSkinCheckBoxGroupBox* FGroupeServeur = nullptr;
  TVMSkinListe* FListeServeurs = nullptr;
  TLabel* FLabelServeurs = nullptr;   // "Connecter les serveurs uniquement depuis :", over its list
  TLabel* FLabelInterdire = nullptr;  // "Interdire ces adresses pour :", over its boxes
  TVMSkinCheckBox* FCases[CPS_Nombre] = {};
  TVMSkinListe* FListeSaisie = nullptr;  // the list whose first address waits
  TTimer* FMinuterieNiveau = nullptr;
};

void InitialiserModuleEcrParametreSecuriteClientServeur();

}  // namespace kz
