#include "network/users/TextesBaseUtilisateurs.h"

#include "localisation/Traduction.h"

namespace kz {

std::string TexteUtilisateurSupConstSuperviseur() {
  return ChaineTraduiteOuFrancais("UtilisateurSupConstSuperviseur", "Superviseur");
}
std::string TexteUtilisateurIn() { return ChaineTraduiteOuFrancais("UtilisateurIn", "Invité"); }
std::string TexteGroupeUtilisateursAdministration() {
  return ChaineTraduiteOuFrancais("GroupeUtilisateursAdministration", "Administration");
}
std::string TexteGroupeUtilisateursModification() {
  return ChaineTraduiteOuFrancais("GroupeUtilisateursModification", "Modification");
}
std::string TexteGroupeUtilisateursConsultation() {
  return ChaineTraduiteOuFrancais("GroupeUtilisateursConsultation", "Consultation");
}

}  // namespace kz
