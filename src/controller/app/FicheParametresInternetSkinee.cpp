/*
 * Builds the connection settings dialog in code and moves a settings record into its controls and
 * back. AfterConstruction creates the controls and fills them with the default settings, so
 * AfficherParametres and LireParametres can rely on them from then on.
 * DemanderParametresInternetSkinee then shows the caller's record over those defaults, runs the
 * dialog modally and reads the controls back when it was validated. Validation and the connection
 * test go through the same check of the entry. Two flags carry the outcome between the button
 * handlers, the close query and Executer: FValide and FRefuserFermeture.
 */
#include "controller/app/FicheParametresInternetSkinee.h"

#include "controller/app/ApplicationKZ.h"
#include "controller/app/Patience.h"
#include "controller/app/TraductionApplication.h"
#include "controller/mail/ClientSmtp.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Saisies.h"

namespace kz {

namespace {

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteApplication(Cle, Francais); }

void Informer(const std::string& Message) {
  AfficherMessage(true, Message, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

constexpr int32_t LargeurContenu = 440;
// Measured from the left of the content panel, not of the group. Groups sit 8 pixels into that
// panel, so Champ subtracts 8 to get the position inside the group: 250 - 8 = 242.
constexpr int32_t GaucheChamp = 250;
// A field as wide as its group lets it be: it ends this far from the group's right border.
constexpr int32_t JusquAuBord = 0;
constexpr int32_t MargeDroite = 10;

// A port typed in a field: empty gives the default (written back into the field); otherwise a number
// from 1 to 65535, else 0.
int32_t PortSaisi(TVMbsSkinEdit* Champ, int32_t Defaut) {
  if (Trim(Champ->Text()).empty()) Champ->SetText(IntToStr(Defaut));
  int32_t Port = 0;
  // Zero can stand for a refusal because it is not an accepted port. An empty field comes out as
  // the default, "70000" and "abc" both give 0, and the refused text stays in the field for the
  // user to correct.
  if (!TryStrToInt(Trim(Champ->Text()), Port) || Port < 1 || Port > 65535) return 0;
  return Port;
}

// Reads a port without touching the field or checking its range: "abc" gives the default, while
// "70000" comes back as 70000. The range is the business of VerifierSaisie, through PortSaisi.
int32_t PortLu(const TVMbsSkinEdit* Champ, int32_t Defaut) {
  int32_t Port = 0;
  return TryStrToInt(Trim(Champ->Text()), Port) ? Port : Defaut;
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TFicheParametresInternet)

TFicheParametresInternet::TFicheParametresInternet(TComponent* Owner, TVMbsSkinData* SkinData)
    : TVMSkinBoiteDeDialogue(Owner, BD(VMBOK) | BD(VMBCancel),
                             Texte("FicheParametresInternetTitre", "Paramètres de connexion"), nullptr, SkinData) {}

// Makes a titled frame spanning the content panel with a margin of 8 on each side: 440 - 16 = 424
// wide. The bounds are set here, before any field goes in, because Champ measures the group to
// size its fields.
TVMSkinGroupBox* TFicheParametresInternet::Groupe(const char* Nom, const std::string& Titre, int32_t Haut,
                                                  int32_t Hauteur) {
  auto* G = Create<TVMSkinGroupBox>(this);
  G->SetName(Nom);
  G->SetParent(PanelContenu());
  G->SetBounds(8, Haut, LargeurContenu - 16, Hauteur);
  G->SetCaption(Titre);
  return G;
}

// Adds one row to a group: a label and, on its right, an edit. Existant lets the caller supply an
// edit of a derived class, which is then named and placed like the others; without it a plain edit
// is created. LibelleCree hands the label back to callers that must later grey it along with its
// field.
TVMbsSkinEdit* TFicheParametresInternet::Champ(TVMSkinGroupBox* Parent, const char* Nom, const std::string& Libelle,
                                               int32_t Haut, int32_t Largeur, TVMbsSkinEdit* Existant,
                                               TLabel** LibelleCree) {
  TLabel* L = Create<TLabel>(this);
  L->SetName(std::string("Label") + Nom);
  L->SetParent(Parent);
  L->SetTransparent(true);
  L->SetBounds(12, Haut + 2, GaucheChamp - 16, 16);
  L->SetCaption(Libelle);
  TVMbsSkinEdit* E = Existant ? Existant : Create<TVMbsSkinEdit>(this);
  E->SetName(Nom);
  E->SetParent(Parent);
  const int32_t Gauche = GaucheChamp - 8;
  // For a group whose client width is 424, a field running to the border gets 424 - 10 - 242 = 172
  // pixels. The port fields pass a width of 50 instead.
  E->SetBounds(Gauche, Haut, Largeur == JusquAuBord ? Parent->ClientWidth() - MargeDroite - Gauche : Largeur, 17);
  E->SetTabStop(true);
  if (LibelleCree) *LibelleCree = L;
  return E;
}

void TFicheParametresInternet::AfterConstruction() {
  TVMSkinBoiteDeDialogue::AfterConstruction();
  SetName("FicheParametresInternet");
  SetContenuLargeur(LargeurContenu);
  // The groups and the button are stacked by hand within this height: 6 + 104 = 110, 116 + 150 =
  // 266, 272 + 104 = 376, then the button from 384 to 409. Making one group taller means moving
  // what lies below it and raising this value.
  SetContenuHauteur(412);

  TVMSkinGroupBox* Utilisateur =
      Groupe("GroupBoxUtilisateur", Texte("FicheParametresInternetInformationsUtilisateur", "Informations utilisateur"),
             6, 104);
  FEditName = Champ(Utilisateur, "EditName", Texte("FicheParametresInternetNom", "Nom :"), 4, JusquAuBord);
  FEditEmail = Champ(Utilisateur, "EditEmail",
                     Texte("FicheParametresInternetAdresseMessagerie", "Adresse de messagerie :"), 26, JusquAuBord);
  FEditReplyTo = Champ(Utilisateur, "EditReplyTo",
                       Texte("FicheParametresInternetAdresseReponse", "Adresse de réponse :"), 48, JusquAuBord);

  TVMSkinGroupBox* Smtp = Groupe(
      "GroupBoxSMTP",
      Texte("FicheParametresInternetServeurMessagerie", "Serveur de messagerie pour le courrier sortant"), 116, 150);
  FEditSmtp = Champ(Smtp, "EditSmtp", Texte("FicheParametresInternetCourrierSortant", "Courrier sortant (SMTP) :"), 4,
                    JusquAuBord);
  FEditPortSmtp =
      Champ(Smtp, "EditPortSmtp",
            Texte("FicheParametresInternetPortCourrierSortant", "Numéro de port du courrier sortant (SMTP) :"), 26, 50);
  FCheckAuthentification = Create<TVMSkinCheckBox>(this);
  FCheckAuthentification->SetName("CheckBoxRequiertAuthentification");
  FCheckAuthentification->SetParent(Smtp);
  FCheckAuthentification->SetBounds(12, 50, 380, 17);
  FCheckAuthentification->SetCaption(
      Texte("FicheParametresInternetAuthentification", "Mon serveur requiert une authentification"));
  FCheckAuthentification->OnClick = [this](TObject*) { ActiverPanneaux(); };
  FEditNomCompte = Champ(Smtp, "EditNomCompteSMTP", Texte("FicheParametresInternetNomCompte", "Nom de compte :"), 72,
                         JusquAuBord, nullptr, &FLibellesAuthentification[0]);
  // Created here rather than by Champ, which would make a plain edit. The member keeps the derived
  // type, so the pointer Champ returns is not needed.
  FEditMotDePasse = Create<TVMbsSkinPasswordEdit>(this);
  Champ(Smtp, "EditMotDePasseSMTP", Texte("FicheParametresInternetMotDePasse", "Mot de passe :"), 94, JusquAuBord,
        FEditMotDePasse, &FLibellesAuthentification[1]);

  TVMSkinGroupBox* Proxy =
      Groupe("GroupBoxProxy", Texte("FicheParametresInternetServeurProxy", "Serveur proxy"), 272, 104);
  FCBProxy = Create<TVMSkinCheckBox>(this);
  FCBProxy->SetName("CBProxy");
  FCBProxy->SetParent(Proxy);
  FCBProxy->SetBounds(12, 4, 380, 17);
  FCBProxy->SetCaption(
      Texte("FicheParametresInternetUtiliserProxy", "Utiliser un serveur proxy pour accéder à Internet"));
  FCBProxy->OnClick = [this](TObject*) { ActiverPanneaux(); };
  FEditAdresseProxy = Champ(Proxy, "EditAdresseProxy", Texte("FicheParametresInternetAdresse", "Adresse :"), 26,
                            JusquAuBord, nullptr, &FLibellesProxy[0]);
  FEditPortProxy = Champ(Proxy, "EditPortProxy", Texte("FicheParametresInternetPort", "Port :"), 48, 50, nullptr,
                         &FLibellesProxy[1]);

  FBtnTester = Create<TVMbsSkinButton>(this);
  FBtnTester->SetName("BtnTester");
  FBtnTester->SetParent(PanelContenu());
  FBtnTester->SetBounds(8, 384, 160, 25);
  FBtnTester->SetCaption(Texte("FicheParametresInternetTester", "Tester les paramètres"));
  FBtnTester->OnClick = [this](TObject*) { BtnTesterClick(); };

  if (TVMbsSkinButton* B = Bouton(VMBOK)) B->SetCaption(Texte("SupConstValider", "Valider"));
  if (TVMbsSkinButton* B = Bouton(VMBCancel)) B->SetCaption(Texte("SupConstAnnuler", "Annuler"));
  // Runs the check when the button is clicked and leaves the verdict for the close query below.
  // FValide is raised only when the entry passes; a refusal leaves it as it was.
  SetSurClicBouton(VMBOK, [this](TObject*) {
    FRefuserFermeture = !VerifierSaisie();
    if (!FRefuserFermeture) FValide = true;
  });
  OnCloseQuery = [this](TObject*, bool& Fermer) {
    Fermer = !FRefuserFermeture;
    // The refusal counts for one closing attempt. If it stayed set, cancelling after a refused
    // validation would be blocked as well.
    FRefuserFermeture = false;
  };
  // Must come after the controls and the two label arrays are filled, since it writes to them and
  // ends in ActiverPanneaux, which uses them without a null test.
  AfficherParametres(ParametresInternetParDefaut);
}

void TFicheParametresInternet::DoShow() {
  // The keyboard starts in the sender's name, the first field of the dialog. The choice is made
  // before the base class handles the showing.
  SetActiveControl(FEditName);
  TVMSkinBoiteDeDialogue::DoShow();
}

// Can be called again at any time after construction; each call replaces what the controls held,
// including text not yet validated.
void TFicheParametresInternet::AfficherParametres(const TypeParametresInternet& P) {
  FValide = P.Valide;
  FEditName->SetText(P.NomExpediteur);
  FEditEmail->SetText(P.AdresseExpediteur);
  FEditReplyTo->SetText(P.AdresseReponse);
  FEditSmtp->SetText(P.NomServeur);
  FEditPortSmtp->SetText(IntToStr(P.PortIpServeur));
  // The two check boxes are set without firing OnClick, so the panels are not updated halfway
  // through the filling. The single call to ActiverPanneaux at the end brings both in line.
  FCheckAuthentification->SetCheckedSansEvenement(P.AvecAuthentification);
  FEditNomCompte->SetText(P.Identifiant);
  FEditMotDePasse->SetText(P.MotDePasse);
  FCBProxy->SetCheckedSansEvenement(P.UtiliserProxy);
  FEditAdresseProxy->SetText(P.NomProxy);
  FEditPortProxy->SetText(IntToStr(P.PortIpProxy));
  ActiverPanneaux();
}

TypeParametresInternet TFicheParametresInternet::LireParametres() const {
  // Starting from the defaults gives a defined value to any member of the record that has no
  // control here.
  TypeParametresInternet P = ParametresInternetParDefaut;
  P.Valide = FValide;
  // Addresses and server names are trimmed, but the sender's name, the account and the password
  // are taken as typed, because spaces may belong to them.
  P.NomExpediteur = FEditName->Text();
  P.AdresseExpediteur = Trim(FEditEmail->Text());
  P.AdresseReponse = Trim(FEditReplyTo->Text());
  P.NomServeur = Trim(FEditSmtp->Text());
  P.PortIpServeur = PortLu(FEditPortSmtp, ParametresInternetParDefaut.PortIpServeur);
  P.AvecAuthentification = FCheckAuthentification->Checked();
  P.Identifiant = FEditNomCompte->Text();
  P.MotDePasse = FEditMotDePasse->Text();
  P.UtiliserProxy = FCBProxy->Checked();
  P.NomProxy = Trim(FEditAdresseProxy->Text());
  P.PortIpProxy = PortLu(FEditPortProxy, ParametresInternetParDefaut.PortIpProxy);
  return P;
}

// Greys fields and labels together. Disabling does not clear the text, so unticking a box and
// ticking it again brings back what was typed, and LireParametres still reads the disabled fields.
void TFicheParametresInternet::ActiverPanneaux() {
  const bool Authentification = FCheckAuthentification->Checked(), Proxy = FCBProxy->Checked();
  FEditNomCompte->SetEnabled(Authentification);
  FEditMotDePasse->SetEnabled(Authentification);
  FEditAdresseProxy->SetEnabled(Proxy);
  FEditPortProxy->SetEnabled(Proxy);
  for (TLabel* L : FLibellesAuthentification) L->SetEnabled(Authentification);
  for (TLabel* L : FLibellesProxy) L->SetEnabled(Proxy);
}

bool TFicheParametresInternet::VerifierSaisie() {
  // Both ports are read before any refusal, so both empty fields receive their default even if
  // another field is then refused, and even if the proxy is off.
  const int32_t PortSmtp = PortSaisi(FEditPortSmtp, ParametresInternetParDefaut.PortIpServeur);
  const int32_t PortProxy = PortSaisi(FEditPortProxy, ParametresInternetParDefaut.PortIpProxy);
  const auto Vide = [](const TVMbsSkinEdit* E) { return Trim(E->Text()).empty(); };
  if (Vide(FEditSmtp)) {
    RefuserSaisie(FEditSmtp, Texte("FicheParametresInternetServeurManquant",
                                   "Vous devez spécifier le nom ou l'adresse IP du serveur de messagerie."));
    return false;
  }
  if (PortSmtp == 0) {
    RefuserSaisie(FEditPortSmtp,
                  Texte("FicheParametresInternetPortInvalide", "Le numéro de port doit être un nombre de 1 à 65535."));
    return false;
  }
  if (Vide(FEditName)) {
    RefuserSaisie(FEditName,
                  Texte("FicheParametresInternetNomManquant", "Vous devez spécifier le nom de l'expéditeur."));
    return false;
  }
  if (Vide(FEditEmail)) {
    RefuserSaisie(FEditEmail, Texte("FicheParametresInternetAdresseManquante",
                                    "Vous devez spécifier l'adresse électronique de l'expéditeur."));
    return false;
  }
  // The proxy address and port matter only while the proxy is ticked. With the box clear, a port
  // of "abc" does not block validation, and PortLu turns it into the default on reading. The
  // account name below follows its own box in the same way.
  if (FCBProxy->Checked() && Vide(FEditAdresseProxy)) {
    RefuserSaisie(FEditAdresseProxy, Texte("FicheParametresInternetProxyManquant",
                                           "Vous devez spécifier le nom ou l'adresse IP du serveur proxy."));
    return false;
  }
  if (FCBProxy->Checked() && PortProxy == 0) {
    RefuserSaisie(FEditPortProxy,
                  Texte("FicheParametresInternetPortInvalide", "Le numéro de port doit être un nombre de 1 à 65535."));
    return false;
  }
  if (FCheckAuthentification->Checked() && Vide(FEditNomCompte)) {
    RefuserSaisie(FEditNomCompte,
                  Texte("FicheParametresInternetIdentifiantManquant",
                        "Vous devez spécifier un identifiant pour la connexion au serveur de messagerie."));
    return false;
  }
  // The reply address and the password are not checked, so both may be left empty.
  return true;
}

// Tests what the controls hold now, without validating it: FValide is left alone, so a successful
// test followed by a cancel changes nothing for the caller.
void TFicheParametresInternet::BtnTesterClick() {
  if (!VerifierSaisie()) return;
  TPtr<TClientSmtp> Client(Create<TClientSmtp>());
  // A null Erreur means no fault so far. Settings refused at this point skip the exchange, and
  // their error is reported by the same code as a failed connection.
  TErreur* Erreur = Client->AppliquerParametres(LireParametres());
  // Under the wait screen the exchange leaves the program going: the server serves, the windows
  // repaint, and nothing else of the program can be started meanwhile. Closing the wait screen gives
  // the test up: nothing more is said.
  if (!Erreur)
    ExecuterAvecPatience(
        Texte("FicheParametresInternetTestEnCours", "Test de la connexion au serveur SMTP en cours ..."),
        [&] { Erreur = Client->Tester(); });
  // Has to come before the look at Erreur: a test given up with Erreur still null would otherwise
  // be announced as a success.
  if (Client->Abandonne()) return;
  // The box's first line says what failed, the step of the exchange (TClientSmtp).
  if (Erreur)
    Informer(Erreur->GetMessage());
  else
    Informer(Texte("FicheParametresInternetSuccesTest",
                   "La connexion avec le serveur SMTP a pu être établie correctement."));
}

bool TFicheParametresInternet::Executer() {
  FRefuserFermeture = false;
  ShowModal();
  // Both conditions are needed. FValide may already be true from the settings shown, so it does
  // not prove a validation by itself; the button clicked tells that apart from a cancel.
  return BoutonClique() == VMBOK && FValide;
}

// On a cancel it returns False and leaves Parametres untouched. The dialog has no owner component,
// so the TPtr is what releases it on both ways out.
bool DemanderParametresInternetSkinee(TypeParametresInternet& Parametres) {
  TPtr<TFicheParametresInternet> Fiche(Create<TFicheParametresInternet>(nullptr, SkinApplication(1)));
  Fiche->AfficherParametres(Parametres);
  if (!Fiche->Executer()) return false;
  Parametres = Fiche->LireParametres();
  Parametres.Valide = true;
  return true;
}

}  // namespace kz
