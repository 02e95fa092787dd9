/*
 * Asks a user for a code and a password and decides whether that user may go on. SaisirConnexion
 * prepares the dialog, installs a check that the validation button calls, then runs the dialog
 * modally; VerifierDroitsConnexion builds on it and tests the right of the user it answers. The
 * check talks to the dialog through its return value alone: false keeps the dialog open, true lets
 * it close, which also happens after the last failure, so closing by validation doesn't by itself
 * mean a login. The last code and the connected code are shared by the whole program.
 */
#include "controller/app/NetUserSkinee.h"

#include "controller/app/ApplicationKZ.h"
#include "controller/app/TraductionApplication.h"
#include "network/users/BaseUtilisateurs.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/ALaSortie.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "ui/controls/Saisies.h"

namespace kz {

namespace {

// Codes remembered between two uses of the dialog: Dernier is proposed when no code is given,
// Connecte belongs to the logged-in user. A login with Memoriser sets both to the same value,
// while DefinirDernierCodeUtilisateur changes Dernier alone.
struct TCodes {
  std::string Dernier;
  std::string Connecte;
};

TCodes& Codes() {
  static TCodes C;
  return C;
}

}  // namespace

void AfficherInformationConnexion(const std::string& Texte) {
  AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

KZ_IMPLEMENTER_CLASSE(TPasswordDlgSkinee)

TPasswordDlgSkinee::TPasswordDlgSkinee(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMSkinBoiteDeDialogue(Owner, BD(VMBOK) | BD(VMBCancel),
                             ChaineTraduiteApplication("NetUserTitreFenetre", "Identification"), nullptr, SkinData) {}

// Builds the fields and links their events. The fields don't exist before this has run, so
// SetCodeImpose, DoShow and the accessors may only be used on a dialog whose construction is
// complete.
void TPasswordDlgSkinee::AfterConstruction() {
  TVMSkinBoiteDeDialogue::AfterConstruction();
  SetName("PasswordDlgSkinee");
  SetContenuLargeur(270);
  SetContenuHauteur(74);
  TWinControl* Contenu = PanelContenu();
  FLabel2 = Create<TLabel>(this);
  FLabel2->SetName("Label2");
  FLabel2->SetParent(Contenu);
  FLabel2->SetBounds(18, 16, 100, 16);
  FLabel2->SetCaption(ChaineTraduiteApplication("NetUserCode", "Code") + " :");
  FEditLogin = Create<TVMbsSkinEdit>(this);
  FEditLogin->SetName("EditLogin");
  FEditLogin->SetParent(Contenu);
  FEditLogin->SetBounds(130, 14, 60, 17);
  FEditLogin->SetMaxLength(3);
  FEditLogin->SetTabStop(true);
  FLabel1 = Create<TLabel>(this);
  FLabel1->SetName("Label1");
  FLabel1->SetParent(Contenu);
  FLabel1->SetBounds(18, 44, 100, 16);
  FLabel1->SetCaption(ChaineTraduiteApplication("NetUserMotDePasse", "Mot de passe") + " :");
  FEditMotDePasse = Create<TVMbsSkinPasswordEdit>(this);
  FEditMotDePasse->SetName("EditMotDePasse");
  FEditMotDePasse->SetParent(Contenu);
  FEditMotDePasse->SetBounds(130, 42, 120, 17);
  FEditMotDePasse->SetTabStop(true);
  // One handler serves both fields: leaving either of them puts both texts in upper case.
  const auto Sortie = [this](TObject*) { MettreEnMajuscules(); };
  FEditLogin->OnExit = Sortie;
  FEditMotDePasse->OnExit = Sortie;
  FEditLogin->OnKeyPress = [this](TObject* Sender, char& Key) { EditKeyPress(Sender, Key); };
  FEditMotDePasse->OnKeyPress = [this](TObject* Sender, char& Key) { EditKeyPress(Sender, Key); };
  if (TVMbsSkinButton* Ok = Bouton(VMBOK)) Ok->SetCaption(ChaineTraduiteApplication("NetUserValider", "Valider"));
  if (TVMbsSkinButton* Annuler = Bouton(VMBCancel))
    Annuler->SetCaption(ChaineTraduiteApplication("NetUserAnnuler", "Annuler"));
  // Pressing a button first ends an in-place entry of a list, validating it.
  SetSurClicBouton(VMBOK, [this](TObject*) {
    TerminerSaisieEnCours(false);
    // Enter in the password clicks this button without the field being left, so OnExit can't be
    // relied on; the texts are put in upper case here, before the check reads them.
    MettreEnMajuscules();
    // Without a check installed the dialog closes at once. With one, its refusal is kept in
    // FRefuserFermeture until OnCloseQuery asks whether the dialog may close.
    FRefuserFermeture = FVerification && !FVerification();
  });
  SetSurClicBouton(VMBCancel, [](TObject*) { TerminerSaisieEnCours(false); });
  // The refusal serves for one close request only. Were the flag not cleared, cancelling after a
  // refused login would be refused too.
  OnCloseQuery = [this](TObject*, bool& Fermer) {
    Fermer = !FRefuserFermeture;
    FRefuserFermeture = false;
  };
}

void TPasswordDlgSkinee::SetCodeImpose(bool Valeur) {
  // Setting the code by program still works while the field is disabled: SaisirConnexion locks the
  // field first and fills it afterwards.
  FCodeImpose = Valeur;
  FEditLogin->SetEnabled(!Valeur);
}

void TPasswordDlgSkinee::DoShow() {
  FEditMotDePasse->SetText(std::string());
  // The password takes the focus when the code is locked, since a disabled field can't receive it,
  // or when a code is already proposed. Otherwise the user starts with the code.
  SetActiveControl(FCodeImpose || !FEditLogin->Text().empty() ? static_cast<TWinControl*>(FEditMotDePasse)
                                                              : static_cast<TWinControl*>(FEditLogin));
  TVMSkinBoiteDeDialogue::DoShow();
}

int32_t TPasswordDlgSkinee::Executer() {
  ShowModal();
  // Any result other than 1 is brought down to 2, so callers only have to compare with 1.
  return ResultatModal(BoutonClique()) == 1 ? 1 : 2;
}

void TPasswordDlgSkinee::MettreEnMajuscules() {
  FEditLogin->SetText(AnsiUpperCase(FEditLogin->Text()));
  FEditMotDePasse->SetText(AnsiUpperCase(FEditMotDePasse->Text()));
}

void TPasswordDlgSkinee::EditKeyPress(TObject* Sender, char& Key) {
  if (Key != '\r') return;
  // The key is consumed, so that the edit doesn't handle Enter a second time once the focus has
  // moved or the button has been clicked.
  Key = 0;
  if (Sender == FEditLogin)
    FEditMotDePasse->SetFocus();
  else
    CliquerBouton(VMBOK);
}

std::string DernierCodeUtilisateur() { return Codes().Dernier; }
std::string CodeUtilisateurConnecte() { return Codes().Connecte; }
void DefinirDernierCodeUtilisateur(const std::string& Code) { Codes().Dernier = Code; }

// Runs the dialog with a check that works on this function's own variables. Example of three wrong
// passwords: Essais goes 3, 2, 1, 0; the first two refusals answer false and the dialog stays, the
// third answers true and it closes as validated, but Connecte is still 0 and so is the answer.
// Callers must therefore test for 0, never for the way the dialog was closed.
uint32_t SaisirConnexion(TPasswordDlgSkinee& Dialogue, const std::string& Titre, const std::string& Code,
                         bool CodeImpose, bool Memoriser) {
  Dialogue.SetCodeImpose(CodeImpose);
  if (!Titre.empty()) {
    Dialogue.SetTitre(Titre);
  } else {
    const TypeVersion& V = VersionProduit();
    Dialogue.SetTitre(Format(ChaineTraduiteApplication("NetUserFormatConnexion", "Connexion (version %d.%d.%d.%d)"),
                             {V.Parties[0], V.Parties[1], V.Parties[2], V.Parties[3]}));
  }
  // Code wins over the remembered one. Both may be empty, and DoShow then puts the focus on the
  // code.
  Dialogue.EditLogin()->SetText(Code.empty() ? Codes().Dernier : Code);
  // Each Valider is checked while the dialog stays shown: a refusal is said over it, and the keys the
  // user types once the box has gone land in its emptied password, never in a window behind it.
  int32_t Essais = 3;
  uint32_t Connecte = 0;
  Dialogue.SetVerification([&]() -> bool {
    const std::string Saisi = AnsiUpperCase(Dialogue.EditLogin()->Text());
    if (Saisi.empty()) {
      // Asked again, as when shown: the password emptied, the code to type.
      Dialogue.EditMotDePasse()->SetText(std::string());
      Dialogue.SetActiveControl(Dialogue.EditLogin());
      return false;
    }
    // Starts as an unknown login, so a failure that leaves Reponse unchanged is told as a wrong
    // code or password.
    TypeResultatReponseLogin Reponse = LoginInconnu;
    // Both conditions are needed: the password must be accepted, and the user's record must become
    // the current one, because UtilisateurCourant is read just below to get the identifier.
    if (BaseUtilisateurs::VerifierLogin(Saisi, AnsiUpperCase(Dialogue.EditMotDePasse()->Text()), false, Reponse) &&
        BaseUtilisateurs::SelectionnerUtilisateurParCode(Saisi)) {
      if (Memoriser) {
        Codes().Dernier = Saisi;
        Codes().Connecte = Saisi;
      }
      Connecte = BaseUtilisateurs::UtilisateurCourant().Ident;
      return true;
    }
    // Told like a login refused over the network: the code typed, never the password.
    Journaliser(NJ_Avertissement,
                Format("Fenêtre du contrôleur : login de %s refusé (%s).",
                       {Citer(Saisi),
                        Reponse == ConnexionRefusee ? "affecté à aucun profil" : "code ou mot de passe incorrect"}));
    // Counted before the box is shown, and only for a code that was really tried: an empty code
    // has already returned above.
    --Essais;
    RefuserSaisie(Dialogue.EditMotDePasse(),
                  Reponse == ConnexionRefusee
                      ? ChaineTraduiteApplication("NetUserUtilisateurAffecteAAucunProfilsUtilisdation",
                                                  "Cet utilisateur n'est affecté à aucun profil d'utilisation.")
                      : ChaineTraduiteApplication("NetUserLoginIncorrect", "Code ou mot de passe incorrect."));
    return Essais <= 0;
  });
  // The check holds references to Essais, Connecte and the parameters. It is taken off the dialog
  // on every way out, an exception included, because the dialog outlives this call and would
  // otherwise keep references to dead variables.
  const TALaSortie Oublier([&] { Dialogue.SetVerification(nullptr); });
  if (Dialogue.Executer() != 1) return 0;
  return Connecte;
}

// The login comes first, then the right. The supervisor is accepted before the mode is looked at,
// so the branches below concern other users only; with mode 0, or a mode not handled here, they
// end at the final false.
bool VerifierDroitsConnexion(TPasswordDlgSkinee& Dialogue, uint32_t IdentProfilServeur, uint8_t Mode, bool Memoriser) {
  const uint32_t Utilisateur =
      SaisirConnexion(Dialogue, ChaineTraduiteApplication("NetUserConfirmationMotDePasse", "Identification requise"),
                      Mode == 0 ? "SPR" : "", Mode == 0, Memoriser);
  if (Utilisateur == 0) return false;
  if (BaseUtilisateurs::EstSuperviseur()) return true;
  if (Mode == 1) {
    // The box runs a loop of its own and may raise: the profiles' current record comes back however.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_GroupesUtilisateurs);
    // Acces becomes true only when a group of this user is found for the server profile and that
    // group is an administration one. The order matters: the second question is about the group
    // the first call selected. Each failure has its own message.
    bool Acces = false;
    if (!BaseUtilisateurs::SelectionnerGroupeAffecte(Utilisateur, IdentProfilServeur))
      AfficherInformationConnexion(ChaineTraduiteApplication("NetUserUtilisateurSansDoitsPourceServeur",
                                                             "Cet utilisateur n'a pas de profil sur ce serveur."));
    else if (!(Acces = BaseUtilisateurs::EstGroupeAdministration()))
      AfficherInformationConnexion(
          ChaineTraduiteApplication("NetUserUtilisateurNonAutorise", "Cet utilisateur n'est pas autorisé."));
    return Acces;
  }
  if (Mode == 2) {
    if (BaseUtilisateurs::EstAdministrateurPotentiel()) return true;
    AfficherInformationConnexion(ChaineTraduiteApplication("NetUserUtilisateurNEstPasAdministrateur",
                                                           "Cet utilisateur n'est pas administrateur."));
    return false;
  }
  return false;
}

}  // namespace kz
