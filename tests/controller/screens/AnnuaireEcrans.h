#pragma once
// For the screens' tests: the directory as a fresh start leaves it (no file, the built-in accounts and
// the administration profile), and a user made with its name and its potential-administrator flag.
#include <gtest/gtest.h>

#include <string>

#include "network/users/BaseUtilisateurs.h"
#include "network/users/Utilisateur.h"
#include "network/users/netctrls.h"

namespace kz::essai_ecrans {

inline void AnnuaireNeuf() {
  DefinirCheminBaseUtilisateurs("");
  BaseUtilisateurs::Finaliser();
  BaseUtilisateurs::Initialiser();
  BaseUtilisateurs::TerminerChargement({true, true, true, true});
}

// The new user's identifier, 0 when refused.
inline uint32_t NouvelUtilisateur(const std::string& Code, bool AdministrateurPotentiel) {
  if (!CreerUtilisateur(Code)) return 0;
  TypeUtilisateur U = UtilisateurCourant();
  U.Nom = "Nom " + Code;
  U.AdministrateurPotentiel = AdministrateurPotentiel ? 1 : 0;
  return ModifierUtilisateur(U) ? U.Ident : 0;
}

}  // namespace kz::essai_ecrans
