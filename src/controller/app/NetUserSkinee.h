#pragma once
// The login dialog of the desktop controller (TPasswordDlgSkinee): a user code of at most three
// characters and a password, checked against the user directory. The main window asks it whenever an
// operator must prove a right before acting (a protected tab, leaving the lock, a menu command); the
// user who passes is the window's logged-in user.
//
// Both fields are upper-cased when left and on validation; Enter in the code goes to the password,
// Enter in the password validates. The dialog is a skinned box (Valider, Annuler; Escape and the
// title's close button cancel).
//
// Main thread only: the dialog runs a nested loop while it is shown.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinBoiteDeDialogue.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"

namespace kz {

class TPasswordDlgSkinee : public TVMSkinBoiteDeDialogue {
  KZ_CLASSE(TPasswordDlgSkinee, TVMSkinBoiteDeDialogue)
 public:
  explicit TPasswordDlgSkinee(TComponent* Owner, TVMbsSkinData* SkinData = nullptr);
  // The content, once the box has made its panels.
  void AfterConstruction() override;

  TLabel* Label2() const { return FLabel2; }
  TVMbsSkinEdit* EditLogin() const { return FEditLogin; }
  TLabel* Label1() const { return FLabel1; }
  TVMbsSkinPasswordEdit* EditMotDePasse() const { return FEditMotDePasse; }
  // The code may not be changed (the field is disabled).
  bool CodeImpose() const { return FCodeImpose; }
  void SetCodeImpose(bool Valeur);

  // Shows the dialog modally (the password emptied, the focus on the first field to fill) and
  // answers 1 when validated, 2 otherwise.
  virtual int32_t Executer();
  // What Valider asks before the dialog closes: false keeps it shown (a login refused, said in a box
  // over it), so that the keys typed once the box has gone reach its fields.
  void SetVerification(std::function<bool()> Verification) { FVerification = std::move(Verification); }

 protected:
  void DoShow() override;

 private:
  void MettreEnMajuscules();
  void EditKeyPress(TObject* Sender, char& Key);

  TLabel* FLabel2 = nullptr;
  TVMbsSkinEdit* FEditLogin = nullptr;
  TLabel* FLabel1 = nullptr;
  TVMbsSkinPasswordEdit* FEditMotDePasse = nullptr;
  bool FCodeImpose = false;
  std::function<bool()> FVerification;
  bool FRefuserFermeture = false;
};

// An information box with the OK button, at once: how the login and password dialogs say why.
void AfficherInformationConnexion(const std::string& Texte);

// The code proposed when none is given (the last one that logged in with Memoriser), and the code of
// the application's logged-in user.
std::string DernierCodeUtilisateur();
std::string CodeUtilisateurConnecte();
void DefinirDernierCodeUtilisateur(const std::string& Code);

// Up to three attempts: the dialog titled Titre (empty: "Connexion" and the product's version)
// proposes Code (empty: DernierCodeUtilisateur), locked when CodeImpose. An empty code is asked again
// without counting an attempt; a wrong code or password is said in a box over the dialog, which stays
// shown, and counts one: the password comes back empty with the keyboard in it (RefuserSaisie). Answers the
// identifier of the user who logged in (then the users table's current record), 0 when cancelled or
// after three failures. With Memoriser, a successful code becomes DernierCodeUtilisateur and
// CodeUtilisateurConnecte.
uint32_t SaisirConnexion(TPasswordDlgSkinee& Dialogue, const std::string& Titre, const std::string& Code,
                         bool CodeImpose, bool Memoriser);

// The login for a right: Mode 0 the supervisor only ("SPR" proposed and locked), 1 an administrator of
// the server profile IdentProfilServeur, 2 a potential administrator. The supervisor passes every
// mode; a user without the right is told why and refused.
bool VerifierDroitsConnexion(TPasswordDlgSkinee& Dialogue, uint32_t IdentProfilServeur, uint8_t Mode, bool Memoriser);

}  // namespace kz
