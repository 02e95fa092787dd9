#include "controller/app/EslPrincipal.h"

#include <chrono>
#include <thread>

#include "controller/app/ApplicationKZ.h"
#include "controller/app/ServiceControlManager.h"
#include "controller/app/ServiceNTVelmora.h"
#include "controller/app/TraductionApplication.h"
#include "controller/app/TslParametre.h"
#include "framework/Xi.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/Interlocuteur.h"
#include "network/transport/TableOrdres.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/ParametreSecuriteClientServeur.h"
#include "platform/net/Sockets.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Modules.h"

namespace kz {

namespace {

TFichePrincipaleControleur*& Fiche() {
  static TFichePrincipaleControleur* F = nullptr;
  return F;
}

TClassParametreSecuriteClientServeur*& ParametreSecurite() {
  static TClassParametreSecuriteClientServeur* P = nullptr;
  return P;
}

// The connection settings as the server component holds them.
class TParametresConnexionServeur : public IParametresConnexionServeur {
 public:
  explicit TParametresConnexionServeur(TVmServeur& Serveur) : FServeur(Serveur) {}
  void InitialiserPorts() override { FServeur.InitialiserPorts(); }
  bool ActivationUdp() override { return FServeur.ActivationUdpDemandee(); }
  void SetActivationUdp(bool Valeur) override { FServeur.SetActivationUdpDemandee(Valeur); }
  std::string PortUdpServeur() override { return FServeur.GetPortUdpServeur(); }
  void SetPortUdpServeur(const std::string& Valeur) override { FServeur.SetPortUdpServeur(Valeur); }
  std::string PortTcpServeur() override { return FServeur.GetPortTcpServeur(); }
  void SetPortTcpServeur(const std::string& Valeur) override { FServeur.SetPortTcpServeur(Valeur); }
  void SetDelaiConnexionSilencieuse(int32_t Millisecondes) override {
    if (TCommunicationTcpServeur* Tcp = FServeur.CommunicationTcp()) Tcp->SetDelaiConnexionSilencieuse(Millisecondes);
  }

 private:
  TVmServeur& FServeur;
};

void EcrireU32(TypeHostServeur& Host, std::size_t Position, uint32_t Valeur) {
  for (int i = 0; i < 4; ++i) Host[Position + static_cast<std::size_t>(i)] = static_cast<uint8_t>(Valeur >> (8 * i));
}

}  // namespace

KZ_IMPLEMENTER_CLASSE(TFichePrincipaleControleur)

TFichePrincipaleControleur::TFichePrincipaleControleur()
    : FServeur(Create<TVmServeurControleur>()), FRegistre(Create<TRegistre>()) {
  // The form's own values of its components.
  // The settings key of the main window (the connection settings are in its subkey) and the server's
  // default ports, the form's own values.
  FRegistre->SetRacine(CatalogueParametres::CleControleur);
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
  S.SetSurRequeteDesactivationUdp([this](TCommunicationIp*) { return DemanderAcces(true, 0, true); });
  S.SetSurActivationTcp([this](TCommunicationIp*) { MettreAJourEtatServeur(); });
  S.SetSurDesactivationTcp([this](TCommunicationIp*) { MettreAJourEtatServeur(); });
  S.SetRemplirHost([this](TCommunicationIp* Sender, TypeHostServeur& Host) { ServeurRemplirHost(Sender, Host); });
  S.SetSurDetectionServeurPresent(
      [this](TCommunicationUdpServeur* Sender, const sockaddr_in& Adresse, const TypeConnexionClient& Client) {
        ServeurSurDetectionServeurPresent(Sender, Adresse, Client);
      });
}

TFichePrincipaleControleur::~TFichePrincipaleControleur() {
  ArreterMinuterieJournal();
  if (ParametreSecurite()) ParametreSecurite()->Lier(nullptr, nullptr);
  // The remote interlocutor points at the server: it goes first, and takes itself out of the
  // interlocutor places.
  kz::Free(FInterlocuteurDistant);
  FInterlocuteurDistant = nullptr;
  if (Fiche() == this) Fiche() = nullptr;
}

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
  LireParametresConnexion(Parametres, *FRegistre);
  MaJTitre();
  FEtatServeur = ChaineTraduiteApplication("EslPrincipalEcrParametresserveurOptionsControleurReseau") + " " +
                 ChaineTraduiteApplication("EslPrincipalEcranSupNomApplication");
  Fiche() = this;
  FDemandeInteractive = false;

