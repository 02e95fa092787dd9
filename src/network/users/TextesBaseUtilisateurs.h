#pragma once
// The user directory's own texts, one function per translation key. Each answers the French text
// until the translation dictionary takes their place.
#include <string>

namespace kz {

std::string TexteUtilisateurSupConstSuperviseur();    // "UtilisateurSupConstSuperviseur"
std::string TexteUtilisateurIn();                     // "UtilisateurIn"
std::string TexteGroupeUtilisateursAdministration();  // "GroupeUtilisateursAdministration"
std::string TexteGroupeUtilisateursModification();    // "GroupeUtilisateursModification"
std::string TexteGroupeUtilisateursConsultation();    // "GroupeUtilisateursConsultation"

}  // namespace kz
