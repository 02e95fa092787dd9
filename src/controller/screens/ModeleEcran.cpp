/*
 * Edits one directory record by its identifier. The three public functions differ in the table
 * they guard and in the read and store routines they hand to ModifierParIdent, which works on a
 * copy of the record.
 */
#include "controller/screens/ModeleEcran.h"

#include "network/users/BaseUtilisateurs.h"

namespace kz {

namespace BU = BaseUtilisateurs;

namespace {

template <class R, class L, class M>
bool ModifierParIdent(TypeTableBaseUtilisateurs Table, uint32_t Ident, const std::function<bool(R&)>& Changer, L Lire,
                      M Modifier) {
  // Taken before the read and released after the store, so it covers both.
  const BU::TCourantGarde Garde(Table);
  R Enregistrement;
  // The order matters: Changer receives a record that was really found, and a false from either
  // step returns before anything is stored.
  if (!Lire(Ident, Enregistrement) || !Changer(Enregistrement)) return false;
  return Modifier(Enregistrement);
}

}  // namespace

bool ModifierUtilisateurParIdent(uint32_t Ident, const std::function<bool(TypeUtilisateur&)>& Changer) {
  return ModifierParIdent(TBU_Utilisateurs, Ident, Changer, BU::LireUtilisateur, BU::ModifierUtilisateur);
}

bool ModifierGroupeUtilisateursParIdent(uint32_t Ident, const std::function<bool(TypeGroupeUtilisateurs&)>& Changer) {
  return ModifierParIdent(TBU_GroupesUtilisateurs, Ident, Changer, BU::LireGroupeUtilisateurs,
                          BU::ModifierGroupeUtilisateurs);
}

bool ModifierProfilServeurParIdent(uint32_t Ident, const std::function<bool(TypeProfilServeur&)>& Changer) {
  return ModifierParIdent(TBU_ProfilsServeur, Ident, Changer, BU::LireProfilServeur, BU::ModifierProfilServeur);
}

}  // namespace kz
