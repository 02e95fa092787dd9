#pragma once
// The connection settings screen (TFicheParametresControleur, tab "PRM_CNX" of the main window): the
// server's UDP and TCP ports, the machine's addresses and the TCP port the programs connect to. The
// ports can be changed only while the server is stopped; "Valeurs par défaut" puts the component's
// defaults back. Every visit saves the settings: the screen writes them when it goes, as long as the
// main window exists.
//
// A port is typed in place over its entry (VclSaisiePort.h), from 1024 up: the controller listens on
// these ports, and a lower one needs privileges the service does not have. The number is what the
// server keeps.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "controller/screens/FicheActualisable.h"
#include "platform/gui/StdCtrls.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinGroupBox.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelTitre.h"
#include "ui/skin/VMbsSkinBoxCtrls.h"

namespace kz {

class TFichePrincipaleControleur;

// The lowest port the connection screen accepts.
constexpr int32_t PremierPortConnexion = 1024;

// The port a text gives the connection screen (VclSaisiePort.h's judgement from 1024 up, blanks
// removed) for Protocole ("udp", "tcp"); 0 when the screen refuses the text.
uint16_t PortConnexionAccepte(const std::string& Texte, const char* Protocole);

// Moves Controle to the left position Marge plus, when Reference is given, Reference's right edge.
void PlacerApres(TControl* Controle, const TControl* Reference, int32_t Marge);

class TFicheParametresControleur : public TVMSkinFrame, public IFicheActualisable {
  KZ_CLASSE(TFicheParametresControleur, TVMSkinFrame)
  KZ_INTERFACES(IFicheActualisable)
 public:
  explicit TFicheParametresControleur(TComponent* Owner);
  // Saves the settings when the main window still exists, unless the program ends: its stop saves them
  // once, and that save decides the exit status.
  void BeforeDestruction() override;
  bool InitialiserDepuisRessource() override;

  // The entries show the server's ports, the addresses are listed, the TCP port repeated; the entries
  // and the default button are enabled only while the server is stopped.
  void Actualiser() override;

  TVMbsSkinEdit* PanelSaisiePortUDP() const { return FPortUdp; }
  TVMbsSkinEdit* PanelSaisiePortTCP() const { return FPortTcp; }
  TVMbsSkinButton* BtnDefaut() const { return FBtnDefaut; }
  TLabel* LabelAdresseIp() const { return FLabelAdresseIp; }
  TLabel* ListAdressesIp() const { return FListAdressesIp; }
  TLabel* LabelValeurPortTcp() const { return FLabelValeurPortTcp; }
  // The in-place entry of the port of the entry of that tag (1 UDP, 2 TCP), while the server is
  // stopped; an accepted port becomes the server's, then the screen is shown again.
  void PanelPortClick(int32_t Tag);
  // The server's default ports (both 49300), then the screen is shown again. A press on the button
  // ends a port's entry first, validating it; when the click comes while that entry's loop still runs,
  // the defaults wait until the entry has given its port, so that they are what remains.
  void BtnDefautClick();

  // The machine's IPv4 addresses as the screen lists them (replaceable by tests).
  std::function<std::vector<std::string>()> AdressesLocales;

 private:
  TLabel* Libelle(TWinControl* Parent, const char* Nom, const std::string& Texte, int32_t Gauche, int32_t Haut,
                  int32_t Largeur = 0);
  TVMbsSkinEdit* EntreePort(TWinControl* Parent, const char* Nom, int32_t Tag, int32_t Gauche, int32_t Haut);
  TFichePrincipaleControleur* Fiche() const;

  TVMSkinPanel* FPanelListe = nullptr;
  TVMSkinPanelTitre* FPanelTitre = nullptr;
  TVMSkinGroupBox* FGroupeUdp = nullptr;
  TVMSkinGroupBox* FGroupeTcp = nullptr;
  TVMbsSkinEdit* FPortUdp = nullptr;
  TVMbsSkinEdit* FPortTcp = nullptr;
  TLabel* FLabelPortUdp = nullptr;  // beside its entry, greyed with it
  TLabel* FLabelPortTcp = nullptr;
  TLabel* FLabelAdresseIp = nullptr;
  TLabel* FListAdressesIp = nullptr;
  TLabel* FLabelValeurPortTcp = nullptr;
  TVMbsSkinButton* FBtnDefaut = nullptr;
  std::vector<std::string> FAdresses;
  bool FActualisation = false;
  bool FSaisiePort = false;         // a port's entry runs (PanelPortClick)
  bool FDefautApresSaisie = false;  // the default button was clicked meanwhile
};

}  // namespace kz
