#pragma once
// The SMTP settings dialog (TFicheParametresInternet, "Paramètres de connexion"), opened by the main
// menu's "WEB" command and by a sending whose settings are incomplete (DemanderParametresInternet):
// the sender, the outgoing server with its port and its account, the proxy. "Tester les paramètres"
// connects to the server, announces the sender and quits (TClientSmtp::Tester) and says how it went;
// "Valider" closes with the settings. Both first check the entry (VerifierSaisie): empty ports take
// their defaults (25, 8080), a port that is not a number from 1 to 65535 is refused, then the
// mandatory fields in order; the first fault is said and its field given back as every refused field
// is (RefuserSaisie): the keyboard in it, its text selected.
//
// The password field takes any length: the stored settings keep a long password whole, and a shorter
// field would cut it the next time the dialog validates.
//
// Main thread only: the dialog runs a nested loop while it is shown.
#include <cstdint>
#include <string>

#include "controller/mail/ParametresInternet.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"
#include "ui/skin/VMSkinCheckBox.h"
#include "ui/skin/VMSkinGroupBox.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

class TFicheParametresInternet : public TVMSkinBoiteDeDialogue {
  KZ_CLASSE(TFicheParametresInternet, TVMSkinBoiteDeDialogue)
 public:
  explicit TFicheParametresInternet(TComponent* Owner, TVMbsSkinData* SkinData = nullptr);
  // The content, once the box has made its panels.
  void AfterConstruction() override;

  // Every field into its control; the panels enabled after their check boxes.
  void AfficherParametres(const TypeParametresInternet& Parametres);
  // Every control into the record (Valide as shown, or set by a validation).
  TypeParametresInternet LireParametres() const;
  // The checks of the entry (see the header); False after saying the first fault.
  bool VerifierSaisie();
  void BtnTesterClick();
  // Shows the dialog modally; True when validated.
  bool Executer();

  TVMbsSkinEdit* EditName() const { return FEditName; }
  TVMbsSkinEdit* EditEmail() const { return FEditEmail; }
  TVMbsSkinEdit* EditReplyTo() const { return FEditReplyTo; }
  TVMbsSkinEdit* EditSmtp() const { return FEditSmtp; }
  TVMbsSkinEdit* EditPortSmtp() const { return FEditPortSmtp; }
  TVMSkinCheckBox* CheckBoxRequiertAuthentification() const { return FCheckAuthentification; }
  TVMbsSkinEdit* EditNomCompteSMTP() const { return FEditNomCompte; }
  TVMbsSkinPasswordEdit* EditMotDePasseSMTP() const { return FEditMotDePasse; }
  TVMSkinCheckBox* CBProxy() const { return FCBProxy; }
  TVMbsSkinEdit* EditAdresseProxy() const { return FEditAdresseProxy; }
  TVMbsSkinEdit* EditPortProxy() const { return FEditPortProxy; }
  TVMbsSkinButton* BtnTester() const { return FBtnTester; }

 protected:
  void DoShow() override;

 private:
  TVMSkinGroupBox* Groupe(const char* Nom, const std::string& Titre, int32_t Haut, int32_t Hauteur);
  TVMbsSkinEdit* Champ(TVMSkinGroupBox* Parent, const char* Nom, const std::string& Libelle, int32_t Haut,
                       int32_t Largeur, TVMbsSkinEdit* Existant = nullptr, TLabel** LibelleCree = nullptr);
  // The authentication and proxy fields enabled after their check boxes.
  void ActiverPanneaux();

  TVMbsSkinEdit* FEditName = nullptr;
  TVMbsSkinEdit* FEditEmail = nullptr;
  TVMbsSkinEdit* FEditReplyTo = nullptr;
  TVMbsSkinEdit* FEditSmtp = nullptr;
  TVMbsSkinEdit* FEditPortSmtp = nullptr;
  TVMSkinCheckBox* FCheckAuthentification = nullptr;
  TVMbsSkinEdit* FEditNomCompte = nullptr;
  TVMbsSkinPasswordEdit* FEditMotDePasse = nullptr;
  TVMSkinCheckBox* FCBProxy = nullptr;
  TVMbsSkinEdit* FEditAdresseProxy = nullptr;
  TVMbsSkinEdit* FEditPortProxy = nullptr;
  TVMbsSkinButton* FBtnTester = nullptr;
  TLabel* FLibellesAuthentification[2] = {};
  TLabel* FLibellesProxy[2] = {};
  bool FValide = false;            // the Valide flag of the settings shown
  bool FRefuserFermeture = false;  // Valider found a fault: the box stays
};

// The request of the mail layer (DefinirDemandeParametresInternet): the dialog on the application's
// skin 1, filled, shown; validated, Parametres takes what it holds.
bool DemanderParametresInternetSkinee(TypeParametresInternet& Parametres);

}  // namespace kz
