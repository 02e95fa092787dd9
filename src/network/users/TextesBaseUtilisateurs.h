#pragma once
// The user directory's own texts, one function per translation key: the text of the key in the
// current language, or the French text the program holds when the language module does not
// translate it.
#include <string>

namespace kz {

std::string TexteUtilisateurSupConstSuperviseur();    // "UtilisateurSupConstSuperviseur"
std::string TexteUtilisateurIn();                     // "UtilisateurIn"
std::string TexteGroupeUtilisateursAdministration();  // "GroupeUtilisateursAdministration"
std::string TexteGroupeUtilisateursModification();    // "GroupeUtilisateursModification"
std::string TexteGroupeUtilisateursConsultation();    // "GroupeUtilisateursConsultation"
// The refusal of an edit whose save failed, with its reason (BaseUtilisateurs::RaisonDernierRefus).
std::string TexteModificationAnnuaireAnnulee(const std::string& aRaison);  // "AnnuaireModificationAnnulee"
// An edit the directory's rule refused (BaseUtilisateurs::DefautTextesEdition and its siblings).
std::string TexteModificationAnnuaireRefusee(const std::string& aRaison);  // "AnnuaireModificationRefusee"

}  // namespace kz
