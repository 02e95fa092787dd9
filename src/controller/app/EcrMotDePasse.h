#pragma once
// The password change of the desktop controller (TEcranMotDePasse), opened by "Modifier le mot de
// passe": the user's code (the supervisor's, locked, when the directory has one), the current
// password, the new one and its confirmation.
//
// States: 0 no user has the code; 1 the user is known (current); 2 the current password was checked
// with Enter and the user may change it; 3 the confirmation equals the new password. The current
// password is compared as the login dialog compares it (upper case), and only on Enter: each check
// uses one of three attempts, the dialog closing with Cancel when none remains, so that guesses cost
// what they cost at the login. A refused current password or confirmation is emptied, the keyboard
// left in it. A field below its state is disabled and emptied; Valider is enabled at state 3 only and
// stores the new password (the default one when empty).
//
// Main thread only: the dialog runs a nested loop while it is shown.
#include <cstdint>

#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"

namespace kz {

class TEcranMotDePasse : public TVMSkinBoiteDeDialogue {
  KZ_CLASSE(TEcranMotDePasse, TVMSkinBoiteDeDialogue)
 public:
  explicit TEcranMotDePasse(TComponent* Owner, TVMbsSkinData* SkinData = nullptr);
  // The content, once the box has made its panels.
  void AfterConstruction() override;

  TVMbsSkinEdit* PUserName() const { return FPUserName; }
  TVMbsSkinPasswordEdit* POldPassword() const { return FPOldPassword; }
  TVMbsSkinPasswordEdit* PNewPassword() const { return FPNewPassword; }
  TVMbsSkinPasswordEdit* PConfirmation() const { return FPConfirmation; }
  int32_t Etat() const { return FEtat; }
  int32_t EssaisRestants() const { return FEssaisRestants; }

  // Shows the dialog modally; 1 when the password was changed, 2 otherwise.
  int32_t Executer();
  // Evaluates the state from the fields (on every change of any field).
  void ControlerEtatEdition();

 protected:
  void DoShow() override;

 private:
  TLabel* Libelle(const char* Nom, const std::string& Texte, int32_t Haut);
  TVMbsSkinPasswordEdit* ChampMotDePasse(const char* Nom, int32_t Haut);
  void Touche(TObject* Sender, char& Key);
  void BValiderClick();

  TVMbsSkinEdit* FPUserName = nullptr;
  TVMbsSkinPasswordEdit* FPOldPassword = nullptr;
  TVMbsSkinPasswordEdit* FPNewPassword = nullptr;
  TVMbsSkinPasswordEdit* FPConfirmation = nullptr;
  int32_t FEtat = -1;
  int32_t FEssaisRestants = 3;
  bool FAncienVerifie = false;  // the current password passed its check, for this code
  bool FEvaluation = false;     // fields changed by the evaluation itself
};

}  // namespace kz
