#pragma once
// DroitsFonctionnels: the functional rights of a user profile as the profiles screen edits them.
//
// A profile carries 256 rights (TypeDroits, right i is bit i; TypesBaseUtilisateurs.h gives their
// byte form). The suite's client programs read them from the directory, so a right's number never
// changes. The screen edits 42 of them as Boolean options (TypeOptionsDroits, option i standing for
// DroitDeLOption(i)); every other right belongs to someone else (a right of another program of the
// suite, a right this screen has no option for) and is kept as it is stored.
//
// What the screen shows depends on the profile's kind: administration and modification profiles see
// rights 1-33 and 50-54 in seven categories; every other kind (consultation, and restricted
// modification, which only ever arrives from a client's edit) sees rights 50-54 and 100-103 in five.
// One predicate, AfficheCommeConsultation, decides both the rights mask and the category layout.
//
// The current layout of the rights is marked by right 54 (DroitsEtendus). A set without it was
// written before: reading it migrates it (MigrerDroits), and the first store writes the migrated set.
//
// Main thread only (the directory's rule).
#include <cstdint>

#include "network/users/TypesBaseUtilisateurs.h"

namespace kz {

// The options of the profiles screen, one per edited right, in the screen's order.
struct TypeOptionsDroits {
  bool ActiverUsageExclusif = false;           // 0: right 1
  bool CreationSuppressionCours = false;       // 1: right 2, older layout (no check box)
  bool ReservationDeSalles = false;            // 2: right 3
  bool RechercheDeSalles = false;              // 3: right 4
  bool AccesSallesDesCoursProteges = false;    // 4: right 5
  bool ConsultationProfs = false;              // 5: right 100
  bool ConsultationOccProfs = false;           // 6: right 102
  bool ConsultationCours = false;              // 7: right 101
  bool ServicesMatieres = false;               // 8: right 50
  bool ServicesEnseignants = false;            // 9: right 51
  bool ServicesDiplomes = false;               // 10: right 52
  bool ServicesSalles = false;                 // 11: right 53
  bool CreerMatiere = false;                   // 12: right 6
  bool SupprimerMatiere = false;               // 13: right 7
  bool ModifierMatiere = false;                // 14: right 8
  bool CreerProf = false;                      // 15: right 9
  bool SupprimerProf = false;                  // 16: right 10
  bool ModifierProf = false;                   // 17: right 11
  bool CreerDiplome = false;                   // 18: right 12
  bool SupprimerDiplome = false;               // 19: right 13
  bool ModifierDiplome = false;                // 20: right 14
  bool CreerTD = false;                        // 21: right 15
  bool SupprimerTD = false;                    // 22: right 16
  bool ModifierTD = false;                     // 23: right 17
  bool CreerEleve = false;                     // 24: right 18
  bool SupprimerEleve = false;                 // 25: right 19
  bool ModifierEleve = false;                  // 26: right 20
  bool CreerSalle = false;                     // 27: right 21
  bool SupprimerSalle = false;                 // 28: right 22
  bool ModifierSalle = false;                  // 29: right 23
  bool CreerCours = false;                     // 30: right 24
  bool SupprimerCours = false;                 // 31: right 25
  bool ModifierCours = false;                  // 32: right 26
  bool PlacementAutomatique = false;           // 33: right 27
  bool RepartirSalles = false;                 // 34: right 33
  bool ActivationServiceWeb = false;           // 35: right 28
  bool VisualisationReservationSalle = false;  // 36: right 103
  bool ActivationEnvoiMails = false;           // 37: right 29
  bool CreerCursus = false;                    // 38: right 30
  bool SupprimerCursus = false;                // 39: right 31
  bool ModifierCursus = false;                 // 40: right 32
  bool DroitsEtendus = false;                  // 41: right 54, the current layout's mark (no check box)

