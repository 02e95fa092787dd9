/*
 * Looks each directory text up by its key on every call, with the French wording passed beside it
 * as the fallback. Nothing is cached here, so a caller that keeps the returned string keeps the
 * wording of that moment.
 */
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
// Only the lead-in is translated, so a translation needs its own colon. The space and the final
// full stop are added here, and aRaison comes without one: "disque plein" ends the sentence as
// "annulée : disque plein."
std::string TexteModificationAnnuaireAnnulee(const std::string& aRaison) {
  return ChaineTraduiteOuFrancais("AnnuaireModificationAnnulee", "La modification de l'annuaire est annulée :") + " " +
         aRaison + ".";
}

std::string TexteModificationAnnuaireRefusee(const std::string& aRaison) {
  return ChaineTraduiteOuFrancais("AnnuaireModificationRefusee", "La modification de l'annuaire est refusée :") + " " +
         aRaison + ".";
}

}  // namespace kz
