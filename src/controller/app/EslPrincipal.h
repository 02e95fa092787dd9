#pragma once
// The controller's main window without its screens: it owns the server component, wires its events,
// loads the connection settings and the client-server security settings, starts the server when it is
// shown, and stops it and saves the connection settings when it closes. The window of the user
// interface attaches its tabs, menus and lock to this object; without it the controller runs headless
// (service mode, or a program started from a terminal) with exactly this behaviour.
//
// The login belongs to the window (TFormServeurControleur): headless, nobody ever logs in, an access
// request that is not interactive is granted, as in service mode, and an interactive one asks
// VerifierDroitsConnexion, which refuses unless the window answers it (SurVerifierDroitsConnexion).
//
// Program-wide: the main window (null when there is none), the server component (for the screens),
// and the security settings object, made by the module's initialisation and freed by its finalisation.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "controller/mail/EnvoiCourriersHtml.h"
#include "controller/mail/ParametresInternet.h"
#include "framework/VCLRegis.h"
#include "network/server/VclServeurControleur.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/net/BoucleEvenements.h"
#include "platform/rtl/System.h"
#include "ui/skin/Affichage.h"
#include "ui/skin/GroupeDeTravailKZ.h"
#include "ui/skin/Onglet.h"
#include "ui/skin/VMControleOngletsEtAffichages.h"
#include "ui/skin/VMFlatBoutonImage.h"
#include "ui/skin/VMMainMenu.h"
#include "ui/skin/VMSkinFrame.h"
#include "ui/skin/VMSkinPanel.h"
#include "ui/skin/VMSkinPanelArrondi.h"
#include "ui/skin/VMbsSkinCtrls.h"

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
  // Starts the server (TCP, and UDP when its activation flag is set). On the desktop (ModeBureau) the start is
  // interactive: the supervisor's login is asked first; headless DemandeInteractive stays False, nobody can be asked.
  // What it ends in is logged by JournaliserDemarrage, not as a change of state.
  void FormShow();
  // The start line, once the start has ended (LigneEtatServeur: "en service", or "démarré hors
  // service"), then, when the server does not serve, that the window can start it. From then on every
  // change of state is logged with the same line (MettreAJourEtatServeur: "en service", "arrêté"), and
  // every later start (ActiverServeur) that fails. A TCP port refused is logged as it is refused,
  // before its box: at the start before the start line, from the window with the hint.
  void JournaliserDemarrage();
  // What the server does and where, as every start and stop line of the log says it, whatever made the
  // start or the stop (the program's start, the window's button, an import, another controller, the
  // program's end): "<product> <Etat> (service|programme) : port UDP <u>, port TCP <t>, données
  // <folder>.", the ports those the server has then.
  std::string LigneEtatServeur(const std::string& Etat) const;
  // A later start of the server, asked from the window (interactive, as the window sets it): when it
  // does not serve, the log says why, as after the start.
  void ActiverServeur();
  bool ModeBureau() const { return FModeBureau; }
  void SetModeBureau(bool Valeur) { FModeBureau = Valeur; }
  // How many programs are connected to the server's TCP side (its connections).
  int32_t NombreClientsConnectes();
  // Stops the server (not interactive); True when it is no longer active.
  bool FormCloseQuery();
  // The program ends: the server stops telling every connected program why (CM_DECONNEXION, "the
  // server stops"), then the loop turns until their sockets have closed, at most
  // ISocketClientTcp::DelaiMaxFermeture, so that the order is not lost with the process.
  void ArreterServeurFinProgramme();
  // Saves the connection settings and closes the protocol trace, once: the window closed from its menu
  // ends the program, whose stop closes this again.
  void FormClose();
  // The program ends (ArreterServeurFinProgramme began): the stop saves the connection settings itself.
  bool FinProgramme() const { return FArretFinProgramme; }
  // A logoff or shutdown in service mode: saves the connection settings.
  void WMQueryEndSession();
  // Saves the connection settings in both roots (TslParametre.h).
  void EnregistrerParametresConnexion();
  // Whether the next start would read back the last save of the connection settings (true before
  // any; EcrireParametresConnexion): what it lost is logged by the save itself.
  bool ParametresConnexionEnregistres() const { return FParametresEnregistres; }

  // The state line: "<control> <name> " followed by the translated active or stopped text; when it
  // changes after the start line (JournaliserDemarrage), the log says so with LigneEtatServeur.
  void MettreAJourEtatServeur();
  const std::string& EtatServeur() const { return FEtatServeur; }
  // The window's title: the product title (four parts, kind 2, with the name), followed, when a user
  // is logged in, by " - ", the user's code and "connecté"; then SurTitre.
  void MaJTitre();
  std::function<void()> SurTitre;
  // Told after every MettreAJourEtatServeur, changed or not.
  std::function<void()> SurEtatServeur;
  const std::string& Titre() const { return FTitre; }

  // Administrateur: the supervisor's rights are needed; ProfilServeur: the administration of that
  // server profile (0 none). Nobody logged in: granted unless DemandeInteractive, when
  // VerifierDroitsConnexion decides.
  bool DemanderAcces(bool Administrateur, uint32_t ProfilServeur, bool Reafficher);
  bool DemandeInteractive() const { return FDemandeInteractive; }
  void SetDemandeInteractive(bool Valeur) { FDemandeInteractive = Valeur; }
  uint32_t UtilisateurConnecte() const { return FUtilisateurConnecte; }
  bool EstVerrouille() const { return FUtilisateurConnecte == 0; }
  // Nothing when Numero is the user already logged in; else the user (the users table's record
  // number, 0: nobody, the window locked) is told to SurUtilisateurConnecte, then MaJTitre.
  void DefinirUtilisateurConnecte(uint32_t Numero);
  std::function<void()> SurUtilisateurConnecte;
  // The login of an interactive access request, for the window: answers whether the user who logged
  // in (then the users table's current record) has the rights of Mode (0 the supervisor, 1 an
  // administrator of ProfilServeur, 2 a potential administrator).
  std::function<bool(uint8_t Mode, uint32_t ProfilServeur)> SurVerifierDroitsConnexion;
  // An access request with Reafficher that was granted shows the current screen again.
  std::function<void()> SurReafficher;
  // A login that would unlock the window to show the current screen again (an access request with
  // Reafficher): asked, the user who logged in being the users table's current record, whether that
  // user may see it; a refusal (said by the window) leaves the window locked, nobody logged in.
  std::function<bool()> SurDeverrouillagePermis;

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
  // serves nothing), else it is shown. Only the first answer counts: once stopped, the server hears
  // no more, and an answer read meanwhile says nothing new.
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
  // The security settings screen's change: the settings text is applied and written by the security
  // settings object, then the connection-log timer starts again with the interval of the new level
  // (stopped when the level keeps no log).
  TypeResultatParametresSecurite AppliquerParametresSecurite(const std::string& Texte);

 protected:
  // The login dialog's check: SurVerifierDroitsConnexion; refused where there is no window.
  virtual bool VerifierDroitsConnexion(uint8_t Mode, uint32_t ProfilServeur);

 private:
  void ArreterMinuterieJournal();
  // What a start starts: the TCP side, and the UDP side (which answers presence requests) only when
  // the settings' activation flag ("Activation UDP") is set.
  TypeCommunicationsCS CommunicationsDemarrees() const;
  // That the server does not serve and that the window can start it.
  void JournaliserHorsService();
  // Starts the connection-log timer when the security settings keep a log.
  void DemarrerMinuterieJournal();

  TPtr<TVmServeurControleur> FServeur;
  TPtr<TRegistre> FRegistre;
  TInterlocuteurReseau* FInterlocuteurDistant = nullptr;
  std::string FCodeProduit;
  std::string FTitre;
  std::string FEtatServeur;
  bool FParametresEnregistres = true;
  bool FFermee = false;                 // FormClose ran
  bool FDemarrageJournalise = false;    // the start line is written: changes of state are logged
  bool FHorsServiceJournalise = false;  // the window's start failed, and its port's refusal said so
  bool FDemandeInteractive = false;
  bool FArretFinProgramme = false;  // the program ends: the server's stop is granted, whoever is logged in
  bool FModeBureau = false;
  bool FAutreControleurSignale = false;  // since the server last started
  uint32_t FUtilisateurConnecte = 0;
  TIdentifiantSurveillance FMinuterieJournal = 0;
  bool FCommandesServicesVisibles = false;
  bool FCommandeEnregistrerActive = false;
  bool FCommandeDesenregistrerActive = false;
  bool FCommandeDesenregistrerTousActive = false;
  int32_t FIntervalleJournal = 0;
};

