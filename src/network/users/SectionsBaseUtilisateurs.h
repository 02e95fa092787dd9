#pragma once
// The sections of the user directory's file (netctrls.h): their byte layout, their writers and their
// readers. Little-endian throughout; a string[N] is its length byte and N bytes (zeros after the text
// when written, anything when read).
//
//   file     := section(server profiles) section(users) section(user profiles) section(assignments)
//               { byte }                       bytes after the last section are ignored, except
//               [ empreinte ]                  the integrity record that ends every file saved
//                                              (EmpreinteBaseUtilisateurs.h)
//   section  := version:u32 count:u32 counter:u32 { record } end:u32
//               count records of the version's size; counter: the table's identifier counter;
//               end: 555 (server profiles, assignments) or 666 (users, user profiles), not checked
//
// Written versions: server profiles 4, users 7, user profiles 7, assignments 1. Read versions and
// record layouts (offset size field):
//
//   server profile 4 (456)   0 4 Ident, 4 33 Nom, 37 31 PortTcp, 68 256 CheminBase,
//                            324 31 NomMachineServeur, 355 1 padding, 356 16 AdresseServeur,
//                            372 82 reserved, 454 1 Option1, 455 1 Option2
//   server profile 3 (448)   as 4 up to 372, 372 74 reserved, 446 Option1, 447 Option2
//   server profile 1 (372)   0 4 Ident, 4 33 Nom, 37 1 padding, 38 2 port (u16, the PortTcp text
//                            in decimal), 40 256 CheminBase, 296 31 NomMachineServeur, 327 1 padding,
//                            328 16 AdresseServeur, 344 24 reserved, 368 Option1, 369 Option2,
//                            370 2 padding
//   server profile 2 (420)   as 1 up to 344, 344 74 reserved, 418 Option1, 419 Option2
//   user 2 and 7 (112)       0 4 Ident, 4 33 Nom, 37 4 Code, 41 31 Login, 72 16 password (the
//                            scrambled text as it is), 88 1 MotDePasseModifiable, 89 21 TexteLibre,
//                            110 1 AdministrateurPotentiel, 111 1 padding
//   user 1 (80)              0 4 Ident, 4 33 Nom, 37 4 Code, 41 16 password, 57 1 MotDePasseModifiable,
//                            58 21 TexteLibre, 79 1 AdministrateurPotentiel (no login: the code)
//   user profile 7 and any   0 4 Ident, 4 33 Nom, 37 1 Genre, 38 32 Droits, 70 1 DeconnexionAutomatique,
//   other but 1-6 (76)       71 1 padding, 72 4 DelaiDeconnexion
//   user profile 1-6 (72)    as 7 up to 70, 70 2 padding (no disconnection settings)
//   assignment 1 (16)        0 Ident, 4 IdentProfilServeur, 8 IdentGroupe, 12 IdentUtilisateur
//
// The marks, BaseChargee, BasePubliee and DatePublication are not stored: a record read gets its
// table's defaults for them. Reserved bytes are written as zeros.
//
// A reader refuses (EReadError) a section it cannot read whole: a header, record or end marker cut
// short, a count whose records the bytes left cannot hold (checked before anything is read or sized)
// or a version it does not know. A file that ends with an integrity record is read only when the record
// matches, and its sections must end where the record begins; one whose sections are followed by the
// record's mark without ending with the record (cut short, or bytes added after it) is refused too. It keeps every
// record it read, in the file's order: which of them the directory keeps is decided when they are added
// (InsererContenuBaseUtilisateurs), by the rule the edits follow too (BaseUtilisateurs::DefautEnregistrement).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Formatter.h"
#include "network/users/BaseUtilisateurs.h"
#include "network/users/EmpreinteBaseUtilisateurs.h"

