#include "ui/skin/VMMessagesSkines.h"

#include "platform/gui/Forms.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/controls/VclDialogue.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMMessagesAvecDelai.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

namespace {

bool Information(TypeGenreMessage Genre) { return Genre == GM_Information || Genre == GM_Information2; }

// The box of a kind, built with the content frame of that class (TFrameNCheckBox without control).
template <class TInfo, class TConfirm, class TFiche, class TGenerale>
TVMCustomBoiteDeDialogue* CreerBoite(TypeGenreMessage Genre, const std::string& Titre, TVMBDBoutons Boutons) {
  TVMbsSkinData* S = SkinDataPrincipale();
  if (Information(Genre)) return Create<TInfo>(Application(), S);
  if (Genre == GM_Confirmation) return Create<TConfirm>(Application(), Boutons, S);
  if (Genre == GM_Aide) return Create<TFiche>(Application(), Titre, S);
  return Create<TGenerale>(Application(), Boutons, Titre, S);
}

// A box of another kind (an alert, a piece of advice) asked without a title is titled as the
// information and confirmation boxes are, by its kind's word and the application's name, shows its
// kind's picture, and gives its first button the focus, so that Enter closes it as it closes them.
void CompleterBoiteGenerale(TVMCustomBoiteDeDialogue* Boite, TypeGenreMessage Genre, const std::string& Titre,
                            TypeBoutonsMessage Boutons) {
  if (Information(Genre) || Genre == GM_Confirmation || Genre == GM_Aide) return;
  std::string Mot;
  if (Titre.empty() && MotTitreMessage(Genre, Boutons, Mot)) Boite->SetTitre(Mot + " - " + TitreApplicationSkin());
  if (TPtr<TGraphic> Image{ChargerGraphiqueRessource<TVMPngObject>(Genre == GM_Alerte ? "MessageAlerteIcone"
                                                                                      : "MessageInformationIcone")})
    Boite->SetImage(Image.get());
  for (int32_t B = VMBYes; B <= VMBInterrompre; ++B)
    if (TVMbsSkinButton* Bouton = Boite->Bouton(static_cast<TVMBDBouton>(B))) {
      Boite->SetActiveControl(Bouton);
      break;
    }
}

// Shows a box of the check-box family; answers its result (0 when it waits in the queue, which then
// frees it once shown).
int32_t AfficherBoiteTexte(TVMCustomBoiteDeDialogue* Boite, const std::string& Texte, const std::string& Titre,
                           TypeGenreMessage Genre, bool Immediat) {
  if (auto* N = Supports<INCheckBox>(Boite)) {
    if (Information(Genre) || Genre == GM_Confirmation) N->SetTitreMessage(Titre);
    N->SetMessage(Texte);
  }
  auto* Message = dynamic_cast<TVMCustomMessage*>(Boite);
  if (Message) Message->SetLibererApresFile(true);
  TPtr<TVMCustomBoiteDeDialogue> Proprietaire(Boite);
  Boite->Afficher(Immediat);
  if (Message && Message->EnAttente()) {
    (void)Proprietaire.release();  // the queue frees it once shown
    return 0;
  }
  return ResultatModal(Boite->BoutonClique());
}

// A box built around the caller's control, which goes back to its parent however the box ends.
int32_t AfficherAvecControle(TypeGenreMessage Genre, const std::string& Titre, TVMBDBoutons Boutons, TControl* Controle,
                             bool Immediat) {
  TVMbsSkinData* S = SkinDataPrincipale();
  const TClass* Frame = &TVMFrame::StaticClass();
  TVMCustomBoiteDeDialogue* Boite = nullptr;
  if (Information(Genre))
    Boite = Create<TVMInformation>(Application(), Frame, S);
  else if (Genre == GM_Confirmation)
    Boite = Create<TVMConfirmation>(Application(), Boutons, Frame, S);
  else if (Genre == GM_Aide)
    Boite = Create<TVMMrFiche>(Application(), Titre, Frame, S);
  else
    Boite = Create<TVMSkinBoiteDeDialogue>(Application(), Boutons, Titre, Frame, S);
  TPtr<TVMCustomBoiteDeDialogue> Proprietaire(Boite);
  TWinControl* Parent = Controle->Parent();
  const TALaSortie Rendre([&] { Controle->SetParent(Parent); });
  Boite->SetContenuHauteur(Controle->Height());
  Boite->SetContenuLargeur(Controle->Width());
  Controle->SetParent(Boite->Frame());
  Controle->SetAlign(alClient);
  if (auto* M = dynamic_cast<TVMCustomMessage*>(Boite)) M->SetLibererApresFile(false);
  Boite->Afficher(Immediat);
  if (auto* M = dynamic_cast<TVMCustomMessage*>(Boite); M && M->EnAttente()) {
    // A box around the caller's control cannot wait for the idle step: it shows now.
    M->RetirerDeFile();
    M->ShowModal();
  }
  return ResultatModal(Boite->BoutonClique());
}

}  // namespace

