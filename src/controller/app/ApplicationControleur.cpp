#include "controller/app/ApplicationControleur.h"

#include "controller/app/Noyau.h"
#include "controller/app/ServiceControlManager.h"
#include "controller/app/ServiceNTVelmora.h"
#include "controller/app/TraductionApplication.h"
#include "network/netbase/SupBaseKZ.h"
#include "network/objects/ComportementCS.h"
#include "network/objects/Interlocuteur.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"
#include "platform/os/Repertoires.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

const char* const NomServiceControleur = "DUREVI60Service";
const char* const NomAfficheControleur = "Velmora - Ctrl KZ60";
const char* const NomInstanceControleur = "Contrôleur KZ";

KZ_IMPLEMENTER_CLASSE(TApplicationControleur)

void TApplicationControleur::DefinirIdentiteService() {
  DefinirNomService(NomServiceControleur);
  DefinirNomAffiche(NomAfficheControleur);
  DefinirDescription(ChaineTraduiteApplication("ApplicationControleurServiceDescription"));
}

void TApplicationControleur::Initialiser() {
  TApplicationKZ::Initialiser();
  if (VerifierInstanceUnique(NomInstanceControleur, "TFormServeurControleur")) throw Exception("Deuxième Contrôleur !");
  InstallerCrochetsBaseUtilisateurs();
  std::string Titre;
  FormaterTitreProduit(VersionProduit(), 0, true, Titre, 0, true);
  SetTitreApplication(Titre);
  InstallerInterlocuteurLocal();
  ChargerAnnuaire();
  CreerFichePrincipale();
}

namespace {

// A standard user profile of that kind, made in a directory that had none.
void CreerGroupeStandard(const std::string& Nom, uint8_t Genre) {
  if (!BaseUtilisateurs::CreerGroupeUtilisateurs(Nom)) return;
  TypeGroupeUtilisateurs Groupe = BaseUtilisateurs::GroupeUtilisateursCourant();
  Groupe.Genre = Genre;
  BaseUtilisateurs::ModifierGroupeUtilisateurs(Groupe);
}

}  // namespace

void TApplicationControleur::InstallerCrochetsBaseUtilisateurs() {
  const TCrochetBaseUtilisateurs Rien = [](bool) {};
  BaseUtilisateurs::DefinirCrochets(
      TBU_GroupesUtilisateurs,
      [](bool TableVide) {
        if (!TableVide) return;
        CreerGroupeStandard(BaseUtilisateurs::NomGroupeModification(), 1);
        CreerGroupeStandard(BaseUtilisateurs::NomGroupeConsultation(), 3);
      },
      Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_Utilisateurs, Rien, Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_ProfilsServeur, Rien, Rien);
  BaseUtilisateurs::DefinirCrochets(TBU_Affectations, Rien, Rien);
}

void TApplicationControleur::InstallerInterlocuteurLocal() {
  TTypeInterlocuteur* Type =
      TGestionnaireTypesInterlocuteur::EnregistrerTypeInterlocuteur(&TTypeInterlocuteurPersistanceKZ::StaticClass());
  kz::Free(FInterlocuteurLocal);
  FInterlocuteurLocal = Create<TInterlocuteurReseau>(Type, static_cast<TObject*>(nullptr));
  FInterlocuteurLocal->SetComportement(&TComportementLocal::StaticClass());
  TGestionnaireTypesInterlocuteur::DefinirInterlocuteurParDefaut(FInterlocuteurLocal);
}

void TApplicationControleur::ChargerAnnuaire() {
  BaseUtilisateurs::DefinirMotDePasseComptesInternes(std::string());
  DefinirCheminBaseUtilisateurs(
      FichierDonnees(std::string(NomFichierBaseUtilisateurs) + ExtensionFichierBaseUtilisateurs));
  std::string Erreur;
  if (!ChargerBaseUtilisateurs({}, &Erreur)) JournaliserMessage("Annuaire des utilisateurs : " + Erreur);
}

void TApplicationControleur::CreerFichePrincipale() {
  if (FFichePrincipale) return;
  FFichePrincipale = Create<TFichePrincipaleControleur>();
  FFichePrincipale->FormCreate();
}

void TApplicationControleur::AfficherFichePrincipale() {
  if (!FFichePrincipale) return;
  FFichePrincipale->FormShow();
  if (!FFichePrincipale->Serveur().EstActifTcp()) {
    JournaliserMessage("Le contrôleur n'a pas pu être mis en service : le port TCP " +
                       FFichePrincipale->Serveur().GetPortTcpServeur() + " ou le port UDP " +
                       FFichePrincipale->Serveur().GetPortUdpServeur() + " est indisponible.");
    DefinirCodeSortie(1);
    Terminer();
  }
}

void TApplicationControleur::DetruireFiches() {
  if (FFichePrincipale) {
    try {
      FFichePrincipale->FormCloseQuery();
      FFichePrincipale->FormClose();
    } catch (...) {
      GererException();
    }
    kz::Free(FFichePrincipale);
    FFichePrincipale = nullptr;
  }
  kz::Free(FInterlocuteurLocal);
  FInterlocuteurLocal = nullptr;
}

TDescriptionUnite DescriptionUniteControleur(const std::string& Programme) {
  TServiceNTVelmora Service;
  Service.SetNomService(NomServiceControleur);
  Service.SetNomAffiche(NomAfficheControleur);
  return DescriptionUniteService(Service, Programme);
}

TApplicationControleur* ApplicationControleurCourante() { return ApplicationCouranteDe<TApplicationControleur>(); }

}  // namespace kz
