/*
 * Runs the controller in two layers: a core that owns the server, its settings, its logs and the
 * access checks, and a desktop window placed over it. The core knows the window only through its
 * Sur... callbacks, which the window sets before FormCreate and clears before it goes, so the core
 * also works without one. The shared state is the number of the logged-in user: 0 means locked,
 * and a change of it locks or unlocks the window. A start runs the constructor, FormCreate, then
 * FormShow, which activates the server; a close asks first, then saves the connection settings.
 */
#include "controller/app/EslPrincipal.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "controller/app/ApplicationKZ.h"
#include "controller/app/ControleurActiviteUtilisateur.h"
#include "controller/app/EcrMotDePasse.h"
#include "controller/app/EcrPropo.h"
#include "controller/app/EslParametresControleur.h"
#include "controller/app/FicheParametresInternetSkinee.h"
#include "controller/app/LigneCommande.h"
#include "controller/app/NetUserSkinee.h"
#include "controller/app/Patience.h"
#include "controller/app/ServiceControlManager.h"
#include "controller/app/ServiceNTVelmora.h"
#include "controller/app/TraductionApplication.h"
#include "controller/app/TslParametre.h"
#include "controller/screens/EcrListeProfilsServeur.h"
#include "controller/screens/FicheActualisable.h"
#include "controller/screens/ServeurEcrans.h"
#include "framework/CatalogueParametres.h"
#include "framework/GestionnaireNomsDeClasse.h"
#include "framework/Xi.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/Interlocuteur.h"
#include "network/transport/TableOrdres.h"
#include "network/transport/VclCommTcp.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/gui/Jpeg.h"
#include "platform/net/Sockets.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/JournalMessages.h"
#include "platform/os/Repertoires.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/Octets.h"
#include "ui/controls/RessourcesImages.h"
#include "ui/controls/Saisies.h"
#include "ui/controls/VclListe.h"
#include "ui/skin/Affichages.h"
#include "ui/skin/Onglets.h"
#include "ui/skin/UtilitairesCouleur.h"
#include "ui/skin/VMConstantes.h"
#include "ui/skin/VMSkinnable.h"

namespace kz {

namespace {

// The current core, as the other screens find it. FormCreate sets it and the core's destructor
// clears it, so it is null outside that span.
TFichePrincipaleControleur*& Fiche() {
  static TFichePrincipaleControleur* F = nullptr;
  return F;
}

// The security settings live longer than the core: the module's initialisation creates them and
// its finalisation frees them. Users test for null because they may run outside that span.
TClassParametreSecuriteClientServeur*& ParametreSecurite() {
  static TClassParametreSecuriteClientServeur* P = nullptr;
  return P;
}

// The connection settings as the server component holds them.
class TParametresConnexionServeur : public IParametresConnexionServeur {
 public:
  // Adapter through which the reading and writing of the stored settings reach the server. It
  // keeps a reference only, so it must not outlive the server; both users make it on the stack for
  // one call.
  explicit TParametresConnexionServeur(TVmServeur& Serveur) : FServeur(Serveur) {}
  void InitialiserPorts() override { FServeur.InitialiserPorts(); }
  bool ActivationUdp() override { return FServeur.ActivationUdpDemandee(); }
  void SetActivationUdp(bool Valeur) override { FServeur.SetActivationUdpDemandee(Valeur); }
  std::string PortUdpServeur() override { return FServeur.GetPortUdpServeur(); }
  void SetPortUdpServeur(const std::string& Valeur) override { FServeur.SetPortUdpServeur(Valeur); }
  std::string PortTcpServeur() override { return FServeur.GetPortTcpServeur(); }
  void SetPortTcpServeur(const std::string& Valeur) override { FServeur.SetPortTcpServeur(Valeur); }
  // Without a TCP component the value is dropped, as is the limit on relayed clients below.
  void SetDelaiConnexionSilencieuse(int32_t Millisecondes) override {
    if (TCommunicationTcpServeur* Tcp = FServeur.CommunicationTcp()) Tcp->SetDelaiConnexionSilencieuse(Millisecondes);
  }
  void SetClientsRelayesMax(int32_t Maximum) override {
    if (TCommunicationTcpServeur* Tcp = FServeur.CommunicationTcp())
      Tcp->SetClientsRelayesMax(static_cast<uint32_t>(Maximum));
  }

 private:
  TVmServeur& FServeur;
};

}  // namespace

KZ_IMPLEMENTER_CLASSE(TFichePrincipaleControleur)

TFichePrincipaleControleur::TFichePrincipaleControleur()
    : FServeur(Create<TVmServeurControleur>()), FRegistre(Create<TRegistre>()) {
  // The form's own values of its components.
  // The settings key of the main window (the connection settings are in its subkey) and the server's
  // default ports, the form's own values.
  FRegistre->SetRacine(CatalogueParametres::CleControleur);
  // These values are in place before FormCreate reads the stored settings over them, so the server
  // has usable ports from its construction on.
  FServeur->SetGenreApplication(GP_Serveur);
  FServeur->SetNomApplication("KZ");
  FServeur->SetKeepSocketTcpAlive(false);
  FServeur->SetPortUdpServeur(CatalogueParametres::PortUdpServeur.Defaut);
  FServeur->SetPortTcpServeur(CatalogueParametres::PortTcpServeur.Defaut);
  FServeur->SetOptions(0);
  FServeur->Loaded();

  TVmServeurControleur& S = *FServeur;
  // Nobody is logged in here: an activation or deactivation that is not interactive is granted.
  S.SetSurRequeteActivationUdp([this](TCommunicationIp*) { return DemanderAcces(true, 0, true); });
  // FArretFinProgramme is tested first, so a stop made for the program's end is granted without
  // looking at the rights of the logged-in user.
  S.SetSurRequeteDesactivationUdp(
      [this](TCommunicationIp*) { return FArretFinProgramme || DemanderAcces(true, 0, true); });
  // The TCP side is asked to start only once the UDP side (and the login) let it. Without UDP (its
  // activation flag off), the TCP side asks for the login, and for the stop, itself.
  S.SetSurRequeteActivationTcp(
      [this](TCommunicationIp*) { return FServeur->ActivationUdpDemandee() || DemanderAcces(true, 0, true); });
  S.SetSurRequeteDesactivationTcp([this](TCommunicationIp*) {
    return FServeur->ActivationUdpDemandee() || FArretFinProgramme || DemanderAcces(true, 0, true);
  });
  S.SetSurActivationTcp([this](TCommunicationIp*) { MettreAJourEtatServeur(); });
  // The port refused is logged as it is refused, before the box that says it (the plain box of a
  // program without a user interface logs its text itself); after the start line, with the window's
  // hint.
  if (TCommunicationTcpServeur* Tcp = S.CommunicationTcp())
    Tcp->SetSurEchecActivation([this](const std::string& Raison) {
      if (!GestionnaireAfficherMessageInstalle()) return;
      Journaliser(NJ_Avertissement, Raison);
      // Before the start line is written, JournaliserDemarrage will add the hint itself.
      // Afterwards it is added here, and the flag tells ActiverServeur not to log it a second
      // time.
      if (!FDemarrageJournalise) return;
      JournaliserHorsService();
      FHorsServiceJournalise = true;
    });
  S.SetSurDesactivationTcp([this](TCommunicationIp*) { MettreAJourEtatServeur(); });
  S.SetRemplirHost([this](TCommunicationIp* Sender, TypeHostServeur& Host) { ServeurRemplirHost(Sender, Host); });
  S.SetSurDetectionServeurPresent(
      [this](TCommunicationUdpServeur* Sender, const sockaddr_in& Adresse, const TypeConnexionClient& Client) {
        ServeurSurDetectionServeurPresent(Sender, Adresse, Client);
      });
}

TFichePrincipaleControleur::~TFichePrincipaleControleur() {
  // The timer's callback captures this core, so the timer goes before anything the callback uses.
  ArreterMinuterieJournal();
  // The security settings hold pointers to the black list and presence limiter inside this server
  // and outlive it, so they are detached here.
  if (ParametreSecurite()) ParametreSecurite()->Lier(nullptr, nullptr);
  // The remote interlocutor points at the server: it goes first, and takes itself out of the
  // interlocutor places.
  kz::Free(FInterlocuteurDistant);
  FInterlocuteurDistant = nullptr;
  // Cleared only when it still designates this core: DefinirFichePrincipaleControleur may have put
  // another in its place.
  if (Fiche() == this) Fiche() = nullptr;
}

// Second stage of the start: registers the remote interlocutor, loads the stored connection
// settings, publishes this core and wires the security settings to the server. It does not start
// the server; FormShow does, once ports and filters are in place.
void TFichePrincipaleControleur::FormCreate() {
  TTypeInterlocuteur* Type =
      TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeInterlocuteurClientsKZ::StaticClass());
  FInterlocuteurDistant = Create<TInterlocuteurReseau>(Type, static_cast<TObject*>(FServeur.get()));
  FInterlocuteurDistant->SetComportement(&TComportementAsynchrone::StaticClass());
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurDistant(FInterlocuteurDistant);

  FUtilisateurConnecte = 0;
  FServeur->SetNomApplication("KZ");
  FCodeProduit = "KZ";
  TParametresConnexionServeur Parametres(*FServeur);
  // Read before any activation, since the server listens on the ports it holds when it starts.
  LireParametresConnexion(Parametres, *FRegistre);
  MaJTitre();
  FEtatServeur = ChaineTraduiteApplication("EslPrincipalEcrParametresserveurOptionsControleurReseau") + " " +
                 ChaineTraduiteApplication("EslPrincipalEcranSupNomApplication");
  Fiche() = this;
  // A unit of the older controller service left by a former installation: stopped when it runs,
  // then removed, before the security settings are read and the server is wired to them.
  TServiceControlManager::SupprimerServiceAncien();
  FDemandeInteractive = false;

