#pragma once
// BureauWindows: the routines through which the screens reach the assignments of the user directory
// (BaseUtilisateurs.h, whose rules apply). The file section's writer is in SectionsBaseUtilisateurs.h.
//
// Main thread only.
#include <cstdint>

#include "network/users/BaseUtilisateurs.h"

namespace kz {

// The current assignment (AffectationUtilisateurCourante): a copy of the table's buffer, and the
// writing of a record into it.
TypeAffectationUtilisateur AffectationUtilisateurCourante();
void DefinirAffectationUtilisateurCourante(const TypeAffectationUtilisateur& aAffectation);

bool CreerAffectationUtilisateur(TypeAffectationUtilisateur aAffectation);
bool ModifierAffectationUtilisateur(TypeAffectationUtilisateur aAffectation);
bool AffecterGroupeUtilisateurs(uint32_t aIdentUtilisateur, uint32_t aIdentGroupe, uint32_t aIdentProfilServeur);
void SupprimerToutesAffectations();
bool SupprimerAffectationCourante();  // saved
// The user profile assigned to the user on the server profile becomes current (the administration
// profile for the supervisor); the users' position is kept.
bool SelectionnerGroupeAffecte(uint32_t aIdentUtilisateur, uint32_t aIdentProfilServeur);
bool ParcourirAffectations(const TTraitementParcours& aTraitement, void* aDonnee);

}  // namespace kz
