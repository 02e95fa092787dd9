#pragma once
// Utilisateur: the routines through which the screens and the start-up code reach the users, the
// user profiles and the server profiles of the user directory (BaseUtilisateurs.h, whose rules
// apply). A routine that makes a record current leaves it there; the current records are read and
// written through the accessors below, which stand for the original's pointers into the tables.
// The file sections' writers are in SectionsBaseUtilisateurs.h.
//
// Main thread only.
#include <cstdint>
#include <string>

#include "network/users/BaseUtilisateurs.h"

namespace kz {

// The current records (UtilisateurCourant, GroupeUtilisateursCourant, ProfilServeurCourant): a copy
// of what the table's buffer holds, and the writing of a record into that buffer (a search key, or
// an edit before ModifierUtilisateur and its siblings).
TypeUtilisateur UtilisateurCourant();
void DefinirUtilisateurCourant(const TypeUtilisateur& aUtilisateur);
TypeGroupeUtilisateurs GroupeUtilisateursCourant();
void DefinirGroupeUtilisateursCourant(const TypeGroupeUtilisateurs& aGroupe);
TypeProfilServeur ProfilServeurCourant();
void DefinirProfilServeurCourant(const TypeProfilServeur& aProfil);

// Server profiles.
void InitialiserProfilServeur(TypeProfilServeur& aProfil);
bool CreerProfilServeur(TypeProfilServeur aProfil);
bool ModifierProfilServeur(TypeProfilServeur aProfil);
void SupprimerTousProfilsServeur();
bool SupprimerProfilServeurCourant();  // saved
bool SelectionnerProfilServeurParNom(const std::string& aNom);
bool SelectionnerProfilServeur(uint32_t aIdent);
uint16_t ProposerPortProfilServeur(uint16_t aPortParDefaut);

// User profiles.
void InitialiserGroupeUtilisateurs();  // defaults into the current profile
bool CreerGroupeUtilisateurs(const std::string& aNom);
bool ModifierGroupeUtilisateurs(TypeGroupeUtilisateurs aGroupe);
bool SupprimerGroupeUtilisateursCourant();  // saved
void SupprimerTousGroupesUtilisateurs();
bool EstGroupeAdministration();
bool GroupeUtilisateursNonAffecte();
bool SelectionnerGroupeUtilisateurs(uint32_t aIdent);
bool SelectionnerGroupeUtilisateursParNom(const std::string& aNom);

// Users.
bool CreerUtilisateur(const std::string& aCode, bool aAdministrateurPotentiel = true);
bool ModifierUtilisateur(TypeUtilisateur aUtilisateur);
void SupprimerUtilisateurs(bool aGarderSuperviseur);
bool SupprimerUtilisateurCourantSaufSuperviseur();
bool EstSuperviseur();
bool PeutAdministrerProfilServeur(uint32_t aIdentProfilServeur);
bool EstAdministrateurDUnProfilServeur();
bool EstAdministrateurPotentiel();
bool EstUtilisateurAffecte();
bool SelectionnerUtilisateur(uint32_t aIdent);
bool SelectionnerUtilisateurParCode(const std::string& aCode);
// The login check where the default password is no wildcard: LoginOk, MotDePasseIncorrect or
// LoginInconnu in aReponse; True for LoginOk.
bool VerifierLoginUtilisateur(const std::string& aCode, const std::string& aMotDePasse,
                              TypeResultatReponseLogin& aReponse);

// The network database framework's access test: always True.
bool AccesBaseAutorise();

}  // namespace kz
