#pragma once
// TApplicationCommuneVelmora: the application level common to the maker's programs: messages through
// the message-box service, the report of verification errors, and the start-up test that a language
// module is loaded.
#include <string>

#include "controller/app/ApplicationRizude.h"

namespace kz {

class TApplicationCommuneVelmora : public TApplicationRizude {
  KZ_CLASSE(TApplicationCommuneVelmora, TApplicationRizude)
 public:
  TApplicationCommuneVelmora() = default;

  // The base level's Initialiser, then: without a language module, "Installation incorrecte :
  // impossible de charger le module de ressources." is shown (no title, kind 0, OK) and raised.
  void Initialiser() override;

  // AfficherMessage with Texte and Titre, kind 3, OK, immediate.
  void AfficherInformation(const std::string& Titre, const std::string& Texte) override;
  // AfficherCompteRendu("Erreur Base de données", the chain's TexteResultat).
  void SurErreurVerification(IVerifiable* Verifiable, TErreur* Erreur) override;
  void SurChangementService(IService* Service) override { (void)Service; }

 protected:
  // Whether the language module is loaded: the translation dictionary's answer.
  virtual bool ModuleDeLangueCharge();
};

// The current application as TApplicationCommuneVelmora (EInvalidCast otherwise).
TApplicationCommuneVelmora* ApplicationCommuneCourante();

}  // namespace kz
