/*
 * Shows the server's UDP and TCP ports and the machine's addresses, and lets the ports be changed
 * while the server is stopped. InitialiserDepuisRessource builds the controls once, and Actualiser
 * then copies the server's state into them. A click or Return on an entry goes to PanelPortClick,
 * which runs the in-place typing, hands an accepted text to the server and refreshes. The screen
 * keeps no port of its own: it finds the server through the main window's core, which may be
 * absent, so each use tests for null.
 */
#include "controller/app/EslParametresControleur.h"

#include <utility>

#include "controller/app/EslPrincipal.h"
#include "controller/app/TraductionApplication.h"
#include "controller/screens/VclSaisiePort.h"
#include "platform/net/Sockets.h"
#include "platform/rtl/SysUtils.h"
#include "ui/controls/Saisies.h"

namespace kz {

// A Protocole other than "udp" is judged as TCP. The 0 returned for a refused text cannot be
// mistaken for a port, since accepted ones start at PremierPortConnexion (1024).
uint16_t PortConnexionAccepte(const std::string& Texte, const char* Protocole) {
  const TJugementPort J = JugerPort(Texte, std::string_view(Protocole) == "udp" ? 0 : 1, PremierPortConnexion);
  return J.Acceptee ? static_cast<uint16_t>(J.Port) : 0;
}

// Only the left edge moves. With a reference at 40 that is 60 wide and a margin of 8, the control
// goes to 40 + 60 + 8 = 108; without a reference it goes to the margin itself.
void PlacerApres(TControl* Controle, const TControl* Reference, int32_t Marge) {
  const int32_t Gauche = Marge + (Reference ? Reference->Left() + Reference->Width() : 0);
  Controle->SetBounds(Gauche, Controle->Top(), Controle->Width(), Controle->Height());
}

KZ_IMPLEMENTER_CLASSE(TFicheParametresControleur)

TFicheParametresControleur::TFicheParametresControleur(TComponent* Owner) : TVMSkinFrame(Owner) {
  // The member and the network function share a name, hence the explicit ::kz:: inside the lambda.
  AdressesLocales = [] {
    std::vector<std::string> Liste;
    for (const sockaddr_in& A : ::kz::AdressesLocales()) Liste.push_back(TexteAdresse(A));
    return Liste;
  };
}

bool TFicheParametresControleur::InitialiserDepuisRessource() {
  SetBounds(0, 0, 894, 627);
  FPanelListe = Create<TVMSkinPanel>(this);
  FPanelListe->SetName("PanelListe");
  FPanelListe->SetParent(this);
  FPanelListe->SetAlign(alClient);
  FPanelListe->SetBorderWidth(2);
  FPanelTitre = Create<TVMSkinPanelTitre>(this);
  FPanelTitre->SetName("PanelTitre");
  FPanelTitre->SetParent(FPanelListe);
  FPanelTitre->SetAlign(alTop);
  FPanelTitre->SetHeight(24);
  FPanelTitre->SetCaption(std::string(" ").append(
      ChaineTraduiteApplication("EslParametresControleurParametresConnexion", "Paramètres de connexion")));
  Libelle(FPanelListe, "LabelCommentaire",
          ChaineTraduiteApplication("EslParametresControleurCommentaire",
                                    "Pour toute modification, le contrôleur doit être arrêté."),
          20, 40);

  FGroupeUdp = Create<TVMSkinGroupBox>(this);
  FGroupeUdp->SetName("EdTPanelParamUdp");
  FGroupeUdp->SetParent(FPanelListe);
  FGroupeUdp->SetBounds(20, 70, 700, 110);
  FGroupeUdp->SetCaption(
      ChaineTraduiteApplication("EslParametresControleurAccesAuto", "Accès automatique au contrôleur"));
  FLabelPortUdp =
      Libelle(FGroupeUdp, "Label1",
              ChaineTraduiteApplication("EslParametresControleurPortEcouteUDP", "Port d'écoute UDP  :"), 16, 16);
  FPortUdp = EntreePort(FGroupeUdp, "PanelSaisiePortUDP", 1, 180, 14);
  Libelle(FGroupeUdp, "Commentaire1",
          ChaineTraduiteApplication("EslParametresControleurCommantaire1",
                                    "A saisir dans les paramètres de connexion des serveurs et des clients pour "
                                    "effectuer une recherche automatique du contrôleur."),
          16, 48, 660)
      ->SetWordWrap(true);

  FGroupeTcp = Create<TVMSkinGroupBox>(this);
  FGroupeTcp->SetName("EdTPanelParamTcp");
  FGroupeTcp->SetParent(FPanelListe);
  FGroupeTcp->SetBounds(20, 195, 700, 190);
  FGroupeTcp->SetCaption(ChaineTraduiteApplication("EslParametresControleurAccesDirect", "Accès direct au contrôleur"));
  FLabelPortTcp =
      Libelle(FGroupeTcp, "LabelPortsTCP",
              ChaineTraduiteApplication("EslParametresControleurPortEcouteTCP", "Port d'écoute TCP  :"), 16, 16);
  FPortTcp = EntreePort(FGroupeTcp, "PanelSaisiePortTCP", 2, 180, 14);
  Libelle(FGroupeTcp, "LabelPourInformations",
          ChaineTraduiteApplication("EslParametresControleurAdresseControleur", "Adresse du contrôleur :"), 16, 52);
  FLabelAdresseIp = Libelle(FGroupeTcp, "LabelAdresseIp", std::string(), 40, 76);
  FListAdressesIp = Libelle(FGroupeTcp, "ListAdressesIp", std::string(), 140, 76);
  TLabel* LabelPortTcp = Libelle(FGroupeTcp, "LabelPortTcp",
                                 ChaineTraduiteApplication("EslParametresControleurPortTCP", "Port TCP :"), 40, 98);
  FLabelValeurPortTcp = Libelle(FGroupeTcp, "LabelValeurPortTcp", std::string(), 140, 98);
  // The caption of the label before it is already set, so its width is the translated text's and
  // the value follows it in any language.
  PlacerApres(FLabelValeurPortTcp, LabelPortTcp, 8);
  Libelle(FGroupeTcp, "Commentaire2",
          ChaineTraduiteApplication("EslParametresControleurCommantaire2",
                                    "A saisir dans les paramètres de connexion des serveurs et des clients pour une "
                                    "connexion directe au contrôleur."),
          16, 128, 660)
      ->SetWordWrap(true);

  FBtnDefaut = Create<TVMbsSkinButton>(this);
  FBtnDefaut->SetName("BtnDefaut");
  FBtnDefaut->SetParent(FPanelListe);
  FBtnDefaut->SetBounds(20, 400, 160, 25);
  FBtnDefaut->SetCaption(ChaineTraduiteApplication("EslParametresControleurValeursParDefaut", "Valeurs par défaut"));
  // A press first ends an in-place entry, cancelled: the defaults replace both ports, and a text the
  // entry would refuse is not worth a box.
  FBtnDefaut->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { TerminerSaisieEnCours(true); };
  FBtnDefaut->OnClick = [this](TObject*) { BtnDefautClick(); };
  // Comes last because Actualiser writes to the entries, labels and button made above without
  // testing them for null.
  Actualiser();
  return true;
}

TLabel* TFicheParametresControleur::Libelle(TWinControl* Parent, const char* Nom, const std::string& Texte,
                                            int32_t Gauche, int32_t Haut, int32_t Largeur) {
  TLabel* L = Create<TLabel>(this);
  L->SetName(Nom);
  L->SetParent(Parent);
  L->SetTransparent(true);
  // A given width makes a fixed box 32 pixels high, which the callers use for wrapped
  // explanations; with 0 the label keeps its own size.
  if (Largeur > 0) {
    L->SetAutoSize(false);
    L->SetBounds(Gauche, Haut, Largeur, 32);
  } else {
    L->SetBounds(Gauche, Haut, L->Width(), L->Height());
  }
  L->SetCaption(Texte);
  return L;
}

// Tag tells the two entries apart, 1 for UDP and 2 for TCP, and is captured by both handlers so
// that they share PanelPortClick.
TVMbsSkinEdit* TFicheParametresControleur::EntreePort(TWinControl* Parent, const char* Nom, int32_t Tag, int32_t Gauche,
                                                      int32_t Haut) {
  auto* E = Create<TVMbsSkinEdit>(this);
  E->SetName(Nom);
  E->SetParent(Parent);
  E->SetTag(Tag);
  E->SetBounds(Gauche, Haut, 60, 17);
  E->SetMaxLength(15);
  E->SetTabStop(true);
  // The port is typed in place over the entry (a click, or Enter while it has the focus).
  E->SetReadOnly(true);
  E->OnMouseUp = [this, Tag](TObject*, TMouseButton Bouton, TShiftState, int32_t, int32_t) {
    if (Bouton == mbLeft) PanelPortClick(Tag);
  };
  E->OnKeyPress = [this, Tag](TObject*, char& Key) {
    if (Key != '\r') return;
    // Clears the key so that the Return that opens the typing is not handled a second time as a
    // character.
    Key = 0;
    PanelPortClick(Tag);
  };
  return E;
}

TFichePrincipaleControleur* TFicheParametresControleur::Fiche() const { return FichePrincipaleControleur(); }

void TFicheParametresControleur::BeforeDestruction() {
  // At the program's end the stop has saved them, and its save decides the exit status.
  if (TFichePrincipaleControleur* F = Fiche(); F && !F->FinProgramme()) F->EnregistrerParametresConnexion();
  TVMSkinFrame::BeforeDestruction();
}

void TFicheParametresControleur::Actualiser() {
  TFichePrincipaleControleur* F = Fiche();
  // FActualisation stops a nested refresh, and PanelPortClick tests it too, so no typing starts
  // while the controls are being filled.
  if (!F || FActualisation) return;
  FActualisation = true;
  TVmServeurControleur& S = F->Serveur();
  FPortUdp->SetText(S.GetPortUdpServeur());
  FPortTcp->SetText(S.GetPortTcpServeur());
  FAdresses = AdressesLocales ? AdressesLocales() : std::vector<std::string>();
  // No address or a single one takes the singular caption, two or more the plural.
  FLabelAdresseIp->SetCaption(FAdresses.size() < 2
                                  ? ChaineTraduiteApplication("EslParametresControleurAdresseIP", "Adresse IP :")
                                  : ChaineTraduiteApplication("EslParametresControleurAdressesIP", "Adresses IP :"));
  std::string Liste;
  for (const std::string& A : FAdresses) Liste += (Liste.empty() ? "" : "   ") + A;
  FListAdressesIp->SetCaption(Liste);
  // Placed again at each refresh, because the singular and plural captions differ in width.
  PlacerApres(FListAdressesIp, FLabelAdresseIp, 8);
  FLabelValeurPortTcp->SetCaption(S.GetPortTcpServeur());
  const bool Arrete = !S.EstActif();
  for (TControl* C : std::initializer_list<TControl*>{FPortUdp, FPortTcp, FLabelPortUdp, FLabelPortTcp})
    C->SetEnabled(Arrete);
  FBtnDefaut->SetEnabled(Arrete);
  FActualisation = false;
}

void TFicheParametresControleur::PanelPortClick(int32_t Tag) {
  TFichePrincipaleControleur* F = Fiche();
  TVMbsSkinEdit* Entree = Tag == 1 ? FPortUdp : FPortTcp;
  // The server's state is tested as well as the entry's, since the entry shows only what the last
  // refresh saw. SaisieEnCours keeps a second typing from starting over one that runs.
  if (!F || FActualisation || !Entree->Enabled() || F->Serveur().EstActif() || SaisieEnCours()) return;
  std::string Texte = Tag == 1 ? F->Serveur().GetPortUdpServeur() : F->Serveur().GetPortTcpServeur();
  // The screen may go while the entry or its box waits (the lock frees it).
  const TReferenceFaible<TFicheParametresControleur> Moi(this);
  FSaisiePort = true;
  FDefautApresSaisie = false;
  const bool Valide =
      SaisirPortRect(Entree->Parent(), Entree->BoundsRect(), Tag == 1 ? 0 : 1, PremierPortConnexion, Texte);
  // Tested before any member is touched: once the screen has been freed, even clearing FSaisiePort
  // would write to dead memory.
  if (!Moi) return;
  FSaisiePort = false;
  // Looked up again, and the server's state tested again, because the typing let other events run:
  // the main window may have gone or the server started meanwhile. The typed port is then dropped.
  F = Fiche();
  if (Valide && F && !F->Serveur().EstActif()) {
    if (Tag == 1)
      F->Serveur().SetPortUdpServeur(Texte);
    else
      F->Serveur().SetPortTcpServeur(Texte);
  }
  // The typed port has been stored by now, so the defaults overwrite it. The exchange clears the
  // request so that it serves once.
  if (std::exchange(FDefautApresSaisie, false)) return BtnDefautClick();
  Actualiser();
}

void TFicheParametresControleur::BtnDefautClick() {
  // Only remembers the click while a typing runs; PanelPortClick calls this method again when that
  // typing has returned.
  if (FSaisiePort) {
    FDefautApresSaisie = true;
    return;
  }
  if (TFichePrincipaleControleur* F = Fiche(); F && !F->Serveur().EstActif()) F->Serveur().InitialiserPorts();
  Actualiser();
}

}  // namespace kz