// The four tabs of the main window.
class TOngletPlannings : public TOnglet {
  KZ_CLASSE(TOngletPlannings, TOnglet)
 public:
  using TOnglet::TOnglet;
};
class TOngletUtilisateurs : public TOnglet {
  KZ_CLASSE(TOngletUtilisateurs, TOnglet)
 public:
  using TOnglet::TOnglet;
};
class TOngletParametresConnexion : public TOnglet {
  KZ_CLASSE(TOngletParametresConnexion, TOnglet)
 public:
  using TOnglet::TOnglet;
};
class TOngletParametresSecurite : public TOnglet {
  KZ_CLASSE(TOngletParametresSecurite, TOnglet)
 public:
  using TOnglet::TOnglet;
};

// The desktop's main window: the core above (server, settings, access rule) under a window of 840 x
// 606 with the state line and the start/stop button, the four tabs of the "PRNCP" work group with
// their seven displays, the screen of the current display (an empty skinned frame for a screen the
// program does not hold), the lock button and the home picture shown while locked, and the menu.
//
// Locked (nobody logged in): the home picture fills the screen area, no screen is shown, the activity
// watcher is stopped; any tab or display (the current tab clicked included) asks for a login.
// Unlocked: the screens show, the watcher runs (DelaiVerrouillageAutomatique seconds) while the
// automatic lock is on. Only DefinirUtilisateurConnecte moves between the two: the login unlocks, the
// lock button and the watcher lock.
//
// Every menu command but "Quitter" and "A propos ..." needs a logged-in user, and the service
// commands the supervisor: on a locked console the command asks for that login first, and runs only
// once it succeeded. Closing the window asks first when programs are connected, then stops the server
// (the supervisor's login when nobody is logged in) and saves the connection settings.
class TFormServeurControleur : public TForm {
  KZ_CLASSE(TFormServeurControleur, TForm)
 public:
  // The window's components and its core (FormCreate: the core's creation, the work group, the
  // tabs, the menu, the lock).
  explicit TFormServeurControleur(TComponent* Owner);
  ~TFormServeurControleur() override;
  // FormDestroy: the screen, the lock picture and the work group go; the watcher forgets the window.
  void BeforeDestruction() override;

