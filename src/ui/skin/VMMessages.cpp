/*
 * Shows message boxes modally and holds back those that may wait. Afficher either runs the box at
 * once, counting it while it is open, or puts it in a queue shared by all boxes. The queue is
 * emptied by the idle step and by the end of a differable box, both through AfficherPremier.
 * Construction goes through Construire, which styles the box, loads its picture and then fits it
 * to its frame; descendants override the styling and picture steps. The count and the queue are
 * plain globals without locking, so the boxes belong to one thread.
 */
#include "ui/skin/VMMessages.h"

#include <algorithm>
#include <deque>

#include "platform/gui/PngImage.h"
#include "platform/rtl/ALaSortie.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/TexteTraduit.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/ApplicationSkin.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMCustomMessage)
KZ_IMPLEMENTER_CLASSE(TVMMessagesInformations)
KZ_IMPLEMENTER_CLASSE(TVMCustomInformation)
KZ_IMPLEMENTER_CLASSE(TVMInformation)
KZ_IMPLEMENTER_CLASSE(TVMcustomConfirmation)
KZ_IMPLEMENTER_CLASSE(TVMConfirmation)

namespace {

// Changed only in Afficher; it exceeds 1 when a non-differable box opens above another.
int32_t GNombreAffiches = 0;
// The boxes waiting, oldest first; a box leaves it when shown or freed.
std::deque<TVMCustomMessage*>& File() {
  static std::deque<TVMCustomMessage*> F;
  return F;
}

// Removing a box that is not queued is harmless, so the destructor can call this unconditionally.
void Retirer(TVMCustomMessage* Boite) {
  auto& F = File();
  F.erase(std::remove(F.begin(), F.end(), Boite), F.end());
}

// Takes the oldest queued box and shows it; a box nobody holds is freed once closed.
bool AfficherPremier() {
  if (File().empty()) return false;
  TVMCustomMessage* Boite = File().front();
  // Popped before being shown, so that nothing running inside its modal loop can take the same box
  // again.
  File().pop_front();
  // Afficher itself calls back here when a differable box closes, so the queue drains by nesting.
  // With A then B waiting, A is shown, B is shown inside A's call, B is freed if so marked, and
  // then A.
  Boite->Afficher(true);
  if (Boite->LibererApresFile()) Boite->Free();
  return true;
}

std::string CaptionMessage(const char* Cle, const char* Texte) {
  return TexteTraduit(Cle, Texte) + " - " + TitreApplicationSkin();
}

void ChargerIcone(TVMCustomBoiteDeDialogue& Boite, const char* Nom) {
  TPtr<TGraphic> Image(ChargerGraphiqueRessource<TVMPngObject>(Nom));
  Boite.SetImage(Image.get());
}

}  // namespace

int32_t NombreMessagesAffiches() { return GNombreAffiches; }
int32_t NombreMessagesEnAttente() { return static_cast<int32_t>(File().size()); }

bool AfficherMessageEnAttente() {
  // Keeps the queue intact during a modal loop: a differable box popped now would be sent to the
  // back by Afficher, then freed if LibererApresFile is set.
  if (GNombreAffiches > 0) return true;
  return AfficherPremier();
}

// ---------------------------------------------------------------------------------------------------

TVMCustomMessage::TVMCustomMessage(TComponent* Owner, TVMBDBoutons Boutons, const std::string& Caption,
                                   const TClass* ClasseFrame, TVMbsSkinData* SkinData)
    : TVMCustomBoiteDeDialogue(Owner, Boutons, Caption, ClasseFrame, nullptr, SkinData) {}

// The queue holds raw pointers, so a dying box must leave it.
TVMCustomMessage::~TVMCustomMessage() { Retirer(this); }

void TVMCustomMessage::Construire(TVMBDBoutons Boutons, const std::string& Caption, const TClass* ClasseFrame,
                                  const TGraphic* Image, TVMbsSkinData* SkinData) {
  // The order matters: the base builds the panels that AppliquerStyle works on, and the fit to the
  // frame comes last, once borders and picture are set.
  TVMCustomBoiteDeDialogue::Construire(Boutons, Caption, ClasseFrame, Image, SkinData);
  AppliquerStyle();
  ChargerImage();
  AjusterAuFrame();
}

