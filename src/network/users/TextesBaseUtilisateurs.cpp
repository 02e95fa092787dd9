#include "network/users/TextesBaseUtilisateurs.h"

namespace kz {

std::string TexteUtilisateurSupConstSuperviseur() { return "Superviseur"; }
std::string TexteUtilisateurIn() { return "Invité"; }
std::string TexteGroupeUtilisateursAdministration() { return "Administration"; }
std::string TexteGroupeUtilisateursModification() { return "Modification"; }
std::string TexteGroupeUtilisateursConsultation() { return "Consultation"; }

}  // namespace kz
