#pragma once
// For the screens' tests: the directory as a fresh start leaves it (no file, the built-in accounts and
// the administration profile), and a user made with its name and its potential-administrator flag.
#include <gtest/gtest.h>

#include <QWidget>
#include <array>
#include <cstring>
#include <string>

#include "framework/Xi.h"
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

// Paints the widget whole while each table of the directory has its first record (if any) current
// with a mark written into its buffer (as an edit not yet stored would be); answers the tables painting
// moved, read again or left a position saved on ("" when none).
inline std::string TablesToucheesEnPeignant(QWidget* Widget) {
  constexpr std::array<uint8_t, 4> Marque = {0xA5, 0x5A, 0xC3, 0x3C};
  const char* const Noms[] = {"profils serveur ", "utilisateurs ", "profils ", "affectations "};
  std::array<uint32_t, 4> Numeros{};
  for (int T = 0; T < 4; ++T) {
    uint8_t* Table = BaseUtilisateurs::Table(static_cast<TypeTableBaseUtilisateurs>(T));
    if (!Table) continue;
    XiPositionner(Table, 0, 1);  // none current in an empty table: the mark is still there to keep
    Numeros[static_cast<std::size_t>(T)] = XiNumeroCourant(Table);
    std::memcpy(Table + 4, Marque.data(), Marque.size());
  }
  Widget->grab();
  std::string Touchees;
  for (int T = 0; T < 4; ++T) {
    uint8_t* Table = BaseUtilisateurs::Table(static_cast<TypeTableBaseUtilisateurs>(T));
    if (Table && (XiNumeroCourant(Table) != Numeros[static_cast<std::size_t>(T)] ||
                  std::memcmp(Table + 4, Marque.data(), Marque.size()) != 0 || XiDepiler(Table)))
      Touchees += Noms[T];
  }
  return Touchees;
}

}  // namespace kz::essai_ecrans
