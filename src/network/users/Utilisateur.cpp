/*
 * Passes each call on to the directory in BaseUtilisateurs and hands its answer back, keeping no
 * state of its own. What it adds is small: plain strings become the directory's short strings
 * where a record is created or a login checked, and some arguments are fixed so that callers do
 * not choose them. The access test at the end is the one routine that does not consult the
 * directory.
 */
#include "network/users/Utilisateur.h"

namespace kz {

namespace BU = BaseUtilisateurs;

// Returned by value: changing a field of the result leaves the table's buffer alone until the
// record is handed back, through DefinirUtilisateurCourant or ModifierUtilisateur.
TypeUtilisateur UtilisateurCourant() { return BU::UtilisateurCourant(); }
void DefinirUtilisateurCourant(const TypeUtilisateur& aUtilisateur) { BU::DefinirUtilisateurCourant(aUtilisateur); }
TypeGroupeUtilisateurs GroupeUtilisateursCourant() { return BU::GroupeUtilisateursCourant(); }
void DefinirGroupeUtilisateursCourant(const TypeGroupeUtilisateurs& aGroupe) {
  BU::DefinirGroupeUtilisateursCourant(aGroupe);
}
TypeProfilServeur ProfilServeurCourant() { return BU::ProfilServeurCourant(); }
void DefinirProfilServeurCourant(const TypeProfilServeur& aProfil) { BU::DefinirProfilServeurCourant(aProfil); }

void InitialiserProfilServeur(TypeProfilServeur& aProfil) { BU::InitialiserProfilServeur(aProfil); }
// The record is taken by value, so anything the directory sets in it, such as an identifier, stays
// in this copy and does not reach the caller. InitialiserProfilServeur takes a reference because
// it has to fill the caller's record.
bool CreerProfilServeur(TypeProfilServeur aProfil) { return BU::CreerProfilServeur(aProfil); }
bool ModifierProfilServeur(TypeProfilServeur aProfil) { return BU::ModifierProfilServeur(aProfil); }
void SupprimerTousProfilsServeur() { BU::SupprimerTousProfilsServeur(); }
bool SupprimerProfilServeurCourant() { return BU::SupprimerProfilServeurCourant(true); }
bool SelectionnerProfilServeurParNom(const std::string& aNom) { return BU::SelectionnerProfilServeurParNom(aNom); }
bool SelectionnerProfilServeur(uint32_t aIdent) { return BU::SelectionnerProfilServeur(aIdent); }
uint16_t ProposerPortProfilServeur(uint16_t aPortParDefaut) { return BU::ProposerPortProfilServeur(aPortParDefaut); }

// Works on the current profile, whereas InitialiserProfilServeur fills the record it is given: the
// profile to reset must be current before the call.
void InitialiserGroupeUtilisateurs() { BU::InitialiserGroupeUtilisateursCourant(); }
// At most 32 characters of the name can reach the directory, the capacity of the short string. The
// selection by name below passes its text unconverted.
bool CreerGroupeUtilisateurs(const std::string& aNom) { return BU::CreerGroupeUtilisateurs(ShortString<32>(aNom)); }
bool ModifierGroupeUtilisateurs(TypeGroupeUtilisateurs aGroupe) { return BU::ModifierGroupeUtilisateurs(aGroupe); }
bool SupprimerGroupeUtilisateursCourant() { return BU::SupprimerGroupeUtilisateursCourant(true); }
void SupprimerTousGroupesUtilisateurs() { BU::SupprimerTousGroupesUtilisateurs(); }
bool EstGroupeAdministration() { return BU::EstGroupeAdministration(); }
bool GroupeUtilisateursNonAffecte() { return BU::GroupeUtilisateursNonAffecte(); }
bool SelectionnerGroupeUtilisateurs(uint32_t aIdent) { return BU::SelectionnerGroupeUtilisateurs(aIdent); }
bool SelectionnerGroupeUtilisateursParNom(const std::string& aNom) {
  return BU::SelectionnerGroupeUtilisateursParNom(aNom);
}

bool CreerUtilisateur(const std::string& aCode, bool aAdministrateurPotentiel) {
  return BU::CreerUtilisateur(TypeCodeUtilisateur(aCode), aAdministrateurPotentiel);
}
bool ModifierUtilisateur(TypeUtilisateur aUtilisateur) { return BU::ModifierUtilisateur(aUtilisateur); }
void SupprimerUtilisateurs(bool aGarderSuperviseur) { BU::SupprimerUtilisateurs(aGarderSuperviseur); }
bool SupprimerUtilisateurCourantSaufSuperviseur() { return BU::SupprimerUtilisateurCourantSaufSuperviseur(); }
bool EstSuperviseur() { return BU::EstSuperviseur(); }
bool PeutAdministrerProfilServeur(uint32_t aIdentProfilServeur) {
  return BU::PeutAdministrerProfilServeur(aIdentProfilServeur);
}
bool EstAdministrateurDUnProfilServeur() { return BU::EstAdministrateurDUnProfilServeur(); }
bool EstAdministrateurPotentiel() { return BU::EstAdministrateurPotentiel(); }
bool EstUtilisateurAffecte() { return BU::EstUtilisateurAffecte(); }
bool SelectionnerUtilisateur(uint32_t aIdent) { return BU::SelectionnerUtilisateur(aIdent); }
bool SelectionnerUtilisateurParCode(const std::string& aCode) { return BU::SelectionnerUtilisateurParCode(aCode); }

// The code goes through TypeCodeUtilisateur and back to a string, so it is looked up in the same
// three-character form that CreerUtilisateur gives it. The password is passed as typed, and the
// fixed false is what keeps the default password from acting as a wildcard.
bool VerifierLoginUtilisateur(const std::string& aCode, const std::string& aMotDePasse,
                              TypeResultatReponseLogin& aReponse) {
  return BU::VerifierLogin(TypeCodeUtilisateur(aCode).Chaine(), aMotDePasse, false, aReponse);
}

// A constant, whatever user or profile is current, so it says nothing about rights. Those are
// asked through EstSuperviseur, PeutAdministrerProfilServeur and the routines beside them.
bool AccesBaseAutorise() { return true; }

}  // namespace kz
