#pragma once
// TApplicationCommuneVelmora: the application level common to the maker's programs: messages through
// the message-box service, the report of verification errors, the start-up test that a language
// module is loaded, and the service registration behind the wait screen (ServiceControlManager.h).
#include <string>

#include "controller/app/ApplicationRizude.h"

namespace kz {

class TApplicationCommuneVelmora : public TApplicationRizude {
  KZ_CLASSE(TApplicationCommuneVelmora, TApplicationRizude)
 public:
  TApplicationCommuneVelmora() = default;

  // The base level's Initialiser, then: without a language module, "Installation incorrecte :
  // impossible de charger le module de ressources." followed by what is missing (the file and the
  // folders looked in) is shown where someone can see it (no title, kind 0, OK) and raised.
  void Initialiser() override;

  // AfficherMessage with Texte and Titre, kind 3, OK, immediate.
  void AfficherInformation(const std::string& Titre, const std::string& Texte) override;
  // AfficherCompteRendu("Erreur Base de données", the chain's TexteResultat).
  void SurErreurVerification(IVerifiable* Verifiable, TErreur* Erreur) override;
  void SurChangementService(IService* Service) override { (void)Service; }

  // The service registration operations, each behind ExecuterAvecPatience with its wait text; the
  // result is kept. Registering: CreerService of the application's service host ("Création du service
  // système en cours ..."). Unregistering: SupprimerServiceApplication ("Suppression de services
  // système en cours ..."). Removing the family: the family's own units holding Filtre are listed and
  // confirmed first, outside the wait screen; their deletion runs behind it; the report is shown once
  // it is gone (nothing at all when there is none or the user says No).
  bool EnregistrerServiceAvecPatience();
  bool DesenregistrerServiceAvecPatience();
  void SupprimerServicesFamilleAvecPatience(const std::string& Filtre);
  bool ResultatEnregistrement() const { return FResultatEnregistrement; }
  bool ResultatDesenregistrement() const { return FResultatDesenregistrement; }
  bool ResultatSuppressionFamille() const { return FResultatSuppressionFamille; }
  const std::string& FiltreSuppressionFamille() const { return FFiltreSuppressionFamille; }

 protected:
  // Whether the language module is loaded: the translation dictionary's answer.
  virtual bool ModuleDeLangueCharge();

 private:
  bool FResultatEnregistrement = false;
  bool FResultatDesenregistrement = false;
  bool FResultatSuppressionFamille = false;
  std::string FFiltreSuppressionFamille;
};

// The current application as TApplicationCommuneVelmora (EInvalidCast otherwise).
TApplicationCommuneVelmora* ApplicationCommuneCourante();

}  // namespace kz
