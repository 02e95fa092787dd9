#include "controller/app/ApplicationControleur.h"

#include "controller/app/Noyau.h"
#include "controller/app/TraductionApplication.h"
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

TApplicationControleur* ApplicationControleurCourante() { return ApplicationCouranteDe<TApplicationControleur>(); }

}  // namespace kz
