#pragma once
// The records of the user directory (BaseUtilisateurs.h) and the byte forms that leave the program.
//
// Three records travel raw between the controller and the suite's programs (the base-change
// broadcast, the create and modify orders), so their byte layout is fixed here and nowhere else:
//
//   TypeGroupeUtilisateurs, 80 bytes           TypeProfilServeur, 664 bytes
//     0   Ident                    u32           0   Ident                    u32
//     4   Nom                      string[32]    4   Nom                      string[32]
//     37  Genre                    u8            37  PortTcp                  string[30]
//     38  Droits                   32 bytes      68  CheminBase               string[255]
//     70  DeconnexionAutomatique   u8            324 NomMachineServeur        string[30]
//     71  padding                                355 padding
//     72  DelaiDeconnexion         u32           356 AdresseServeur           16 bytes, see below
//     76  Marque                   u8            372 BaseChargee              u8
//     77  padding (3)                            373 BasePubliee              u8
//                                                374 reserved (2), carried as they come
//   TypeAffectationUtilisateur, 20 bytes         376 Option1                  u8
//     0   Ident                    u32           377 Option2                  u8
//     4   IdentProfilServeur       u32           378 padding (2)
//     8   IdentGroupe              u32           380 reserved (268), carried as they come
//     12  IdentUtilisateur         u32           648 DatePublication          double (TDateTime)
//     16  Marque                   u32           656 Marque                   u8
//                                                657 padding (7)
// Integers are little-endian; a string[N] is its length byte and N bytes. The rights are a set of
// 256: right i is bit (i mod 8) of byte (i div 8), least significant bit first. AdresseServeur is a
// socket address as the platform laid it out: family (u16, little-endian), port (network order),
// IPv4 address (network order), 8 zero bytes. Padding is written as zeros and ignored when read.
//
// The user record has no raw form outside the program: its file form is in SectionsBaseUtilisateurs.h
// and its network forms in SerializationUtilisateurs.h.
#include <netinet/in.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "network/transport/VMIPAddress.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShortString.h"

namespace kz {

// The kind of a change told to the subscribers of a table.
enum TypeGenreModif : uint8_t { GM_Creation = 0, GM_Modification = 1, GM_Suppression = 2 };

// The answer of a login or password check. The directory gives the first, third and fourth; the
// others belong to the server component's login sequence.
enum TypeResultatReponseLogin : uint8_t {
  LoginOk = 0,
  UtilisateurDejaLogue = 1,
  LoginDejaConnecte = 2,
  MotDePasseIncorrect = 3,
  LoginInconnu = 4,
  GroupeInconnu = 5,
  ConnexionInternetInterdite = 7,
  ConnexionRefusee = 8,
  ConnexionPointNetRefusee = 9,
};

using TypeCodeUtilisateur = ShortString<3>;
using TypeLoginUtilisateur = ShortString<30>;
// The 256 functional rights of a user profile. Right 0 is never used.
using TypeDroits = std::bitset<256>;

// The kinds of user profile (Genre).
constexpr uint8_t GenreAdministration = 0;
constexpr uint8_t GenreModification = 1;
constexpr uint8_t GenreModificationRestreinte = 2;  // only ever arrives from a client's edit
constexpr uint8_t GenreConsultation = 3;

// A user. MotDePasse is the scrambled text of its TMotDePasse (MotDePasse.h), kept as it is: the
// directory never needs the clear password except to compare it, and copies it without decoding.
struct TypeUtilisateur {
  uint32_t Ident = 0;
  ShortString<32> Nom;
  TypeCodeUtilisateur Code;
  TypeLoginUtilisateur Login;  // always the code
  std::string MotDePasse;
  uint8_t MotDePasseModifiable = 0;
  ShortString<20> TexteLibre;
  uint8_t AdministrateurPotentiel = 0;
  uint8_t Marque = 0;  // not kept in the file
};

struct TypeGroupeUtilisateurs {
  uint32_t Ident = 0;
  ShortString<32> Nom;
  uint8_t Genre = 0;
  TypeDroits Droits;
  uint8_t DeconnexionAutomatique = 0;
  uint32_t DelaiDeconnexion = 0;  // seconds
  uint8_t Marque = 0;
};

struct TypeProfilServeur {
  uint32_t Ident = 0;
  ShortString<32> Nom;
  ShortString<30> PortTcp;  // a decimal port or a TCP service name
  ShortString<255> CheminBase;
  ShortString<30> NomMachineServeur;
  sockaddr_in AdresseServeur{};
  uint8_t BaseChargee = 0;
  uint8_t BasePubliee = 0;
  std::array<uint8_t, 2> Reserve374{};
  uint8_t Option1 = 0;
  uint8_t Option2 = 0;
  std::array<uint8_t, 268> Reserve380{};
  TDateTime DatePublication = 0;
  uint8_t Marque = 0;
};

struct TypeAffectationUtilisateur {
  uint32_t Ident = 0;
  uint32_t IdentProfilServeur = 0;
  uint32_t IdentGroupe = 0;
  uint32_t IdentUtilisateur = 0;
  uint32_t Marque = 0;
};

constexpr std::size_t TailleGroupeUtilisateurs = 80;
constexpr std::size_t TailleProfilServeur = 664;
constexpr std::size_t TailleAffectationUtilisateur = 20;
constexpr std::size_t TailleDroits = 32;

// The byte forms above. A decoder given fewer bytes than the record raises EReadError; bytes after
// the record are ignored.
std::array<uint8_t, TailleGroupeUtilisateurs> EncoderGroupeUtilisateurs(const TypeGroupeUtilisateurs& Groupe);
TypeGroupeUtilisateurs DecoderGroupeUtilisateurs(std::span<const uint8_t> Octets);
std::array<uint8_t, TailleProfilServeur> EncoderProfilServeur(const TypeProfilServeur& Profil);
TypeProfilServeur DecoderProfilServeur(std::span<const uint8_t> Octets);
std::array<uint8_t, TailleAffectationUtilisateur> EncoderAffectationUtilisateur(
    const TypeAffectationUtilisateur& Affectation);
TypeAffectationUtilisateur DecoderAffectationUtilisateur(std::span<const uint8_t> Octets);

std::array<uint8_t, TailleDroits> EncoderDroits(const TypeDroits& Droits);
TypeDroits DecoderDroits(std::span<const uint8_t, TailleDroits> Octets);

}  // namespace kz