  TFichePrincipaleControleur& Noyau() const { return *FNoyau; }
  TVMSkinPanel* PanelServeur() const { return FPanelServeur; }
  TLabel* LabelTitre() const { return FLabelTitre; }
  TVMControleOngletsEtAffichages* ControleOnglets() const { return FControleOnglets; }
  TVMFlatBoutonImage* BoutonVerrou() const { return FBoutonVerrou; }
  TVMbsSkinButton* ButtonArretDemarrage() const { return FButtonArretDemarrage; }
  TVMSkinPanelArrondi* PanelContainer() const { return FPanelContainer; }
  TVMSkinPanelArrondi* SkinPanelArrondi() const { return FSkinPanelArrondi; }
  TImage* ImageVerrou() const { return FImageVerrou; }
  TVMMainMenu* MainMenu() const { return FMainMenu; }
  TGroupeDeTravailKZ* GroupeDeTravail() const { return FGroupeDeTravail.get(); }
  // The screen shown, null when none (locked).
  TVMSkinFrame* EcranCourant() const { return FEcranCourant; }
  bool VerrouillageAuto() const { return FVerrouillageAuto; }
  int32_t DelaiVerrouillage() const { return FDelaiVerrouillage; }
  TMenuItem* CmdEnregistrerLeService() const { return FCmdEnregistrerLeService; }
  TMenuItem* CmdDesEnregistrerLeService() const { return FCmdDesEnregistrerLeService; }
  TMenuItem* CmdDesEnregistrerLesServices() const { return FCmdDesEnregistrerLesServices; }
  TMenuItem* CmdModifierMotDePasse() const { return FCmdModifierMotDePasse; }
  TMenuItem* CmdQuitter() const { return FCmdQuitter; }
  TMenuItem* CmdActiverDesactiverVerrouillageAuto() const { return FCmdVerrouillageAuto; }
  TMenuItem* CmdApropos() const { return FCmdApropos; }
  TMenuItem* CmdMessagerieElectronique() const { return FCmdMessagerieElectronique; }

  // The display CleAffichage of the tab CleOnglet becomes current, with the consent of the tab and
  // of the display (a login when locked), and its screen is shown. False when nothing changed: no
  // current tab, the same screen already shown (unless Forcer), or consent refused.
  bool AfficherEcran(const std::string& CleOnglet, const std::string& CleAffichage, bool Forcer);
  // AfficherEcran with the current tab's and display's keys.
  bool ReafficherEcranCourant(bool Forcer);
  // The screen shown rebuilds itself (IFicheActualisable).
  void RafraichirEcranCourant();
  // The screen shown reads again one record the directory told changed.
  void RafraichirEnregistrement(TypeTableBaseUtilisateurs Table, TypeGenreModif Genre, uint32_t Ident);
  void Verrouiller();
  void Deverrouiller();
  // The state line and the button follow the server.
  void MettreAJourEtatServeur();
  // The menu's service commands follow the core's state.
  void MettreAJourCommandesServicesNT();
  // The closing sequence of the window (see the class comment); False keeps the window open.
  bool FormCloseQuery();
  void FormClose();
  // Whether the user may stop the server (the supervisor's right; a locked window asks for the login),
  // asked before a stop's question: a refusal is said and nothing else is asked.
  bool PeutArreterServeur();

