/*
 * Builds and runs a modal dialog that changes one user's password. AfterConstruction creates the
 * fields, DoShow sets the starting values, and from then on edits and the Enter key drive it
 * through two shared values: FEtat, the last evaluated state, and FAncienVerifie. Edits pass
 * through ControlerEtatEdition, which recomputes the state and enables or empties the fields to
 * match. Touche handles Enter: it checks the current password, moves the keyboard on or clicks a
 * button. BValiderClick writes the new password to the user directory.
 */
#include "controller/app/EcrMotDePasse.h"

#include "controller/app/NetUserSkinee.h"
#include "controller/app/TraductionApplication.h"
#include "controller/screens/OutilsEcrans.h"
#include "framework/Codage.h"
#include "framework/MotDePasse.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/Saisies.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TEcranMotDePasse)

TEcranMotDePasse::TEcranMotDePasse(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMSkinBoiteDeDialogue(Owner, BD(VMBOK) | BD(VMBCancel),
                             ChaineTraduiteApplication("EcrMotDePasseTitreFenetre", "Modifier le mot de passe"),
                             nullptr, SkinData) {}

// The base call comes first because PanelContenu and the buttons used below belong to the box. The
// fields start disabled; DoShow and ControlerEtatEdition open them.
void TEcranMotDePasse::AfterConstruction() {
  TVMSkinBoiteDeDialogue::AfterConstruction();
  SetName("EcranMotDePasse");
  SetContenuLargeur(330);
  SetContenuHauteur(128);
  Libelle("LUserName", ChaineTraduiteApplication("EcrMotDePasseTCodeUtilisateur", "Code utilisateur"), 14);
  FPUserName = Create<TVMbsSkinEdit>(this);
  FPUserName->SetName("PUserName");
  FPUserName->SetParent(PanelContenu());
  FPUserName->SetBounds(190, 12, 60, 17);
  FPUserName->SetMaxLength(3);
  FPUserName->SetReadOnly(true);
  FPUserName->SetEnabled(false);
  FPUserName->SetTabStop(true);
  Libelle("LOldPassword", ChaineTraduiteApplication("EcrMotDePasseOldMotDePasse", "Mot de passe actuel"), 42);
  FPOldPassword = ChampMotDePasse("POldPassword", 40);
  Libelle("LNewPassword", ChaineTraduiteApplication("EcrMotDePasseNewMotDePasse", "Nouveau mot de passe"), 70);
  FPNewPassword = ChampMotDePasse("PNewPassword", 68);
  Libelle("LConfirmation", ChaineTraduiteApplication("EcrMotDePasseConfirmation", "Confirmation"), 98);
  FPConfirmation = ChampMotDePasse("PConfirmation", 96);
  // Another code means another user, so an earlier password check no longer holds and the state
  // falls back to 0 or 1.
  FPUserName->OnChange = [this](TObject*) {
    if (FEvaluation) return;
    FAncienVerifie = false;
    ControlerEtatEdition();
  };
  FPUserName->OnKeyPress = [this](TObject* Sender, char& Key) { Touche(Sender, Key); };
  if (TVMbsSkinButton* B = Bouton(VMBCancel)) B->SetCaption(ChaineTraduiteApplication("SupConstAnnuler", "Annuler"));
  if (TVMbsSkinButton* B = Bouton(VMBOK)) B->SetCaption(ChaineTraduiteApplication("SupConstValider", "Valider"));
  SetSurClicBouton(VMBOK, [this](TObject*) { BValiderClick(); });
}

TLabel* TEcranMotDePasse::Libelle(const char* Nom, const std::string& Texte, int32_t Haut) {
  TLabel* L = Create<TLabel>(this);
  L->SetName(Nom);
  L->SetParent(PanelContenu());
  L->SetBounds(16, Haut, 170, 16);
  L->SetCaption(Texte + " :");
  return L;
}

// Makes a password field, disabled until the state allows it. The handler compares with
// FPOldPassword when it runs, not when it is made, so it works although that member is assigned
// after this returns.
TVMbsSkinPasswordEdit* TEcranMotDePasse::ChampMotDePasse(const char* Nom, int32_t Haut) {
  auto* E = Create<TVMbsSkinPasswordEdit>(this);
  E->SetName(Nom);
  E->SetParent(PanelContenu());
  E->SetBounds(190, Haut, 120, 17);
  E->SetTabStop(true);
  E->SetEnabled(false);
  E->OnChange = [this, E](TObject*) {
    // SetText in ControlerEtatEdition and DoShow may come back here; the flag stops the evaluation
    // from re-entering itself.
    if (FEvaluation) return;
    // A changed current password must be checked again.
    if (E == FPOldPassword) FAncienVerifie = false;
    ControlerEtatEdition();
  };
  E->OnKeyPress = [this](TObject* Sender, char& Key) { Touche(Sender, Key); };
  return E;
}

void TEcranMotDePasse::DoShow() {
  // No evaluation gives -1, so the next one sees a change and sets up the fields again, even when
  // the dialog is shown a second time.
  FEtat = -1;
  FAncienVerifie = false;
  FEvaluation = true;
  const bool Superviseur = BaseUtilisateurs::SelectionnerUtilisateurParCode("SPR");
  FPUserName->SetText(Superviseur ? "SPR" : "");
  FPUserName->SetEnabled(!Superviseur);
  FPUserName->SetReadOnly(Superviseur);
  FEvaluation = false;
  ControlerEtatEdition();
  FEssaisRestants = 3;
  // Comes after the evaluation, which has enabled the current password field when the supervisor
  // was found.
  SetActiveControl(Superviseur ? static_cast<TWinControl*>(FPOldPassword) : static_cast<TWinControl*>(FPUserName));
  TVMSkinBoiteDeDialogue::DoShow();
}

int32_t TEcranMotDePasse::Executer() {
  ShowModal();
  // Whatever does not map to 1 counts as not changed.
  return ResultatModal(BoutonClique()) == 1 ? 1 : 2;
}

// Computes the state from nothing each time, then touches the fields only if it differs from
// FEtat. Selecting by code also moves the directory's current user, which Touche reads afterwards.
// Just after a successful check both new fields are empty, hence equal, so the state goes from 1
// straight to 3.
void TEcranMotDePasse::ControlerEtatEdition() {
  int32_t Etat = 0;
  const std::string Code = AnsiUpperCase(FPUserName->Text());
  if (!Code.empty() && BaseUtilisateurs::SelectionnerUtilisateurParCode(Code)) {
    Etat = 1;
    if (FAncienVerifie && BaseUtilisateurs::UtilisateurCourant().MotDePasseModifiable != 0) {
      Etat = 2;
      if (FPConfirmation->Text() == FPNewPassword->Text()) Etat = 3;
    }
  }
  // Same state: the fields are left alone, only the button is set again.
  if (Etat == FEtat) {
    SetActifBouton(VMBOK, Etat == 3);
    return;
  }
  FEtat = Etat;
  FEvaluation = true;
  // Emptying goes with disabling: editing the current password at state 3 gives state 1, which
  // clears the new password and its confirmation but keeps the text being typed.
  const auto Activer = [](TVMbsSkinPasswordEdit* E, bool Actif) {
    E->SetEnabled(Actif);
    if (!Actif) E->SetText(std::string());
  };
  Activer(FPOldPassword, Etat >= 1);
  Activer(FPNewPassword, Etat >= 2);
  Activer(FPConfirmation, Etat >= 2);
  FEvaluation = false;
  SetActifBouton(VMBOK, Etat == 3);
}

void TEcranMotDePasse::Touche(TObject* Sender, char& Key) {
  if (Key != '\r') return;
  // Consumes the Enter, so the key is not handled again as a character.
  Key = 0;
  if (Sender == FPUserName) {
    ControlerEtatEdition();
    // UtilisateurCourant is this user only because the evaluation just above selected it, which
    // FEtat >= 1 confirms.
    if (FEtat >= 1 && BaseUtilisateurs::UtilisateurCourant().MotDePasseModifiable == 0) {
      AfficherInformationConnexion(ChaineTraduiteApplication(
          "EcrMotDePasseNonModifiable", "Le mot de passe de cet utilisateur ne peut pas être modifié."));
      CliquerBouton(VMBCancel);
      return;
    }
    if (FPOldPassword->Enabled()) FPOldPassword->SetFocus();
  } else if (Sender == FPOldPassword) {
    if (FEtat < 1) return;
    // Every check of the current password is an attempt.
    TypeResultatReponseLogin Reponse = LoginInconnu;
    FAncienVerifie = BaseUtilisateurs::VerifierLogin(AnsiUpperCase(FPUserName->Text()),
                                                     AnsiUpperCase(FPOldPassword->Text()), false, Reponse);
    ControlerEtatEdition();
    // Tests for less than 2, not for equality, since success normally gives 3 here. With three
    // attempts the count goes 2, 1, 0, and the third refusal closes the dialog.
    if (FEtat < 2) {
      --FEssaisRestants;
      // Emptied, so that the next try is typed alone.
      RefuserSaisie(FPOldPassword,
                    ChaineTraduiteApplication("EcrMotDePasseActuelIncorrect", "Le mot de passe actuel est incorrect."));
      if (FEssaisRestants <= 0) CliquerBouton(VMBCancel);
      return;
    }
    FPNewPassword->SetFocus();
  } else if (Sender == FPNewPassword) {
    FPConfirmation->SetFocus();
  } else if (Sender == FPConfirmation) {
    if (FEtat == 3)
      CliquerBouton(VMBOK);
    else
      RefuserSaisie(FPConfirmation,
                    ChaineTraduiteApplication("EcrMotDePasseConfirmationIncorrecte",
                                              "La confirmation ne correspond pas au nouveau mot de passe."));
  }
}

void TEcranMotDePasse::BValiderClick() {
  // Selects the user again, because the copy below is taken from the directory's current user, a
  // selection shared with other code.
  if (FEtat != 3 || !BaseUtilisateurs::SelectionnerUtilisateurParCode(AnsiUpperCase(FPUserName->Text()))) return;
  TypeUtilisateur Utilisateur = BaseUtilisateurs::UtilisateurCourant();
  const std::string Nouveau = FPNewPassword->Text();
  // Only the encoded form goes into the record; the other members keep the values just read.
  Utilisateur.MotDePasse = TCustomCodage::Classe<TMotDePasse>().Encoder(
      Nouveau.empty() ? BaseUtilisateurs::MotDePasseParDefaut() : Nouveau, {});
  const TRefusAnnuaireSignale Refus;
  BaseUtilisateurs::ModifierUtilisateur(Utilisateur);
}

}  // namespace kz