  // The security settings drive the black list and the presence limiter from the start.
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecurite()) {
    // Linked before the file is loaded, so that what Charger applies reaches this server's own
    // lists.
    Securite->Lier(&FServeur->BlackListe(), &FServeur->LimitationDemandeDePresence());
    Securite->SetNomFichier("controleur.txt");
    // What the file holds that cannot be applied is said by the loading itself.
    Securite->Charger();
    // The journal's folder and name are set before the timer starts, as each tick writes to the
    // path made from them.
    Securite->SetNomDossierJournal("journaux");
    Securite->SetNomJournal("connexions_controleur");
    DemarrerMinuterieJournal();
  }
}

// Safe to call again at any time: the running timer is stopped first, so at most one exists. When
// the log is off nothing is restarted, and without an event loop the timer's number stays 0.
void TFichePrincipaleControleur::DemarrerMinuterieJournal() {
  ArreterMinuterieJournal();
  TClassParametreSecuriteClientServeur* Securite = ParametreSecurite();
  if (!Securite || !Securite->JournalActif()) return;
  FIntervalleJournal = Securite->IntervalleJournal();
  if (IBoucleEvenements* Boucle = BoucleCourante())
    FMinuterieJournal =
        Boucle->DemarrerMinuterie(FIntervalleJournal, true, [this] { Enregistrementconnexionclientserveur(); });
}

// Any result other than a refusal restarts the log timer, because the new settings may change its
// interval or switch the log off. A refusal leaves the running timer as it is. Without the
// settings object the answer is also a refusal.
TypeResultatParametresSecurite TFichePrincipaleControleur::AppliquerParametresSecurite(const std::string& Texte) {
  TClassParametreSecuriteClientServeur* Securite = ParametreSecurite();
  if (!Securite) return RPS_Refuse;
  const TypeResultatParametresSecurite Resultat = Securite->Appliquer(Texte);
  if (Resultat != RPS_Refuse) DemarrerMinuterieJournal();
  return Resultat;
}

void TFichePrincipaleControleur::FormShow() {
  // With the desktop window the activation is a user's request, so the server's activation handler
  // goes through DemanderAcces and asks for a login. Without it the flag is false and the start is
  // granted without a question. The flag is cleared afterwards so that it does not reach a later
  // request.
  FDemandeInteractive = FModeBureau;
  FServeur->Activer(CommunicationsDemarrees());
  FDemandeInteractive = false;
  MettreAJourEtatServeur();
}

void TFichePrincipaleControleur::JournaliserDemarrage() {
  // What started, and where, whether it serves or waits for its window's button (a login cancelled,
  // a port the system refused).
  Journaliser(NJ_Notice, LigneEtatServeur(FServeur->EstActifTcp() ? "en service" : "démarré hors service"));
  // From here on, state changes and refused ports are logged as they happen. Before it they are
  // not, since the line just written already gives the result of the start.
  FDemarrageJournalise = true;
  if (!FServeur->EstActifTcp()) JournaliserHorsService();
}

// With the default ports a service in operation gives a line such as "... en service (service) :
// port UDP 49300, port TCP 49300, données ...". Without a current application the word is
// "programme".
std::string TFichePrincipaleControleur::LigneEtatServeur(const std::string& Etat) const {
  const TApplicationVelmora* Courante = ApplicationCourante();
  return TexteProduit() + " " + Etat + " (" + (Courante && Courante->EstModeService() ? "service" : "programme") +
         ") : port UDP " + FServeur->GetPortUdpServeur() + ", port TCP " + FServeur->GetPortTcpServeur() +
         ", données " + Citer(RepertoireDonnees()) + ".";
}

// TCP is always started; UDP joins it only when its activation flag is on.
TypeCommunicationsCS TFichePrincipaleControleur::CommunicationsDemarrees() const {
  return FServeur->ActivationUdpDemandee() ? CS_Toutes : CS_Tcp;
}

void TFichePrincipaleControleur::ActiverServeur() {
  // Cleared before the activation: the refused-port handler may run inside it and set the flag
  // again.
  FHorsServiceJournalise = false;
  FServeur->Activer(CommunicationsDemarrees());
  MettreAJourEtatServeur();
  // Covers a start that ended without TCP and without a refused port, such as a cancelled login.
  // When the port was refused, the handler has already logged the hint.
  if (FDemarrageJournalise && !FServeur->EstActifTcp() && !FHorsServiceJournalise) JournaliserHorsService();
}

void TFichePrincipaleControleur::JournaliserHorsService() {
  // A program that ends (a stop came while the box waited) has no window left to start it from.
  const TApplicationVelmora* Courante = ApplicationCourante();
  if (Courante && Courante->Termine()) return;
  Journaliser(NJ_Avertissement, "Le contrôleur n'est pas en service : il peut être démarré depuis sa fenêtre.");
}

// Gives 0 while there is no TCP component or no server socket, so callers need no test of their
// own.
int32_t TFichePrincipaleControleur::NombreClientsConnectes() {
  TCommunicationTcpServeur* Tcp = FServeur->CommunicationTcp();
  return Tcp && Tcp->SocketServeur() ? static_cast<int32_t>(Tcp->SocketServeur()->NombreConnexions()) : 0;
}

// The core's own close question, with no dialog for a login: a logged-in user without the
// supervisor's right makes the stop fail, and the false returned then keeps the program open.
bool TFichePrincipaleControleur::FormCloseQuery() {
  FDemandeInteractive = false;
  FServeur->Desactiver(MDA_Aucun, 0, false);
  return !FServeur->EstActif();
}