TVMBDBoutons BoutonsDepuisMessage(TypeBoutonsMessage Boutons) {
  TVMBDBoutons B = 0;
  if (Boutons & BM_Oui) B |= BD(VMBYes);
  if (Boutons & BM_Non) B |= BD(VMBNo);
  if (Boutons & BM_Annuler) B |= BD(VMBCancel);
  if (Boutons & BM_OK) B |= BD(Boutons == (BM_OK | BM_Annuler) ? VMBOK : VMBFermer);
  if (Boutons & BM_Reessayer) B |= BD(VMBRetry);
  if (Boutons & BM_OuiPourTous) B |= BD(VMBYesToAll);
  if (Boutons & BM_NonPourTous) B |= BD(VMBNoToAll);
  return B;
}

int32_t AfficherMessageSkine(bool Afficher, const std::string& Texte, const std::string& Titre, TypeGenreMessage Genre,
                             TypeBoutonsMessage Boutons, TObject* Controle, int32_t, int32_t, int32_t, bool Immediat) {
  if (!Afficher) return Genre == GM_Information2 || Genre == GM_Aide ? mrOk : mrYes;
  const TVMBDBoutons B = BoutonsDepuisMessage(Boutons);
  if (auto* C = dynamic_cast<TControl*>(Controle)) return AfficherAvecControle(Genre, Titre, B, C, Immediat);
  TVMCustomBoiteDeDialogue* Boite = CreerBoite<TVMInformationNCheckBox, TVMConfirmationNCheckBox, TVMMrFicheNCheckBox,
                                               TVMSkinBoiteDeDialogueNCheckBox>(Genre, Titre, B);
  CompleterBoiteGenerale(Boite, Genre, Titre, Boutons);
  return AfficherBoiteTexte(Boite, Texte, Titre, Genre, Immediat);
}

void AfficherMessageAvecDelaiSkine(const std::string& Texte, const std::string& Titre, int32_t DelaiMs,
                                   TypeGenreMessage Genre, TypeBoutonsMessage Boutons, int32_t, bool Immediat) {
  TVMCustomBoiteDeDialogue* Boite =
      CreerBoite<TVMInformationNCheckBoxAvecDelai, TVMConfirmationNCheckBoxAvecDelai, TVMMrFicheNCheckBoxAvecDelai,
                 TVMSkinBoiteDeDialogueNCheckBoxAvecDelai>(Genre, Titre, BoutonsDepuisMessage(Boutons));
  CompleterBoiteGenerale(Boite, Genre, Titre, Boutons);
  if (DelaiMs != 0)
    if (auto* D = Supports<IDelai>(Boite)) D->SetDelai(DelaiMs);
  AfficherBoiteTexte(Boite, Texte, Titre, Genre, Immediat);
}

}  // namespace kz
