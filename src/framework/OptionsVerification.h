#pragma once
// The options of a verification run, and the enumerations the object database shares with the
// framework (instance state, uniqueness rule, deletion rule), with their texts. Each enumeration is
// stored as one byte; a set of options is one byte, bit n for value n.
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/ObjetInterfacable.h"

namespace kz {

enum TypeGenreVerification : uint8_t { OV_Globale = 0, OV_Partielle = 1 };
constexpr int32_t NombreGenresVerification = 2;

enum TypeOptionVerification : uint8_t {
  OV_AvecCorrection = 0,
  OV_ArretSurErreur = 1,
  OV_AvecTrace = 2,
  OV_AvecMessage = 3
};
// A set of TypeOptionVerification.
using TypeOptionsVerification = uint8_t;

constexpr TypeOptionsVerification OptionsVerification(std::initializer_list<TypeOptionVerification> Options) {
  TypeOptionsVerification Ensemble = 0;
  for (TypeOptionVerification O : Options) Ensemble = static_cast<TypeOptionsVerification>(Ensemble | (1u << O));
  return Ensemble;
}
// The four options: 15.
constexpr TypeOptionsVerification OptionsVerificationToutes =
    OptionsVerification({OV_AvecCorrection, OV_ArretSurErreur, OV_AvecTrace, OV_AvecMessage});

// State of a database object.
enum TypeEtatInstance : uint8_t { EI_Valide = 0, EI_EnChargement = 1, EI_Detruite = 2 };

// Uniqueness rule of a database index.
enum TypeRegleUnicite : uint8_t { ruiSansRegle = 0, ruiCleUnique = 1, ruiCleUniqueSiNonNulle = 2 };

// What deleting a referenced article does to the article that references it.
enum TypeRegleSuppressionReference : uint8_t {
  RSR_Suppression = 0,
  RSR_SuppressionInterdite = 1,
  RSR_ValeurParDefaut = 2
};

// The options of one run. A verifier sets Arret to stop the whole run; each level of the walk hands
// the stop up to its caller's options.
class TOptionsVerification : public TObjetTemporaire {
  KZ_CLASSE(TOptionsVerification, TObjetTemporaire)
 public:
  TOptionsVerification() = default;
  // AvecRamasseMiettes hands the object to the calling thread's collector.
  TOptionsVerification(TypeGenreVerification GenreVerification, TypeOptionsVerification OptionsVerification,
                       bool AvecRamasseMiettes)
      : TObjetTemporaire(AvecRamasseMiettes), Genre(GenreVerification), Options(OptionsVerification) {}

  TypeGenreVerification Genre = OV_Globale;
  TypeOptionsVerification Options = 0;
  bool Arret = false;
};

// Texts of the verification kinds and options.
class TChaineVerification : public TClasseNonInstanciable {
  KZ_CLASSE(TChaineVerification, TClasseNonInstanciable)
 public:
  // "OV_Globale", "OV_Partielle"; "Inconnu" for any other value.
  static std::string GenreVerificationEnTexte(int32_t Genre);
  // "OV_AvecCorrection" ... "OV_AvecMessage"; "Inconnu" for any other value.
  static std::string OptionVerificationEnTexte(int32_t Option);
  // Runs of consecutive members as "A" or "A..B", separated by ",", between "[" and "]": 15 gives
  // "[OV_AvecCorrection..OV_AvecMessage]". Bits beyond the last option are not options.
  static std::string OptionsVerificationEnTexte(TypeOptionsVerification Options);
};

// Texts of the database enumerations and of byte sets.
class TChaineType : public TClasseNonInstanciable {
  KZ_CLASSE(TChaineType, TClasseNonInstanciable)
 public:
  // "EI_Valide", "EI_EnChargement", "EI_Detruite"; "Inconnu" for any other value.
  static std::string EtatInstanceEnTexte(int32_t Etat);
  // "ruiSansRegle", "ruiCleUnique", "ruiCleUniqueSiNonNulle"; "Inconnu" for any other value.
  static std::string RegleUniciteEnTexte(int32_t Regle);
  // "RSR_Suppression", "RSR_SuppressionInterdite", "RSR_ValeurParDefaut"; "Inconnu" for any other value.
  static std::string RegleSuppressionReferenceEnTexte(int32_t Regle);
  // The runs of the set in decimal, as the options' text: {1, 2, 3, 7} gives "[1..3,7]", the empty
  // set "[]".
  static std::string EnsembleOctetsEnTexte(const std::bitset<256>& Ensemble);
};

}  // namespace kz