void TFichePrincipaleControleur::ArreterServeurFinProgramme() {
  FDemandeInteractive = false;
  // Not a user's request: a user logged in without the supervisor's right does not keep the server
  // serving (it would go on until the window is freed under it).
  FArretFinProgramme = true;
  if (FServeur->EstActif()) FServeur->Desactiver(MDA_ArretFonctionServeur, CS_Toutes, false);
  IBoucleEvenements* Boucle = BoucleCourante();
  TCommunicationTcpServeur* Tcp = FServeur->CommunicationTcp();
  // Without a loop nothing could handle the closing sockets, and without a server socket there is
  // none to wait for.
  if (!Boucle || !Tcp || !Tcp->SocketServeur()) return;
  // The program's loop has been asked to quit, so it cannot run nested: what is waiting is handled in
  // short rounds until the last socket has gone.
  // Real time, whatever clock the program was given: this bounds how long the process takes to end.
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ISocketClientTcp::DelaiMaxFermeture);
  // Ends at whichever comes first: no connection left, or DelaiMaxFermeture elapsed. A connection
  // that never closes therefore delays the end of the process but cannot block it.
  while (Tcp->SocketServeur()->NombreConnexions() > 0 && std::chrono::steady_clock::now() < Fin) {
    Boucle->TraiterEnAttente();
    // Counted again after the events were handled, so the last connection's end is not followed by
    // a useless pause. The 10 ms keep the wait from taking a whole processor.
    if (Tcp->SocketServeur()->NombreConnexions() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TFichePrincipaleControleur::FormClose() {
  // The window closed from its menu ends the program, whose stop closes this again: one save.
  if (FFermee) return;
  FFermee = true;
  EnregistrerParametresConnexion();
  FermerTraceProtocole();
}

// Saves at once, as the session may end without a normal close. FFermee is left alone, so a
// FormClose that still comes saves again.
void TFichePrincipaleControleur::WMQueryEndSession() { EnregistrerParametresConnexion(); }

void TFichePrincipaleControleur::EnregistrerParametresConnexion() {
  TParametresConnexionServeur Parametres(*FServeur);
  // The outcome of the last save is kept; the program's exit status depends on it.
  FParametresEnregistres = EcrireParametresConnexion(Parametres, *FRegistre);
}

// Called from the server's callbacks and again after each start or stop, so it must bear repeated
// calls: the text is compared with the last one and only a difference is logged. SurEtatServeur
// runs even without a difference, so the window's caption and screen are refreshed each time.
void TFichePrincipaleControleur::MettreAJourEtatServeur() {
  std::string Etat = ChaineTraduiteApplication("EslPrincipalEcrParametresserveurOptionsControleurReseau") + " " +
                     ChaineTraduiteApplication("EslPrincipalEcranSupNomApplication") + " ";
  Etat +=
      ChaineTraduiteApplication(FServeur->EstActif() ? "EslPrincipalControleurActive" : "EslPrincipalControleurArrete");
  // The server runs again, so another controller detected from now on deserves a new message.
  if (FServeur->EstActif()) FAutreControleurSignale = false;
  if (Etat != FEtatServeur) {
    FEtatServeur = Etat;
    // The start line says what the start ended in: only the changes after it are said, each as a
    // start or a stop line, with the ports.
    if (FDemarrageJournalise) Journaliser(NJ_Notice, LigneEtatServeur(FServeur->EstActif() ? "en service" : "arrêté"));
  }
  if (SurEtatServeur) SurEtatServeur();
}

// The title is rebuilt from the version each time, then the logged-in user's code is added. A user
// number no longer found in the table leaves the title without a name.
void TFichePrincipaleControleur::MaJTitre() {
  RemplirIdentiteProduit(VersionProduit());
  FormaterTitreProduit(VersionProduit(), 4, true, FTitre, 2, true);
  if (FUtilisateurConnecte != 0) {
    // The search below moves the users table's current record, which the rights functions read;
    // the guard covers that move.
    const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
    if (XiAller(BaseUtilisateurs::Table(TBU_Utilisateurs), FUtilisateurConnecte))
      FTitre += " - " + BaseUtilisateurs::UtilisateurCourant().Code.Chaine() + " " +
                ChaineTraduiteApplication("EslPrincipalConnecte", "connecté");
  }
  if (SurTitre) SurTitre();
}

void TFichePrincipaleControleur::DefinirUtilisateurConnecte(uint32_t Numero) {
  // The same number again does nothing, so the window is not locked or unlocked twice. The new
  // number is stored before the callback, which reads it to choose between the two.
  if (Numero == FUtilisateurConnecte) return;
  FUtilisateurConnecte = Numero;
  if (SurUtilisateurConnecte) SurUtilisateurConnecte();
  MaJTitre();
}

namespace {

// The family filter of the controller's "remove all" command.
constexpr const char* FiltreServicesControleur = "KZ";

void MessageService(const TResStringRec& Titre, const std::string& Texte) {
  AfficherMessage(true, Texte, LoadResString(Titre), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

// In service mode the program does not remove the service it runs as.
bool RefuserEnModeService() {
  if (!ApplicationCourante()->EstModeService()) return false;
  MessageService(
      ServiceControlManager_RS_SuppressionServiceNTImpossibleTitre,
      Format(LoadResString(ServiceControlManager_RS_ErreurDesinstallationServiceNTImpossibleLanceEnService_S),
             {LoadResString(ApplicationControleur_RS_KZControleur)}));
  return true;
}

}  // namespace

void TFichePrincipaleControleur::LibellesCommandesServicesNT(std::string& Enregistrer, std::string& Desenregistrer,
                                                             std::string& DesenregistrerTous) {
  Enregistrer = LoadResString(ServiceControlManager_RS_CommandeMenuCreerServiceNT);
  Desenregistrer = LoadResString(ServiceControlManager_RS_CommandeMenuSupprimerServiceNT);
  DesenregistrerTous = Format(LoadResString(ServiceControlManager_RS_CommandeMenuSupprimerServicesNT_S),
                              {ChaineTraduiteApplication("SupConstKalzane2")});
}

// Registering and unregistering exclude each other: where services are available, one of the two
// is enabled according to whether the application's unit exists. Where they are not, all three
// commands are hidden and disabled.
void TFichePrincipaleControleur::MettreAJourCommandesServicesNT() {
  FCommandesServicesVisibles = TServiceControlManager::ServicesDisponibles();
  const bool Existe = FCommandesServicesVisibles &&
                      TServiceControlManager::EtatServiceApplication(ApplicationCourante()->ServiceNT()) != 0;
  FCommandeEnregistrerActive = FCommandesServicesVisibles && !Existe;
  FCommandeDesenregistrerActive = Existe;
  // Only the family's own units are removed: the command is enabled when there is one to remove.
  std::vector<std::string> Noms, NomsAffiches;
  FCommandeDesenregistrerTousActive =
      FCommandesServicesVisibles &&
      TServiceControlManager::ListerServicesPropresFamille(FiltreServicesControleur, Noms, NomsAffiches);
}

namespace {

// The outcome of a registration or unregistration: Texte (formatted with the program's name) under
// TitreReussite, or the failure's message under TitreEchec.
void RapporterOperationService(bool Reussie, const TResStringRec& TitreReussite, const TResStringRec& Texte,
                               const TResStringRec& TitreEchec) {
  const std::string Application = LoadResString(ApplicationControleur_RS_KZControleur);
  if (Reussie)
    MessageService(TitreReussite, Format(LoadResString(Texte), {Application}));
  else
    MessageService(TitreEchec,
                   TServiceControlManager::MessageEchec(TServiceControlManager::DernierEchec(), Application));
}

}  // namespace

void TFichePrincipaleControleur::CmdEnregistrerLeServiceClick() {
  // The right is asked without showing the screen again, since the window does that itself before
  // it calls this.
  if (!DemanderAcces(true, 0, false)) return;
  RapporterOperationService(ApplicationCommuneCourante()->EnregistrerServiceAvecPatience(),
                            ServiceControlManager_RS_CreationServiceNTTermineeTitre,
                            ServiceControlManager_RS_ServiceNTInstalle_S,
                            ServiceControlManager_RS_CreationServiceNTImpossibleTitre);
  // Brought up to date after a failure too, since what the system now holds decides which command
  // is offered.
  MettreAJourCommandesServicesNT();
}

void TFichePrincipaleControleur::CmdDesEnregistrerLeServiceClick() {
  if (!DemanderAcces(true, 0, false)) return;
  // In service mode the refusal shows its own message, and no outcome is reported after it.
  if (!RefuserEnModeService())
    RapporterOperationService(ApplicationCommuneCourante()->DesenregistrerServiceAvecPatience(),
                              ServiceControlManager_RS_SuppressionServiceNTTermineeTitre,
                              ServiceControlManager_RS_ServiceNTDesinstalle_S,
                              ServiceControlManager_RS_SuppressionServiceNTImpossibleTitre);
  MettreAJourCommandesServicesNT();
}

void TFichePrincipaleControleur::CmdDesEnregistrerLesServicesClick() {
  if (!DemanderAcces(true, 0, false)) return;
  if (!RefuserEnModeService())
    ApplicationCommuneCourante()->SupprimerServicesFamilleAvecPatience(FiltreServicesControleur);
  MettreAJourCommandesServicesNT();
}

// Decides whether an action may go on, in one of three ways. A logged-in user is judged on his
// rights alone. With nobody logged in, an interactive request opens the login, and a request that
// is not interactive is granted. Administrateur demands the supervisor; otherwise a ProfilServeur
// other than 0 demands the administration group for that profile, and 0 accepts a potential
// administrator. Callers set the interactive flag just before, and it serves one request.
bool TFichePrincipaleControleur::DemanderAcces(bool Administrateur, uint32_t ProfilServeur, bool Reafficher) {
  if (FUtilisateurConnecte != 0) {
    bool Acces = false;
    {
      const BaseUtilisateurs::TCourantGarde Garde(TBU_Utilisateurs);
      // A logged-in user whose record has gone keeps Acces at false: he is refused, not treated as
      // logged out.
      if (XiAller(BaseUtilisateurs::Table(TBU_Utilisateurs), FUtilisateurConnecte)) {
        if (Administrateur)
          Acces = BaseUtilisateurs::EstSuperviseur();
        else if (ProfilServeur != 0)
          Acces = BaseUtilisateurs::SelectionnerGroupeAffecte(BaseUtilisateurs::UtilisateurCourant().Ident,
                                                              ProfilServeur) &&
                  BaseUtilisateurs::EstGroupeAdministration();
        else
          Acces = BaseUtilisateurs::EstAdministrateurPotentiel();
      }
    }
    // Cleared here as in the login branch, before the message box, so that no event handled
    // meanwhile finds a request still marked interactive.
    FDemandeInteractive = false;
    if (!Acces)
      AfficherMessage(true, ChaineTraduiteApplication("EslPrincipalVosDroitsInsuff"),
                      ChaineTraduiteApplication("EslPrincipalAccesImpossible"), GM_Information, BM_OK, nullptr, 0, 0, 0,
                      true);
    return Acces;
  }
  bool Acces = true;
  if (FDemandeInteractive) {
    // The login checks the same three cases as above: 0 for the supervisor, 1 for a profile's
    // administration group, 2 for a potential administrator.
    const uint8_t Mode = Administrateur ? 0 : ProfilServeur != 0 ? 1 : 2;
    uint8_t* Utilisateurs = BaseUtilisateurs::Table(TBU_Utilisateurs);
    // Noted before the login moves the current record, so that a login accepted but not allowed to
    // unlock can put it back.
    const uint32_t Courant = XiNumeroCourant(Utilisateurs);
    Acces = VerifierDroitsConnexion(Mode, ProfilServeur);
    FDemandeInteractive = false;
    // The user who logged in is the users table's current record. A user who may not see the screen
    // the unlock shows again does not unlock the window: it stays as it was.
    if (Acces && Reafficher && SurDeverrouillagePermis && !SurDeverrouillagePermis()) {
      Acces = false;
      if (Courant != 0) XiAller(Utilisateurs, Courant);
    } else if (Acces) {
      DefinirUtilisateurConnecte(XiNumeroCourant(Utilisateurs));
    }
  }
  // Reached only when nobody was logged in at the start. The user's number is already set here, so
  // the screen shown again finds the window unlocked and asks for no second login.
  if (Acces && Reafficher && SurReafficher) SurReafficher();
  return Acces;
}

bool TFichePrincipaleControleur::VerifierDroitsConnexion(uint8_t Mode, uint32_t ProfilServeur) {
  // Without a handler the login counts as refused: an interactive request never passes for lack of
  // a dialog.
  return SurVerifierDroitsConnexion && SurVerifierDroitsConnexion(Mode, ProfilServeur);
}

void TFichePrincipaleControleur::ServeurRemplirHost(TCommunicationIp* Sender, TypeHostServeur& Host) {
  (void)Sender;
  Host[0] = 0;
  EcrireU32A(Host, 341, 6);
  EcrireU32A(Host, 345, 0);
  EcrireU32A(Host, 349, 7);
  EcrireU32A(Host, 353, 2);
}

// Another controller answered on the network: this server stops all its communications without a
// question, then says which address answered and on which UDP port. The text goes to
// SurServeurArrete when set, else to a message box.
void TFichePrincipaleControleur::ServeurSurDetectionServeurPresent(TCommunicationUdpServeur* Sender,
                                                                   const sockaddr_in& Adresse,
                                                                   const TypeConnexionClient& Client) {
  (void)Sender, (void)Client;
  // Answers read in the same turn as the first one say nothing new: one box, not one each, until the
  // server is started again.
  if (FAutreControleurSignale) return;
  // Set before the stop and the message, since further answers may be handled while the box is
  // open.
  FAutreControleurSignale = true;
  FServeur->Desactiver(MDA_Silencieux, CS_Toutes, true);
  const std::string Texte = Format(ChaineTraduiteApplication("EslPrincipalFormatErreurAutreControleur"),
                                   {TexteAdresse(Adresse), FServeur->GetPortUdpServeur()});
  if (SurServeurArrete)
    SurServeurArrete(Texte);
  else
    AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

// A failed write is logged and nothing more: the timer goes on and the next tick tries again.
void TFichePrincipaleControleur::Enregistrementconnexionclientserveur() {
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecurite())
    if (!Securite->EnregistrerConnexionsClientServeur())
      JournaliserMessage("Journal des connexions : écriture impossible de " + Citer(Securite->CheminJournal(Now())));
}

void TFichePrincipaleControleur::ArreterMinuterieJournal() {
  if (FMinuterieJournal)
    if (IBoucleEvenements* Boucle = BoucleCourante()) Boucle->Arreter(FMinuterieJournal);
  // Cleared even when no loop is left to stop it in, so a second call does nothing and the next
  // start begins from zero.
  FMinuterieJournal = 0;
  FIntervalleJournal = 0;
}

TFichePrincipaleControleur* FichePrincipaleControleur() { return Fiche(); }
void DefinirFichePrincipaleControleur(TFichePrincipaleControleur* F) { Fiche() = F; }
// Null until FormCreate has published the core and again after its destruction; callers must test
// it.
TVmServeurControleur* ServeurControleur() { return Fiche() ? &Fiche()->Serveur() : nullptr; }
TClassParametreSecuriteClientServeur* ParametreSecuriteClientServeur() { return ParametreSecurite(); }

void InitialiserModuleEslPrincipal() {
  MessageDebug("Initialisation du module EslPrincipal.");
  Fiche() = nullptr;
  // A second initialisation keeps the existing settings object, whose links to a server would
  // otherwise be lost.
  if (!ParametreSecurite()) ParametreSecurite() = Create<TClassParametreSecuriteClientServeur>();
}

void FinaliserModuleEslPrincipal() {
  MessageDebug("Finalisation du module EslPrincipal.");
  // The pointer is set to null after the release, so a core that still exists skips the settings
  // in its timer callback and in its destructor.
  kz::Free(ParametreSecurite());
  ParametreSecurite() = nullptr;
}

}  // namespace kz

// ---- The desktop's main window.

namespace kz {

KZ_IMPLEMENTER_CLASSE(TOngletPlannings)
KZ_IMPLEMENTER_CLASSE(TOngletUtilisateurs)
KZ_IMPLEMENTER_CLASSE(TOngletParametresConnexion)
KZ_IMPLEMENTER_CLASSE(TOngletParametresSecurite)
KZ_IMPLEMENTER_CLASSE(TFormServeurControleur)

namespace {

// One row ties a tab key and a display key to the class name of its screen. The keys must equal
// those CreerOnglets gives: a pair found in no row shows nothing at all, while a known name
// without a class shows an empty frame.
struct TEcranAffichage {
  const char* Onglet;
  const char* Affichage;
  const char* Classe;
};

// The screen of each display; the screens the program does not hold show as empty skinned frames.
constexpr TEcranAffichage EcransAffichages[] = {
    {"PLANGS", "LISTE", "TFrameListeProfilsServeur"},
    {"UTLS", "LST_UTIL", "TFicheListeUtilisateurs"},
    {"UTLS", "LST_PRF_UTIL", "TFicheProfilsUtilisateurs"},
    {"UTLS", "AFF_UTL", "TFicheListesAffectationUtilisateurs"},
    {"PRM_CNX", "LISTE", "TFicheParametresControleur"},
    {"PRM_SECR", "LISTE", "TFicheParametreSecuriteClientServeur"},
    {"PRM_SECR", "RECAPITULATIF", "TFichePanneauControleSecuriteClientServeur"},
};

constexpr int32_t LargeurClient = 840;
constexpr int32_t HauteurClient = 606;

std::string Texte(const char* Cle, const char* Francais) { return ChaineTraduiteApplication(Cle, Francais); }

// Only an explicit yes confirms; any other way of closing the box counts as no.
bool Confirmer(const char* Cle, const char* Francais) {
  return AfficherMessage(true, Texte(Cle, Francais), std::string(), GM_Confirmation, BM_Oui | BM_Non, nullptr, 0, 0, 0,
                         true) == mrYes;
}

TControleurActiviteUtilisateurControleur* Surveillant() {
  // Null when there is no activity watcher or it is of another class; the window then works
  // without automatic locking.
  return dynamic_cast<TControleurActiviteUtilisateurControleur*>(ControleurCourant());
}

// Whether a nested loop runs: an in-place entry, a modal form or a window of the toolkit's own on screen.
bool BoucleImbriquee() {
  if (SaisieEnCours() || FenetreBoiteAOutilsOuverte()) return true;
  if (TScreen* Ecran = Screen())
    for (int32_t I = 0; I < Ecran->FormCount(); ++I)
      if (TCustomForm* F = Ecran->Forms(I); F && F->Modal() && F->Visible()) return true;
  return false;
}

}  // namespace

std::string TFormServeurControleur::ClasseEcran(const std::string& CleOnglet, const std::string& CleAffichage) {
  for (const TEcranAffichage& E : EcransAffichages)
    if (CleOnglet == E.Onglet && CleAffichage == E.Affichage) return E.Classe;
  return std::string();
}

// The order matters. The core exists first, then the controls, then the core's callbacks, then the
// work group with its tabs and colours. Only then does FormCreate run, because it already calls
// back to set the title. The menu follows, coloured from the work group. The tabs are attached to
// their control later, in DoShow, so nothing is activated here.
TFormServeurControleur::TFormServeurControleur(TComponent* Owner)
    : TForm(Owner), FNoyau(Create<TFichePrincipaleControleur>()) {
  SetName("FormServeurControleur");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poScreenCenter);
  TForm::SetClientWidth(LargeurClient);
  TForm::SetClientHeight(HauteurClient);
  SetCaption("Contrôleur de réseau Kalzane");

  FPanelServeur = Create<TVMSkinPanel>(this);
  FPanelServeur->SetName("PanelServeur");
  FPanelServeur->SetParent(this);
  FPanelServeur->SetAlign(alClient);
  FPanelServeur->SetBorderWidth(6);
  FPanelServeur->OnResize = [this](TObject*) { DisposerPanelServeur(); };
  FLabelTitre = Create<TLabel>(this);
  FLabelTitre->SetName("LabelTitre");
  FLabelTitre->SetParent(FPanelServeur);
  FLabelTitre->SetTransparent(true);
  FLabelTitre->Font()->SetName("Arial");
  FLabelTitre->Font()->SetHeight(-19);
  FLabelTitre->Font()->SetStyle(Styles({fsBold}));
  FLabelTitre->SetBounds(4, 6, 500, 24);
  FLabelTitre->SetCaption("Contrôleur");
  FButtonArretDemarrage = Create<TVMbsSkinButton>(this);
  FButtonArretDemarrage->SetName("ButtonArretDemarrage");
  FButtonArretDemarrage->SetParent(FPanelServeur);
  // Right-aligned in the initial width: 840 - 12 - 8 - 208 = 612. DisposerPanelServeur keeps the
  // same 8 pixel margin when the panel is resized.
  FButtonArretDemarrage->SetBounds(LargeurClient - 12 - 8 - 208, 6, 208, 25);
  FButtonArretDemarrage->SetCaption("Mettre le Contrôleur en service");
  FButtonArretDemarrage->OnClick = [this](TObject*) { BtnActivationClick(); };
  // A click leaves the keyboard on the screen: once its question or login has closed, a Return meant
  // for them does not press the button again.
  FButtonArretDemarrage->SetFocusAuClic(false);

  FControleOnglets = Create<TVMControleOngletsEtAffichages>(this);
  FControleOnglets->SetName("ControleOnglets");
  FControleOnglets->SetParent(FPanelServeur);
  FControleOnglets->SetCouleurNonSelectionne(clSilver);
  FControleOnglets->SetHauteurOnglet(22);
  FControleOnglets->SetRayonCourbure(7);
  FControleOnglets->SetMargeTexte(6);
  FControleOnglets->SetChevauchement(0);
  FControleOnglets->SetBounds(6, 44, LargeurClient - 12, FControleOnglets->Height());
  FControleOnglets->OnQueryPageActivate = [](TObject*, TObjetAffichage*, bool& Accepter) {
    // A tab is not left while an entry is being typed: the entry ends without validation.
    if (SaisieEnCours()) {
      TerminerSaisieEnCours(true);
      // The click is used up by ending the entry; the user clicks again to change tab.
      Accepter = false;
    }
  };
  FControleOnglets->OnAffichageActivate = [this](TObject*, TObjetAffichage* Objet) {
    ControleOngletsAffichageActivate(Objet);
  };
  // Locked, a click on the current tab asks for the login that shows its screen again, as the lock
  // button does.
  FControleOnglets->OnClicPageCourante = [this](TObject*, TObjetAffichage*) {
    if (FNoyau->EstVerrouille()) ReafficherEcranCourant(false);
  };
  FBoutonVerrou = Create<TVMFlatBoutonImage>(this);
  FBoutonVerrou->SetName("BoutonVerrou");
  FBoutonVerrou->SetParent(FControleOnglets);
  FBoutonVerrou->SetBounds(FControleOnglets->Width() - 28, 2, 20, 20);
  FBoutonVerrou->SetTransparent(true);
  FBoutonVerrou->SetTransparentColor(clFuchsia);
  FBoutonVerrou->OnClick = [this](TObject*) { BoutonVerrouClick(); };

  const int32_t HautConteneur = FControleOnglets->Top() + FControleOnglets->Height();
  FPanelContainer = Create<TVMSkinPanelArrondi>(this);
  FPanelContainer->SetName("PanelContainer");
  FPanelContainer->SetParent(FPanelServeur);
  FPanelContainer->SetBounds(6, HautConteneur, LargeurClient - 12, HauteurClient - 6 - HautConteneur);
  FPanelContainer->OnResize = [this](TObject*) { PanelContainerPreResize(); };
  FSkinPanelArrondi = Create<TVMSkinPanelArrondi>(this);
  FSkinPanelArrondi->SetName("SkinPanelArrondi");
  FSkinPanelArrondi->SetParent(FPanelContainer);
  FSkinPanelArrondi->SetCaption("Contrôleur verrouillé");
  PanelContainerPreResize();
  // Resizes that came earlier in the construction did nothing, as the container did not exist yet.
  // This call lays everything out now that it does.
  DisposerPanelServeur();

  FMainMenu = Create<TVMMainMenu>(this);
  FMainMenu->SetName("MainMenu");
  // A sending whose SMTP settings are incomplete asks for them in the settings dialog.
  FDemandeRemplacee = DefinirDemandeParametresInternet(DemanderParametresInternetSkinee);
  // A batch of mail is sent under the wait screen, the program going on meanwhile.
  FPatienceEnvoiRemplacee = DefinirPatienceEnvoiCourriers([](const std::function<void()>& Envoi) {
    ExecuterAvecPatience(Texte("EslPrincipalEnvoiCourriersEnCours", "Envoi des courriers électroniques en cours ..."),
                         Envoi);
  });
  OnCloseQuery = [this](TObject*, bool& Fermer) { Fermer = FormCloseQuery(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };

  // FormCreate.
  FNoyau->SetModeBureau(true);
  FNoyau->SurTitre = [this] { SetCaption(FNoyau->Titre()); };
  FNoyau->SurEtatServeur = [this] { MettreAJourEtatServeur(); };
  FNoyau->SurUtilisateurConnecte = [this] { UtilisateurConnecteChange(); };
  FNoyau->SurReafficher = [this] { ReafficherEcranCourant(false); };
  FNoyau->SurVerifierDroitsConnexion = [this](uint8_t Mode, uint32_t ProfilServeur) {
    return SaisirDroits(Mode, ProfilServeur);
  };
  FNoyau->SurDeverrouillagePermis = [this] { return DeverrouillagePermis(); };
  TVmServeurControleur& S = FNoyau->Serveur();
  DefinirServeurEcrans(&S);
  // Each change of the directory goes to the screen shown, which reads that record again.
  const auto Changement = [this](TypeTableBaseUtilisateurs Table) -> TOnModificationBaseUtilisateurs {
    // Table is captured by value, so each of the four handlers made below remembers which table it
    // reports.
    return [this, Table](TypeGenreModif Genre, uint32_t Ident) { RafraichirEnregistrement(Table, Genre, Ident); };
  };
  S.SetSurChangementUtilisateurs(Changement(TBU_Utilisateurs));
  S.SetSurChangementGroupesUtilisateurs(Changement(TBU_GroupesUtilisateurs));
  S.SetSurChangementProfilsServeurs(Changement(TBU_ProfilsServeur));
  S.SetSurChangementAffectationsUtilisateurs(Changement(TBU_Affectations));
  S.SetSurChangementClientsConnectes([this](uint32_t) { RafraichirEcranCourant(); });
  // The server profiles screen's details: the data server connected for a profile.
  DefinirChercheServeurDonnees([this](uint32_t IdentProfilServeur, TInfosServeurDonnees& Infos) {
    TCommunicationTcpServeur* Tcp = FNoyau->Serveur().CommunicationTcp();
    if (!Tcp) return false;
    for (const TypeConnexionClient& C : Tcp->ListeClients()) {
      // Two conditions: the client is a server process and it carries the profile looked for. The
      // first match fills the details; with none, or without TCP, the answer is false and Infos is
      // left untouched.
      if (C.GenreProcess != GP_Serveur || C.IdentProfilServeur != IdentProfilServeur) continue;
      Infos.HeureConnexion = C.HeureConnexion;
      // The port is held in network byte order, so ntohs converts it before it is shown.
      Infos.AdresseDistante = TexteAdresse(C.AdresseDistante) + ":" + std::to_string(ntohs(C.AdresseDistante.sin_port));
      FormaterTitreProduit(C.Version, 4, true, Infos.TitreVersion, 2, true);
      return true;
    }
    return false;
  });

  FImageVerrou = Create<TImage>(this);
  FImageVerrou->SetName("ImageVerrou");
  FImageVerrou->SetParent(FSkinPanelArrondi);
  FImageVerrou->SetAlign(alClient);
  FImageVerrou->SetCenter(true);
  if (TPtr<TJPEGImage> Accueil{ChargerGraphiqueRessource<TJPEGImage>("AccueilKZControleur")})
    FImageVerrou->Picture()->SetGraphic(Accueil.get());
  FVerrouillageAuto = true;
  FBoutonVerrou->ChargerImageRessource("VerrouillerApplication");
  FBoutonVerrou->SetHint(Texte("EslPrincipalVerrouillageAppli", "Verrouiller l'application"));
  FBoutonVerrou->SetShowHint(true);
  TVMbsSkinData* Skin0 = SkinApplication(0);
  if (Skin0)
    for (TControl* C : {static_cast<TControl*>(FSkinPanelArrondi), static_cast<TControl*>(FPanelServeur)})
      if (auto* Skinnable = Supports<ISkinnable>(C)) Skinnable->SetVMSkinData(Skin0);
  FGroupeDeTravail.reset(Create<TGroupeDeTravailKZ>("PRNCP"));
  // Without a skin the default colour set is used, so the panels and the menu always have colours
  // to read.
  FGroupeDeTravail->SetJeuxCouleurs(Skin0 ? Skin0->SkinJeuxCouleurs() : JeuCouleursSkin());
  CreerOnglets();
  FPanelContainer->SetColor(FGroupeDeTravail->JeuxCouleurs().Couleur4);
  FPanelServeur->SetColor(FGroupeDeTravail->JeuxCouleurs().Couleur4);

  FNoyau->FormCreate();
  FLabelTitre->SetCaption(Texte("EslPrincipalEcrParametresserveurOptionsControleurReseau", "Contrôleur de réseau") +
                          " " + Texte("EslPrincipalEcranSupNomApplication", "Kalzane"));
  CreerMenu();
  MettreAJourCommandesServicesNT();
  FNoyau->MaJTitre();

  // The auto-lock's delay, and what the watcher does when it has passed.
  TRegistre Registre;
  Registre.SetRacine(CatalogueParametres::DelaiVerrouillageAutomatique.Cle);
  const int32_t Delai = Registre.LireEntierMachine(CatalogueParametres::DelaiVerrouillageAutomatique.Nom,
                                                   CatalogueParametres::DelaiVerrouillageAutomatique.Defaut);
  // A stored delay outside the accepted range is replaced by the default, not brought to the
  // nearest limit.
  FDelaiVerrouillage = CatalogueParametres::DelaiVerrouillageAutomatique.Accepte(Delai)
                           ? Delai
                           : CatalogueParametres::DelaiVerrouillageAutomatique.Defaut;
  if (TControleurActiviteUtilisateurControleur* W = Surveillant()) {
    // Done before the lock itself: an entry or a secondary window still open would otherwise go on
    // running over a screen the lock has freed.
    W->PreparerVerrouillage = [this] {
      TerminerSaisieEnCours(true);
      FermerFenetresSecondaires(this);
    };
    // Locking is logging out: the change to user 0 calls back to UtilisateurConnecteChange, which
    // hides the screen.
    W->Verrouiller = [this] { FNoyau->DefinirUtilisateurConnecte(0); };
    W->BoucleImbriqueeEnCours = BoucleImbriquee;
  }
}

TFormServeurControleur::~TFormServeurControleur() {
  // The remote interlocutor and the server go with the core.
  kz::Free(FNoyau);
}

// Takes down in reverse what the constructor tied to this window. Each callback captures this, so
// all are removed while the object is whole; the core itself is freed later, in the destructor.
void TFormServeurControleur::BeforeDestruction() {
  DefinirChercheServeurDonnees(nullptr);
  if (TControleurActiviteUtilisateurControleur* W = Surveillant()) {
    W->DefinirDelai(0);
    W->PreparerVerrouillage = nullptr;
    W->Verrouiller = nullptr;
    W->BoucleImbriqueeEnCours = nullptr;
  }
  FNoyau->SurTitre = nullptr;
  FNoyau->SurEtatServeur = nullptr;
  FNoyau->SurUtilisateurConnecte = nullptr;
  FNoyau->SurReafficher = nullptr;
  FNoyau->SurVerifierDroitsConnexion = nullptr;
  FNoyau->SurDeverrouillagePermis = nullptr;
  DefinirDemandeParametresInternet(std::move(FDemandeRemplacee));
  DefinirPatienceEnvoiCourriers(std::move(FPatienceEnvoiRemplacee));
  // Freed while the core still exists, because a screen may need it as it goes: the connection
  // settings screen saves through it.
  kz::Free(FEcranCourant);
  FEcranCourant = nullptr;
  // Withdrawn only when the screens still use this window's server, so that one set by somebody
  // else stays.
  if (ServeurEcrans() == &FNoyau->Serveur()) DefinirServeurEcrans(nullptr);
  // The tab control lets go of the tabs before the work group that owns them is released at the
  // end.
  if (FControleOnglets) FControleOnglets->SetOnglets(nullptr);
  TForm::BeforeDestruction();
  FGroupeDeTravail.reset();
}

// The class is recognised by the address of its descriptor, and whatever is not one of the first
// three becomes a security tab. A further tab class needs its own branch here.
TOnglet* TFormServeurControleur::CreerOnglet(const TClass& Classe, const std::string& Cle, const char* CleLibelle,
                                             const char* Libelle) {
  TOnglet* O = nullptr;
  if (&Classe == &TOngletPlannings::StaticClass())
    O = Create<TOngletPlannings>(FGroupeDeTravail->Onglets(), Cle);
  else if (&Classe == &TOngletUtilisateurs::StaticClass())
    O = Create<TOngletUtilisateurs>(FGroupeDeTravail->Onglets(), Cle);
  else if (&Classe == &TOngletParametresConnexion::StaticClass())
    O = Create<TOngletParametresConnexion>(FGroupeDeTravail->Onglets(), Cle);
  else
    O = Create<TOngletParametresSecurite>(FGroupeDeTravail->Onglets(), Cle);
  O->SetLibelle(Texte(CleLibelle, Libelle));
  return O;
}

void TFormServeurControleur::CreerAffichage(TOnglet* Onglet, const std::string& Cle, const char* CleLibelle,
                                            const char* Libelle, const char* CleDescription, const char* Description,
                                            const char* Image) {
  TAffichage* A = Create<TAffichage>(Onglet->Affichages(), Cle);
  A->SetLibelle(Texte(CleLibelle, Libelle));
  A->SetDescription(Texte(CleDescription, Description));
  A->SetImage(FGroupeDeTravail->TrouverImage(Image));
  // Each display asks before it becomes current, which is where a locked window requests the
  // login.
  A->OnRequeteActivation = [this](TObjetAffichage* Sender, bool, bool& Accepter) {
    Accepter = SurDemandeActivationAffichage(static_cast<TAffichage*>(Sender));
  };
}

// The keys given here are read elsewhere: EcransAffichages finds the screen by them, and "PLANGS"
// is the one tab open to users other than the supervisor. Changing a key means changing it in
// those places too.
void TFormServeurControleur::CreerOnglets() {
  TOnglet* O = CreerOnglet(TOngletPlannings::StaticClass(), "PLANGS", "SupConstPlannings1", "Plannings");
  CreerAffichage(O, "LISTE", "SupConstListe", "Liste", "SupConstAfficherLaListe", "Afficher la liste des serveurs",
                 "AffichageListe");
  O = CreerOnglet(TOngletUtilisateurs::StaticClass(), "UTLS", "SupConstUtilisateurs1", "Utilisateurs");
  CreerAffichage(O, "LST_UTIL", "EslPrincipalAfficherListeUtilisateurs", "Utilisateurs",
                 "EslPrincipalAfficherLaListeUtilisateurs", "Afficher la liste des utilisateurs", "AffichageListe");
  CreerAffichage(O, "LST_PRF_UTIL", "SupConstProfils_dutilisation2", "Profils d'utilisation",
                 "SupConstAfficherProfilsUtilisation", "Afficher les profils d'utilisation",
                 "AffichageProfilAutorisation");
  CreerAffichage(O, "AFF_UTL", "AdministrationUtilisateursEcrAdminUtilisateursAffectationUtilisateursProfils",
                 "Affectation des utilisateurs", "SupConstAfficherLAffectation",
                 "Afficher l'affectation des utilisateurs aux profils", "AffichageAffectation");
  O = CreerOnglet(TOngletParametresConnexion::StaticClass(), "PRM_CNX", "EslPrincipalParamatresConnexion",
                  "Paramètres de connexion");
  CreerAffichage(O, "LISTE", "EslPrincipalParametrerConnexion", "Paramétrer la connexion",
                 "EslPrincipalParametrerConnexion", "Paramétrer la connexion", "AffichageParametres");
  O = CreerOnglet(TOngletParametresSecurite::StaticClass(), "PRM_SECR", "EslPrincipalParamatresSecurite", "Sécurité");
  CreerAffichage(O, "LISTE", "EslPrincipalGererConnexion", "Gérer la sécurité des connexions",
                 "EslPrincipalGererConnexion", "Gérer la sécurité des connexions", "AffichageParametres");
  CreerAffichage(O, "RECAPITULATIF", "EslPrincipalListeConnexions", "Liste des connexions",
                 "SupConstAfficherLaListeDesConnexions", "Afficher la liste des connexions", "AffichageListe");
  // Each tab's first display is its current one, made so before the tab's query is set.
  for (int32_t I = 0; I < FGroupeDeTravail->Onglets()->Nombre(); ++I) {
    auto* Onglet = static_cast<TOnglet*>(FGroupeDeTravail->Onglets()->Objet(I));
    Onglet->Affichages()->SetCourant(Onglet->Affichages()->Objet(0));
    Onglet->OnRequeteActivation = [this](TObjetAffichage* Sender, bool, bool& Accepter) {
      Accepter = VerifierAccesOnglet(static_cast<TOnglet*>(Sender));
    };
  }
  FGroupeDeTravail->Onglets()->SetCourant(FGroupeDeTravail->Onglets()->Objet(0));
}

// An empty Action leaves the item without a handler, as for the top menus and for the separators,
// whose caption is "-".
TMenuItem* TFormServeurControleur::Commande(TMenuItem* Menu, const char* Nom, const std::string& Libelle,
                                            std::function<void()> Action) {
  auto* Item = Create<TMenuItem>(this);
  Item->SetName(Nom);
  Item->SetCaption(Libelle);
  if (Action) Item->OnClick = [Action = std::move(Action)](TObject*) { Action(); };
  Menu->Add(Item);
  return Item;
}

void TFormServeurControleur::CreerMenu() {
  // The bar in the work group's light colour, black text, the selection in its dark one; the
  // drop-downs fade from the light colour to the window's, never to black under black text.
  const TJeuxCouleurs& Jeux = FGroupeDeTravail->JeuxCouleurs();
  FMainMenu->SetColor(Jeux.Couleur1);
  FMainMenu->SetEndGradientColor(Jeux.Couleur4);
  FMainMenu->SetFontColor(clBlack);
  FMainMenu->SetSelectedColor(Jeux.Couleur6);
  FMainMenu->SetSelectedBorderColor(Jeux.Couleur7);
  FMainMenu->SetSelectedFontColor(clWhite);
  FMainMenu->SetBarColor(Jeux.Couleur4);
  TMenuItem* Racine = FMainMenu->Items();
  TMenuItem* Fichier = Commande(Racine, "MenuFichier", Texte("EslPrincipalEcrMenusFichierDebut", "Fichier"), {});
  std::string Enregistrer, Desenregistrer, DesenregistrerTous;
  TFichePrincipaleControleur::LibellesCommandesServicesNT(Enregistrer, Desenregistrer, DesenregistrerTous);
  FCmdEnregistrerLeService =
      Commande(Fichier, "CmdEnregistrerLeService", Enregistrer, [this] { CmdEnregistrerLeServiceClick(); });
  FCmdDesEnregistrerLeService =
      Commande(Fichier, "CmdDesEnregistrerLeService", Desenregistrer, [this] { CmdDesEnregistrerLeServiceClick(); });
  FCmdDesEnregistrerLesServices = Commande(Fichier, "CmdDesEnregistrerLesServices", DesenregistrerTous,
                                           [this] { CmdDesEnregistrerLesServicesClick(); });
  Commande(Fichier, "N1", "-", {});
  FCmdModifierMotDePasse =
      Commande(Fichier, "CmdModifierMotDePasse", Texte("EslPrincipalModifierMotPasse", "Modifier le mot de passe"),
               [this] { CmdModifierMotDePasseClick(); });
  Commande(Fichier, "N2", "-", {});
  FCmdQuitter =
      Commande(Fichier, "CmdQuitter", Texte("EslPrincipalSupConstQuitter", "Quitter"), [this] { CmdQuitterClick(); });
  TMenuItem* Preferences = Commande(Racine, "MenuPreferences", Texte("EslPrincipalPreferences", "Préférences"), {});
  FCmdVerrouillageAuto =
      Commande(Preferences, "CmdActiverDesactiverVerrouillageAuto",
               Texte("EslPrincipalDesactiverVerrouillageAuto", "Désactiver le verrouillage automatique"),
               [this] { CmdActiverDesactiverVerrouillageAutoClick(); });
  TMenuItem* Web = Commande(Racine, "MenuWeb", Texte("EslPrincipalEcrMenusWeb", "WEB"), {});
  FCmdMessagerieElectronique =
      Commande(Web, "CmdMessagerieElectronique", Texte("EslPrincipalMessagerieElectronique", "Messagerie"),
               [this] { CmdMessagerieElectroniqueClick(); });
  TMenuItem* Aide = Commande(Racine, "APropos", "?", {});
  FCmdApropos =
      Commande(Aide, "CmdApropos", Texte("SupConstA_propos_...6", "A propos ..."), [this] { CmdAproposClick(); });
}

// FormShow starts the server and may open the login before any tab is attached. Once the server
// runs, the list of servers is shown; if the login was cancelled the user number is still 0 and
// the window is locked. A server that starts without a login also ends locked.
void TFormServeurControleur::DoShow() {
  SetMenu(FMainMenu);
  FNoyau->FormShow();
  FControleOnglets->SetOnglets(FGroupeDeTravail->Onglets());
  if (FNoyau->Serveur().EstActif()) AfficherEcran("PLANGS", "LISTE", false);
  if (FNoyau->EstVerrouille()) Verrouiller();
  TForm::DoShow();
}

bool TFormServeurControleur::SaisirDroits(uint8_t Mode, uint32_t ProfilServeur) {
  // A new dialog for each login, freed on return, so nothing typed stays behind in it.
  TPtr<TPasswordDlgSkinee> Dialogue(Create<TPasswordDlgSkinee>(this, SkinApplication(1)));
  return VerifierDroitsConnexion(*Dialogue, ProfilServeur, Mode, true);
}

// An inactive tab is refused without a question. Otherwise "PLANGS" accepts a potential
// administrator and the other tabs need the supervisor. The login opens only if nobody is logged
// in; a logged-in user who lacks the right gets the core's message.
bool TFormServeurControleur::VerifierAccesOnglet(TOnglet* Onglet) {
  if (!Onglet->Actif()) return false;
  FNoyau->SetDemandeInteractive(true);
  return FNoyau->DemanderAcces(Onglet->Cle() != "PLANGS", 0, false);
}

// Called by DemanderAcces after a successful login but before the user is recorded, so the rights
// read here are those of the users table's current record, the person who has just logged in. For
// example, a potential administrator unlocks "PLANGS" but is refused on the security tab.
bool TFormServeurControleur::DeverrouillagePermis() {
  const TOnglet* Courant = FGroupeDeTravail->Onglets()->OngletCourant();
  if (!Courant || BaseUtilisateurs::EstSuperviseur()) return true;
  const bool Plannings = Courant->Cle() == "PLANGS";
  if (Plannings && BaseUtilisateurs::EstAdministrateurPotentiel()) return true;
  const std::string Qui =
      Plannings ? Format(Texte("EslPrincipalDeverrouillageAdministrateurs",
                               "Sur l'onglet « %s », seuls le superviseur et les administrateurs peuvent "
                               "déverrouiller le contrôleur."),
                         {Courant->Libelle()})
                : Format(Texte("EslPrincipalDeverrouillageSuperviseur",
                               "Sur l'onglet « %s », seul le superviseur (%s) peut déverrouiller le contrôleur."),
                         {Courant->Libelle(), CodeSuperviseur});
  // Told like a refused login: the code, never the password. The login did not unlock the window: the
  // next dialog proposes the supervisor's code, which unlocks it on any tab, not the one just refused.
  Journaliser(NJ_Avertissement, Format("Fenêtre du contrôleur : déverrouillage par %s refusé. %s",
                                       {Citer(BaseUtilisateurs::UtilisateurCourant().Code.Vue()), Qui}));
  DefinirDernierCodeUtilisateur(CodeSuperviseur);
  AfficherMessage(true, Texte("EslPrincipalVosDroitsInsuff", "Vos droits sont insuffisants.") + "\r\n" + Qui,
                  Texte("EslPrincipalAccesImpossible", "Accès impossible"), GM_Information, BM_OK, nullptr, 0, 0, 0,
                  true);
  return false;
}

bool TFormServeurControleur::SurDemandeActivationAffichage(TAffichage* Affichage) {
  // An entry being typed is ended and the display refused, so the change needs another click.
  if (SaisieEnCours()) {
    TerminerSaisieEnCours(true);
    return false;
  }
  // Locked, the right to the display is the right to its tab. A successful login there unlocks the
  // window before the display becomes active.
  if (FNoyau->EstVerrouille()) return Affichage->Onglet() && VerifierAccesOnglet(Affichage->Onglet());
  // Unlocked, the users table is put back on the logged-in user, since the rights functions judge
  // the current record and a screen may have moved it.
  XiAller(BaseUtilisateurs::Table(TBU_Utilisateurs), FNoyau->UtilisateurConnecte());
  return true;
}

void TFormServeurControleur::ControleOngletsAffichageActivate(TObjetAffichage* Objet) {
  // The old screen goes before the new one is made, so what it saves on leaving is in place when
  // the next one reads it.
  kz::Free(FEcranCourant);
  FEcranCourant = nullptr;
  auto* Affichage = dynamic_cast<TAffichage*>(Objet);
  // Nothing is shown while locked.
  if (!Affichage || !Affichage->Onglet() || FNoyau->EstVerrouille()) return;
  const std::string Nom = ClasseEcran(Affichage->Onglet()->Cle(), Affichage->Cle());
  if (Nom.empty()) return;
  // The connection settings screen is referred to directly; the others are looked up by name among
  // the registered classes, so a program without one of them still runs.
  const TClass* Classe = Nom == TFicheParametresControleur::StaticClass().ClassName()
                             ? &TFicheParametresControleur::StaticClass()
                             : TGestionnaireNomsDeClasse::TrouverClasse(Nom, false);
  TVMSkinFrame* Ecran = Classe ? dynamic_cast<TVMSkinFrame*>(TVMCustomFrame::CreerDeClasse(Classe, this)) : nullptr;
  // An empty skinned frame stands in when the class is not found, so the tab still has a screen to
  // size and to give the keyboard to.
  if (!Ecran) Ecran = Create<TVMSkinFrame>(this);
  Ecran->SetName(std::string());
  // Kept hidden while it gets its parent and size, so that it is not seen at its initial place.
  Ecran->Hide();
  Ecran->SetParent(FSkinPanelArrondi);
  Ecran->SetBounds(0, 0, FSkinPanelArrondi->Width(), FSkinPanelArrondi->Height());
  Ecran->Show();
  FEcranCourant = Ecran;
  // The screen shown takes the keyboard (its grid, else its first control, else the screen itself):
  // after a login or a tab's click the keys go to what the user sees, never to the start and
  // stop button the window would give them to. While the window is inactive (the login over it), it
  // gets them when it is activated.
  SetActiveControl(PremierArret(Ecran));
}

TWinControl* TFormServeurControleur::PremierArret(TWinControl* Ecran) {
  // Whether the window itself may take the keyboard now does not matter (hidden, or disabled under the
  // login): it is entered when the window is activated.
  std::vector<TWinControl*> Liste;
  Ecran->GetTabOrderList(Liste);
  // A control counts only if it and every parent below the screen are visible and enabled. The
  // screen itself is left out of the test.
  const auto Accessible = [Ecran](TWinControl* C) {
    for (TWinControl* P = C; P && P != Ecran; P = P->Parent())
      if (!P->Visible() || !P->Enabled()) return false;
    return true;
  };
  // Its list first (the grids of the skinned lists are no tab stops: they take the keyboard at a
  // click), where Return does nothing, rather than a button Return would press.
  for (TWinControl* C : Liste)
    if (dynamic_cast<TZelCustomList*>(C) && Accessible(C)) return C;
  for (TWinControl* C : Liste)
    if (C->TabStop() && Accessible(C)) return C;
  // Nothing in it can take the keyboard, as in an empty frame: the screen itself is given.
  return Ecran;
}

TWinControl* TFormServeurControleur::ControleParDefaut() {
  return FEcranCourant ? PremierArret(FEcranCourant) : FSkinPanelArrondi;
}

// True means the screen was built again. False covers several cases: no current tab, an unknown
// key, a refused activation, or the display already on screen when Forcer is not set.
bool TFormServeurControleur::AfficherEcran(const std::string& CleOnglet, const std::string& CleAffichage, bool Forcer) {
  TOnglet* Courant = FGroupeDeTravail->Onglets()->OngletCourant();
  if (!Courant) return false;
  // FEcranCourant is part of the test because locking frees the screen but keeps the current tab
  // and display. The same keys then go on to Activer, which asks for the login and rebuilds the
  // screen.
  if (!Forcer && Courant->Cle() == CleOnglet && Courant->Affichages()->AffichageCourant() &&
      Courant->Affichages()->AffichageCourant()->Cle() == CleAffichage && FEcranCourant)
    return false;
  TOnglet* Onglet = FGroupeDeTravail->Onglets()->TrouverOnglet(CleOnglet);
  TAffichage* Affichage = Onglet ? Onglet->Affichages()->TrouverAffichage(CleAffichage) : nullptr;
  if (!Affichage || !Affichage->Activer(true, false)) return false;
  ControleOngletsAffichageActivate(Affichage);
  FControleOnglets->MettreAJourOnglets(false);
  FControleOnglets->ConstruireBoutons(true);
  return true;
}

// False when there is no work group, no current tab or no current display, so the core may call it
// at any stage of the window's life.
bool TFormServeurControleur::ReafficherEcranCourant(bool Forcer) {
  TOnglet* Courant = FGroupeDeTravail ? FGroupeDeTravail->Onglets()->OngletCourant() : nullptr;
  TAffichage* Affichage = Courant ? Courant->Affichages()->AffichageCourant() : nullptr;
  if (!Affichage) return false;
  return AfficherEcran(Courant->Cle(), Affichage->Cle(), Forcer);
}

void TFormServeurControleur::RafraichirEcranCourant() {
  // A screen without the refresh interface, such as the empty frame, is passed over.
  if (IFicheActualisable* Ecran = FicheActualisable(FEcranCourant)) Ecran->Actualiser();
}

void TFormServeurControleur::RafraichirEnregistrement(TypeTableBaseUtilisateurs Table, TypeGenreModif Genre,
                                                      uint32_t Ident) {
  if (IFicheActualisable* Ecran = FicheActualisable(FEcranCourant))
    Ecran->ActualiserEnregistrement(Table, Genre, Ident);
}

// The delay is given only when the window is unlocked and the option is on; otherwise the watcher
// gets 0. It must be called after each change of either one.
void TFormServeurControleur::DefinirDelaiVerrouillage() {
  if (TControleurActiviteUtilisateurControleur* W = Surveillant())
    W->DefinirDelai(!FNoyau->EstVerrouille() && FVerrouillageAuto ? static_cast<uint32_t>(FDelaiVerrouillage) : 0);
}

void TFormServeurControleur::Verrouiller() {
  // The button shows the window locked and says what a click does.
  FBoutonVerrou->ChargerImageRessource("VerrouillerApplicationDeverrouiller");
  FBoutonVerrou->SetHint(Texte("EslPrincipalDeverrouillageAppli", "Déverrouiller l'application"));
  DefinirDelaiVerrouillage();
  // The screen is destroyed, not covered, so nothing it showed can be read behind the lock's
  // picture and its pending settings are saved by its going.
  kz::Free(FEcranCourant);
  FEcranCourant = nullptr;
  FImageVerrou->Show();
  FControleOnglets->Invalidate();
  // The keyboard that was on the screen, or that nothing had yet (the login of the start cancelled),
  // goes to the lock's picture.
  SetActiveControl(ControleParDefaut());
}

// Does not build a screen: the request that led to the login does it, either through SurReafficher
// or through the activation of the tab clicked.
void TFormServeurControleur::Deverrouiller() {
  FBoutonVerrou->ChargerImageRessource("VerrouillerApplication");
  FBoutonVerrou->SetHint(Texte("EslPrincipalVerrouillageAppli", "Verrouiller l'application"));
  FImageVerrou->Hide();
  DefinirDelaiVerrouillage();
}

void TFormServeurControleur::UtilisateurConnecteChange() {
  if (FNoyau->EstVerrouille())
    Verrouiller();
  else
    Deverrouiller();
}

void TFormServeurControleur::MettreAJourEtatServeur() {
  const bool Actif = FNoyau->Serveur().EstActif();
  FLabelTitre->SetCaption(FNoyau->EtatServeur());
  // Stopped: the work group's second colour, darkened as far as a reader needs on the window's colour.
  FLabelTitre->Font()->SetColor(Actif ? clBlack
                                      : TUtilitairesCouleur::CouleurLisible(FGroupeDeTravail->JeuxCouleurs().Couleur2,
                                                                            FPanelServeur->Color(),
                                                                            ContrasteTexteMinimum));
  FButtonArretDemarrage->SetCaption(Actif ? Texte("EslPrincipalInactiverLeServeur", "Arrêter le contrôleur")
                                          : Texte("EslPrincipalActiverLeServeur", "Mettre le contrôleur en service"));
  // The screens enable their controls according to whether the server runs, so they are refreshed
  // with the title and the button.
  RafraichirEcranCourant();
  MettreAJourCommandesServicesNT();
}

void TFormServeurControleur::MettreAJourCommandesServicesNT() {
  // The core can report a state before CreerMenu has run; there are no items to set yet, and the
  // constructor calls this again after the menu is made.
  if (!FCmdEnregistrerLeService) return;
  FNoyau->MettreAJourCommandesServicesNT();
  const bool Visibles = FNoyau->CommandesServicesNTVisibles();
  FCmdEnregistrerLeService->SetVisible(Visibles);
  FCmdDesEnregistrerLeService->SetVisible(Visibles);
  FCmdDesEnregistrerLesServices->SetVisible(Visibles);
  FCmdEnregistrerLeService->SetEnabled(FNoyau->CommandeEnregistrerServiceActive());
  FCmdDesEnregistrerLeService->SetEnabled(FNoyau->CommandeDesenregistrerServiceActive());
  FCmdDesEnregistrerLesServices->SetEnabled(FNoyau->CommandeDesenregistrerServicesActive());
  FMainMenu->MettreAJour();
}

// For a panel 828 pixels wide inside, the button goes to 828 - 8 - 208 = 612 and the tabs take the
// full width from 38 down. The screens get the height that is left, never less than 0.
void TFormServeurControleur::DisposerPanelServeur() {
  // What the menu bar leaves of the window: the button at the right, the tabs across, the screens
  // below.
  if (!FPanelContainer) return;
  const int32_t L = FPanelServeur->ClientWidth(), H = FPanelServeur->ClientHeight();
  FButtonArretDemarrage->SetLeft(L - 8 - FButtonArretDemarrage->Width());
  FControleOnglets->SetBounds(0, 38, L, FControleOnglets->Height());
  FBoutonVerrou->SetLeft(FControleOnglets->Width() - 28);
  const int32_t Haut = FControleOnglets->Top() + FControleOnglets->Height();
  FPanelContainer->SetBounds(0, Haut, L, std::max(0, H - Haut));
}

void TFormServeurControleur::PanelContainerPreResize() {
  // Leaves 8 pixels on the left, on the right and at the bottom, hence 16 off the width and 8 off
  // the height; the top touches the tabs.
  FSkinPanelArrondi->SetBounds(8, 0, FPanelContainer->Width() - 16, FPanelContainer->Height() - 8);
}

// Tells whether a menu command may run. Unlocked, an ordinary command passes at once and a
// supervisor's command checks the logged-in user, with a message if he lacks the right.
bool TFormServeurControleur::CommandePermise(bool Superviseur) {
  if (FNoyau->EstVerrouille()) {
    // Locked: the login first (the supervisor's for the service commands); it unlocks the window and
    // shows the current screen again, then the command runs.
    FNoyau->SetDemandeInteractive(true);
    return FNoyau->DemanderAcces(Superviseur, 0, true);
  }
  return !Superviseur || FNoyau->DemanderAcces(true, 0, false);
}

// Locked, showing the current screen again is enough: its activation asks for the login. Unlocked,
// the click logs the user out.
void TFormServeurControleur::BoutonVerrouClick() {
  if (FNoyau->EstVerrouille())
    ReafficherEcranCourant(false);
  else
    FNoyau->DefinirUtilisateurConnecte(0);
}

// In order: end an entry, check the right to stop, confirm if programs are connected, then start
// or stop. The question comes after the right, so only a user able to stop the server sees it.
void TFormServeurControleur::BtnActivationClick() {
  if (SaisieEnCours()) {
    TerminerSaisieEnCours(true);
    return;
  }
  TVmServeurControleur& S = FNoyau->Serveur();
  if (S.EstActif() && !PeutArreterServeur()) return;
  // The clients are counted only while the server runs, so a start never asks for confirmation.
  // One program and several have their own sentences.
  if (const int32_t Clients = S.EstActif() ? FNoyau->NombreClientsConnectes() : 0;
      Clients > 0 &&
      !(Clients == 1 ? Confirmer("EslPrincipalConfirmerDesactivationUnProgramme",
                                 "Un programme est connecté au contrôleur. Voulez-vous vraiment l'arrêter ?")
                     : Confirmer("EslPrincipalConfirmerDesactivation",
                                 "Des programmes sont connectés au contrôleur. Voulez-vous vraiment l'arrêter ?")))
    return;
  // The start or stop below calls the server's request handlers, which go through DemanderAcces: a
  // start from a locked window thus opens the login. The flag is cleared after the call in case no
  // handler used it.
  FNoyau->SetDemandeInteractive(true);
  if (S.EstActif())
    S.Desactiver(MDA_Aucun, 0, false);
  else
    FNoyau->ActiverServeur();
  FNoyau->SetDemandeInteractive(false);
  MettreAJourEtatServeur();
}

bool TFormServeurControleur::PeutArreterServeur() {
  // The server's stop asks for the supervisor's right (its deactivation request); asked here first, a
  // user without it is told so before any question, and a locked window asks for the login first.
  FNoyau->SetDemandeInteractive(true);
  const bool Permis = FNoyau->DemanderAcces(true, 0, true);
  FNoyau->SetDemandeInteractive(false);
  return Permis;
}

// The window closes only if this returns true. An entry being typed uses up the first attempt;
// then come the right to stop, the question about connected programs and the stop itself.
bool TFormServeurControleur::FormCloseQuery() {
  if (SaisieEnCours()) {
    TerminerSaisieEnCours(true);
    return false;
  }
  TVmServeurControleur& S = FNoyau->Serveur();
  // Quitting stops the server: the right to stop it comes before the question.
  if (S.EstActif() && !PeutArreterServeur()) return false;
  if (const int32_t Clients = FNoyau->NombreClientsConnectes();
      Clients > 0 &&
      !(Clients == 1 ? Confirmer("EslPrincipalConfirmerQuitterUnProgramme",
                                 "Un programme est connecté au contrôleur. Voulez-vous vraiment le quitter ?")
                     : Confirmer("EslPrincipalConfirmerQuitter",
                                 "Des programmes sont connectés au contrôleur. Voulez-vous vraiment le quitter ?")))
    return false;
  FNoyau->SetDemandeInteractive(true);
  S.Desactiver(MDA_Aucun, 0, false);
  FNoyau->SetDemandeInteractive(false);
  // The answer comes from the server's real state: if the stop was refused, the window stays open
  // and the server goes on.
  return !S.EstActif();
}

void TFormServeurControleur::FormClose() { FNoyau->FormClose(); }

void TFormServeurControleur::CmdQuitterClick() { Close(); }

void TFormServeurControleur::CmdModifierMotDePasseClick() {
  if (!CommandePermise(false)) return;
  TPtr<TEcranMotDePasse> Ecran(Create<TEcranMotDePasse>(this, SkinApplication(1)));
  Ecran->Executer();
}

void TFormServeurControleur::CmdActiverDesactiverVerrouillageAutoClick() {
  if (!CommandePermise(false)) return;
  FVerrouillageAuto = !FVerrouillageAuto;
  // The caption names what the next click will do, not the present state: with automatic locking
  // on, it offers to turn it off.
  FCmdVerrouillageAuto->SetCaption(
      FVerrouillageAuto ? Texte("EslPrincipalDesactiverVerrouillageAuto", "Désactiver le verrouillage automatique")
                        : Texte("EslPrincipalActiverVerrouillageAuto", "Activer le verrouillage automatique"));
  // Takes effect at once: turned off, the watcher receives 0; turned on again, it receives the
  // full delay.
  DefinirDelaiVerrouillage();
}

void TFormServeurControleur::CmdAproposClick() { AfficherAPropos(); }

// The dialog works on a copy of the stored settings, so cancelling it changes nothing. Valide is
// set only on what the user accepted, just before the save, and a failed save is reported.
void TFormServeurControleur::CmdMessagerieElectroniqueClick() {
  if (!CommandePermise(false)) return;
  TypeParametresInternet Parametres;
  ImporterParametresInternet(Parametres);
  TPtr<TFicheParametresInternet> Fiche(Create<TFicheParametresInternet>(this, SkinApplication(1)));
  Fiche->AfficherParametres(Parametres);
  if (!Fiche->Executer()) return;
  Parametres = Fiche->LireParametres();
  Parametres.Valide = true;
  if (!EnregistrerParametresInternet(Parametres))
    AfficherMessage(true,
                    Texte("EslPrincipalParametresSmtpNonEnregistres",
                          "Les paramètres de messagerie n'ont pas pu être enregistrés."),
                    std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

// The two menu-loop messages end here and do not reach TForm; all others go on to it.
void TFormServeurControleur::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ENTERMENULOOP:
      WMENTERMENULOOP(Message);
      break;
    case WM_EXITMENULOOP:
      WMEXITMENULOOP(Message);
      break;
    default:
      TForm::WndProc(Message);
  }
}

void TFormServeurControleur::WMENTERMENULOOP(TMessage&) { NotifierBoucleMenu(true); }

void TFormServeurControleur::WMEXITMENULOOP(TMessage&) { NotifierBoucleMenu(false); }

void TFormServeurControleur::NotifierBoucleMenu(bool Entree) {
  if (!FMainMenu) return;
  // The handler is installed at the first menu loop and kept. It captures the menu and not the
  // window, and receives true on entering the loop and false on leaving it.
  if (!FMainMenu->NotifyEnterLoop) {
    TVMMainMenu* Menu = FMainMenu;
    FMainMenu->NotifyEnterLoop = [Menu](bool E) { Menu->DesactiverAnimationMenus(E); };
  }
  FMainMenu->NotifyEnterLoop(Entree);
}

void TFormServeurControleur::CmdEnregistrerLeServiceClick() {
  // CommandePermise has already obtained the supervisor's login, so the core's own check of the
  // same right passes without asking again.
  if (CommandePermise(true)) FNoyau->CmdEnregistrerLeServiceClick();
  // Refreshed even when the command was refused, as the units may have changed since the menu was
  // last brought up to date.
  MettreAJourCommandesServicesNT();
}

void TFormServeurControleur::CmdDesEnregistrerLeServiceClick() {
  if (CommandePermise(true)) FNoyau->CmdDesEnregistrerLeServiceClick();
  MettreAJourCommandesServicesNT();
}

void TFormServeurControleur::CmdDesEnregistrerLesServicesClick() {
  if (CommandePermise(true)) FNoyau->CmdDesEnregistrerLesServicesClick();
  MettreAJourCommandesServicesNT();
}

}  // namespace kz