  // Handlers, as the window's controls and menu call them.
  void BoutonVerrouClick();
  void BtnActivationClick();
  void CmdQuitterClick();
  void CmdModifierMotDePasseClick();
  void CmdActiverDesactiverVerrouillageAutoClick();
  void CmdAproposClick();
  void CmdEnregistrerLeServiceClick();
  void CmdDesEnregistrerLeServiceClick();
  void CmdDesEnregistrerLesServicesClick();
  // "WEB" > "Messagerie": the SMTP settings imported, shown in their dialog, stored when validated.
  void CmdMessagerieElectroniqueClick();
  // The menu loop of the window's menu bar starts, or ends: the main menu is told through its
  // NotifyEnterLoop (True, False), which gets the menu's own DesactiverAnimationMenus on first use
  // when nothing else was set.
  void WMENTERMENULOOP(TMessage& Message);
  void WMEXITMENULOOP(TMessage& Message);

  // The screen class of each display, by tab and display key (the class's name).
  static std::string ClasseEcran(const std::string& CleOnglet, const std::string& CleAffichage);

 protected:
  // FormShow: the menu, the server's start (interactive: the supervisor's login first), the tabs
  // bound, the first screen when serving, the lock when nobody logged in.
  void DoShow() override;
  // The screen shown (PremierArret), else the screens' area (locked: the lock's picture), never the
  // start and stop button, the window's first tab stop: a Return typed for a login cancelled or a box
  // gone neither starts nor stops the controller nor asks.
  TWinControl* ControleParDefaut() override;
  // The login dialog for an access request (VerifierDroitsConnexion of NetUserSkinee.h).
  virtual bool SaisirDroits(uint8_t Mode, uint32_t ProfilServeur);
  void WndProc(TMessage& Message) override;

 private:
  void NotifierBoucleMenu(bool Entree);
  void CreerOnglets();
  TOnglet* CreerOnglet(const TClass& Classe, const std::string& Cle, const char* CleLibelle, const char* Libelle);
  void CreerAffichage(TOnglet* Onglet, const std::string& Cle, const char* CleLibelle, const char* Libelle,
                      const char* CleDescription, const char* Description, const char* Image);
  void CreerMenu();
  TMenuItem* Commande(TMenuItem* Menu, const char* Nom, const std::string& Libelle, std::function<void()> Action);
  // Whether a menu command may run: someone logged in (while locked, the login is asked first), and
  // the supervisor when Superviseur.
  bool CommandePermise(bool Superviseur);
  bool VerifierAccesOnglet(TOnglet* Onglet);
  // Whether the user who just logged in (the users table's current record) may see the current tab,
  // which an unlock shows again: the plannings for a potential administrator, any other tab for the
  // supervisor only. Refused, a box says who may unlock.
  bool DeverrouillagePermis();
  bool SurDemandeActivationAffichage(TAffichage* Affichage);
  void ControleOngletsAffichageActivate(TObjetAffichage* Objet);
  // The control of a screen that takes the keyboard when it shows: its first grid shown and enabled,
  // else its first tab stop, else the screen itself.
  static TWinControl* PremierArret(TWinControl* Ecran);
  void PanelContainerPreResize();
  void DisposerPanelServeur();
  void UtilisateurConnecteChange();
  void DefinirDelaiVerrouillage();

  TFichePrincipaleControleur* FNoyau = nullptr;  // owned
  TVMSkinPanel* FPanelServeur = nullptr;
  TLabel* FLabelTitre = nullptr;
  TVMControleOngletsEtAffichages* FControleOnglets = nullptr;
  TVMFlatBoutonImage* FBoutonVerrou = nullptr;
  TVMbsSkinButton* FButtonArretDemarrage = nullptr;
  TVMSkinPanelArrondi* FPanelContainer = nullptr;
  TVMSkinPanelArrondi* FSkinPanelArrondi = nullptr;
  TImage* FImageVerrou = nullptr;
  TVMMainMenu* FMainMenu = nullptr;
  TMenuItem* FCmdEnregistrerLeService = nullptr;
  TMenuItem* FCmdDesEnregistrerLeService = nullptr;
  TMenuItem* FCmdDesEnregistrerLesServices = nullptr;
  TMenuItem* FCmdModifierMotDePasse = nullptr;
  TMenuItem* FCmdQuitter = nullptr;
  TMenuItem* FCmdVerrouillageAuto = nullptr;
  TMenuItem* FCmdApropos = nullptr;
  TMenuItem* FCmdMessagerieElectronique = nullptr;
  TPtr<TGroupeDeTravailKZ> FGroupeDeTravail;
  TVMSkinFrame* FEcranCourant = nullptr;  // owned
  bool FVerrouillageAuto = true;
  int32_t FDelaiVerrouillage = 180;
  bool FFermetureAcceptee = false;
  TDemandeParametresInternet FDemandeRemplacee;     // the mail layer's request before the window's
  TPatienceEnvoiCourriers FPatienceEnvoiRemplacee;  // the mail batch's wait before the window's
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
