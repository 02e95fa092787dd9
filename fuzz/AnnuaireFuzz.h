#pragma once
// The small user directory the order target works on, and its seeds are made for: in memory only (no
// file: nothing is saved), made anew before each input so that every input starts from the same
// records and identifiers.
//
// Records: the built-in accounts "SPR" and "INV" with the administration profile, a server profile
// "Compta" (port 50001), "DUP" (password "secret", potential administrator, holding the
// administration profile on "Compta") and "LEC" (password "lecture", no administrator).
//
// The default password is set to a plain ASCII text in the private settings store: the clang build
// takes narrow literals as UTF-8, where the built-in default is 13 bytes and never matches a stored
// (12-character) password, so that the key texts would differ from the GCC build's.
#include <cstdint>
#include <string>

#include "framework/CatalogueParametres.h"
#include "framework/MotDePasse.h"
#include "framework/VCLRegis.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/netctrls.h"

namespace kz::fuzz {

inline constexpr const char* MotDePasseDup = "secret";
inline constexpr const char* MotDePasseLec = "lecture";
inline constexpr const char* MotDePasseParDefautFuzz = "defaut-kz";

struct TAnnuaireFuzz {
  uint32_t Superviseur = 0;
  uint32_t GroupeAdministration = 0;
  uint32_t Compta = 0;
  uint32_t Dup = 0;
  uint32_t Lec = 0;
};

inline uint32_t AjouterUtilisateurFuzz(const std::string& Code, const std::string& MotDePasse, uint8_t Administrateur) {
  BaseUtilisateurs::CreerUtilisateur(TypeCodeUtilisateur(Code));
  TypeUtilisateur U = BaseUtilisateurs::UtilisateurCourant();
  U.MotDePasse = TMotDePasse(MotDePasse).Code();
  U.AdministrateurPotentiel = Administrateur;
  BaseUtilisateurs::ModifierUtilisateur(U);
  return U.Ident;
}

// Empties the directory (its subscribers go with it) and fills it as the header says.
inline TAnnuaireFuzz PreparerAnnuaire() {
  static const bool Reglage = [] {
    TRegistre Registre;
    Registre.SetRacine(CatalogueParametres::MotDePasseParDefaut.Cle);
    Registre.EcrireChaineMachine(CatalogueParametres::MotDePasseParDefaut.Nom, MotDePasseParDefautFuzz);
    return true;
  }();
  (void)Reglage;
  FermerFichierBaseUtilisateurs();
  DefinirCheminBaseUtilisateurs("");
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
  BaseUtilisateurs::TerminerChargement({true, true, true, true});
  TAnnuaireFuzz A;
  if (BaseUtilisateurs::SelectionnerUtilisateurParCode(CodeSuperviseur))
    A.Superviseur = BaseUtilisateurs::UtilisateurCourant().Ident;
  if (BaseUtilisateurs::SelectionnerGroupeAdministration())
    A.GroupeAdministration = BaseUtilisateurs::GroupeUtilisateursCourant().Ident;
  TypeProfilServeur P;
  BaseUtilisateurs::InitialiserProfilServeur(P);
  P.Nom = "Compta";
  P.PortTcp = "50001";
  if (BaseUtilisateurs::CreerProfilServeur(P)) A.Compta = BaseUtilisateurs::ProfilServeurCourant().Ident;
  A.Dup = AjouterUtilisateurFuzz("DUP", MotDePasseDup, 1);
  A.Lec = AjouterUtilisateurFuzz("LEC", MotDePasseLec, 0);
  BaseUtilisateurs::AffecterGroupeUtilisateurs(A.Dup, A.GroupeAdministration, A.Compta);
  return A;
}

}  // namespace kz::fuzz
