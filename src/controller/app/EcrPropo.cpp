/*
 * Builds the modal about box and opens the links it shows. AfterConstruction creates the logo and
 * one label per line of text, then stacks the labels from the top down, so the height of the box
 * follows from the lines that have text. The captions come through the application's translation
 * lookup, and a click on the web or mail label opens the address read back from that label's
 * caption. AfficherAPropos creates the box, runs it and frees it.
 */
#include "controller/app/EcrPropo.h"

#include "controller/app/ApplicationKZ.h"
#include "controller/app/TraductionApplication.h"
#include "platform/gui/Liens.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/VMPNGImage.h"
#include "ui/skin/VMSkinCadreEditeur.h"
#include "ui/skin/VMbsSkinCtrls.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TAboutBox)

namespace {

constexpr int32_t Largeur = 345;
constexpr int32_t Gauche = 20;
constexpr int32_t HauteurLigne = 20;

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteApplication(Cle, Francais); }

// A link nothing on this machine opens is said, with its address.
void Ouvrir(const std::string& Url) {
  // A text LienOuvrable refuses is dropped without a message, so a click then does nothing
  // visible.
  if (LienOuvrable(Url)) OuvrirLienOuDire(Url);
}

}  // namespace

TAboutBox::TAboutBox(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMSkinBoiteDeDialogue(Owner, BD(VMBFermer), Texte("SupConstA_propos2", "A propos"), nullptr, SkinData) {}

// The base class runs first because every control below takes PanelContenu() as its parent.
void TAboutBox::AfterConstruction() {
  TVMSkinBoiteDeDialogue::AfterConstruction();
  SetName("AboutBox");
  SetContenuLargeur(Largeur);
  FImageLogo = Create<TImage>(this);
  FImageLogo->SetName("ImageLogo");
  FImageLogo->SetParent(PanelContenu());
  // Centred across the content: (345 - 120) / 2 = 112 pixels on the left, 113 on the right. The
  // logo ends at 12 + 120 = 132, just above the first line of text at 140.
  FImageLogo->SetBounds((Largeur - 120) / 2, 12, 120, 120);
  FImageLogo->SetCenter(true);
  if (TPtr<TGraphic> Logo{ChargerGraphiqueRessource<TVMPngObject>("APropos_KZControleur")})
    FImageLogo->Picture()->SetGraphic(Logo.get());
  std::string Titre, Numero;
  FormaterTitreProduit(VersionProduit(), 1, false, Titre, 0, true);
  // The version's number as the main window's title gives it ("2008 - 0.7.2").
  FormaterTitreProduit(VersionProduit(), 4, false, Numero, 0, false);
  FProductName = Ligne("ProductName", Titre, true);
  FVersion = Ligne("Version", Texte("SupConstVersion1", "Version") + " " + Texte("SupConstRéseau1", "Réseau") + Numero);
  TLabel* Commentaires = Ligne(
      "Commentaires", Texte("EcrPropoCommentaire", "Contrôleur du réseau : annuaire, identification, connexions."));
  FBoitePostale = Ligne("BoitePostale", Texte("EcrPropoBPost", ""));
  FSociete = Ligne("Societe", Texte("EcrPropoSociete", "Velmora"));
  TLabel* Ville = Ligne("Ville", Texte("EcrPropoVille", ""));
  TLabel* Telephone = Ligne("Telephone", Texte("EcrPropoTelephone", ""));
  TLabel* Fax = Ligne("Fax", Texte("EcrPropoFax", ""));
  TLabel* Fax2 = Ligne("Fax2", Texte("EcrPropoFax2", ""));
  TLabel* Web = Ligne("Label1", Texte("EcrPropoWeb", "Web :"));
  FLabelWeb = Ligne("LabelWeb", Texte("EcrPropoLabelWeb", "https://www.velmora.example"));
  TLabel* Courriel = Ligne("Label2", Texte("EcrPropoEmail", "Courriel :"));
  FLabelEMail = Ligne("LabelEMail", Texte("EcrPropoLabelEMail", "contact@velmora.example"));
  for (TLabel* Lien : {FLabelWeb, FLabelEMail}) {
    Lien->Font()->SetColor(clBlue);
    Lien->Font()->SetStyle(Styles({fsUnderline}));
    Lien->SetCursor(crHandPoint);
  }
  FLabelWeb->OnClick = [this](TObject*) { LabelWebClick(); };
  FLabelEMail->OnClick = [this](TObject*) { LabelEMailClick(); };
  // One line under the other below the logo, the links beside their captions; a line without text
  // (no postal box, no telephone...) is hidden and leaves no room, and the box ends below the last.
  int32_t Haut = 140;
  // Haut is captured by reference and moves down 20 pixels for each line shown: title at 140,
  // version at 160, and so on. A pair is hidden only when both of its labels are empty. The
  // captions must be set before this runs, since both the emptiness test and the label's width are
  // read here.
  const auto Placer = [&Haut](TLabel* L, TLabel* Lien = nullptr) {
    if (L->Caption().empty() && (!Lien || Lien->Caption().empty())) {
      L->Hide();
      if (Lien) Lien->Hide();
      return;
    }
    L->SetTop(Haut);
    if (Lien) Lien->SetBounds(L->Left() + L->Width() + 5, Haut, Lien->Width(), Lien->Height());
    Haut += HauteurLigne;
  };
  for (TLabel* L : {FProductName, FVersion, Commentaires, FBoitePostale, FSociete, Ville, Telephone, Fax, Fax2})
    Placer(L);
  Placer(Web, FLabelWeb);
  Placer(Courriel, FLabelEMail);
  SetContenuHauteur(Haut + 12);
  if (TVMbsSkinButton* Ok = Bouton(VMBFermer)) Ok->SetCaption(Texte("SupConstFermer1", "Fermer"));
}

TLabel* TAboutBox::Ligne(const char* Nom, const std::string& Contenu, bool Gras) {
  TLabel* L = Create<TLabel>(this);
  L->SetName(Nom);
  L->SetParent(PanelContenu());
  L->SetTransparent(true);
  if (Gras) L->Font()->SetStyle(Styles({fsBold}));
  L->SetBounds(Gauche, 0, L->Width(), L->Height());
  L->SetCaption(Contenu);
  return L;
}

void TAboutBox::LabelWebClick() { Ouvrir(FLabelWeb->Caption()); }
void TAboutBox::LabelEMailClick() { Ouvrir("mailto:" + FLabelEMail->Caption()); }

void AfficherAPropos() {
  // Boite owns the dialog: it is freed on return, after ShowModal has ended.
  TPtr<TAboutBox> Boite(Create<TAboutBox>(::kz::Application(), SkinApplication(1)));
  Boite->ShowModal();
}

}  // namespace kz
