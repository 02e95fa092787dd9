/*
 * Turns three directory records, and the set of rights inside one of them, into fixed-size byte
 * arrays and back. An encoder appends the fields in offset order to a writer, then copies the
 * result into an array of the record's size. A decoder checks the size first, then takes the same
 * fields in the same order through a reader that moves forward as it goes. No offset is written in
 * the code: each follows from the widths before it, so a change to one field must be made in the
 * encoder, the decoder and the size constant together.
 */
#include "network/users/TypesBaseUtilisateurs.h"

#include <cstring>

#include "platform/rtl/Octets.h"
#include "platform/rtl/SysUtils.h"

namespace kz {

namespace {

// The writer must hold at least N bytes, since memcpy takes N whatever was written. The widths in
// each encoder therefore have to add up to its constant: for the user profile, 4+33+1+32+1+1+4+1+3
// = 80.
template <std::size_t N>
std::array<uint8_t, N> VersTableau(const TEcrivainOctets& Ecrivain) {
  std::array<uint8_t, N> Resultat{};
  std::memcpy(Resultat.data(), Ecrivain.Octets().data(), N);
  return Resultat;
}

// Called before the first read, so a short record is refused whole rather than half decoded. With
// a size of 80, 79 bytes raise and 81 pass.
void ExigerTaille(std::span<const uint8_t> Octets, std::size_t Taille, const char* Nom) {
  if (Octets.size() < Taille) throw EReadError(std::string(Nom) + " tronqué");
}

}  // namespace

std::array<uint8_t, TailleDroits> EncoderDroits(const TypeDroits& Droits) {
  // Must start at zero, because the loop only sets bits. Right 10 gives byte 1, mask 4.
  std::array<uint8_t, TailleDroits> Octets{};
  for (std::size_t I = 0; I < Droits.size(); ++I)
    if (Droits.test(I)) Octets[I / 8] |= static_cast<uint8_t>(1u << (I % 8));
  return Octets;
}

TypeDroits DecoderDroits(std::span<const uint8_t, TailleDroits> Octets) {
  TypeDroits Droits;
  for (std::size_t I = 0; I < Droits.size(); ++I)
    if (Octets[I / 8] & (1u << (I % 8))) Droits.set(I);
  return Droits;
}

std::array<uint8_t, TailleGroupeUtilisateurs> EncoderGroupeUtilisateurs(const TypeGroupeUtilisateurs& Groupe) {
  TEcrivainOctets E;
  E.EcrireU32(Groupe.Ident);
  E.EcrireShortString(Groupe.Nom);
  E.EcrireU8(Groupe.Genre);
  E.EcrireOctets(EncoderDroits(Groupe.Droits));
  E.EcrireU8(Groupe.DeconnexionAutomatique);
  E.EcrireZeros(1);
  E.EcrireU32(Groupe.DelaiDeconnexion);
  E.EcrireU8(Groupe.Marque);
  E.EcrireZeros(3);
  return VersTableau<TailleGroupeUtilisateurs>(E);
}

TypeGroupeUtilisateurs DecoderGroupeUtilisateurs(std::span<const uint8_t> Octets) {
  ExigerTaille(Octets, TailleGroupeUtilisateurs, "Profil d'utilisateurs");
  TLecteurOctets L(Octets);
  TypeGroupeUtilisateurs Groupe;
  Groupe.Ident = L.LireU32();
  Groupe.Nom = L.LireShortString<32>();
  Groupe.Genre = L.LireU8();
  // The reader stands at offset 38 (4+33+1). The rights are read beside it, through a span that
  // does not move it, so the skip below is needed: without it DeconnexionAutomatique would come
  // from the first rights byte.
  Groupe.Droits = DecoderDroits(Octets.subspan(L.Position()).first<TailleDroits>());
  L.Sauter(TailleDroits);
  Groupe.DeconnexionAutomatique = L.LireU8();
  L.Sauter(1);
  Groupe.DelaiDeconnexion = L.LireU32();
  Groupe.Marque = L.LireU8();
  return Groupe;
}

std::array<uint8_t, TailleProfilServeur> EncoderProfilServeur(const TypeProfilServeur& Profil) {
  TEcrivainOctets E;
  E.EcrireU32(Profil.Ident);
  E.EcrireShortString(Profil.Nom);
  E.EcrireShortString(Profil.PortTcp);
  E.EcrireShortString(Profil.CheminBase);
  E.EcrireShortString(Profil.NomMachineServeur);
  // The texts end at 355; this byte brings the address to 356.
  E.EcrireZeros(1);
  E.EcrireOctets(EncoderAdresseSocket(Profil.AdresseServeur));
  E.EcrireU8(Profil.BaseChargee);
  E.EcrireU8(Profil.BasePubliee);
  E.EcrireOctets(Profil.Reserve374);
  E.EcrireU8(Profil.Option1);
  E.EcrireU8(Profil.Option2);
  E.EcrireZeros(2);
  E.EcrireOctets(Profil.Reserve380);
  E.EcrireDouble(Profil.DatePublication);
  E.EcrireU8(Profil.Marque);
  E.EcrireZeros(7);
  return VersTableau<TailleProfilServeur>(E);
}

TypeProfilServeur DecoderProfilServeur(std::span<const uint8_t> Octets) {
  ExigerTaille(Octets, TailleProfilServeur, "Profil serveur");
  TLecteurOctets L(Octets);
  TypeProfilServeur Profil;
  Profil.Ident = L.LireU32();
  Profil.Nom = L.LireShortString<32>();
  Profil.PortTcp = L.LireShortString<30>();
  Profil.CheminBase = L.LireShortString<255>();
  Profil.NomMachineServeur = L.LireShortString<30>();
  L.Sauter(1);
  // Offset 356, read beside the reader as the rights are, hence the skip of the same size that
  // follows.
  Profil.AdresseServeur = DecoderAdresseSocket(Octets.subspan(L.Position()).first<TailleAdresseSocket>());
  L.Sauter(TailleAdresseSocket);
  Profil.BaseChargee = L.LireU8();
  Profil.BasePubliee = L.LireU8();
  // Kept rather than skipped, unlike padding, so that decoding and encoding again gives these
  // bytes back unchanged.
  L.LireDans(Profil.Reserve374);
  Profil.Option1 = L.LireU8();
  Profil.Option2 = L.LireU8();
  L.Sauter(2);
  L.LireDans(Profil.Reserve380);
  Profil.DatePublication = L.LireDouble();
  Profil.Marque = L.LireU8();
  return Profil;
}

std::array<uint8_t, TailleAffectationUtilisateur> EncoderAffectationUtilisateur(
    const TypeAffectationUtilisateur& Affectation) {
  TEcrivainOctets E;
  E.EcrireU32(Affectation.Ident);
  E.EcrireU32(Affectation.IdentProfilServeur);
  E.EcrireU32(Affectation.IdentGroupe);
  E.EcrireU32(Affectation.IdentUtilisateur);
  // Four bytes here, where the other two records give Marque a single byte and padding.
  E.EcrireU32(Affectation.Marque);
  return VersTableau<TailleAffectationUtilisateur>(E);
}

TypeAffectationUtilisateur DecoderAffectationUtilisateur(std::span<const uint8_t> Octets) {
  ExigerTaille(Octets, TailleAffectationUtilisateur, "Affectation");
  TLecteurOctets L(Octets);
  TypeAffectationUtilisateur Affectation;
  Affectation.Ident = L.LireU32();
  Affectation.IdentProfilServeur = L.LireU32();
  Affectation.IdentGroupe = L.LireU32();
  Affectation.IdentUtilisateur = L.LireU32();
  Affectation.Marque = L.LireU32();
  return Affectation;
}

}  // namespace kz