  // The security settings drive the black list and the presence limiter from the start.
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecurite()) {
    Securite->Lier(&FServeur->BlackListe(), &FServeur->LimitationDemandeDePresence());
    Securite->SetNomFichier("controleur.txt");
    if (!Securite->Charger())
      JournaliserMessage("Paramètres de sécurité : \"" + Securite->NomFichier() +
                         "\" n'a pas pu être appliqué, les paramètres par défaut restent en vigueur.");
    Securite->SetNomDossierJournal("journaux");
    Securite->SetNomJournal("connexions_controleur");
    ArreterMinuterieJournal();
    if (Securite->JournalActif()) {
      FIntervalleJournal = Securite->IntervalleJournal();
      if (IBoucleEvenements* Boucle = BoucleCourante())
        FMinuterieJournal =
            Boucle->DemarrerMinuterie(FIntervalleJournal, true, [this] { Enregistrementconnexionclientserveur(); });
    }
  }
}

void TFichePrincipaleControleur::FormShow() {
  FDemandeInteractive = false;
  FServeur->Activer(CS_Toutes);
  MettreAJourEtatServeur();
}

bool TFichePrincipaleControleur::FormCloseQuery() {
  FDemandeInteractive = false;
  FServeur->Desactiver(MDA_Aucun, 0, false);
  return !FServeur->EstActif();
}

