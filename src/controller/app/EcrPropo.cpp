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

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteApplication(Cle, Francais); }

void Ouvrir(const std::string& Url) {
  if (LienOuvrable(Url)) OuvrirLien(Url);
}

}  // namespace

TAboutBox::TAboutBox(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMSkinBoiteDeDialogue(Owner, BD(VMBFermer), Texte("SupConstA_propos2", "A propos"), nullptr, SkinData) {}

void TAboutBox::AfterConstruction() {
  TVMSkinBoiteDeDialogue::AfterConstruction();
  SetName("AboutBox");
  SetContenuLargeur(Largeur);
  SetContenuHauteur(330);
  FImageLogo = Create<TImage>(this);
  FImageLogo->SetName("ImageLogo");
  FImageLogo->SetParent(PanelContenu());
  FImageLogo->SetBounds((Largeur - 120) / 2, 12, 120, 120);
  FImageLogo->SetCenter(true);
  if (TPtr<TGraphic> Logo{ChargerGraphiqueRessource<TVMPngObject>("APropos_KZControleur")})
    FImageLogo->Picture()->SetGraphic(Logo.get());
  std::string Titre;
  FormaterTitreProduit(VersionProduit(), 1, false, Titre, 0, true);
  FProductName = Ligne("ProductName", Titre, 140, true);
  FVersion = Ligne("Version", Texte("SupConstVersion1", "Version") + " " + Texte("SupConstRéseau1", "Réseau"), 162);
  Ligne("Commentaires", Texte("EcrPropoCommentaire", "Contrôleur du réseau : annuaire, identification, connexions."),
        184);
  FBoitePostale = Ligne("BoitePostale", Texte("EcrPropoBPost", ""), 206);
  FSociete = Ligne("Societe", Texte("EcrPropoSociete", "Velmora"), 228);
  Ligne("Ville", Texte("EcrPropoVille", ""), 250);
  Ligne("Telephone", Texte("EcrPropoTelephone", ""), 272);
  Ligne("Fax", Texte("EcrPropoFax", ""), 272)->Hide();
  Ligne("Fax2", Texte("EcrPropoFax2", ""), 272)->Hide();
  TLabel* Web = Ligne("Label1", Texte("EcrPropoWeb", "Web :"), 290);
  FLabelWeb = Ligne("LabelWeb", Texte("EcrPropoLabelWeb", "https://www.velmora.example"), 290);
  TLabel* Courriel = Ligne("Label2", Texte("EcrPropoEmail", "Courriel :"), 308);
  FLabelEMail = Ligne("LabelEMail", Texte("EcrPropoLabelEMail", "contact@velmora.example"), 308);
  FLabelWeb->SetLeft(Web->Left() + Web->Width() + 5);
  FLabelEMail->SetLeft(Courriel->Left() + Courriel->Width() + 5);
  for (TLabel* Lien : {FLabelWeb, FLabelEMail}) {
    Lien->Font()->SetColor(clBlue);
    Lien->Font()->SetStyle(Styles({fsUnderline}));
    Lien->SetCursor(crHandPoint);
  }
  FLabelWeb->OnClick = [this](TObject*) { LabelWebClick(); };
  FLabelEMail->OnClick = [this](TObject*) { LabelEMailClick(); };
  // Without a postal box, the company takes its line.
  if (FBoitePostale->Caption().empty()) {
    FBoitePostale->Hide();
    FSociete->SetTop(FBoitePostale->Top());
  }
  if (TVMbsSkinButton* Ok = Bouton(VMBFermer)) Ok->SetCaption(Texte("SupConstFermer1", "Fermer"));
}

TLabel* TAboutBox::Ligne(const char* Nom, const std::string& Contenu, int32_t Haut, bool Gras) {
  TLabel* L = Create<TLabel>(this);
  L->SetName(Nom);
  L->SetParent(PanelContenu());
  L->SetTransparent(true);
  if (Gras) L->Font()->SetStyle(Styles({fsBold}));
  L->SetBounds(Gauche, Haut, L->Width(), L->Height());
  L->SetCaption(Contenu);
  return L;
}

void TAboutBox::LabelWebClick() { Ouvrir(FLabelWeb->Caption()); }
void TAboutBox::LabelEMailClick() { Ouvrir("mailto:" + FLabelEMail->Caption()); }

void AfficherAPropos() {
  TPtr<TAboutBox> Boite(Create<TAboutBox>(::kz::Application(), SkinApplication(1)));
  Boite->ShowModal();
}

}  // namespace kz
