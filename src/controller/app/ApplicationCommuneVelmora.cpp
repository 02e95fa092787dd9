/*
 * Gives the start-up check, the message boxes and the service registration shared by the
 * applications derived from this level. Initialiser stops the start when no language module is
 * loaded. The service operations hand their work to TServiceControlManager behind the wait screen
 * and keep the outcome in fields that the getters can read later.
 */
#include "controller/app/ApplicationCommuneVelmora.h"

#include "controller/app/Patience.h"
#include "controller/app/ServiceControlManager.h"
#include "localisation/ChangementDeLangue.h"
#include "localisation/Traduction.h"
#include "platform/os/ChainesRessources.h"
#include "platform/os/Ressources.h"
#include "platform/os/ServiceMessages.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

KZ_IMPLEMENTER_CLASSE(TApplicationCommuneVelmora)

void TApplicationCommuneVelmora::Initialiser() {
  TApplicationRizude::Initialiser();
  // This resolves to the virtual member, so a derived application can replace the test.
  if (!ModuleDeLangueCharge()) {
    const std::string Texte =
        "Installation incorrecte : impossible de charger le module de ressources. " + DiagnosticModuleDeLangue() + ".";
    // Logged as it happens, before the box: the start ends without another line of it.
    Journaliser(NJ_Erreur, Texte);
    if (MessagesVisibles()) AfficherMessage(true, Texte, std::string(), GM_Information, BM_OK, nullptr, 0, 0, 0, true);
    throw EAbort(Texte);
  }
}

void TApplicationCommuneVelmora::AfficherInformation(const std::string& Titre, const std::string& Texte) {
  AfficherMessage(true, Texte, Titre, GM_Information2, BM_OK, nullptr, 0, 0, 0, true);
}

void TApplicationCommuneVelmora::SurErreurVerification(IVerifiable* Verifiable, TErreur* Erreur) {
  (void)Verifiable;
  std::string Texte;
  TexteResultat(Erreur, Texte);
  AfficherCompteRendu("Erreur Base de données", Texte);
}

bool TApplicationCommuneVelmora::EnregistrerServiceAvecPatience() {
  // Cleared first, so that an exception during the wait leaves false rather than the success of an
  // earlier call.
  FResultatEnregistrement = false;
  ExecuterAvecPatience(LoadResString(ApplicationCommuneVelmora_RS_InstallationEnCours),
                       [this] { FResultatEnregistrement = TServiceControlManager::CreerService(ServiceNT()); });
  return FResultatEnregistrement;
}

bool TApplicationCommuneVelmora::DesenregistrerServiceAvecPatience() {
  FResultatDesenregistrement = false;
  ExecuterAvecPatience(LoadResString(ApplicationCommuneVelmora_RS_DesinstallationEnCours), [this] {
    FResultatDesenregistrement = TServiceControlManager::SupprimerServiceApplication(ServiceNT());
  });
  return FResultatDesenregistrement;
}

void TApplicationCommuneVelmora::SupprimerServicesFamilleAvecPatience(const std::string& Filtre) {
  FFiltreSuppressionFamille = Filtre;
  FResultatSuppressionFamille = false;
  std::vector<std::string> Noms, NomsAffiches;
  // Both early returns leave the result false with the new filter already stored, and skip the
  // report.
  if (!TServiceControlManager::ListerServicesPropresFamille(Filtre, Noms, NomsAffiches)) return;
  if (!TServiceControlManager::ConfirmerSuppressionServices(NomsAffiches)) return;
  std::string Compte;
  ExecuterAvecPatience(LoadResString(ApplicationCommuneVelmora_RS_DesinstallationEnCours),
                       [&] { Compte = TServiceControlManager::SupprimerServices(Noms, NomsAffiches); });
  // True means that the deletion step returned, not that each service was removed: the text in
  // Compte is not examined.
  FResultatSuppressionFamille = true;
  AfficherInformation(std::string(), Compte);
}

// The kz:: qualifier reaches the free function; without it the name would find this member, which
// would call itself without end.
bool TApplicationCommuneVelmora::ModuleDeLangueCharge() { return kz::ModuleDeLangueCharge(); }

TApplicationCommuneVelmora* ApplicationCommuneCourante() { return ApplicationCouranteDe<TApplicationCommuneVelmora>(); }

}  // namespace kz
