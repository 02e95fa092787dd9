/*
 * Puts the rich-text frame into the help box and lets the caption be edited on the title band. The
 * constructor only stores the mode and file name; AfterConstruction applies them. While
 * FEditionTitre exists it holds the current caption, and otherwise the box's title does. Calls
 * meant for the content do nothing when the frame is not an editor frame.
 */
#include "ui/skin/VMMrFicheEditeur.h"

#include "framework/EtatTraductionEditeur.h"
#include "platform/os/Ressources.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TVMMrFicheEditeur)

TVMMrFicheEditeur::TVMMrFicheEditeur(TComponent* Owner, TVMModeEditeur Mode, TVMbsSkinData* SkinData,
                                     const std::string& FichierRTF)
    : TVMCustomMrFiche(Owner, "", &TVMSkinCadreEditeur::StaticClass(), SkinData),
      FMode(Mode),
      FFichierInitial(FichierRTF) {}

void TVMMrFicheEditeur::AfterConstruction() {
  TVMCustomMrFiche::AfterConstruction();
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetTypeEditeur(VMAide);
  SetMode(FMode);
  // The name is needed once, so it is emptied after use.
  if (!FFichierInitial.empty()) SetFichierRTF(FFichierInitial);
  FFichierInitial.clear();
}

TVMSkinCadreEditeur* TVMMrFicheEditeur::Cadre() const { return dynamic_cast<TVMSkinCadreEditeur*>(Frame()); }

void TVMMrFicheEditeur::SetMode(TVMModeEditeur V) {
  FMode = V;
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetMode(V);
  TVMCustomPanelTitre* Bande = PanelTitre();
  // The test on FEditionTitre makes a repeated call harmless: the existing edit and its text are
  // kept.
  if (V == VMMConception && Bande && !FEditionTitre) {
    FEditionTitre = Create<TEdit>(this);
    FEditionTitre->FreeNotification(this);
    FEditionTitre->SetParent(Bande);
    FEditionTitre->SetParentColor(true);
    FEditionTitre->Font()->Assign(*Bande->Font());
    FEditionTitre->SetText(Bande->Caption());
    FEditionTitre->SetBorderStyle(bsNone);
    FEditionTitre->SetAutoSize(true);
    PlacerEditionTitre();
    FEditionTitre->BringToFront();
  } else if (V != VMMConception && FEditionTitre) {
    TEdit* Edition = FEditionTitre;
    // Cleared before SetTitre, so a layout run from there leaves the departing edit alone and
    // Caption() already reads the title.
    FEditionTitre = nullptr;
    SetTitre(Edition->Text());
    Edition->Free();
  }
}

void TVMMrFicheEditeur::PlacerEditionTitre() {
  TVMCustomPanelTitre* Bande = PanelTitre();
  // A band 300 wide and 22 high gives an edit 268 by 20, ending 8 pixels before the right edge.
  if (FEditionTitre && Bande) FEditionTitre->SetBounds(24, 2, Bande->Width() - 32, Bande->Height() - 2);
}

void TVMMrFicheEditeur::Resize() {
  TVMCustomMrFiche::Resize();
  PlacerEditionTitre();
}

void TVMMrFicheEditeur::Notification(TComponent* Composant, TOperation Operation) {
  TVMCustomMrFiche::Notification(Composant, Operation);
  if (Operation == opRemove && Composant == FEditionTitre) FEditionTitre = nullptr;
}

std::string TVMMrFicheEditeur::Caption() const { return FEditionTitre ? FEditionTitre->Text() : Titre(); }

void TVMMrFicheEditeur::SetCaption(const std::string& Texte) {
  if (FEditionTitre)
    FEditionTitre->SetText(Texte);
  else
    SetTitre(Texte);
  if (!EnChargement()) Resize();
}

std::string TVMMrFicheEditeur::FichierRTF() const {
  const TVMSkinCadreEditeur* C = Cadre();
  return C ? C->FichierRTF() : std::string();
}

void TVMMrFicheEditeur::SetFichierRTF(const std::string& Nom) {
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetFichierRTF(Nom);
}

void TVMMrFicheEditeur::SetTexteHtml(const std::string& Html) {
  if (TVMSkinCadreEditeur* C = Cadre()) C->SetTexteHtml(Html);
}

// The program's own resource is read only when the language module's cannot be. The stored state
// is decoded before the box is touched, and an empty stored title keeps the present caption.
bool TVMMrFicheEditeur::ChargerAide(const std::string& Nom) {
  std::string Octets;
  if (!LireRessource(FindResourceHInstance(HInstance()), "DFM", Nom, Octets) &&
      !LireRessource(HInstance(), "DFM", Nom, Octets))
    return false;
  TPtr<TEtatTraductionEditeur> Etat(TEtatTraductionEditeur::DepuisFlux(Octets));
  if (!Etat) return false;
  SetTexteHtml(Etat->TexteRiche);
  if (!Etat->Titre.empty()) SetTitre(Etat->Titre);
  return true;
}

}  // namespace kz