namespace kz {

constexpr uint32_t VersionSectionProfilsServeur = 4;
constexpr uint32_t VersionSectionUtilisateurs = 7;
constexpr uint32_t VersionSectionGroupesUtilisateurs = 7;
constexpr uint32_t VersionSectionAffectations = 1;
constexpr uint32_t FinSectionProfilsServeur = 555;
constexpr uint32_t FinSectionUtilisateurs = 666;
constexpr uint32_t FinSectionGroupesUtilisateurs = 666;
constexpr uint32_t FinSectionAffectations = 555;

template <class R>
struct TSectionBaseUtilisateurs {
  uint32_t Version = 0;
  uint32_t Compteur = 0;
  std::vector<R> Enregistrements;  // already converted to the current form
};

// The sections read from a file; a section not read (a damaged file stops at the damage) is absent.
struct TContenuBaseUtilisateurs {
  std::optional<TSectionBaseUtilisateurs<TypeProfilServeur>> ProfilsServeur;
  std::optional<TSectionBaseUtilisateurs<TypeUtilisateur>> Utilisateurs;
  std::optional<TSectionBaseUtilisateurs<TypeGroupeUtilisateurs>> GroupesUtilisateurs;
  std::optional<TSectionBaseUtilisateurs<TypeAffectationUtilisateur>> Affectations;
  // Whether the file ended with its integrity record (never Fausse: such a file is not read), the
  // file's size, and the record's bytes when it is Correcte: what the file holds is then known without
  // reading it again (two files of a size whose correct records are equal hold the same bytes).
  TEtatEmpreinte Empreinte = TEtatEmpreinte::Absente;
  int64_t Taille = 0;
  std::array<uint8_t, TailleEmpreinte> OctetsEmpreinte{};
};

// The writers: the table's records in insertion order, in the current version, at the formatter's
// position. The table's current record is kept (BaseUtilisateurs::TCourantGarde), however they end.
void EcrireSectionProfilsServeur(IFormatter& aFormatter);
void EcrireSectionUtilisateurs(IFormatter& aFormatter);
void EcrireSectionGroupesUtilisateurs(IFormatter& aFormatter);
void EcrireSectionAffectations(IFormatter& aFormatter);

// The readers, from the formatter's position. aConvertirDroits (may be empty) is called for the
// rights of every user profile of a section whose version is not 7. The supervisor's record gets the
// translated supervisor's name and AdministrateurPotentiel 1.
TSectionBaseUtilisateurs<TypeProfilServeur> LireSectionProfilsServeur(IFormatter& aFormatter);
TSectionBaseUtilisateurs<TypeUtilisateur> LireSectionUtilisateurs(IFormatter& aFormatter);
TSectionBaseUtilisateurs<TypeGroupeUtilisateurs> LireSectionGroupesUtilisateurs(
    IFormatter& aFormatter, const TConvertirDroits& aConvertirDroits);
TSectionBaseUtilisateurs<TypeAffectationUtilisateur> LireSectionAffectations(IFormatter& aFormatter);

// Reads the four sections from aSource's position to its end into aContenu, in one pass that also
// checks the integrity record (TFluxEmpreinte: the source is read a piece of 64 KiB at a time). An empty
// file holds no section. A section that cannot be read raises EReadError, aContenu keeping the sections
// read whole before it; a file whose integrity record does not match raises it with aContenu empty
// (nothing of such a file is read, and the reason says what was found); one whose record matches but
// whose sections end elsewhere raises it too.
void LireContenuBaseUtilisateurs(TStream& aSource, const TConvertirDroits& aConvertirDroits,
                                 TContenuBaseUtilisateurs& aContenu);
// A record read that the directory did not keep: its table, its rank in the section (1 for the first
// record), its identifier as read, and why (BaseUtilisateurs::DefautEnregistrement, or the unique key
// another record already holds).
struct TEnregistrementEcarte {
  TypeTableBaseUtilisateurs Table = TBU_ProfilsServeur;
  uint32_t Rang = 0;
  uint32_t Ident = 0;
  std::string Raison;
};
// "section des utilisateurs, enregistrement 3 (identifiant 12) : code vide".
std::string DecrireEcarte(const TEnregistrementEcarte& aEcarte);

// Adds what was read to the tables, without notification, section by section in the file's order; a
// record the directory does not keep is left out and, when aEcartes is given, noted there. Each
// section's counter replaces its table's; then every counter is raised to its table's highest
// identifier. Answers, by table, whether the table is empty afterwards. aProgression (when given)
// hears, after each record, how many of the records read have been handled and how many there are.
std::array<bool, 4> InsererContenuBaseUtilisateurs(const TContenuBaseUtilisateurs& aContenu,
                                                   const TProgressionChargement& aProgression = {},
                                                   std::vector<TEnregistrementEcarte>* aEcartes = nullptr);

}  // namespace kz