void TVMCustomMessage::AppliquerStyle() {
  SetBoutonFermerTitre(false);
  if (PanelTitre()) {
    PanelTitre()->Font()->SetSize(9);
    PanelTitre()->Font()->SetStyle(Styles({fsBold}));
    PanelTitre()->Font()->SetColor(clBlack);
  }
  TVMCustomPanelArrondi* Contenu = PanelContenu();
  Contenu->SetColor(clWhite);
  Contenu->SetParentColor(false);
  Contenu->Arrondi()->SetParentRayonCourbure(true);
  Contenu->Arrondi()->SetParentCoinsArrondis(true);
  Contenu->SetBorderWidth(6);
  Arrondi()->SetBordure(true);
  Arrondi()->SetLargeurBordure(3);
  // The handler captures this box and reapplies colours whenever the skin changes.
  VMSkinInformations()->SetSurChangementSkin([this](TVMbsSkinData* S) { Recolorer(S); });
  const TVMbsSkinData* S = VMSkinInformations()->GetVMSkinData();
  const TJeuxCouleurs& J = S ? S->SkinJeuxCouleurs() : JeuCouleursDefaut();
  if (PanelTitre()) PanelTitre()->SetColor(J.Couleur3);
  SetColor(J.Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(J.Couleur6);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(J.Couleur6);
  // Descendants call this method first and then set their own value; a SetDifferable made before
  // it would be lost.
  FDifferable = false;
}

// The title colour is left alone, so the green or red chosen by a descendant survives a skin
// change. Without skin data the box keeps its present colour.
void TVMCustomMessage::Recolorer(TVMbsSkinData* SkinData) {
  if (SkinData) SetColor(SkinData->SkinJeuxCouleurs().Couleur1);
  Arrondi()->GetCouleurBordure()->SetCouleurActive(JeuCouleursDefaut().Couleur6);
  Arrondi()->GetCouleurBordure()->SetCouleurInactive(JeuCouleursDefaut().Couleur6);
  DisposerBoutons();
}

void TVMCustomMessage::DoShow() {
  TVMCustomBoiteDeDialogue::DoShow();
  FocaliserBoutonDefaut();
}

void TVMCustomMessage::FocaliserBoutonDefaut() {
  TVMBDBouton B = VMBAucun;
  // The comparison is exact: Close alone focuses Close, Close with Yes focuses Yes, and a set with
  // neither leaves the focus as it was.
  if (Boutons() == BD(VMBFermer))
    B = VMBFermer;
  else if (Contient(Boutons(), VMBYes))
    B = VMBYes;
  if (B == VMBAucun) return;
  if (TVMbsSkinButton* Bouton = this->Bouton(B))
    SetActiveControl(Bouton);
  else if (PanelBoutons())
    SetActiveControl(PanelBoutons());
}

void TVMCustomMessage::RetirerDeFile() { Retirer(this); }

bool TVMCustomMessage::EnAttente() const {
  const auto& F = File();
  return std::find(F.begin(), F.end(), this) != F.end();
}

void TVMCustomMessage::Afficher(bool Immediat) {
  // A non-differable box opens even above another one, whatever Immediat says. A differable one
  // needs both an empty screen and Immediat.
  if ((GNombreAffiches == 0 && Immediat) || !FDifferable) {
    ++GNombreAffiches;
    {
      // Lowers the count even if ShowModal throws. The inner block ends before the test below,
      // which therefore no longer counts this box.
      const TALaSortie Fin([] { --GNombreAffiches; });
      ShowModal();
    }
    // FDifferable is read after the modal loop, so the box must outlive its own ShowModal. After a
    // non-differable box, the queue waits for the next AfficherMessageEnAttente.
    if (FDifferable && GNombreAffiches == 0) AfficherPremier();
    return;
  }
  // Asking twice for a waiting box keeps its first place and adds no duplicate.
  if (!EnAttente()) File().push_back(this);
}

// ---------------------------------------------------------------------------------------------------

TVMMessagesInformations::TVMMessagesInformations(TComponent* Owner, const std::string& Caption,
                                                 const TClass* ClasseFrame, TVMbsSkinData* SkinData)
    : TVMCustomMessage(Owner, BD(VMBFermer), Caption, ClasseFrame, SkinData) {}

void TVMMessagesInformations::AppliquerStyle() {
  TVMCustomMessage::AppliquerStyle();
  SetBoutonFermerTitre(true);
}

// Close is focused whatever the button set, without the inherited choice between Close and Yes.
void TVMMessagesInformations::FocaliserBoutonDefaut() {
  if (TVMbsSkinButton* Bouton = this->Bouton(VMBFermer))
    SetActiveControl(Bouton);
  else if (PanelBoutons())
    SetActiveControl(PanelBoutons());
}

TVMCustomInformation::TVMCustomInformation(TComponent* Owner, const TClass* ClasseFrame, TVMbsSkinData* SkinData)
    : TVMMessagesInformations(Owner, CaptionMessage("VMConstDialogue_RS_Information", "Information"), ClasseFrame,
                              SkinData) {}

void TVMCustomInformation::AppliquerStyle() {
  TVMMessagesInformations::AppliquerStyle();
  if (PanelTitre()) PanelTitre()->SetColor(0x99CC99);
  // Must follow the inherited call, which resets the flag to false.
  SetDifferable(true);
}

void TVMCustomInformation::ChargerImage() { ChargerIcone(*this, "MessageInformationIcone"); }

TVMcustomConfirmation::TVMcustomConfirmation(TComponent* Owner, TVMBDBoutons Boutons, const TClass* ClasseFrame,
                                             TVMbsSkinData* SkinData)
    : TVMCustomMessage(Owner, Boutons, CaptionMessage("VMConstDialogue_RS_Confirmation", "Confirmation"), ClasseFrame,
                       SkinData) {}

void TVMcustomConfirmation::AppliquerStyle() {
  TVMCustomMessage::AppliquerStyle();
  // Colours are stored blue, green, red from the high byte down, so this is red CC with green and
  // blue 99.
  if (PanelTitre()) PanelTitre()->SetColor(0x9999CC);
  SetDifferable(false);
}

void TVMcustomConfirmation::ChargerImage() { ChargerIcone(*this, "MessageConfirmationIcone"); }

}  // namespace kz
