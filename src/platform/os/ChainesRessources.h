#pragma once
// The program's resource strings (Delphi's resourcestring), declared once in ChainesRessources.def.
//
// Each string is a constant TResStringRec named after its dictionary key, carrying its identifier and
// its French text. Identifiers count down from 65535 in the order of the table. The build turns the
// same table into the program's "DRC" resource (platform/os/TexteDrc.h), which the translation
// dictionary reads to know each string's identifier; LoadResString (platform/os/Ressources.h) answers
// the text of a string.
//
// Header-only and without dependencies on purpose: the build's resource tool includes it.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kz {

// A resource string: its identifier in the program's module, its name (the dictionary key) and the
// French text the program holds.
struct TResStringRec {
  int32_t Identifiant;
  const char* Nom;
  const char* Texte;
};

// The identifier of the first string of the table; each following string takes one less.
inline constexpr int32_t PremierIdentifiantRessource = 65535;

namespace detail {
enum TRangChaineRessource : int32_t {
#define KZ_CHAINE_RESSOURCE(Nom, Texte) RangChaine_##Nom,
#include "platform/os/ChainesRessources.def"
#undef KZ_CHAINE_RESSOURCE
  NombreChainesRessources
};
}  // namespace detail

#define KZ_CHAINE_RESSOURCE(Nom, Texte) \
  inline constexpr TResStringRec Nom{PremierIdentifiantRessource - detail::RangChaine_##Nom, #Nom, Texte};
#include "platform/os/ChainesRessources.def"
#undef KZ_CHAINE_RESSOURCE

namespace detail {
inline constexpr TResStringRec TableauChainesRessources[] = {
#define KZ_CHAINE_RESSOURCE(Nom, Texte) Nom,
#include "platform/os/ChainesRessources.def"
#undef KZ_CHAINE_RESSOURCE
};
}  // namespace detail

static_assert(detail::NombreChainesRessources <= PremierIdentifiantRessource - 9999,
              "the DRC text writes identifiers with exactly five digits");

// Every resource string of the program, in table order (identifiers 65535, 65534 ...).
inline constexpr std::span<const TResStringRec> TableChainesRessources() { return detail::TableauChainesRessources; }

}  // namespace kz