void TFichePrincipaleControleur::ArreterServeurFinProgramme() {
  FDemandeInteractive = false;
  if (FServeur->EstActif()) FServeur->Desactiver(MDA_ArretFonctionServeur, CS_Toutes, false);
  IBoucleEvenements* Boucle = BoucleCourante();
  TCommunicationTcpServeur* Tcp = FServeur->CommunicationTcp();
  if (!Boucle || !Tcp || !Tcp->SocketServeur()) return;
  // The program's loop has been asked to quit, so it cannot run nested: what is waiting is handled in
  // short rounds until the last socket has gone.
  // Real time, whatever clock the program was given: this bounds how long the process takes to end.
  const auto Fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ISocketClientTcp::DelaiMaxFermeture);
  while (Tcp->SocketServeur()->NombreConnexions() > 0 && std::chrono::steady_clock::now() < Fin) {
    Boucle->TraiterEnAttente();
    if (Tcp->SocketServeur()->NombreConnexions() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TFichePrincipaleControleur::FormClose() {
  TParametresConnexionServeur Parametres(*FServeur);
  EcrireParametresConnexion(Parametres, *FRegistre);
  FermerTraceProtocole();
}

void TFichePrincipaleControleur::WMQueryEndSession() {
  TParametresConnexionServeur Parametres(*FServeur);
  EcrireParametresConnexion(Parametres, *FRegistre);
}

void TFichePrincipaleControleur::MettreAJourEtatServeur() {
  std::string Etat = ChaineTraduiteApplication("EslPrincipalEcrParametresserveurOptionsControleurReseau") + " " +
                     ChaineTraduiteApplication("EslPrincipalEcranSupNomApplication") + " ";
  Etat +=
      ChaineTraduiteApplication(FServeur->EstActif() ? "EslPrincipalControleurActive" : "EslPrincipalControleurArrete");
  if (Etat == FEtatServeur) return;
  FEtatServeur = Etat;
  JournaliserMessage(FEtatServeur);
}

void TFichePrincipaleControleur::MaJTitre() {
  RemplirIdentiteProduit(VersionProduit());
  FormaterTitreProduit(VersionProduit(), 4, true, FTitre, 2, true);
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
  if (!DemanderAcces(true, 0, false)) return;
  RapporterOperationService(ApplicationCommuneCourante()->EnregistrerServiceAvecPatience(),
                            ServiceControlManager_RS_CreationServiceNTTermineeTitre,
                            ServiceControlManager_RS_ServiceNTInstalle_S,
                            ServiceControlManager_RS_CreationServiceNTImpossibleTitre);
  MettreAJourCommandesServicesNT();
}

void TFichePrincipaleControleur::CmdDesEnregistrerLeServiceClick() {
  if (!DemanderAcces(true, 0, false)) return;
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

bool TFichePrincipaleControleur::DemanderAcces(bool Administrateur, uint32_t ProfilServeur, bool Reafficher) {
  (void)Reafficher;  // no screen to show again
  if (FUtilisateurConnecte != 0) {
    uint8_t* Table = BaseUtilisateurs::Table(TBU_Utilisateurs);
    XiEmpiler(Table);
    bool Acces = false;
    if (XiAller(Table, FUtilisateurConnecte)) {
      if (Administrateur)
        Acces = BaseUtilisateurs::EstSuperviseur();
      else if (ProfilServeur != 0)
        Acces =
            BaseUtilisateurs::SelectionnerGroupeAffecte(BaseUtilisateurs::UtilisateurCourant().Ident, ProfilServeur) &&
            BaseUtilisateurs::EstGroupeAdministration();
      else
        Acces = BaseUtilisateurs::EstAdministrateurPotentiel();
    }
    XiDepiler(Table);
    FDemandeInteractive = false;
    if (!Acces)
      AfficherMessage(true, ChaineTraduiteApplication("EslPrincipalVosDroitsInsuff"),
                      ChaineTraduiteApplication("EslPrincipalAccesImpossible"), GM_Information, BM_OK, nullptr, 0, 0, 0,
                      true);
    return Acces;
  }
  if (FDemandeInteractive) {
    const uint8_t Mode = Administrateur ? 0 : ProfilServeur != 0 ? 1 : 2;
    const bool Acces = VerifierDroitsConnexion(Mode, ProfilServeur);
    FDemandeInteractive = false;
    return Acces;
  }
  return true;
}

bool TFichePrincipaleControleur::VerifierDroitsConnexion(uint8_t Mode, uint32_t ProfilServeur) {
  (void)Mode, (void)ProfilServeur;
  return false;
}

void TFichePrincipaleControleur::ServeurRemplirHost(TCommunicationIp* Sender, TypeHostServeur& Host) {
  (void)Sender;
  Host[0] = 0;
  EcrireU32(Host, 341, 6);
  EcrireU32(Host, 345, 0);
  EcrireU32(Host, 349, 7);
  EcrireU32(Host, 353, 2);
}

void TFichePrincipaleControleur::ServeurSurDetectionServeurPresent(TCommunicationUdpServeur* Sender,
                                                                   const sockaddr_in& Adresse,
                                                                   const TypeConnexionClient& Client) {
  (void)Sender, (void)Client;
  FServeur->Desactiver(MDA_Silencieux, CS_Toutes, true);
  const std::string Texte = Format(ChaineTraduiteApplication("EslPrincipalFormatErreurAutreControleur"),
                                   {TexteAdresse(Adresse), FServeur->GetPortUdpServeur()});
  if (SurServeurArrete)
    SurServeurArrete(Texte);
  else
    AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
}

void TFichePrincipaleControleur::Enregistrementconnexionclientserveur() {
  if (TClassParametreSecuriteClientServeur* Securite = ParametreSecurite())
    if (!Securite->EnregistrerConnexionsClientServeur())
      JournaliserMessage("Journal des connexions : écriture impossible de " + Securite->CheminJournal(Now()));
}

void TFichePrincipaleControleur::ArreterMinuterieJournal() {
  if (FMinuterieJournal)
    if (IBoucleEvenements* Boucle = BoucleCourante()) Boucle->Arreter(FMinuterieJournal);
  FMinuterieJournal = 0;
  FIntervalleJournal = 0;
}

TFichePrincipaleControleur* FichePrincipaleControleur() { return Fiche(); }
void DefinirFichePrincipaleControleur(TFichePrincipaleControleur* F) { Fiche() = F; }
TVmServeurControleur* ServeurControleur() { return Fiche() ? &Fiche()->Serveur() : nullptr; }
TClassParametreSecuriteClientServeur* ParametreSecuriteClientServeur() { return ParametreSecurite(); }

void InitialiserModuleEslPrincipal() {
  MessageDebug("Initialisation du module EslPrincipal.");
  Fiche() = nullptr;
  if (!ParametreSecurite()) ParametreSecurite() = Create<TClassParametreSecuriteClientServeur>();
}

void FinaliserModuleEslPrincipal() {
  MessageDebug("Finalisation du module EslPrincipal.");
  kz::Free(ParametreSecurite());
  ParametreSecurite() = nullptr;
}

}  // namespace kz
