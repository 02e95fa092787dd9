/*
 * Plain routines over the assignments: they hand their arguments to BaseUtilisateurs, which keeps
 * the table, its current record and the rules, and give back its answer.
 */
#include "network/users/BureauWindows.h"

namespace kz {

namespace BU = BaseUtilisateurs;

// The BU:: prefix is needed here and below: unqualified, the name would find this function itself
// and recurse without end.
TypeAffectationUtilisateur AffectationUtilisateurCourante() { return BU::AffectationUtilisateurCourante(); }
void DefinirAffectationUtilisateurCourante(const TypeAffectationUtilisateur& aAffectation) {
  BU::DefinirAffectationUtilisateurCourante(aAffectation);
}

bool CreerAffectationUtilisateur(TypeAffectationUtilisateur aAffectation) { return BU::CreerAffectation(aAffectation); }
bool ModifierAffectationUtilisateur(TypeAffectationUtilisateur aAffectation) {
  return BU::ModifierAffectation(aAffectation);
}
bool AffecterGroupeUtilisateurs(uint32_t aIdentUtilisateur, uint32_t aIdentGroupe, uint32_t aIdentProfilServeur) {
  return BU::AffecterGroupeUtilisateurs(aIdentUtilisateur, aIdentGroupe, aIdentProfilServeur);
}
// Answers nothing, so a caller sees a failed save only by comparing NombreRefusEnregistrement
// before and after.
void SupprimerToutesAffectations() { BU::SupprimerToutesAffectations(); }
// Deletes whichever assignment is current, so select it first; True asks for the save.
bool SupprimerAffectationCourante() { return BU::SupprimerAffectationCourante(true); }
bool SelectionnerGroupeAffecte(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur) {
  return BU::SelectionnerGroupeAffecte(aIdentUtilisateur, aIdentProfilServeur);
}
bool ParcourirAffectations(const TTraitementParcours& aTraitement, void* aDonnee) {
  return BU::ParcourirAffectations(aTraitement, aDonnee);
}

}  // namespace kz
