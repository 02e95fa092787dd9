#pragma once
// The controller's main window without its screens: it owns the server component, wires its events,
// loads the connection settings and the client-server security settings, starts the server when it is
// shown, and stops it and saves the connection settings when it closes. The window of the user
// interface attaches its tabs, menus and lock to this object; without it the controller runs headless
// (service mode, or a program started from a terminal) with exactly this behaviour.
//
// Nobody is ever logged in on this object (the login dialog belongs to the window): an access request
// that is not interactive is granted, as in service mode, and an interactive one asks
// VerifierDroitsConnexion, which refuses here.
//
// Program-wide: the main window (null when there is none), the server component (for the screens),
// and the security settings object, made by the module's initialisation and freed by its finalisation.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/VCLRegis.h"
#include "network/server/VclServeurControleur.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/System.h"

namespace kz {

class TClassParametreSecuriteClientServeur;
class TInterlocuteurReseau;

class TFichePrincipaleControleur : public TObject {
  KZ_CLASSE(TFichePrincipaleControleur, TObject)
 public:
  TFichePrincipaleControleur();
  // The remote interlocutor goes before the server it is bound to; the connection-log timer stops.
  ~TFichePrincipaleControleur() override;

  // The creation: the remote interlocutor bound to the server, "KZ", the connection settings, the
  // title, the server reference, the security settings bound to the black list and the presence
  // limiter and loaded from "controleur.txt", and the connection-log timer.
  void FormCreate();
  // Starts the server (UDP and TCP). DemandeInteractive stays False: without a window nobody can be
  // asked to log in.
  void FormShow();
  // Stops the server (not interactive); True when it is no longer active.
  bool FormCloseQuery();
  // The program ends: the server stops telling every connected program why (CM_DECONNEXION, "the
  // server stops"), then the loop turns until their sockets have closed, at most
  // ISocketClientTcp::DelaiMaxFermeture, so that the order is not lost with the process.
  void ArreterServeurFinProgramme();
  // Saves the connection settings and closes the protocol trace.
  void FormClose();
  // A logoff or shutdown in service mode: saves the connection settings.
  void WMQueryEndSession();

  // The state line: "<control> <name> " followed by the translated active or stopped text; written to
  // the message log when it changes.
  void MettreAJourEtatServeur();
  const std::string& EtatServeur() const { return FEtatServeur; }
  // The window's title: the product title (four parts, kind 2, with the name).
  void MaJTitre();
  const std::string& Titre() const { return FTitre; }

  // Administrateur: the supervisor's rights are needed; ProfilServeur: the administration of that
  // server profile (0 none). Nobody logged in: granted unless DemandeInteractive, when
  // VerifierDroitsConnexion decides.
  bool DemanderAcces(bool Administrateur, uint32_t ProfilServeur, bool Reafficher);
  bool DemandeInteractive() const { return FDemandeInteractive; }
  void SetDemandeInteractive(bool Valeur) { FDemandeInteractive = Valeur; }
  uint32_t UtilisateurConnecte() const { return FUtilisateurConnecte; }
  bool EstVerrouille() const { return FUtilisateurConnecte == 0; }

  // The service commands of the "Fichier" menu, which the window's menu items call (their captions:
  // LibellesCommandesServicesNT). Each first asks for the supervisor's access (DemanderAcces); each
  // ends with MettreAJourCommandesServicesNT.
  // Register: EnregistrerServiceAvecPatience, then "... sera exécuté comme un service système." or
  // the failure's message (the rights message when this process may not, else "Veuillez renouveler
  // l'opération plus tard.").
  void CmdEnregistrerLeServiceClick();
  // Unregister: refused in service mode ("Cette commande nécessite que ..."); otherwise
  // DesenregistrerServiceAvecPatience, then "... ne sera plus exécuté ..." or the failure's message.
  void CmdDesEnregistrerLeServiceClick();
  // Remove the family's units holding "KZ": refused in service mode; otherwise
  // SupprimerServicesFamilleAvecPatience("KZ"), which confirms first and reports.
  void CmdDesEnregistrerLesServicesClick();
  // The commands' state: visible when systemd can be asked; register enabled when the application's
  // service does not exist, unregister when it does, remove-all when the family has units of its own
  // holding "KZ" (ServiceControlManager.h).
  void MettreAJourCommandesServicesNT();
  bool CommandesServicesNTVisibles() const { return FCommandesServicesVisibles; }
  bool CommandeEnregistrerServiceActive() const { return FCommandeEnregistrerActive; }
  bool CommandeDesenregistrerServiceActive() const { return FCommandeDesenregistrerActive; }
  bool CommandeDesenregistrerServicesActive() const { return FCommandeDesenregistrerTousActive; }
  // The three captions, in menu order.
  static void LibellesCommandesServicesNT(std::string& Enregistrer, std::string& Desenregistrer,
                                          std::string& DesenregistrerTous);

  // The server's event handlers.
  // Fills the host record the server sends: byte 0 := 0, the version parts 6, 0, 7, 2 at 341.
  void ServeurRemplirHost(TCommunicationIp* Sender, TypeHostServeur& Host);
  // Another controller answers on the network: both communications stop, then the message naming it
  // goes to SurServeurArrete when set (the application decides what becomes of a controller that
  // serves nothing), else it is shown.
  void ServeurSurDetectionServeurPresent(TCommunicationUdpServeur* Sender, const sockaddr_in& Adresse,
                                         const TypeConnexionClient& Client);
  std::function<void(const std::string& Raison)> SurServeurArrete;
  // A tick of the connection-log timer.
  void Enregistrementconnexionclientserveur();

  TVmServeurControleur& Serveur() { return *FServeur; }
  TRegistre& Registre() { return *FRegistre; }
  const std::string& CodeProduit() const { return FCodeProduit; }
  // The connection-log timer's interval in ms, 0 when it does not run.
  int32_t IntervalleJournal() const { return FIntervalleJournal; }

 protected:
  // The login dialog's check; refused where there is no window.
  virtual bool VerifierDroitsConnexion(uint8_t Mode, uint32_t ProfilServeur);

 private:
  void ArreterMinuterieJournal();

  TPtr<TVmServeurControleur> FServeur;
  TPtr<TRegistre> FRegistre;
  TInterlocuteurReseau* FInterlocuteurDistant = nullptr;
  std::string FCodeProduit;
  std::string FTitre;
  std::string FEtatServeur;
  bool FDemandeInteractive = false;
  uint32_t FUtilisateurConnecte = 0;
  TIdentifiantSurveillance FMinuterieJournal = 0;
  bool FCommandesServicesVisibles = false;
  bool FCommandeEnregistrerActive = false;
  bool FCommandeDesenregistrerActive = false;
  bool FCommandeDesenregistrerTousActive = false;
  int32_t FIntervalleJournal = 0;
};

// The main window, null when there is none.
TFichePrincipaleControleur* FichePrincipaleControleur();
void DefinirFichePrincipaleControleur(TFichePrincipaleControleur* Fiche);
// The main window's server component, null when there is none.
TVmServeurControleur* ServeurControleur();
// The security settings object (null outside the module's life).
TClassParametreSecuriteClientServeur* ParametreSecuriteClientServeur();

// The module's initialisation (the security settings object) and finalisation (frees it).
void InitialiserModuleEslPrincipal();
void FinaliserModuleEslPrincipal();

}  // namespace kz