  bool operator==(const TypeOptionsDroits&) const = default;
};

constexpr int NombreOptionsDroits = 42;

// The rights the migration reads.
constexpr int DroitUsageExclusif = 1;
constexpr int DroitCreationSuppressionCours = 2;
constexpr int DroitAccesSallesDesCoursProteges = 5;
constexpr int DroitEtendu = 54;

// Option aOption (0 to NombreOptionsDroits - 1) of the table above: its right, its value, its change.
// Any other number raises ERangeError.
int DroitDeLOption(int aOption);
bool Option(const TypeOptionsDroits& aOptions, int aOption);
void DefinirOption(TypeOptionsDroits& aOptions, int aOption, bool aValeur);

// The rights the options stand for, every one of them.
TypeDroits DroitsDesOptions();

// Whether a profile of that kind is shown, masked and laid out as a consultation profile: every kind
// but administration (0) and modification (1).
bool AfficheCommeConsultation(uint8_t aGenre);
// The rights the screen shows and edits for a profile of that kind: 50-54 and 100-103 for a kind
// shown as consultation, 1-33 and 50-54 otherwise.
TypeDroits MasqueDroits(uint8_t aGenre);

// The migration of a set written before the current layout (without right 54): rights 6-23, 26,
// 30-32, 54 and 103 are added, 27 and 33 when right 1 is there, 24 and 25 when right 2 is there.
// A set with right 54 is left alone.
void MigrerDroits(TypeDroits& aDroits);

// The union of the rights of the options that are set.
TypeDroits ConvertirOptionsEnDroits(const TypeOptionsDroits& aOptions);
// The options of a set, once migrated.
TypeOptionsDroits ConvertirDroitsEnOptions(TypeDroits aDroits);
// The set a profile of kind aGenre stores when the screen applies aOptions to its stored set
// aDroits: the stored set migrated, in which the rights of MasqueDroits(aGenre) that an option stands
// for take the options' values. Every other right keeps its value, so that neither the rights of the
// suite's other programs nor those hidden for this kind are lost.
TypeDroits AppliquerOptionsDroits(const TypeDroits& aDroits, uint8_t aGenre, const TypeOptionsDroits& aOptions);

// Over the current user profile of the directory (GroupeUtilisateursCourant, Utilisateur.h).
// The options the screen shows: the profile's rights within the mask of its kind (the full set, within
// the modification mask, when the directory has no profile table), converted.
TypeOptionsDroits LireOptionsDroits();
// Applies aOptions to the current profile (AppliquerOptionsDroits) and stores it with
// ModifierGroupeUtilisateurs, which saves and broadcasts the change; its answer.
bool EnregistrerOptionsDroits(const TypeOptionsDroits& aOptions);

// The rights conversion given to the directory's loads of older files (TConvertirDroits,
// BaseUtilisateurs.h): a file of version 1 had no right 5 (rooms of protected courses), which its
// profiles receive; other versions are left alone.
void ConvertirDroitsAnciens(uint32_t aVersion, TypeDroits& aDroits);

// ---- Categories of rights, the screen's list of check-box groups.
enum TypeCategorieDroits : uint8_t {
  CD_Generalites = 0,
  CD_Matieres = 1,
  CD_Enseignants = 2,
  CD_Diplomes = 3,
  CD_Salles = 4,
  CD_Cours = 5,
  CD_Cursus = 6,
};
constexpr int NombreCategoriesDroits = 7;

// The categories shown for a profile of that kind, bit C for category C: 62 (categories 1-5) for a
// kind shown as consultation, 127 (0-6) otherwise. The list's rows and the selection both use it.
uint8_t MasqueCategories(uint8_t aGenre);
// The number of rows of the category list.
int NombreRangsCategories(uint8_t aMasque);
// The row (from 1) of category aCategorie: the number of categories of the mask up to and including
// it; 0 when the mask does not hold it.
int RangCategorie(uint8_t aMasque, int aCategorie);
// The category of row aRang (from 1); the mask's first category for a row the mask does not have.
int CategorieDuRang(uint8_t aMasque, int aRang);
// The category kept when a profile of kind aGenre is selected with aCategorie chosen: aCategorie when
// that kind shows it, else the first category that kind shows.
int CategorieRetenue(uint8_t aGenre, int aCategorie);

}  // namespace kz
